#pragma once
// Selection.Font: the run properties (w:rPr) that its members read and set, in the order the
// schema wants them, with Word's numbers for colours, colour indices and underlines.

#include <functional>
#include <pugixml.hpp>
#include <string_view>

#include "arguments.h"

namespace platform::wordserver {

// The value of Font.<member> in these run properties.
automation::Value fontValue(pugi::xml_node rPr, const Member& m);
// The change that setting Font.<member> to `value` makes to run properties. The value is
// checked first, so that a refused one changes nothing.
std::function<void(pugi::xml_node)> fontSetter(const Member& m, std::string_view value);

}  // namespace platform::wordserver
