/*
 * Parses the command line into options and hands them to run, whose result is the exit code; bad
 * options print the reason and usage and exit 1.
 */
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "caller.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString problem;
    const auto options = korvan_caller::parseOptions(application.arguments(), &problem);
    if (!options) {
        err << "korvan-caller: " << problem << "\n" << korvan_caller::usage();
        return 1;
    }
    return korvan_caller::run(*options, out, err);
}
