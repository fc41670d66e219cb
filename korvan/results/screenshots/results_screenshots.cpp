// korvan-results-screenshots <folder>: renders every tab of the results window, charts
// included, for two examinations recorded by the library from its simulated electrocardiograph
// - a healthy adult at rest and a recording with premature beats - on a working folder of its
// own with the shipped knowledge base, the chaosgram of the second, and the ECG viewer as the
// window opens it: from "Кардиограмма", from a double-click on the first premature interval,
// and paged to the end. The ECG viewer's pictures show a real ECG recorded through the signal
// import (MIT-BIH record 100, when the shared reference data is at hand; KORVAN_SHARED_DATA
// may name its folder), else the second simulated examination. No window manager runs under
// the virtual display, so the title bars are drawn here around each window's content, as the
// shell's renderer does.

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLibraryInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "kbseed/seed.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/examview/rr_export.h"
#include "korvan/registry/services.h"
#include "korvan/results/charts.h"
#include "korvan/results/results_window.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/screenshot.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/chart_widget.h"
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

// One test recorded by the library's test host from its simulated electrocardiograph, or from
// a signal import file when `device` names one ("import:<file>").
std::vector<std::uint8_t> record(const QString& device, int minutes, int sex, int age,
                                 const QString& folder) {
    const QString blob = folder + "/recording.blob";
    QStringList source = {"--device", device};
    if (device.startsWith(QStringLiteral("import:"))) {
        source = {"--device", "none", "--import", device.mid(7), "--type", "11"};
    }
    QProcess host;
    host.start(
        QStringLiteral(PULVEK_HOST),
        source + QStringList{"--minutes", QString::number(minutes), "--sex", QString::number(sex),
                             "--age", QString::number(age), "--blob", blob, "--quiet"});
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
    bool tabs;  // every tab of the window; else only what the ECG viewer shows
};

// The services of the screenshots: a modal dialog is handed to `onExec`, which takes its
// pictures, instead of running.
class DemoServices final : public registry::Services {
  public:
    using Services::Services;
    bool exec(QDialog& dialog) override {
        if (onExec) onExec(dialog);
        return false;
    }
    void viewLevelInfo(QWidget*, const platform::lomtan::PassGroup&,
                       const std::array<double, platform::lomtan::kChannels>&, int) override {}
    std::function<void(QDialog&)> onExec;
};

