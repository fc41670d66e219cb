/*
 * Builds a registration number from a running number padded to five digits, the two-digit year of
 * the given day number, and a paid or unpaid mark; for example 5 in 2007, paid, gives 00005/07/П,
 * and numbers past 99999 widen instead of being cut.
 */
#include "korvan/registry/registration_number.h"

#include <cstdio>

#include "dictionary/dates.h"

namespace korvan::registry {

std::string createNumber(std::int32_t runningNumber, std::int32_t today, bool paid) {
    const int year = dictionary::civilDate(today).year;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%05d/%02d/", int(runningNumber), year % 100);
    return std::string(digits) + (paid ? "П" : "Н");
}

}  // namespace korvan::registry
