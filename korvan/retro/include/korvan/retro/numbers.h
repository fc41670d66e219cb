#pragma once
// Numbers as the charts and the export file write them: rounded from the REAL's exact value,
// halves away from zero, never cut to a width (a value wider than its column is written whole
// rather than as a row of fill characters or with digits lost), and with its minus sign
// whatever the index.

#include <string>

namespace korvan::retro {

// The value rounded to `decimals` places (0 to 3).
double roundedTo(double x, int decimals);

// "-12,35": rounded to `decimals` places (0 to 3), without grouping of thousands, the
// separator before the decimals; no minus for a value that rounds to zero. Empty for a NaN or
// an infinity.
std::string fixed(double x, int decimals, char separator = ',');

// A bound as the chart's norm text shows it: the shortest plain decimal (up to three places),
// with a point as the chart's own scale and tips write them ("60", "0.8", "-1", "3.5").
std::string plainNumber(double x);

}  // namespace korvan::retro
