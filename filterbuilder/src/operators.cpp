/*
 * Holds four fixed tables that map operator names shown to the user onto expression templates: one
 * untyped and one typed table each for SQL and for the filter language. The file also holds the
 * test for a terminating connector. Templates carry placeholders: [COL] for the column, [VAL] for
 * one value, [V1] and [V2] for a range, [MV] for a list, and in typed entries a picture marker or
 * [APP_PIC]. Typed entries add a column data type, and CFilterList::init loads the pair matching
 * USESQL into its sorted operator lists.
 */
#include "filterbuilder/operators.h"

#include <vector>

#include "platform/text.h"

namespace filterbuilder {
namespace {

using T = TypedOperatorTemplate;
using datatype::kDate;
using datatype::kString;
using datatype::kTime;

const OperatorTemplate kSql[] = {
    {"Equal", "[Col] = [Val]"},
    {"Not Equal", "[Col] <> [Val]"},
    {"Greater Than", "[Col] > [Val]"},
    {"Not Greater Than", "[Col] <= [Val]"},
    {"Less Than", "[Col] < [Val]"},
    {"Not Less Than", "[Col] >= [Val]"},
    {"Greater or Equal", "[Col] >= [Val]"},
    {"Not Greater or Equal", "[Col] < [Val]"},
    {"Less or Equal", "[Col] <= [Val]"},
    {"Not Less or Equal", "[Col] > [Val]"},
    {"Begins With", "[Col] LIKE '[VAL]%'"},
    {"Not Begins With", "[Col] NOT LIKE '[VAL]%'"},
    {"Ends With", "[Col] LIKE '%[VAL]'"},
    {"Not Ends With", "[Col] NOT LIKE '%[VAL]'"},
    {"Contains", "[Col] LIKE '%[VAL]%'"},
    {"Not Contains", "[Col] NOT LIKE '%[VAL]%'"},
    {"Between", "[Col] BETWEEN [V1] AND [V2]"},
    {"Not Between", "[Col] NOT BETWEEN [V1] AND [V2]"},
    {"IN", "[Col] IN ([MV])"},
    {"Not IN", "[COL] NOT IN ([MV])"},
    {"Is Null", "[COL] IS NULL"},
    {"Not Null", "[COL] IS NOT NULL"},
};

const OperatorTemplate kFilterLanguage[] = {
    {"Equal", "[COL] = [VAL]"},
    {"Not Equal", "[COL] <> [VAL]"},
    {"Greater Than", "[COL] > [VAL]"},
    {"Not Greater Than", "[COL] <= [VAL]"},
    {"Less Than", "[COL] < [VAL]"},
    {"Not Less Than", "[COL] >= [VAL]"},
    {"Greater or Equal", "[COL] >= [VAL]"},
    {"Not Greater or Equal", "[COL] < [VAL]"},
    {"Less or Equal", "[COL] <= [VAL]"},
    {"Not Less or Equal", "[COL] > [VAL]"},
    {"Begins With", "MATCH([COL], '[VAL]*')"},
    {"Not Begins With", "NOT MATCH([COL], '[VAL]*')"},
    {"Ends With", "MATCH([COL], '*[VAL]')"},
    {"Not Ends With", "NOT MATCH([COL], '*[VAL]')"},
    {"Contains", "MATCH([COL], '*[VAL]*')"},
    {"Not Contains", "NOT MATCH([COL], '*[VAL]*')"},
    {"Between", "INRANGE([COL], [V1], [V2])"},
    {"Not Between", "NOT INRANGE([COL], [V1], [V2])"},
    {"IN", "INLIST([COL], [MV]) <> 0"},
    {"Not IN", "NOT (INLIST([COL], [MV]) <> 0)"},
    {"Is Null", "NULL([COL]) = 1"},
    {"Not Null", "NULL([COL]) = 0"},
};

// Dates and times are compared as "yyyy/mm/dd" and "hh:mm:ss" texts, which sort as the values
// do; the columns hold day numbers and clock values (kSqlDateText, kSqlTimeText).
const T kSqlTyped[] = {
    {kDate, "Equal", "strftime('%Y/%m/%d', [COL] + 2378857.5) = '[PIC, @d10][VAL]'"},
    {kDate, "Not Equal", "strftime('%Y/%m/%d', [COL] + 2378857.5) <> '[PIC, @d10][VAL]'"},
    {kDate, "Between",
     "strftime('%Y/%m/%d', [COL] + 2378857.5) BETWEEN '[PIC, @d10][V1]' AND '[PIC, @d10][V2]'"},
    {kDate, "Not Between",
     "strftime('%Y/%m/%d', [COL] + 2378857.5) NOT BETWEEN '[PIC, @d10][V1]' AND '[PIC, @d10][V2]'"},
    {kDate, "Greater Than", "strftime('%Y/%m/%d', [COL] + 2378857.5) > '[PIC, @d10][VAL]'"},
    {kDate, "Not Greater Than", "strftime('%Y/%m/%d', [COL] + 2378857.5) <= '[PIC, @d10][VAL]'"},
    {kDate, "Greater or Equal", "strftime('%Y/%m/%d', [COL] + 2378857.5) >= '[PIC, @d10][VAL]'"},
    {kDate, "Not Greater or Equal", "strftime('%Y/%m/%d', [COL] + 2378857.5) < '[PIC, @d10][VAL]'"},
    {kDate, "Less Than", "strftime('%Y/%m/%d', [COL] + 2378857.5) < '[PIC, @d10][VAL]'"},
    {kDate, "Not Less Than", "strftime('%Y/%m/%d', [COL] + 2378857.5) >= '[PIC, @d10][VAL]'"},
    {kDate, "Less or Equal", "strftime('%Y/%m/%d', [COL] + 2378857.5) <= '[PIC, @d10][VAL]'"},
    {kDate, "Not Less or Equal", "strftime('%Y/%m/%d', [COL] + 2378857.5) > '[PIC, @d10][VAL]'"},
    {kDate, "IN", "strftime('%Y/%m/%d', [COL] + 2378857.5) IN ([MV])"},
    {kDate, "Not IN", "strftime('%Y/%m/%d', [COL] + 2378857.5) NOT IN ([MV])"},
    {kTime, "Equal", "time(([COL] - 1) / 100, 'unixepoch') = '[PIC, @t04][VAL]'"},
    {kTime, "Not Equal", "time(([COL] - 1) / 100, 'unixepoch') <> '[PIC, @t04][VAL]'"},
    {kTime, "Between",
     "time(([COL] - 1) / 100, 'unixepoch') BETWEEN '[PIC, @t04][V1]' AND '[PIC, @t04][V2]'"},
    {kTime, "Not Between",
     "time(([COL] - 1) / 100, 'unixepoch') NOT BETWEEN '[PIC, @t04][V1]' AND '[PIC, @t04][V2]'"},
    {kTime, "Greater Than", "time(([COL] - 1) / 100, 'unixepoch') > '[PIC, @t04][VAL]'"},
    {kTime, "Not Greater Than", "time(([COL] - 1) / 100, 'unixepoch') <= '[PIC, @t04][VAL]'"},
    {kTime, "Greater or Equal", "time(([COL] - 1) / 100, 'unixepoch') >= '[PIC, @t04][VAL]'"},
    {kTime, "Not Greater or Equal", "time(([COL] - 1) / 100, 'unixepoch') < '[PIC, @t04][VAL]'"},
    {kTime, "Less Than", "time(([COL] - 1) / 100, 'unixepoch') < '[PIC, @t04][VAL]'"},
    {kTime, "Not Less Than", "time(([COL] - 1) / 100, 'unixepoch') >= '[PIC, @t04][VAL]'"},
    {kTime, "Less or Equal", "time(([COL] - 1) / 100, 'unixepoch') <= '[PIC, @t04][VAL]'"},
    {kTime, "Not Less or Equal", "time(([COL] - 1) / 100, 'unixepoch') > '[PIC, @t04][VAL]'"},
    {kTime, "IN", "time(([COL] - 1) / 100, 'unixepoch') IN ([MV])"},
    {kTime, "Not IN", "time(([COL] - 1) / 100, 'unixepoch') NOT IN ([MV])"},
};

// The tenth comparison is spelled "Not less or Equal" here; names are looked up without
// regard to letter case, so it still stands in for "Not Less or Equal".
const T kFilterLanguageTyped[] = {
    {kDate, "Equal", "[COL] = deformat('[VAL]', [APP_PIC])"},
    {kDate, "Not Equal", "[COL] <> deformat('[VAL]', [APP_PIC])"},
    {kDate, "Greater Than", "[COL] > deformat('[VAL]', [APP_PIC])"},
    {kDate, "Not Greater Than", "[COL] <= deformat('[VAL]', [APP_PIC])"},
    {kDate, "Less Than", "[COL] < deformat('[VAL]', [APP_PIC])"},
    {kDate, "Not Less Than", "[COL] >= deformat('[VAL]', [APP_PIC])"},
    {kDate, "Greater or Equal", "[COL] >= deformat('[VAL]', [APP_PIC])"},
    {kDate, "Not Greater or Equal", "[COL] < deformat('[VAL]', [APP_PIC])"},
    {kDate, "Less or Equal", "[COL] <= deformat('[VAL]', [APP_PIC])"},
    {kDate, "Not less or Equal", "[COL] > deformat('[VAL]', [APP_PIC])"},
    {kDate, "Between", "inrange([COL], deformat([V1], [APP_PIC]), deformat([V2], [APP_PIC]))"},
    {kDate, "Not Between",
     "not inrange([COL], deformat([V1], [APP_PIC]), deformat([V2], [APP_PIC]))"},
    {kDate, "IN", "INLIST(left(format([COL], [APP_PIC])), [MV]) <> 0"},
    {kDate, "Not IN", "NOT (INLIST(left(format([COL], [APP_PIC])), [MV]) <> 0)"},
    {kTime, "Equal", "format([COL], [APP_PIC]) = '[VAL]'"},
    {kTime, "Not Equal", "format([COL], [APP_PIC]) <> '[VAL]'"},
    {kTime, "Greater Than", "format([COL], [APP_PIC]) > '[VAL]'"},
    {kTime, "Not Greater Than", "format([COL], [APP_PIC]) <= '[VAL]'"},
    {kTime, "Less Than", "format([COL], [APP_PIC]) < '[VAL]'"},
    {kTime, "Not Less Than", "format([COL], [APP_PIC]) >= '[VAL]'"},
    {kTime, "Greater or Equal", "format([COL], [APP_PIC]) >= '[VAL]'"},
    {kTime, "Not Greater or Equal", "format([COL], [APP_PIC]) < '[VAL]'"},
    {kTime, "Less or Equal", "format([COL], [APP_PIC]) <= '[VAL]'"},
    {kTime, "Not less or Equal", "format([COL], [APP_PIC]) > '[VAL]'"},
    {kTime, "Between", "inrange([COL], deformat([V1], [APP_PIC]), deformat([V2], [APP_PIC]))"},
    {kTime, "Not Between",
     "not inrange([COL], deformat([V1], [APP_PIC]), deformat([V2], [APP_PIC]))"},
    {kTime, "IN", "INLIST(left(format([COL], [APP_PIC])), [MV]) <> 0"},
    {kTime, "Not IN", "NOT (INLIST(left(format([COL], [APP_PIC])), [MV]) <> 0)"},
    {kString, "Between", "[COL] >= [V1] AND [COL] <= [V2]"},
    {kString, "Not Between", "[COL] < [V1] OR [COL] > [V2]"},
};

}  // namespace

// Each accessor returns a span over a static array, so the span stays valid for the whole program.
// In the SQL table each negated name is written as the opposite comparison, so "Not Greater Than"
// and "Less or Equal" give the same text, and the text operators wrap [VAL] in LIKE patterns where
// '%' matches any run of characters.
std::span<const OperatorTemplate> sqlOperators() {
    return kSql;
}
// Same names in the same order as the SQL table; text matching uses MATCH with '*' wildcards,
// ranges use INRANGE, lists use INLIST tested against zero, and null tests compare NULL() with 1
// or 0.
std::span<const OperatorTemplate> filterLanguageOperators() {
    return kFilterLanguage;
}
// Typed SQL templates cover only dates and times. The [PIC, @d10] and [PIC, @t04] markers name
// pictures that parsePicture reads as a four-digit year, month and day joined by '/', and as
// hh:mm:ss joined by ':'. These are the shapes strftime('%Y/%m/%d') and time() produce, so text
// comparison orders the values correctly. No typed entries exist for the text-matching or null
// operators.
std::span<const TypedOperatorTemplate> sqlTypedOperators() {
    return kSqlTyped;
}
// Filter-language dates are compared as numbers by deformatting the entered value with [APP_PIC],
// while times are mostly compared as text formatted with [APP_PIC], except for ranges, which
// deformat. For strings only Between and Not Between are typed, spelled out as two comparisons
// joined by AND or OR.
std::span<const TypedOperatorTemplate> filterLanguageTypedOperators() {
    return kFilterLanguageTyped;
}

// Any connector containing DONE in any letter case ends the list, so "DONE", "...) done" and any
// longer text holding DONE all count.
bool isTerminator(std::string_view connector) {
    return platform::text::foldUpper(connector).find("DONE") != std::string::npos;
}

}  // namespace filterbuilder
