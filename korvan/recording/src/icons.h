#pragma once
// The small images of the recording window's scale choices, drawn here: a heart beat at three
// heights for the amplitude, a sweep of three lengths for the time scale.

#include <QIcon>

namespace korvan::recording::icons {

// Gain 1, 2 or 4: the complex drawn at that height, the factor beside it.
QIcon amplitude(int gain);
// 3, 7 or 12 seconds across the trace.
QIcon sweep(int seconds);

}  // namespace korvan::recording::icons
