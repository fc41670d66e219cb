#pragma once
// What the report generator's screenshot renderers share: its window as the program opens it
// for the sibling sample's man, on a sample built in a folder of the renderer's own.

#include <filesystem>
#include <memory>

#include "desktop/desktop.h"
#include "dictionary/settings.h"
#include "mirell/chart_pictures.h"
#include "mirell/report_window.h"
#include "platform/automation/host.h"

namespace mirell::screenshots {

// The window and what it works on, in the order they are made. A report it builds is not
// shown: the renderer looks at the file itself.
struct SampleWindow {
    explicit SampleWindow(const std::filesystem::path& folder);

    std::filesystem::path settingsFile;
    CommandLine command;
    std::unique_ptr<Database> db;
    platform::automation::AutomationHost automation;
    desktop::ScriptedDesktop desktop;
    dictionary::settings::Settings placement;
    std::unique_ptr<ReportProcedure> procedure;
    PngChartPictures pictures;
    std::unique_ptr<ReportWindow> window;
};

// Builds the sample in `folder` (the main product's knowledge base, which it needs, with it)
// and opens the window on it, shown and settled; null once the reason is on stderr.
std::unique_ptr<SampleWindow> openSampleWindow(const std::filesystem::path& folder);

}  // namespace mirell::screenshots
