#pragma once
// The indices of one analysed test as text: one line per value, "<stored name><TAB><value>
// <TAB><unit>", in the stored order of the group, array elements as "KGT:GMAS[3]", then the
// thirty peaks. Series (RR, scattergram, ECG) are not listed. Whole numbers are printed as
// integers, REALs with 10 significant digits ("%.10g"), so the text is stable for a diff.

#include <ostream>

#include "pulvek/groups.h"

namespace pulvek {

void writeIndexReport(std::ostream& out, const KorvanGroup& g, const ExtremumGroup& peaks);

}  // namespace pulvek
