// The base class's operations as the automation host sees them, against a recording host.

#include <gtest/gtest.h>

#include "office/office_class.h"
#include "office/word_class.h"
#include "platform/automation/recording_host.h"

using namespace office;
using platform::automation::kNoInterface;
using platform::automation::RecordingHost;
using Lines = std::vector<std::string>;

namespace {

// Fixture with one recording host that accepts Word.Application, plus a Word object and a plain
// base object both bound to handle 7. No server is attached until started(), so tests that skip it
// see the no-server behaviour.
struct Recorded : ::testing::Test {
    Recorded() {
        host.acceptServer("Word.Application");
        word.WINDOW = &host;
        word.CONTROL = 7;
        base.WINDOW = &host;
        base.CONTROL = 7;
    }
    // Attaches the server on handle 7 and empties the transcript, so expectations list only the
    // commands the test itself causes.
    void started() {
        host.attachServer(7);
        host.clearTranscript();
    }
    RecordingHost host;
    MSWordClass word;
    MSOfficeClass base;
};

}  // namespace

// Init binds WINDOW and CONTROL and asks the version first. With no version answer it creates the
// server, sets language 1033, activates and then writes visibility.
TEST_F(Recorded, InitStartsTheServerOnlyWhenItIsNotRunning) {
    MSWordClass fresh;
    ASSERT_TRUE(fresh.Init(&host, 3, 1, 1, 1).ok());
    EXPECT_EQ(host.transcript(),
              (Lines{"get Application.Version", "control Create = Word.Application",
                     "control Language = 1033", "get Application.Activate", "set Visible = 1"}));
    EXPECT_EQ(fresh.WINDOW, &host);
    EXPECT_EQ(fresh.CONTROL, 3);

    host.clearTranscript();
    // Once the version answers 11.0 the server counts as running, so Init neither creates nor
    // activates and only writes visibility 0.
    host.answer("Application.Version", "11.0");
    MSWordClass second;
    ASSERT_TRUE(second.Init(&host, 3, 1, 0, 0).ok());
    EXPECT_EQ(host.transcript(), (Lines{"get Application.Version", "set Visible = 0"}));

    // Without autoStart nothing starts, and the visibility cannot be set on no server.
    host.clearTranscript();
    // With autoStart 0 Init fails with NoServer, yet the visibility write still appears in the
    // transcript.
    MSWordClass third;
    const Status s = third.Init(&host, 4, 0, 0, 1);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::NoServer);
    EXPECT_EQ(host.transcript(), (Lines{"set Visible = 1"}));
}

// IsRunning turns the version answer into 1 or 0: 11.0 and 9 give 1, while 0, an empty answer and
// "unknown" give 0. Only a raised error makes it fail, with code Rejected.
TEST_F(Recorded, RunningStateFollowsTheVersionAnswer) {
    const Outcome<Byte> before = word.IsRunning();
    EXPECT_TRUE(before.ok());  // not running is an answer, not a failure
    EXPECT_EQ(before.value(), 0);
    ASSERT_TRUE(word.Start().ok());
    struct Case {
        const char* answer;
        Byte running;
    } cases[] = {{"11.0", 1}, {"9", 1}, {"0", 0}, {"", 0}, {"unknown", 0}};
    for (const Case& c : cases) {
        host.answer("Application.Version", c.answer);
        const Outcome<Byte> r = word.IsRunning();
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.value(), c.running) << c.answer;
    }
    host.raise("Application.Version", "busy");
    const Outcome<Byte> refused = word.IsRunning();
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::Rejected);
}

// Without a server, a text read fails with NoServer but still gives "0" followed by 254 blanks,
// and a number read gives 0.
TEST_F(Recorded, ReadsWithoutServerGiveZeroPaddedTo255) {
    const Outcome<std::string> font = word.GetFont();
    EXPECT_EQ(font.value(), "0" + std::string(254, ' '));
    ASSERT_FALSE(font.ok());
    EXPECT_EQ(font.error().code, ErrorCode::NoServer);
    const Outcome<Long> bold = word.GetBold();
    EXPECT_EQ(bold.value(), 0);
    EXPECT_FALSE(bold.ok());

    started();
    host.answer("P", std::string(kNoInterface) + "   ");  // the host's own answer, in any case
    EXPECT_EQ(word.GetProperty("P").value(), fit255("0"));
    // A spelling of the marker that differs only in letter case reads the same way.
    host.answer("P", "no OLE automation INTERFACE");
    EXPECT_EQ(word.GetProperty("P").value(), fit255("0"));
}

// Text reads are cut or padded to 255 characters counted as letters. An empty answer gives 255
// blanks, Arial gets 250 blanks, 300 x keep 255, and 300 Ж keep 255 letters, which is 510 bytes.
TEST_F(Recorded, GetPropertyGivesExactly255Characters) {
    started();
    const std::string cyrillic300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "Ж";
        return s;
    }();
    struct Case {
        std::string answer, expected;
    } cases[] = {
        {"", std::string(255, ' ')},
        {"Arial", "Arial" + std::string(250, ' ')},
        {std::string(300, 'x'), std::string(255, 'x')},
        {cyrillic300, cyrillic300.substr(0, 255 * 2)},  // 255 letters of two bytes each
    };
    for (const Case& c : cases) {
        host.answer("Selection.Font.Name", c.answer);
        EXPECT_EQ(word.GetFont().value(), c.expected);
    }
}

