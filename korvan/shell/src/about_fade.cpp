/*
 * Advances a fade one timer tick or click at a time: opacity climbs by kStep to kOpaque, then a
 * splash holds and fades out while a plain window stays up; timerCs_ gives the caller the next
 * interval, 0 to stop.
 */
#include "korvan/shell/about_fade.h"

namespace korvan::shell {

void AboutFade::tick() {
    if (close_) return;
    switch (phase_) {
        case Phase::FadingIn:
            if (opacity_ < kOpaque) {
                opacity_ += kStep;
            } else if (splash_) {
                timerCs_ = kHoldCs;
                phase_ = Phase::Holding;
            } else {
                timerCs_ = 0;
            }
            break;
        case Phase::Holding:
            // The hold lasts a single kHoldCs tick, and the fade-out then steps every centisecond.
            timerCs_ = 1;
            phase_ = Phase::FadingOut;
            break;
        case Phase::FadingOut:
            if (opacity_ > 0) {
                opacity_ -= kStep;
            } else {
                timerCs_ = 0;
                close_ = true;
            }
            break;
    }
}

void AboutFade::click() {
    if (close_) return;
    if (splash_) {
        timerCs_ = 0;
        close_ = true;
    } else {
        timerCs_ = 1;
        phase_ = Phase::FadingOut;
    }
}

}  // namespace korvan::shell
