#pragma once
// What the results window shows besides its lists and texts: the regulation staircase on
// "Состояние", the channel and synthesis charts under the texts of "Функциональные системы",
// both interval charts with their legend and "Кардиограмма", the two histograms under the
// heart-rate class, the spectrum with its legend, and the scattergram or chaosgram with
// "Хаосограмма". A double-click on an interval opens the ECG viewer at that interval, one on
// a channel or synthesis column the synthesis library's window on that node; F2 writes the
// RR-interval file. Everything is drawn from the window's own examination (its chart data and
// result group); the window stays thin, the pictures come from korvan/examview.

#include "korvan/results/results_window.h"

namespace korvan::results {

// Fills the window's chart pages from its examination and shows their tabs.
void installCharts(ResultsWindow& window);

// The ECG viewer over the window's examination, opened at `startSeconds` and run modally
// through the window's services; the caption takes the attributes as they stand on screen.
void openCardio(ResultsWindow& window, double startSeconds);

// F2: asks the desktop for a file and writes the shown examination's RR intervals into it, with
// the system's message about the outcome.
void exportRrIntervals(ResultsWindow& window);

// `hooks` with the charts and F2 added.
ResultsHooks chartHooks(ResultsHooks hooks = {});

}  // namespace korvan::results
