/*
 * Wraps one automation host window and control in a facade whose calls all become text paths sent
 * through three primitives: GetProperty reads a path, SetProperty writes one, and SendCommand
 * evaluates one for its effect. Each primitive puts the prefix held in SWITH in front of the path;
 * With sets that prefix and EndWith clears it. Each primitive reports NotBound until Init has
 * stored WINDOW. String replies come back padded to 255 characters by fit255, numbers are parsed
 * from them by asNumber, and automation faults are mapped to this module's error codes by toError.
 * Init must run first, because it binds the window and can start, activate and show the server, in
 * that order.
 */
#include "office/office_class.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/text.h"

namespace office {

namespace automation = platform::automation;
namespace text = platform::text;

// Puts text in the automation layer's quoting so it can sit inside a path as a string argument.
std::string quoted(std::string_view t) {
    return automation::quote(t);
}

// Any nonzero byte becomes "1" and zero becomes "0"; the flag setters send this text as the
// property value.
std::string flag(Byte on) {
    return on != 0 ? "1" : "0";
}

// Cuts the text to at most 255 characters, then pads it with blanks to exactly 255, counting
// characters rather than bytes: "abc" becomes "abc" followed by 252 blanks. Every string reply
// from GetProperty has this fixed width.
std::string fit255(std::string_view t) {
    std::string out(text::leftChars(t, 255));
    out.append(255 - text::charCount(out), ' ');
    return out;
}

// After trimming blanks, only an optional sign, digits, and an optional point followed by more
// digits are accepted; anything else gives 0. " -12.7 " becomes -12 because the value is truncated
// toward zero, while "12a", "." and "1e5" all give 0.
Long asNumber(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    bool any = i > digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        const std::size_t fraction = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        any = any || i > fraction;
    }
    if (!any || i != t.size()) return 0;
    const double v = std::strtod(std::string(t).c_str(), nullptr);
    // Both bounds are widened by one, so a value just past a limit that still truncates into
    // range, such as the minimum minus 0.5, is kept.
    if (!(v > double(std::numeric_limits<Long>::min()) - 1 &&
          v < double(std::numeric_limits<Long>::max()) + 1))
        return 0;  // outside a LONG: no number a LONG can hold
    return Long(std::trunc(v));
}

// References returned by the server are clipped and kept to their first 19 characters. An empty
// answer gives an empty reference, which callers treat as no object.
std::string objectReference(std::string_view answer) {
    return std::string(text::leftChars(text::clip(answer), 19));
}

Error toError(const automation::Error& e) {
    // Rejected is the starting code, so any fault without a case of its own also ends as Rejected.
    ErrorCode code = ErrorCode::Rejected;
    switch (e.fault) {
        case automation::Fault::NoServer:
            code = ErrorCode::NoServer;
            break;
        case automation::Fault::UnknownProgId:
            code = ErrorCode::UnknownServer;
            break;
        case automation::Fault::Syntax:
            code = ErrorCode::BadPath;
            break;
        case automation::Fault::Exception:
        case automation::Fault::BadValue:
            code = ErrorCode::Rejected;
            break;
    }
    return Error{code, e.path, e.description};
}

Error MSOfficeClass::notBound(std::string_view path) const {
    return Error{ErrorCode::NotBound, std::string(path), "the object is bound to no window"};
}

// --- the three primitives

Outcome<std::string> MSOfficeClass::GetProperty(std::string_view path) {
    // The prefix is joined with no separator, so a prefix "ActiveDocument." and a path "Name" send
    // "ActiveDocument.Name".
    const std::string full = SWITH + std::string(path);
    // Even without a window the value has the usual padded width, so callers that clip it see the
    // same shape as a real reply.
    if (!WINDOW) return {fit255(""), notBound(full)};
    const automation::Reply r = WINDOW->get(CONTROL, full);
    std::string value = fit255(r.text);
    // A reply naming the no-interface marker, in any case, becomes "0" so that numeric reads of it
    // parse as zero. This is done before the error check, so the substitute is also returned
    // alongside an error.
    if (text::equalsNoCase(text::clip(value), automation::kNoInterface)) value = fit255("0");
    // On failure the padded value and the mapped error are both returned.
    if (!r.ok()) return {value, toError(*r.error)};
    return value;
}

