/*
 * Turns a query's conditions into a filter expression. buildQuery checks each condition's
 * connector, value, column and operator, and an Expander fills the operator template into pieces:
 * template text, numbers, and quoted literals that remember which parts came from the typed value.
 * The pieces are rendered either inline, with literals quoted and inner quotes doubled, or for SQL
 * as a text with '?' per number and literal plus the values to bind. CFilterBase's public methods
 * build on this for a whole query, one condition or a value list, and supply the column and
 * operator lookups the checks use.
 */
#include "filterbuilder/filter_base.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "filterbuilder/pictures.h"
#include "platform/text.h"

namespace filterbuilder {
namespace {

namespace text = platform::text;

// ASCII letters only: enough to find placeholders and " AND " at the same byte positions.
std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return out;
}

bool isDateOrTime(std::int32_t type) {
    return type == datatype::kDate || type == datatype::kTime;
}

// --- the pieces of an expression ---------------------------------------------------------

enum class PatternKind { None, Like, Match };

// Part of a quoted literal: template text, or text that came from a value.
struct Chunk {
    std::string text;
    // Only value chunks are escaped for LIKE, so '%' or '_' written in the template stay
    // wildcards.
    bool fromValue = false;
};

// Text pieces are template text and are merged; a Number keeps its typed text for inline output
// and its parsed value for binding; a Literal renders as one quoted string or one bound value.
struct Piece {
    enum class Kind { Text, Number, Literal };
    Kind kind = Kind::Text;
    std::string text;           // Text and Number
    BoundValue number;          // Number
    std::vector<Chunk> chunks;  // Literal, unescaped
    PatternKind pattern = PatternKind::None;
};

using Pieces = std::vector<Piece>;

// Adjacent text is merged into one piece so that a run of template text stays a single Text piece;
// empty text adds nothing.
void appendText(Pieces& out, std::string_view s) {
    if (s.empty()) return;
    if (!out.empty() && out.back().kind == Piece::Kind::Text) {
        out.back().text += s;
    } else {
        out.push_back(Piece{Piece::Kind::Text, std::string(s), {}, {}, PatternKind::None});
    }
}

// Numbers and literals are copied as they stand; only text is merged with what precedes it.
void appendPieces(Pieces& out, const Pieces& more) {
    for (const Piece& p : more) {
        if (p.kind == Piece::Kind::Text) {
            appendText(out, p.text);
        } else {
            out.push_back(p);
        }
    }
}

// A whole value as one literal, with a single value chunk.
Piece literal(std::string value) {
    Piece p;
    p.kind = Piece::Kind::Literal;
    p.chunks.push_back(Chunk{std::move(value), true});
    return p;
}

// Each quote is written twice, so O'Brien becomes O''Brien inside a quoted literal.
std::string doubledQuotes(std::string_view s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// A backslash goes before each backslash, '%' and '_', matching the escape clause below: 50%
// becomes 50\%.
std::string likeEscaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '%' || c == '_') out += '\\';
        out += c;
    }
    return out;
}

// A LIKE pattern needs the escape clause when a value brings '%' or '_' into it.
bool needsLikeEscape(const Piece& p) {
    if (p.pattern != PatternKind::Like) return false;
    for (const Chunk& c : p.chunks) {
        if (c.fromValue && c.text.find_first_of("%_") != std::string::npos) return true;
    }
    return false;
}

// The unquoted content of a literal; value chunks are escaped only when the pattern needs it. With
// template '%[VAL]%' and value a_b this gives %a\_b%.
std::string literalContent(const Piece& p) {
    const bool escape = needsLikeEscape(p);
    std::string out;
    for (const Chunk& c : p.chunks) out += c.fromValue && escape ? likeEscaped(c.text) : c.text;
    return out;
}

constexpr std::string_view kEscapeClause = " ESCAPE '\\'";

// Inline form: the example above becomes '%a\_b%' ESCAPE '\', numbers appear as typed.
std::string renderInline(const Pieces& pieces) {
    std::string out;
    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::Kind::Text:
            case Piece::Kind::Number:
                out += p.text;
                break;
            case Piece::Kind::Literal:
                out += "'" + doubledQuotes(literalContent(p)) + "'";
                if (needsLikeEscape(p)) out += kEscapeClause;
                break;
        }
    }
    return out;
}

