/*
 * Checks how CFilterList turns conditions into filter text, both in SQL and in the filter
 * language, through the fixture's expressionOf and prepare; a refused case expects refusal(code)
 * in place of the text. The expectations show the fixture's columns: NAME is upper-cased, CODE
 * keeps its case, AGE holds numbers, BORN dates and AT times. Single conditions run through
 * runCases, and whole queries are checked under QueryText. BoundParameters checks the placeholder
 * form, and OperatorTables checks the size and order of each operator table.
 */
#include <gtest/gtest.h>

#include "filterbuilder/filter_list.h"
#include "query_fixture.h"

using namespace filterbuilder;
using namespace filterbuilder::testing;

namespace {

// The two values of the mode flag given to expressionOf: true builds SQL, false builds the filter
// language.
constexpr bool kSql = true;
constexpr bool kLanguage = false;

// One condition to build; expected is either the whole expression or refusal(code).
struct Case {
    bool sql;
    const char* column;
    const char* op;
    const char* value;
    std::string expected;
};

// Each case is a lone condition ended by DONE, so its expression is the condition wrapped in "( "
// and ")". The failure message shows the value in brackets so that leading or trailing blanks can
// be seen.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(expressionOf(c.sql, {{c.column, c.op, c.value, "DONE"}}), c.expected)
            << (c.sql ? "SQL " : "filter language ") << c.column << " " << c.op << " [" << c.value
            << "]";
    }
}

}  // namespace

// NAME values are upper-cased and lose trailing blanks, so "m  " becomes 'M', while CODE values
// keep their case. In the filter language the column text "upper(NAME) " carries its own blank,
// which is why two blanks come before the operator.
TEST(ConditionText, TextColumns) {
    // In SQL, % and _ are escaped with a backslash, and an ESCAPE clause is added only when
    // something was escaped. A backslash is doubled only in that case, as a\_ shows, while a\b
    // stays as it is with no clause. The filter language cannot escape * or ?, so a value holding
    // either is refused.
    runCases({
        // Upper-cased unless the column keeps letter case; only the filter language wraps the
        // column in upper().
        {kLanguage, "NAME", "Begins With", "Smi", "( MATCH(upper(NAME) , 'SMI*'))"},
        {kSql, "NAME", "Begins With", "Smi", "( NAME LIKE 'SMI%')"},
        {kSql, "NAME", "Ends With", "son", "( NAME LIKE '%SON')"},
        {kSql, "NAME", "Not Contains", "ova", "( NAME NOT LIKE '%OVA%')"},
        {kLanguage, "NAME", "Not Ends With", "son", "( NOT MATCH(upper(NAME) , '*SON'))"},
        {kSql, "CODE", "Begins With", "Ab", "( CODE LIKE 'Ab%')"},
        {kLanguage, "CODE", "Contains", "Ab", "( MATCH(CODE, '*Ab*'))"},
        {kSql, "NAME", "Equal", "Иванов", "( NAME = 'ИВАНОВ')"},
        {kLanguage, "NAME", "Not Equal", "ёлкин", "( upper(NAME)  <> 'ЁЛКИН')"},
        {kSql, "NAME", "Equal", "", "( NAME = '')"},
        {kSql, "NAME", "Greater Than", "m  ", "( NAME > 'M')"},
        // A quote in a value is doubled inside the enclosing quotes.
        {kSql, "NAME", "Equal", "O'Brien", "( NAME = 'O''BRIEN')"},
        {kLanguage, "NAME", "Equal", "O'Brien", "( upper(NAME)  = 'O''BRIEN')"},
        {kLanguage, "NAME", "Contains", "it's", "( MATCH(upper(NAME) , '*IT''S*'))"},
        {kSql, "NAME", "Begins With", "O'B", "( NAME LIKE 'O''B%')"},
        // Pattern characters of a value are matched literally.
        {kSql, "NAME", "Contains", "50%_off", "( NAME LIKE '%50\\%\\_OFF%' ESCAPE '\\')"},
        {kSql, "CODE", "Begins With", "a\\_", "( CODE LIKE 'a\\\\\\_%' ESCAPE '\\')"},
        {kSql, "CODE", "Begins With", "a\\b", "( CODE LIKE 'a\\b%')"},
        {kLanguage, "NAME", "Contains", "a*b", refusal(ErrorCode::WildcardInPattern)},
        {kLanguage, "NAME", "Begins With", "a?", refusal(ErrorCode::WildcardInPattern)},
        // Placeholders inside a value stay text.
        {kSql, "CODE", "Equal", "[COL] [V1]", "( CODE = '[COL] [V1]')"},
        {kLanguage, "CODE", "Equal", "[APP_PIC]", "( CODE = '[APP_PIC]')"},
        // Nulls.
        {kSql, "NAME", "Is Null", "ignored", "( NAME IS NULL)"},
        {kSql, "NAME", "Not Null", "", "( NAME IS NOT NULL)"},
        {kLanguage, "NAME", "Is Null", "", "( NULL(upper(NAME) ) = 1)"},
        {kLanguage, "CODE", "Not Null", "", "( NULL(CODE) = 0)"},
    });
}

