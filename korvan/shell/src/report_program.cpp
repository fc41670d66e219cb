/*
 * Maps a report program kind from 1 to 3 to its program name; any other kind gives an empty
 * string.
 */
#include "korvan/shell/report_program.h"

namespace korvan::shell {

QString reportProgramName(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("Tandrel");
        case 2:
            return QStringLiteral("Tandrel1");
        case 3:
            return QStringLiteral("Tandrel2");
        default:
            return {};
    }
}

}  // namespace korvan::shell
