#pragma once
// The questions the Office classes ask the operator (the Outlook class's Send with a question
// and its notice of a message not sent), put to him in the desktop's message boxes. A program
// that makes an Office class that asks gives it one of these.

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "office/outlook_class.h"

namespace desktop {

class Desktop;

class OfficePrompter final : public office::Prompter {
  public:
    // The boxes stand over `parent` (none when it is null or has gone).
    explicit OfficePrompter(Desktop& desktop, QWidget* parent = nullptr)
        : desktop_(desktop), parent_(parent) {}

    // The exclamation icon, Yes (the default) and No; true for Yes. Closing the box is No.
    bool askYesNo(std::string_view text, std::string_view caption) override;
    // The information icon and OK.
    void inform(std::string_view text, std::string_view caption) override;

  private:
    Desktop& desktop_;
    QPointer<QWidget> parent_;
};

}  // namespace desktop
