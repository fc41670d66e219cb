// What the windows and reports look up in the knowledge base, and whether it is there.

#include <cmath>
#include <set>

#include "dictionary/files.h"
#include "dictionary/pick_lists.h"
#include "dictionary/session.h"
#include "platform/text.h"
#include "seed/seed.h"

namespace seed {

namespace {

using dictionary::KnowledgeBase;
namespace text = platform::text;

bool blank(const std::string& s) {
    return text::isBlank(s);
}

// Joins the three keys with commas, as in "1,0,5".
std::string key3(int r, int o, int s) {
    return std::to_string(r) + "," + std::to_string(o) + "," + std::to_string(s);
}

// SPOC records: the tree shows SPO:MEM of (rubric, 0, conclusion 0..20) and of (rubric,
// indicator, grade 1..5); the recording summary, the results window and the report show
// SPO:SUBNAM_O of (1, 0, conclusion) and (1, criterion, grade); the report types SPO:MEM of
// (1, 0, conclusion), (1, criterion, grade) and (2, 0, conclusion).
void checkSpoc(KnowledgeBase& kb, const std::vector<dictionary::RubrRecord>& rubrics,
               const std::vector<dictionary::OcenkaRecord>& indicators,
               std::vector<std::string>& missing) {
    // A lookup has three outcomes: a read error, no record, or a record whose text is checked. MEM
    // must never be blank, while SUBNAM_O is checked only when `name` is true, which the callers
    // set for rubric 1 alone.
    const auto need = [&](int r, int o, int s, bool name, const std::string& who) {
        auto rec = kb.spoc(static_cast<std::int16_t>(r), static_cast<std::int16_t>(o),
                           static_cast<std::int16_t>(s));
        if (!rec) {
            missing.push_back("SPOC " + key3(r, o, s) + ": " + rec.error().message);
        } else if (!rec->has_value()) {
            missing.push_back("SPOC " + key3(r, o, s) + ": missing (" + who + ")");
        } else {
            if (blank((*rec)->MEM)) missing.push_back("SPOC " + key3(r, o, s) + ": SPO:MEM empty");
            if (name && blank((*rec)->SUBNAM_O)) {
                missing.push_back("SPOC " + key3(r, o, s) + ": SPO:SUBNAM_O empty");
            }
        }
    };
    std::set<int> rubricNumbers;
    for (const auto& r : rubrics) rubricNumbers.insert(r.NUM_R);
    // Rubrics 1 and 2 are reported when absent, then added to the set anyway. Their 21 conclusion
    // texts are therefore still checked, and any missing SPOC rows are listed too.
    for (int r : {1, 2}) {
        if (!rubricNumbers.count(r)) {
            missing.push_back("RUBR " + std::to_string(r) + ": missing (conclusion and report)");
        }
    }
    rubricNumbers.insert(1);
    rubricNumbers.insert(2);
    for (int r : rubricNumbers) {
        // Conclusions 0..20 make 21 SPOC keys per rubric, e.g. 42 when only rubrics 1 and 2 exist.
        for (int z = 0; z <= 20; ++z) need(r, 0, z, r == 1, "conclusion text");
    }
    std::set<std::pair<int, int>> present;
    for (const auto& o : indicators) {
        present.insert({o.NUM_R, o.NUM_O});
        // An indicator outside 1..5 is reported once and its grades are not looked up.
        if (o.NUM_O < 1 || o.NUM_O > 5) {
            missing.push_back("OCENKA " + std::to_string(o.NUM_R) + "," + std::to_string(o.NUM_O) +
                              ": indicator outside the five criteria 1..5");
            continue;
        }
        for (int s = 1; s <= 5; ++s) need(o.NUM_R, o.NUM_O, s, o.NUM_R == 1, "criterion grade");
    }
    // A criterion of rubric 1 with no indicator is reported, and its five grades are still
    // checked, so absent SPOC rows show up as well.
    for (int k = 1; k <= 5; ++k) {
        if (!present.count({1, k})) {
            missing.push_back("OCENKA 1," + std::to_string(k) + ": missing (criterion " +
                              std::to_string(k) + " of the report)");
            for (int s = 1; s <= 5; ++s) need(1, k, s, true, "criterion grade of the report");
        }
    }
}

}  // namespace

// Checks integrity first and stops there when a file is damaged. Otherwise it opens the knowledge
// files as one session and walks rubrics, indicators, sub-items, spectrum, channels, the catalogue
// tree, cities and pick lists, collecting one line per gap. A failure in one part is recorded and
// the remaining parts are still checked.
std::vector<std::string> checkKnowledge(const fs::path& kbDir) {
    std::vector<std::string> missing;
    const auto paths = dictionary::tablePaths(kbDir.string(), kbDir.string());
    // A damaged file is rebuilt, not searched for keys: its damage is the one thing to say.
    using dictionary::FileKind;
    for (const auto& [path, kind] :
         {std::pair{paths.knowledge, FileKind::Knowledge}, std::pair{paths.mkb10, FileKind::Mkb10},
          std::pair{paths.city, FileKind::City}}) {
        // Only a Damaged result is reported here; any other failure of the check is left to the
        // session opening below.
        const dictionary::Status st = dictionary::checkDatabaseIntegrity(path, kind);
        if (!st && st.error().code == ErrorCode::Damaged) missing.push_back(st.error().message);
    }
    if (!missing.empty()) return missing;
    auto session = dictionary::Session::openKnowledge(paths);
    if (!session) {
        missing.push_back(session.error().message);
        return missing;
    }
    auto& s = **session;
    KnowledgeBase kb = s.knowledge();

    auto rubrics = kb.rubrics();
    auto indicators = kb.allIndicators();
    // When both lists fail, the rubrics' message is the one reported.
    if (!rubrics || !indicators) {
        missing.push_back("Korvan_I.db: " +
                          (rubrics ? indicators.error() : rubrics.error()).message);
    } else {
        checkSpoc(kb, *rubrics, *indicators, missing);
        std::set<std::pair<int, int>> present;
        for (const auto& o : *indicators) present.insert({o.NUM_R, o.NUM_O});
        auto items = kb.allSubItems();
        if (!items) {
            missing.push_back(items.error().message);
        } else {
            for (const auto& p : *items) {
                const std::string k = "PNC_OCENKA " + key3(p.NUM_R, p.NUM_O, p.NUM_PNC);
                // A sub-item whose indicator is absent is reported, and its MEMO texts are still
                // checked.
                if (!present.count({p.NUM_R, p.NUM_O}))
                    missing.push_back(k + ": no indicator above it");
                // A sub-item numbered outside 1..3 is reported, and its texts are skipped.
                if (p.NUM_PNC < 1 || p.NUM_PNC > 3) {
                    missing.push_back(k + ": sub-item outside 1..3 never shows a text");
                    continue;
                }
                for (int m = 0; m < 5; ++m) {
                    if (blank(p.MEMO[m])) {
                        missing.push_back(k + ": PNC:MEMO" + std::to_string(m + 1) + " empty");
                    }
                }
            }
        }
        // SPECTR: every grid index a peak can have, 1..81 (frequency = index / 200 Hz).
        auto spectr = kb.spectr();
        if (!spectr) {
            missing.push_back(spectr.error().message);
        } else {
            // Each of the 81 indices scans all rows. `lround(FREQUENCY * 200)` absorbs the
            // rounding of the stored frequency, e.g. 0.125 Hz matches index 25.
            for (int i = 1; i <= 81; ++i) {
                const dictionary::SpectrRecord* row = nullptr;
                for (const auto& r : *spectr) {
                    if (std::lround(r.FREQUENCY * 200) == i) {
                        row = &r;
                        break;
                    }
                }
                const std::string k =
                    "SPECTR " + std::to_string(i) + " (" + std::to_string(i * 5) + " mHz)";
                if (!row) {
                    missing.push_back(k + ": missing");
                    continue;
                }
                const auto inRange = [](std::int32_t c) { return c >= 1 && c <= 12; };
                // A row passes when either of its first two channel slots names a channel 1..12.
                if (!inRange(row->NUMBERCHANELL[0]) && !inRange(row->NUMBERCHANELL[1])) {
                    missing.push_back(k + ": names no channel 1..12");
                }
                for (int t = 0; t < 3; ++t) {
                    if (blank(row->MEMTXT[t]))
                        missing.push_back(k + ": SPE:MEMTXT" + std::to_string(t + 1) + " empty");
                    if (blank(row->MEMTXTW[t]))
                        missing.push_back(k + ": SPE:MEMTXT" + std::to_string(t + 1) + "W empty");
                }
            }
        }
        // FSYS: the twelve channels, hyper- and hypofunction, men and women.
        for (int c = 1; c <= 12; ++c) {
            auto f = kb.fsys(c);
            const std::string k = "FSYS " + std::to_string(c);
            if (!f) {
                missing.push_back(k + ": " + f.error().message);
            } else if (!f->has_value()) {
                missing.push_back(k + ": missing");
            } else {
                const auto& r = **f;
                if (blank(r.MEMTXTMP)) missing.push_back(k + ": FSY:MEMTXTMP empty");
                if (blank(r.MEMTXTMM)) missing.push_back(k + ": FSY:MEMTXTMM empty");
                if (blank(r.MEMTXTWP)) missing.push_back(k + ": FSY:MEMTXTWP empty");
                if (blank(r.MEMTXTWM)) missing.push_back(k + ": FSY:MEMTXTWM empty");
            }
        }
    }

    // MKB10: the picker needs a tree (chapters at level 1, each row at most one level below
    // the row before it).
    auto mkb = s.mkb10().all();
    if (!mkb) {
        missing.push_back("Mkb10.db: " + mkb.error().message);
    } else if (mkb->empty()) {
        missing.push_back("MKB10: empty");
    } else {
        // Starting from 0 forces the first row to level 1. Levels 1,2,3,2,1 pass, while 1,3
        // reports the 3. `previous` takes even a bad row's level, so the row after it is judged
        // against that row.
        int previous = 0;
        for (const auto& m : *mkb) {
            if (m.LEVEL < 1 || m.LEVEL > previous + 1) {
                missing.push_back("MKB10 " + m.DIAGNOSISCODE + ": level " +
                                  std::to_string(m.LEVEL) + " has no parent row above it");
            }
            previous = m.LEVEL;
        }
    }
    // Cities are only checked to be present, not row by row.
    auto cities = s.cities().list();
    if (!cities) {
        missing.push_back("City.db: " + cities.error().message);
    } else if (cities->empty()) {
        missing.push_back("CITY: empty");
    }

    // Each expected pick list is checked only for existence by name in the folder, not for
    // content.
    for (const char* list : dictionary::kPickLists) {
        if (!fs::exists(kbDir / list)) missing.push_back(std::string(list) + ": missing pick list");
    }
    return missing;
}

}  // namespace seed
