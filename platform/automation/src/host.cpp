/*
 * Keeps a map of numbered controls to the server each one holds, and turns each read or set into a
 * parse of the path followed by a call on that server. Create looks up a registered factory by
 * folded identifier, but first tries running_, whose weak pointers let controls that name the same
 * identifier share one live application until it quits or no control holds it. Every failure
 * passes through failure(), which also hands it to the sink when the control reports exceptions. A
 * server found to have quit is dropped when the control is next used.
 */
#include "platform/automation/host.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::automation {

namespace {

// Folds ASCII lowercase letters to uppercase and trims trailing blanks and tabs, so
// "word.application " and "Word.Application" reach one factory; leading blanks are kept and make a
// different key.
std::string foldId(std::string_view id) {
    std::string out(id);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
}

const char* propertyName(ControlProperty p) {
    switch (p) {
        case ControlProperty::Create:
            return "Create";
        case ControlProperty::Deactivate:
            return "Deactivate";
        case ControlProperty::ReportException:
            return "ReportException";
        case ControlProperty::Language:
            return "Language";
    }
    return "?";
}

// Accepts an optional sign and decimal digits that fill the text once trailing spaces are trimmed:
// "1 " gives 1, while " 1", "1.5", "" and values beyond the int32 range give nullopt.
std::optional<std::int32_t> parseInt(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

constexpr const char* kHostSource = "Automation host";

}  // namespace

std::string toText(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Empty:
            return {};
        case Value::Kind::Boolean:
            return value.boolean ? "-1" : "0";
        case Value::Kind::Integer:
            return std::to_string(value.integer);
        case Value::Kind::Real: {
            if (!std::isfinite(value.real)) return "0";
            char buf[64];
            // Infinities and NaN were turned into 0 above. %.15g keeps up to fifteen significant
            // digits and switches to exponent form for large magnitudes: 0.1 gives "0.1", 1e20
            // gives "1e+20".
            std::snprintf(buf, sizeof buf, "%.15g", value.real);
            return buf;
        }
        case Value::Kind::Text:
            return value.text;
        case Value::Kind::Object:
            return referenceText(value.object);
    }
    return {};
}

void AutomationHost::registerServer(std::string_view progId, ServerFactory factory) {
    factories_[foldId(progId)] = std::move(factory);
}

bool AutomationHost::holdsServer(std::int32_t control) const {
    auto it = controls_.find(control);
    // A server that has quit counts as none here, but this const check leaves it in place;
    // liveServer drops it.
    return it != controls_.end() && it->second.server && !it->second.server->hasQuit();
}

bool AutomationHost::reportsExceptions(std::int32_t control) const {
    auto it = controls_.find(control);
    return it != controls_.end() && it->second.reportException;
}

std::int32_t AutomationHost::language(std::int32_t control) const {
    auto it = controls_.find(control);
    return it == controls_.end() ? 0 : it->second.language;
}

Reply AutomationHost::failure(Control& control, Error error, std::string text) {
    // A NoServer failure is never handed to the sink, whatever ReportException says; it is only
    // returned.
    if (control.reportException && sink_ && error.fault != Fault::NoServer) sink_(error);
    return Reply{std::move(text), std::move(error)};
}

Server* AutomationHost::liveServer(Control& control) {
    // An application that quit lets go of its object model; the control then holds nothing.
    if (control.server && control.server->hasQuit()) control.server.reset();
    return control.server.get();
}

Reply AutomationHost::call(std::int32_t controlNo, std::string_view path, std::string noServerText,
                           const std::function<std::string(Server&, const Path&)>& action) {
    // operator[] creates the control on first use with no server, reporting off and language 0.
    Control& control = controls_[controlNo];
    Server* server = liveServer(control);
    // The server check comes before parsing, so on an empty control even a malformed path answers
    // noServerText with a NoServer fault.
    if (!server)
        return failure(control,
                       Error{Fault::NoServer, std::string(path), kHostSource,
                             "the control holds no automation object"},
                       std::move(noServerText));
    auto parsed = parsePath(path);
    if (auto* bad = std::get_if<SyntaxError>(&parsed))
        return failure(control, Error{Fault::Syntax, std::string(path), kHostSource,
                                      bad->message + " at " + std::to_string(bad->offset)});
    try {
        return Reply{action(*server, std::get<Path>(parsed)), std::nullopt};
    } catch (const Exception& e) {
        return failure(control,
                       Error{Fault::Exception, std::string(path), server->name(), e.what()});
    }
}

Reply AutomationHost::get(std::int32_t controlNo, std::string_view path) {
    return call(controlNo, path, std::string(kNoInterface),
                [](Server& server, const Path& parsed) { return toText(server.get(parsed)); });
}

Reply AutomationHost::set(std::int32_t controlNo, std::string_view path, std::string_view value) {
    return call(controlNo, path, {}, [value](Server& server, const Path& parsed) {
        server.set(parsed, value);
        return std::string();
    });
}

Reply AutomationHost::setControl(std::int32_t controlNo, ControlProperty property,
                                 std::string_view value) {
    Control& control = controls_[controlNo];
    switch (property) {
        case ControlProperty::Create: {
            // The old server is let go first, so a Create that fails leaves the control empty, and
            // if this control was its last holder the weak pointer in running_ has expired by the
            // lookup below.
            control.server.reset();
            const std::string id = foldId(value);
            auto runningIt = running_.find(id);
            if (runningIt != running_.end()) {
                auto server = runningIt->second.lock();
                if (server && !server->hasQuit()) {
                    control.server = std::move(server);
                    return Reply{};
                }
                // A quit or expired application is forgotten, so the factory below starts a new
                // one.
                running_.erase(runningIt);
            }
            auto factoryIt = factories_.find(id);
            if (factoryIt == factories_.end())
                return failure(control, Error{Fault::UnknownProgId, "Create", kHostSource,
                                              "no automation server is available for \"" +
                                                  std::string(value) + "\""});
            control.server = factoryIt->second();
            // running_ keeps only a weak pointer; the application lives as long as some control's
            // shared pointer does.
            running_[id] = control.server;
            return Reply{};
        }
        case ControlProperty::ReportException:
        case ControlProperty::Language: {
            const auto number = parseInt(value);
            if (!number)
                return failure(control, Error{Fault::BadValue, propertyName(property), kHostSource,
                                              "\"" + std::string(value) + "\" is not a number"});
            if (property == ControlProperty::ReportException)
                control.reportException = *number != 0;
            else
                control.language = *number;
            return Reply{};
        }
        case ControlProperty::Deactivate:
            // Deactivate is executed, not set, so it falls through to the failure below.
            break;
    }
    return failure(control, Error{Fault::BadValue, propertyName(property), kHostSource,
                                  "the control property cannot be set"});
}

Reply AutomationHost::executeControl(std::int32_t controlNo, ControlProperty property) {
    Control& control = controls_[controlNo];
    if (property != ControlProperty::Deactivate)
        return failure(control, Error{Fault::BadValue, propertyName(property), kHostSource,
                                      "the control property cannot be executed"});
    // Only this control lets go; running_ still points at the application while other controls
    // hold it, and their calls go on working.
    control.server.reset();
    return Reply{};
}

}  // namespace platform::automation
