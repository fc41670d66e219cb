/*
 * Implements the desktop seam twice: QtDesktop puts each request to Qt's message boxes, file
 * dialogs and the dialog's own exec, while ScriptedDesktop records each request in its public
 * vectors and answers from the queues the test filled. Both share Desktop::show, which fills in
 * the program's caption before handing the request to the subclass's showBox. The scripted file,
 * folder and list answers all pass through one helper that pops the front of a queue and turns a
 * null text into a cancellation.
 */
#include "desktop/desktop.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "desktop/help.h"
#include "dictionary/dates.h"

namespace desktop {
namespace {

// The next answer of a queue: an engaged text, or nothing for a null one or an empty queue.
std::optional<QString> next(std::deque<QString>& answers) {
    // An empty queue answers as a cancelled dialog, and so does a null QString queued on purpose;
    // an empty but non-null text is returned engaged.
    if (answers.empty()) return std::nullopt;
    const QString a = answers.front();
    answers.pop_front();
    if (a.isNull()) return std::nullopt;
    return a;
}

}  // namespace

MessageButton Desktop::show(QWidget* parent, MessageBoxRequest request) {
    // Only a disengaged caption takes the program's; an engaged empty one stays, giving a box
    // without a title. The request is taken by value, so this fill leaves the caller's copy alone.
    if (!request.caption) request.caption = caption_;
    return showBox(parent, request);
}

bool Desktop::askYesNo(QWidget* parent, const QString& text, MessageIcon icon) {
    MessageBoxRequest r;
    r.text = text;
    r.icon = icon;
    r.buttons = MessageButton::Yes | MessageButton::No;
    // With Yes and No but no Cancel, closing the box answers No, so askYesNo returns false.
    r.defaultButton = MessageButton::Yes;
    return show(parent, r) == MessageButton::Yes;
}

void Desktop::inform(QWidget* parent, const QString& text, MessageIcon icon) {
    MessageBoxRequest r;
    r.text = text;
    r.icon = icon;
    // The request keeps its defaults, Ok alone and Ok as default; the button pressed is not
    // needed.
    show(parent, r);
}

// ---- The desktop itself ------------------------------------------------------------------

MessageButton QtDesktop::showBox(QWidget* parent, const MessageBoxRequest& request) {
    QMessageBox box(parent);
    // show has filled the caption before calling here, so the optional is engaged.
    box.setWindowTitle(*request.caption);
    box.setText(request.text);
    switch (request.icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Hand:
            box.setIcon(QMessageBox::Critical);
            break;
    }
    struct Choice {
        MessageButton button;
        QMessageBox::StandardButton standard;
        const char* text;
        const char* continueText;  // ButtonTexts::RussianContinue
    };
    static const Choice kChoices[] = {
        {MessageButton::Ok, QMessageBox::Ok, "ОК", "Продолжить"},
        {MessageButton::Yes, QMessageBox::Yes, "Да", "Да"},
        {MessageButton::No, QMessageBox::No, "Нет", "Нет"},
        {MessageButton::Cancel, QMessageBox::Cancel, "Отмена", "Отменить"},
        {MessageButton::Retry, QMessageBox::Retry, "Повторить", "Повторить"},
    };
    // Buttons are added in the table's order whatever the request lists. A default button that is
    // not among those offered is never set.
    for (const Choice& c : kChoices) {
        if (!request.buttons.testFlag(c.button)) continue;
        QPushButton* b = box.addButton(c.standard);
        // ButtonTexts::Qt matches neither test and keeps Qt's standard texts.
        if (buttons_ == ButtonTexts::Russian) b->setText(QString::fromUtf8(c.text));
        if (buttons_ == ButtonTexts::RussianContinue) b->setText(QString::fromUtf8(c.continueText));
        if (c.button == request.defaultButton) box.setDefaultButton(b);
    }
    // Esc and the close button answer Cancel when it is offered, else No.
    if (request.buttons.testFlag(MessageButton::Cancel)) {
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (request.buttons.testFlag(MessageButton::No)) {
        box.setEscapeButton(QMessageBox::No);
    }
    box.exec();
    // A box closed without a button press maps to no standard button here and falls through to the
    // answer below.
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return MessageButton::Yes;
        case QMessageBox::No:
            return MessageButton::No;
        case QMessageBox::Cancel:
            return MessageButton::Cancel;
        case QMessageBox::Ok:
            return MessageButton::Ok;
        case QMessageBox::Retry:
            return MessageButton::Retry;
        default:
            break;
    }
    // The order Cancel, No, Ok repeats the escape choice above; for example Yes|No closed gives
    // No. With none of these three (Yes alone, Retry alone) the default button is the answer.
    if (request.buttons.testFlag(MessageButton::Cancel)) return MessageButton::Cancel;
    if (request.buttons.testFlag(MessageButton::No)) return MessageButton::No;
    return request.buttons.testFlag(MessageButton::Ok) ? MessageButton::Ok : request.defaultButton;
}

std::optional<QString> QtDesktop::openFile(QWidget* parent, const QString& title,
                                           const QString& filters) {
    const QString file = QFileDialog::getOpenFileName(parent, title, QString(), filters);
    // Qt's dialog gives an empty name when cancelled.
    if (file.isEmpty()) return std::nullopt;
    return file;
}

std::optional<QString> QtDesktop::saveFile(QWidget* parent, const SaveDialogRequest& request) {
    return chooseFileToSave(parent, request);
}

std::optional<QString> QtDesktop::chooseFolder(QWidget* parent, const QString& title,
                                               const QString& startFolder) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, startFolder);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

