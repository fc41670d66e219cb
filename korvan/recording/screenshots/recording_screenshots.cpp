// korvan-recording-screenshots <folder>: renders the recording window and its dialogs into PNG
// files for the documentation - monitoring before a test, a test under way, a finished test,
// the pre-test attributes and the filter settings - with a simulated patient on a virtual
// clock, a demo working folder of its own and a fixed date. No window manager runs under the
// virtual display, so the title bars are drawn around each window's content.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>
#include <cstdio>

#include "dictionary/builder.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "dictionary/settings.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/services.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/recording/testing_window.h"
#include "korvan/shell/message_box.h"
#include "korvan/shell/screenshot.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "platform/vasto2.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"

using namespace korvan;
using namespace korvan::shell::screenshot;

namespace {

// A portrait placeholder as a JPEG file's bytes.
std::vector<std::uint8_t> demoPhoto() {
    QImage img(200, 250, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, 250);
    bg.setColorAt(0, QColor(214, 222, 210));
    bg.setColorAt(1, QColor(170, 184, 168));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 86, 110));
    QPainterPath shoulders;
    shoulders.moveTo(14, 250);
    shoulders.cubicTo(24, 180, 66, 168, 100, 168);
    shoulders.cubicTo(134, 168, 176, 180, 186, 250);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(QColor(228, 198, 172));
    p.drawRect(87, 132, 26, 40);
    p.drawEllipse(QPointF(100, 100), 42, 51);
    p.setBrush(QColor(60, 48, 40));
    QPainterPath hair;
    hair.moveTo(58, 96);
    hair.cubicTo(54, 40, 146, 40, 142, 96);
    hair.cubicTo(132, 68, 68, 68, 58, 96);
    p.drawPath(hair);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 88);
    return {bytes.begin(), bytes.end()};
}

// The shipped conclusion texts (data/kb/conclusions.txt): "@SPOC r o s" then "SUBNAM_O: text".
void writeKnowledge(const dict::TablePaths& paths) {
    auto b = dict::DatabaseBuilder::create(paths.knowledge, dict::FileKind::Knowledge);
    if (!b) return;
    (void)(*b)->add(dict::RubrRecord{1, "Заключение", ""});
    (void)(*b)->add(dict::OcenkaRecord{1, 0, "Состояние", ""});
    QFile f(QStringLiteral(KORVAN_SOURCE_DIR "/data/kb/conclusions.txt"));
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        dict::SpocRecord row;
        bool open = false;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(QLatin1String("@SPOC "))) {
                const QStringList k = line.mid(6).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                open = k.size() == 3 && k[0] == QLatin1String("1");
                if (open) {
                    row = {};
                    row.NUM_R = 1;
                    row.NUM_O = std::int16_t(k[1].toInt());
                    row.NUM_S = std::int16_t(k[2].toInt());
                }
            } else if (open && line.startsWith(QLatin1String("SUBNAM_O: "))) {
                row.SUBNAM_O = line.mid(10).toStdString();
                (void)(*b)->add(row);
                open = false;
            }
        }
    }
    (void)(*b)->finish(true);
}

class DemoServices final : public recording::Services {
  public:
    DemoServices(shell::Session& s, recording::LibraryHost& h) : Services(s, h) {}
    std::int32_t today() override { return dict::dayNumber(2026, 12, 14); }
    std::int32_t clockNow() override { return dict::clockValue(10, 42, 7); }
    bool exec(QDialog&) override { return false; }
};

QImage shot(QWidget& w) {
    settle();
    return framed(grab(w), w.windowTitle());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QString> folder = begin(application, argc, argv);
    if (!folder) return 2;
    const QString out = *folder;

    QTemporaryDir work;
    const QString root = work.path();
    QDir::setCurrent(root);
    writeFile(root + "/Korvan.INI", "[Config]\nWorkDir=DataBase\nWorkDir1=DataBase1\n");
    QDir().mkpath(root + "/DataBase");
    QDir().mkpath(root + "/DataBase1");

    shell::ScriptedSession scripted((root + "/Korvan.INI").toStdString(), root.toStdString());
    shell::Session& session = scripted.session;
    settings::Settings& settings = scripted.settings;
    platform::VirtualClock& clock = scripted.clock;
    platform::VirtualTimerService& timers = scripted.timers;
    session.globals().folders = {(root + "/DataBase").toStdString(),
                                 (root + "/DataBase1").toStdString()};
    session.buildTablePaths();
    session.globals().filters = settings.readFilters();
    session.globals().currentChannel = 2;  // lead II, as an operator would choose
    writeKnowledge(session.globals().tables);
    auto tables = dict::Session::open(session.globals().tables);
    if (!tables) {
        std::fprintf(stderr, "%s\n", tables.error().message.c_str());
        return 1;
    }

    platform::QtWindowSystem windows;
    platform::ScriptedUi ui;
    recording::LibraryHost host(windows, timers, ui, [&clock](std::string* problem) {
        return vasto2::makeDevice("sim:hr=68,rsa=55,slow=30,jitter=14,seed=7", clock, problem);
    });
    DemoServices services(session, host);
    const auto run = [&](std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 10) {
            timers.advance(10);
            QCoreApplication::sendPostedEvents();
        }
    };

    dict::PersonRecord patient;
    patient.NUMBER = "00014/26/П";
    patient.FIRSTNAME = "Соколов";
    patient.SECONDNAME = "Алексей";
    patient.LASTNAME = "Дмитриевич";
    patient.BIRTHDAY = dict::dayNumber(1978, 3, 23);
    patient.SEX = 1;
    patient.THEME = "Спорт";
    patient.GROUPNAME = "Лыжники";
    patient.FACTOR = "Нагрузка";
    patient.FACTORMODE = 1;
    patient.RESERVE1 = "Сборная";
    patient.PHOTO = demoPhoto();
    (void)(*tables)->persons().insert(patient);

    {
        recording::LoadParamDialog dialog(services, patient);
        dialog.show();
        save(shot(dialog), out, "recording-loadparam.png");
        dialog.reject();
    }
    {
        recording::SetupCardDialog dialog(session);
        dialog.show();
        save(shot(dialog), out, "recording-setupcard.png");
        dialog.reject();
    }

    recording::TestingWindow window(services, **tables, patient);
    window.show();
    run(8000);
    save(shot(window), out, "recording-monitoring.png");

    window.comment()->setPlainText(QStringLiteral("Утро, в покое, сидя."));
    window.button("START")->click();
    run(41000);
    save(shot(window), out, "recording-recording.png");

    while (!window.finishedTest() && clock.nowMs() < 200000) run(1000);
    run(4000);
    save(shot(window), out, "recording-finished.png");
    window.done(QDialog::Rejected);
    return 0;
}