// Each number and literal becomes one '?' with its value appended in the same order; literal
// values are bound without quotes or doubling, while the escape clause stays in the text.
BoundExpression renderBound(const Pieces& pieces) {
    BoundExpression out;
    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::Kind::Text:
                out.text += p.text;
                break;
            case Piece::Kind::Number:
                out.text += "?";
                out.values.push_back(p.number);
                break;
            case Piece::Kind::Literal:
                out.text += "?";
                if (needsLikeEscape(p)) out.text += kEscapeClause;
                out.values.push_back(literalContent(p));
                break;
        }
    }
    return out;
}

// --- values --------------------------------------------------------------------------------

// A decimal number as typed: optional sign, digits with an optional decimal point.
std::optional<BoundValue> parseNumber(std::string_view t) {
    // Accepts texts such as -3, +1.5, .5 and 5.; refuses an empty text, a lone sign or point, a
    // second point and exponents.
    std::string_view body = t;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    // from_chars does not take a leading '+', so it is dropped; t is not empty here because a
    // digit was found.
    std::string plain(t.front() == '+' ? t.substr(1) : t);
    // An integer that overflows 64 bits fails here and is read as a double instead, so
    // 99999999999999999999 still counts as a number.
    if (!point) {
        std::int64_t v = 0;
        const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
        if (r.ec == std::errc() && r.ptr == plain.data() + plain.size()) return BoundValue{v};
    }
    double d = 0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), d);
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size() || !std::isfinite(d)) {
        return std::nullopt;
    }
    return BoundValue{d};
}

// A value typed in quotes, with its inner quotes doubled, gives its content; a text that is
// not quoted is its own content.
std::optional<std::string> unquoted(std::string_view t) {
    // 'it''s' gives it's and x gives x; 'a'b' is refused because its inner quote is single. A lone
    // quote is shorter than two characters and is returned as it stands.
    if (t.size() < 2 || t.front() != '\'' || t.back() != '\'') return std::string(t);
    const std::string_view inner = t.substr(1, t.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\'') {
            if (i + 1 >= inner.size() || inner[i + 1] != '\'') return std::nullopt;
            ++i;
        }
        out += inner[i];
    }
    return out;
}

// The conversion picture of a column: the part before "DATETIME", less one character, when
// the picture carries that word.
std::string columnPictureText(const Column& c) {
    std::string pic(text::clip(c.COLPICTURE));
    const std::size_t at = asciiUpper(pic).find("DATETIME");
    // For "@d6 DATETIME" the word starts at 4, so the picture is "@d6"; the character before the
    // word is dropped as its separator.
    if (at != std::string::npos) pic = at == 0 ? std::string() : pic.substr(0, at - 1);
    return pic;
}

// Fills the template of one condition.
class Expander {
  public:
    // A conditionNumber of 0 makes error messages carry no "condition n: " prefix.
    Expander(const Column& column, bool useSql, int conditionNumber)
        : column_(column), useSql_(useSql), number_(conditionNumber) {}

    Outcome<Pieces> expand(std::string_view tmpl, std::string_view value);
    Outcome<Pieces> set(std::string_view values, std::string_view outputPicture);

  private:
    Error fail(ErrorCode code, const std::string& message) const {
        std::string prefix = number_ > 0 ? "condition " + std::to_string(number_) + ": " : "";
        return Error{code, number_, prefix + message};
    }
    bool isString() const { return column_.COLDATATYPE == datatype::kString; }
    // Values of string columns that are not case-sensitive are upper-cased; other values keep
    // their case.
    std::string cased(std::string_view s) const {
        return isString() && !column_.CASESENSITIVE ? text::foldUpper(s) : std::string(s);
    }
    Outcome<std::string> dateTime(std::string_view typed, const std::string& outputPicture) const;
    Outcome<Piece> number(std::string_view typed) const;
    // A value of the column as a piece of its own (outside the template's quotes) or as the
    // text of a chunk (inside them).
    Outcome<Piece> standalone(std::string_view typed, bool fromRange) const;
    Outcome<std::string> inside(std::string_view typed, bool fromRange, PatternKind pattern) const;
    Outcome<std::pair<std::string, std::string>> range(std::string_view value) const;

    const Column& column_;
    bool useSql_;
    int number_;
};

