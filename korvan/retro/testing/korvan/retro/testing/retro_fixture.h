#pragma once
// What the retrospective windows' tests share: the main program's window fixture
// (korvan/shell/testing) with its data folders, the scripted services and the module over them,
// and examinations stored with real analysis BLOBs built from chosen indices.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/retro/module.h"
#include "korvan/retro/result_queue.h"
#include "korvan/retro/testing/analysis_blob.h"
#include "korvan/shell/testing/shell_fixture.h"

namespace korvan::retro::testing {

namespace fs = std::filesystem;
using shell::testing::app;

class RetroFixture : public shell::testing::ShellFixture {
  public:
    RetroFixture() : services(session), module(services) { useDataFolders(); }

    dictionary::PersonRecord addPatient(const std::string& number, const std::string& surname,
                                        const std::string& name = "Иван",
                                        const std::string& patronymic = "",
                                        std::int32_t birthday = dictionary::dayNumber(1970, 5, 20),
                                        std::uint8_t sex = 1) {
        dictionary::PersonRecord p;
        p.NUMBER = number;
        p.FIRSTNAME = surname;
        p.SECONDNAME = name;
        p.LASTNAME = patronymic;
        p.BIRTHDAY = birthday;
        p.SEX = sex;
        auto id = tables().persons().insert(p);
        if (!id) ADD_FAILURE() << id.error().message;
        return p;
    }

    // An examination stored with an analysis whose indices are `indices`; without analysis
    // when `withAnalysis` is false.
    dictionary::InspectionRecord addExamination(dictionary::InspectionRecord r,
                                                const dictionary::ExaminationIndices& indices = {},
                                                bool withAnalysis = true) {
        const auto blob = withAnalysis ? blobWith(indices) : std::vector<std::uint8_t>();
        const auto analysis = pulvek::decodeAnalysisBlob(blob);
        auto id = tables().inspections().insert(r, analysis ? &*analysis : nullptr);
        if (!id) ADD_FAILURE() << id.error().message;
        return r;
    }
    dictionary::InspectionRecord addExamination(const std::string& number, std::int32_t date,
                                                std::int32_t time, double mato = 800) {
        dictionary::InspectionRecord r;
        r.NUMBER = number;
        r.RESDATE = date;
        r.RESTIME = time;
        dictionary::ExaminationIndices x;
        x.MATO = mato;
        return addExamination(r, x);
    }

    shell::testing::ScriptedServices services;
    Module module;
};

}  // namespace korvan::retro::testing
