/*
 * Tests how a stored examination is opened. The Stored fixture builds a fresh knowledge folder,
 * inserts one patient and inspection rows carrying an analysis BLOB from analyse(), then opens
 * them with openExamination. The golden test checks the shown rows against referenceRows, a
 * separate rendering of the same groups. That rendering uses its own decimal formatter (refFixed,
 * refPlain) and norms read straight from the library through libraryNorms. Other tests cover the
 * age given to the norms, unusable or missing analysis, report mode without charts, missing rows
 * or files, the warning precedence, change detection and the template file paths.
 */
#include "exam/examination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "dictionary/dates.h"
#include "dictionary/testing/database_faults.h"
#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "exam/testing/shown_rows.h"
#include "exam/testing/stored_blob.h"
#include "pulvek/library.h"
#include "pulvek/norms.h"

namespace exam {
namespace {

using testing::analyse;
using testing::Analysed;
using testing::KnowledgeFolder;

// The norm group the library returns for the stored result, asked as the exported functions
// are asked: band convention, the group handed back, then sex and age.
pulvek::NormaGroup libraryNorms(const std::vector<std::uint8_t>& blob, std::uint8_t standart,
                                std::uint8_t sex, std::int32_t age) {
    // The two buffers are sized exactly to the group byte counts that the fixed-extent spans
    // require. A false return from splitAnalysisBlob only records a failure; the function still
    // goes on to read norms.
    std::vector<std::uint8_t> korvan(pulvek::kKorvanGroupBytes),
        extremum(pulvek::kExtremumGroupBytes);
    EXPECT_TRUE(pulvek::splitAnalysisBlob(
        blob, std::span<std::uint8_t, pulvek::kKorvanGroupBytes>(korvan.data(), korvan.size()),
        std::span<std::uint8_t, pulvek::kExtremumGroupBytes>(extremum.data(), extremum.size())));
    // The band convention and the korvan group are both set before GetNormaAddress is read, so the
    // norms returned reflect them.
    pulvek::Library lib(pulvek::Environment{});
    lib.SetStandart(standart);
    lib.SetKorvanGroup(korvan.data());
    pulvek::NormaGroup n;
    // GetNormaAddress yields the start of kNormaGroupBytes bytes, which readBytes decodes into a
    // NormaGroup value for comparison.
    pulvek::readBytes(std::span<const std::uint8_t, pulvek::kNormaGroupBytes>(
                          lib.GetNormaAddress(sex, age), pulvek::kNormaGroupBytes),
                      n);
    return n;
}

class Stored : public ::testing::Test {
  protected:
    // Runs before every test, so each test starts from freshly built tables and files.
    void SetUp() override { kb.build(); }

