#pragma once
// For tests: deterministic mutations of a sample input, with which file readers are fed
// damaged and hostile variants of real files (a stand-in for a fuzzer that needs no tooling
// and gives the same inputs on every run).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

namespace detail {

// The engine's raw output taken modulo: std's distributions differ between libraries, and the
// inputs must be the same everywhere.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(engine_() % n); }

  private:
    std::mt19937 engine_;
};

inline constexpr char kBytes[] = {'\0',   '\t',   '\n',   '\r',   ' ',    '-',    '+',
                                  '.',    ',',    '0',    '5',    '9',    'e',    '\x7F',
                                  '\x80', '\x98', '\xC0', '\xD0', '\xE0', '\xEF', '\xFF'};

inline constexpr std::string_view kTokens[] = {
    "9999999999",
    "-9999999999",
    "99999999999999999999999999",
    "\xEF\xBB\xBF",
    "\r",
    "\r\n",
    "\n\n",
    "\t\t\t\t",
    "1e308",
    "nan",
    "-inf",
    ".",
    "-.",
    "0.0000000001",
    "\xD0\x9F\xD1\x80\xD0\xB8",  // UTF-8 Cyrillic
    "\xCF\xF0\xE8",              // the same letters in Windows-1251
    "\xD0",                      // a cut UTF-8 sequence
    "\xFF\xFE",
    "305001",
    "-1",
    "2147483648",
};

inline void edit(std::string& s, Dice& dice) {
    switch (dice.below(7)) {
        case 0:  // flip a bit
            if (!s.empty()) {
                const unsigned bit = 1u << dice.below(8);  // drawn before the byte
                char& c = s[dice.below(s.size())];
                c = static_cast<char>(static_cast<unsigned char>(c) ^ bit);
            }
            break;
        case 1:  // replace a byte
            if (!s.empty()) s[dice.below(s.size())] = kBytes[dice.below(std::size(kBytes))];
            break;
        case 2:  // delete a range
            if (!s.empty()) s.erase(dice.below(s.size()), 1 + dice.below(16));
            break;
        case 3: {  // duplicate a range
            if (s.empty()) break;
            const std::string piece = s.substr(dice.below(s.size()), 1 + dice.below(64));
            s.insert(dice.below(s.size() + 1), piece);
            break;
        }
        case 4: {  // insert a token
            const std::string_view t = kTokens[dice.below(std::size(kTokens))];
            s.insert(dice.below(s.size() + 1), t);
            break;
        }
        case 5:  // cut off the end
            s.resize(dice.below(s.size() + 1));
            break;
        default: {  // a run of one byte
            const char c = kBytes[dice.below(std::size(kBytes))];
            s.insert(dice.below(s.size() + 1), 1 + dice.below(300), c);
            break;
        }
    }
}

}  // namespace detail

// `count` variants of `sample`, each changed by one to four edits: bits flipped, bytes
// replaced by separators, line ends, signs, digits or bytes that are not text, ranges deleted,
// duplicated or cut off, and tokens that readers tend to mishandle inserted (byte-order marks,
// long digit runs, lone carriage returns). The same seed gives the same variants.
inline std::vector<std::string> mutations(std::string_view sample, std::size_t count,
                                          std::uint32_t seed) {
    detail::Dice dice(seed);
    std::vector<std::string> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string s(sample);
        const std::size_t edits = 1 + dice.below(4);
        for (std::size_t e = 0; e < edits; ++e) detail::edit(s, dice);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace platform::testing