Status MSOfficeClass::SetProperty(std::string_view path, std::string_view value) {
    const std::string full = SWITH + std::string(path);
    if (!WINDOW) return notBound(full);
    const automation::Reply r = WINDOW->set(CONTROL, full, value);
    if (!r.ok()) return toError(*r.error);
    return {};
}

Status MSOfficeClass::SendCommand(std::string_view command) {
    const std::string full = SWITH + std::string(command);
    if (!WINDOW) return notBound(full);
    // A command is sent as a read of the path. The reply text is dropped and only success or
    // failure is kept.
    const automation::Reply r = WINDOW->get(CONTROL, full);
    if (!r.ok()) return toError(*r.error);
    return {};
}

Outcome<Long> MSOfficeClass::readNumber(std::string_view path) {
    const Outcome<std::string> r = GetProperty(path);
    // The reply is parsed even when the read failed, so on error the caller gets the parsed number
    // together with the error.
    const Long n = asNumber(r.value());
    if (!r.ok()) return {n, r.error()};
    return n;
}

Outcome<std::string> MSOfficeClass::readDirect(std::string_view path) {
    // Unlike GetProperty, the path goes out without the With prefix, and the reply is neither
    // padded nor checked for the no-interface marker.
    if (!WINDOW) return {std::string(), notBound(path)};
    const automation::Reply r = WINDOW->get(CONTROL, path);
    if (!r.ok()) return {r.text, toError(*r.error)};
    return r.text;
}

Status MSOfficeClass::setControl(automation::ControlProperty property, std::string_view value) {
    // This acts on the control itself rather than on a path, so the With prefix plays no part; the
    // error names "control" as its path.
    if (!WINDOW) return notBound("control");
    const automation::Reply r = WINDOW->setControl(CONTROL, property, value);
    if (!r.ok()) return toError(*r.error);
    return {};
}

Status MSOfficeClass::executeControl(automation::ControlProperty property) {
    if (!WINDOW) return notBound("control");
    const automation::Reply r = WINDOW->executeControl(CONTROL, property);
    if (!r.ok()) return toError(*r.error);
    return {};
}

// --- the operations

Status MSOfficeClass::Activate() {
    return SendCommand("Application.Activate");
}

Status MSOfficeClass::Copy() {
    return SendCommand("Selection.Copy");
}

Status MSOfficeClass::Cut() {
    return SendCommand("Selection.Cut");
}

// Later paths are sent bare until With is called again.
void MSOfficeClass::EndWith() {
    SWITH.clear();
}

Outcome<Byte> MSOfficeClass::GetAlignment() {
    return Byte(0);
}

Outcome<Long> MSOfficeClass::GetBold() {
    // The selection paths are also joined after any With prefix still in force.
    return readNumber("Selection.Font.Bold");
}

Outcome<Long> MSOfficeClass::GetDisplayAlerts() {
    return readNumber("DisplayAlerts");
}

Outcome<std::string> MSOfficeClass::GetFont() {
    return GetProperty("Selection.Font.Name");
}

Outcome<Long> MSOfficeClass::GetFontColor() {
    return readNumber("Selection.Font.ColorIndex");
}

Outcome<Long> MSOfficeClass::GetFontSize() {
    return readNumber("Selection.Font.Size");
}

Outcome<Long> MSOfficeClass::GetItalic() {
    return readNumber("Selection.Font.Italic");
}

Outcome<Long> MSOfficeClass::GetUnderline() {
    return readNumber("Selection.Font.Underline");
}

Outcome<Long> MSOfficeClass::GetVersion() {
    return readNumber("Application.Version");
}

Outcome<Long> MSOfficeClass::GetVisible() {
    return readNumber("Visible");
}

