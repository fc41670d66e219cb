#pragma once
// The desktop services that windows reach through interfaces, so that tests can stand in for
// them: the folder dialog and the help pages.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <optional>
#include <vector>

namespace korvan::shell {

class MessageBoxService;

class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    // The chosen folder as the dialog returns it, or nothing when cancelled.
    virtual std::optional<QString> choose(QWidget* parent, const QString& title,
                                          const QString& startFolder) = 0;
};

class QtFolderChooser final : public FolderChooser {
  public:
    std::optional<QString> choose(QWidget* parent, const QString& title,
                                  const QString& startFolder) override;
};

// Answers from a queue (nothing when empty) and records each request.
class ScriptedFolderChooser final : public FolderChooser {
  public:
    std::optional<QString> choose(QWidget*, const QString& title,
                                  const QString& startFolder) override;
    // A folder, or nothing for a cancelled dialog.
    void queue(const std::optional<QString>& answer) {
        answers_.push_back(answer.value_or(QString()));
    }
    struct Call {
        QString title, startFolder;
    };
    const std::vector<Call>& calls() const { return calls_; }

  private:
    std::deque<QString> answers_;  // a null text answers "cancelled"
    std::vector<Call> calls_;
};

// The program's help: HTML pages in one folder, opened in the desktop's browser.
class HelpService {
  public:
    virtual ~HelpService() = default;
    // Opens a page of the help folder ("index.html", "settings.html#folders"); false when the
    // page is missing or the desktop cannot open it.
    virtual bool open(const QString& page) = 0;
};

class DesktopHelpService final : public HelpService {
  public:
    explicit DesktopHelpService(QString folder) : folder_(std::move(folder)) {}
    bool open(const QString& page) override;
    const QString& folder() const { return folder_; }
    // The URL of a page (file URL with its fragment), or an empty URL when it is missing.
    QUrl pageUrl(const QString& page) const;

    // The help folder: $KORVAN_HELP_DIR, else "help" beside the program, else
    // "../share/korvan/help" from it, else the source tree's data/help.
    static QString locateFolder();

  private:
    QString folder_;
};

// The help page of a window ("registry.html"): F1 anywhere in it opens that page.
void setHelpPage(QWidget* window, const QString& page);
// The page of the widget's window, or of the nearest window around it; "index.html" for none.
QString helpPageOf(const QWidget* widget);

// F1 in any window of the program, modal dialogs included, opens the help page of the window
// that has the keyboard (its own page, else that of the window it lies in). While it lives it
// watches the application's key events; the frame owns one.
class HelpKey final : public QObject {
  public:
    HelpKey(HelpService& help, MessageBoxService& messages);
    ~HelpKey() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    HelpService& help_;
    MessageBoxService& messages_;
};

class RecordingHelpService final : public HelpService {
  public:
    bool open(const QString& page) override {
        opened_.push_back(page);
        return true;
    }
    const QStringList& opened() const { return opened_; }

  private:
    QStringList opened_;
};

}  // namespace korvan::shell
