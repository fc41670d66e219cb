// Building the knowledge-base files from the text sources.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "dictionary/files.h"
#include "platform/text_file.h"
#include "platform/whole_file.h"
#include "seed/seed.h"

namespace seed {

using dictionary::DatabaseBuilder;
using dictionary::FileKind;

namespace {

// A pick list is a few hundred lines; far more is not a pick list.
constexpr std::size_t kMaxPickListBytes = 16 * 1024 * 1024;

// Looked up as `kChannelLabels[(channel - 1) % 12]`: channel 1 takes the first label and channel
// 12 the last.
constexpr const char* kChannelLabels[12] = {"P", "GI", "E",  "RP", "C",  "IG",
                                            "V", "R",  "MC", "TR", "VB", "F"};

// Returns an empty Status when the record carries exactly `n` keys. For example, "@OCENKA 1" fails
// with "@OCENKA needs 2 keys" and the place of its @ line.
Status needKeys(const SourceRecord& r, std::size_t n) {
    if (r.keys.size() == n) return {};
    return sourceError(r, "@" + r.table + " needs " + std::to_string(n) + " keys");
}

// Narrows by a plain cast with no range check, so the sources must keep these keys within
// -32768..32767.
std::int16_t s16(long v) {
    return static_cast<std::int16_t>(v);
}

// "0,125": the frequency with a decimal comma, as Russian texts write it.
std::string frequencyText(double hz) {
    // "%.3f" gives three decimals, and the point then becomes a comma. For example, 0.125 Hz
    // becomes "0,125" and 0.005 Hz becomes "0,005".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", hz);
    std::string s = buf;
    for (char& c : s) {
        if (c == '.') c = ',';
    }
    return s;
}

const char* bandOf(int index) {
    if (index <= 2) return "ULF";
    if (index <= 8) return "VLF";
    if (index <= 30) return "LF";
    return "HF";
}

// Texts of one spectral channel: [0..2] soma, psyche, disease for men, [3..5] for women.
using ChannelTexts = std::array<std::string, 6>;

// Hands each record to the builder by its table name and stops at the first failure. CHANNEL
// records are not stored but gathered into `channels`. The caller passes the same map for every
// source file, so addSpectr can later attach the channel texts to each peak.
Status addKnowledge(DatabaseBuilder& b, const std::vector<SourceRecord>& records,
                    std::map<long, ChannelTexts>& channels) {
    for (const SourceRecord& r : records) {
        Status st;
        if (r.table == "RUBR") {
            // The key count is checked before `r.keys` is indexed, so a record with too few keys
            // fails here instead of reading past the vector.
            if (st = needKeys(r, 1); !st) return st;
            st = b.add(dictionary::RubrRecord{s16(r.keys[0]), r.field("NAME_R"), r.field("MEM")});
        } else if (r.table == "OCENKA") {
            if (st = needKeys(r, 2); !st) return st;
            st = b.add(dictionary::OcenkaRecord{s16(r.keys[0]), s16(r.keys[1]), r.field("NAM_O"),
                                                r.field("MEM")});
        } else if (r.table == "PNC") {
            if (st = needKeys(r, 3); !st) return st;
            dictionary::PncOcenkaRecord p;
            p.NUM_R = s16(r.keys[0]), p.NUM_O = s16(r.keys[1]), p.NUM_PNC = s16(r.keys[2]);
            p.NAME_PNC = r.field("NAME_PNC");
            // Fields MEMO1..MEMO5 fill MEMO[0..4].
            for (int k = 0; k < 5; ++k) p.MEMO[k] = r.field("MEMO" + std::to_string(k + 1));
            st = b.add(p);
        } else if (r.table == "SPOC") {
            if (st = needKeys(r, 3); !st) return st;
            st = b.add(dictionary::SpocRecord{s16(r.keys[0]), s16(r.keys[1]), s16(r.keys[2]),
                                              r.field("SUBNAM_O"), r.field("MEM"),
                                              r.field("MEMTXT")});
        } else if (r.table == "FSYS") {
            if (st = needKeys(r, 1); !st) return st;
            dictionary::FsysRecord f;
            f.NUMBERCHANELL = static_cast<std::int32_t>(r.keys[0]);
            f.MEMTXTMP = r.field("MEMTXTMP");
            f.MEMTXTMM = r.field("MEMTXTMM");
            f.MEMTXTWP = r.field("MEMTXTWP");
            f.MEMTXTWM = r.field("MEMTXTWM");
            st = b.add(f);
        } else if (r.table == "CHANNEL") {
            if (st = needKeys(r, 1); !st) return st;
            ChannelTexts t;
            // Women's texts come from the `_W` fields. An empty SOMA_W, for example, makes t[3] a
            // copy of the men's SOMA text.
            const char* names[3] = {"SOMA", "PSYCHE", "DISEASE"};
            for (int k = 0; k < 3; ++k) {
                t[k] = r.field(names[k]);
                const std::string w = r.field(std::string(names[k]) + "_W");
                t[k + 3] = w.empty() ? t[k] : w;
            }
            // A later CHANNEL record with the same number, in this or a later file, replaces the
            // earlier texts.
            channels[r.keys[0]] = t;
        } else {
            return sourceError(r, "unknown table @" + r.table);
        }
        // A builder failure keeps its code, table and key, but its message is prefixed with the
        // record's "file:line".
        if (!st)
            return Error{st.error().code, st.error().table, st.error().key,
                         r.where + ": " + st.error().message};
    }
    return {};
}

// Each TSV row gives a grid index, a main channel with its value and a second channel with its
// value; cells past the fifth are ignored. Every row's main channel must have CHANNEL texts, so
// all text sources must be read before this runs.
Status addSpectr(DatabaseBuilder& b, const fs::path& tsv,
                 const std::map<long, ChannelTexts>& channels) {
    auto rows = parseTsv(tsv);
    if (!rows) return rows.error();
    for (const auto& cells : *rows) {
        if (cells.size() < 5) {
            return Error{ErrorCode::InvalidValue, {}, {}, tsv.string() + ": a row needs 5 cells"};
        }
        // `std::stoi`/`std::stod` throw on a malformed cell, and buildKnowledge catches the
        // exception and turns it into an InvalidValue error.
        const int index = std::stoi(cells[0]);
        dictionary::SpectrRecord s;
        // Index 25 gives 0.125 Hz.
        s.FREQUENCY = index / 200.0;  // grid step 0.005 Hz
        // Only the first two of the four channel slots are filled; the other two stay 0.
        s.NUMBERCHANELL = {std::stoi(cells[1]), std::stoi(cells[3]), 0, 0};
        s.VALUECHANELL = {std::stod(cells[2]), std::stod(cells[4]), 0, 0};
        const int main = s.NUMBERCHANELL[0];
        auto it = channels.find(main);
        if (it == channels.end()) {
            return Error{ErrorCode::InvalidValue,
                         {},
                         {},
                         tsv.string() + ": no texts for channel " + std::to_string(main)};
        }
        // Index 25 with main channel 3 gives the head "Пик 0,125 Гц (LF, канал E). ", which is
        // prefixed to each of the six texts.
        const std::string head = "Пик " + frequencyText(s.FREQUENCY) + " Гц (" + bandOf(index) +
                                 ", канал " + kChannelLabels[(main - 1) % 12] + "). ";
        for (int k = 0; k < 3; ++k) {
            s.MEMTXT[k] = head + it->second[k];
            s.MEMTXTW[k] = head + it->second[k + 3];
        }
        if (Status st = b.add(s); !st) return st;
    }
    return {};
}

Status buildKnowledgeFile(const BuildOptions& o, std::vector<std::string>& log) {
    auto b = DatabaseBuilder::create(o.outDir / "Korvan_I.db", FileKind::Knowledge);
    if (!b) return b.error();
    std::map<long, ChannelTexts> channels;
    std::vector<fs::path> sources;
    for (const auto& e : fs::directory_iterator(o.sourceDir / "kb")) {
        if (e.path().extension() == ".txt") sources.push_back(e.path());
    }
    std::sort(sources.begin(), sources.end());
    for (const fs::path& p : sources) {
        auto records = parseRecords(p);
        if (!records) return records.error();
        if (Status st = addKnowledge(**b, *records, channels); !st) return st;
    }
    if (Status st = addSpectr(**b, o.sourceDir / "kb" / "spectr.tsv", channels); !st) return st;
    if (Status st = (*b)->finish(o.replace); !st) return st;
    log.push_back("Korvan_I.db: built from " + std::to_string(sources.size()) + " text sources");
    return {};
}

Status buildMkb10File(const BuildOptions& o, std::vector<std::string>& log) {
    auto b = DatabaseBuilder::create(o.outDir / "Mkb10.db", FileKind::Mkb10);
    if (!b) return b.error();
    // A given national reference takes the place of the small demo catalogue in mkb10.tsv.
    if (o.mkb10Reference) {
        auto stats = importMkb10Reference(*o.mkb10Reference, **b);
        if (!stats) return stats.error();
        log.push_back("Mkb10.db: " + std::to_string(stats->rows) + " rows imported from " +
                      o.mkb10Reference->string() + ", " + std::to_string(stats->skipped) +
                      " withdrawn or repeated rows left out");
    } else {
        auto rows = parseTsv(o.sourceDir / "mkb10.tsv");
        if (!rows) return rows.error();
        for (const auto& c : *rows) {
            if (c.size() < 3)
                return Error{ErrorCode::InvalidValue, {}, {}, "mkb10.tsv: 3 cells a row"};
            dictionary::Mkb10Record m;
            // Cells are code, level and name; catalogueCode shortens a one-letter block range, so
            // "I10-I15" is stored as "I10-15".
            m.DIAGNOSISCODE = catalogueCode(c[0]);
            m.LEVEL = std::stoi(c[1]);
            m.DIAGNOSISNAME = c[2];
            if (Status st = (*b)->add(m); !st) return st;
        }
        log.push_back("Mkb10.db: " + std::to_string(rows->size()) + " rows of the demo catalogue");
    }
    return (*b)->finish(o.replace);
}

Status buildCityFile(const BuildOptions& o, std::vector<std::string>& log) {
    auto b = DatabaseBuilder::create(o.outDir / "City.db", FileKind::City);
    if (!b) return b.error();
    if (o.cityReference) {
        auto stats = importCityReference(*o.cityReference, **b);
        if (!stats) return stats.error();
        log.push_back("City.db: " + std::to_string(stats->rows) + " cities imported from " +
                      o.cityReference->string() + ", " + std::to_string(stats->skipped) +
                      " left out");
    } else {
        auto rows = parseTsv(o.sourceDir / "cities.tsv");
        if (!rows) return rows.error();
        for (const auto& c : *rows) {
            if (c.size() < 5)
                return Error{ErrorCode::InvalidValue, {}, {}, "cities.tsv: 5 cells a row"};
            dictionary::CityRecord city;
            city.F00 = c[0];
            // Cells are name, longitude degrees and minutes, then latitude degrees and minutes.
            const long lonDeg = std::stol(c[1]), lonMin = std::stol(c[2]);
            const long latDeg = std::stol(c[3]), latMin = std::stol(c[4]);
            // Degrees may be negative, up to 180 (longitude) or 90 (latitude) in size, and minutes
            // must be 0..59. A longitude of 200, for example, fails and names the city.
            if (std::labs(lonDeg) > 180 || std::labs(latDeg) > 90 || lonMin < 0 || lonMin > 59 ||
                latMin < 0 || latMin > 59) {
                return Error{ErrorCode::InvalidValue,
                             {},
                             {},
                             "cities.tsv: city \"" + c[0] +
                                 "\": degrees and minutes are not a place on the Earth"};
            }
            // After the check above, every value fits the 16-bit fields.
            city.F01 = s16(lonDeg);
            city.F02 = s16(lonMin);
            city.F03 = s16(latDeg);
            city.F04 = s16(latMin);
            if (Status st = (*b)->add(city); !st) return st;
        }
        log.push_back("City.db: " + std::to_string(rows->size()) + " cities of the demo list");
    }
    return (*b)->finish(o.replace);
}

}  // namespace

// Builds the three files in a fixed order, then copies the pick lists. The first failing step
// stops everything after it, so the files built before it stay as they are.
Status buildKnowledge(const BuildOptions& o, std::vector<std::string>& log) {
    std::error_code ec;
    // The error_code overload does not throw: a path that is missing or unreadable simply counts
    // as "not a folder".
    if (!fs::is_directory(o.outDir, ec)) {
        return Error{ErrorCode::FolderMissing, {}, {}, o.outDir.string() + " is not a folder"};
    }
    try {
        using Step = Status (*)(const BuildOptions&, std::vector<std::string>&);
        const std::pair<const char*, Step> steps[] = {{"Korvan_I.db", buildKnowledgeFile},
                                                      {"Mkb10.db", buildMkb10File},
                                                      {"City.db", buildCityFile}};
        for (const auto& [file, step] : steps) {
            // keptAsItIs removes a symbolic link of that name and answers false, so with
            // `skipExisting` a link is rebuilt as a real file.
            if (o.skipExisting && keptAsItIs(o.outDir / file)) {
                log.push_back(std::string(file) + ": kept as it is");
                continue;
            }
            if (Status st = step(o, log); !st) return st;
        }
    } catch (const std::exception& e) {  // std::stoi on a malformed number cell
        return Error{ErrorCode::InvalidValue, {}, {}, std::string("malformed number: ") + e.what()};
    }
    // With the error_code overload, a missing picklists folder gives an empty loop, so nothing is
    // copied and no error is returned.
    for (const auto& e : fs::directory_iterator(o.sourceDir / "picklists", ec)) {
        const fs::path target = o.outDir / e.path().filename();
        // Pick lists are never replaced, whatever `replace` or `skipExisting` say; only absent
        // ones are copied.
        if (keptAsItIs(target)) {
            log.push_back(target.filename().string() + ": kept as it is");
            continue;
        }
        platform::text::InputError why;
        // Reads at most kMaxPickListBytes; a larger or unreadable source fails with the reason
        // filled into `why`.
        const auto bytes = platform::text::readInputFile(e.path(), kMaxPickListBytes, &why);
        if (!bytes) return Error{ErrorCode::Io, {}, {}, why.message};
        // writeWholeFile returns a failure only when the write fails; new files get mode 0644.
        if (const auto failed =
                platform::text::writeWholeFile(target, *bytes, {.newFileMode = 0644}))
            return Error{ErrorCode::Io, {}, {}, target.string() + ": " + failed->message};
        log.push_back(target.filename().string() + ": copied");
    }
    return {};
}

}  // namespace seed