// Quotes in a value are doubled, so the whole value stays one literal; number and date columns
// refuse any value that does not read as a number or date. A quoted range value must be one quoted
// text on each side: 'a' OR 'b' is refused, while 'it''s' keeps its doubled quote.
TEST(ConditionText, InjectionAttemptsStayValues) {
    // Traced: "%' OR 1=1 --" under Contains gives '%\%'' OR 1=1 --%', with the leading % escaped,
    // the quote doubled and the whole wrapped in the Contains wildcards. In a value list a quote
    // separates items, so O'Brien becomes the items O and BRIEN.
    runCases({
        {kSql, "CODE", "Equal", "x' OR '1'='1", "( CODE = 'x'' OR ''1''=''1')"},
        {kLanguage, "CODE", "Equal", "x' OR '1'='1", "( CODE = 'x'' OR ''1''=''1')"},
        {kSql, "CODE", "Contains", "%' OR 1=1 --", "( CODE LIKE '%\\%'' OR 1=1 --%' ESCAPE '\\')"},
        {kLanguage, "CODE", "Begins With", "') OR (1=1", "( MATCH(CODE, ''') OR (1=1*'))"},
        {kSql, "AGE", "Equal", "1 OR 1=1", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Begins With", "1' OR '1'='1", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Between", "1, 5 OR 1=1", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "IN", "1, 2) OR (1=1", refusal(ErrorCode::BadNumber)},
        {kSql, "BORN", "Equal", "x') OR 1=1 --", refusal(ErrorCode::BadDate)},
        {kLanguage, "BORN", "Equal", "01.01.2024'), 1) OR (1", refusal(ErrorCode::BadDate)},
        // A range value in quotes must be one quoted text.
        {kSql, "CODE", "Between", "'a' OR 'b', 'z'", refusal(ErrorCode::BadQuotedValue)},
        {kSql, "CODE", "Between", "'it''s', 'z'", "( CODE BETWEEN 'it''s' AND 'z')"},
        // A value list splits at quotes, so a quote never reaches the text.
        {kSql, "NAME", "Not IN", "O'Brien", "( NAME NOT IN ('O','BRIEN'))"},
    });
}

