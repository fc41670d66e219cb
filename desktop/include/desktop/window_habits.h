#pragma once
// The desktop habits that every window of the programs keeps, whoever built it, once installed
// on the application object (before the first window shows):
//
// - A top-level window opens within the available area of its screen, its frame included
//   (fitToScreen): a design size or a place kept from a larger screen is cut to the area, and
//   a dialog that Qt centres over its window is moved onto the area where it sticks out.
// - Enter presses the focused push button. A button that is not "auto default" (Qt makes only
//   a dialog's buttons so, and the program's command buttons are not) does nothing on Enter
//   itself; it is pressed, unless its dialog has a default button, which Enter presses
//   wherever the focus is (the record forms' "Сохранить").
// - Esc goes through the window's close button (the push button named "close", in any case,
//   as its control is named), exactly as a click on it, with whatever questions that asks. A
//   dialog without one is rejected, as Qt does; a window without one keeps the key.
// - Ctrl+Tab and Ctrl+Shift+Tab show the next and the previous tab of the window's tabs: the
//   outermost tab widget or tab bar around the focus, else the window's first one shown.
// - Alt with a letter triggers the mnemonic of the window that has it, or does nothing: it
//   never types the letter into the focused field.
//
// A window in the frame's area (an MDI sub-window's widget) counts as a window of its own.

class QApplication;
class QWidget;

namespace desktop {

// Installs the habits once; later calls do nothing.
void installWindowHabits(QApplication& application);

// The window a widget belongs to for these habits: its top-level window, or the widget of the
// MDI sub-window it is in.
QWidget* habitWindow(QWidget* widget);

}  // namespace desktop
