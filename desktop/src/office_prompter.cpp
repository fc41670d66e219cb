/*
 * Adapts OfficePrompter's prompts, given as UTF-8 string views, to a MessageBoxRequest shown
 * through Desktop over parent_; questions get a warning icon and default to Yes.
 */
#include "desktop/office_prompter.h"

#include "desktop/desktop.h"

namespace desktop {
namespace {

// The explicit length means the view need not be null-terminated.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

bool OfficePrompter::askYesNo(std::string_view text, std::string_view caption) {
    MessageBoxRequest r;
    r.text = fromUtf8(text);
    r.caption = fromUtf8(caption);
    r.icon = MessageIcon::Exclamation;
    r.buttons = MessageButton::Yes | MessageButton::No;
    r.defaultButton = MessageButton::Yes;
    return desktop_.show(parent_, r) == MessageButton::Yes;
}

void OfficePrompter::inform(std::string_view text, std::string_view caption) {
    MessageBoxRequest r;
    r.text = fromUtf8(text);
    r.caption = fromUtf8(caption);
    r.icon = MessageIcon::Information;
    desktop_.show(parent_, r);
}

}  // namespace desktop
