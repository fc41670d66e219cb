#pragma once
// Text helpers shared by everything that stores or exchanges text. Inside the programs text is
// UTF-8; files and records exchanged with other programs are Windows-1251. Keys are compared
// through a fold that knows Latin and Cyrillic letters, so "ИВАНОВ" and "Иванов" are one key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

// True when every byte sequence is well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view s);

// One UTF-8 character at byte `i` (i < s.size()): its code point and its length in bytes; a
// malformed byte is one character of its own with the code point -1.
struct Utf8Char {
    std::int32_t cp;
    std::size_t len;
};
Utf8Char decodeUtf8(std::string_view s, std::size_t i);
// Appends a code point (0..0x10FFFF) as UTF-8.
void appendUtf8(std::string& out, std::int32_t cp);

// UTF-8 -> Windows-1251. Characters the code page lacks, and malformed input, become '?'
// (one per character), as the platform's own conversion does.
std::string toCp1251(std::string_view utf8);
// Windows-1251 -> UTF-8. The one unassigned byte (0x98) becomes U+FFFD.
std::string fromCp1251(std::string_view cp1251);
// Request files and similar inputs: taken as UTF-8 when valid, else as Windows-1251.
std::string fromUtf8OrCp1251(std::string_view bytes);

// Number of characters (code points) of a UTF-8 text; malformed bytes count one each.
std::size_t charCount(std::string_view utf8);
// The first maxChars characters, never cutting a character in two.
std::string_view leftChars(std::string_view utf8, std::size_t maxChars);
// Without trailing blanks (the platform's CLIP): fixed-width fields are blank-padded.
std::string_view clip(std::string_view s);
// True when the text is empty or only blanks.
inline bool isBlank(std::string_view s) {
    return clip(s).empty();
}
// Without leading and trailing blanks and tabs: values typed by hand or read from settings.
inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Upper-case fold of Latin (ASCII) and Cyrillic letters, Ё and ё included; every other
// character is kept as it is. For comparing names without regard to letter case.
std::string foldUpper(std::string_view utf8);
// Case-insensitive equality under foldUpper.
bool equalsNoCase(std::string_view a, std::string_view b);

// The key of a case-insensitive index: trailing blanks dropped, letters folded, and the
// Cyrillic letters re-weighted so that a byte-wise comparison of two keys gives the Russian
// alphabetical order (Ё right after Е). Keys keep prefixes: the key of a prefix of a text is a
// prefix of the text's key, so "names starting with X" is a range over keys.
std::string sortKey(std::string_view utf8);
// A text greater than every key that starts with the given key (for prefix ranges).
std::string prefixUpperBound(std::string_view key);

}  // namespace platform::text
