#pragma once
// The automation host: what a window's OLE control did for the Office classes. A window holds
// numbered controls; a control is told by its Create property to create, or attach to, the
// server of a programmatic identifier, whose application object then roots every path read or
// set on that control. Servers are our own programs registered with the host by identifier
// (a Word.Application server lives in platform/wordserver); an identifier with no server leaves
// the control empty.
//
// Every call reports its outcome to the caller. With the control's ReportException property on,
// failures are also handed to the host's exception sink (the window presents them); with it off
// they are only returned.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/automation/path.h"

namespace platform::automation {

// What a read answers when the control holds no automation object.
inline constexpr std::string_view kNoInterface = "No ole automation interface";

// The control's own properties, with their numbers.
enum class ControlProperty : std::int32_t {
    Create = 31942,
    Deactivate = 31951,
    ReportException = 31954,
    Language = 31992,
};

enum class Fault {
    NoServer,       // the control holds no automation object
    UnknownProgId,  // Create named an identifier for which no server exists here
    Syntax,         // the path is not in the language
    Exception,      // the server raised an automation exception
    BadValue,       // a control property was given a value it cannot take
};

struct Error {
    Fault fault = Fault::Exception;
    std::string path;         // the path or control property concerned
    std::string source;       // who raised it: the server's name or "Automation host"
    std::string description;  // a sentence for a person
};

struct [[nodiscard]] Reply {
    std::string text;  // the value as text; on failure what the control answers (may be empty)
    std::optional<Error> error;
    bool ok() const { return !error; }
};

// A value as a server returns it; the host turns it into text.
struct Value {
    enum class Kind { Empty, Boolean, Integer, Real, Text, Object };
    Kind kind = Kind::Empty;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
    std::uint32_t object = 0;

    static Value empty() { return {}; }
    static Value ofBool(bool b) {
        Value v;
        v.kind = Kind::Boolean;
        v.boolean = b;
        return v;
    }
    static Value ofInt(std::int64_t i) {
        Value v;
        v.kind = Kind::Integer;
        v.integer = i;
        return v;
    }
    static Value ofReal(double r) {
        Value v;
        v.kind = Kind::Real;
        v.real = r;
        return v;
    }
    static Value ofText(std::string t) {
        Value v;
        v.kind = Kind::Text;
        v.text = std::move(t);
        return v;
    }
    static Value ofObject(std::uint32_t id) {
        Value v;
        v.kind = Kind::Object;
        v.object = id;
        return v;
    }
};

// The text of a value as the control hands it to its caller: truth values as -1 and 0 (the
// automation encoding of True and False), numbers in decimal, objects as a reference.
std::string toText(const Value& value);

// An automation exception, raised by a server while it evaluates a path.
class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& description) : std::runtime_error(description) {}
};

// An automation server: the object model behind a programmatic identifier. It runs on the
// caller's thread; every call returns or throws Exception.
class Server {
  public:
    virtual ~Server() = default;
    virtual std::string name() const = 0;  // the source named in its exceptions
    // Evaluates the path as a read: a property's value, or a method's return value.
    virtual Value get(const Path& path) = 0;
    // Evaluates the path up to its last member and assigns the text to that member; the
    // server converts it to the member's type.
    virtual void set(const Path& path, std::string_view value) = 0;
    // True once the application was told to quit: a later Create starts a new one.
    virtual bool hasQuit() const = 0;
};

using ServerFactory = std::function<std::shared_ptr<Server>()>;

// The window side of the Office classes: the controls of one window.
class Host {
  public:
    virtual ~Host() = default;
    // Reads the path on the control's server. Without a server the answer is kNoInterface.
    virtual Reply get(std::int32_t control, std::string_view path) = 0;
    virtual Reply set(std::int32_t control, std::string_view path, std::string_view value) = 0;
    // Sets one of the control's own properties (Create, Language, ReportException).
    virtual Reply setControl(std::int32_t control, ControlProperty property,
                             std::string_view value) = 0;
    // Executes one of the control's own properties (Deactivate).
    virtual Reply executeControl(std::int32_t control, ControlProperty property) = 0;
};

class AutomationHost : public Host {
  public:
    // Identifiers compare without regard to case. A later registration replaces an earlier one.
    void registerServer(std::string_view progId, ServerFactory factory);
    void setExceptionSink(std::function<void(const Error&)> sink) { sink_ = std::move(sink); }

    Reply get(std::int32_t control, std::string_view path) override;
    Reply set(std::int32_t control, std::string_view path, std::string_view value) override;
    Reply setControl(std::int32_t control, ControlProperty property,
                     std::string_view value) override;
    Reply executeControl(std::int32_t control, ControlProperty property) override;

    bool holdsServer(std::int32_t control) const;
    bool reportsExceptions(std::int32_t control) const;
    std::int32_t language(std::int32_t control) const;

  private:
    struct Control {
        std::shared_ptr<Server> server;
        bool reportException = false;
        std::int32_t language = 0;
    };
    Reply failure(Control& control, Error error, std::string text = {});
    Server* liveServer(Control& control);
    // Parses the path and runs the action on the control's server; a control without a server
    // answers noServerText, and an automation exception becomes the failure reported.
    Reply call(std::int32_t control, std::string_view path, std::string noServerText,
               const std::function<std::string(Server&, const Path&)>& action);

    std::map<std::int32_t, Control> controls_;
    std::map<std::string, ServerFactory> factories_;
    // One running application per identifier: Create attaches to it while it lives.
    std::map<std::string, std::weak_ptr<Server>> running_;
    std::function<void(const Error&)> sink_;
};

}  // namespace platform::automation
