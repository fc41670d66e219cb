#pragma once
// Where the patient form finds the program of a report.

#include <QString>

namespace korvan::shell {

// The report program of a kind 1..3 ("Tandrel", "Tandrel1", "Tandrel2"), looked up in the
// working folder, then beside this program, then on the search path; empty when absent.
QString reportProgramName(int kind);
QString findReportProgram(const QString& name, const QString& workingFolder);

}  // namespace korvan::shell