// A number is an optional sign, digits and at most one dot, and is kept as typed ("+7", "1.",
// ".5"). Exponents, a second sign, a second dot, a lone sign and an empty value are refused.
// Begins With reads the value as a pattern, so "4" gives LIKE '4%' with no number check.
TEST(ConditionText, NumberColumns) {
    // "1 5" has neither a comma nor AND, so there is no second value, while "1," has an empty
    // second value and is refused as a bad number. Value lists split at blanks, commas and
    // brackets: "(1, 2),(3)" gives 1,2,3, and " ( , ) " leaves no item.
    runCases({
        {kSql, "AGE", "Equal", "42", "( AGE = 42)"},
        {kLanguage, "AGE", "Not Less Than", " -3.5 ", "( AGE >= -3.5)"},
        {kSql, "AGE", "Less or Equal", "+7", "( AGE <= +7)"},
        {kSql, "AGE", "Less Than", "1.", "( AGE < 1.)"},
        {kSql, "AGE", "Greater Than", ".5", "( AGE > .5)"},
        {kSql, "AGE", "Equal", "+-5", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Equal", "", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Equal", "1e3", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Equal", "1.2.3", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Equal", "-", refusal(ErrorCode::BadNumber)},
        {kSql, "AGE", "Begins With", "4", "( AGE LIKE '4%')"},
        // Ranges: the part before the first comma, or before " AND ".
        {kSql, "AGE", "Between", "1,5", "( AGE BETWEEN 1 AND 5)"},
        {kSql, "AGE", "Between", "1 and 5", "( AGE BETWEEN 1 AND 5)"},
        {kSql, "AGE", "Not Between", " 1 , 5.5 ", "( AGE NOT BETWEEN 1 AND 5.5)"},
        {kLanguage, "AGE", "Between", "1,5", "( INRANGE(AGE, 1, 5))"},
        {kSql, "AGE", "Between", "1 5", refusal(ErrorCode::MissingSecondValue)},
        {kSql, "AGE", "Between", "1,", refusal(ErrorCode::BadNumber)},
        // Value lists.
        {kSql, "AGE", "IN", "1 2 3", "( AGE IN (1,2,3))"},
        {kSql, "AGE", "IN", "(1, 2),(3)", "( AGE IN (1,2,3))"},
        {kLanguage, "AGE", "IN", "1 2 3", "( INLIST(AGE, 1,2,3) <> 0)"},
        {kLanguage, "AGE", "Not IN", "4", "( NOT (INLIST(AGE, 4) <> 0))"},
        {kSql, "AGE", "IN", "", refusal(ErrorCode::EmptySet)},
        {kSql, "AGE", "IN", " ( , ) ", refusal(ErrorCode::EmptySet)},
        {kSql, "AGE", "IN", "1,x", refusal(ErrorCode::BadNumber)},
    });
}

// In the filter language a text Between becomes >= AND <=, and Not Between becomes < OR >. Quotes
// around range values are stripped, and CODE values keep their case.
TEST(ConditionText, TextRangesAndLists) {
    runCases({
        {kSql, "NAME", "IN", "a, b", "( NAME IN ('A','B'))"},
        {kSql, "CODE", "IN", "a, b", "( CODE IN ('a','b'))"},
        {kLanguage, "NAME", "IN", "a b", "( INLIST(upper(NAME) , 'A','B') <> 0)"},
        {kSql, "NAME", "Between", "a,m", "( NAME BETWEEN 'A' AND 'M')"},
        // The range values are upper-cased like every other value of the column.
        {kLanguage, "NAME", "Between", "a,m", "( upper(NAME)  >= 'A' AND upper(NAME)  <= 'M')"},
        {kLanguage, "CODE", "Not Between", "a,m", "( CODE < 'a' OR CODE > 'm')"},
        {kSql, "CODE", "Between", "'a', 'm'", "( CODE BETWEEN 'a' AND 'm')"},
    });
}

