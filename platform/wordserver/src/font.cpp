/*
 * Translates between the run properties of a WordprocessingML w:rPr element and the Font members
 * of the automation interface. fontValue reads a member straight from one w:rPr. fontSetter checks
 * and converts a new value once, throwing Exception before anything changes, and returns a closure
 * of the shape Document::format takes, to be run on each run's w:rPr. The helpers create missing
 * property children in the order the schema requires. Colours travel as integers with red in the
 * low byte and are stored as RRGGBB hex.
 */
#include "font.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/text.h"

namespace platform::wordserver {

using automation::Value;

namespace {

// Writes the low byte first, so red ends up leading: 0x0000FF gives "FF0000". Each byte is masked,
// so the six digits and the terminator always fit the buffer.
std::string hexColour(std::int64_t bgr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", unsigned(bgr & 0xFF),
                  unsigned((bgr >> 8) & 0xFF), unsigned((bgr >> 16) & 0xFF));
    return buf;
}

// The sixteen colours of the colour index, in the order of their numbers 1 to 16.
constexpr const char* kIndexColours[] = {"000000", "0000FF", "00FFFF", "00FF00", "FF00FF", "FF0000",
                                         "FFFF00", "FFFFFF", "000080", "008080", "008000", "800080",
                                         "800000", "808000", "808080", "C0C0C0"};
// fontValue returns this when w:color holds no six-character value, such as "auto". fontSetter
// turns it back into "auto".
constexpr std::int64_t kColourAutomatic = -16777216;
// Returned when the stored value matches no entry of the tables here.
constexpr std::int64_t kUndefined = 9999999;

struct UnderlineName {
    int value;
    const char* name;
};
// Used in both directions: numbers missing from it, such as 5 or 8, are rejected by fontSetter and
// never returned by fontValue.
constexpr UnderlineName kUnderlines[] = {
    {0, "none"},  {1, "single"}, {2, "words"},   {3, "double"},      {4, "dotted"},
    {6, "thick"}, {7, "dash"},   {9, "dotDash"}, {10, "dotDotDash"}, {11, "wave"}};

// Children of w:rPr in the order the schema requires them.
int rPrOrder(std::string_view name) {
    // The w: prefix is compared literally, so a child written with another prefix ranks as an
    // extension.
    static const char* order[] = {"w:rStyle",
                                  "w:rFonts",
                                  "w:b",
                                  "w:bCs",
                                  "w:i",
                                  "w:iCs",
                                  "w:caps",
                                  "w:smallCaps",
                                  "w:strike",
                                  "w:dstrike",
                                  "w:outline",
                                  "w:shadow",
                                  "w:emboss",
                                  "w:imprint",
                                  "w:noProof",
                                  "w:snapToGrid",
                                  "w:vanish",
                                  "w:webHidden",
                                  "w:color",
                                  "w:spacing",
                                  "w:w",
                                  "w:kern",
                                  "w:position",
                                  "w:sz",
                                  "w:szCs",
                                  "w:highlight",
                                  "w:u",
                                  "w:effect",
                                  "w:bdr",
                                  "w:shd",
                                  "w:fitText",
                                  "w:vertAlign",
                                  "w:rtl",
                                  "w:cs",
                                  "w:em",
                                  "w:lang",
                                  "w:eastAsianLayout",
                                  "w:specVanish",
                                  "w:oMath",
                                  "w:rPrChange"};
    for (int i = 0; i < int(std::size(order)); ++i)
        if (name == order[i]) return i;
    return 1000;  // extensions follow the schema's own children
}

// Returns the existing child of that name, or creates one in front of the first element that ranks
// later. Example: in <w:b/><w:sz/>, a new w:color (rank 18) passes w:b (rank 2) and goes before
// w:sz (rank 23). With no later-ranking element, it is appended.
pugi::xml_node property(pugi::xml_node rPr, const char* name) {
    for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling())
        if (std::strcmp(c.name(), name) == 0) return c;
    const int mine = rPrOrder(name);
    for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && rPrOrder(c.name()) > mine)
            return rPr.insert_child_before(name, c);
    return rPr.append_child(name);
}

// Overwrites an existing attribute instead of adding a second one of the same name.
void setAttr(pugi::xml_node n, const char* name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(value.c_str());
}

// Sets both the plain and the complex-script toggle. "On" is written as the bare element, "off" as
// w:val="0". The old w:val is removed first, so the element never carries two.
void setToggle(pugi::xml_node rPr, const char* name, const char* complexName, bool on) {
    for (const char* n : {name, complexName}) {
        pugi::xml_node p = property(rPr, n);
        p.remove_attribute("w:val");
        if (!on) p.append_attribute("w:val") = "0";
    }
}

// Looks only at this w:rPr, not at styles. An absent element is off. A present one with no w:val
// reads as an empty value, which is on.
bool toggleOn(pugi::xml_node rPr, const char* name) {
    pugi::xml_node p = rPr.child(name);
    if (!p) return false;
    const std::string_view v = p.attribute("w:val").value();
    return !(v == "0" || v == "false" || v == "off");
}

}  // namespace

