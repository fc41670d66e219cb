// The Outlook class's operations with logic, as the automation host sees them.

#include <gtest/gtest.h>

#include "office/outlook_class.h"
#include "platform/automation/recording_host.h"

using namespace office;
using platform::automation::RecordingHost;
using Lines = std::vector<std::string>;

namespace {

// Stands in for the user. Each question and each notice is logged as "caption: text", and every
// question gets the value held in answer, so the tests can drive and check both Send paths.
struct ScriptedPrompter : Prompter {
    bool askYesNo(std::string_view text, std::string_view caption) override {
        asked.push_back(std::string(caption) + ": " + std::string(text));
        return answer;
    }
    void inform(std::string_view text, std::string_view caption) override {
        told.push_back(std::string(caption) + ": " + std::string(text));
    }
    // Starts true so Send goes ahead; SendAsksFirstAndSendsOnlyOnYes sets it false to reach the
    // cancel branch.
    bool answer = true;
    std::vector<std::string> asked, told;
};

struct OutlookRecorded : ::testing::Test {
    OutlookRecorded() {
        // Registers the server name that Init's Create control uses; the first test runs Init with
        // no attached server and sees "control Create = Outlook.Application" in its transcript.
        host.acceptServer("Outlook.Application");
        // Send asks its question through this pointer; with it null, Send fails before anything is
        // sent.
        outlook.prompter = &prompter;
    }
    // Init against a running Outlook whose folders answer #11 to #18.
    void init() {
        // Attaching server 1 here sets the stage for the namespace and folder answers that follow;
        // the first test runs Init without it.
        host.attachServer(1);
        host.answer("GetNameSpace(\"MAPI\")", "#10");
        // The i-th folder number is answered with reference #(11 + i), so 9 gives #11 and 13 gives
        // #18. InitFillsEachFolderField relies on this order to expect CALENDAR = #11 through
        // TASKS = #18.
        const int folders[] = {9, 10, 6, 11, 12, 4, 5, 13};
        for (int i = 0; i < 8; ++i)
            host.answer("#10.GetDefaultFolder(" + std::to_string(folders[i]) + ").Items",
                        "#" + std::to_string(11 + i));
        host.answer("Application.Version", "11.0");
        ASSERT_TRUE(outlook.Init(&host, 1, 1, 0, 0).ok());
        // Clearing here leaves each test's transcript holding only the commands that its own calls
        // send.
        host.clearTranscript();
    }
    RecordingHost host;
    MSOutlookClass outlook;
    ScriptedPrompter prompter;
};

}  // namespace

TEST_F(OutlookRecorded, InitReadsTheNamespaceAndTheFoldersInOrder) {
    // The namespace answer carries thirty trailing blanks, and NAMESPACE is expected as plain
    // "#10", so the blanks must be trimmed.
    host.answer("GetNameSpace(\"MAPI\")", "#10" + std::string(30, ' '));
    // A 31-character reference for folder 9. CALENDAR keeps only its first 19 characters, "#" plus
    // 18 nines. The other folders go unanswered in this test.
    host.answer("#10.GetDefaultFolder(9).Items", "#" + std::string(30, '9'));
    ASSERT_TRUE(outlook.Init(&host, 1, 1, 1, 1).ok());
    // Init's command order as checked here: the version query, the Create and Language controls,
    // Activate, Visible, then the namespace and the eight folders in the order init() lists them.
    EXPECT_EQ(host.transcript(), (Lines{
                                     "get Application.Version",
                                     "control Create = Outlook.Application",
                                     "control Language = 1033",
                                     "get Application.Activate",
                                     "set Visible = 1",
                                     "get GetNameSpace(\"MAPI\")",
                                     "get #10.GetDefaultFolder(9).Items",
                                     "get #10.GetDefaultFolder(10).Items",
                                     "get #10.GetDefaultFolder(6).Items",
                                     "get #10.GetDefaultFolder(11).Items",
                                     "get #10.GetDefaultFolder(12).Items",
                                     "get #10.GetDefaultFolder(4).Items",
                                     "get #10.GetDefaultFolder(5).Items",
                                     "get #10.GetDefaultFolder(13).Items",
                                 }));
    EXPECT_EQ(outlook.NAMESPACE, "#10");
    EXPECT_EQ(outlook.CALENDAR, "#" + std::string(18, '9'));  // cut to 19 characters
}