TEST(ConditionText, DatesAndTimes) {
    const std::string d = "strftime('%Y/%m/%d', BORN + 2378857.5)";
    const std::string t = "time((AT - 1) / 100, 'unixepoch')";
    // The filter language pads the value to two-digit day and month and reads it back with the
    // picture @d6.; its IN list splits at blanks, which the SQL form does not. Begins With and Is
    // Null have no date template and use the plain column.
    runCases({
        // SQL compares "yyyy/mm/dd" and "hh:mm:ss" texts of the stored numbers.
        {kSql, "BORN", "Equal", "05.03.2024", "( " + d + " = '2024/03/05')"},
        {kSql, "BORN", "Not Greater Than", "5.3.2024", "( " + d + " <= '2024/03/05')"},
        {kSql, "BORN", "Between", "01.01.2024, 31.12.2024",
         "( " + d + " BETWEEN '2024/01/01' AND '2024/12/31')"},
        {kSql, "BORN", "Not Between", "01.01.2024 AND 31.12.2024",
         "( " + d + " NOT BETWEEN '2024/01/01' AND '2024/12/31')"},
        {kSql, "BORN", "IN", "05.03.2024,06.03.2024",
         "( " + d + " IN ('2024/03/05','2024/03/06'))"},
        // In SQL a blank does not separate dates, so two dates without a comma do not read.
        {kSql, "BORN", "IN", "05.03.2024 06.03.2024", refusal(ErrorCode::BadDate)},
        {kSql, "BORN", "Equal", "31.02.2024", refusal(ErrorCode::BadDate)},
        {kSql, "BORN", "Equal", "", refusal(ErrorCode::BadDate)},
        {kSql, "AT", "Equal", "10:42", "( " + t + " = '10:42:00')"},
        {kSql, "AT", "Between", "00:00, 9:30", "( " + t + " BETWEEN '00:00:00' AND '09:30:00')"},
        {kSql, "AT", "Not IN", "10:42, 12:00", "( " + t + " NOT IN ('10:42:00','12:00:00'))"},
        {kSql, "AT", "Greater Than", "25:00", refusal(ErrorCode::BadTime)},
        // The filter language reads the value with the column's picture.
        {kLanguage, "BORN", "Equal", "5.3.2024", "( BORN = deformat('05.03.2024', @d6.))"},
        {kLanguage, "BORN", "Not Less or Equal", "05.03.2024",
         "( BORN > deformat('05.03.2024', @d6.))"},
        {kLanguage, "BORN", "Between", "01.01.2024,31.12.2024",
         "( inrange(BORN, deformat('01.01.2024', @d6.), deformat('31.12.2024', @d6.)))"},
        {kLanguage, "BORN", "Not Between", "01.01.2024,31.12.2024",
         "( not inrange(BORN, deformat('01.01.2024', @d6.), deformat('31.12.2024', @d6.)))"},
        {kLanguage, "BORN", "IN", "05.03.2024 6.3.2024",
         "( INLIST(left(format(BORN, @d6.)), '05.03.2024','06.03.2024') <> 0)"},
        {kLanguage, "AT", "Less Than", "9:05", "( format(AT, @t1) < '09:05')"},
        {kLanguage, "AT", "Not less or Equal", "10:00", "( format(AT, @t1) > '10:00')"},
        // Operators without a template of their own for dates: a pattern is not read as a date.
        {kSql, "BORN", "Begins With", "05.03", "( BORN LIKE '05.03%')"},
        {kSql, "BORN", "Is Null", "", "( BORN IS NULL)"},
    });
}

// parseAndReplace builds one condition alone, with no "( " wrapper and no connector. Column names
// must match exactly. generateSet turns a value into list items: text quoted, numbers bare, and
// dates as '2024/03/05' with the third argument true or, with it false and the picture @d12, as
// '20240305'.
TEST(ConditionText, TheConditionAloneAndTheValueList) {
    CFilterList q;
    prepare(q, true);
    EXPECT_EQ(*q.parseAndReplace({"NAME", "Begins With", "Smi", "AND"}), "NAME LIKE 'SMI%'");
    EXPECT_EQ(q.parseAndReplace({"NAME", "Nope", "", "DONE"}).error().code,
              ErrorCode::UnknownOperator);
    EXPECT_EQ(q.parseAndReplace({"Age", "Equal", "1", "DONE"}).error().code,
              ErrorCode::UnknownColumn)
        << "column names are compared exactly";
    EXPECT_EQ(q.parseAndReplace({"AGE", "Between", "1 5", "DONE"}).error().code,
              ErrorCode::MissingSecondValue);

    const Column text{"N", "N", datatype::kString, "", false};
    const Column number{"A", "A", 3, "", false};
    const Column date{"D", "D", datatype::kDate, "@d6.", false};
    EXPECT_EQ(*q.generateSet("a, b", text, true, ""), "'a','b'");
    EXPECT_EQ(*q.generateSet("1 2 3", number, true, ""), "1,2,3");
    EXPECT_EQ(*q.generateSet("05.03.2024", date, true, ""), "'2024/03/05'");
    EXPECT_EQ(*q.generateSet("05.03.2024", date, false, "@d12"), "'20240305'");
}

