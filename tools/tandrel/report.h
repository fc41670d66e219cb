#pragma once
// The synthesis module's report programs (Tandrel, Tandrel1, Tandrel2): started by the
// patient form with a registration number and the settings file, they show one report of the
// patient's synthesis values.

#include <QString>
#include <optional>

namespace tandrel {

// 1 for "Tandrel", 2 for "Tandrel1", 3 for "Tandrel2" (the program's file name decides).
int reportKindOf(const QString& programPath);

struct Report {
    QString title;
    QString html;
};

// Reads the patient from the data folder the settings file names and builds the report;
// an error text when the patient or the tables cannot be read.
std::optional<Report> buildReport(int kind, const QString& number, const QString& settingsFile,
                                  QString* error);

}  // namespace tandrel
