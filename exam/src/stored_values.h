#pragma once
// What an analysis can leave in each field of its two groups. The damage check of a stored
// examination and the indices lists share it: a value the check finds impossible is the one
// the lists show as a dash.

#include <set>
#include <string_view>

#include "pulvek/groups.h"

namespace exam::detail {

// The names ("KGT:SKO") of the fields that hold a value no analysis stores: a REAL that is not
// finite or beyond kLargestIndex, or any value outside the field's range (a test of neither
// length, a negative spread or count, a count beyond its series, a conclusion outside 1..20).
std::set<std::string_view> impossibleFields(const pulvek::KorvanGroup& korvan,
                                            const pulvek::ExtremumGroup& peaks);

}  // namespace exam::detail
