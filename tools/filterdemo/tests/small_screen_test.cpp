// The demo's window on a clinic's 1024x768 screen, as the demo opens it over a settings file
// with saved queries: within the screen, its buttons in view, no two of its texts on one Alt
// letter.

#include "desktop/testing/small_screen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "desktop/desktop.h"
#include "editor_window.h"
#include "filterbuilder/query_store.h"
#include "platform/ini.h"
#include "platform/testing/temporary_folder.h"

namespace filterdemo {
using namespace filterbuilder;
namespace {

using namespace desktop::testing;

TEST(FilterDemoWindow, OpensWithinASmallScreenWithItsButtonsInViewAndItsLettersApart) {
    smallScreenApplication("filterdemo_tests");
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(), kSmallScreen));
    const std::filesystem::path ini = platform::testing::temporaryFolder() / "Filters.INI";
    {
        platform::IniFile file(ini);
        QueryStore store(file, "Korvan", "Examinations");
        for (const char* name : {"Stress tests", "Morning, before 10:00", "This year"}) {
            ASSERT_TRUE(store.save(name, {{"Theme", "Equal", "Stress", "DONE"}}));
        }
    }
    desktop::ScriptedDesktop desktop;
    EditorWindow window(ini, "Korvan", "Examinations", true, desktop);
    window.resize(820, 560);  // as the demo opens it
    window.show();
    settle();
    expectWithinScreen(window);
    forEveryPage(window, [&](const QString& page) { expectButtonsInView(window, page); });
    expectMnemonicsApart(window);
}

}  // namespace
}  // namespace filterdemo
