#pragma once
// The operator templates and connectors of filter queries. A template is the text of one
// condition with placeholders that the query fills from the condition and its column:
// [COL] the column, [VAL] the value, [V1] and [V2] the two values of a range, [MV] and
// [MV,picture] a list of values, [PIC,picture] before [VAL], [V1] or [V2] a date or time
// written in that picture, [APP_PIC] the column's picture. Placeholders are found in any
// letter case.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace filterbuilder {

// Data-type codes of columns; any other code is a number.
namespace datatype {
inline constexpr std::int32_t kDate = 4;
inline constexpr std::int32_t kTime = 5;
inline constexpr std::int32_t kString = 18;
}  // namespace datatype

// An operator by name (COLOPEQ).
struct OperatorTemplate {
    std::string OPERATORUSER;  // the name shown, STRING(25)
    std::string OPERATOR;      // the template, STRING(100)
    bool operator==(const OperatorTemplate&) const = default;
};

// An operator for one data type, used in place of the one by name (COLOPEEXQ).
struct TypedOperatorTemplate {
    std::int32_t COLDATATYPE = 0;
    std::string OPERATORUSER;
    std::string OPERATOR;
    bool operator==(const TypedOperatorTemplate&) const = default;
};

// The four tables: by name and by type, for SQL and for the filter language, in the order
// in which they are listed (the list sorts them when it loads them).
std::span<const OperatorTemplate> sqlOperators();
std::span<const OperatorTemplate> filterLanguageOperators();
std::span<const TypedOperatorTemplate> sqlTypedOperators();
std::span<const TypedOperatorTemplate> filterLanguageTypedOperators();

// The eight connectors, in the order the connector editor lists them.
inline constexpr std::array<std::string_view, 8> kConnectors = {
    "AND", "AND (...", "...) AND", "OR", "OR (...", "...) OR", "DONE", "...) DONE"};

// True when the connector ends a query: it contains "DONE" in any letter case.
bool isTerminator(std::string_view connector);

// The SQL text of a date or time column in the picture the SQL date and time templates
// compare ("yyyy/mm/dd", "hh:mm:ss"): the columns hold day numbers and clock values.
inline constexpr std::string_view kSqlDateText = "strftime('%Y/%m/%d', [COL] + 2378857.5)";
inline constexpr std::string_view kSqlTimeText = "time(([COL] - 1) / 100, 'unixepoch')";

}  // namespace filterbuilder
