#pragma once
// The synthesis module's report programs (Tandrel, Tandrel1, Tandrel2): started by the
// patient form with a registration number and the settings file, they show one report of the
// patient's synthesis values.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

namespace tandrel {

// 1 for "Tandrel", 2 for "Tandrel1", 3 for "Tandrel2" (the program's file name decides).
int reportKindOf(const QString& programPath);

struct Report {
    QString title;
    QString html;
};

// Reads the patient from the data folder the settings file names and builds the report;
// otherwise the operator's text of what went wrong (the technical detail goes to the log).
std::optional<Report> buildReport(int kind, const QString& number, const QString& settingsFile,
                                  QString* error);

// The window that shows a report, with its "Закрыть" button.
std::unique_ptr<QDialog> reportWindow(const Report& report);

// A message box with the problem and an "ОК" button.
void showProblem(const QString& text);

}  // namespace tandrel
