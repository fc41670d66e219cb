/*
 * Builds and shows a patient's synthesis report. reportKindOf turns the program's file name into a
 * kind from 1 to 3, and buildReport opens the patient tables in the folders named by the settings
 * file. It then looks the patient up by registration number and renders the value array for that
 * kind as an HTML table under a heading. reportWindow shows that HTML in a dialog with one close
 * button, and showProblem shows a failure. On failure, buildReport logs the technical detail and
 * hands the operator a Russian sentence through an optional error pointer.
 */
#include "report.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "desktop/log.h"
#include "dictionary/dates.h"
#include "dictionary/files.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "platform/lomtan_widgets.h"

namespace tandrel {

namespace lomtan = platform::lomtan;

// baseName drops the folder and everything from the first dot, so "C:/x/Tandrel2.exe" becomes
// "Tandrel2" and gives 3. Any name not ending in 1 or 2 gives 1.
int reportKindOf(const QString& programPath) {
    const QString name = QFileInfo(programPath).baseName();
    if (name.endsWith('1')) return 2;
    if (name.endsWith('2')) return 3;
    return 1;
}

namespace {

// Trimming removes surrounding whitespace so the name parts join with single spaces.
QString qs(const std::string& s) {
    return QString::fromStdString(s).trimmed();
}

// The value gets one decimal, so 87.25 is shown as "87.3"; i must be below kChannels.
QString row(const QString& label, const std::array<double, lomtan::kChannels>& values, int i) {
    return QStringLiteral("<tr><td>%1</td><td align=right>%2</td></tr>")
        .arg(label, QString::number(values[std::size_t(i)], 'f', 1));
}

}  // namespace

// kind is expected in 1..3, as reportKindOf returns. It picks the title and the array: 1 gives
// REZULT121, 2 gives REZULT121_1, and anything else gives REZULT122.
std::optional<Report> buildReport(int kind, const QString& number, const QString& settingsFile,
                                  QString* error) {
    dictionary::settings::Settings settings(settingsFile.toStdString());
    const dictionary::settings::DataFolders folders = settings.openDataFolders();
    auto session =
        dictionary::Session::open(dictionary::tablePaths(folders.workDir, folders.workDir1));
    if (!session) {
        desktop::logFailure(session.error());
        if (error) *error = QStringLiteral("Не удалось открыть базу данных пациентов.");
        return std::nullopt;
    }
    auto found = (*session)->persons().fetchByNumber(number.toStdString());
    // A failed read is logged; a missing patient is not a failure and is not logged.
    if (!found) {
        desktop::logFailure(found.error());
        if (error) *error = QStringLiteral("Не удалось прочитать данные пациента %1.").arg(number);
        return std::nullopt;
    }
    // The outer result reports read errors, while the inner value is empty when no patient has
    // this number.
    if (!*found) {
        if (error)
            *error = QStringLiteral("Пациент с регистрационным номером %1 не найден.").arg(number);
        return std::nullopt;
    }
    const dictionary::PersonRecord& p = (**found).record;
    static const char* kTitles[] = {"Синтез: общие показатели", "Синтез: каналы, первая оценка",
                                    "Синтез: каналы, уровни"};
    const auto& values = kind == 1   ? p.LOMTANGROUP.REZULT121
                         : kind == 2 ? p.LOMTANGROUP.REZULT121_1
                                     : p.LOMTANGROUP.REZULT122;
    Report r;
    r.title = QString::fromUtf8(kTitles[kind - 1]);
    // The first arg fills %1–%6. The next two fill %7 and %8 as two-digit numbers padded with
    // zeros, so hour 7 and minute 5 read "07:05".
    QString html =
        QStringLiteral("<h3>%1</h3><p><b>%2 %3 %4</b>, рег. № %5<br>Дата рождения: %6, %7:%8</p>")
            .arg(r.title, qs(p.FIRSTNAME), qs(p.SECONDNAME), qs(p.LASTNAME), qs(p.NUMBER),
                 QString::fromStdString(dictionary::formatDate(p.BIRTHDAY)))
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

// The caller owns the dialog; the layout, browser and buttons are parented to it and are deleted
// with it.
std::unique_ptr<QDialog> reportWindow(const Report& report) {
    auto window = std::make_unique<QDialog>();
    window->setWindowTitle(report.title);
    auto* layout = new QVBoxLayout(window.get());
    auto* text = new QTextBrowser;
    text->setObjectName(QStringLiteral("report"));
    text->setHtml(report.html);
    layout->addWidget(text);
    // Our own button text: Qt's would be English where its translations are missing.
    auto* buttons = new QDialogButtonBox;
    // The ampersand gives the button an Alt+З mnemonic. RejectRole routes the click through
    // rejected to reject, which closes the dialog; setDefault lets Enter press it.
    QPushButton* close =
        buttons->addButton(QStringLiteral("&Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, window.get(), &QDialog::reject);
    layout->addWidget(buttons);
    window->resize(460, 560);
    return window;
}

// The box is modal and blocks until the operator presses ОК.
void showProblem(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Корван - Трево"), text);
    box.addButton(QStringLiteral("ОК"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace tandrel
