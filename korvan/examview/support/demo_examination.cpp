#include "demo_examination.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dictionary/dates.h"
#include "exam/channels.h"
#include "exam/chart_data.h"
#include "exam/examination.h"
#include "platform/lomtan.h"
#include "platform/memory_windows.h"
#include "platform/vasto2.h"
#include "platform/virtual_time.h"
#include "pulvek/library.h"

namespace korvan::examview::demo {

namespace {

std::optional<Examination> run(int minutes, const std::string& device,
                               const std::string& importFile) {
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    platform::MemoryWindowSystem windows;
    platform::ScriptedUi ui;
    if (!importFile.empty()) ui.fileAnswers.push_back(importFile);
    auto dev = vasto2::makeDevice(device, clock, nullptr);
    if (!dev) return std::nullopt;
    const platform::Handle client =
        windows.createWindow({0, 0, 800, 420}, platform::rgb(240, 240, 240));
    const platform::Handle trace =
        windows.createWindow({10, 10, 790, 330}, platform::rgb(0, 0, 0), client);
    const platform::Handle progress =
        windows.createWindow({10, 350, 790, 370}, platform::rgb(192, 192, 192), client);

    const std::uint8_t sex = 1;
    const std::int32_t age = 42;
    bool complete = false;
    Examination ex;
    {
        pulvek::Library lib(pulvek::Environment{&windows, &timers, &ui, dev.get()});
        lib.SetTestingTime(minutes == 5 ? 1 : 0, importFile.empty() ? 0 : 11);
        lib.SetStandart(0);
        lib.SetTimerParam(10, 25);
        lib.SetYdirection(1);
        lib.SetXdirection(1);
        lib.SetTypeSignal(1);
        lib.SetHFParam(0, 0, 0);
        lib.SetWFParam(0, 0, 0);
        lib.SetAFParam(0, 0);
        lib.SetBFParam(0, 0, 0, 0, 0);
        lib.SetCurrentChannel(2);
        if (lib.InitialKorvanLibrary(client, trace, progress, sex, age) != pulvek::kLoaded) {
            return std::nullopt;
        }
        lib.StartTesting(0);
        const std::int64_t limitMs = std::int64_t(minutes) * 60000 + 60000;
        while (!complete && clock.nowMs() < limitMs) {
            timers.advance(10);
            for (const auto& m : windows.takeMessages()) {
                complete |= m.message == pulvek::kMsgTestComplete;
            }
        }
        if (complete) {
            ex.korvan = std::make_unique<pulvek::KorvanGroup>(lib.korvan());
            ex.extremum = std::make_unique<pulvek::ExtremumGroup>(lib.extremum());
            lib.GetNormaAddress(sex, age);
            ex.norma = std::make_unique<pulvek::NormaGroup>(lib.norma());
        }
        lib.KillKorvanLibrary();
    }
    if (!complete) return std::nullopt;

    ex.person.NUMBER = "00042/25/П";
    ex.person.FIRSTNAME = "Соколов";
    ex.person.SECONDNAME = "Андрей";
    ex.person.LASTNAME = "Викторович";
    ex.person.SEX = sex;
    ex.person.BIRTHDAY = 66200;
    ex.person.BIRTHDHOUR = 6;
    ex.person.BIRTHDMIN = 30;
    ex.person.F00 = "Новосибирск";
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
    return run(5, "none", importFile);
}

Examination stored(const dict::PersonRecord& person, const dict::InspectionRecord& inspection,
                   const dict::AnalysisGroups& groups) {
    Examination ex;
    ex.korvan = std::make_unique<pulvek::KorvanGroup>(groups.korvan);
    ex.extremum = std::make_unique<pulvek::ExtremumGroup>(groups.extremum);
    ex.norma = std::make_unique<pulvek::NormaGroup>(exam::normsFor(
        groups.korvan, person.SEX, dict::wholeYears(person.BIRTHDAY, inspection.RESDATE), 0));
    ex.person = person;
    ex.inspection = inspection;
    return ex;
}

ChartQueues chartQueues(const Examination& ex) {
    // A made-up spectral grid: grid index k feeds channel (k - 1) % 12 + 1.
    std::vector<dict::SpectrRecord> grid;
    for (int k = 1; k <= 80; ++k) {
        dict::SpectrRecord r;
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
    const auto synthesis = platform::lomtan::compute(pass);
    return examview::chartQueues(
        exam::chartData(*ex.korvan, *ex.extremum, *ex.norma, grid, ex.person.SEX,
                        synthesis ? synthesis->REZULT122 : std::array<double, exam::kChannels>{}));
}

}  // namespace korvan::examview::demo
