#pragma once
// The one application object of the examination-view tests. It is never destroyed: Qt's own objects
// that outlive the tests must not find it gone at exit.

#include <QApplication>

#include "platform/testing/application.h"

inline QApplication& testApp() {
    return platform::testing::application("korvan_examview_tests");
}
