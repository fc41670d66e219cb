#pragma once
// The program's start-up and shutdown around the frame, in their fixed order.

#include <QApplication>

namespace korvan::app {

// Runs the whole program in the working directory (where Korvan.INI lives); returns the
// process exit code.
int run(QApplication& application);

}  // namespace korvan::app