// Operator names match without regard to case. setCaseSensitive decides whether text values are
// upper-cased, and expression() reads FILTERQ and that setting afresh on each call, so the same
// condition gives 'ab' and then 'AB'.
TEST(ConditionText, OperatorNamesIgnoreLetterCaseAndColumnsCanKeepIt) {
    runCases({
        {kSql, "AGE", "greater than", "3", "( AGE > 3)"},
        {kSql, "AGE", "NOT IN", "3", "( AGE NOT IN (3))"},
    });
    CFilterList q;
    prepare(q, true);
    q.setCaseSensitive(true);
    q.FILTERQ = {{"NAME", "Equal", "ab", "DONE"}};
    EXPECT_EQ(*q.expression(), "( NAME = 'ab')");
    q.setCaseSensitive(false);
    EXPECT_EQ(*q.expression(), "( NAME = 'AB')");
}

// A connector "X (..." opens a bracket after X, and "...) X" closes one before X; DONE must end
// the last condition and only it. Connectors match without regard to case, and any other connector
// text, such as "OR 1=1 OR", is refused. Traced: OR (..., then ...) AND, then DONE gives ( NAME =
// 'A' OR ( AGE = 1 ) AND CODE = 'c').
TEST(QueryText, ConnectorsAndBrackets) {
    struct QueryCase {
        std::vector<Condition> conditions;
        std::string expected;
    } cases[] = {
        {{{"NAME", "Equal", "a", "AND"}, {"AGE", "Greater Than", "3", "DONE"}},
         "( NAME = 'A' AND AGE > 3)"},
        {{{"NAME", "Equal", "a", "AND (..."},
          {"AGE", "Greater Than", "3", "OR"},
          {"AGE", "Less Than", "1", "...) DONE"}},
         "( NAME = 'A' AND ( AGE > 3 OR AGE < 1 ))"},
        {{{"NAME", "Equal", "a", "OR (..."},
          {"AGE", "Equal", "1", "...) AND"},
          {"CODE", "Equal", "c", "DONE"}},
         "( NAME = 'A' OR ( AGE = 1 ) AND CODE = 'c')"},
        {{{"NAME", "Equal", "a", "OR (..."},
          {"AGE", "Equal", "1", "AND (..."},
          {"AGE", "Equal", "2", "...) OR"},
          {"CODE", "Equal", "c", "...) DONE"}},
         "( NAME = 'A' OR ( AGE = 1 AND ( AGE = 2 ) OR CODE = 'c' ))"},
        {{{"NAME", "Equal", "a", "and"}, {"AGE", "Equal", "1", "done"}},
         "( NAME = 'A' AND AGE = 1)"},
        // Refused: not terminated, empty, ends early, unknown connector, unbalanced.
        {{{"NAME", "Equal", "a", "AND"}}, refusal(ErrorCode::NotTerminated)},
        {{}, refusal(ErrorCode::EmptyQuery)},
        {{{"NAME", "Equal", "a", "DONE"}, {"AGE", "Equal", "1", "DONE"}},
         refusal(ErrorCode::EarlyTermination)},
        {{{"NAME", "Equal", "a", "OR 1=1 OR"}, {"AGE", "Equal", "1", "DONE"}},
         refusal(ErrorCode::UnknownConnector)},
        {{{"NAME", "Equal", "a", "AND (..."}, {"AGE", "Equal", "1", "DONE"}},
         refusal(ErrorCode::UnbalancedBrackets)},
        {{{"NAME", "Equal", "a", "...) AND"}, {"AGE", "Equal", "1", "DONE"}},
         refusal(ErrorCode::UnbalancedBrackets)},
        {{{"NAME", "Equal", "a", "...) DONE"}}, refusal(ErrorCode::UnbalancedBrackets)},
        {{{"NOPE", "Equal", "a", "DONE"}}, refusal(ErrorCode::UnknownColumn)},
        {{{"NAME", "", "a", "DONE"}}, refusal(ErrorCode::UnknownOperator)},
    };
    // The expected text is streamed with each failure so that the failing case can be told apart.
    for (const QueryCase& c : cases) {
        EXPECT_EQ(expressionOf(true, c.conditions), c.expected) << c.expected;
    }
    // The filter language joins the same way.
    EXPECT_EQ(expressionOf(false, {{"NAME", "Equal", "a", "AND"}, {"AGE", "Equal", "1", "DONE"}}),
              "( upper(NAME)  = 'A' AND AGE = 1)");
}

