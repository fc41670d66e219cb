/*
 * Opens help pages by handing the page's file URL to an external opener program, and turns each
 * failure into a message for the user. A page name may carry a "#fragment": pageFile and pageUrl
 * split it off, check that the file exists under folder_, and put the fragment back on the URL.
 * open then finds the opener among installed programs and starts it as a QProcess that is a child
 * of running_, showing a busy cursor meanwhile; the process's signals report any failure to the
 * caller's handler after open has returned. The page for a window is a dynamic property looked up
 * through the parent chain; HelpPageScope sets it for a while and puts the old value back. HelpKey
 * filters every event in the application and turns a plain F1 into showHelpPage.
 */
#include "desktop/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <filesystem>

#include "desktop/desktop.h"
#include "desktop/log.h"
#include "platform/opener.h"
#include "platform/programs.h"

namespace desktop {

// The reason depends on the failure kind; for OpenerFailed the exit code is classified by
// platform::opener::outcomeOf. The page path is always appended, and every kind except MissingPage
// also gets a line saying the page can be opened in any browser.
QString helpFailureText(const HelpFailure& f) {
    QString why;
    switch (f.kind) {
        case HelpFailure::Kind::MissingPage:
            why = QStringLiteral("Страница справки не найдена: такого файла нет.");
            break;
        case HelpFailure::Kind::NoOpener:
            why = QStringLiteral(
                      "Страница справки не открыта: не удалось запустить программу %1, которая "
                      "передает страницы браузеру (она входит в пакет xdg-utils).")
                      .arg(f.opener);
            break;
        case HelpFailure::Kind::OpenerFailed:
            // A negative exit code is the crash flag: the finished handler in open stores -1 for
            // an abnormal exit.
            switch (platform::opener::outcomeOf(f.exitCode < 0, f.exitCode)) {
                case platform::opener::Outcome::NoProgram:
                    why = QStringLiteral(
                        "Страница справки не открыта: в системе не найден браузер, который может "
                        "ее показать.");
                    break;
                case platform::opener::Outcome::ProgramFailed:
                    why =
                        QStringLiteral("Страница справки не открыта: браузер не смог ее показать.");
                    break;
                case platform::opener::Outcome::Crashed:
                    why = QStringLiteral(
                              "Страница справки не открыта: программа %1 завершилась аварийно.")
                              .arg(f.opener);
                    break;
                // Any other outcome reports the opener's name and its raw exit code.
                default:
                    why = QStringLiteral(
                              "Страница справки не открыта: программа %1 завершилась с ошибкой "
                              "(код %2).")
                              .arg(f.opener)
                              .arg(f.exitCode);
                    break;
            }
            break;
    }
    QString text = why + QStringLiteral("\nСтраница: %1").arg(f.file);
    // A missing page cannot be opened anywhere else, so the browser hint is left out for it.
    if (f.kind != HelpFailure::Kind::MissingPage) {
        text += QStringLiteral("\nЕе можно открыть в любом браузере.");
    }
    return text;
}

namespace {

// The cursor of a program at work that still takes input, for as long as the object lives.
class BusyCursor final : public QObject {
  public:
    // Each BusyCursor pushes one override cursor and its destructor pops exactly one, so nested
    // instances unwind correctly; the qGuiApp check skips the restore once the application object
    // is gone.
    explicit BusyCursor(QObject* parent) : QObject(parent) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyCursor() override {
        if (qGuiApp) QGuiApplication::restoreOverrideCursor();
    }
};

}  // namespace

DesktopHelpService::DesktopHelpService(QString folder, QString opener, int busyLimitMs)
    : folder_(std::move(folder)), opener_(std::move(opener)), busyLimitMs_(busyLimitMs) {}

// Each opener still running is disconnected first, so its handlers cannot call a failure handler
// during shutdown, then killed and waited for up to 1000 ms.
DesktopHelpService::~DesktopHelpService() {
    for (QProcess* process : running_.findChildren<QProcess*>()) {
        // Nobody is told any more: the program is closing.
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

// Only the part before '#' names the file, resolved against folder_: "search.html#terms" gives
// folder_/search.html.
QString DesktopHelpService::pageFile(const QString& page) const {
    return QDir(folder_).absoluteFilePath(page.section(QLatin1Char('#'), 0, 0));
}

// Returns an empty, invalid URL when the path is not a regular file, which open reports as
// MissingPage; a fragment is kept, so "search.html#terms" ends in "#terms".
QUrl DesktopHelpService::pageUrl(const QString& page) const {
    const QString fragment = page.section(QLatin1Char('#'), 1);
    const QFileInfo info(pageFile(page));
    if (!info.isFile()) return {};
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

// A missing page or opener is reported synchronously, before open returns; a failed start or a bad
// exit is reported later from the process's signals. A null handler is allowed, and then failures
// only go unreported.
void DesktopHelpService::open(const QString& page, FailureHandler failed) {
    HelpFailure f;
    // Filled in before any check, so every failure names the page path, cleaned of "." and "..".
    f.file = QDir::cleanPath(pageFile(page));
    f.opener = opener_;
    const QUrl url = pageUrl(page);
    if (!url.isValid()) {
        f.kind = HelpFailure::Kind::MissingPage;
        f.detail = QStringLiteral("no such file");
        if (failed) failed(f);
        return;
    }
    // Found where every program the system starts is found, never among the data.
    const std::filesystem::path opener =
        platform::programs::findInstalled(QFile::encodeName(opener_).toStdString());
    // An empty path means the opener was not found.
    if (opener.empty()) {
        f.kind = HelpFailure::Kind::NoOpener;
        f.detail = QStringLiteral(
                       "cannot start %1: not found beside the program or in an absolute folder "
                       "of the search path")
                       .arg(f.opener);
        if (failed) failed(f);
        return;
    }
    // Parenting to running_ lets the destructor find processes still alive; each process deletes
    // itself with deleteLater once it fails to start or finishes.
    auto* process = new QProcess(&running_);
    // The opener's output goes to this program's own stdout and stderr, and its input comes from
    // the null device, so it cannot wait for input.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Where no browser can show the page, the opener may try for seconds before it says so: the
    // cursor shows meanwhile that the page is on its way. It is taken back when the opener ends
    // (before any message), or after the limit when the opener stays with a browser it started.
    QPointer<BusyCursor> busy;
    // The cursor needs a GUI application; under a plain QCoreApplication none is shown. Because it
    // is a child of the process, it goes with the process object even if the timer has not yet
    // fired.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        busy = new BusyCursor(process);
        // The cursor is the timer's context object, so the timer is dropped if the cursor has
        // already been deleted.
        QTimer::singleShot(busyLimitMs_, busy, &QObject::deleteLater);
    }
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [process, f, failed, busy](QProcess::ProcessError error) mutable {
            // Other errors, such as a crash, are left to the finished handler, which reports them
            // through the exit status.
            if (error != QProcess::FailedToStart) return;
            // busy is a QPointer, so it is null once the timer has deleted the cursor or when no
            // cursor was made; deleting null does nothing.
            delete busy.data();
            f.kind = HelpFailure::Kind::NoOpener;
            f.detail = QStringLiteral("cannot start %1: %2").arg(f.opener, process->errorString());
            process->deleteLater();
            if (failed) failed(f);
        });
    QObject::connect(
        process, &QProcess::finished, process,
        [process, f, failed, busy](int code, QProcess::ExitStatus status) mutable {
            delete busy.data();
            process->deleteLater();
            // A normal exit with code 0 means the page was handed on, and nothing is reported.
            if (status == QProcess::NormalExit && code == 0) return;
            f.kind = HelpFailure::Kind::OpenerFailed;
            // -1 marks a crash, which helpFailureText reads as the crash flag.
            f.exitCode = status == QProcess::NormalExit ? code : -1;
            f.detail = status == QProcess::NormalExit
                           ? QStringLiteral("%1 ended with exit code %2").arg(f.opener).arg(code)
                           : QStringLiteral("%1 crashed").arg(f.opener);
            if (failed) failed(f);
        });
    // The opener runs by the absolute path found above, with the fully encoded URL as its only
    // argument.
    process->start(QFile::decodeName(opener.c_str()), {url.toString(QUrl::FullyEncoded)});
}

// Tried in order: KORVAN_HELP_DIR if it is non-empty (taken without checks), then help beside the
// executable, then ../share/korvan/help; each folder counts only if it holds index.html. Otherwise
// the build-time source folder is used.
QString DesktopHelpService::locateFolder() {
    QString env = qEnvironmentVariable("KORVAN_HELP_DIR");
    if (!env.isEmpty()) return env;
    const QDir app(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {app.filePath(QStringLiteral("help")),
                                     app.filePath(QStringLiteral("../share/korvan/help"))}) {
        if (QFileInfo(candidate + QStringLiteral("/index.html")).isFile()) {
            return QDir::cleanPath(candidate);
        }
    }
    return QStringLiteral(KORVAN_SOURCE_DIR "/data/help");
}

namespace {
// Dynamic property on a widget that holds its help page name.
const char* const kHelpPageProperty = "korvanHelpPage";

// Callers check the event type first, because the event is cast unchecked. Only a bare F1 counts;
// Shift+F1 and other combinations pass through.
bool isHelpKey(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier;
}
}  // namespace

void setHelpPage(QWidget* window, const QString& page) {
    window->setProperty(kHelpPageProperty, page);
}

// The nearest widget with a non-empty page wins, so a dialog's own page overrides its main
// window's page. index.html is the fallback.
QString helpPageOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QString page = w->property(kHelpPageProperty).toString();
        if (!page.isEmpty()) return page;
    }
    return QStringLiteral("index.html");
}

