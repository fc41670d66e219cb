#pragma once
// The operator's texts of the file errors, as the program's Russian locale gives them by error
// code, and the code of each failure of the tables.

#include <string>

#include "dictionary/result.h"

namespace mirell {

// The text of a file error code ("Файл не найден." for 2); empty for a code without one.
std::string fileErrorText(int code);
// The file error code that stands for a failure of the tables.
int fileErrorCode(dictionary::ErrorCode code);

}  // namespace mirell
