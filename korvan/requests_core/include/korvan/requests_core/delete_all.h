#pragma once
// The deletion of every examination of one patient (request 6), step by step so that a window
// can show its progress and stop it. What is deleted are the examinations the patient has when
// the run starts (their keys are taken then): one stored meanwhile by another workstation
// stays. Each examination goes with its comment, analysis BLOB and search indices in a
// transaction of its own: a program killed in the middle leaves every examination either whole
// or gone, and one that is stopped keeps the rest whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/result.h"
#include "dictionary/session.h"

namespace korvan::requests {

class DeleteAllRun {
  public:
    enum class State { Running, Finished, Failed, Stopped };

    // `number`: the patient's registration number as stored (PERS:NUMBER).
    DeleteAllRun(dictionary::Session& tables, std::string number);

    // Takes the keys of the examinations to delete; Failed when they cannot be read.
    State start();
    // Deletes at most `most` more of them, newest first, stopping early when `enough` says so
    // after one; Finished once none is left, Failed at the first delete that fails (nothing
    // more is touched). One already gone counts as done.
    State step(int most, const std::function<bool()>& enough = {});
    // "Отменить": nothing more is deleted.
    void stop();

    State state() const { return state_; }
    std::int64_t total() const;  // examinations listed at the start
    std::int64_t deleted() const { return deleted_; }
    // Whole per cent done, 0..100 (100 once finished, also when there was nothing to do).
    int percent() const;
    const std::optional<dictionary::Error>& error() const { return error_; }

  private:
    dictionary::Session& tables_;
    std::string number_;
    State state_ = State::Running;
    std::vector<dictionary::InspectionRow> listed_;
    std::size_t next_ = 0;
    std::int64_t deleted_ = 0;
    bool started_ = false;
    std::optional<dictionary::Error> error_;
};

}  // namespace korvan::requests
