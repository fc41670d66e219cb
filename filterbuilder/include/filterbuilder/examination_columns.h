#pragma once
// A few columns of the examination table (Korvan.db, table "inspection") declared for
// filtering: what the demo program edits queries over and the tests run them on.

#include <vector>

#include "filterbuilder/filter_base.h"
#include "filterbuilder/filter_list.h"

namespace filterbuilder {

// Number (text), Date (day number, shown dd.mm.yyyy), Time (clock value, shown hh:mm),
// Doctor (text), Theme (text, letter case counts), Mode (the factor mode, a number).
std::vector<Column> examinationColumns();
void addExaminationColumns(IFilter& filter);

}  // namespace filterbuilder
