#pragma once
// The 48 rows of an examination's indices beside their norms: every index of the catalogue
// (exam/index_catalogue.h) in its order, under the headings of its six sections, always all of
// them. The results window's statistics list and the report's table both show these rows; each
// colours them its own way by the row's kind, and the list pads the texts to their formats'
// widths, which the report does not.

#include <optional>
#include <string>
#include <vector>

#include "exam/index_catalogue.h"
#include "pulvek/groups.h"

namespace exam {

inline constexpr int kStatisticsRows = kIndexSections + kIndexCount;

enum class RowKind {
    Heading,  // a section title: value and norm empty
    Inside,   // the value lies inside its norm
    Outside,  // outside, or not finite (no value lies inside a norm)
};

struct StatisticsRow {
    std::string caption;  // index captions begin with three blanks
    // The index in its row's format and the norm text, without the leading blanks that right-
    // align their numbers in the format's width; empty for a heading.
    std::string value;
    std::string norm;
    RowKind kind = RowKind::Heading;
    // The characters the formats give the value and the norm (more when a number needs more):
    // right-aligned in that many, a fixed-pitch column lines their digits up.
    int valueWidth = 0;
    int normWidth = 0;
    bool operator==(const StatisticsRow&) const = default;
};

// The rows of one examination's indices (`stored`) against the norms of its patient
// (`norma`). Bounds of a pair are inclusive except for the index of vegetative balance, whose
// bounds are exclusive; two REALs within 2^-50 of each other count as equal at a bound. A
// value that is not finite or beyond kLargestIndex, or one no analysis stores in its field
// (see storedValuesDamaged), is shown as a dash and lies inside no norm. Without norms (a
// damaged stored result) every norm is a dash and no value lies inside one.
std::vector<StatisticsRow> statisticsRows(const pulvek::KorvanGroup& stored,
                                          const std::optional<pulvek::NormaGroup>& norma);

}  // namespace exam
