/*
 * Maps a toolkit-neutral MessageBoxRequest to a modal QMessageBox with Russian button texts.
 * askYesNo and inform build requests and go through the virtual show. QtMessageBoxService shows a
 * real box, while ScriptedMessageBoxService records each request and replays queued answers. Both
 * pass the request through captioned first.
 */
#include "desktop/message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace korvan::desktop {

// Yes is the default button, and the result is true only when the answer is Yes.
bool MessageBoxService::askYesNo(QWidget* parent, const QString& text, MessageIcon icon) {
    MessageBoxRequest r;
    r.text = text;
    r.icon = icon;
    r.buttons = MessageButton::Yes | MessageButton::No;
    r.defaultButton = MessageButton::Yes;
    return show(parent, r) == MessageButton::Yes;
}

// No buttons are requested, and the returned answer is ignored.
void MessageBoxService::inform(QWidget* parent, const QString& text, MessageIcon icon) {
    MessageBoxRequest r;
    r.text = text;
    r.icon = icon;
    show(parent, r);
}

MessageButton QtMessageBoxService::show(QWidget* parent, const MessageBoxRequest& asked) {
    const MessageBoxRequest request = captioned(asked);
    QMessageBox box(parent);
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
    };
    // The table fixes the order in which buttons are added, and each text replaces the standard
    // label.
    static const Choice kChoices[] = {
        {MessageButton::Ok, QMessageBox::Ok, "ОК"},
        {MessageButton::Yes, QMessageBox::Yes, "Да"},
        {MessageButton::No, QMessageBox::No, "Нет"},
        {MessageButton::Cancel, QMessageBox::Cancel, "Отмена"},
        {MessageButton::Retry, QMessageBox::Retry, "Повторить"},
    };
    for (const Choice& c : kChoices) {
        if (!request.buttons.testFlag(c.button)) continue;
        QPushButton* b = box.addButton(c.standard);
        b->setText(QString::fromUtf8(c.text));
        if (c.button == request.defaultButton) box.setDefaultButton(b);
    }
    // Escape chooses Cancel when it is offered, otherwise No.
    if (request.buttons.testFlag(MessageButton::Cancel)) {
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (request.buttons.testFlag(MessageButton::No)) {
        box.setEscapeButton(QMessageBox::No);
    }
    box.exec();
    // When the box is closed without a button, clickedButton gives no standard button and the
    // fallback below applies.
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
    // Closing without a choice counts as Cancel, else No, else Ok, else the default: a Yes|No box
    // closed from its title bar answers No.
    if (request.buttons.testFlag(MessageButton::Cancel)) return MessageButton::Cancel;
    if (request.buttons.testFlag(MessageButton::No)) return MessageButton::No;
    return request.buttons.testFlag(MessageButton::Ok) ? MessageButton::Ok : request.defaultButton;
}

// Each request is recorded with its caption filled in, and answers are used in queue order; once
// they run out the default is returned, so askYesNo then answers Yes.
MessageButton ScriptedMessageBoxService::show(QWidget*, const MessageBoxRequest& request) {
    shown_.push_back(captioned(request));
    if (answers_.empty()) return request.defaultButton;
    const MessageButton a = answers_.front();
    answers_.pop_front();
    return a;
}

}  // namespace korvan::desktop
