/*
 * Runs timers against a virtual clock. start records each procedure with its period and its next
 * due time. advance fires every timer that falls due within the step, in due order, setting the
 * clock to each due time before the call. runUntil polls a condition between fixed steps of time.
 */
#include "platform/virtual_time.h"

#include <algorithm>

namespace platform {

TimerId VirtualTimerService::start(int periodMs, std::function<void()> procedure) {
    const TimerId id = next_++;
    // A period under 1 ms becomes 1 ms; with a period of 0, the due time would never move forward
    // and advance would loop at one instant.
    const int period = std::max(periodMs, 1);
    timers_[id] = Timer{period, clock_.nowMs() + period, std::move(procedure)};
    return id;
}

void VirtualTimerService::kill(TimerId id) {
    timers_.erase(id);
}

void VirtualTimerService::advance(std::int64_t ms) {
    const std::int64_t end = clock_.nowMs() + ms;
    for (;;) {
        // The earliest due timer; ids break ties so start order decides.
        auto best = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= end &&
                (best == timers_.end() || it->second.due < best->second.due))
                best = it;
        if (best == timers_.end()) break;
        // The max keeps the clock from running backwards.
        clock_.set(std::max(clock_.nowMs(), best->second.due));
        // The timer is rescheduled before the call, so a procedure that kills its own timer erases
        // an entry that has already moved on. Example: period 10, due 30, becomes due 40.
        best->second.due += best->second.periodMs;
        // The procedure may kill or start timers, so call a copy.
        auto procedure = best->second.procedure;
        procedure();
    }
    // The clock ends exactly at the requested end, even when the last firing was earlier.
    clock_.set(end);
}

bool VirtualTimerService::runUntil(const std::function<bool()>& done, std::int64_t limitMs,
                                   std::int64_t stepMs) {
    // The condition is checked before each step and once more after the last step. Example: limit
    // 100 and step 10 give up to 10 advances and 11 checks.
    for (std::int64_t t = 0; t < limitMs; t += stepMs) {
        if (done()) return true;
        advance(stepMs);
    }
    return done();
}

}  // namespace platform
