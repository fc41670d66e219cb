#pragma once
// The two boxes of the filter windows, shown through the desktop: an error, and a Yes/No
// question (Yes offered first), each with the caption the window gives it.

#include <QString>

class QWidget;

namespace desktop {
class Desktop;
}

namespace filterbuilder {

void showError(desktop::Desktop& desktop, QWidget* parent, const QString& text,
               const QString& caption);
// True for Yes.
bool confirm(desktop::Desktop& desktop, QWidget* parent, const QString& text,
             const QString& caption);

}  // namespace filterbuilder
