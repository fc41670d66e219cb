/*
 * Parses the path language in one left-to-right pass. Parser walks the text with a single index,
 * reading an optional object reference, then members separated by dots, each with an optional
 * argument list whose entries are classified as they are read. The first problem stops the pass
 * and reports the index reached as the offset. toText, quote and referenceText write texts in the
 * form this parser reads, and equalsAsciiNoCase is the one case rule for names.
 */
#include "platform/automation/path.h"

#include <charconv>

namespace platform::automation {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number is an optional minus, one or more digits and, if a dot follows, one or more further
// digits, with nothing left over: "-12" and "10.5" pass, while "1.", ".5", "+1" and "1e5" do not
// and become words.
bool isNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t digitsStart = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == digitsStart) return false;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == fractionStart) return false;
    }
    return i == s.size();
}

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    std::variant<Path, SyntaxError> run() {
        Path path;
        skipBlanks();
        // Blanks are skipped only here and at the very end, so "Content .Text" fails at the blank.
        if (peek() == '#') {
            const std::size_t start = i_++;
            while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
            // A lone "#" fails with the offset just after it.
            if (i_ == start + 1) return fail("an object reference needs its number");
            path.reference = std::string(s_.substr(start, i_ - start));
            // Digits that do not fit 32 bits, such as "#99999999999", are refused here.
            if (!referenceId(path.reference)) return fail("object reference out of range");
            // A reference alone, like "#12", is a complete path with no members.
            if (atEnd()) return path;
            if (peek() != '.') return fail("expected '.' after the object reference");
            ++i_;
        }
        for (;;) {
            Member member;
            // An empty text fails here at offset 0, and so does a path that ends in a dot.
            if (!isNameStart(peek())) return fail("expected a member name");
            const std::size_t start = i_;
            while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
            member.name = std::string(s_.substr(start, i_ - start));
            // No blank may stand between the name and its parenthesis: "Execute (" fails at the
            // blank.
            if (peek() == '(') {
                ++i_;
                member.hasArguments = true;
                if (auto error = arguments(member.arguments)) return *error;
            }
            path.members.push_back(std::move(member));
            if (atEnd()) return path;
            if (peek() != '.') return fail("expected '.' or the end of the path");
            ++i_;
        }
    }

  private:
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    void skipBlanks() {
        while (i_ < s_.size() && isBlank(s_[i_])) ++i_;
    }
    // Consumes trailing blanks only when they run to the end, otherwise leaving the index in place
    // so the caller's next check sees the blank.
    bool atEnd() {
        std::size_t j = i_;
        while (j < s_.size() && isBlank(s_[j])) ++j;
        if (j == s_.size()) {
            i_ = j;
            return true;
        }
        return false;
    }
    SyntaxError fail(std::string message) const { return SyntaxError{i_, std::move(message)}; }

    // After the opening parenthesis; consumes the closing one.
    std::optional<SyntaxError> arguments(std::vector<Argument>& out) {
        skipBlanks();
        // An empty list, "()" or "( )", yields no arguments at all, while each comma adds one:
        // "(,)" gives two omitted arguments and "(1,,)" gives three.
        if (peek() == ')') {
            ++i_;
            return std::nullopt;
        }
        for (;;) {
            skipBlanks();
            Argument arg;
            if (i_ >= s_.size()) return fail("unclosed argument list");
            if (s_[i_] == '"') {
                ++i_;
                arg.kind = Argument::Kind::Text;
                for (;;) {
                    if (i_ >= s_.size()) return fail("unclosed text");
                    // A quote followed by a quote is one literal quote, so "a""b" reads as a"b; a
                    // lone quote closes the text.
                    if (s_[i_] == '"') {
                        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
                            arg.text += '"';
                            i_ += 2;
                            continue;
                        }
                        ++i_;
                        break;
                    }
                    arg.text += s_[i_++];
                }
                // After the closing quote only blanks may come before ',' or ')'; "a"b fails with
                // "expected ',' or ')'".
                skipBlanks();
            } else if (s_[i_] != ',' && s_[i_] != ')') {
                const std::size_t start = i_;
                while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != ')') {
                    // A bare word cannot open a call or a text, so argument lists never nest;
                    // blanks, dots, colons and backslashes are kept, as in a file path.
                    if (s_[i_] == '(' || s_[i_] == '"')
                        return fail("a bare argument cannot hold '(' or '\"'");
                    ++i_;
                }
                std::size_t end = i_;
                while (end > start && isBlank(s_[end - 1])) --end;
                const std::string_view word = s_.substr(start, end - start);
                arg.text = std::string(word);
                if (isNumber(word)) {
                    arg.kind = Argument::Kind::Number;
                } else if (equalsAsciiNoCase(word, "True") || equalsAsciiNoCase(word, "False")) {
                    arg.kind = Argument::Kind::Boolean;
                    arg.boolean = equalsAsciiNoCase(word, "True");
                } else {
                    arg.kind = Argument::Kind::Word;
                }
            }
            out.push_back(std::move(arg));
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (peek() == ')') {
                ++i_;
                return std::nullopt;
            }
            return fail(i_ >= s_.size() ? "unclosed argument list" : "expected ',' or ')'");
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

// Only ASCII letters fold, so bytes of other scripts, such as Cyrillic in UTF-8, must match
// exactly.
bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::variant<Path, SyntaxError> parsePath(std::string_view text) {
    return Parser(text).run();
}

// Example: ab"c becomes "ab""c", which the parser reads back as ab"c.
std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    out += '"';
    return out;
}

std::string referenceText(std::uint32_t id) {
    return "#" + std::to_string(id);
}

std::optional<std::uint32_t> referenceId(std::string_view text) {
    // The length bound caps the digits before parsing; from_chars into uint32 then refuses values
    // above 4294967295, a sign or trailing text, so "#12" gives 12 and "#12a" nothing.
    if (text.size() < 2 || text.size() > 19 || text[0] != '#') return std::nullopt;
    std::uint32_t id = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

std::string toText(const Path& path) {
    std::string out = path.reference;
    for (std::size_t m = 0; m < path.members.size(); ++m) {
        // A dot goes before every member except the first one of a path without a reference: "#12"
        // plus Text gives "#12.Text".
        if (m > 0 || !out.empty()) out += '.';
        const Member& member = path.members[m];
        out += member.name;
        if (!member.hasArguments) continue;
        out += '(';
        for (std::size_t a = 0; a < member.arguments.size(); ++a) {
            if (a > 0) out += ',';
            const Argument& arg = member.arguments[a];
            switch (arg.kind) {
                // An omitted argument writes nothing between its commas, so one number followed by
                // two omitted arguments comes out as "(1,,)", which parses back to three
                // arguments.
                case Argument::Kind::Omitted:
                    break;
                case Argument::Kind::Text:
                    out += quote(arg.text);
                    break;
                case Argument::Kind::Boolean:
                    // Booleans are written in this one spelling, whatever case was parsed.
                    out += arg.boolean ? "True" : "False";
                    break;
                case Argument::Kind::Number:
                case Argument::Kind::Word:
                    // Numbers and words go out as their stored text, which the parser already
                    // trimmed, without quoting.
                    out += arg.text;
                    break;
            }
        }
        out += ')';
    }
    return out;
}

}  // namespace platform::automation
