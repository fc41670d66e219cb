#pragma once
// BROWSETEMPFILE, the pick-list editor and picker over one list file of the knowledge-base
// folder, and UPDATETEMPFILE, its one-line editor. The list file is held for this window while
// it is open and rewritten on closing when something changed.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "dictionary/textlist.h"
#include "korvan/shell/pick_list.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvan::shell {

class Session;

// UPDATETEMPFILE: one entry, at most sizeChars characters.
class PickLineEditor final : public QDialog {
    Q_OBJECT
  public:
    enum class Mode { Add = 1, Change = 2 };
    PickLineEditor(Session& session, Mode mode, const QString& text, int sizeChars,
                   QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    // The stored text (trailing blanks removed) after "Сохранить".
    const QString& text() const { return text_; }
    // "Сохранить": an empty field keeps the window open.
    void save();
    void done(int r) override;

  private:
    Session& session_;
    QLineEdit* field_;
    QString text_;
};

// Runs the editor: the new text, or nothing when cancelled.
std::optional<QString> updateTempFile(Session& session, QWidget* parent, PickLineEditor::Mode mode,
                                      const QString& text, int sizeChars);

class PickListDialog final : public QDialog {
    Q_OBJECT
  public:
    // fileName: the list file in the knowledge-base folder ("Theme.txt"); sizeChars: the
    // length of the caller's field.
    PickListDialog(Session& session, const QString& fileName, int sizeChars,
                   QWidget* parent = nullptr);
    ~PickListDialog() override;

    // False when the list could not be opened (held by another editor, unreadable); the
    // operator has been told, and the window is not to be shown.
    bool isOpen() const { return open_; }
    // The picked entry cut to the field length; empty when nothing was picked.
    const QString& picked() const { return picked_; }
    const PickList& list() const { return list_; }
    QListWidget* view() const { return view_; }
    // 1-based position of the selected entry, 0 for none.
    int position() const;

    // The line editor the commands call; tests replace it.
    using LineEditor = std::function<std::optional<QString>(PickLineEditor::Mode, const QString&)>;
    void setLineEditor(LineEditor editor) { lineEditor_ = std::move(editor); }

    // The commands, as their buttons run them.
    void pick();
    void add();
    void change();
    void remove();
    void moveUp();
    void moveDown();

    QPushButton* button(const char* name) const;
    void done(int r) override;

  private:
    void showList(int select);
    void updateButtons();

    Session& session_;
    std::filesystem::path path_;
    int sizeChars_;
    // Held (exclusively) from opening to closing; none when the file did not exist yet.
    std::optional<dictionary::TextListFile> file_;
    PickList list_;
    bool open_ = false;
    QString picked_;
    QListWidget* view_;
    LineEditor lineEditor_;
};

// BROWSETEMPFILE(FileName, SizeString): the picked entry, or empty.
QString browseTempFile(Session& session, QWidget* parent, const QString& fileName, int sizeChars);

}  // namespace korvan::shell