// generateFilter returns whether the query built. On refusal it empties SQLFILTERSTR and
// getFilter, and lastError gives the code and the 1-based failing condition. The clipboard
// callback runs only on success with COPYTOCB set, so the refused run at the end leaves its single
// entry.
TEST(QueryText, GenerateFilterFillsTheTextOrEmptiesIt) {
    CFilterList q;
    prepare(q, false);
    std::vector<std::string> clipboard;
    q.clipboard = [&](const std::string& s) { clipboard.push_back(s); };
    q.COPYTOCB = true;
    q.FILTERQ = {{"AGE", "Equal", "1", "AND"}};
    EXPECT_FALSE(q.generateFilter()) << "a last connector AND leaves the query unterminated";
    EXPECT_EQ(q.SQLFILTERSTR, "");
    ASSERT_TRUE(q.lastError());
    EXPECT_EQ(q.lastError()->code, ErrorCode::NotTerminated);
    EXPECT_EQ(q.getFilter(), "");

    // Changing only the last connector to DONE is enough for the same condition to build.
    q.FILTERQ.back().CONNECTION = "DONE";
    EXPECT_TRUE(q.generateFilter());
    EXPECT_EQ(q.SQLFILTERSTR, "( AGE = 1)");
    EXPECT_FALSE(q.lastError());
    EXPECT_EQ(clipboard, (std::vector<std::string>{"( AGE = 1)"}));

    // A refused query after a good one leaves no stale text behind.
    q.FILTERQ.back().VALUE = "one";
    // "one" does not read as a number for AGE, so the first and only condition is refused.
    EXPECT_FALSE(q.generateFilter());
    EXPECT_EQ(q.SQLFILTERSTR, "");
    EXPECT_EQ(q.lastError()->condition, 1);
    EXPECT_EQ(clipboard.size(), 1u);
}

// A value may hold at most 128 characters, counted as characters rather than bytes, and the whole
// expression at most 1,024 characters.
TEST(QueryText, LimitsOfValueAndExpression) {
    const std::string value128(128, 'a');
    EXPECT_EQ(expressionOf(true, {{"CODE", "Equal", value128, "DONE"}}),
              "( CODE = '" + value128 + "')");
    EXPECT_EQ(expressionOf(true, {{"CODE", "Equal", value128 + "b", "DONE"}}),
              refusal(ErrorCode::ValueTooLong));
    // 128 Cyrillic letters are 128 characters, though 256 bytes.
    std::string cyrillic;
    for (int i = 0; i < 128; ++i) cyrillic += "Ж";
    EXPECT_NE(expressionOf(true, {{"CODE", "Equal", cyrillic, "DONE"}}),
              refusal(ErrorCode::ValueTooLong));

    // "(", then per condition " CODE = 'xxxxxxxxxx'" (20 characters) and " AND" between
    // them, then ")": 24n - 2 characters, 1,006 for 42 conditions. A last value 18 characters
    // longer makes exactly 1,024, which fits; one more does not.
    auto query = [](std::size_t lastValueLength) {
        // Every condition but the last adds " AND"; the last one ends the query with DONE.
        std::vector<Condition> c(42, Condition{"CODE", "Equal", "xxxxxxxxxx", "AND"});
        c.back() = Condition{"CODE", "Equal", std::string(lastValueLength, 'y'), "DONE"};
        return c;
    };
    EXPECT_EQ(expressionOf(true, query(28)).size(), 1024u);
    EXPECT_EQ(expressionOf(true, query(29)), refusal(ErrorCode::TooLong));
}

