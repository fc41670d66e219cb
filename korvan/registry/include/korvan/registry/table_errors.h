#pragma once
// The operator's text for a failed table operation: what went wrong in words of the
// operator's work, then the table and the technical reason on a second line.

#include <QString>

#include "dictionary/result.h"

namespace korvan::registry {

QString tableErrorText(const dict::Error& error);

}  // namespace korvan::registry
