#pragma once
// The registration number of a new patient (PERS:NUMBER): the running number as five digits,
// the year's last two digits and the payment mark, "00042/07/П". It links the patient's
// examinations and diagnoses, so it is never blank.

#include <cstdint>
#include <string>

namespace korvan::registry {

// `runningNumber` is PERS:AN (1..99999 give five digits; larger ones simply take more, up to
// the field's 12 characters); `today` a day number; `paid` the "Платный" mark ("/П", else "/Н").
std::string createNumber(std::int32_t runningNumber, std::int32_t today, bool paid);

}  // namespace korvan::registry
