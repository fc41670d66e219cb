#pragma once
// The names of the synthesis module's report programs, which the patient form starts. They are
// found as every program the system starts is found (platform/programs.h).

#include <QString>

namespace korvan::shell {

// The report program of a kind 1..3 ("Tandrel", "Tandrel1", "Tandrel2"); empty for another.
QString reportProgramName(int kind);

}  // namespace korvan::shell
