#pragma once
// The demo patients of a working folder: a dozen invented people with drawn portraits, their
// diagnoses, and examinations over months recorded by the acquisition library from the
// simulated electrocardiograph. `kbseed demo` adds what of them is missing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "seed/seed.h"

namespace seed {

// One test as the recording window runs it: the electrocardiograph's device setting, the
// test's length (2 or 5 minutes), and the patient's sex and age in whole years.
struct DemoTest {
    std::string device;
    int minutes = 2;
    int sex = 1;
    int ageYears = 40;
};

// Records one test by the acquisition library on a virtual clock, as the library's test host
// runs one (the same window layout, calls and lead); null when the library did not load or
// the test did not end.
std::unique_ptr<dictionary::AnalysisGroups> recordDemoTest(const DemoTest& test);

// Records the tests on up to `threads` threads at once, each test with a library, device and
// clock of its own, and hands each result (null as above) to `take` on the calling thread in
// the order of `tests`; only a few finished results wait for their turn at a time.
using TakeRecording =
    std::function<void(std::size_t index, std::unique_ptr<dictionary::AnalysisGroups>)>;
void recordDemoTests(const std::vector<DemoTest>& tests, unsigned threads,
                     const TakeRecording& take);

// The demo's text sources under data/demo, in the order they are read: the first patients,
// then the later ones with every patient's follow-up examinations.
std::vector<fs::path> demoSources(const fs::path& sourceDir);

// Adds to the patient tables each demo patient, diagnosis and examination that is missing, in
// one transaction; nothing that is there is changed. A patient is there when his registration
// number is; when that number belongs to somebody else (another name or birthday), the demo
// patient is left out with all his records, and so is one whose name and birthday another
// number holds. A diagnosis is there when the patient has one of that code from that date, an
// examination when the patient has one at that date and time. Examinations are recorded on up
// to `threads` threads (0: as many as the machine has, at most 8).
Status addDemoPatients(dictionary::Session& session, const std::vector<SourceRecord>& records,
                       std::vector<std::string>& log, unsigned threads = 0);

}  // namespace seed