    // REZULT122's twelfth value, 12.345, is what later shows as synthesis value 12.35. The person
    // NUMBER equals the one given to each inspection. On a failed insert the id is 0 and a failure
    // is recorded.
    dictionary::Stored<dictionary::PersonRecord> addPatient(std::uint8_t sex,
                                                            std::int32_t birthday) {
        dictionary::PersonRecord p;
        p.NUMBER = "00017/07/П";
        p.FIRSTNAME = "Петрова";
        p.SECONDNAME = "Анна";
        p.SEX = sex;
        p.BIRTHDAY = birthday;
        p.LOMTANGROUP.REZULT121 = {36, 101, 20, 21, 25, 25, 23, 26, 26, 30, 25, 26};
        p.LOMTANGROUP.REZULT122 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 11, 12.345};
        auto id = kb.tables().persons().insert(p);
        EXPECT_TRUE(id) << id.error().message;
        return {id ? *id : 0, p};
    }
    // An empty or undecodable blob yields no analysis, so a null pointer is passed and the row is
    // stored without one; the unusable-analysis tests rely on this.
    dictionary::RowId addExamination(std::int32_t date, const std::vector<std::uint8_t>& blob) {
        dictionary::InspectionRecord r;
        r.NUMBER = "00017/07/П";
        r.RESDATE = date;
        r.RESTIME = dictionary::clockValue(9, 30, 0);
        r.THEME = "Фон";
        r.COMMENT = "Запись в покое.";
        const auto analysis = pulvek::decodeAnalysisBlob(blob);
        auto id = kb.tables().inspections().insert(r, analysis ? &*analysis : nullptr);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : 0;
    }
    // Uses pulvek::normaOf as the norm source and convention 0 by default. Returns nullptr after
    // recording the error, so callers must ASSERT on the result before using it.
    std::unique_ptr<Examination> open(const dictionary::Stored<dictionary::PersonRecord>& p,
                                      dictionary::RowId id, std::uint8_t standart = 0) {
        auto e = openExamination(kb.tables(), p, id, standart, pulvek::normaOf);
        EXPECT_TRUE(e) << (e ? "" : e.error().message);
        return e ? std::move(*e) : nullptr;
    }
    KnowledgeFolder kb;
};

// --- an independent text of the 48 rows ------------------------------------------------------

// The exact decimal expansion of the REAL, rounded half away from zero on its digits.
std::string refFixed(double v, int decimals, bool grouped = false, int width = 0) {
    // A non-finite value shows as a single "-" right-aligned in the width; for example, width 5
    // gives four blanks and "-".
    if (!std::isfinite(v)) return std::string(std::max(0, width - 1), ' ') + "-";
    char buf[512];
    // Prints the magnitude with 80 fractional digits, so rounding is decided below on the printed
    // digits rather than by printf at the target precision; the sign is handled separately at the
    // end.
    std::snprintf(buf, sizeof buf, "%.80f", std::fabs(v));
    std::string s = buf;
    const std::size_t point = s.find('.');
    // Integer digits followed by the first `decimals` fractional digits, e.g. 0.125 at 2 decimals
    // gives "012", with '5' as the next digit.
    std::string digits = s.substr(0, point) + s.substr(point + 1, std::size_t(decimals));
    // Only the first dropped digit is looked at: 5 or more rounds the magnitude up, so 0.125
    // becomes "013", i.e. "0.13".
    if (s[point + 1 + std::size_t(decimals)] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
        if (i < 0) {
            digits.insert(0, "1");
        } else {
            ++digits[std::size_t(i)];
        }
    }
    std::string whole = digits.substr(0, digits.size() - std::size_t(decimals));
    const std::string frac = digits.substr(digits.size() - std::size_t(decimals));
    // Removes leading zeros but always keeps at least one digit, so a zero integer part stays "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    if (grouped) {
        // Inserts a comma before every third digit from the right, e.g. 1234567 becomes
        // "1,234,567".
        for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(std::size_t(at), ",");
    }
    std::string out = whole + (decimals ? "." + frac : "");
    // The minus sign is added only when a nonzero digit survives, so -0.001 at 2 decimals shows
    // "0.00", not "-0.00".
    if (v < 0 && out.find_first_not_of("0.,") != std::string::npos) out = "-" + out;
    // Right-aligns to the width; text longer than the width is left uncut.
    if (int(out.size()) < width) out.insert(0, std::size_t(width) - out.size(), ' ');
    return out;
}

std::string refPlain(double v) {
    // Whole numbers print without a point. Others print at four decimals with trailing zeros
    // dropped, e.g. 0.5 gives "0.5000", then "0.5".
    if (v == std::trunc(v)) return refFixed(v, 0);
    std::string s = refFixed(v, 4);
    while (s.back() == '0') s.pop_back();
    return s;
}

// One expected row, with the same four fields that the text() overloads serialise.
struct RefRow {
    std::string caption, value, norm;
    RowKind kind;
};