TEST_F(Recorded, NumbersAreReadAsDecimalAndTruncated) {
    started();
    struct Case {
        const char* answer;
        Long value;
    } cases[] = {{"-1", -1},
                 {"9.0", 9},
                 {"12.7", 12},
                 {"-3.9", -3},
                 {"  42  ", 42},
                 {"abc", 0},
                 {"", 0},
                 {"1e3", 0},
                 {"7x", 0},
                 {"99999999999", 0},
                 {"2147483647", 2147483647}};
    for (const Case& c : cases) {
        host.answer("Selection.Font.Size", c.answer);
        EXPECT_EQ(word.GetFontSize().value(), c.value) << c.answer;
    }
}

// With stores its prefix without trailing blanks and puts it before the path of every set, get and
// SendCommand until EndWith clears it.
TEST_F(Recorded, WithPrefixesEveryPrimitiveUntilEndWith) {
    started();
    word.With("ActiveDocument.PageSetup.   ");
    EXPECT_EQ(word.SWITH, "ActiveDocument.PageSetup.");
    ASSERT_TRUE(word.SetProperty("TopMargin", "20").ok());
    (void)word.GetProperty("TopMargin");
    ASSERT_TRUE(word.SendCommand("Activate").ok());
    word.EndWith();
    ASSERT_TRUE(word.SetProperty("TopMargin", "20").ok());
    EXPECT_EQ(host.transcript(),
              (Lines{"set ActiveDocument.PageSetup.TopMargin = 20",
                     "get ActiveDocument.PageSetup.TopMargin",
                     "get ActiveDocument.PageSetup.Activate", "set TopMargin = 20"}));
    // A prefix over 255 characters is clipped: 300 a and two blanks keep 255 a.
    word.With(std::string(300, 'a') + "  ");
    EXPECT_EQ(word.SWITH, std::string(255, 'a'));
}

// Word's SetFormat sends name, size, bold and italic, then asks the version and writes the colour,
// and finally the alignment. A blank name is skipped, bold 5 becomes 1, and alignment 0 sends
// nothing.
TEST_F(Recorded, SetFormatSetsTheFontGroupInOrder) {
    started();
    host.setDefaultAnswer("9.0");
    ASSERT_TRUE(word.SetFormat("Times New Roman", 12, 255, 5, 0, 0).ok());
    ASSERT_TRUE(word.SetFormat("   ", -3, 0, 0, 1, 2).ok());
    EXPECT_EQ(host.transcript(), (Lines{
                                     "set Selection.Font.Name = Times New Roman",
                                     "set Selection.Font.Size = 12",
                                     "set Selection.Font.Bold = 1",
                                     "set Selection.Font.Italic = 0",
                                     "get Application.Version",
                                     "set Selection.Font.Color = 255",
                                     "set Selection.Font.Size = -3",
                                     "set Selection.Font.Bold = 0",
                                     "set Selection.Font.Italic = 1",
                                     "get Application.Version",
                                     "set Selection.Font.Color = 0",
                                     "set Selection.ParagraphFormat.Alignment = 2",
                                 }));
    // The base class ignores colour and alignment.
    host.clearTranscript();
    ASSERT_TRUE(base.SetFormat("Arial", 10, 255, 1, 1, 3).ok());
    EXPECT_EQ(host.transcript(),
              (Lines{"set Selection.Font.Name = Arial", "set Selection.Font.Size = 10",
                     "set Selection.Font.Bold = 1", "set Selection.Font.Italic = 1"}));
}

// SetFormat stops at the first refused write, so the later writes are never sent. The error keeps
// code Rejected along with the host's path and message.
TEST_F(Recorded, SetFormatStopsAtTheFirstRefusedStep) {
    started();
    host.raise("Selection.Font.Size", "value out of range");
    const Status s = word.SetFormat("Arial", 999, 0, 1, 0, 0);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::Rejected);
    EXPECT_EQ(s.error().path, "Selection.Font.Size");
    EXPECT_EQ(s.error().message, "value out of range");
    EXPECT_EQ(host.transcript(),
              (Lines{"set Selection.Font.Name = Arial", "set Selection.Font.Size = 999"}));
}