TEST_F(OutlookRecorded, InitFillsEachFolderField) {
    init();
    // Each folder field holds the reference answered for its folder number, following the order of
    // the array in init().
    const std::pair<const std::string*, const char*> fields[] = {
        {&outlook.CALENDAR, "#11"}, {&outlook.CONTACTS, "#12"}, {&outlook.INBOX, "#13"},
        {&outlook.JOURNAL, "#14"},  {&outlook.NOTES, "#15"},    {&outlook.OUTBOX, "#16"},
        {&outlook.SENTMAIL, "#17"}, {&outlook.TASKS, "#18"},
    };
    for (const auto& [field, expected] : fields) EXPECT_EQ(*field, expected);
}

// Kinds match whatever their case, and trailing blanks are ignored, as "mail   " and "Task " show.
TEST_F(OutlookRecorded, ItemsAreCreatedByKind) {
    init();
    struct Case {
        const char* kind;
        const char* sent;
    } cases[] = {
        {"APPOINTMENT", "get CreateItem(1)"}, {"contact", "get CreateItem(2)"},
        {"Journal", "get CreateItem(4)"},     {"mail   ", "get CreateItem(0)"},
        {"NOTE", "get CreateItem(5)"},        {"post", "get CreateItem(6)"},
        {"Task ", "get CreateItem(3)"},
    };
    // Each successful CreateItem stores its answered reference in OBJECT, running from #21 to #27.
    int n = 20;
    for (const Case& c : cases) {
        host.clearTranscript();
        // substr(4) strips the "get " prefix so the host answers the bare command.
        host.answer(std::string(c.sent).substr(4), "#" + std::to_string(++n));
        ASSERT_TRUE(outlook.CreateItem(c.kind).ok()) << c.kind;
        EXPECT_EQ(host.transcript(), (Lines{c.sent})) << c.kind;
        EXPECT_EQ(outlook.OBJECT, "#" + std::to_string(n));
    }
    host.clearTranscript();
    // An unknown kind fails with BadArgument before any command goes out. OBJECT keeps #27, the
    // reference from the last case, "Task ".
    const Status unknown = outlook.CreateItem("FAX");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code, ErrorCode::BadArgument);
    EXPECT_TRUE(host.transcript().empty());
    EXPECT_EQ(outlook.OBJECT, "#27");  // the current item stays
}

TEST_F(OutlookRecorded, FindAndNextReplaceTheCurrentItem) {
    init();
    // The filter is quoted in two layers. Single quotes in the subject are doubled inside the
    // '...' value, then every double quote is doubled again inside the quoted Find argument. #18
    // is the TASKS items reference.
    host.answer("#18.Find(\"[Subject] = 'Осмотр ''повторный'' \"\"срочно\"\"'\")", "#40");
    host.answer("#18.FindNext()", "#41");
    // A blank FindNext answer means there is no further match. FindNextTask still succeeds, but it
    // returns 5 and empties OBJECT.
    host.answer("#18.FindNext()", "   ");
    ASSERT_EQ(outlook.FindTaskBySubject("Осмотр 'повторный' \"срочно\"").value(), 0);
    EXPECT_EQ(outlook.OBJECT, "#40");
    ASSERT_EQ(outlook.FindNextTask().value(), 0);
    EXPECT_EQ(outlook.OBJECT, "#41");
    const Outcome<Byte> none = outlook.FindNextTask();
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.value(), 5);
    EXPECT_EQ(outlook.OBJECT, "");

    // #12 is CONTACTS. GetContact(3) sends Item(3), makes the answered reference current and
    // returns 0.
    host.answer("#12.Item(3)", "#50");
    EXPECT_EQ(outlook.GetContact(3).value(), 0);
    EXPECT_EQ(outlook.OBJECT, "#50");
    host.answer("#12.Count", "17");
    EXPECT_EQ(outlook.GetContactsCount().value(), 17);
    (void)outlook.FindContactByEmail("o'neil@example.org");
    (void)outlook.FindContact("[LastName] = \"Петров\"");
    // FindContactByEmail doubles the apostrophe in the address. FindContact sends its filter as
    // given, doubling only its double quotes for the Find string.
    EXPECT_EQ(host.transcript(),
              (Lines{"get #18.Find(\"[Subject] = 'Осмотр ''повторный'' \"\"срочно\"\"'\")",
                     "get #18.FindNext()", "get #18.FindNext()", "get #12.Item(3)", "get #12.Count",
                     "get #12.Find(\"[Email1Address] = 'o''neil@example.org'\")",
                     "get #12.Find(\"[LastName] = \"\"Петров\"\"\")"}));
    // fieldFilter wraps the field name in brackets and the value in single quotes.
    EXPECT_EQ(fieldFilter("DueDate", "01.02.2024"), "[DueDate] = '01.02.2024'");
}

