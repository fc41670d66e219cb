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

QString tableErrorText(const dict::Error& error);

// The tables of the session's data folders on a connection of the caller's own; another
// workstation's lock is waited for, and the files are checked, off the window thread. Null
// once the operator has been told why they could not be opened.
std::unique_ptr<dict::Session> openTables(Session& shell, QWidget* parent);

}  // namespace korvan::shell