QString QtDesktop::pickList(QWidget* parent, const QString& list, int sizeChars) {
    // Without a picker set nothing is picked and the text is empty.
    return picker_ ? picker_(parent, list, sizeChars) : QString();
}

std::int32_t QtDesktop::today() {
    return dictionary::today();
}

std::int32_t QtDesktop::clockNow() {
    return dictionary::clockNow();
}

bool QtDesktop::exec(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

// ---- Scripted -----------------------------------------------------------------------------

MessageButton ScriptedDesktop::showBox(QWidget*, const MessageBoxRequest& request) {
    // The request is recorded with the caption show filled in. Without a queued answer the box
    // answers its default button, so an unscripted askYesNo returns true.
    shown_.push_back(request);
    if (answers_.empty()) return request.defaultButton;
    const MessageButton a = answers_.front();
    answers_.pop_front();
    return a;
}

std::vector<QString> ScriptedDesktop::texts() const {
    std::vector<QString> out;
    for (const MessageBoxRequest& m : shown_) out.push_back(m.text);
    return out;
}

std::optional<QString> ScriptedDesktop::openFile(QWidget* parent, const QString& title,
                                                 const QString& filters) {
    // The help page is read from the parent as the dialog would see it, so a test can check that a
    // HelpPageScope was in force around the call.
    openFileCalls.push_back({title, filters, QString(), helpPageOf(parent)});
    return next(openFileAnswers);
}

std::optional<QString> ScriptedDesktop::saveFile(QWidget* parent,
                                                 const SaveDialogRequest& request) {
    saveFileCalls.push_back(
        {request.title, request.filters, request.suggested, helpPageOf(parent)});
    return next(saveFileAnswers);
}

std::optional<QString> ScriptedDesktop::chooseFolder(QWidget* parent, const QString& title,
                                                     const QString& startFolder) {
    folderCalls.push_back({title, QString(), startFolder, helpPageOf(parent)});
    return next(folderAnswers);
}

QString ScriptedDesktop::pickList(QWidget*, const QString& list, int sizeChars) {
    pickListCalls.push_back({list, sizeChars});
    // A null queued answer or an empty queue gives a null, empty text.
    return next(pickListAnswers).value_or(QString());
}

std::int32_t ScriptedDesktop::today() {
    return todayValue ? *todayValue : dictionary::today();
}

std::int32_t ScriptedDesktop::clockNow() {
    return clockValue ? *clockValue : dictionary::clockNow();
}

bool ScriptedDesktop::exec(QDialog& dialog) {
    // Every call counts, handled or not; the queue is used before onExec, and with neither the
    // dialog is cancelled without being run.
    ++dialogsRun;
    if (!execQueue.empty()) {
        auto handler = std::move(execQueue.front());
        execQueue.pop_front();
        return handler(dialog);
    }
    return onExec ? onExec(dialog) : false;
}

}  // namespace desktop