Outcome<std::string> Expander::dateTime(std::string_view typed,
                                        const std::string& outputPicture) const {
    // The typed value is read in the column's picture and written in the requested one, so a
    // dd.mm.yyyy column can be compared as yyyy/mm/dd; a time output picture for a date column is
    // refused.
    const std::string colPic = columnPictureText(column_);
    const auto from = parsePicture(colPic);
    const auto to = parsePicture(outputPicture);
    if (!from)
        return fail(ErrorCode::UnsupportedPicture,
                    "the column picture \"" + colPic + "\" is not a date or time picture");
    if (!to || to->kind != from->kind) {
        return fail(ErrorCode::UnsupportedPicture,
                    "the picture \"" + outputPicture + "\" does not suit the column");
    }
    // A value typed in quotes is unquoted before it is read as a date or time.
    const auto u = unquoted(text::trimBlanks(typed));
    if (!u)
        return fail(ErrorCode::BadQuotedValue,
                    "the quoted value " + std::string(typed) + " has an undoubled quote inside");
    const auto converted = convert(*u, *from, *to);
    if (!converted) {
        const bool date = from->kind == Picture::Kind::Date;
        return fail(
            date ? ErrorCode::BadDate : ErrorCode::BadTime,
            "\"" + *u + "\" is not a " + (date ? "date" : "time") + " in the picture " + colPic);
    }
    return *converted;
}

Outcome<Piece> Expander::number(std::string_view typed) const {
    const std::string_view t = text::trimBlanks(typed);
    const auto v = parseNumber(t);
    if (!v) return fail(ErrorCode::BadNumber, "\"" + std::string(t) + "\" is not a number");
    Piece p;
    // The trimmed typed text is kept for inline output, so 007 is written as 007 while its bound
    // value is 7.
    p.kind = Piece::Kind::Number;
    p.text = std::string(t);
    p.number = *v;
    return p;
}

Outcome<Piece> Expander::standalone(std::string_view typed, bool fromRange) const {
    // Outside quotes a date or time is rewritten in the column's own picture, so it is always
    // normalised to two-digit fields.
    if (isDateOrTime(column_.COLDATATYPE)) {
        auto t = dateTime(typed, columnPictureText(column_));
        if (!t) return t.error();
        return literal(*t);
    }
    if (!isString()) return number(typed);
    // A whole value is taken as typed, quotes included; only one side of a range is unquoted.
    if (!fromRange) return literal(cased(text::clip(typed)));
    const auto u = unquoted(text::trimBlanks(typed));
    if (!u)
        return fail(ErrorCode::BadQuotedValue,
                    "the quoted value " + std::string(typed) + " has an undoubled quote inside");
    return literal(cased(*u));
}

Outcome<std::string> Expander::inside(std::string_view typed, bool fromRange,
                                      PatternKind pattern) const {
    std::string content;
    // Inside the template's quotes a number contributes its typed text, not its parsed value.
    if (!isString() && !isDateOrTime(column_.COLDATATYPE)) {
        auto n = number(typed);
        if (!n) return n.error();
        content = n->text;
    } else if (isDateOrTime(column_.COLDATATYPE) && pattern == PatternKind::None) {
        auto t = dateTime(typed, columnPictureText(column_));
        if (!t) return t.error();
        content = *t;
    } else if (fromRange) {
        const auto u = unquoted(text::trimBlanks(typed));
        if (!u)
            return fail(ErrorCode::BadQuotedValue, "the quoted value " + std::string(typed) +
                                                       " has an undoubled quote inside");
        content = cased(*u);
    } else {
        content = cased(text::clip(typed));
    }
    // Only MATCH patterns are checked, since '*' and '?' are its own wildcards and cannot be
    // matched literally.
    if (pattern == PatternKind::Match && content.find_first_of("*?") != std::string::npos) {
        return fail(ErrorCode::WildcardInPattern,
                    "the filter language cannot look for '*' or '?' in \"" + content + "\"");
    }
    return content;
}

Outcome<std::pair<std::string, std::string>> Expander::range(std::string_view value) const {
    // A comma is preferred; only without one is " AND " looked for in any case. "1, 5" gives 1 and
    // 5; "1,2,3" gives 1 and "2,3".
    std::size_t at = value.find(',');
    std::size_t skip = 1;
    if (at == std::string_view::npos) {
        at = asciiUpper(value).find(" AND ");
        skip = 5;
    }
    if (at == std::string_view::npos) {
        return fail(ErrorCode::MissingSecondValue,
                    "the value \"" + std::string(value) +
                        "\" needs two values separated by \",\" or \" AND \"");
    }
    return std::pair{std::string(text::trimBlanks(value.substr(0, at))),
                     std::string(text::trimBlanks(value.substr(at + skip)))};
}