TEST_F(OutlookRecorded, ItemOperationsWorkOnTheCurrentItem) {
    init();
    // Item operations act on OBJECT, so it is set here directly rather than through a search.
    outlook.OBJECT = "#30";
    host.answer("#10.GetItemFromID(\"00AB\")", "#31");
    // An empty ID deletes the current item. A non-empty ID is first trimmed of its blanks, then
    // looked up through namespace #10, and the found item becomes OBJECT before Delete is sent.
    ASSERT_TRUE(outlook.Delete("").ok());
    ASSERT_TRUE(outlook.Delete("00AB  ").ok());
    EXPECT_EQ(outlook.OBJECT, "#31");
    // Close passes SAVEMODE: 0 until it is set to 2 below.
    ASSERT_TRUE(outlook.Close().ok());
    outlook.SAVEMODE = 2;
    ASSERT_TRUE(outlook.Close().ok());
    // Date and time are joined by one space and sent unquoted.
    ASSERT_TRUE(outlook.SetStart("01.03.2024", "10:30").ok());
    ASSERT_TRUE(outlook.SetEnd("01.03.2024", "11:00").ok());
    // SetReminder sets three properties (ReminderSet, ReminderTime, ReminderOverrideDefault) and
    // SetReminderSound sets two, in the order the transcript lists.
    ASSERT_TRUE(outlook.SetReminder("01.03.2024", "10:15").ok());
    ASSERT_TRUE(outlook.SetReminderSound("/usr/share/sounds/bell.wav").ok());
    // The property name is quoted inside UserProperties(...) with its quotes doubled; the value
    // goes out unquoted.
    ASSERT_TRUE(outlook.SetCustomField("Номер \"карты\"", "1234").ok());
    // Negative positions pass through as they are.
    ASSERT_TRUE(outlook.SetPosition(-5, 40).ok());
    ASSERT_TRUE(outlook.SetStatus(2).ok());
    ASSERT_TRUE(outlook.SaveAs("/tmp/письмо.msg", 3).ok());
    ASSERT_TRUE(outlook.DisplayMessage().ok());
    EXPECT_EQ(host.transcript(), (Lines{
                                     "get #30.Delete",
                                     "get #10.GetItemFromID(\"00AB\")",
                                     "get #31.Delete",
                                     "get #31.Close(0)",
                                     "get #31.Close(2)",
                                     "set #31.Start = 01.03.2024 10:30",
                                     "set #31.End = 01.03.2024 11:00",
                                     "set #31.ReminderSet = 1",
                                     "set #31.ReminderTime = 01.03.2024 10:15",
                                     "set #31.ReminderOverrideDefault = 1",
                                     "set #31.ReminderPlaySound = 1",
                                     "set #31.ReminderSoundFile = /usr/share/sounds/bell.wav",
                                     "set #31.UserProperties(\"Номер \"\"карты\"\"\").Value = 1234",
                                     "set #31.Left = -5",
                                     "set #31.Top = 40",
                                     "set #31.Status = 2",
                                     "get #31.SaveAs(\"/tmp/письмо.msg\",3)",
                                     "get #31.Display",
                                 }));
}

