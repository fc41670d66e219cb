#pragma once
// Deterministic time for tests and for running a recording as fast as the machine allows:
// a clock that only moves when told, and thread timers that fire on it in time order.

#include <cstdint>
#include <functional>
#include <map>

#include "platform/winsys.h"

namespace platform {

class VirtualClock final : public Clock {
  public:
    std::int64_t nowMs() const override { return now_; }
    void set(std::int64_t ms) { now_ = ms; }

  private:
    std::int64_t now_ = 0;
};

class VirtualTimerService final : public TimerService {
  public:
    explicit VirtualTimerService(VirtualClock& clock) : clock_(clock) {}

    TimerId start(int periodMs, std::function<void()> procedure) override;
    void kill(TimerId id) override;

    // Moves the clock forward by ms, firing every timer that falls due on the way, in time
    // order (timers due at the same moment fire in the order they were started).
    void advance(std::int64_t ms);
    // Advances in steps until the predicate holds or limitMs have passed; true when it held.
    bool runUntil(const std::function<bool()>& done, std::int64_t limitMs,
                  std::int64_t stepMs = 10);

    int activeTimers() const { return int(timers_.size()); }
    bool isActive(TimerId id) const { return timers_.count(id) != 0; }

  private:
    struct Timer {
        int periodMs;
        std::int64_t due;
        std::function<void()> procedure;
    };
    VirtualClock& clock_;
    std::map<TimerId, Timer> timers_;
    TimerId next_ = 1;
};

}  // namespace platform
