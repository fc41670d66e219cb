#pragma once
// The system's reason for a failed operation on a file, in the operator's words. Every message
// the operator reads that gives such a reason takes it from here; the technical log keeps the
// system's own text and the errno beside it.

#include <string>

namespace platform::text {

// The common reasons as a fragment of a Russian sentence ("нет такого файла или папки",
// "доступ запрещен"); any other as the system's own text, for want of better words.
std::string systemReason(int errnoValue);

}  // namespace platform::text