// The rows as the list of indices defines them, written out one by one from the decoded
// groups with the reference formats above.
std::vector<RefRow> referenceRows(const pulvek::KorvanGroup& g, const pulvek::NormaGroup& n) {
    std::vector<RefRow> out;
    // Both bounds are inclusive. Rows that need strict comparisons build their kind inline
    // instead.
    const auto in = [](double v, double lo, double hi) {
        return v >= lo && v <= hi ? RowKind::Inside : RowKind::Outside;
    };
    // Norm arrays are read at elements 1 and 2 as the lower and upper bound.
    const auto pairPlain = [](const auto& p) { return refPlain(p[1]) + " - " + refPlain(p[2]); };
    const auto pairF = [](const auto& p, int w, int d, bool gr) {
        return refFixed(p[1], d, gr, w) + " - " + refFixed(p[2], d, gr, w);
    };
    // Heading rows carry an empty value and norm text.
    const auto head = [&](const char* c) { out.push_back({c, "", "", RowKind::Heading}); };
    const auto add = [&](const char* c, std::string v, std::string nt, RowKind k) {
        out.push_back({c, std::move(v), std::move(nt), k});
    };
    // Captions, unit suffixes and padding must match the shown text byte for byte, since the
    // golden test compares whole strings.
    head("Статистические показатели:");
    add("   Количество NN-интервалов", refFixed(g.NTRUE, 0, false, 3), pairPlain(n.NN),
        in(g.NTRUE, n.NN[1], n.NN[2]));
    add("   NN50", refFixed(g.NN50, 0, false, 10), pairPlain(n.NN50),
        in(g.NN50, n.NN50[1], n.NN50[2]));
    add("   pNN50", refFixed(g.PNN50, 2, false, 13) + " %", pairPlain(n.PNN50),
        in(g.PNN50, n.PNN50[1], n.PNN50[2]));
    add("   ЧСС, уд/мин", refFixed(g.CSS, 0, false, 4), pairF(n.CSS, 4, 0, false),
        in(g.CSS, n.CSS[1], n.CSS[2]));
    // PARS is followed by NSR[1..5] in parentheses, each padded to width 2, e.g. PARS 3 with NSR
    // 1,0,2,0,0 gives " 3 ( 1, 0, 2, 0, 0 )".
    std::string pars = refFixed(g.PARS, 0, true, 2) + " (";
    for (std::size_t k = 1; k <= 5; ++k)
        pars += (k > 1 ? "," : "") + refFixed(g.NSR[k], 0, false, 2);
    add("   ПАРС, усл. ед.", pars + " )", pairPlain(n.PARS), in(g.PARS, n.PARS[1], n.PARS[2]));
    add("   rNN - Математическое ожидание, мс", refFixed(g.MATO, 2, false, 10) + " мc",
        pairF(n.MATO, 5, 0, true), in(g.MATO, n.MATO[1], n.MATO[2]));
    add("   SDNN - Среднеквадратическое отклонение, мс", refFixed(g.SKO, 2, false, 10) + " мc",
        pairPlain(n.SKO), in(g.SKO, n.SKO[1], n.SKO[2]));
    add("   RMSSD, мс", refFixed(g.RMSSD, 2, false, 14) + " мс", pairPlain(n.RMSSD),
        in(g.RMSSD, n.RMSSD[1], n.RMSSD[2]));
    add("   SDSD, мс", refFixed(g.SDSD, 2, false, 14) + " мс", pairPlain(n.SDSD),
        in(g.SDSD, n.SDSD[1], n.SDSD[2]));
    add("   CV - Коэффициент вариации, %", refFixed(g.CV, 2, false, 9) + " %", pairPlain(n.CV),
        in(g.CV, n.CV[1], n.CV[2]));
    add("   Ass - Асимметрия", refFixed(g.AS, 2, false, 7),
        "(" + refPlain(n.AS[1]) + ") - " + refPlain(n.AS[2]), in(g.AS, n.AS[1], n.AS[2]));
    // The norm text shows n.EX, but the kind is decided against the fixed bounds -1 and 1.
    add("   Ex - Эксцесс", refFixed(g.EX, 2, false, 7),
        "(" + refPlain(n.EX[1]) + ") - " + refPlain(n.EX[2]), in(g.EX, -1, 1));
    // The breathing rate is derived as 60 / TD, so TD = 4 gives 15.00.
    add("   ЧД - частота дыхания в минуту", refFixed(60 / g.TD, 2, true, 5),
        pairF(n.CD, 5, 2, true), in(60 / g.TD, n.CD[1], n.CD[2]));
    // CSS divided by 60 / TD, written as TD * CSS / 60, e.g. CSS 72 and TD 5 gives 6.00.
    add("   ЧСС/ЧД", refFixed(g.TD * g.CSS / 60, 2, true, 5), pairPlain(n.CSS_CD),
        in(g.TD * g.CSS / 60, n.CSS_CD[1], n.CSS_CD[2]));
    head("Гистографические показатели:");
    add("   MO - Мода, с", refFixed(g.MO, 2, false, 10) + " c", pairF(n.MO, 6, 2, true),
        in(g.MO, n.MO[1], n.MO[2]));
    add("   AMO - Амплитуда моды, %", refFixed(g.AMO, 2, false, 9) + " %", pairPlain(n.AMO),
        in(g.AMO, n.AMO[1], n.AMO[2]));
    // RRMIN and RRMAX are scaled by 1000 to the milliseconds of the caption. Both bounds are
    // strict: a value equal to the norm is Outside.
    add("   min NN - Минимум, мс", refFixed(g.RRMIN * 1000, 2, false, 10) + " мc",
        "больше  " + refFixed(n.RRMIN, 0, true, 4),
        g.RRMIN * 1000 > n.RRMIN ? RowKind::Inside : RowKind::Outside);
    add("   max NN - Максимум, мс", refFixed(g.RRMAX * 1000, 2, false, 10) + " мc",
        "меньше " + refFixed(n.RRMAX, 0, true, 4),
        g.RRMAX * 1000 < n.RRMAX ? RowKind::Inside : RowKind::Outside);
    // The value is VR times 1000 and the norm text shows n.TINN, while the kind is decided against
    // the VR norms.
    add("   TINN - Триангулярный индекс, мс", refFixed(g.VR * 1000, 2, false, 10) + " мс",
        pairF(n.TINN, 5, 0, true), in(g.VR, n.VR[1], n.VR[2]));
    add("   MxDMn - Вариационный размах, с", refFixed(g.VR, 2, false, 10) + " c",
        pairF(n.VR, 6, 2, true), in(g.VR, n.VR[1], n.VR[2]));
    // Both bounds are strict here, unlike in().
    add("   AMO/MxDMn - Индекс вегетативного равновесия, усл. ед.", refFixed(g.IVR, 2, false, 9),
        pairPlain(n.IVR),
        g.IVR > n.IVR[1] && g.IVR < n.IVR[2] ? RowKind::Inside : RowKind::Outside);
    add("   AMO/MO - Показатель адекватности процессов регуляции, усл. ед.",
        refFixed(g.PAPR, 2, false, 6), pairF(n.PAPR, 6, 2, false),
        in(g.PAPR, n.PAPR[1], n.PAPR[2]));
    add("   1/(MO*MxDMn) - Вегетативный показатель равновесия, усл. ед.",
        refFixed(g.VPR, 2, false, 6), pairF(n.VPR, 6, 2, false), in(g.VPR, n.VPR[1], n.VPR[2]));
    add("   SI - Стресс-индекс (Индекс напряжения), усл. ед.", refFixed(g.INB, 2, false, 9),
        pairPlain(n.INB), in(g.INB, n.INB[1], n.INB[2]));
    head("Показатели скатерограммы:");
    add("   Кучность, усл. ед.", refFixed(g.SCATTERHEAP, 2, false, 13),
        pairF(n.SCATTERHEAP, 6, 2, false), in(g.SCATTERHEAP, n.SCATTERHEAP[1], n.SCATTERHEAP[2]));
    head("Ортостатическая проба:");
    // Strictly greater than the single norm value.
    add("   K30/15", refFixed(g.K_30_15, 2, false, 5), "больше " + refPlain(n.K_30_15),
        g.K_30_15 > n.K_30_15 ? RowKind::Inside : RowKind::Outside);
    head("Показатели спектрального анализа:");
    add("   TP - Суммарная мощность спектра, с^2/1000", refFixed(g.TP, 2, false, 9),
        pairPlain(n.TP), in(g.TP, n.TP[1], n.TP[2]));
    add("   VLF - Мощность медленных волн 2-го порядка, %", refFixed(g.SO, 2, false, 9) + " %",
        pairPlain(n.SO), in(g.SO, n.SO[1], n.SO[2]));
    add("   LF - Мощность медленных волн 1-го порядка, %", refFixed(g.SM, 2, false, 9) + " %",
        pairPlain(n.SM), in(g.SM, n.SM[1], n.SM[2]));
    add("   HF - Мощность дыхательных волн, %", refFixed(g.SD, 2, false, 9) + " %", pairPlain(n.SD),
        in(g.SD, n.SD[1], n.SD[2]));
    add("   VLF - Мощность медленных волн 2-го порядка, мс^2",
        refFixed(g.SO_MS2, 2, false, 14) + " мс^2", pairF(n.SO_MS2, 7, 2, false),
        in(g.SO_MS2, n.SO_MS2[1], n.SO_MS2[2]));
    add("   LF - Мощность медленных волн 1-го порядка, мс^2",
        refFixed(g.SM_MS2, 2, false, 14) + " мс^2", pairF(n.SM_MS2, 7, 2, false),
        in(g.SM_MS2, n.SM_MS2[1], n.SM_MS2[2]));
    add("   HF - Мощность дыхательных волн, мс^2", refFixed(g.SD_MS2, 2, false, 14) + " мс^2",
        pairF(n.SD_MS2, 7, 2, false), in(g.SD_MS2, n.SD_MS2[1], n.SD_MS2[2]));
    add("   LF/HF - Относительная активность симпатического НЦ", refFixed(g.SM_SD, 2, false, 9),
        pairPlain(n.SM_SD), in(g.SM_SD, n.SM_SD[1], n.SM_SD[2]));
    add("   (VLF+LF)/HF - Индекс централизации, усл. ед.", refFixed(g.IC, 2, false, 6),
        pairPlain(n.IC), in(g.IC, n.IC[1], n.IC[2]));
    add("   VLF/LF - Индекс активации подкоркового НЦ, усл. ед.", refFixed(g.IAPNC, 2, false, 6),
        pairPlain(n.IAPNC), in(g.IAPNC, n.IAPNC[1], n.IAPNC[2]));
    add("   Оценка длительности медленных волн, с", refFixed(g.TM, 2, false, 10) + " c",
        pairF(n.TM, 5, 2, false), in(g.TM, n.TM[1], n.TM[2]));
    add("   Оценка длительности дыхательных волн, с", refFixed(g.TD, 2, false, 10) + " c",
        pairF(n.TD, 5, 2, false), in(g.TD, n.TD[1], n.TD[2]));
    head("Нарушения корвана:");
    // Extrasystoles must be strictly below the norm. The group row shows the fixed text "0" but
    // compares with n.GRES. Artefacts and blanks are always Inside.
    add("   Экстрасистолы, шт.", refFixed(g.ES, 0, true, 3), "меньше " + refPlain(n.ES),
        g.ES < n.ES ? RowKind::Inside : RowKind::Outside);
    add("   Гр. экстрасистолы, шт.", refFixed(g.GRES, 0, true, 3), "0",
        g.GRES < n.GRES ? RowKind::Inside : RowKind::Outside);
    add("   Артефакты, шт.", refFixed(g.ARTEFACTS, 0, true, 3), "0", RowKind::Inside);
    add("   Пропуски, шт.", refFixed(g.BLRR, 0, true, 3), "0", RowKind::Inside);
    return out;
}

