/*
 * Deletes every examination of one patient in small batches, so a caller can drive it from a timer
 * and show progress. start counts the patient's examinations once. step keeps removing the
 * patient's first remaining examination until none is left, a table error fails the run, the batch
 * limit is reached or the caller's predicate says enough. stop only turns a running run into
 * Stopped.
 */
#include "korvan/requests/delete_all.h"

#include <algorithm>

namespace korvan::requests {

DeleteAllRun::DeleteAllRun(dict::Session& tables, std::string number)
    : tables_(tables), number_(std::move(number)) {}

DeleteAllRun::State DeleteAllRun::start() {
    started_ = true;
    auto count = tables_.inspections().countOfPatient(number_);
    if (!count) {
        error_ = count.error();
        state_ = State::Failed;
        return state_;
    }
    total_ = *count;
    return state_;
}

DeleteAllRun::State DeleteAllRun::step(int most, const std::function<bool()>& enough) {
    // The first step starts the run itself, so a failed count returns Failed before anything is
    // removed.
    if (!started_ && start() != State::Running) return state_;
    for (int k = 0; k < most && state_ == State::Running; ++k) {
        auto removed = tables_.inspections().removeFirstOfPatient(number_);
        if (!removed) {
            error_ = removed.error();
            state_ = State::Failed;
            break;
        }
        if (!*removed) {
            state_ = State::Finished;
            break;
        }
        ++deleted_;
        // Another workstation may have added one meanwhile: the progress never runs past 100.
        total_ = std::max(total_, deleted_);
        if (enough && enough()) break;
    }
    return state_;
}

void DeleteAllRun::stop() {
    if (state_ == State::Running) state_ = State::Stopped;
}

int DeleteAllRun::percent() const {
    // A finished run shows 100 even when the count was 0. An unfinished run with a count of 0
    // shows 0, so the division below never sees zero.
    if (state_ == State::Finished || total_ == 0) return state_ == State::Finished ? 100 : 0;
    // Integer percent rounded down: 3 of 8 deleted gives 300 / 8 = 37.
    return int(deleted_ * 100 / total_);
}

}  // namespace korvan::requests
