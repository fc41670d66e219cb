#pragma once
// What windows ask of the desktop around them, through one seam so that tests can answer it:
// message boxes, the file and folder dialogs, a value picked from a list, today's date and the
// clock, and running a modal dialog. QtDesktop is the desktop itself; ScriptedDesktop answers
// from the test and records what was asked.

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/message_box.h"
#include "desktop/save_dialog.h"

class QDialog;
class QWidget;

namespace desktop {

class Desktop {
  public:
    // `caption`: what the program's message boxes carry when a request names none.
    explicit Desktop(QString caption = {}) : caption_(std::move(caption)) {}
    virtual ~Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Shows the box modally over `parent` and returns the button pressed; closing the box
    // counts as Cancel when offered, else No, else Ok.
    MessageButton show(QWidget* parent, MessageBoxRequest request);
    // The usual boxes: a Yes/No question (true for Yes), and a message with OK.
    bool askYesNo(QWidget* parent, const QString& text,
                  MessageIcon icon = MessageIcon::Exclamation);
    void inform(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Information);

    // The chosen file or folder, or nothing when the dialog was cancelled. Filters are in the
    // dialog's "Name (*.ext)" form, ";;" between them.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& title,
                                            const QString& filters) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const SaveDialogRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                                const QString& startFolder) = 0;

    // A value picked from the named list, cut to `sizeChars` characters; empty when none was.
    virtual QString pickList(QWidget* parent, const QString& list, int sizeChars) = 0;

    // Today as a day number, and the clock value now.
    virtual std::int32_t today() = 0;
    virtual std::int32_t clockNow() = 0;

    // Runs a modal dialog; true when it was accepted.
    virtual bool exec(QDialog& dialog) = 0;

  protected:
    // Shows the box, whose caption is set.
    virtual MessageButton showBox(QWidget* parent, const MessageBoxRequest& request) = 0;

  private:
    QString caption_;
};

// The desktop itself: Qt's message boxes and file dialogs, the system's date and clock. The
// lists values are picked from are the program's (their window knows where they are kept).
class QtDesktop final : public Desktop {
  public:
    // The boxes' buttons read "ОК", "Да", "Нет", "Отмена", "Повторить"; or, for a program whose
    // own captions they are, "Продолжить", "Да", "Нет", "Отменить", "Повторить"; or Qt's own
    // standard texts, in whatever language Qt's texts are (the filter windows, whose texts are
    // English).
    enum class ButtonTexts { Russian, RussianContinue, Qt };
    explicit QtDesktop(QString caption = {}, ButtonTexts buttons = ButtonTexts::Russian)
        : Desktop(std::move(caption)), buttons_(buttons) {}

    using ListPicker = std::function<QString(QWidget* parent, const QString& list, int sizeChars)>;
    // The program's list window; without one nothing is picked.
    void setListPicker(ListPicker picker) { picker_ = std::move(picker); }

    std::optional<QString> openFile(QWidget* parent, const QString& title,
                                    const QString& filters) override;
    std::optional<QString> saveFile(QWidget* parent, const SaveDialogRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                        const QString& startFolder) override;
    QString pickList(QWidget* parent, const QString& list, int sizeChars) override;
    std::int32_t today() override;
    std::int32_t clockNow() override;
    bool exec(QDialog& dialog) override;

  protected:
    MessageButton showBox(QWidget* parent, const MessageBoxRequest& request) override;

  private:
    ButtonTexts buttons_;
    ListPicker picker_;
};

// Answers as the test has scripted and records what was asked; nothing is shown.
class ScriptedDesktop final : public Desktop {
  public:
    using Desktop::Desktop;

    // Message boxes are recorded with the caption they carry, and answered with the queued
    // buttons in order, then with their default button.
    void queue(MessageButton answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest>& shown() const { return shown_; }
    // The texts of the boxes shown, in order.
    std::vector<QString> texts() const;
    // Forgets the boxes shown and the answers still queued.
    void clear() {
        shown_.clear();
        answers_.clear();
    }

    // Each dialog is recorded, with the help page F1 in it would open, and answered from its
    // queue: a file or folder, or a null text for a cancelled dialog; cancelled when empty.
    struct DialogCall {
        QString title;
        QString filters;  // the file dialogs'
        QString start;    // the suggested file, or the folder it starts at
        QString helpPage;
    };
    std::vector<DialogCall> openFileCalls, saveFileCalls, folderCalls;
    std::deque<QString> openFileAnswers, saveFileAnswers, folderAnswers;

    // Each pick is recorded (list, size) and answered from the queue; empty when it is.
    std::vector<std::pair<QString, int>> pickListCalls;
    std::deque<QString> pickListAnswers;

    // The date and clock when set; else the system's.
    std::optional<std::int32_t> todayValue, clockValue;

    // A modal dialog goes to the handler queued first, else to `onExec`; each acts on it and
    // returns whether it was accepted. Without either it is cancelled unseen.
    std::deque<std::function<bool(QDialog&)>> execQueue;
    std::function<bool(QDialog&)> onExec;
    int dialogsRun = 0;

    std::optional<QString> openFile(QWidget* parent, const QString& title,
                                    const QString& filters) override;
    std::optional<QString> saveFile(QWidget* parent, const SaveDialogRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                        const QString& startFolder) override;
    QString pickList(QWidget* parent, const QString& list, int sizeChars) override;
    std::int32_t today() override;
    std::int32_t clockNow() override;
    bool exec(QDialog& dialog) override;

  protected:
    MessageButton showBox(QWidget* parent, const MessageBoxRequest& request) override;

  private:
    std::deque<MessageButton> answers_;
    std::vector<MessageBoxRequest> shown_;
};

}  // namespace desktop
