#pragma once
// A host that writes down every call the Office classes make and answers reads from a script:
// the stand-in for applications that have no server here, and the witness of what a class
// sends. Each path is parsed with the language's one parser; one that does not parse is
// refused as the real host would refuse it, and kept in syntaxErrors().

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/automation/host.h"

namespace platform::automation {

class RecordingHost : public Host {
  public:
    // Create with one of these identifiers starts a (recorded) server; any other leaves the
    // control empty, as the real host does for applications it has no server for.
    void acceptServer(std::string_view progId);
    // The control holds a server from the start, without a Create call in the transcript.
    void attachServer(std::int32_t control);
    // The next unanswered read of exactly this path answers the text; answers queue up per
    // path and are used in order. Reads without a queued answer give defaultAnswer().
    void answer(std::string path, std::string text);
    void setDefaultAnswer(std::string text) { defaultAnswer_ = std::move(text); }
    // The next read or set of exactly this path raises an automation exception.
    void raise(std::string path, std::string description);

    // One line per call: "get P", "set P = V", "control Create = V", "execute Deactivate".
    const std::vector<std::string>& transcript() const { return transcript_; }
    const std::vector<std::string>& syntaxErrors() const { return syntaxErrors_; }
    void clearTranscript() { transcript_.clear(); }
    bool holdsServer(std::int32_t control) const { return running_.count(control) != 0; }
    bool reportsExceptions(std::int32_t control) const { return reporting_.count(control) != 0; }

    Reply get(std::int32_t control, std::string_view path) override;
    Reply set(std::int32_t control, std::string_view path, std::string_view value) override;
    Reply setControl(std::int32_t control, ControlProperty property,
                     std::string_view value) override;
    Reply executeControl(std::int32_t control, ControlProperty property) override;

  private:
    std::optional<Reply> check(std::int32_t control, std::string_view path);

    std::set<std::string> accepted_;
    std::set<std::int32_t> running_;
    std::set<std::int32_t> reporting_;
    std::map<std::string, std::deque<std::string>, std::less<>> answers_;
    std::map<std::string, std::deque<std::string>, std::less<>> raises_;
    std::string defaultAnswer_;
    std::vector<std::string> transcript_;
    std::vector<std::string> syntaxErrors_;
};

}  // namespace platform::automation