TEST_F(OutlookRecorded, ReadsOfTheCurrentItem) {
    init();
    outlook.OBJECT = "#30";
    // Two answers are queued for ReminderTime. GetReminder reads the property twice and joins the
    // answers with a comma, and that joined text is passed through fit255.
    host.answer("#30.ReminderTime", "01.03.2024 10:15");
    host.answer("#30.ReminderTime", "01.03.2024 10:20");
    host.answer("#30.Attachments", "#33");
    host.answer("#30.EntryID", "00CD");
    host.answer("#30.Importance", "2");
    EXPECT_EQ(outlook.GetReminder().value(), fit255("01.03.2024 10:15,01.03.2024 10:20"));
    // AddAttach reads the Attachments reference first and calls Add on it. The comma inside the
    // quoted path stays part of the file name.
    ASSERT_TRUE(outlook.AddAttach("/tmp/отчёт, 2024.doc").ok());
    // Save sends Save, then reads EntryID and returns it through fit255.
    EXPECT_EQ(outlook.Save().value(), fit255("00CD"));
    EXPECT_EQ(outlook.GetImportance().value(), 2);
    (void)outlook.GetCustomField("Карта");
    (void)outlook.GetEmail1();
    EXPECT_EQ(host.transcript(),
              (Lines{"get #30.ReminderTime", "get #30.ReminderTime", "get #30.Attachments",
                     "get #33.Add(\"/tmp/отчёт, 2024.doc\")", "get #30.Save", "get #30.EntryID",
                     "get #30.Importance", "get #30.UserProperties(\"Карта\").Value",
                     "get #30.EMail1Address"}));
}

TEST_F(OutlookRecorded, SendAsksFirstAndSendsOnlyOnYes) {
    init();
    outlook.OBJECT = "#30";
    // With answer true, the question goes out under the caption "Confirmation", Send is issued and
    // the result is 1, with no notice shown.
    const Outcome<Byte> sent = outlook.Send("Отправить отчёт?", "Отправка отменена");
    ASSERT_TRUE(sent.ok());
    EXPECT_EQ(sent.value(), 1);
    EXPECT_EQ(host.transcript(), (Lines{"get #30.Send"}));
    EXPECT_EQ(prompter.asked, (std::vector<std::string>{"Confirmation: Отправить отчёт?"}));
    EXPECT_TRUE(prompter.told.empty());

    host.clearTranscript();
    // A no answer sends nothing and returns 0 as a successful outcome. The cancel text is shown
    // under the caption "Message Cancelled".
    prompter.answer = false;
    const Outcome<Byte> cancelled = outlook.Send("Отправить отчёт?", "Отправка отменена");
    ASSERT_TRUE(cancelled.ok());
    EXPECT_EQ(cancelled.value(), 0);
    EXPECT_TRUE(host.transcript().empty());
    EXPECT_EQ(prompter.told, (std::vector<std::string>{"Message Cancelled: Отправка отменена"}));

    // Without a prompter, Send fails before anything is sent.
    outlook.prompter = nullptr;
    EXPECT_FALSE(outlook.Send("?", "!").ok());
    EXPECT_TRUE(host.transcript().empty());
}

TEST_F(OutlookRecorded, WithoutACurrentItemNothingIsSent) {
    init();
    // With OBJECT empty, each item call fails and nothing is sent; Delete reports NoObject.
    outlook.OBJECT.clear();
    const Status deleted = outlook.Delete("");
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().code, ErrorCode::NoObject);
    EXPECT_FALSE(outlook.SetSubject("x").ok());
    EXPECT_FALSE(outlook.GetBody().ok());
    EXPECT_FALSE(outlook.Send().ok());
    EXPECT_TRUE(host.transcript().empty());
    // A failed search leaves the current item as it was.
    outlook.OBJECT = "#30";
    // raise makes the lookup fail. Delete then fails after sending only the lookup, and OBJECT
    // keeps #30 instead of being cleared.
    host.raise("#10.GetItemFromID(\"zz\")", "not found");
    EXPECT_FALSE(outlook.Delete("zz").ok());
    EXPECT_EQ(outlook.OBJECT, "#30");
    EXPECT_EQ(host.transcript(), (Lines{"get #10.GetItemFromID(\"zz\")"}));
}
