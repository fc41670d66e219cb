// korvan-results-screenshots <folder>: renders every tab of the results window for two
// examinations recorded by the library from its simulated electrocardiograph - a healthy adult
// at rest and a recording with premature beats - on a working folder of its own with the
// shipped knowledge base. No window manager runs under the virtual display, so the title bars
// are drawn here around each window's content, as the shell's renderer does.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLibraryInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>
#include <cstdio>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "kbseed/seed.h"
#include "korvan/registry/services.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/screenshot.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/lomtan.h"
#include "platform/virtual_time.h"

using namespace korvan;
using namespace korvan::shell::screenshot;

namespace {

// A portrait placeholder, as a JPEG file's bytes.
std::vector<std::uint8_t> portrait() {
    QImage img(180, 224, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 224);
    bg.setColorAt(0, QColor(214, 222, 232));
    bg.setColorAt(1, QColor(168, 184, 204));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 96, 120));
    QPainterPath shoulders;
    shoulders.moveTo(14, 224);
    shoulders.cubicTo(24, 160, 60, 150, 90, 150);
    shoulders.cubicTo(120, 150, 156, 160, 166, 224);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(228, 200, 176));
    p.drawRect(78, 118, 24, 36);
    p.drawEllipse(QPointF(90, 92), 38, 46);
    p.setBrush(QColor(70, 60, 52));
    QPainterPath hair;
    hair.moveTo(52, 88);
    hair.cubicTo(50, 38, 130, 38, 128, 88);
    hair.cubicTo(120, 62, 62, 62, 52, 88);
    p.drawPath(hair);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 88);
    return {bytes.begin(), bytes.end()};
}

// One test recorded by the library's test host from its simulated electrocardiograph.
std::vector<std::uint8_t> record(const QString& device, int minutes, int sex, int age,
                                 const QString& folder) {
    const QString blob = folder + "/recording.blob";
    QProcess host;
    host.start(QStringLiteral(PULVEK_HOST),
               {"--device", device, "--minutes", QString::number(minutes), "--sex",
                QString::number(sex), "--age", QString::number(age), "--blob", blob, "--quiet"});
    if (!host.waitForFinished(60000) || host.exitCode() != 0) return {};
    QFile f(blob);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    f.close();
    f.remove();
    return {bytes.begin(), bytes.end()};
}

struct Case {
    const char* name;
    const char* surname;
    const char* given;
    const char* patronymic;
    std::uint8_t sex;
    std::int32_t birthday;
    const char* device;
    const char* theme;
    const char* comment;
    const char* patientComment;
    bool photo;
};

// The services of the screenshots: nothing runs modally.
class DemoServices final : public registry::Services {
  public:
    using Services::Services;
    bool exec(QDialog&) override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString out = *folder;

    QTemporaryDir work;
    const QString root = work.path();
    QDir::setCurrent(root);
    writeFile(root + "/Korvan.INI",
              "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\nAboutMode=0\nTestingTimeByte=1\n");
    QDir().mkpath(root + "/DataBase");
    QDir().mkpath(root + "/DataBase1");
    std::vector<std::string> log;
    kbseed::BuildOptions kb;
    kb.sourceDir = std::filesystem::path(KORVAN_SOURCE_DIR) / "data";
    kb.outDir = (root + "/DataBase1").toStdString();
    if (auto st = kbseed::buildKnowledge(kb, log); !st) {
        std::fprintf(stderr, "cannot build the knowledge base: %s\n", st.error().message.c_str());
        return 1;
    }

    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;
    auto tables = dict::Session::open(dict::tablePaths("DataBase", "DataBase1"));
    if (!tables) {
        std::fprintf(stderr, "cannot open the tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    DemoServices services(session);

    const std::int32_t date = dict::dayNumber(2026, 12, 14);
    const Case cases[] = {
        {"healthy", "Соколов", "Андрей", "Викторович", 1, dict::dayNumber(1981, 4, 12),
         "sim:hr=66,rsa=35,seed=21", "Профосмотр", "Запись в покое, сидя, через 10 минут отдыха.",
         "Жалоб нет. Занимается плаванием два раза в неделю.", true},
        {"ectopic", "Белова", "Ольга", "Сергеевна", 2, dict::dayNumber(1959, 11, 3),
         "sim:hr=78,rsa=12,premature=0.05,seed=22", "Стресс", "Перебои в работе сердца по утрам.",
         "", false},
    };
    bool ok = true;
    for (const Case& c : cases) {
        dict::PersonRecord p;
        p.NUMBER = std::string("0001") + (c.sex == 1 ? "1" : "2") + "/26/П";
        p.FIRSTNAME = c.surname;
        p.SECONDNAME = c.given;
        p.LASTNAME = c.patronymic;
        p.SEX = c.sex;
        p.BIRTHDAY = c.birthday;
        p.BIRTHDHOUR = 7;
        p.BIRTHDMIN = 20;
        p.COMMENT = c.patientComment;
        if (auto g = platform::lomtan::compute({p.BIRTHDAY, p.SEX, 7, 20, 37, 37, 55, 45})) {
            p.LOMTANGROUP = *g;
        }
        if (c.photo) p.PHOTO = portrait();
        auto pid = (*tables)->persons().insert(p);
        const std::int32_t age = dict::wholeYears(p.BIRTHDAY, date);
        const auto blob = record(QString::fromLatin1(c.device), 5, c.sex, age, root);
        if (!pid || blob.empty()) {
            std::fprintf(stderr, "cannot record the %s examination\n", c.name);
            return 1;
        }
        dict::InspectionRecord r;
        r.NUMBER = p.NUMBER;
        r.RESDATE = date;
        r.RESTIME = dict::clockValue(c.sex == 1 ? 10 : 11, 15, 0);
        r.THEME = c.theme;
        r.GROUPNAME = "Основная";
        r.FACTORMODE = 1;
        r.COMMENT = c.comment;
        auto id = (*tables)->inspections().insert(r, blob);
        if (!id) return 1;

        results::ResultsWindow window(services, **tables, {*pid, p}, *id);
        if (!window.isOpen()) return 1;
        window.show();
        settle();
        const char* tabNames[] = {"conclusion", "systems", "statistics", "extra"};
        for (int t = 0; t < window.tabs()->count(); ++t) {
            window.tabs()->setCurrentIndex(t);
            if (t == 0 && std::string(c.name) == "ectopic") {
                // The physician's first question here: the automatism indicator.
                window.tree()->setCurrentItem(window.tree()->topLevelItem(0)->child(1));
            }
            if (t == 2 && std::string(c.name) == "ectopic") window.statistics()->scrollToBottom();
            settle();
            const std::string file =
                std::string("results-") + c.name + "-" + tabNames[std::min(t, 3)] + ".png";
            ok &= save(framed(grab(window), window.windowTitle()), out, file.c_str());
        }
        if (std::string(c.name) == "ectopic") {
            window.tabs()->setCurrentIndex(1);
            window.findChild<QTabWidget*>(QStringLiteral("systemTabs"))->setCurrentIndex(1);
            settle();
            ok &= save(framed(grab(window), window.windowTitle()), out,
                       "results-ectopic-somatic.png");
        }
        window.reject();
    }
    return ok ? 0 : 1;
}
