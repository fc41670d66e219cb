/*
 * Tests the path language: parsePath turning texts such as "Selection.Font.Size(10.5)" into a Path
 * of an optional object reference and named members with typed arguments, quote and toText writing
 * texts and paths back, and referenceText and referenceId converting object references. Tables of
 * cases run in loops, and each failed expectation is tagged with the text that caused it, so one
 * bad case does not hide the others.
 */
#include "platform/automation/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::automation;
using Kind = Argument::Kind;

namespace {

// Parses a text the test expects to be valid. On a syntax error it records a non-fatal failure
// with the message and offset and returns an empty Path, so the calling loop goes on with the next
// case.
Path parsed(std::string_view text) {
    auto result = parsePath(text);
    if (auto* error = std::get_if<SyntaxError>(&result)) {
        ADD_FAILURE() << "\"" << text << "\" did not parse: " << error->message << " at "
                      << error->offset;
        return {};
    }
    return std::get<Path>(result);
}

// Builds an expected Argument; the third field is the truth value, which only Boolean arguments
// set here.
Argument arg(Kind kind, std::string text = {}, bool b = false) {
    return Argument{kind, std::move(text), b};
}

}  // namespace

TEST(PathLanguage, ParsesMembersAndArgumentLists) {
    // Only the member names and the last member's arguments are compared, so arguments of earlier
    // members, as in Sheets("") or Documents(1), are parsed but not checked.
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<Argument> lastArguments;
        bool lastHasArguments;
    } cases[] = {
        {"Selection.Font.Bold", {"Selection", "Font", "Bold"}, {}, false},
        {"Application.Activate", {"Application", "Activate"}, {}, false},
        {"Documents.Add()", {"Documents", "Add"}, {}, true},
        {"Selection.Insert(-4161)", {"Selection", "Insert"}, {arg(Kind::Number, "-4161")}, true},
        {"Selection.Font.Size(10.5)",
         {"Selection", "Font", "Size"},
         {arg(Kind::Number, "10.5")},
         true},
        {"ActiveChart.Location(2, \"Диаграмма 1\")",
         {"ActiveChart", "Location"},
         {arg(Kind::Number, "2"), arg(Kind::Text, "Диаграмма 1")},
         true},
        {"M(  7  ,  \"x\"  )", {"M"}, {arg(Kind::Number, "7"), arg(Kind::Text, "x")}, true},
        {"Selection.InLineShapes.AddPicture(/tmp/Lomt2.png,1,1)",
         {"Selection", "InLineShapes", "AddPicture"},
         {arg(Kind::Word, "/tmp/Lomt2.png"), arg(Kind::Number, "1"), arg(Kind::Number, "1")},
         true},
        {"Run(C:\\Dir\\Macro.Name)", {"Run"}, {arg(Kind::Word, "C:\\Dir\\Macro.Name")}, true},
        {"OpenDataSource(\"a\", 0, False, true)",
         {"OpenDataSource"},
         {arg(Kind::Text, "a"), arg(Kind::Number, "0"), arg(Kind::Boolean, "False", false),
          arg(Kind::Boolean, "true", true)},
         true},
        {"M(1e5,-,12a)",
         {"M"},
         {arg(Kind::Word, "1e5"), arg(Kind::Word, "-"), arg(Kind::Word, "12a")},
         true},
        {"Sheets(\"\").Select", {"Sheets", "Select"}, {}, false},
        {"Documents(1).Activate", {"Documents", "Activate"}, {}, false},
    };
    // The cases show the kinds: a number with sign or decimals is Number, a quoted text is Text
    // without its quotes and with inner blanks kept, True or False in any case is Boolean with its
    // truth value, and anything else unquoted, such as a file path, a backslashed name, 1e5 or a
    // lone minus, is Word.
    for (const Case& c : cases) {
        const Path p = parsed(c.text);
        std::vector<std::string> names;
        for (const Member& m : p.members) names.push_back(m.name);
        EXPECT_EQ(names, c.names) << c.text;
        // An empty Path means parsed has already reported a failure; there is then no last member
        // to check.
        if (p.members.empty()) continue;
        EXPECT_EQ(p.members.back().hasArguments, c.lastHasArguments) << c.text;
        EXPECT_EQ(p.members.back().arguments, c.lastArguments) << c.text;
        EXPECT_TRUE(p.reference.empty()) << c.text;
    }
}

