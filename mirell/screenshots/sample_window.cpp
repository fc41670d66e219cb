/*
 * Builds a complete sample for the screenshot renderers in one folder and opens the report window
 * on it. openSampleWindow first writes the knowledge base from the source tree's data into
 * DataBase1, then has the seed tool lay out the sibling sample and its settings file. It then
 * reads the report options from that file, opens the tables in the folders they name and registers
 * a Word server. Last, it makes the procedure and the window over members of the returned
 * SampleWindow. Each step that fails puts its message on stderr and returns null.
 */
#include "sample_window.h"

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/screenshot.h"
#include "platform/wordserver/word_server.h"
#include "seed/seed.h"
#include "seed/sibling.h"

namespace mirell::screenshots {

namespace fs = std::filesystem;

// settingsFile is declared before command, so it is already set when the command line copies its
// name. The number, day and clock value form the key the renderers look the examination up by.
SampleWindow::SampleWindow(const fs::path& folder)
    : settingsFile(folder / seed::kSiblingSettings),
      command{"Д-0101", 82105, 3420001, settingsFile.string()},
      placement(folder / kOwnSettingsFile) {}

std::unique_ptr<SampleWindow> openSampleWindow(const fs::path& folder) {
    const fs::path source = fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    seed::BuildOptions knowledge;
    knowledge.sourceDir = source;
    knowledge.outDir = folder / "DataBase1";
    fs::create_directories(knowledge.outDir);
    if (auto s = seed::buildKnowledge(knowledge, log); !s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return nullptr;
    }
    if (auto s = seed::prepareSiblingDemo(folder, source, log); !s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return nullptr;
    }
    auto w = std::make_unique<SampleWindow>(folder);
    // The folders are taken relative to `folder`. With absent keys they default to DataBase and
    // DataBase1, the second being where the knowledge base was just written.
    const ReportSettings settings = readReportSettings(w->settingsFile);
    auto db = Database::open(
        siblingPaths((folder / settings.workDir).string(), (folder / settings.workDir1).string()));
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().message.c_str());
        return nullptr;
    }
    w->db = std::move(*db);
    platform::wordserver::Options options;
    // The document is never opened for viewing; the renderer reads the saved file itself.
    options.showDocument = [](const fs::path&) {};
    platform::wordserver::registerWordServer(w->automation, options);
    // The procedure holds a reference to *w->db, and the window holds references to the procedure,
    // automation, pictures, desktop and placement. All of these are members declared before the
    // one that refers to them, so they are destroyed after it.
    w->procedure =
        std::make_unique<ReportProcedure>(w->command, w->settingsFile, settings, *w->db, folder);
    w->window = std::make_unique<ReportWindow>(*w->procedure, w->automation, w->pictures,
                                               w->desktop, w->placement);
    w->window->show();
    desktop::screenshot::settle();
    return w;
}

}  // namespace mirell::screenshots
