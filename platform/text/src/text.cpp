/*
 * Handles the UTF-8 text of files: a strict decoder and an encoder, counting and cutting by
 * character, conversion to and from Windows-1251 through iconv, and case folding for Latin and
 * Cyrillic. The folding and key builders decode one character at a time and pass each undecodable
 * byte through unchanged, so they never fail. sortKey adds trailing-space removal and the Ё
 * re-weighting on top of folding, so that byte comparison of keys places Ё between Е and Ж.
 * prefixUpperBound pairs with sortKey to bound a range of keys that share a prefix.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace platform::text {
namespace {

// Maps lowercase Latin and Cyrillic letters to their capitals and leaves every other code point as
// it is; for example я U+044F minus 0x20 gives Я U+042F, and ё U+0451 minus 0x50 gives Ё U+0401.
std::int32_t foldCp(std::int32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 0x20;
    if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;  // а..я
    if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;  // ѐ..џ, ё included
    if (cp == 0x0491) return 0x0490;                     // ґ
    return cp;
}

// Folded Cyrillic capitals re-weighted so that Ё (U+0401) sorts between Е and Ж: А..Е keep
// their code points, Ё takes Ж's, and Ж..Я move up by one (Я lands on U+0430, which no folded
// text contains any more).
std::int32_t weightCp(std::int32_t folded) {
    if (folded == 0x0401) return 0x0416;
    if (folded >= 0x0416 && folded <= 0x042F) return folded + 1;
    return folded;
}

// Runs iconv over the whole input; a sequence it cannot convert is replaced by `bad` and
// skipped by `skip(position)` bytes.
template <class Skip>
std::string convert(const char* to, const char* from, std::string_view in, std::string_view bad,
                    Skip skip) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open's failure is the handle (iconv_t)-1.
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        throw std::runtime_error(std::string("iconv_open ") + from + " -> " + to);
    }
    std::string out;
    // Twice the input leaves room for the common case where each single-byte Cyrillic letter
    // becomes two UTF-8 bytes.
    out.reserve(in.size() * 2);
    std::size_t pos = 0;
    char buf[4096];
    while (pos < in.size()) {
        char* inPtr = const_cast<char*>(in.data() + pos);
        std::size_t inLeft = in.size() - pos;
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        // iconv advances inPtr and lowers inLeft for what it consumed and fills buf up to outLeft,
        // even when it stops with an error.
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // errno is saved before append, which may allocate and change it.
        const int err = errno;
        out.append(buf, static_cast<std::size_t>(outPtr - buf));
        // Progress is taken from inLeft, so the input converted before an error or a full buffer
        // is kept and not redone.
        pos = in.size() - inLeft;
        if (rc != static_cast<std::size_t>(-1)) continue;
        // E2BIG only means buf filled up; the next pass restarts at the new pos with an empty buf.
        if (err == E2BIG) continue;
        // EILSEQ or EINVAL: an unconvertible or truncated sequence at pos.
        out += bad;
        // skip must return at least 1 or the loop would not end; both callers do, since decodeUtf8
        // reports a length of at least 1.
        pos += skip(pos);
        // Resets the converter's shift state so the rejected sequence does not affect what
        // follows.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

// Expects i < s.size(). Any bad lead byte, cut sequence, bad continuation, overlong form,
// surrogate or value above U+10FFFF gives {-1, 1}, so callers step over one byte. Example: bytes
// 0xC3 0xA9 give len 2, cp 0x03, then (0x03 << 6) | 0x29 = 0xE9.
Utf8Char decodeUtf8(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len = 0;
    std::int32_t cp = 0;
    std::int32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return {-1, 1};
    }
    if (i + len > s.size()) return {-1, 1};
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: 0xC0 0x80 decodes to 0, below 0x80, and is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {-1, 1};
    return {cp, len};
}

// Expects a code point from 0 to U+10FFFF; the byte count is chosen by the same thresholds that
// decodeUtf8 checks as minimums.
void appendUtf8(std::string& out, std::int32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char d = decodeUtf8(s, i);
        if (d.cp < 0) return false;
        i += d.len;
    }
    return true;
}

// The skip steps over a whole UTF-8 sequence, so one character that CP1251 cannot hold becomes a
// single "?" and not one per byte.
std::string toCp1251(std::string_view utf8) {
    return convert("CP1251", "UTF-8", utf8, "?",
                   [&](std::size_t pos) { return decodeUtf8(utf8, pos).len; });
}

std::string fromCp1251(std::string_view cp1251) {
    // A byte with no mapping is replaced by the given three bytes, and exactly one input byte is
    // skipped.
    return convert("UTF-8", "CP1251", cp1251, "\xEF\xBF\xBD", [](std::size_t) { return 1; });
}

// Pure ASCII is valid UTF-8 and so is returned unchanged; any invalid byte makes the whole input
// read as CP1251.
std::string fromUtf8OrCp1251(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : fromCp1251(bytes);
}

std::size_t charCount(std::string_view utf8) {
    std::size_t n = 0;
    // Each undecodable byte counts as one character, because decodeUtf8 reports length 1 for it.
    for (std::size_t i = 0; i < utf8.size(); ++n) i += decodeUtf8(utf8, i).len;
    return n;
}

std::string_view leftChars(std::string_view utf8, std::size_t maxChars) {
    std::size_t i = 0;
    // The cut always falls on a character boundary; maxChars 0 gives an empty view.
    for (std::size_t n = 0; n < maxChars && i < utf8.size(); ++n) i += decodeUtf8(utf8, i).len;
    return utf8.substr(0, i);
}

std::string_view clip(std::string_view s) {
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return s.substr(0, end);
}

std::string foldUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char d = decodeUtf8(utf8, i);
        if (d.cp < 0) {
            out += utf8[i];
        } else {
            appendUtf8(out, foldCp(d.cp));
        }
        i += d.len;
    }
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return foldUpper(a) == foldUpper(b);
}

// Example: "ёж  " is clipped to "ёж"; ё folds to U+0401 and is weighted to U+0416, and ж folds to
// U+0416 and is weighted to U+0417.
std::string sortKey(std::string_view utf8) {
    const std::string_view s = clip(utf8);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char d = decodeUtf8(s, i);
        if (d.cp < 0) {
            out += s[i];
        } else {
            appendUtf8(out, weightCp(foldCp(d.cp)));
        }
        i += d.len;
    }
    return out;
}

std::string prefixUpperBound(std::string_view key) {
    // 0xFF never occurs in UTF-8, so it is above every continuation of the key.
    std::string bound(key);
    bound += '\xFF';
    return bound;
}

}  // namespace platform::text
