#pragma once
// A simulated examination recorded through the analysis library on a virtual clock, with a
// made-up patient: what the screenshots and benchmarks show when no stored examination is at
// hand. Deterministic for a given device setting.

#include <memory>
#include <optional>
#include <string>

#include "dictionary/records.h"
#include "dictionary/session.h"
#include "korvan/examview/result_charts.h"
#include "pulvek/groups.h"

namespace korvan::examview::demo {

struct Examination {
    std::unique_ptr<pulvek::KorvanGroup> korvan;
    std::unique_ptr<pulvek::ExtremumGroup> extremum;
    std::unique_ptr<pulvek::NormaGroup> norma;
    dictionary::PersonRecord person;
    dictionary::InspectionRecord inspection;
};

// A test of `minutes` (2 or 5) of the simulated device `device` ("sim:..."); nothing when the
// device setting is not usable or the test did not complete.
std::optional<Examination> record(
    int minutes = 2,
    const std::string& device = "sim:preset=plain,seed=7,hr=72,rsa=60,premature=0.03,dropped=0.01");
// A 5-minute test of a recorded signal in the import format (the first signal of the file).
std::optional<Examination> recordImported(const std::string& importFile);
// A stored examination (one of the demo folder's, for the screenshots) with the norms of the
// patient's sex and age in whole years at its date.
Examination stored(const dictionary::PersonRecord& person,
                   const dictionary::InspectionRecord& inspection,
                   const dictionary::AnalysisGroups& groups);

// The results window's chart queues for it, from the window's own chart data over a made-up
// spectral grid (for the channel values) and the synthesis stand-in's values of the patient's
// birth data.
ChartQueues chartQueues(const Examination& ex);

}  // namespace korvan::examview::demo