// One line per row, fields joined by "|" and the kind as an integer, so a failed comparison points
// at the differing row.
std::string text(const std::vector<RefRow>& rows) {
    std::string s;
    for (const auto& r : rows)
        s += r.caption + "|" + r.value + "|" + r.norm + "|" + std::to_string(int(r.kind)) + "\n";
    return s;
}
// The shown text is taken through the testing helpers shownValue and shownNorm, which produce the
// same fields for the real rows.
std::string text(const std::vector<StatisticsRow>& rows) {
    std::string s;
    for (const auto& r : rows)
        s += r.caption + "|" + testing::shownValue(r) + "|" + testing::shownNorm(r) + "|" +
             std::to_string(int(r.kind)) + "\n";
    return s;
}

// The whole list of a stored examination against the same list written out independently
// from the groups the BLOB decodes to, with the norms that the library itself returns.
TEST_F(Stored, GoldenStatisticsOfAStoredExamination) {
    const std::int32_t date = dictionary::dayNumber(2007, 3, 14);
    const auto patient = addPatient(2, dictionary::dayNumber(1962, 8, 30));  // 44 at the date
    const Analysed a = analyse(2, 44);
    const dictionary::RowId id = addExamination(date, a.blob);
    const auto e = open(patient, id);
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->analysisUsable);
    EXPECT_EQ(e->ageYears, 44);

    // Decoded again from the stored row, independently of the opened examination, so the reference
    // does not reuse its groups.
    auto decoded = kb.tables().inspections().readAnalysis(id);
    ASSERT_TRUE(decoded);
    const pulvek::NormaGroup norms = libraryNorms(a.blob, 0, 2, 44);
    // Convention 0, sex 2 and age 44 are the settings open() uses for this patient.
    EXPECT_EQ(e->norma, norms);
    EXPECT_GT(decoded->korvan->ES, 0) << "the fixture holds extrasystoles";
    EXPECT_EQ(text(e->statistics), text(referenceRows(*decoded->korvan, norms)));
    const auto& k = *decoded->korvan;
    // Poor quality (VALIDTESTING of 21 or more) takes precedence. Otherwise the extrasystole
    // warning applies when either count reaches its norm.
    EXPECT_EQ(e->warning, k.VALIDTESTING >= 21                       ? Warning::PoorQuality
                          : k.ES >= norms.ES || k.GRES >= norms.GRES ? Warning::Extrasystoles
                                                                     : Warning::None);
}

