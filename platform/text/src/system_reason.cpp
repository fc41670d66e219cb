/*
 * Maps an errno value to a short Russian reason for the common file failures, and to the C
 * library's own strerror text for any other value.
 */
#include "platform/system_reason.h"

#include <cerrno>
#include <cstring>

namespace platform::text {

std::string systemReason(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return "нет такого файла или папки";
        case EACCES:
            return "доступ запрещен";
        case EROFS:
            return "файловая система только для чтения";
        case ENOSPC:
            return "нет места на диске";
        case EEXIST:
            return "файл уже существует";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case EISDIR:
            return "это папка";
        // EMFILE is the per-process limit and ENFILE the system-wide one; both give the operator
        // the same reason.
        case EMFILE:
        case ENFILE:
            return "слишком много открытых файлов";
        case EIO:
            return "ошибка ввода-вывода";
        default:
            // The strerror text is copied into the returned string, so a buffer the library may
            // reuse is not held by the caller.
            return std::strerror(errnoValue);
    }
}

}  // namespace platform::text
