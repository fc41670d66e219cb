// The demo working folder.

#include "seed/demo.h"

#include "dictionary/session.h"
#include "platform/ini.h"
#include "seed/seed.h"

namespace seed {

using namespace dictionary;

// Builds or completes the demo folder step by step, appending one line per step to log; the first
// failing step's error is returned and no later step runs.
Status prepareDemo(const fs::path& folder, const fs::path& sourceDir,
                   std::vector<std::string>& log) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{ErrorCode::Io, {}, {}, folder.string() + ": " + ec.message()};

    // When keptAsItIs holds, the INI is left alone; otherwise WorkDir and WorkDir1 under Config
    // name DataBase and DataBase1, the same subfolders used below for patient data and knowledge
    // tables.
    const fs::path ini = folder / "Korvan.INI";
    if (keptAsItIs(ini)) {
        log.push_back("Korvan.INI: kept as it is");
    } else {
        platform::IniFile f(ini);
        if (auto r = f.writeString("Config", "WorkDir", "DataBase"); !r) {
            return Error{ErrorCode::Io, {}, {}, r.message};
        }
        if (auto r = f.writeString("Config", "WorkDir1", "DataBase1"); !r) {
            return Error{ErrorCode::Io, {}, {}, r.message};
        }
        log.push_back("Korvan.INI: created");
    }

    const fs::path kb = folder / "DataBase1";
    fs::create_directories(kb, ec);
    BuildOptions o;
    o.sourceDir = sourceDir;
    o.outDir = kb;
    o.skipExisting = true;
    if (Status st = buildKnowledge(o, log); !st) return st;

    const fs::path templ = reportTemplateFile(folder);
    if (keptAsItIs(templ)) {
        log.push_back("Template/Ostrel.doc: kept as it is");
    } else {
        if (Status st = writeTemplate(reportTemplateParts(sourceDir), templ); !st) return st;
        log.push_back("Template/Ostrel.doc: created");
    }

    const fs::path data = folder / "DataBase";
    fs::create_directories(data, ec);
    std::vector<SourceRecord> records;
    // Records from all sources are joined in the order demoSources lists them, which is the order
    // addDemoPatients checks them in.
    for (const fs::path& source : demoSources(sourceDir)) {
        auto more = parseRecords(source);
        if (!more) return more.error();
        records.insert(records.end(), more->begin(), more->end());
    }
    // Opened only after the knowledge tables are built, since the session takes the DataBase1
    // paths as well as DataBase.
    auto session = Session::open(tablePaths(data.string(), kb.string()));
    if (!session) return session.error();
    return addDemoPatients(**session, records, log);
}

}  // namespace seed
