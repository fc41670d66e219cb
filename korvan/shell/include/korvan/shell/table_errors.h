#pragma once
// The operator's text for a failed table operation: what went wrong in words of the
// operator's work. The engine's own text never reaches him: the table, the operation and that
// text go to the technical log as the text is made.

#include <QString>
#include <memory>

#include "dictionary/result.h"
#include "dictionary/session.h"

class QWidget;

namespace korvan::shell {
class Session;
}

namespace korvan::shell {

QString tableErrorText(const dictionary::Error& error);
// The same; where a patient-data file or its folder refused a write (ReadOnly), the data
// folder of `paths` follows on a line of its own, so that the operator knows where.
QString tableErrorText(const dictionary::Error& error, const dictionary::TablePaths& paths);

// When the patient-data folder of the tables cannot be written, tells the operator which
// folder it is and that nothing registered or recorded there will be stored, before he
// enters any of it; false then. The window goes on: reading works, and a save is refused
// with the reason until the folder can be written.
bool warnWhenNotWritable(Session& shell, dictionary::Session& tables, QWidget* parent);

// The tables of the session's data folders on a connection of the caller's own; another
// workstation's lock is waited for, and the files are checked, off the window thread. Null
// once the operator has been told why they could not be opened.
std::unique_ptr<dictionary::Session> openTables(Session& shell, QWidget* parent);

}  // namespace korvan::shell