// Norms take the age in whole years (an infant of 18 months is 1, not 18) and the band
// convention of the settings.
TEST_F(Stored, NormsForTheAgeInWholeYearsAndTheBandConvention) {
    const std::int32_t date = dictionary::dayNumber(2007, 3, 14);
    const auto patient = addPatient(1, dictionary::dayNumber(2005, 9, 10));
    // Birthday 2005-09-10 against the date 2007-03-14 gives 18, while the norms must use 1 whole
    // year.
    ASSERT_EQ(dictionary::ageAtDate(patient.record.BIRTHDAY, date).value, 18);
    const Analysed a = analyse(1, 1);
    const dictionary::RowId id = addExamination(date, a.blob);
    // Both band conventions are checked. The EXPECT_NE shows that passing 18 would select
    // different norms, so the test can tell the two ages apart.
    for (std::uint8_t standart : {0, 1}) {
        const auto e = open(patient, id, standart);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->ageYears, 1);
        EXPECT_EQ(e->norma, libraryNorms(a.blob, standart, 1, 1)) << "convention " << int(standart);
        EXPECT_NE(e->norma, libraryNorms(a.blob, standart, 1, 18));
    }
}

// A patient stored without a birthday, or with one after the examination, gets norms of an age
// that is not his: the examination says so, with the line shown beside them. A newborn on the
// day of his birth is of a known age. Without usable analysis no norms are shown, and nothing
// is said of them.
TEST_F(Stored, NormsOfAnUnknownAgeAreSaidNotToBeAgeMatched) {
    const std::int32_t date = dictionary::dayNumber(2007, 3, 14);
    const struct {
        std::int32_t birthday;
        NormsAge expected;
        const char* note;
    } cases[] = {
        {0, NormsAge::NoBirthday, "Нормы не соответствуют возрасту: дата рождения не указана."},
        {date + 1, NormsAge::BirthdayAfterExamination,
         "Нормы не соответствуют возрасту: дата рождения позже даты обследования."},
        {date, NormsAge::Matched, ""},
        {dictionary::dayNumber(1970, 1, 1), NormsAge::Matched, ""},
    };
    // A birthday of 0 means none is stored. Each case below changes only the in-memory record.
    auto patient = addPatient(1, 0);
    const dictionary::RowId id = addExamination(date, analyse(1, 1).blob);
    // Stored with an empty blob, so this row has no usable analysis.
    const dictionary::RowId none = addExamination(date + 2, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birthday);
        // The stored row keeps birthday 0, so the age must come from the record handed to
        // openExamination.
        patient.record.BIRTHDAY = c.birthday;  // as the window and the report hand him over
        const auto e = open(patient, id);
        ASSERT_TRUE(e);
        ASSERT_FALSE(e->statistics.empty());
        EXPECT_EQ(e->normsAge, c.expected);
        EXPECT_EQ(normsAgeNote(e->normsAge), c.note);
        // Even for a missing or later birthday, an examination without usable analysis reports
        // Matched.
        const auto unusable = open(patient, none);
        ASSERT_TRUE(unusable);
        EXPECT_EQ(unusable->normsAge, NormsAge::Matched) << "no norms, nothing to say of them";
    }
}