// The previous value may be an invalid QVariant; restoring it then removes the dynamic property
// again. Nested scopes unwind correctly when destroyed in reverse order.
HelpPageScope::HelpPageScope(QWidget* window, const QString& page) : window_(window) {
    if (!window_) return;
    previous_ = window_->property(kHelpPageProperty);
    setHelpPage(window_, page);
}

HelpPageScope::~HelpPageScope() {
    if (window_) window_->setProperty(kHelpPageProperty, previous_);
}

// The window is held in a QPointer because a failure can arrive after the window has closed; the
// message then gets a null parent.
void showHelpPage(HelpService& help, Desktop& desktop, QWidget* window, const QString& page) {
    QPointer<QWidget> over(window);
    help.open(page, [&desktop, over](const HelpFailure& f) {
        logFailure({f.file.toStdString(), "help page", f.detail.toStdString()});
        desktop.inform(over.data(), helpFailureText(f), MessageIcon::Exclamation);
    });
}

// A filter installed on the application sees every object's events before the object does.
HelpKey::HelpKey(HelpService& help, Desktop& desktop) : help_(help), desktop_(desktop) {
    QCoreApplication::instance()->installEventFilter(this);
}

HelpKey::~HelpKey() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets are handled, so that window() and the help-page lookup apply.
    if (!watched->isWidgetType()) return false;
    // Accepting ShortcutOverride makes Qt deliver F1 as an ordinary key press instead of firing a
    // shortcut; returning false lets the event go on.
    if (event->type() == QEvent::ShortcutOverride && isHelpKey(event)) {
        // The key is the window's own: no menu shortcut of the frame takes it.
        event->accept();
        return false;
    }
    if (event->type() == QEvent::KeyPress && isHelpKey(event)) {
        auto* widget = static_cast<QWidget*>(watched);
        showHelpPage(help_, desktop_, widget->window(), helpPageOf(widget));
        // Consuming the press keeps the focused widget from acting on F1 as well.
        return true;
    }
    return false;
}

}  // namespace desktop
