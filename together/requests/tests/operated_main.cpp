// The main program with a scripted operator in it (see operator.h), for the tests that run
// the whole program through a calling program. KORVAN_OPERATOR holds the script,
// KORVAN_OPERATOR_LOG the log file, KORVAN_OPERATOR_DEADLINE the seconds it may take (120).

#include <QApplication>

#include "operator.h"
#include "startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList steps =
        qEnvironmentVariable("KORVAN_OPERATOR").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("KORVAN_OPERATOR_DEADLINE", &ok);
    if (!ok || seconds <= 0) seconds = 120;
    korvan::requests::testing::Operator scripted(steps, qEnvironmentVariable("KORVAN_OPERATOR_LOG"),
                                                 seconds * 1000);
    return korvan::app::run(application);
}