// An examination stored without analysis, or with a BLOB of another size, opens with nothing
// derived from the analysis: no rows, no chart columns, no warning; the patient's own texts
// and synthesis values still show.
TEST_F(Stored, AnalysisThatCannotBeUsedShowsNoData) {
    const std::int32_t date = dictionary::dayNumber(2007, 3, 14);
    const auto patient = addPatient(1, dictionary::dayNumber(1970, 1, 1));
    const dictionary::RowId none = addExamination(date, {});
    const dictionary::RowId damaged = addExamination(date + 1, analyse(1, 37).blob);
    // The stored BLOB is given a size other than the expected one, which must make its analysis
    // unusable just like a missing one.
    testing::resizeStoredBlob(kb.paths.inspection, damaged, 781024);
    for (dictionary::RowId id : {none, damaged}) {
        const auto e = open(patient, id);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->analysisUsable);
        // The korvan group is still present but equals a default-constructed group, so reading it
        // is defined.
        EXPECT_EQ(*e->korvan, pulvek::KorvanGroup{});
        EXPECT_TRUE(e->statistics.empty());
        EXPECT_TRUE(e->charts.intervals.empty());
        EXPECT_EQ(e->charts.heartRateClass, "");
        EXPECT_EQ(e->warning, Warning::None);
        // Synthesis values come from the patient's REZULT122, independent of the analysis: 12.345
        // shows as 12.35.
        EXPECT_EQ(e->charts.synthesis[11].value, 12.35);
        EXPECT_NE(e->predisposition.find("гипо"), std::string::npos) << "FSYS of the fixture";
        EXPECT_EQ(e->inspection.record.COMMENT, "Запись в покое.");
    }
}

