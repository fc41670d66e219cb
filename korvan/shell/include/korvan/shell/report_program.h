#pragma once
// Where the patient form and the results window find the programs of their reports.

#include <QString>

namespace korvan::shell {

// The report program of a kind 1..3 ("Tandrel", "Tandrel1", "Tandrel2"), looked up in the
// working folder, then beside this program, then on the search path; empty when absent.
QString reportProgramName(int kind);
QString findReportProgram(const QString& name, const QString& workingFolder);

// A program installed with this one (the report generator): in `programFolder`, this program's
// own folder unless a test names another, then in the absolute folders of the search path;
// empty when absent. The working folder is never looked in, nor a relative folder of the search
// path (which would mean it): it holds the data, may be shared, and a program placed there
// would run in place of the installed one.
QString findInstalledProgram(const QString& name);
QString findInstalledProgram(const QString& name, const QString& programFolder);

}  // namespace korvan::shell