Outcome<Pieces> Expander::set(std::string_view values, std::string_view outputPicture) {
    // For SQL date and time columns blanks stay inside tokens; otherwise a blank separates values
    // too.
    const bool blankSeparates = !(useSql_ && isDateOrTime(column_.COLDATATYPE));
    std::vector<std::string> tokens;
    std::string token;
    for (char c : values) {
        // Quotes and brackets only separate, so "('a b', c)" yields a, b and c when blanks
        // separate; values are never unquoted here.
        if (c == '(' || c == ')' || c == ',' || c == '\'' || (c == ' ' && blankSeparates)) {
            if (!text::trimBlanks(token).empty()) tokens.emplace_back(text::trimBlanks(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!text::trimBlanks(token).empty()) tokens.emplace_back(text::trimBlanks(token));
    if (tokens.empty()) {
        return fail(ErrorCode::EmptySet, "the value \"" + std::string(values) + "\" lists nothing");
    }
    Pieces out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) appendText(out, ",");
        if (isDateOrTime(column_.COLDATATYPE)) {
            std::string pic = columnPictureText(column_);
            // SQL compares dates in the given picture (@d10 by default) and times as @t04, the
            // forms kSqlDateText and kSqlTimeText produce; the filter language keeps the column's
            // picture.
            if (useSql_) {
                pic = column_.COLDATATYPE == datatype::kDate ? std::string(outputPicture) : "@t04";
            }
            auto t = dateTime(tokens[i], pic);
            if (!t) return t.error();
            out.push_back(literal(*t));
        } else if (isString()) {
            out.push_back(literal(cased(tokens[i])));
        } else {
            auto n = number(tokens[i]);
            if (!n) return n.error();
            out.push_back(*n);
        }
    }
    return out;
}

Outcome<Pieces> Expander::expand(std::string_view tmpl, std::string_view value) {
    // The upper-cased copy has the same byte positions as tmpl, so placeholders are found in it
    // and their arguments cut from tmpl at the same indexes.
    const std::string upperTemplate = asciiUpper(tmpl);
    PatternKind pattern = PatternKind::None;
    if (upperTemplate.find(" LIKE ") != std::string::npos) {
        pattern = PatternKind::Like;
    } else if (upperTemplate.find("MATCH(") != std::string::npos) {
        pattern = PatternKind::Match;
    }

    Pieces out;
    bool inQuote = false;
    Piece quoted;  // the literal being read while inQuote
    // Template text inside quotes becomes a chunk of the open literal, outside it joins the plain
    // text.
    auto addTemplateText = [&](std::string_view s) {
        if (inQuote) {
            quoted.chunks.push_back(Chunk{std::string(s), false});
        } else {
            appendText(out, s);
        }
    };
    auto addValue = [&](std::string_view typed, bool fromRange) -> std::optional<Error> {
        if (inQuote) {
            auto c = inside(typed, fromRange, pattern);
            if (!c) return c.error();
            quoted.chunks.push_back(Chunk{*c, true});
            return std::nullopt;
        }
        auto p = standalone(typed, fromRange);
        if (!p) return p.error();
        out.push_back(*p);
        return std::nullopt;
    };
    // The value a token names: all of it, or one side of a range.
    auto tokenValue = [&](std::string_view token) -> Outcome<std::pair<std::string, bool>> {
        // [V1] and [V2] split the value again on each use; a split failure is reported only when
        // such a token is met.
        if (token == "[VAL]") return std::pair{std::string(value), false};
        auto r = range(value);
        if (!r) return r.error();
        return std::pair{token == "[V1]" ? r->first : r->second, true};
    };

    std::size_t i = 0;
    while (i < tmpl.size()) {
        const char c = tmpl[i];
        if (c == '\'') {
            // A doubled quote inside a quoted part is one literal quote, not the end of the
            // literal.
            if (inQuote && i + 1 < tmpl.size() && tmpl[i + 1] == '\'') {
                addTemplateText("'");
                i += 2;
                continue;
            }
            if (!inQuote) {
                inQuote = true;
                quoted = Piece{};
                quoted.kind = Piece::Kind::Literal;
                quoted.pattern = pattern;
            } else {
                inQuote = false;
                bool hasValue = false;
                for (const Chunk& ch : quoted.chunks) hasValue = hasValue || ch.fromValue;
                // A quoted part holding a value becomes one literal (one '?' when bound); a part
                // made only of template text stays plain text, re-quoted.
                if (hasValue) {
                    out.push_back(quoted);
                } else {
                    std::string content;
                    for (const Chunk& ch : quoted.chunks) content += ch.text;
                    appendText(out, "'" + doubledQuotes(content) + "'");
                }
            }
            ++i;
            continue;
        }
        // Plain text runs up to the next '[' or quote so each is handled on its own.
        if (c != '[') {
            std::size_t j = i;
            while (j < tmpl.size() && tmpl[j] != '[' && tmpl[j] != '\'') ++j;
            addTemplateText(tmpl.substr(i, j - i));
            i = j;
            continue;
        }
        const std::string_view rest = std::string_view(upperTemplate).substr(i);
        if (rest.starts_with("[COL]")) {
            std::string name(text::clip(column_.COLNAME_SQL));
            // In the filter language a case-insensitive string column is compared upper-cased,
            // matching the upper-cased values from cased().
            if (isString() && !column_.CASESENSITIVE && !useSql_) name = "upper(" + name + ") ";
            addTemplateText(name);
            i += 5;
        } else if (rest.starts_with("[APP_PIC]")) {
            addTemplateText(text::clip(column_.COLPICTURE));
            i += 9;
        } else if (rest.starts_with("[MV]") || rest.starts_with("[MV,")) {
            // A value list produces its own quoting per value, so it cannot stand inside a
            // template's quotes.
            const std::size_t close = rest.find(']');
            if (inQuote || close == std::string_view::npos) {
                return fail(ErrorCode::BadTemplate,
                            "the template \"" + std::string(tmpl) + "\" places a value list badly");
            }
            const std::string picture =
                rest.starts_with("[MV]")
                    ? "@d10"
                    : std::string(text::trimBlanks(tmpl.substr(i + 4, close - 4)));
            auto s = set(value, picture);
            if (!s) return s.error();
            appendPieces(out, *s);
            i += close + 1;
        } else if (rest.starts_with("[PIC,") && rest.find(']') != std::string_view::npos &&
                   (rest.substr(rest.find(']') + 1).starts_with("[VAL]") ||
                    rest.substr(rest.find(']') + 1).starts_with("[V1]") ||
                    rest.substr(rest.find(']') + 1).starts_with("[V2]"))) {
            // This branch is taken only when [PIC,...] is directly followed by a value token;
            // otherwise its '[' falls to the last branch and is kept as text.
            const std::size_t close = rest.find(']');
            const std::string picture(text::trimBlanks(tmpl.substr(i + 5, close - 5)));
            const std::string_view after = rest.substr(close + 1);
            const std::string_view token = after.starts_with("[VAL]")  ? "[VAL]"
                                           : after.starts_with("[V1]") ? "[V1]"
                                                                       : "[V2]";
            auto v = tokenValue(token);
            if (!v) return v.error();
            auto t = dateTime(v->first, picture);
            if (!t) return t.error();
            if (inQuote) {
                quoted.chunks.push_back(Chunk{*t, true});
            } else {
                out.push_back(literal(*t));
            }
            // Skips the [PIC,...] part and the value token after it in one step.
            i += close + 1 + token.size();
        } else if (rest.starts_with("[VAL]") || rest.starts_with("[V1]") ||
                   rest.starts_with("[V2]")) {
            const std::string_view token = rest.starts_with("[VAL]")  ? "[VAL]"
                                           : rest.starts_with("[V1]") ? "[V1]"
                                                                      : "[V2]";
            auto v = tokenValue(token);
            if (!v) return v.error();
            if (auto e = addValue(v->first, v->second)) return *e;
            i += token.size();
        } else {
            // An unrecognised '[' is kept as text and scanning resumes after it, so the rest of
            // such a bracket is copied too.
            addTemplateText("[");
            ++i;
        }
    }
    if (inQuote) {
        return fail(ErrorCode::BadTemplate,
                    "the template \"" + std::string(tmpl) + "\" leaves a quote open");
    }
    return out;
}

// The canonical spelling of a connector, or nullptr when it is none of the eight.
const std::string_view* canonicalConnector(std::string_view connector) {
    // Connectors match in any case and with surrounding blanks: " and (... " gives "AND (...". The
    // pointer refers to kConnectors and stays valid.
    const std::string folded = text::foldUpper(text::trimBlanks(connector));
    for (const std::string_view& c : kConnectors) {
        if (folded == c) return &c;
    }
    return nullptr;
}

// What a connector adds after its condition.
std::string connectorText(std::string_view c) {
    // "AND" gives " AND", "OR (..." gives " OR (", "...) AND" gives " ) AND", "...) DONE" gives "
    // )" and "DONE" nothing.
    if (c == "...) DONE") return " )";
    if (c == "DONE") return "";
    if (c.starts_with("...")) return " " + std::string(c.substr(3));
    return " " + std::string(c.substr(0, c.find("...")));
}

}  // namespace

