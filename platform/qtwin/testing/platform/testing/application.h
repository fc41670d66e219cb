#pragma once
// The one application object of a test or benchmark process, made on first use. It is never
// destroyed: Qt's input-device objects outlive the tests, and an application destroyed among
// the exit-time destructors would be gone before them.

#include <QApplication>
#include <cstdio>

namespace platform::testing {

// `name` is the process's program name (the first call's; later calls return the same object).
inline QApplication& application(const char* name) {
    static char programName[64];
    static int argc = 1;
    static char* argv[] = {programName, nullptr};
    static QApplication* app = [name] {
        std::snprintf(programName, sizeof programName, "%s", name);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace platform::testing