// The report shows no charts: opened for it, an examination derives all the rest as for the
// window, and neither the chart data nor the spectral grid they are made with.
TEST_F(Stored, TheReportLeavesTheChartDataOut) {
    const std::int32_t date = dictionary::dayNumber(2007, 3, 14);
    const auto patient = addPatient(2, dictionary::dayNumber(1962, 8, 30));
    const dictionary::RowId id = addExamination(date, analyse(2, 44).blob);
    const auto window = open(patient, id);
    ASSERT_TRUE(window);
    // Charts::Skipped is the report mode. Every other derived field must equal the window's.
    auto report = openExamination(kb.tables(), patient, id, 0, pulvek::normaOf, Charts::Skipped);
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)->statistics, window->statistics);
    EXPECT_EQ((*report)->norma, window->norma);
    EXPECT_EQ((*report)->warning, window->warning);
    EXPECT_EQ((*report)->predisposition, window->predisposition);
    // Checks that the window does derive chart data, so the empty report charts are a real
    // difference.
    EXPECT_FALSE(window->charts == ChartData{});
    EXPECT_TRUE((*report)->charts == ChartData{});

    // Without the grid the window cannot be shown; the report does not miss it.
    ASSERT_TRUE(dictionary::testing::runSql(kb.paths.knowledge, "DROP TABLE spectr"));
    // A fresh session is opened on the changed files before trying again.
    auto s = dictionary::Session::open(kb.paths);
    ASSERT_TRUE(s);
    EXPECT_FALSE(openExamination(**s, patient, id, 0, pulvek::normaOf));
    EXPECT_TRUE(openExamination(**s, patient, id, 0, pulvek::normaOf, Charts::Skipped));
}

TEST_F(Stored, ExaminationThatIsGoneOrTablesThatCannotBeRead) {
    const auto patient = addPatient(1, dictionary::dayNumber(1970, 1, 1));
    // Row 4711 was never inserted, so the error must be NoRecord, not a generic failure.
    auto gone = openExamination(kb.tables(), patient, 4711, 0, pulvek::normaOf);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().code, dictionary::ErrorCode::NoRecord);

    const dictionary::RowId id =
        addExamination(dictionary::dayNumber(2007, 3, 14), analyse(1, 37).blob);
    // With the knowledge file removed, a session still opens, but opening the examination reports
    // FileMissing.
    std::filesystem::remove(kb.paths.knowledge);
    auto s = dictionary::Session::open(kb.paths);
    ASSERT_TRUE(s);
    auto noKnowledge = openExamination(**s, patient, id, 0, pulvek::normaOf);
    ASSERT_FALSE(noKnowledge);
    EXPECT_EQ(noKnowledge.error().code, dictionary::ErrorCode::FileMissing);
}

