/*
 * Declares the six columns of an examination list, each with its SQL name, data type, picture and
 * case sensitivity, and hands them in this order to any IFilter through addCol, so the Mode column
 * is the only one read as a number.
 */
#include "filterbuilder/examination_columns.h"

namespace filterbuilder {

std::vector<Column> examinationColumns() {
    constexpr std::int32_t kNumber = 3;  // any code but date, time and string
    return {
        {"Number", "number", datatype::kString, "@s12", false},
        {"Date", "resdate", datatype::kDate, "@d6.", false},
        {"Time", "restime", datatype::kTime, "@t1", false},
        {"Doctor", "doctor", datatype::kString, "@s20", false},
        {"Theme", "theme", datatype::kString, "@s10", true},
        {"Mode", "factormode", kNumber, "@n1", false},
    };
}

void addExaminationColumns(IFilter& filter) {
    for (const Column& c : examinationColumns()) {
        filter.addCol(c.COLNAME, c.COLNAME_SQL, c.COLDATATYPE, c.COLPICTURE, c.CASESENSITIVE);
    }
}

}  // namespace filterbuilder
