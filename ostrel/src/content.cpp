/*
 * Turns the records read for one examination into the report's content: the patient's names, sex
 * and dates, the state digit, the assessments of the state and of five criteria with their
 * knowledge-base names, texts and emphasis, the recommendation and the statistics rows. Each text
 * the knowledge base lacks leaves its fields empty and adds its key to missingTexts, so the caller
 * can name them while the report is still made. The small mappings here are also used elsewhere:
 * criterionGrade picks which texts inputs.cpp looks up, and rowColour colours the statistics rows
 * in filling.cpp.
 */
#include "dictionary/dates.h"
#include "ostrel/report.h"
#include "platform/text.h"

namespace ostrel {

// PARS 0 and 1 both give digit 0, and 2..10 give 1..9 (PARS 4 gives 3). Above 10 there is no
// digit, and the state table is left unmarked.
std::optional<int> stateDigit(std::uint32_t pars) {
    if (pars > 10) return std::nullopt;
    return pars == 0 ? 0 : int(pars) - 1;
}

// Scores -2..2 map to grades 5..1 (score -1 gives 4, score 2 gives 1). Any other score has no
// grade, so no criterion text is looked up for it.
std::optional<int> criterionGrade(std::int32_t score) {
    if (score < -2 || score > 2) return std::nullopt;
    return 3 - score;
}

// Criterion 2 is marked only at scores 1 and -2. Every other criterion is marked beyond ±1, which
// includes out-of-range scores such as 7.
bool criterionMarked(int criterion, std::int32_t score) {
    if (criterion == 2) return score == 1 || score == -2;
    return score < -1 || score > 1;
}

// A conclusion of 0 or above 5 is not normal, and makeContent then shows the state in red.
bool conclusionNormal(std::uint8_t zakl) {
    return zakl >= 1 && zakl <= 5;
}

// The switch has no default, so any kind not listed here is also written in black.
std::int32_t rowColour(exam::RowKind kind) {
    switch (kind) {
        case exam::RowKind::Heading:
            return kNavy;
        case exam::RowKind::Outside:
            return kRed;
        case exam::RowKind::Inside:
            break;
    }
    return kBlack;
}

namespace {

std::string clipped(const std::string& s) {
    return std::string(platform::text::clip(s));
}

// The key as "r, o, s". For example, keyText(1, 2, 4) gives "1, 2, 4", the form in which missing
// texts are reported.
std::string keyText(int r, int o, int s) {
    return std::to_string(r) + ", " + std::to_string(o) + ", " + std::to_string(s);
}

}  // namespace

Content makeContent(const Inputs& in) {
    const exam::Examination& e = *in.examination;
    const dictionary::PersonRecord& p = e.patient.record;
    const dictionary::InspectionRecord& x = e.inspection.record;
    const pulvek::KorvanGroup& g = *e.korvan;
    Content c;
    c.surname = clipped(p.FIRSTNAME);
    c.givenName = clipped(p.SECONDNAME);
    c.patronymic = clipped(p.LASTNAME);
    // Any SEX other than 1 or 2 leaves sex empty, and the filling then leaves the template's Sex
    // placeholder unreplaced.
    if (p.SEX == 1) c.sex = "Мужской";
    if (p.SEX == 2) c.sex = "Женский";
    c.birthday = dictionary::formatDate(p.BIRTHDAY);
    c.date = dictionary::formatDate(x.RESDATE);
    c.time = dictionary::formatTimeHms(x.RESTIME);
    c.stateDigit = stateDigit(g.PARS);

    // The emphasis is set whether or not the record was found. A missing record leaves the name
    // and text empty and records the key.
    const auto assessment = [&c](const std::optional<dictionary::SpocRecord>& r, std::string key,
                                 bool emphasis) {
        Assessment a;
        a.emphasis = emphasis;
        if (r) {
            a.name = clipped(r->SUBNAM_O);
            a.text = clipped(r->MEM);
        } else {
            c.missingTexts.push_back(std::move(key));
        }
        return a;
    };
    c.state = assessment(in.state, keyText(1, 0, g.ZAKL), !conclusionNormal(g.ZAKL));
    for (int k = 1; k <= 5; ++k) {
        // NSR is read at indices 1..5, one per criterion, and index 0 is not used here.
        const std::int32_t score = g.NSR[std::size_t(k)];
        const std::optional<int> grade = criterionGrade(score);
        // An out-of-range score had no text looked up, so its key carries the raw score instead of
        // a grade, as in "1, 3 (score 7)".
        c.criteria[std::size_t(k - 1)] =
            assessment(in.criteria[std::size_t(k - 1)],
                       grade ? keyText(1, k, *grade)
                             : "1, " + std::to_string(k) + " (score " + std::to_string(score) + ")",
                       criterionMarked(k, score));
    }
    if (in.recommendation) {
        c.recommendation = clipped(in.recommendation->MEM);
    } else {
        // The recommendation uses the key 2, 0, ZAKL, the same key readInputs searched for.
        c.missingTexts.push_back(keyText(2, 0, g.ZAKL));
    }
    c.statistics = e.statistics;
    c.normsNote = exam::normsAgeNote(e.normsAge);
    return c;
}

}  // namespace ostrel
