/*
 * Creates the Qt application and returns the exit code of korvan::app::run on it.
 */
#include <QApplication>

#include "startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return korvan::app::run(application);
}