// boundExpression leaves a ? in the text for each value and returns the values in text order.
// Values are typed: "1" becomes an integer and "5.5" a double. NAME text is upper-cased, dates are
// rewritten, and LIKE values carry their wildcards and escapes, so the ESCAPE clause stays in the
// text. x' OR '1'='1 travels unchanged because it never enters the text.
TEST(BoundParameters, CarryEveryValueOutsideTheText) {
    CFilterList q;
    prepare(q, true);
    q.FILTERQ = {{"CODE", "Contains", "50%", "AND"},
                 {"AGE", "Between", "1, 5.5", "OR"},
                 {"NAME", "IN", "a b", "AND"},
                 {"BORN", "Equal", "05.03.2024", "AND"},
                 {"CODE", "Equal", "x' OR '1'='1", "DONE"}};
    const auto b = q.boundExpression();
    ASSERT_TRUE(b) << b.error().message;
    EXPECT_EQ(b->text,
              "( CODE LIKE ? ESCAPE '\\' AND AGE BETWEEN ? AND ? OR NAME IN (?,?) AND "
              "strftime('%Y/%m/%d', BORN + 2378857.5) = ? AND CODE = ?)");
    // Between gives two values and the two-item IN list two more, so five conditions give seven
    // values.
    const std::vector<BoundValue> expected = {
        std::string("%50\\%%"),     std::int64_t(1),  5.5,
        std::string("A"),           std::string("B"), std::string("2024/03/05"),
        std::string("x' OR '1'='1")};
    EXPECT_EQ(b->values, expected);

    // With nothing to escape, no ESCAPE clause is added.
    q.FILTERQ = {{"CODE", "Begins With", "ab", "DONE"}};
    EXPECT_EQ(q.boundExpression()->text, "( CODE LIKE ?)");
    EXPECT_EQ(q.boundExpression()->values, (std::vector<BoundValue>{std::string("ab%")}));

    // A value that does not read is still refused in the bound form, and the filter language has
    // no bound form at all.
    q.FILTERQ = {{"AGE", "Equal", "x", "DONE"}};
    EXPECT_EQ(q.boundExpression().error().code, ErrorCode::BadNumber);
    q.USESQL = false;
    q.FILTERQ = {{"AGE", "Equal", "1", "DONE"}};
    EXPECT_EQ(q.boundExpression().error().code, ErrorCode::NotSql);
}

// The tables as the list loads them: their entries and the byte size each takes in the
// packed layout of counted texts (a 2-byte count, then per entry a length byte and the name,
// a length byte and the template, and 4 unused bytes by name or a 4-byte type first by type).
TEST(OperatorTables, HoldTheListedTemplates) {
    // Example: one entry named "Equal" with the template "=" takes 2 + 1 + 5 + 1 + 1 + 4 = 14
    // bytes.
    auto byName = [](std::span<const OperatorTemplate> t) {
        std::size_t n = 2;
        for (const auto& o : t) n += 1 + o.OPERATORUSER.size() + 1 + o.OPERATOR.size() + 4;
        return n;
    };
    auto byType = [](std::span<const TypedOperatorTemplate> t) {
        std::size_t n = 2;
        for (const auto& o : t) n += 4 + 1 + o.OPERATORUSER.size() + 1 + o.OPERATOR.size();
        return n;
    };
    // Together with the counts, the byte sizes make any change in the length of a name or template
    // show up.
    EXPECT_EQ(sqlOperators().size(), 22u);
    EXPECT_EQ(byName(sqlOperators()), 758u);
    EXPECT_EQ(filterLanguageOperators().size(), 22u);
    EXPECT_EQ(byName(filterLanguageOperators()), 794u);
    EXPECT_EQ(filterLanguageTypedOperators().size(), 30u);
    EXPECT_EQ(byType(filterLanguageTypedOperators()), 1769u);

    // The SQL templates by type: fourteen for dates and fourteen for times, each on the text
    // of the stored number.
    const auto sqlTyped = sqlTypedOperators();
    ASSERT_EQ(sqlTyped.size(), 28u);
    // The date and time halves list the same user names in the same order, so entries i and i + 14
    // share a name.
    for (std::size_t i = 0; i < sqlTyped.size(); ++i) {
        const auto& o = sqlTyped[i];
        EXPECT_EQ(o.COLDATATYPE, i < 14 ? datatype::kDate : datatype::kTime);
        EXPECT_TRUE(o.OPERATOR.starts_with(i < 14 ? kSqlDateText : kSqlTimeText)) << o.OPERATOR;
        EXPECT_EQ(o.OPERATORUSER, sqlTyped[i % 14].OPERATORUSER);
    }
}