// --- CFilterBase ---------------------------------------------------------------------------

namespace {

Outcome<Pieces> buildQuery(const CFilterBase& q) {
    // The checks run in a fixed order: an empty query, then an unterminated one, then each
    // condition in turn, so the first failing condition is the one reported.
    if (q.FILTERQ.empty()) return Error{ErrorCode::EmptyQuery, 0, "the query has no conditions"};
    if (!isTerminator(q.FILTERQ.back().CONNECTION)) {
        return Error{ErrorCode::NotTerminated, int(q.FILTERQ.size()),
                     "the query is not terminated by 'DONE' or '...) DONE'"};
    }
    Pieces out;
    // The whole expression is bracketed: conditions a with AND and b with DONE give "( a AND b)".
    appendText(out, "(");
    int depth = 0;
    for (std::size_t k = 0; k < q.FILTERQ.size(); ++k) {
        const Condition& c = q.FILTERQ[k];
        const int n = int(k + 1);
        const std::string prefix = "condition " + std::to_string(n) + ": ";
        const std::string_view* connector = canonicalConnector(c.CONNECTION);
        if (!connector) {
            return Error{ErrorCode::UnknownConnector, n,
                         prefix + "\"" + c.CONNECTION + "\" is not a connector"};
        }
        // Only the last condition may carry DONE or ...) DONE; one earlier is refused rather than
        // cutting the query short.
        if (isTerminator(*connector) && k + 1 < q.FILTERQ.size()) {
            return Error{ErrorCode::EarlyTermination, n,
                         prefix + "the query ends here but has more conditions"};
        }
        if (text::charCount(text::clip(c.VALUE)) > width::kValue) {
            return Error{ErrorCode::ValueTooLong, n,
                         prefix + "the value is longer than 128 characters"};
        }
        const Column* column = q.findColumn(c.COLUMN);
        if (!column) {
            return Error{ErrorCode::UnknownColumn, n,
                         prefix + "the column \"" + c.COLUMN + "\" is not declared"};
        }
        const OperatorTemplate* op = q.findOperator(c.OPERATOR);
        if (!op) {
            return Error{ErrorCode::UnknownOperator, n,
                         prefix + "\"" + c.OPERATOR + "\" is not an operator"};
        }
        // A template for the column's data type replaces the one by name, but the name must still
        // exist in COLOPEQ.
        const TypedOperatorTemplate* typed = q.findTypedOperator(column->COLDATATYPE, c.OPERATOR);
        Expander e(*column, q.USESQL, n);
        auto pieces = e.expand(typed ? typed->OPERATOR : op->OPERATOR, c.VALUE);
        if (!pieces) return pieces.error();
        appendText(out, " ");
        appendPieces(out, *pieces);

        // An opening connector counts after its condition and a closing one must have one open: a
        // with "AND (..." and b with "...) DONE" give "( a AND ( b ))".
        if (connector->ends_with("(...")) ++depth;
        if (connector->starts_with("...)") && --depth < 0) {
            return Error{ErrorCode::UnbalancedBrackets, n,
                         prefix + "\"" + std::string(*connector) + "\" closes no open bracket"};
        }
        appendText(out, connectorText(*connector));
    }
    if (depth != 0) {
        return Error{ErrorCode::UnbalancedBrackets, int(q.FILTERQ.size()),
                     "the query leaves " + std::to_string(depth) + " bracket(s) open"};
    }
    appendText(out, ")");
    // The length is measured on the inline form in characters, even when the pieces are later
    // rendered as a bound expression.
    const std::size_t length = text::charCount(renderInline(out));
    if (length > width::kExpression) {
        return Error{ErrorCode::TooLong, 0,
                     "the expression takes " + std::to_string(length) +
                         " characters, more than the 1,024 it may hold"};
    }
    return out;
}

}  // namespace