// A tab's file name part, by its title.
const char* tabFileName(const QString& title) {
    const std::pair<const char*, const char*> names[] = {
        {"Состояние", "state"},
        {"Заключение", "conclusion"},
        {"Функциональные системы", "systems"},
        {"Статистика", "statistics"},
        {"Интервалограмма", "intervals"},
        {"Гистограмма", "histogram"},
        {"Спектр", "spectrum"},
        {"Скатерограмма", "scattergram"},
        {"Дополнительно", "extra"},
    };
    for (const auto& [t, name] : names) {
        if (title == QString::fromUtf8(t)) return name;
    }
    return "tab";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvan-results-screenshots <output folder>\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        application.installTranslator(&qtTexts);
    }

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

    settings::Settings settings((root + "/Korvan.INI").toStdString());
    shell::ScriptedMessageBoxService messages;
    shell::ScriptedFolderChooser folders;
    shell::RecordingHelpService help;
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    shell::Session session(settings, messages, folders, help, timers);
    session.setWorkingFolder(root.toStdString());
    auto tables = dict::Session::open(dict::tablePaths("DataBase", "DataBase1"));
    if (!tables) {
        std::fprintf(stderr, "cannot open the tables: %s\n", tables.error().message.c_str());
        return 1;
    }
    DemoServices services(session);

    examview::ScriptedSaveFileChooser rrFiles;
    const results::ResultsHooks hooks = results::chartHooks(rrFiles);
    const std::string reference =
        qEnvironmentVariable("KORVAN_SHARED_DATA", QStringLiteral(KORVAN_SHARED_DATA))
            .toStdString() +
        "/ecg/mitdb-100/100-first305s.Hrv";
    const bool realEcg = std::filesystem::exists(reference);
    const std::string importDevice = "import:" + reference;

    const std::int32_t date = dict::dayNumber(2026, 12, 14);
    const Case cases[] = {
        {"healthy", "Соколов", "Андрей", "Викторович", 1, dict::dayNumber(1981, 4, 12),
         "sim:hr=66,rsa=35,seed=21", "Профосмотр", "Запись в покое, сидя, через 10 минут отдыха.",
         "Жалоб нет. Занимается плаванием два раза в неделю.", true, true},
        {"ectopic", "Белова", "Ольга", "Сергеевна", 2, dict::dayNumber(1959, 11, 3),
         "sim:hr=78,rsa=12,premature=0.05,seed=22", "Стресс", "Перебои в работе сердца по утрам.",
         "", false, true},
        {"ecg", "Орлов", "Михаил", "Юрьевич", 1, dict::dayNumber(1957, 2, 9), importDevice.c_str(),
         "Кардиология", "Запись с предсердными экстрасистолами.", "", false, false},
    };
    // The case whose ECG the viewer's pictures show.
    const char* const ecgCase = realEcg ? "ecg" : "ectopic";
    bool ok = true;
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        if (std::string(c.name) == "ecg" && !realEcg) continue;
        dict::PersonRecord p;
        p.NUMBER = "0001" + std::to_string(number) + "/26/П";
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
        r.RESTIME = dict::clockValue(9 + number, 15, 0);
        r.THEME = c.theme;
        r.GROUPNAME = "Основная";
        r.FACTORMODE = 1;
        r.COMMENT = c.comment;
        auto id = (*tables)->inspections().insert(r, blob);
        if (!id) return 1;

        results::ResultsWindow window(services, **tables, {*pid, p}, *id, hooks);
        if (!window.isOpen()) return 1;
        window.show();
        settle();
        const std::string name = c.name;
        for (int t = 0; c.tabs && t < window.tabs()->count(); ++t) {
            window.tabs()->setCurrentIndex(t);
            const std::string tab = tabFileName(window.tabs()->tabText(t));
            if (tab == "conclusion" && name == "ectopic") {
                // The physician's first question here: the automatism indicator.
                window.tree()->setCurrentItem(window.tree()->topLevelItem(0)->child(1));
            }
            if (tab == "statistics" && name == "ectopic") window.statistics()->scrollToBottom();
            settle();
            const std::string file = "results-" + name + "-" + tab + ".png";
            ok &= save(framed(grab(window), window.windowTitle()), out, file.c_str());
            if (tab == "scattergram" && name == "ectopic") {
                auto* chaos = window.findChild<QCheckBox*>(QStringLiteral("CHAOSBYTE"));
                chaos->click();
                settle();
                ok &= save(framed(grab(window), window.windowTitle()), out,
                           "results-ectopic-chaosgram.png");
                chaos->click();
            }
        }
        if (name == "ectopic") {
            window.tabs()->setCurrentIndex(2);
            window.findChild<QTabWidget*>(QStringLiteral("systemTabs"))->setCurrentIndex(1);
            settle();
            ok &= save(framed(grab(window), window.windowTitle()), out,
                       "results-ectopic-somatic.png");
        }
        if (name == ecgCase) {
            // The ECG viewer as the window opens it; the last one is paged to the end first.
            const char* shot = "ecg-viewer.png";
            bool toEnd = false;
            services.onExec = [&](QDialog& d) {
                auto& viewer = static_cast<examview::EcgViewer&>(d);
                viewer.resize(1000, 560);
                viewer.show();
                settle();
                if (toEnd) {
                    viewer.navButton(examview::EcgViewer::Nav::Last)->click();
                    settle();
                }
                ok &= save(framed(grab(viewer), viewer.windowTitle()), out, shot);
                viewer.reject();
            };
            for (int t = 0; t < window.tabs()->count(); ++t) {
                if (tabFileName(window.tabs()->tabText(t)) == std::string("intervals")) {
                    window.tabs()->setCurrentIndex(t);
                }
            }
            settle();
            auto* cardio = window.findChild<QAbstractButton*>(QStringLiteral("BUTTON5"));
            cardio->click();
            // The double-click on the first premature interval, red on the chart.
            auto* graph = window.findChild<platform::chart::ChartWidget*>(QStringLiteral("GRAPH1"));
            const auto& columns = graph->chart().columns;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].colour != QColor(255, 0, 0)) continue;
                const QPoint at = graph->currentLayout().cells[i].center().toPoint();
                shot = "ecg-viewer-drill-down.png";
                QTest::mouseDClick(graph, Qt::LeftButton, Qt::NoModifier, at);
                break;
            }
            shot = "ecg-viewer-end.png";
            toEnd = true;
            cardio->click();
            services.onExec = nullptr;
        }
        window.reject();
    }
    return ok ? 0 : 1;
}