TEST(PathLanguage, LeftOutArgumentsKeepTheirPlaces) {
    // Fourteen comma-separated places, eight of them empty. Empty places must stay in the list as
    // omitted arguments, so that the later arguments keep their positions.
    const Path p = parsed("Application.ActiveDocument.PrintOut(1,0,0,,,,,1,,,0,1,,)");
    ASSERT_EQ(p.members.size(), 3u);
    const auto& a = p.members[2].arguments;
    ASSERT_EQ(a.size(), 14u);
    const std::vector<int> present = {0, 1, 2, 7, 10, 11};
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool expectPresent =
            std::find(present.begin(), present.end(), int(i)) != present.end();
        EXPECT_EQ(!a[i].omitted(), expectPresent) << "argument " << i;
    }
    EXPECT_EQ(a[7].text, "1");
    // Leading empty places count too: three of them and a text make four arguments.
    EXPECT_EQ(parsed("Selection.GoTo(,,,\"mark\")").members[1].arguments.size(), 4u);
    // A lone comma makes two omitted arguments, while blanks alone inside the parentheses make an
    // empty list.
    EXPECT_EQ(parsed("F(,)").members[0].arguments.size(), 2u);
    EXPECT_EQ(parsed("F( )").members[0].arguments.size(), 0u);
}

TEST(PathLanguage, QuotedTextsHoldQuotesCommasBlanksAndLineBreaks) {
    // Texts chosen to break a naive parser: quotes, commas, parentheses, line breaks, surrounding
    // blanks and tabs, text that looks like a reference or a Boolean, and 600 quote characters.
    const std::vector<std::string> texts = {
        "",
        "\"",
        "\"\"\"",
        "say \"hi\", then (leave)",
        "строка 1\r\nстрока 2\r\n",
        "a,b)c(d",
        "  leading and trailing  ",
        "tab\there",
        "#12.Text",
        "True",
        std::string(600, '"'),
    };
    for (const std::string& t : texts) {
        // quote must wrap and escape any text so that parsing gives it back unchanged as one Text
        // argument, and toText must give back the same path.
        const std::string path = "Selection.TypeText(" + quote(t) + ")";
        const Path p = parsed(path);
        ASSERT_EQ(p.members.size(), 2u) << path;
        ASSERT_EQ(p.members[1].arguments.size(), 1u) << path;
        EXPECT_EQ(p.members[1].arguments[0].kind, Kind::Text) << path;
        EXPECT_EQ(p.members[1].arguments[0].text, t) << path;
        EXPECT_EQ(toText(p), path);
    }
    // An inner quote is doubled and the whole text is wrapped in quotes.
    EXPECT_EQ(quote("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(quote(std::string(300, 'x')).size(), 302u);  // nothing is cut
}

TEST(PathLanguage, PathsMayStartFromAnObjectReference) {
    // A path may begin with # and a number followed by members; the reference alone is a path with
    // no members.
    Path p = parsed("#12.Text");
    EXPECT_EQ(p.reference, "#12");
    ASSERT_EQ(p.members.size(), 1u);
    EXPECT_EQ(p.members[0].name, "Text");
    p = parsed("#4.GetDefaultFolder(9).Items");
    EXPECT_EQ(p.reference, "#4");
    EXPECT_EQ(p.members.size(), 2u);
    p = parsed("#7");
    EXPECT_EQ(p.reference, "#7");
    EXPECT_TRUE(p.members.empty());

    // The largest 32-bit number still becomes a reference text.
    EXPECT_EQ(referenceText(4294967295u), "#4294967295");
    EXPECT_LE(referenceText(4294967295u).size(), 19u);
    // referenceId gives the number after '#', and nothing for a missing '#', no digits, a number
    // beyond 32 bits or trailing characters.
    EXPECT_EQ(referenceId("#42"), 42u);
    EXPECT_FALSE(referenceId("42"));
    EXPECT_FALSE(referenceId("#"));
    EXPECT_FALSE(referenceId("#4294967296"));
    EXPECT_FALSE(referenceId("#1x"));
}

TEST(PathLanguage, RefusesWhatIsNotAPath) {
    // Each must fail: empty or blank text, dots at the ends or doubled, unclosed quotes or lists,
    // text after a list, a name starting with a digit, bad references, a quote inside a word, a
    // nested call, blanks between names, and an assignment.
    const char* bad[] = {
        "",
        "   ",
        "Selection.",
        ".Selection",
        "Selection..Font",
        "A(\"unclosed",
        "A(1",
        "A(1,",
        "A(1)B",
        "A(1) B",
        "1A",
        "#.A",
        "#x.A",
        "#99999999999.A",
        "A(b\"c)",
        "A(x(1))",
        "A B",
        "A(\"x\"y)",
        "Selection.Font.Name = 1",
        ".Close(0)",
    };
    for (const char* text : bad)
        EXPECT_TRUE(std::holds_alternative<SyntaxError>(parsePath(text))) << "\"" << text << "\"";
}
