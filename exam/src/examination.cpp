/*
 * Opens a stored examination for the results window and derives what it shows: the warning, the
 * norms' age note, the statistics rows, the predisposition text and, on request, the chart data.
 * openExamination reads the inspection, then its analysis, then the knowledge base, and stops at
 * the first error. The one exception is a damaged analysis blob, which gives an examination
 * without norms, statistics or a warning. The other functions give texts for its enums, compare
 * inspection records and name the files kept in the working folder's Template folder.
 */
#include "exam/examination.h"

#include <set>
#include <string_view>

#include "dictionary/dates.h"
#include "exam/somatic.h"
#include "stored_values.h"

namespace exam {

std::string warningText(Warning w) {
    switch (w) {
        case Warning::PoorQuality:
            return "Неудовлетворительное качество анализа ЭКГ.";
        case Warning::Extrasystoles:
            return "Внимание!\r\nОбнаружена экстрасистолия.";
        case Warning::None:
            break;
    }
    return {};
}

Warning warningFor(const pulvek::KorvanGroup& korvan,
                   const std::optional<pulvek::NormaGroup>& norma) {
    // Poor quality is checked first and hides any extrasystole warning. Extrasystoles are judged
    // only against norms, and either count reaching its norm is enough.
    if (korvan.VALIDTESTING >= kPoorQualityFrom) return Warning::PoorQuality;
    if (norma && (korvan.ES >= norma->ES || korvan.GRES >= norma->GRES))
        return Warning::Extrasystoles;
    return Warning::None;
}

NormsAge normsAge(std::int32_t birthday, std::int32_t examinationDate) {
    // Dates are compared as numbers; a birthday on the examination date still matches.
    if (birthday <= 0) return NormsAge::NoBirthday;
    if (birthday > examinationDate) return NormsAge::BirthdayAfterExamination;
    return NormsAge::Matched;
}

std::string normsAgeNote(NormsAge a) {
    switch (a) {
        case NormsAge::NoBirthday:
            return "Нормы не соответствуют возрасту: дата рождения не указана.";
        case NormsAge::BirthdayAfterExamination:
            return "Нормы не соответствуют возрасту: дата рождения позже даты обследования.";
        case NormsAge::Matched:
            break;
    }
    return {};
}

bool storedValuesDamaged(const pulvek::KorvanGroup& korvan, const pulvek::ExtremumGroup& peaks) {
    return !detail::impossibleFields(korvan, peaks).empty();
}

dictionary::Result<std::unique_ptr<Examination>> openExamination(
    dictionary::Session& tables, const dictionary::Stored<dictionary::PersonRecord>& patient,
    dictionary::RowId id, std::uint8_t standartByte, NormsRequest norms, Charts charts) {
    auto e = std::make_unique<Examination>();
    e->patient = patient;
    auto found = tables.inspections().fetch(id);
    // A failed fetch returns its error; a fetch that finds nothing becomes NoRecord.
    if (!found) return found.error();
    if (!*found) {
        return dictionary::Error{dictionary::ErrorCode::NoRecord,
                                 "Inspection",
                                 {},
                                 "Inspection: the examination is gone"};
    }
    e->inspection = **found;
    const dictionary::PersonRecord& p = patient.record;
    e->pass.SEX = p.SEX;
    e->ageYears = dictionary::wholeYears(p.BIRTHDAY, e->inspection.record.RESDATE);

    auto analysis = tables.inspections().readAnalysis(id);
    // Only BadBlob is tolerated. The examination then opens with an empty korvan group, so later
    // readers never meet a null group.
    if (!analysis && analysis.error().code != dictionary::ErrorCode::BadBlob)
        return analysis.error();
    e->analysisUsable = bool(analysis);
    if (analysis) {
        e->korvan = std::move(analysis->korvan);
        e->extremum = analysis->extremum;
    } else {
        e->korvan = std::make_unique<pulvek::KorvanGroup>();
    }

    auto kb = tables.knowledge();
    auto fsys = kb.allFsys();
    // The knowledge base is read even for an unusable analysis, and if that read fails, the whole
    // open fails.
    if (!fsys) return fsys.error();
    e->predisposition = somaticText(p.LOMTANGROUP.REZULT121, p.SEX, *fsys);

    const bool withCharts = charts == Charts::Derived;
    // Without an analysis, the norms, statistics, normsAge and warning keep their defaults.
    if (!e->analysisUsable) {
        if (withCharts) e->charts = chartDataWithoutAnalysis(p.LOMTANGROUP.REZULT122);
        return e;
    }
    const std::set<std::string_view> impossible = detail::impossibleFields(*e->korvan, e->extremum);
    // No norms from a test length, mode or spread that no analysis stores (a test of 24 days
    // has norms of its own, but not this patient's).
    const bool normsInputsPossible = !impossible.count("KGT:TESTINGTIME") &&
                                     !impossible.count("KGT:MO") && !impossible.count("KGT:SKO");
    if (normsInputsPossible) e->norma = norms(*e->korvan, p.SEX, e->ageYears, standartByte);
    // The age note is judged only when norms exist.
    if (e->norma) e->normsAge = normsAge(p.BIRTHDAY, e->inspection.record.RESDATE);
    // Missing norms alone count as damage, and so does any impossible field, even when norms were
    // found.
    e->analysisDamaged = !e->norma || !impossible.empty();
    e->statistics = statisticsRows(*e->korvan, e->norma);
    if (withCharts) {
        auto spectr = kb.spectr();
        if (!spectr) return spectr.error();
        // Without norms the histogram's zones have no limits: its columns take one colour.
        e->charts = chartData(*e->korvan, e->extremum, e->norma.value_or(pulvek::NormaGroup{}),
                              *spectr, p.SEX, p.LOMTANGROUP.REZULT122);
    }
    e->warning = warningFor(*e->korvan, e->norma);
    return e;
}

bool inspectionChanged(const dictionary::InspectionRecord& opened,
                       const dictionary::InspectionRecord& now) {
    using dictionary::Inspections;
    // Compares the two records in their stored form, so only what Inspections::asStored keeps can
    // count as a change.
    return !(Inspections::asStored(opened) == Inspections::asStored(now));
}

std::filesystem::path somaticFilePath(const std::filesystem::path& workingFolder) {
    return workingFolder / "Template" / "Temp.txt";
}

std::vector<std::filesystem::path> chartPicturePaths(const std::filesystem::path& workingFolder) {
    std::vector<std::filesystem::path> out;
    for (const char* name : {"Graph1.png", "Graph3.png", "Graph4.png", "Graph5.png"}) {
        out.push_back(workingFolder / "Template" / name);
    }
    return out;
}

}  // namespace exam