// On failure SQLFILTERSTR is emptied and the error kept, so a stale expression never survives a
// failed build.
bool CFilterBase::generateFilter() {
    auto e = expression();
    if (!e) {
        SQLFILTERSTR.clear();
        lastError_ = e.error();
        return false;
    }
    SQLFILTERSTR = *e;
    lastError_.reset();
    // The clipboard receives the text only when COPYTOCB is set and a callback has been supplied.
    if (COPYTOCB && clipboard) clipboard(SQLFILTERSTR);
    return true;
}

Outcome<std::string> CFilterBase::expression() const {
    auto pieces = buildQuery(*this);
    if (!pieces) return pieces.error();
    return renderInline(*pieces);
}

Outcome<BoundExpression> CFilterBase::boundExpression() const {
    // Bound values exist only for SQL, so a filter-language query is refused before any building.
    if (!USESQL) {
        return Error{ErrorCode::NotSql, 0, "the filter language has no bound parameters"};
    }
    auto pieces = buildQuery(*this);
    if (!pieces) return pieces.error();
    return renderBound(*pieces);
}

Outcome<std::string> CFilterBase::parseAndReplace(const Condition& c) const {
    // A single condition is checked for its column, operator and value length only; connectors and
    // the expression length are not checked here.
    const Column* column = findColumn(c.COLUMN);
    if (!column) {
        return Error{ErrorCode::UnknownColumn, 0,
                     "the column \"" + c.COLUMN + "\" is not declared"};
    }
    const OperatorTemplate* op = findOperator(c.OPERATOR);
    if (!op)
        return Error{ErrorCode::UnknownOperator, 0, "\"" + c.OPERATOR + "\" is not an operator"};
    if (text::charCount(text::clip(c.VALUE)) > width::kValue) {
        return Error{ErrorCode::ValueTooLong, 0, "the value is longer than 128 characters"};
    }
    const TypedOperatorTemplate* typed = findTypedOperator(column->COLDATATYPE, c.OPERATOR);
    Expander e(*column, USESQL, 0);
    auto pieces = e.expand(typed ? typed->OPERATOR : op->OPERATOR, c.VALUE);
    if (!pieces) return pieces.error();
    return renderInline(*pieces);
}

