#pragma once
// The result of a retrospective search: one entry per examination found, in the order found
// (registration number descending, then newest first). The index dynamics and the export read
// nothing else.

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/session.h"

namespace korvan::retro {

struct QueueEntry {
    dict::RowId id = 0;
    std::string NUMBER;        // the patient's registration number
    std::int32_t RESDATE = 0;  // day number
    std::int32_t RESTIME = 0;  // clock value
    std::string THEME, GROUPNAME, FACTOR;
    std::uint8_t FACTORMODE = 0;  // 1 background, 2 during, 3 after; others as stored
    std::string RESERVE1, RESERVE2, RESERVE3;
    std::string FULLNAME;  // surname and initials, at most 25 characters
    dict::ExaminationIndices indices;
};

using ResultQueue = std::vector<QueueEntry>;

inline constexpr int kFullNameChars = 25;

// "Иванов И.П.": the surname without trailing blanks, a blank, the first character of the given
// name and of the patronymic each followed by "." (a blank in place of a missing one), cut to
// 25 characters.
std::string fullName(std::string_view surname, std::string_view givenName,
                     std::string_view patronymic);

QueueEntry entryOf(dict::SearchRow row);

// The stage of the experiment as the export writes it: "Фон", "Во время эксперимента",
// "После эксперимента"; empty for any other value.
std::string stageText(std::uint8_t factorMode);

}  // namespace korvan::retro
