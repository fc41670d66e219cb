// F1 in the recording window and in its two dialogs: the examination's attributes before the
// recording and the filter settings during it open their parts of the recording page.

#include "help_check.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/recording/testing/recording_fixture.h"

namespace korvan::help::test {
namespace {

TEST(RecordingHelp, TheWindowAndItsDialogsOpenTheirPartsOfTheRecordingPage) {
    recording::testing::RecordingFixture f;
    const dictionary::Stored<dictionary::PersonRecord> patient = f.addPatient();
    std::unique_ptr<recording::TestingWindow> window = f.openWindow(patient.record);
    recording::LoadParamDialog attributes(f.services, patient.record);
    recording::SetupCardDialog filters(f.session, window.get());
    struct Case {
        const char* window;
        QWidget* shown;
        const char* page;
    };
    const Case cases[] = {
        {"recording window", window.get(), "recording.html"},
        {"examination attributes", &attributes, "recording.html#attributes"},
        {"filter settings", &filters, "recording.html#filters"},
    };
    for (const Case& c : cases) {
        c.shown->show();
        QWidget* inside = c.shown->findChild<QAbstractButton*>();
        ASSERT_NE(inside, nullptr) << c.window;
        expectOwnPage(pressF1(inside, f.help, f.desktop), QString::fromUtf8(c.page), c.window);
        EXPECT_EQ(unnamedCaptions(c.shown, {QString::fromUtf8(c.page)}), QStringList()) << c.window;
    }
    filters.reject();
    attributes.reject();
    window->reject();
}

}  // namespace
}  // namespace korvan::help::test
