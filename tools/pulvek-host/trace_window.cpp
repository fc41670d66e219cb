// The host's window mode: the live trace of a test in a window, on the wall clock or on a
// virtual clock run faster than real time.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>
#include <memory>

#include "host.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"
#include "pulvek/exports.h"

namespace pulvek_host {

namespace {

// Hands each platform::WindowMessageEvent to onMessage and consumes it by returning true, so the
// watched object never handles it itself; every other event passes through untouched. onMessage
// must be set before the filter is installed, since calling an empty std::function throws.
class MessageFilter : public QObject {
  public:
    std::function<void(const platform::WindowMessageEvent&)> onMessage;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (auto* m = dynamic_cast<platform::WindowMessageEvent*>(e)) {
            onMessage(*m);
            return true;
        }
        return false;
    }
};

}  // namespace

// Returns 2 when the device cannot be made or the import fails, and 3 when the library does not
// load. Otherwise it returns the code set by the message handler (4 on a device error, 1 on a
// failed blob write), or the event loop's own exit code when that code stays 0.
int runWindow(const Options& opt, int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("pulvek-host: живая запись ЭКГ");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* status = new QLabel("Мониторинг");
    auto* rrLabel = new QLabel("RR: —");
    auto* top = new QHBoxLayout;
    top->addWidget(status, 1);
    top->addWidget(rrLabel);
    layout->addLayout(top);
    auto* surface = new platform::DrawingSurface;
    surface->setFixedSize(820, 400);
    layout->addWidget(surface);
    window.setCentralWidget(central);
    window.show();
    // Both panels sit inside the 820x400 surface: the trace covers y 10–340 and the progress bar
    // covers y 355–385, each 800 wide from x 10.
    QWidget* tracePanel = surface->addPanel(QRect(10, 10, 800, 330), QColor(0, 0, 0));
    QWidget* progressPanel = surface->addPanel(QRect(10, 355, 800, 30), QColor(192, 192, 192));

    // Clock and timers: virtual and driven from a Qt timer, or Qt's own.
    platform::VirtualClock virtualClock;
    platform::VirtualTimerService virtualTimers(virtualClock);
    platform::QtClock wallClock;
    platform::QtTimerService qtTimers;
    // Clock and timers are picked by the same flag, so the device and the library's timers always
    // run on one time source.
    const platform::Clock& clock =
        opt.realTime ? static_cast<const platform::Clock&>(wallClock) : virtualClock;
    platform::TimerService& timers =
        opt.realTime ? static_cast<platform::TimerService&>(qtTimers) : virtualTimers;
    // The pump fires every 10 ms of real time and advances the virtual timers by 10*speed ms. With
    // speed 4, that is 40 virtual ms per tick, four times real time.
    QTimer pump;
    if (!opt.realTime) {
        QObject::connect(&pump, &QTimer::timeout,
                         [&] { virtualTimers.advance(std::int64_t(10 * opt.speed)); });
        pump.start(10);
    }

    platform::QtWindowSystem windows;
    platform::QtUserInterface ui(&window);
    std::string error;
    // The device reads the chosen clock; on failure its error text is printed and the window is
    // never used.
    auto device = platform::vasto2::makeDevice(deviceDescription(opt), clock, &error);
    if (!device) {
        std::cerr << "pulvek-host: " << error << "\n";
        return 2;
    }
    // These three handles are later passed to InitialKorvanLibrary as the client, trace and
    // progress windows.
    const platform::Handle client = windows.registerWindow(surface);
    const platform::Handle trace = windows.registerWindow(tracePanel);
    const platform::Handle progress = windows.registerWindow(progressPanel);
    // This environment uses the Qt dialogs; it is replaced further down when an import file was
    // given.
    pulvek::installEnvironment(pulvek::Environment{&windows, &timers, &ui, device.get()});

    int code = 0;
    // The shot flag limits screenshots to one, since both test completion and the timed screenshot
    // can call this.
    bool shot = false;
    auto takeScreenshot = [&] {
        if (opt.screenshot.empty() || shot) return;
        shot = true;
        window.grab().save(QString::fromStdString(opt.screenshot));
        std::cout << "screenshot " << opt.screenshot << "\n";
    };
    MessageFilter filter;
    // Each message is echoed to stdout before the switch updates the labels. On completion, lParam
    // is shown as its complement, so lParam 15 reads as quality 85%.
    filter.onMessage = [&](const platform::WindowMessageEvent& m) {
        std::cout << m.message() << " " << messageName(m.message()) << " lParam=" << m.lParam
                  << std::endl;
        switch (m.message()) {
            case pulvek::kMsgNewRR:
                rrLabel->setText(QString("RR: %1 мс").arg(m.lParam));
                break;
            case pulvek::kMsgDetectionArmed:
                status->setText("Процесс обследования...");
                break;
            case pulvek::kMsgLowQuality:
                status->setText("Плохой сигнал");
                break;
            case pulvek::kMsgDeviceError:
                status->setText("Ошибка устройства");
                code = 4;
                // The quit is delayed so the error text is painted before the loop ends.
                QTimer::singleShot(500, &app, &QApplication::quit);
                break;
            case pulvek::kMsgTestComplete:
                status->setText(
                    QString("Обследование завершено, качество %1%").arg(100 - m.lParam));
                printResults(opt, std::cout);
                if (!opt.blobFile.empty() && !writeBlob(opt.blobFile, std::cerr)) code = 1;
                // Without a screenshot path the window stays open after the test, until the user
                // closes it.
                QTimer::singleShot(300, &app, [&] {
                    takeScreenshot();
                    if (!opt.screenshot.empty()) app.quit();
                });
                break;
            default:
                break;
        }
    };
    // Only events sent to the surface pass through this filter.
    surface->installEventFilter(&filter);

    // The dialog would ask; the command line already named the file.
    static platform::ScriptedUi scripted;
    if (!opt.importFile.empty()) {
        scripted.fileAnswers.push_back(opt.importFile);
        pulvek::installEnvironment(pulvek::Environment{&windows, &timers, &scripted, device.get()});
    }
    SetTestingTime(opt.minutes == 5 ? 1 : 0, std::uint8_t(opt.testType));
    if (!importSucceeded(opt)) {
        // These are the message boxes the scripted UI collected, which explain why the import
        // failed.
        for (const auto& box : scripted.boxes) std::cerr << box.text << "\n";
        std::cerr << "pulvek-host: the signal import failed; no test is run\n";
        return 2;
    }
    SetStandart(std::uint8_t(opt.standart));
    SetTimerParam(10, 25);
    SetYdirection(1);
    SetXdirection(1);
    SetTypeSignal(1);
    SetCurrentChannel(opt.lead);
    // The handles registered above tie the library's drawing to the surface and its two panels.
    const auto loaded =
        InitialKorvanLibrary(client, trace, progress, std::uint8_t(opt.sex), opt.age);
    if (loaded != pulvek::kLoaded) {
        std::cerr << "pulvek-host: the library did not load (status " << int(loaded) << ")\n";
        return 3;
    }
    StartTesting(0);
    // Every 20 ms of real time this polls the chosen clock and fires once it reaches screenshotAtS
    // seconds. At speed 10 on the virtual clock, 30 s arrive after about 3 s of real time. The
    // timer is parented to the window, so it is deleted with it.
    if (opt.screenshotAtS > 0) {
        QTimer* at = new QTimer(&window);
        QObject::connect(at, &QTimer::timeout, [&, at] {
            if (clock.nowMs() >= opt.screenshotAtS * 1000) {
                at->stop();
                takeScreenshot();
                app.quit();
            }
        });
        at->start(20);
    }
    const int rc = app.exec();
    // The library is shut down only after the event loop ends; the early returns above happen
    // before it was loaded.
    KillKorvanLibrary();
    return code ? code : rc;
}

}  // namespace pulvek_host
