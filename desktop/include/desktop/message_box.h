#pragma once
// What a message box asks: its text, caption, icon and buttons. Windows never call QMessageBox
// themselves; they ask the desktop (desktop.h), which tests answer.

#include <QFlags>
#include <QString>
#include <optional>

namespace desktop {

enum class MessageIcon { None, Information, Exclamation, Question, Hand };

enum class MessageButton { None = 0, Ok = 1, Yes = 2, No = 4, Cancel = 8, Retry = 16 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

struct MessageBoxRequest {
    QString text;
    // None: the caption of the program's boxes; an empty text: a box without one.
    std::optional<QString> caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButton::Ok;
    MessageButton defaultButton = MessageButton::Ok;
};

}  // namespace desktop
