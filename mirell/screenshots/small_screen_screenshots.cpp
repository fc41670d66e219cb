// mirell-small-screen-screenshots <folder>: a clinic's 1024x768 desk (scripts/screenshots.sh
// gives this renderer a screen of that size) with "Подготовка отчета" where and as large as the
// program opens it there on the sibling sample: the choice of headings, and a page of charts
// before a report is made. No window manager runs under the virtual display: the title bar is
// drawn here, and the window takes the place a desktop's frame would leave it.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/placement.h"
#include "desktop/screenshot.h"
#include "dictionary/settings.h"
#include "mirell/chart_pictures.h"
#include "mirell/report_window.h"
#include "platform/wordserver/word_server.h"
#include "seed/seed.h"
#include "seed/sibling.h"

using namespace desktop::screenshot;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::optional<QString> outFolder = begin(app, argc, argv);
    if (!outFolder) return 2;
    const QString out = *outFolder;
    if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768)) {
        std::fprintf(stderr, "the screen is not 1024x768\n");
        return 2;
    }

    QTemporaryDir temp;
    const fs::path folder = temp.path().toStdString();
    const fs::path source = fs::path(KORVAN_SOURCE_DIR) / "data";
    std::vector<std::string> log;
    // The sample needs the main product's knowledge base beside it.
    seed::BuildOptions knowledge;
    knowledge.sourceDir = source;
    knowledge.outDir = folder / "DataBase1";
    fs::create_directories(knowledge.outDir);
    if (auto s = seed::buildKnowledge(knowledge, log); !s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return 1;
    }
    if (auto s = seed::prepareSiblingDemo(folder, source, log); !s) {
        std::fprintf(stderr, "%s\n", s.error().message.c_str());
        return 1;
    }
    const fs::path settingsFile = folder / seed::kSiblingSettings;
    const mirell::ReportSettings settings = mirell::readReportSettings(settingsFile);
    auto db = mirell::Database::open(mirell::siblingPaths((folder / settings.workDir).string(),
                                                          (folder / settings.workDir1).string()));
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().message.c_str());
        return 1;
    }
    platform::automation::AutomationHost automation;
    platform::wordserver::registerWordServer(automation);
    desktop::ScriptedDesktop desktop;
    dictionary::settings::Settings placement(folder / mirell::kOwnSettingsFile);
    mirell::ReportProcedure procedure({"Д-0101", 82105, 3420001, settingsFile.string()},
                                      settingsFile, settings, **db, folder);
    mirell::PngChartPictures pictures;
    mirell::ReportWindow window(procedure, automation, pictures, desktop, placement);
    window.show();
    settle();
    // Where a desktop's frame would leave it: its title bar on the screen.
    desktop::keepOnScreen(&window);
    settle();
    const QRect frame = window.frameGeometry();
    std::printf("window %d,%d %dx%d\n", frame.x(), frame.y(), frame.width(), frame.height());
    bool ok = save(desk({&window}), out, "small-screen-mirell.png");
    // The first page of charts, before a report fills them.
    window.sheet()->setCurrentIndex(2);
    settle();
    ok &= save(desk({&window}), out, "small-screen-mirell-charts.png");
    return ok ? 0 : 1;
}