// From version 9 on, the colour is sent unchanged as Color. For 8.0 or an empty answer it is
// mapped to a ColorIndex by this table, with 0 for any colour outside it.
TEST_F(Recorded, ColourGoesByVersion) {
    started();
    struct Case {
        const char* version;
        Long colour;
        const char* sent;
    } cases[] = {
        {"9.0", 255, "set Selection.Font.Color = 255"},
        {"11.0", 8388608, "set Selection.Font.Color = 8388608"},
        {"9.0", 1234567, "set Selection.Font.Color = 1234567"},
        {"8.0", 255, "set Selection.Font.ColorIndex = 6"},
        {"8.0", 8388608, "set Selection.Font.ColorIndex = 9"},
        {"8.0", 0, "set Selection.Font.ColorIndex = 1"},
        {"8.0", 16777215, "set Selection.Font.ColorIndex = 8"},
        {"8.0", 12632256, "set Selection.Font.ColorIndex = 16"},
        {"8.0", 1234567, "set Selection.Font.ColorIndex = 0"},
        {"", 255, "set Selection.Font.ColorIndex = 6"},
    };
    for (const Case& c : cases) {
        host.clearTranscript();
        host.answer("Application.Version", c.version);
        ASSERT_TRUE(word.SetFontColor(c.colour).ok());
        EXPECT_EQ(host.transcript(), (Lines{"get Application.Version", c.sent}))
            << c.version << " " << c.colour;
    }
}

// Nonzero flags become 1, so SetBold(5) and SetUnderline(200) send 1. Maximize and Minimize write
// WindowState 1 and 2, RunMacro doubles quotes in the macro text, and SetReportException sends 1
// for 9. GetFontColor reads ColorIndex, and the two GetAlignment calls together leave a single
// Alignment read.
TEST_F(Recorded, SimpleOperationsSendTheirTexts) {
    started();
    ASSERT_TRUE(word.Activate().ok());
    ASSERT_TRUE(word.Copy().ok());
    ASSERT_TRUE(word.Cut().ok());
    ASSERT_TRUE(word.Paste().ok());
    ASSERT_TRUE(word.Maximize().ok());
    ASSERT_TRUE(word.Minimize().ok());
    ASSERT_TRUE(word.SetBold(5).ok());
    ASSERT_TRUE(word.SetItalic(0).ok());
    ASSERT_TRUE(word.SetUnderline(200).ok());
    ASSERT_TRUE(word.SetDisplayAlerts(1).ok());
    ASSERT_TRUE(word.SetScreenUpdating(0).ok());
    ASSERT_TRUE(word.SetVisible(1).ok());
    ASSERT_TRUE(word.SetFont("Courier New").ok());
    ASSERT_TRUE(word.SetFontSize(-12).ok());
    ASSERT_TRUE(word.RunMacro("Normal.Module1.Fill \"now\"").ok());
    ASSERT_TRUE(word.SetReportException(9).ok());
    ASSERT_TRUE(word.SetReportException(0).ok());
    (void)word.GetDisplayAlerts();
    (void)word.GetFontColor();
    (void)word.GetItalic();
    (void)word.GetUnderline();
    (void)word.GetVisible();
    (void)word.GetAlignment();
    (void)base.GetAlignment();
    EXPECT_EQ(host.transcript(), (Lines{
                                     "get Application.Activate",
                                     "get Selection.Copy",
                                     "get Selection.Cut",
                                     "get Selection.Paste",
                                     "set Application.WindowState = 1",
                                     "set Application.WindowState = 2",
                                     "set Selection.Font.Bold = 1",
                                     "set Selection.Font.Italic = 0",
                                     "set Selection.Font.Underline = 1",
                                     "set DisplayAlerts = 1",
                                     "set ScreenUpdating = 0",
                                     "set Visible = 1",
                                     "set Selection.Font.Name = Courier New",
                                     "set Selection.Font.Size = -12",
                                     "get Application.Run(\"Normal.Module1.Fill \"\"now\"\"\")",
                                     "control ReportException = 1",
                                     "control ReportException = 0",
                                     "get DisplayAlerts",
                                     "get Selection.Font.ColorIndex",
                                     "get Selection.Font.Italic",
                                     "get Selection.Font.Underline",
                                     "get Visible",
                                     "get Selection.ParagraphFormat.Alignment",
                                 }));
    // After the last SetReportException(0), the host no longer reports exceptions for handle 7.
    EXPECT_FALSE(host.reportsExceptions(7));
}

// Quit sends Deactivate and lets go of handle 7 even when Quit itself is refused, returning the
// host's message. Afterwards IsRunning gives 0.
TEST_F(Recorded, QuitLetsGoOfTheServerEvenWhenRefused) {
    started();
    host.raise("Quit", "a dialog is open");
    const Status s = word.Quit();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message, "a dialog is open");
    EXPECT_EQ(host.transcript(), (Lines{"get Quit", "execute Deactivate"}));
    EXPECT_FALSE(host.holdsServer(7));
    EXPECT_EQ(word.IsRunning().value(), 0);
}

// An object without WINDOW fails with NotBound, and its text reads give 255 blanks rather than the
// no-server "0" padding.
TEST_F(Recorded, AnUnboundObjectSaysSo) {
    MSWordClass unbound;
    const Status s = unbound.SendText("x");
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().code, ErrorCode::NotBound);
    EXPECT_EQ(unbound.Start().error().code, ErrorCode::NotBound);
    EXPECT_EQ(unbound.GetFont().value(), std::string(255, ' '));
}
