#pragma once
// GoogleTest prints a QString that fails a comparison as its text, not as bytes.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
