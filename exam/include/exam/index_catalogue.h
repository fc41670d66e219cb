#pragma once
// The indices of an examination as every list, file and chart names them: one catalogue of
// each index's caption, the section it stands in, how its value is written and where the value
// is read from. The statistics list (whose rows the report prints), the export's columns and
// the index dynamics take these from here, so an index reads the same wherever it is named;
// each of them keeps its own choice of indices, its norms and what it computes beside.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "dictionary/inspections.h"
#include "exam/number_format.h"

namespace exam {

// The sections the indices stand in, in the order they are shown.
enum class IndexSection : std::uint8_t {
    Statistical,
    Histographic,
    Scattergram,
    Orthostatic,
    Spectral,
    Disorders,
};
inline constexpr int kIndexSections = 6;

// The section's caption: the statistics list's heading over its rows (with a colon after it),
// the export's first line over its first column.
constexpr const char* sectionCaption(IndexSection section) {
    constexpr const char* kCaptions[kIndexSections] = {
        "Статистические показатели", "Гистографические показатели",      "Показатели скатерограммы",
        "Ортостатическая проба",     "Показатели спектрального анализа", "Нарушения корвана",
    };
    return kCaptions[std::size_t(section)];
}

// Every index, in catalogue order: the order of the statistics list and of the export's columns.
enum class Index : std::uint8_t {
    NTRUE,
    NN50,
    PNN50,
    CSS,
    PARS,
    MATO,
    SKO,
    RMSSD,
    SDSD,
    CV,
    AS,
    EX,
    CD,
    CSS_CD,
    MO,
    AMO,
    RRMIN,
    RRMAX,
    TINN,
    VR,
    IVR,
    PAPR,
    VPR,
    INB,
    SCATTERHEAP,
    K_30_15,
    TP,
    SO,
    SM,
    SD,
    SO_MS2,
    SM_MS2,
    SD_MS2,
    SM_SD,
    IC,
    IAPNC,
    TM,
    TD,
    ES,
    GRES,
    ARTEFACTS,
    BLRR
};

struct IndexInfo {
    Index index;
    const char* caption;  // "rNN - Математическое ожидание, мс"
    IndexSection section;
    // The value as the statistics list writes it: positions, decimals, grouping of thousands,
    // then the unit (" мc" and " c" end in the Latin letter c, " мс" in the Cyrillic one, as
    // the lists have always written them). The export rounds it to the same decimals.
    NumberFormat format;
    const char* unit;
    // The value from the stored indices, in the unit its caption names: the shortest and
    // longest interval and the triangular index in ms, from the seconds stored.
    double (*value)(const dictionary::ExaminationIndices&);
};

inline constexpr IndexInfo kIndexCatalogue[] = {
    {Index::NTRUE, "Количество NN-интервалов", IndexSection::Statistical, NumberFormat{3, 0}, "",
     [](const auto& x) { return double(x.NTRUE); }},
    {Index::NN50, "NN50", IndexSection::Statistical, NumberFormat{10, 0}, "",
     [](const auto& x) { return double(x.NN50); }},
    {Index::PNN50, "pNN50", IndexSection::Statistical, NumberFormat{13, 2}, " %",
     [](const auto& x) { return x.PNN50; }},
    {Index::CSS, "ЧСС, уд/мин", IndexSection::Statistical, NumberFormat{4, 0}, "",
     [](const auto& x) { return x.CSS; }},
    {Index::PARS, "ПАРС, усл. ед.", IndexSection::Statistical, NumberFormat{2, 0, true}, "",
     [](const auto& x) { return double(x.PARS); }},
    {Index::MATO, "rNN - Математическое ожидание, мс", IndexSection::Statistical,
     NumberFormat{10, 2}, " мc", [](const auto& x) { return x.MATO; }},
    {Index::SKO, "SDNN - Среднеквадратическое отклонение, мс", IndexSection::Statistical,
     NumberFormat{10, 2}, " мc", [](const auto& x) { return x.SKO; }},
    {Index::RMSSD, "RMSSD, мс", IndexSection::Statistical, NumberFormat{14, 2}, " мс",
     [](const auto& x) { return x.RMSSD; }},
    {Index::SDSD, "SDSD, мс", IndexSection::Statistical, NumberFormat{14, 2}, " мс",
     [](const auto& x) { return x.SDSD; }},
    {Index::CV, "CV - Коэффициент вариации, %", IndexSection::Statistical, NumberFormat{9, 2}, " %",
     [](const auto& x) { return x.CV; }},
    {Index::AS, "Ass - Асимметрия", IndexSection::Statistical, NumberFormat{7, 2}, "",
     [](const auto& x) { return x.AS; }},
    {Index::EX, "Ex - Эксцесс", IndexSection::Statistical, NumberFormat{7, 2}, "",
     [](const auto& x) { return x.EX; }},
    {Index::CD, "ЧД - частота дыхания в минуту", IndexSection::Statistical,
     NumberFormat{5, 2, true}, "", [](const auto& x) { return x.CD; }},
    {Index::CSS_CD, "ЧСС/ЧД", IndexSection::Statistical, NumberFormat{5, 2, true}, "",
     [](const auto& x) { return x.CSS_CD; }},

    {Index::MO, "MO - Мода, с", IndexSection::Histographic, NumberFormat{10, 2}, " c",
     [](const auto& x) { return x.MO; }},
    {Index::AMO, "AMO - Амплитуда моды, %", IndexSection::Histographic, NumberFormat{9, 2}, " %",
     [](const auto& x) { return x.AMO; }},
    {Index::RRMIN, "min NN - Минимум, мс", IndexSection::Histographic, NumberFormat{10, 2}, " мc",
     [](const auto& x) { return x.RRMIN * 1000; }},
    {Index::RRMAX, "max NN - Максимум, мс", IndexSection::Histographic, NumberFormat{10, 2}, " мc",
     [](const auto& x) { return x.RRMAX * 1000; }},
    // The variation range in ms, then in seconds as stored: each with the unit of its own value.
    {Index::TINN, "TINN - Триангулярный индекс, мс", IndexSection::Histographic,
     NumberFormat{10, 2}, " мс", [](const auto& x) { return x.VR * 1000; }},
    {Index::VR, "MxDMn - Вариационный размах, с", IndexSection::Histographic, NumberFormat{10, 2},
     " c", [](const auto& x) { return x.VR; }},
    {Index::IVR, "AMO/MxDMn - Индекс вегетативного равновесия, усл. ед.",
     IndexSection::Histographic, NumberFormat{9, 2}, "", [](const auto& x) { return x.IVR; }},
    {Index::PAPR, "AMO/MO - Показатель адекватности процессов регуляции, усл. ед.",
     IndexSection::Histographic, NumberFormat{6, 2}, "", [](const auto& x) { return x.PAPR; }},
    {Index::VPR, "1/(MO*MxDMn) - Вегетативный показатель равновесия, усл. ед.",
     IndexSection::Histographic, NumberFormat{6, 2}, "", [](const auto& x) { return x.VPR; }},
    {Index::INB, "SI - Стресс-индекс (Индекс напряжения), усл. ед.", IndexSection::Histographic,
     NumberFormat{9, 2}, "", [](const auto& x) { return x.INB; }},

    {Index::SCATTERHEAP, "Кучность, усл. ед.", IndexSection::Scattergram, NumberFormat{13, 2}, "",
     [](const auto& x) { return x.SCATTERHEAP; }},

    {Index::K_30_15, "K30/15", IndexSection::Orthostatic, NumberFormat{5, 2}, "",
     [](const auto& x) { return x.K_30_15; }},

    {Index::TP, "TP - Суммарная мощность спектра, с^2/1000", IndexSection::Spectral,
     NumberFormat{9, 2}, "", [](const auto& x) { return x.TP; }},
    {Index::SO, "VLF - Мощность медленных волн 2-го порядка, %", IndexSection::Spectral,
     NumberFormat{9, 2}, " %", [](const auto& x) { return x.SO; }},
    {Index::SM, "LF - Мощность медленных волн 1-го порядка, %", IndexSection::Spectral,
     NumberFormat{9, 2}, " %", [](const auto& x) { return x.SM; }},
    {Index::SD, "HF - Мощность дыхательных волн, %", IndexSection::Spectral, NumberFormat{9, 2},
     " %", [](const auto& x) { return x.SD; }},
    {Index::SO_MS2, "VLF - Мощность медленных волн 2-го порядка, мс^2", IndexSection::Spectral,
     NumberFormat{14, 2}, " мс^2", [](const auto& x) { return x.SO_MS2; }},
    {Index::SM_MS2, "LF - Мощность медленных волн 1-го порядка, мс^2", IndexSection::Spectral,
     NumberFormat{14, 2}, " мс^2", [](const auto& x) { return x.SM_MS2; }},
    {Index::SD_MS2, "HF - Мощность дыхательных волн, мс^2", IndexSection::Spectral,
     NumberFormat{14, 2}, " мс^2", [](const auto& x) { return x.SD_MS2; }},
    {Index::SM_SD, "LF/HF - Относительная активность симпатического НЦ", IndexSection::Spectral,
     NumberFormat{9, 2}, "", [](const auto& x) { return x.SM_SD; }},
    {Index::IC, "(VLF+LF)/HF - Индекс централизации, усл. ед.", IndexSection::Spectral,
     NumberFormat{6, 2}, "", [](const auto& x) { return x.IC; }},
    {Index::IAPNC, "VLF/LF - Индекс активации подкоркового НЦ, усл. ед.", IndexSection::Spectral,
     NumberFormat{6, 2}, "", [](const auto& x) { return x.IAPNC; }},
    {Index::TM, "Оценка длительности медленных волн, с", IndexSection::Spectral,
     NumberFormat{10, 2}, " c", [](const auto& x) { return x.TM; }},
    {Index::TD, "Оценка длительности дыхательных волн, с", IndexSection::Spectral,
     NumberFormat{10, 2}, " c", [](const auto& x) { return x.TD; }},

    {Index::ES, "Экстрасистолы, шт.", IndexSection::Disorders, NumberFormat{3, 0, true}, "",
     [](const auto& x) { return double(x.ES); }},
    {Index::GRES, "Гр. экстрасистолы, шт.", IndexSection::Disorders, NumberFormat{3, 0, true}, "",
     [](const auto& x) { return double(x.GRES); }},
    {Index::ARTEFACTS, "Артефакты, шт.", IndexSection::Disorders, NumberFormat{3, 0, true}, "",
     [](const auto& x) { return double(x.ARTEFACTS); }},
    {Index::BLRR, "Пропуски, шт.", IndexSection::Disorders, NumberFormat{3, 0, true}, "",
     [](const auto& x) { return double(x.BLRR); }},
};

inline constexpr int kIndexCount = int(std::size(kIndexCatalogue));

// Every index once, in the place its enumerator names, and the sections in their order, each
// one stretch of the catalogue: what reads an index by its enumerator reads its own entry, and
// a heading opens each section once.
static_assert(kIndexCount == int(Index::BLRR) + 1);
static_assert([] {
    for (int k = 0; k < kIndexCount; ++k) {
        if (kIndexCatalogue[k].index != Index(k)) return false;
        if (k > 0 && kIndexCatalogue[k].section < kIndexCatalogue[k - 1].section) return false;
    }
    return kIndexCatalogue[0].section == IndexSection::Statistical &&
           kIndexCatalogue[kIndexCount - 1].section == IndexSection::Disorders;
}());

constexpr const IndexInfo& indexInfo(Index index) {
    return kIndexCatalogue[std::size_t(index)];
}

}  // namespace exam