// Reads only the element itself, so inherited formatting is not seen. A missing w:sz gives size 0,
// and a missing w:rFonts gives an empty name.
Value fontValue(pugi::xml_node rPr, const Member& m) {
    const std::string& n = m.name;
    if (eq(n, "Name")) return Value::ofText(rPr.child("w:rFonts").attribute("w:ascii").value());
    if (eq(n, "Size")) return Value::ofReal(rPr.child("w:sz").attribute("w:val").as_double(0) / 2);
    if (eq(n, "Bold")) return Value::ofBool(toggleOn(rPr, "w:b"));
    if (eq(n, "Italic")) return Value::ofBool(toggleOn(rPr, "w:i"));
    if (eq(n, "Underline")) {
        const std::string_view v = rPr.child("w:u").attribute("w:val").value();
        for (const auto& u : kUnderlines)
            if (v == u.name) return Value::ofInt(u.value);
        // A missing w:u, or one without w:val, is no underline. Any other unknown value is
        // kUndefined.
        return Value::ofInt(v.empty() ? 0 : kUndefined);
    }
    // Read once for both the Color and the ColorIndex branches.
    const std::string colour = rPr.child("w:color").attribute("w:val").value();
    if (eq(n, "Color")) {
        if (colour.size() != 6) return Value::ofInt(kColourAutomatic);
        const long rgb = std::strtol(colour.c_str(), nullptr, 16);
        // Swaps the outer bytes of the hex value: "FF0000" parses as 0xFF0000 and becomes 255.
        return Value::ofInt(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    if (eq(n, "ColorIndex")) {
        if (colour.size() != 6) return Value::ofInt(0);
        for (int i = 0; i < 16; ++i)
            if (eq(colour, kIndexColours[i])) return Value::ofInt(i + 1);
        return Value::ofInt(kUndefined);
    }
    notServed(m);
}

// Every check happens here, so an invalid value throws before any run is touched. The returned
// closure captures only the converted text.
std::function<void(pugi::xml_node)> fontSetter(const Member& m, std::string_view value) {
    const std::string& n = m.name;
    const std::string what = "Font." + n;
    if (eq(n, "Name")) {
        const std::string name(text::trimBlanks(value));
        if (name.empty()) throw Exception(what + ": a font needs a name");
        return [name](pugi::xml_node rPr) {
            pugi::xml_node fonts = property(rPr, "w:rFonts");
            // Theme font attributes take precedence over the explicit slots, so they are removed,
            // or the new name would not show.
            for (const char* theme : {"w:asciiTheme", "w:hAnsiTheme", "w:cstheme"})
                fonts.remove_attribute(theme);
            for (const char* slot : {"w:ascii", "w:hAnsi", "w:cs"}) setAttr(fonts, slot, name);
        };
    }
    if (eq(n, "Size")) {
        const auto size = number(value);
        if (!size || *size < 1 || *size > 1638)
            throw Exception(what + ": \"" + std::string(value) + "\" is no size from 1 to 1638");
        // w:sz counts half points: 10.3 becomes 20.6 and rounds to "21". The same value goes into
        // szCs, so complex-script text matches.
        const std::string halfPoints = std::to_string(std::lround(*size * 2));
        return [halfPoints](pugi::xml_node rPr) {
            setAttr(property(rPr, "w:sz"), "w:val", halfPoints);
            setAttr(property(rPr, "w:szCs"), "w:val", halfPoints);
        };
    }
    if (eq(n, "Bold") || eq(n, "Italic")) {
        const bool on = flagValue(value, what);
        const bool bold = eq(n, "Bold");
        return [on, bold](pugi::xml_node rPr) {
            setToggle(rPr, bold ? "w:b" : "w:i", bold ? "w:bCs" : "w:iCs", on);
        };
    }
    if (eq(n, "Underline")) {
        const std::int64_t v = integerValue(value, what);
        const char* name = nullptr;
        // Scans the whole table. With distinct numbers, at most one entry matches.
        for (const auto& u : kUnderlines)
            if (u.value == v) name = u.name;
        if (!name)
            throw Exception(what + ": the underline " + std::to_string(v) + " is not supported");
        return [name](pugi::xml_node rPr) { setAttr(property(rPr, "w:u"), "w:val", name); };
    }
    if (eq(n, "Color") || eq(n, "ColorIndex")) {
        const std::int64_t v = integerValue(value, what);
        std::string hex;
        if (eq(n, "Color")) {
            if (v == kColourAutomatic)
                hex = "auto";
            else if (v >= 0 && v <= 0xFFFFFF)
                hex = hexColour(v);
            else
                throw Exception(what + ": " + std::to_string(v) + " is not a colour");
        } else {
            // Index 0 means automatic. 1 to 16 pick from kIndexColours, for example 6 gives
            // "FF0000".
            if (v == 0)
                hex = "auto";
            else if (v >= 1 && v <= 16)
                hex = kIndexColours[v - 1];
            else
                throw Exception(what + ": " + std::to_string(v) + " is not a colour index");
        }
        return [hex](pugi::xml_node rPr) {
            pugi::xml_node c = property(rPr, "w:color");
            // Theme colour attributes take precedence over w:val, so they are dropped for the new
            // colour to apply.
            for (const char* theme : {"w:themeColor", "w:themeTint", "w:themeShade"})
                c.remove_attribute(theme);
            setAttr(c, "w:val", hex);
        };
    }
    notServed(m);
}

}  // namespace platform::wordserver
