// The Office classes' questions in the desktop's message boxes: the Outlook class's Send with a
// question, answered by the operator through the scripted desktop, sends only on Yes and
// otherwise tells him the message was not sent.

#include "desktop/office_prompter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/testing/window_fixture.h"
#include "office/outlook_class.h"
#include "platform/automation/recording_host.h"
#include "platform/testing/qstring_print.h"

using namespace desktop;
using platform::automation::RecordingHost;

namespace {

// An Outlook that runs, with a current mail item, whose questions go to the desktop.
struct Outlook {
    explicit Outlook(Desktop& desktop) : prompter(desktop) {
        host.acceptServer("Outlook.Application");
        host.attachServer(1);
        host.answer("GetNameSpace(\"MAPI\")", "#10");
        outlook.prompter = &prompter;
        EXPECT_TRUE(outlook.Init(&host, 1, 1, 0, 0).ok());
        outlook.OBJECT = "#30";
        host.clearTranscript();
    }
    RecordingHost host;
    OfficePrompter prompter;
    office::MSOutlookClass outlook;
};

}  // namespace

TEST(OfficePrompter, SendAsksInTheDesktopsBoxAndSendsOnlyOnYes) {
    desktop::testing::app();
    struct Case {
        const char* what;
        MessageButton answer;
        office::Byte sent;
        std::vector<std::string> transcript;
    };
    const Case cases[] = {
        {"Yes", MessageButton::Yes, 1, {"get #30.Send"}},
        {"No", MessageButton::No, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDesktop desktop(QStringLiteral("Корван - Трево"));
        Outlook o(desktop);
        desktop.queue(c.answer);
        const auto sent = o.outlook.Send("Отправить отчёт врачу?", "Отчёт не отправлен.");
        ASSERT_TRUE(sent.ok());
        EXPECT_EQ(sent.value(), c.sent);
        EXPECT_EQ(o.host.transcript(), c.transcript);

        ASSERT_EQ(desktop.shown().size(), c.sent ? 1u : 2u);
        const MessageBoxRequest& asked = desktop.shown()[0];
        EXPECT_EQ(asked.text, "Отправить отчёт врачу?");
        EXPECT_EQ(asked.caption, "Confirmation");
        EXPECT_EQ(asked.icon, MessageIcon::Exclamation);
        EXPECT_EQ(asked.buttons, MessageButton::Yes | MessageButton::No);
        EXPECT_EQ(asked.defaultButton, MessageButton::Yes);
        if (!c.sent) {
            const MessageBoxRequest& told = desktop.shown()[1];
            EXPECT_EQ(told.text, "Отчёт не отправлен.");
            EXPECT_EQ(told.caption, "Message Cancelled");
            EXPECT_EQ(told.icon, MessageIcon::Information);
            EXPECT_EQ(told.buttons, MessageButton::Ok);
        }
    }
}
