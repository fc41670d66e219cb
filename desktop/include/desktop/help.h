#pragma once
// The help pages of the programs, opened in the desktop's browser through an interface that tests
// stand in for, and the F1 key that opens the page of the window with the keyboard.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/opener.h"

namespace desktop {

class Desktop;

// Why a help page was not shown.
struct HelpFailure {
    enum class Kind {
        MissingPage,   // the page's file is not in the help folder
        NoOpener,      // the program that hands pages to the browser could not be started
        OpenerFailed,  // it ran but ended unsuccessfully (no browser that can show the page)
    };
    Kind kind = Kind::MissingPage;
    QString file;      // the page's file, absolute
    QString opener;    // the program the page was handed to
    int exitCode = 0;  // OpenerFailed: its exit code; -1 when it crashed
    QString detail;    // for the technical log
};

// The operator's sentence for a failure: what failed, and where the page is, so that it can be
// opened by hand.
QString helpFailureText(const HelpFailure& failure);

// The program's help: HTML pages in one folder, opened in the desktop's browser.
class HelpService {
  public:
    using FailureHandler = std::function<void(const HelpFailure&)>;
    virtual ~HelpService() = default;
    // Opens a page of the help folder ("index.html", "settings.html#folders"). When it cannot
    // be shown, `failed` is called: at once for a missing page or an opener that does not
    // start, later (on this thread, from the event loop) when the opener gives up.
    virtual void open(const QString& page, FailureHandler failed) = 0;
};

// The pages are handed to the desktop's opener (xdg-open), which starts the browser. The opener
// ends at once on a desktop that passes the page on, or stays while a browser it started itself
// runs; its exit code says whether anything could show the page. Its own messages go where the
// program's stderr goes. Where nothing can show the page it may take seconds to say so: the
// busy cursor shows meanwhile, until the opener ends or for `busyLimitMs` at most. The opener
// is found where every program the system starts is found (platform/programs.h), never in the
// working folder; `opener` may also be an absolute path.
class DesktopHelpService final : public HelpService {
  public:
    static constexpr int kBusyLimitMs = 10000;
    explicit DesktopHelpService(QString folder,
                                QString opener = QString::fromLatin1(platform::opener::kProgram),
                                int busyLimitMs = kBusyLimitMs);
    // An opener still running is stopped without a word (a browser it started keeps running).
    ~DesktopHelpService() override;
    void open(const QString& page, FailureHandler failed) override;
    // The URL of a page (file URL with its fragment), or an empty URL when it is missing.
    QUrl pageUrl(const QString& page) const;
    // The page's file in the folder, absolute, whether it exists or not.
    QString pageFile(const QString& page) const;

    // The help folder: $KORVAN_HELP_DIR, else "help" beside the program, else
    // "../share/korvan/help" from it, else the source tree's data/help.
    static QString locateFolder();

  private:
    QString folder_;
    QString opener_;
    int busyLimitMs_;
    QObject running_;  // parent of the openers that have not ended yet
};

// Opens `page` and, when it cannot be shown, tells the operator in a message box over `window`
// (when that is still open by then) and writes the details to the technical log.
void showHelpPage(HelpService& help, Desktop& desktop, QWidget* window, const QString& page);

// The help page of a window ("registry.html"): F1 anywhere in it opens that page.
void setHelpPage(QWidget* window, const QString& page);
// The page of the widget's window, or of the nearest window around it; "index.html" for none.
QString helpPageOf(const QWidget* widget);

// While it lives, `window` (may be null) has `page` as its help page, and its own comes back
// after: for a step whose dialog (a file dialog of the desktop's) opens over that window and
// has no page of its own.
class HelpPageScope {
  public:
    HelpPageScope(QWidget* window, const QString& page);
    ~HelpPageScope();
    HelpPageScope(const HelpPageScope&) = delete;
    HelpPageScope& operator=(const HelpPageScope&) = delete;

  private:
    QPointer<QWidget> window_;
    QVariant previous_;
};

// F1 in any window of the program, modal dialogs included, opens the help page of the window
// that has the keyboard (its own page, else that of the window it lies in). While it lives it
// watches the application's key events; the frame owns one.
class HelpKey final : public QObject {
  public:
    HelpKey(HelpService& help, Desktop& desktop);
    ~HelpKey() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HelpService& help_;
    Desktop& desktop_;
};

class RecordingHelpService final : public HelpService {
  public:
    void open(const QString& page, FailureHandler) override { opened_.push_back(page); }
    const QStringList& opened() const { return opened_; }

  private:
    QStringList opened_;
};

}  // namespace desktop