Status MSOfficeClass::Init(automation::Host* window, Long control, Byte autoStart, Byte activate,
                           Byte visible) {
    // WINDOW and CONTROL are stored first, because every primitive used below refuses to run
    // without a window.
    WINDOW = window;
    CONTROL = control;
    // With autoStart set, a server found not running is started. A failed check or start ends Init
    // with that error before any activation.
    if (autoStart != 0) {
        const Outcome<Byte> running = IsRunning();
        if (!running.ok()) return running.error();
        if (running.value() == 0)
            if (Status s = Start(); !s.ok()) return s;
    }
    if (activate != 0)
        if (Status s = Activate(); !s.ok()) return s;
    // Visibility is always written, so visible 0 hides the server even when nothing else was
    // asked.
    return SetVisible(visible);
}

Outcome<Byte> MSOfficeClass::IsRunning() {
    const Outcome<Long> version = GetVersion();
    // A NoServer fault counts as the answer "not running" rather than as an error; any other fault
    // is passed on with 0.
    if (!version.ok() && version.error().code != ErrorCode::NoServer)
        return {Byte(0), version.error()};
    // Running means the version parsed to nonzero; a reply such as 12.5 reads as 12 and counts as
    // running.
    return Byte(version.value() != 0 ? 1 : 0);
}

Status MSOfficeClass::Maximize() {
    return SetProperty("Application.WindowState", "1");
}

Status MSOfficeClass::Minimize() {
    return SetProperty("Application.WindowState", "2");
}

Status MSOfficeClass::Paste() {
    return SendCommand("Selection.Paste");
}

Status MSOfficeClass::Quit() {
    const Status quit = SendCommand("Quit");
    // The control is deactivated even when Quit failed. If both fail, the Quit error is the one
    // reported.
    const Status released = executeControl(automation::ControlProperty::Deactivate);
    return quit.ok() ? released : quit;
}

Status MSOfficeClass::RunMacro(std::string_view name) {
    return SendCommand("Application.Run(" + quoted(name) + ")");
}

Status MSOfficeClass::SetAlignment(Byte) {
    return {};
}

Status MSOfficeClass::SetBold(Byte on) {
    return SetProperty("Selection.Font.Bold", flag(on));
}

Status MSOfficeClass::SetDisplayAlerts(Byte on) {
    return SetProperty("DisplayAlerts", flag(on));
}

Status MSOfficeClass::SetFont(std::string_view name) {
    return SetProperty("Selection.Font.Name", name);
}

Status MSOfficeClass::SetFontColor(Long) {
    return {};
}

Status MSOfficeClass::SetFontSize(Short size) {
    return SetProperty("Selection.Font.Size", std::to_string(size));
}

Status MSOfficeClass::SetFormat(std::string_view font, Short size, Long colour, Byte bold,
                                Byte italic, Byte alignment) {
    // A blank font name leaves the font alone. Size, bold, italic and colour are then passed on in
    // that order, and the first failure stops the rest. Alignment is sent only when it is nonzero.
    if (!text::isBlank(font))
        if (Status s = SetFont(font); !s.ok()) return s;
    if (Status s = SetFontSize(size); !s.ok()) return s;
    if (Status s = SetBold(bold); !s.ok()) return s;
    if (Status s = SetItalic(italic); !s.ok()) return s;
    if (Status s = SetFontColor(colour); !s.ok()) return s;
    if (alignment != 0) return SetAlignment(alignment);
    return {};
}

Status MSOfficeClass::SetItalic(Byte on) {
    return SetProperty("Selection.Font.Italic", flag(on));
}

Status MSOfficeClass::SetReportException(Byte on) {
    return setControl(automation::ControlProperty::ReportException, flag(on));
}

Status MSOfficeClass::SetScreenUpdating(Byte on) {
    return SetProperty("ScreenUpdating", flag(on));
}

Status MSOfficeClass::SetUnderline(Byte on) {
    return SetProperty("Selection.Font.Underline", flag(on));
}

Status MSOfficeClass::SetVisible(Byte on) {
    return SetProperty("Visible", flag(on));
}

Status MSOfficeClass::Start() {
    return setControl(automation::ControlProperty::Language, "1033");
}

void MSOfficeClass::With(std::string_view prefix) {
    // The prefix is clipped and capped at 255 characters. It must carry its own trailing
    // separator, because the primitives join it to the path directly.
    SWITH = std::string(text::leftChars(text::clip(prefix), 255));
}

}  // namespace office
