/*
 * Wraps Desktop::show with fixed icons and buttons: an error shows an exclamation with a single Ok
 * that is also the default, a question offers Yes and No with Yes the default, and confirm is true
 * only when show returns Yes.
 */
#include "filterbuilder/widgets/messages.h"

#include "desktop/desktop.h"

namespace filterbuilder {

void showError(desktop::Desktop& desktop, QWidget* parent, const QString& text,
               const QString& caption) {
    desktop.show(parent, {text, caption, desktop::MessageIcon::Exclamation,
                          desktop::MessageButton::Ok, desktop::MessageButton::Ok});
}

bool confirm(desktop::Desktop& desktop, QWidget* parent, const QString& text,
             const QString& caption) {
    return desktop.show(parent, {text, caption, desktop::MessageIcon::Question,
                                 desktop::MessageButton::Yes | desktop::MessageButton::No,
                                 desktop::MessageButton::Yes}) == desktop::MessageButton::Yes;
}

}  // namespace filterbuilder
