/*
 * Records automation calls and answers them from a script instead of a real server. It keeps the
 * accepted program identifiers, the controls that hold a server, queues of scripted answers and
 * raised exceptions per path, and a transcript of every call. get and set first append to the
 * transcript and then go through check, which refuses a control without a server, a path that does
 * not parse (also kept in syntaxErrors_), and the next queued exception for that path. Only then
 * does get hand out the next queued answer, or defaultAnswer_ once the queue is empty.
 */
#include "platform/automation/recording_host.h"

namespace platform::automation {

namespace {

// Folds an identifier for comparison: ASCII letters become upper case and trailing blanks are
// dropped, so "word.application " and "Word.Application" match. Leading blanks and non-ASCII bytes
// stay as they are.
std::string foldId(std::string_view id) {
    std::string out(id);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

constexpr const char* kSource = "Recording host";

}  // namespace

void RecordingHost::acceptServer(std::string_view progId) {
    // Stored folded so that Create matches it whatever the case; adding the same identifier twice
    // changes nothing, as it is a set.
    accepted_.insert(foldId(progId));
}

void RecordingHost::attachServer(std::int32_t control) {
    // Gives a control a server directly, without checking any accepted identifier.
    running_.insert(control);
}

void RecordingHost::answer(std::string path, std::string text) {
    // Answers queue per path and get hands them out first in, first out; each is used once.
    answers_[std::move(path)].push_back(std::move(text));
}

void RecordingHost::raise(std::string path, std::string description) {
    // Queued like answers: each raise makes exactly one later get or set of that path fail with
    // Fault::Exception.
    raises_[std::move(path)].push_back(std::move(description));
}

// Returns the refusal a call would get, or nothing when it may go ahead. The order matters: a
// missing server wins over a bad path, and a bad path is refused before any raise is taken, so a
// scripted exception is not used up by a call that could not have reached a server.
std::optional<Reply> RecordingHost::check(std::int32_t control, std::string_view path) {
    if (!running_.count(control))
        return Reply{std::string(kNoInterface), Error{Fault::NoServer, std::string(path), kSource,
                                                      "the control holds no automation object"}};
    auto parsed = parsePath(path);
    if (auto* bad = std::get_if<SyntaxError>(&parsed)) {
        // The refused path is kept together with the parser's message.
        syntaxErrors_.push_back(std::string(path) + ": " + bad->message);
        return Reply{{}, Error{Fault::Syntax, std::string(path), kSource, bad->message}};
    }
    auto raised = raises_.find(path);
    if (raised != raises_.end() && !raised->second.empty()) {
        std::string description = std::move(raised->second.front());
        raised->second.pop_front();
        return Reply{{}, Error{Fault::Exception, std::string(path), kSource, description}};
    }
    return std::nullopt;
}

Reply RecordingHost::get(std::int32_t control, std::string_view path) {
    transcript_.push_back("get " + std::string(path));
    // A refusal is returned whole, including the kNoInterface text when the control has no server.
    if (auto refused = check(control, path)) return *refused;
    auto it = answers_.find(path);
    if (it != answers_.end() && !it->second.empty()) {
        std::string text = std::move(it->second.front());
        it->second.pop_front();
        return Reply{std::move(text), std::nullopt};
    }
    // With the queue for this path empty or never filled, get answers defaultAnswer_.
    return Reply{defaultAnswer_, std::nullopt};
}

Reply RecordingHost::set(std::int32_t control, std::string_view path, std::string_view value) {
    transcript_.push_back("set " + std::string(path) + " = " + std::string(value));
    // Only the error of a refusal is passed on, so set never returns the kNoInterface text.
    if (auto refused = check(control, path)) return Reply{{}, refused->error};
    return Reply{};
}

Reply RecordingHost::setControl(std::int32_t control, ControlProperty property,
                                std::string_view value) {
    switch (property) {
        case ControlProperty::Create:
            transcript_.push_back("control Create = " + std::string(value));
            // The old server is dropped first, so a failed Create leaves the control with none.
            running_.erase(control);
            if (!accepted_.count(foldId(value)))
                return Reply{
                    {},
                    Error{Fault::UnknownProgId, "Create", kSource,
                          "no automation server is available for \"" + std::string(value) + "\""}};
            running_.insert(control);
            return Reply{};
        case ControlProperty::Language:
            transcript_.push_back("control Language = " + std::string(value));
            return Reply{};
        case ControlProperty::ReportException:
            transcript_.push_back("control ReportException = " + std::string(value));
            // Only the exact text "0" turns reporting off; any other value, including an empty
            // one, turns it on.
            if (value == "0")
                reporting_.erase(control);
            else
                reporting_.insert(control);
            return Reply{};
        case ControlProperty::Deactivate:
            // Deactivate can only be executed, so setting it falls through to the refusal below.
            break;
    }
    return Reply{{}, Error{Fault::BadValue, "control", kSource, "not a settable property"}};
}

Reply RecordingHost::executeControl(std::int32_t control, ControlProperty property) {
    // Deactivate is the only property that can be executed; it drops the control's server, and the
    // call is recorded only when it is accepted.
    if (property != ControlProperty::Deactivate)
        return Reply{{}, Error{Fault::BadValue, "control", kSource, "not an executable property"}};
    transcript_.push_back("execute Deactivate");
    running_.erase(control);
    return Reply{};
}

}  // namespace platform::automation
