/*
 * Builds demo examinations and their chart queues. run drives the in-process test with a fixed sex
 * and age, then attaches made-up person and inspection records. record and recordImported choose
 * between a simulated device and an import file. stored copies a saved examination and recomputes
 * its norms. chartQueues feeds the window's chart data a synthetic spectral grid and synthesis
 * values computed from the patient's birth data.
 */
#include "demo_examination.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dictionary/dates.h"
#include "exam/channels.h"
#include "exam/chart_data.h"
#include "platform/lomtan.h"
#include "pulvek/in_process.h"
#include "pulvek/norms.h"

namespace korvan::examview::demo {

namespace {

std::optional<Examination> run(int minutes, const std::string& device,
                               const std::string& importFile) {
    pulvek::InProcessTest test;
    test.device = device;
    test.minutes = minutes;
    // Type 11 is used when an import file is given and 0 otherwise.
    test.testingType = importFile.empty() ? 0 : 11;
    test.importFile = importFile;
    test.sex = 1;
    test.age = 42;
    auto recorded = pulvek::recordInProcess(test);
    // A failed or incomplete recording yields no examination.
    if (!recorded) return std::nullopt;
    Examination ex;
    ex.korvan = std::move(recorded->korvan);
    ex.extremum = std::move(recorded->extremum);
    ex.norma = std::move(recorded->norma);
    // The person's sex is taken from the test so the record agrees with what the test was run
    // with.
    const std::uint8_t sex = test.sex;

    ex.person.NUMBER = "00042/25/П";
    ex.person.FIRSTNAME = "Соколов";
    ex.person.SECONDNAME = "Андрей";
    ex.person.LASTNAME = "Викторович";
    ex.person.SEX = sex;
    ex.person.BIRTHDAY = 66200;
    ex.person.BIRTHDHOUR = 6;
    ex.person.BIRTHDMIN = 30;
    ex.person.F00 = "Новосибирск";
    // The inspection carries the same number as the person record.
    ex.inspection.NUMBER = ex.person.NUMBER;
    ex.inspection.RESDATE = 82014;    // 15.07.2025
    ex.inspection.RESTIME = 3780001;  // 10:30:00
    return ex;
}

}  // namespace

std::optional<Examination> record(int minutes, const std::string& device) {
    return run(minutes, device, {});
}

std::optional<Examination> recordImported(const std::string& importFile) {
    // An imported signal always runs as a 5-minute test with device "none".
    return run(5, "none", importFile);
}

Examination stored(const dictionary::PersonRecord& person,
                   const dictionary::InspectionRecord& inspection,
                   const dictionary::AnalysisGroups& groups) {
    Examination ex;
    // groups.korvan must be non-null; the group is copied into a new allocation.
    ex.korvan = std::make_unique<pulvek::KorvanGroup>(*groups.korvan);
    ex.extremum = std::make_unique<pulvek::ExtremumGroup>(groups.extremum);
    // Norms are computed for the patient's sex and whole years of age at the inspection date; if
    // normaOf yields nothing, a default NormaGroup is used.
    ex.norma = std::make_unique<pulvek::NormaGroup>(
        pulvek::normaOf(*groups.korvan, person.SEX,
                        dictionary::wholeYears(person.BIRTHDAY, inspection.RESDATE), 0)
            .value_or(pulvek::NormaGroup{}));
    ex.person = person;
    ex.inspection = inspection;
    return ex;
}

ChartQueues chartQueues(const Examination& ex) {
    // A made-up spectral grid: grid index k feeds channel (k - 1) % 12 + 1.
    std::vector<dictionary::SpectrRecord> grid;
    // 80 rows with frequencies 0.005 to 0.4 in steps of 0.005. k 13 feeds channel 1 with 1.0 and
    // channel 2 with 0.5; the last two slots stay 0.
    for (int k = 1; k <= 80; ++k) {
        dictionary::SpectrRecord r;
        r.FREQUENCY = k * 0.005;
        r.NUMBERCHANELL = {(k - 1) % 12 + 1, k % 12 + 1, 0, 0};
        r.VALUECHANELL = {1.0, 0.5, 0, 0};
        grid.push_back(r);
    }
    platform::lomtan::PassGroup pass;
    pass.BIRTHDAY = ex.person.BIRTHDAY;
    pass.SEX = ex.person.SEX;
    pass.BIRTHDHOUR = ex.person.BIRTHDHOUR;
    pass.BIRTHDMIN = ex.person.BIRTHDMIN;
    pass.F01 = 82;
    pass.F03 = 55;
    // The synthesis works from the birth data plus the two fixed values F01 82 and F03 55.
    const auto synthesis = platform::lomtan::compute(pass);
    return examview::chartQueues(
        exam::chartData(*ex.korvan, *ex.extremum, *ex.norma, grid, ex.person.SEX,
                        synthesis ? synthesis->REZULT122 : std::array<double, exam::kChannels>{}));
}

}  // namespace korvan::examview::demo