Outcome<std::string> CFilterBase::generateSet(std::string_view values, const Column& column,
                                              bool defaultPicture, std::string_view picture) const {
    Column plain = column;
    // Values are not upper-cased here; with defaultPicture the SQL date picture @d10 is used.
    plain.CASESENSITIVE = true;  // the caller upper-cases
    Expander e(plain, USESQL, 0);
    auto pieces = e.set(values, defaultPicture ? "@d10" : std::string(text::trimBlanks(picture)));
    if (!pieces) return pieces.error();
    return renderInline(*pieces);
}

void CFilterBase::reset() {
    // Clearing the conditions also marks the query unsaved and new.
    FILTERQ.clear();
    SAVED = false;
    ISNEW = true;
}

void CFilterBase::setCaseSensitive(bool caseSensitive) {
    // Applies to every declared column, replacing each column's own setting.
    for (Column& c : COLFILTERQ) c.CASESENSITIVE = caseSensitive;
}

const Column* CFilterBase::findColumn(std::string_view name) const {
    // Column names match exactly after clipping, in their letter case; with duplicates the first
    // declared wins.
    const std::string_view n = text::clip(name);
    for (const Column& c : COLFILTERQ) {
        if (text::clip(c.COLNAME) == n) return &c;
    }
    return nullptr;
}

const OperatorTemplate* CFilterBase::findOperator(std::string_view name) const {
    // Operator names match in any letter case; the first listed match wins.
    for (const OperatorTemplate& o : COLOPEQ) {
        if (text::equalsNoCase(text::clip(o.OPERATORUSER), text::clip(name))) return &o;
    }
    return nullptr;
}

const TypedOperatorTemplate* CFilterBase::findTypedOperator(std::int32_t dataType,
                                                            std::string_view name) const {
    // Both the data type and the name must match; without one the by-name template is used.
    for (const TypedOperatorTemplate& o : COLOPEEXQ) {
        if (o.COLDATATYPE == dataType &&
            text::equalsNoCase(text::clip(o.OPERATORUSER), text::clip(name))) {
            return &o;
        }
    }
    return nullptr;
}

}  // namespace filterbuilder
