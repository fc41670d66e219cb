#pragma once
// What the members of a path carry, as the automation language hands it over: names compared
// without regard to ASCII case, numbers and flags read from text ("True" and "False" too), and
// the positional arguments of one member with their defaults. Whatever cannot be read throws an
// automation exception that names the member and the argument.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/host.h"
#include "platform/automation/path.h"

namespace platform::wordserver {

using automation::Argument;
using automation::Exception;
using automation::Member;

inline bool eq(std::string_view a, std::string_view b) {
    return automation::equalsAsciiNoCase(a, b);
}

// A decimal number with blanks around it; nullopt for anything else (or an infinite one).
std::optional<double> number(std::string_view text);
// A whole number (rounded), True as -1 or False as 0.
std::int64_t integerValue(std::string_view text, const std::string& what);
bool flagValue(std::string_view text, const std::string& what);

// Positional arguments of one member.
class Args {
  public:
    explicit Args(const Member& m) : m_(m) {}
    bool has(std::size_t i) const { return i < m_.arguments.size() && !m_.arguments[i].omitted(); }
    void atMost(std::size_t n) const {
        for (std::size_t i = n; i < m_.arguments.size(); ++i)
            if (!m_.arguments[i].omitted())
                throw Exception(m_.name + ": argument " + std::to_string(i + 1) +
                                " is not supported");
    }
    std::int64_t integer(std::size_t i, std::optional<std::int64_t> fallback = {}) const {
        if (!has(i)) return required(i, fallback);
        const Argument& a = m_.arguments[i];
        switch (a.kind) {
            case Argument::Kind::Boolean:
                return a.boolean ? -1 : 0;
            case Argument::Kind::Number:
            case Argument::Kind::Text:
                return integerValue(a.text, what(i));
            default:
                throw Exception(what(i) + ": \"" + a.text + "\" is not a number");
        }
    }
    bool flag(std::size_t i, bool fallback) const { return has(i) ? integer(i) != 0 : fallback; }
    std::string text(std::size_t i, const std::optional<std::string>& fallback = {}) const {
        if (!has(i)) return required(i, fallback);
        const Argument& a = m_.arguments[i];
        if (a.kind == Argument::Kind::Boolean) return a.boolean ? "True" : "False";
        return a.text;
    }

  private:
    template <class T>
    T required(std::size_t i, const std::optional<T>& fallback) const {
        if (!fallback) throw Exception(what(i) + " is required");
        return *fallback;
    }
    std::string what(std::size_t i) const {
        return m_.name + ": argument " + std::to_string(i + 1);
    }
    const Member& m_;
};

[[noreturn]] void notServed(const Member& m);

}  // namespace platform::wordserver
