#include "korvan/requests_core/delete_all.h"

#include <limits>

namespace korvan::requests {

DeleteAllRun::DeleteAllRun(dictionary::Session& tables, std::string number)
    : tables_(tables), number_(std::move(number)) {}

DeleteAllRun::State DeleteAllRun::start() {
    started_ = true;
    // The examinations to delete are those that exist now; one another workstation stores
    // while this runs is not among them.
    auto listed =
        tables_.inspections().pageOfPatient(number_, 0, std::numeric_limits<std::int64_t>::max());
    if (!listed) {
        error_ = listed.error();
        state_ = State::Failed;
        return state_;
    }
    listed_ = std::move(*listed);
    return state_;
}

DeleteAllRun::State DeleteAllRun::step(int most, const std::function<bool()>& enough) {
    if (!started_ && start() != State::Running) return state_;
    for (int k = 0; k < most && state_ == State::Running; ++k) {
        if (next_ == listed_.size()) {
            state_ = State::Finished;
            break;
        }
        auto removed = tables_.inspections().removeListed(listed_[next_]);
        if (!removed) {
            error_ = removed.error();
            state_ = State::Failed;
            break;
        }
        // One that another workstation deleted meanwhile is done all the same.
        ++next_;
        if (*removed) ++deleted_;
        if (enough && enough()) break;
    }
    return state_;
}

void DeleteAllRun::stop() {
    if (state_ == State::Running) state_ = State::Stopped;
}

std::int64_t DeleteAllRun::total() const {
    return std::int64_t(listed_.size());
}

int DeleteAllRun::percent() const {
    if (state_ == State::Finished || listed_.empty()) return state_ == State::Finished ? 100 : 0;
    return int(std::int64_t(next_) * 100 / std::int64_t(listed_.size()));
}

}  // namespace korvan::requests
