#pragma once
// The path language that the Office classes speak to an automation server: a chain of members
// separated by dots, evaluated from the server's application object or from an object
// reference, each member optionally carrying an argument list:
//
//     ActiveDocument.Content.Find.Execute("Fio1",0,0,0,0,0,1,1,0,"Иванов",2)
//     #12.Text
//     PrintOut(1,0,0,,,,,1,,,0,1,,)
//
// An argument is left out (empty), a decimal number, a text in double quotes (a double quote
// inside is written twice; blanks, commas and line breaks stand as they are), True or False,
// or a bare word (any other text up to the next comma or closing parenthesis, such as a file
// path), which stands for that text. The server and the tests parse with this one parser, and
// the classes build their texts with quote(), so that what one side writes the other reads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::automation {

struct Argument {
    enum class Kind { Omitted, Number, Text, Boolean, Word };
    Kind kind = Kind::Omitted;
    // Number: the digits as written ("-12", "10.5"); Text: the text without its quotes and
    // with doubled quotes made single; Word: the word, blanks around it removed.
    std::string text;
    bool boolean = false;  // Boolean only

    bool omitted() const { return kind == Kind::Omitted; }
    friend bool operator==(const Argument&, const Argument&) = default;
};

struct Member {
    std::string name;
    bool hasArguments = false;  // written with parentheses, even when they are empty
    std::vector<Argument> arguments;
    friend bool operator==(const Member&, const Member&) = default;
};

struct Path {
    std::string reference;  // the object reference the path starts from; empty: the application
    std::vector<Member> members;
    friend bool operator==(const Path&, const Path&) = default;
};

struct SyntaxError {
    std::size_t offset = 0;  // byte offset into the text where the path stops making sense
    std::string message;
};

// Parses a whole path; anything left over after the last member is an error.
std::variant<Path, SyntaxError> parsePath(std::string_view text);

// The text between double quotes as the language writes it: "..." with every double quote
// doubled. Nothing is cut: a text of any length goes in whole.
std::string quote(std::string_view text);

// Object references as the host hands them out: '#' and a number, at most 19 characters.
std::string referenceText(std::uint32_t id);
std::optional<std::uint32_t> referenceId(std::string_view text);

// The path written back in the language (texts quoted, numbers and words as they stand).
std::string toText(const Path& path);

// Names in the language (members, True and False, identifiers) compare without regard to the
// case of ASCII letters; other bytes compare as they are.
bool equalsAsciiNoCase(std::string_view a, std::string_view b);

}  // namespace platform::automation
