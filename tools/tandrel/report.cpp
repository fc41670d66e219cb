#include "report.h"

#include <QFileInfo>

#include "dictionary/dates.h"
#include "dictionary/files.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "platform/lomtan_widgets.h"

namespace tandrel {

namespace dict = korvan::dict;
namespace lomtan = platform::lomtan;

int reportKindOf(const QString& programPath) {
    const QString name = QFileInfo(programPath).baseName();
    if (name.endsWith('1')) return 2;
    if (name.endsWith('2')) return 3;
    return 1;
}

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s).trimmed();
}

QString row(const QString& label, const std::array<double, lomtan::kChannels>& values, int i) {
    return QStringLiteral("<tr><td>%1</td><td align=right>%2</td></tr>")
        .arg(label, QString::number(values[std::size_t(i)], 'f', 1));
}

}  // namespace

std::optional<Report> buildReport(int kind, const QString& number, const QString& settingsFile,
                                  QString* error) {
    korvan::settings::Settings settings(settingsFile.toStdString());
    const korvan::settings::DataFolders folders = settings.openDataFolders();
    auto session = dict::Session::open(dict::tablePaths(folders.workDir, folders.workDir1));
    if (!session) {
        if (error)
            *error =
                QStringLiteral("Не удалось открыть базу данных: ") + qs(session.error().message);
        return std::nullopt;
    }
    auto found = (*session)->persons().fetchByNumber(number.toStdString());
    if (!found || !*found) {
        if (error)
            *error = QStringLiteral("Пациент с регистрационным номером %1 не найден.").arg(number);
        return std::nullopt;
    }
    const dict::PersonRecord& p = (**found).record;
    static const char* kTitles[] = {"Синтез: общие показатели", "Синтез: каналы, первая оценка",
                                    "Синтез: каналы, уровни"};
    const auto& values = kind == 1   ? p.LOMTANGROUP.REZULT121
                         : kind == 2 ? p.LOMTANGROUP.REZULT121_1
                                     : p.LOMTANGROUP.REZULT122;
    Report r;
    r.title = QString::fromUtf8(kTitles[kind - 1]);
    QString html =
        QStringLiteral("<h3>%1</h3><p><b>%2 %3 %4</b>, рег. № %5<br>Дата рождения: %6, %7:%8</p>")
            .arg(r.title, qs(p.FIRSTNAME), qs(p.SECONDNAME), qs(p.LASTNAME), qs(p.NUMBER),
                 QString::fromStdString(dict::formatDate(p.BIRTHDAY)))
            .arg(int(p.BIRTHDHOUR), 2, 10, QLatin1Char('0'))
            .arg(int(p.BIRTHDMIN), 2, 10, QLatin1Char('0'));
    html +=
        QStringLiteral("<table border=1 cellpadding=3><tr><th>Канал</th><th>Значение</th></tr>");
    for (int i = 0; i < lomtan::kChannels; ++i)
        html += row(QString::fromUtf8(lomtan::kChannelLabels[i]), values, i);
    html += QStringLiteral(
        "</table><p><i>Демонстрационные значения, клинического смысла не имеют.</i></p>");
    r.html = html;
    return r;
}

}  // namespace tandrel
