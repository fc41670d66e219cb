#pragma once
// The one application object of the core tests (fonts for the drawn figures; no widgets). It is
// never destroyed: Qt's own objects that outlive the tests must not find it gone at exit.

#include <QGuiApplication>

inline QGuiApplication& coreApp() {
    static int argc = 1;
    static char name[] = "korvan_examview_core_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = new QGuiApplication(argc, argv);
    return *a;
}