// Traced against norms ES 10 and GRES 1: {20,10,0} warns because 10 reaches the norm, {0,9,1}
// warns on the group count, and {21,50,3} shows quality winning over extrasystoles.
TEST(Warnings, QualityFirstThenExtrasystolesAtTheirNorm) {
    struct Case {
        std::int32_t valid, es, gres;
        Warning want;
    };
    // Norms: 10 extrasystoles, 1 group.
    const Case cases[] = {
        {20, 0, 0, Warning::None},         {21, 0, 0, Warning::PoorQuality},
        {21, 50, 3, Warning::PoorQuality}, {20, 10, 0, Warning::Extrasystoles},
        {0, 9, 1, Warning::Extrasystoles}, {0, 9, 0, Warning::None},
    };
    pulvek::NormaGroup n;
    n.ES = 10;
    n.GRES = 1;
    for (const auto& c : cases) {
        auto g = std::make_unique<pulvek::KorvanGroup>();
        // The comma operator sets the three fields in one statement; every other field keeps its
        // default.
        g->VALIDTESTING = c.valid, g->ES = c.es, g->GRES = c.gres;
        EXPECT_EQ(warningFor(*g, n), c.want) << c.valid << " " << c.es << " " << c.gres;
    }
    EXPECT_EQ(warningText(Warning::PoorQuality), "Неудовлетворительное качество анализа ЭКГ.");
    EXPECT_EQ(warningText(Warning::Extrasystoles), "Внимание!\r\nОбнаружена экстрасистолия.");
    EXPECT_EQ(warningText(Warning::None), "");
}

// Only differences that survive storage count as changes. Trailing blanks are ignored, and THEME
// counts only up to its 10 characters.
TEST(Changes, OnlyWhatWouldBeStoredCounts) {
    dictionary::InspectionRecord r;
    r.NUMBER = "00017/07/П";
    r.THEME = "Фон";
    r.FACTORMODE = 1;
    r.COMMENT = "Запись в покое.";
    struct Case {
        const char* what;
        void (*edit)(dictionary::InspectionRecord&);
        bool changed;
    };
    // The 6000-character comment is cut to 5000 but still differs from the short original within
    // those characters, so it counts as changed.
    const Case cases[] = {
        {"nothing", [](dictionary::InspectionRecord&) {}, false},
        {"a blank after the comment", [](dictionary::InspectionRecord& x) { x.COMMENT += "  "; },
         false},
        {"one character of the comment",
         [](dictionary::InspectionRecord& x) { x.COMMENT[0] = 'z'; }, true},
        {"the stage", [](dictionary::InspectionRecord& x) { x.FACTORMODE = 2; }, true},
        {"a reserve", [](dictionary::InspectionRecord& x) { x.RESERVE2 = "Б"; }, true},
        {"beyond the attribute's 10 characters",
         [](dictionary::InspectionRecord& x) { x.THEME = "Фон       лишнее"; }, false},
        {"a comment longer than 5,000 characters, cut",
         [](dictionary::InspectionRecord& x) { x.COMMENT.resize(6000, 'y'); }, true},
    };
    for (const auto& c : cases) {
        dictionary::InspectionRecord now = r;
        c.edit(now);
        EXPECT_EQ(inspectionChanged(r, now), c.changed) << c.what;
    }
}

// The somatic file and the chart pictures all live under Template in the working folder. There are
// four pictures, and the last is numbered Graph5, not Graph4.
TEST(Files, TheWorkingFolderTemplateFiles) {
    EXPECT_EQ(somaticFilePath("/w"), std::filesystem::path("/w/Template/Temp.txt"));
    const auto charts = chartPicturePaths("/w");
    ASSERT_EQ(charts.size(), 4u);
    EXPECT_EQ(charts[0], std::filesystem::path("/w/Template/Graph1.png"));
    EXPECT_EQ(charts[3], std::filesystem::path("/w/Template/Graph5.png"));
}

}  // namespace
}  // namespace exam
