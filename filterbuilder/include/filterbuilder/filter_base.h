#pragma once
// A filter query: a list of conditions (column, operator, value, connector) over a set of
// declared columns, turned into the text of a filter expression, either an SQL condition or
// an expression of the record-file runtime's filter language. Each operator is a template
// (filterbuilder/operators.h) that the query fills from the condition and its column.
//
// Every value reaches the text as a value: texts are quoted with their quotes doubled, the
// pattern characters of SQL LIKE are escaped, numbers, dates and times must read as such,
// and a connector must be one of the eight. The SQL form is also offered with bound
// parameters (text with '?' and the values in order). A query that cannot be turned into a
// well-formed expression (unterminated, unbalanced brackets, an unknown column, operator or
// connector, a value that does not read, a text longer than 1,024 characters) is refused
// with the reason; it never yields a partial text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "filterbuilder/operators.h"
#include "filterbuilder/outcome.h"

namespace filterbuilder {

// Field widths in characters.
namespace width {
inline constexpr std::size_t kName = 25;          // COLUMN, OPERATOR, CONNECTION, COLNAME
inline constexpr std::size_t kValue = 128;        // VALUE
inline constexpr std::size_t kExpression = 1024;  // SQLFILTERSTR
inline constexpr std::size_t kQueryName = 50;     // CURRENTQUERY
}  // namespace width

// One condition of a query (FILTERQ).
struct Condition {
    std::string COLUMN;      // column name as shown
    std::string OPERATOR;    // operator name as shown
    std::string VALUE;       // the value text as typed
    std::string CONNECTION;  // the connector after this condition
    bool operator==(const Condition&) const = default;
};

// A declared column (COLFILTERQ).
struct Column {
    std::string COLNAME;      // name shown to the user
    std::string COLNAME_SQL;  // name used in the expression
    std::int32_t COLDATATYPE = datatype::kString;
    std::string COLPICTURE;  // display picture ("@d6.", "@t1", "@s20", ...)
    bool CASESENSITIVE = false;
    bool operator==(const Column&) const = default;
};

using BoundValue = std::variant<std::int64_t, double, std::string>;

// An SQL condition with '?' for each value, and the values in the order of the marks.
struct BoundExpression {
    std::string text;
    std::vector<BoundValue> values;
    bool operator==(const BoundExpression&) const = default;
};

class CFilterBase {
  public:
    CFilterBase() = default;
    virtual ~CFilterBase() = default;
    CFilterBase(const CFilterBase&) = delete;
    CFilterBase& operator=(const CFilterBase&) = delete;

    std::vector<Condition> FILTERQ;
    std::vector<Column> COLFILTERQ;
    std::vector<OperatorTemplate> COLOPEQ;         // by name
    std::vector<TypedOperatorTemplate> COLOPEEXQ;  // by data type and name
    // Identification strings for a host; nothing here reads them.
    std::string USERID, APPID, PROCID, QUERYNAME;
    bool SAVED = false;  // false after every change of the conditions
    bool ISNEW = true;   // a new, empty query
    bool USESQL = false;
    bool COPYTOCB = false;     // every generated expression also goes to `clipboard`
    std::string SQLFILTERSTR;  // the generated expression
    // Receives the expression when COPYTOCB is set (the window layer puts it on the
    // clipboard).
    std::function<void(const std::string&)> clipboard;

    // Builds SQLFILTERSTR from the conditions; true when the query is terminated and
    // well-formed. Otherwise SQLFILTERSTR is empty and lastError() tells why.
    virtual bool generateFilter();
    const std::optional<Error>& lastError() const { return lastError_; }

    // The expression of the query, or why it is refused.
    Outcome<std::string> expression() const;
    // The SQL expression with bound parameters; refused for the filter language.
    Outcome<BoundExpression> boundExpression() const;

    // The text of one condition.
    Outcome<std::string> parseAndReplace(const Condition& condition) const;
    // The value list of a multi-value condition on the column ("'A','B'", "1,2,3"): the
    // values split at "(", ")", ",", "'" and blanks (blanks not for SQL dates and times),
    // dates and times in SQL written in the output picture ("@d10" with defaultPicture,
    // else `picture`) and "@t04". Not upper-cased here.
    Outcome<std::string> generateSet(std::string_view values, const Column& column,
                                     bool defaultPicture, std::string_view picture) const;

    // Empties the conditions: SAVED false, ISNEW true.
    virtual void reset();
    // Storage is added by the query list; here they do nothing.
    virtual bool save(std::string_view) { return false; }
    virtual bool saveAs(std::string_view) { return false; }
    virtual bool load() { return false; }
    // Sets CASESENSITIVE of every declared column.
    virtual void setCaseSensitive(bool caseSensitive);

    const Column* findColumn(std::string_view name) const;
    // Operators are found by name without regard to letter case.
    const OperatorTemplate* findOperator(std::string_view name) const;
    const TypedOperatorTemplate* findTypedOperator(std::int32_t dataType,
                                                   std::string_view name) const;

  private:
    std::optional<Error> lastError_;
};

}  // namespace filterbuilder
