#pragma once
// A query list over five columns of every kind, in SQL or the filter language.

#include <string>
#include <vector>

#include "filterbuilder/filter_list.h"

namespace filterbuilder::testing {

// NAME text (letter case ignored), CODE text (letter case counts), AGE number,
// BORN date shown dd.mm.yyyy, AT time shown hh:mm.
inline void declareColumns(CFilterList& q) {
    q.addCol("NAME", "NAME", datatype::kString, "@s20", false);
    q.addCol("CODE", "CODE", datatype::kString, "@s10", true);
    q.addCol("AGE", "AGE", 3, "@n3", false);
    q.addCol("BORN", "BORN", datatype::kDate, "@d6.", false);
    q.addCol("AT", "AT", datatype::kTime, "@t1", false);
}

inline void prepare(CFilterList& q, bool sql) {
    q.USESQL = sql;
    q.init();
    declareColumns(q);
}

// The expression of the conditions, or "refused: <code number>" so that tables can name
// the expected refusal.
inline std::string refusal(ErrorCode code) {
    return "refused: " + std::to_string(int(code));
}

inline std::string expressionOf(bool sql, const std::vector<Condition>& conditions) {
    CFilterList q;
    prepare(q, sql);
    q.FILTERQ = conditions;
    auto e = q.expression();
    return e ? *e : refusal(e.error().code);
}

}  // namespace filterbuilder::testing
