#pragma once
// What an Office operation reports. Every operation that talks to the automation host returns
// its value as the object model defines it (a read of a control without a server is "0", a
// number that is no number is 0) together with the failure, if any, that the host reported:
// callers that only want the value take value(), callers that must not carry on after a failed
// step test ok() first. Multi-step operations stop at their first failed step and return it.

#include <optional>
#include <string>
#include <utility>

namespace office {

enum class ErrorCode {
    NotBound,       // no window (automation host) was given to the object
    NoServer,       // the control holds no automation server
    UnknownServer,  // no server exists for the programmatic identifier (Start)
    Rejected,       // the server raised an automation exception
    BadPath,        // the path or command is not in the automation language
    NoObject,       // the operation works on an object the object holds no reference to
    BadArgument,    // an argument the operation has no use for (an unknown kind of item)
};

struct Error {
    ErrorCode code = ErrorCode::Rejected;
    std::string path;     // what was sent
    std::string message;  // the host's or server's sentence
};

template <class T>
class [[nodiscard]] Outcome {
  public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(T value, Error error) : value_(std::move(value)), error_(std::move(error)) {}
    bool ok() const { return !error_; }
    const T& value() const { return value_; }
    const Error& error() const { return *error_; }

  private:
    T value_;
    std::optional<Error> error_;
};

template <>
class [[nodiscard]] Outcome<void> {
  public:
    Outcome() = default;
    Outcome(Error error) : error_(std::move(error)) {}
    bool ok() const { return !error_; }
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

using Status = Outcome<void>;

}  // namespace office
