#pragma once
// The one application object of the chart tests. It is never destroyed: Qt's own objects that
// outlive the tests must not find it gone at exit.

#include <QApplication>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "platform_chart_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}
