#pragma once
// The operator's text for a failed table operation: what went wrong in words of the
// operator's work. The engine's own text never reaches him: the table, the operation and that
// text go to the technical log as the text is made.

#include <QString>

#include "dictionary/result.h"

namespace korvan::registry {

QString tableErrorText(const dict::Error& error);

}  // namespace korvan::registry
