// The Word class's operations with logic, as the automation host sees them.

#include <gtest/gtest.h>

#include "office/word_class.h"
#include "platform/automation/recording_host.h"

using namespace office;
using platform::automation::RecordingHost;
using Lines = std::vector<std::string>;

namespace {

// Attaches server 1 and sets the two fields without Init, so each transcript holds only the test's
// own commands.
struct WordRecorded : ::testing::Test {
    WordRecorded() {
        host.attachServer(1);
        word.WINDOW = &host;
        word.CONTROL = 1;
    }
    RecordingHost host;
    MSWordClass word;
};

// The seek-view property that Replace, AddMergeField, SetHeader and SetFooter set to choose the
// area; every switch away from 0 is followed by setting it back to 0.
constexpr const char* kSeek = "ActiveWindow.ActivePane.View.SeekView";

}  // namespace

TEST_F(WordRecorded, ReplaceInTextModeTellsWhetherWordReplacedAnything) {
    // The search text and the replacement are both quoted, with their double quotes doubled. The
    // remaining options and the final 2 are the same in every case.
    const std::string execute =
        "ActiveDocument.Content.Find.Execute(\"Fio1\",0,0,0,0,0,1,1,0,\"Иванов \"\"мл.\"\"\",2)";
    // In text mode, area 0 sets only seek 0, while areas 1 and 2 first set seek 9 or 10 and then
    // 0, all before Execute. Answers of "-1" and "1" give 1; "0" and a blank answer give 0.
    struct Case {
        Byte area;
        const char* answer;
        Byte result;
        Lines sent;
    } cases[] = {
        {0, "-1", 1, {std::string("set ") + kSeek + " = 0", "get " + execute}},
        {0, "0", 0, {std::string("set ") + kSeek + " = 0", "get " + execute}},
        {1,
         "1",
         1,
         {std::string("set ") + kSeek + " = 9", std::string("set ") + kSeek + " = 0",
          "get " + execute}},
        {2,
         "",
         0,
         {std::string("set ") + kSeek + " = 10", std::string("set ") + kSeek + " = 0",
          "get " + execute}},
    };
    for (const Case& c : cases) {
        host.clearTranscript();
        host.answer(execute, c.answer);
        const Outcome<Byte> r = word.Replace("Fio1", "Иванов \"мл.\"", 0, c.area);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value(), c.result) << "area " << int(c.area) << " answer " << c.answer;
        EXPECT_EQ(host.transcript(), c.sent);
    }
    // When Execute raises, the result fails and its value still reads 0.
    host.raise(execute, "the document is protected");
    const Outcome<Byte> refused = word.Replace("Fio1", "Иванов \"мл.\"", 0, 0);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.value(), 0);
}

TEST_F(WordRecorded, ReplaceInBookmarkModeFillsTheAreaThenTheMainDocument) {
    // Bookmark mode (third argument 1) with area 2. The text is inserted at the bookmark in the
    // seek-10 view, then again in the main view, and the view is left at 0.
    ASSERT_TRUE(word.Replace("Mark1", "a \"b\"", 1, 2).ok());
    const std::string seek = std::string("set ") + kSeek;
    EXPECT_EQ(host.transcript(), (Lines{seek + " = 10", "get Selection.GoTo(,,,\"Mark1\")",
                                        "get WordBasic.Insert(\"a \"\"b\"\"\")", seek + " = 0",
                                        "get Selection.GoTo(,,,\"Mark1\")",
                                        "get WordBasic.Insert(\"a \"\"b\"\"\")", seek + " = 0"}));
}

TEST_F(WordRecorded, SearchSetsTheFindOptionsInOrder) {
    // Search turns a -1 answer into 1.
    host.answer("Selection.Find.Execute", "-1");
    const Outcome<Byte> found = word.Search("Функциональное состояние:", 0, 1, 1, 0, 1, 0, 0, 1);
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value(), 1);
    EXPECT_EQ(host.transcript(), (Lines{
                                     "get Selection.HomeKey(6)",
                                     "get Selection.Find.ClearFormatting",
                                     "set Selection.Find.Text = Функциональное состояние:",
                                     "set Selection.Find.Forward = 1",
                                     "set Selection.Find.Wrap = 0",
                                     "set Selection.Find.Format = 0",
                                     "set Selection.Find.MatchCase = 0",
                                     "set Selection.Find.MatchWholeWord = 1",
                                     "set Selection.Find.MatchWildcards = 0",
                                     "set Selection.Find.MatchSoundsLike = 0",
                                     "set Selection.Find.MatchAllWordForms = 1",
                                     "get Selection.Find.Execute",
                                 }));
    // The second search differs in three options. Its transcript starts with ClearFormatting, so
    // no HomeKey(6) moves the selection to the top first.
    host.clearTranscript();
    host.answer("Selection.Find.Execute", "0");
    const Outcome<Byte> notFound = word.Search("Нормы", 0, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(notFound.value(), 0);
    EXPECT_EQ(host.transcript().front(), "get Selection.Find.ClearFormatting");
}

TEST_F(WordRecorded, MergeLoopRunsWhileWordAnswersMinusOne) {
    // Answers are used in order: two -1 hits run two rounds, and the 0 ends the loop and is
    // returned.
    host.answer("Selection.Find.Execute", "-1");
    host.answer("Selection.Find.Execute", "-1");
    host.answer("Selection.Find.Execute", "0");
    host.answer("Selection.Range", "#41");
    // The trailing blanks of this reference are trimmed before it goes into Fields.Add, and so are
    // those of the field name.
    host.answer("Selection.Range", "#42  ");
    const Outcome<Byte> last = word.AddMergeField("<Name>", "Фамилия  ", 0, 1, 0, 0, 1);
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value(), 0);
    // The search preparation for these AddMergeField arguments; the whole block repeats after each
    // round.
    const Lines prepare = {
        "get Selection.HomeKey(6)",
        "get Selection.Find.ClearFormatting",
        "set Selection.Find.Text = <Name>",
        "set Selection.Find.Forward = 1",
        "set Selection.Find.Wrap = 1",
        "set Selection.Find.Format = 0",
        "set Selection.Find.MatchCase = 1",
        "set Selection.Find.MatchWholeWord = 0",
        "set Selection.Find.MatchWildcards = 0",
        "set Selection.Find.MatchSoundsLike = 0",
        "set Selection.Find.MatchAllWordForms = 0",
        "get Selection.Find.Execute",
    };
    Lines expected = prepare;
    // Each hit reads the selection's range, runs a content Find for the tag, adds a field at that
    // range, clears the formatting and searches again.
    for (const char* ref : {"#41", "#42"}) {
        expected.push_back("get Selection.Range");
        expected.push_back("get ActiveDocument.Content.Find.Execute(\"<Name>\")");
        expected.push_back(std::string("get ActiveDocument.Fields.Add(") + ref +
                           ",59,\"Фамилия\")");
        expected.push_back("get Selection.Find.ClearFormatting");
        expected.insert(expected.end(), prepare.begin(), prepare.end());
    }
    EXPECT_EQ(host.transcript(), expected);
}

TEST_F(WordRecorded, MergeLoopStopsOnAnyAnswerButMinusOneAndReturnsItsLowByte) {
    // The first call runs one round on "-1" and stops on "1".
    host.answer("Selection.Find.Execute", "-1");
    host.answer("Selection.Find.Execute", "1");
    host.answer("Selection.Range", "#5");
    EXPECT_EQ(word.AddMergeField("x", "F", 0, 0, 0, 0, 0).value(), 1);
    // Only the low byte of the stopping answer is returned. 258 = 256 + 2 gives 2, and -2 (0xFFFE)
    // gives 254.
    host.answer("Selection.Find.Execute", "258");
    EXPECT_EQ(word.AddMergeField("x", "F", 0, 0, 0, 0, 0).value(), 2);
    host.answer("Selection.Find.Execute", "-2");
    EXPECT_EQ(word.AddMergeField("x", "F", 0, 0, 0, 0, 0).value(), 254);
}

TEST_F(WordRecorded, MergeFieldsInHeadersSwitchViewsAndRestoreTheSeekView) {
    // The default answer "0" stops each search loop after its first Execute.
    host.setDefaultAnswer("0");
    // The seek view 10 is read first and written back at the end.
    host.answer(kSeek, "10");
    // View.Type answers 1, then 3. The first read leads to setting it to 3; the second read finds
    // 3 already and sets nothing.
    host.answer("ActiveWindow.ActivePane.View.Type", "1");
    host.answer("ActiveWindow.ActivePane.View.Type", "3");
    ASSERT_TRUE(word.AddMergeField("x", "F", 1, 0, 0, 0, 0).ok());
    Lines views;
    for (const std::string& line : host.transcript())
        if (line.find("ActivePane") != std::string::npos) views.push_back(line);
    EXPECT_EQ(views, (Lines{
                         std::string("get ") + kSeek,
                         "get ActiveWindow.ActivePane.View.Type",
                         "set ActiveWindow.ActivePane.View.Type = 3",
                         std::string("set ") + kSeek + " = 9",
                         "get ActiveWindow.ActivePane.View.Type",
                         std::string("set ") + kSeek + " = 10",
                         std::string("set ") + kSeek + " = 10",
                     }));
    // Three Execute lines mean three loops, each stopped at once by the default answer.
    int loops = 0;
    for (const std::string& line : host.transcript()) loops += line == "get Selection.Find.Execute";
    EXPECT_EQ(loops, 3);  // header, footer, then the current view
}

TEST_F(WordRecorded, TypedTextIsQuotedWholeAndNeverCut) {
    std::string text;
    // Sixty repeats with quotes and guillemets push the text past 255 characters; it must still go
    // out in a single TypeText.
    for (int i = 0; i < 60; ++i) text += "«слово» \"" + std::to_string(i) + "\" ";
    text += "\r\n";
    ASSERT_GT(text.size(), 255u);
    ASSERT_TRUE(word.SendText(text).ok());
    std::string doubled;
    // The expected form doubles only the double quotes and keeps every other character.
    for (char c : text) doubled += c == '"' ? std::string("\"\"") : std::string(1, c);
    EXPECT_EQ(host.transcript(), (Lines{"get Selection.TypeText(\"" + doubled + "\")"}));
    // QuoteForAutomation only doubles double quotes and adds no enclosing ones. 300 quotes become
    // 600 characters, and an empty string stays empty.
    EXPECT_EQ(QuoteForAutomation(""), "");
    EXPECT_EQ(QuoteForAutomation("\"\""), "\"\"\"\"");
    EXPECT_EQ(QuoteForAutomation(std::string(300, '"')).size(), 600u);
    EXPECT_EQ(QuoteForAutomation("без кавычек"), "без кавычек");
}

TEST_F(WordRecorded, DocumentCommandsQuoteTheirTexts) {
    // OpenDoc(name, 1) sends Open(name,0,1); the password form adds two slots and the quoted
    // password.
    ASSERT_TRUE(word.OpenDoc("C:\\Мои документы\\Template\\Ostrel \"new\".doc", 1).ok());
    ASSERT_TRUE(word.OpenDoc("a.doc", "pa\"ss", 0).ok());
    // Save with a name goes out as a full SaveAs with empty quoted passwords and default values.
    // Save() with no name sends a plain Save.
    ASSERT_TRUE(word.Save("/home/врач/Ostrel.doc").ok());
    ASSERT_TRUE(word.Save("b.doc", "secret").ok());
    // The two passwords go into the fourth and sixth slots, each quoted on its own.
    ASSERT_TRUE(word.Save("c.doc", 12, "p1", "p\"2", 1).ok());
    ASSERT_TRUE(word.Save("d.doc", 0, "").ok());
    ASSERT_TRUE(word.Save().ok());
    // Trailing blanks are trimmed from the picture path; inner blanks are kept.
    ASSERT_TRUE(word.InsertImage("/tmp/dir with blanks/Lomt2.png   ", 0, 1).ok());
    ASSERT_TRUE(word.CreateDoc().ok());
    ASSERT_TRUE(word.CreateDoc("Normal, \"2\".dot").ok());
    // NewPage is sent as InsertBreak(7). CloseAllDocs acts on Documents, while CloseDoc acts on
    // Document.
    ASSERT_TRUE(word.NewPage().ok());
    ASSERT_TRUE(word.SetActiveDocument(2).ok());
    ASSERT_TRUE(word.CloseAllDocs().ok());
    ASSERT_TRUE(word.CloseAllDocs(1).ok());
    ASSERT_TRUE(word.CloseDoc().ok());
    ASSERT_TRUE(word.CloseDoc(0).ok());
    ASSERT_TRUE(word.CheckGrammar().ok());
    ASSERT_TRUE(word.CheckSpelling().ok());
    EXPECT_EQ(host.transcript(),
              (Lines{
                  "get Documents.Open(\"C:\\Мои документы\\Template\\Ostrel \"\"new\"\".doc\",0,1)",
                  "get Documents.Open(\"a.doc\",0,0,0,\"pa\"\"ss\")",
                  // One command split to fit the line, not two with a comma left out.
                  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                  "get Application.ActiveDocument.SaveAs(\"/home/врач/Ostrel.doc\",0,0,\"\",1,\"\","
                  "0,0)",
                  "get Application.ActiveDocument.SaveAs(\"b.doc\",0,0,\"secret\",1,\"\",0,0)",
                  "get Application.ActiveDocument.SaveAs(\"c.doc\",12,0,\"p1\",1,\"p\"\"2\",1,0)",
                  "get Application.ActiveDocument.SaveAs(\"d.doc\",0,0,\"\",1,\"\",0,0)",
                  "get Application.ActiveDocument.Save",
                  "get Selection.InLineShapes.AddPicture(\"/tmp/dir with blanks/Lomt2.png\",0,1)",
                  "get Documents.Add",
                  "get Documents.Add(\"Normal, \"\"2\"\".dot\")",
                  "get Selection.InsertBreak(7)",
                  "get Documents(2).Activate",
                  "get Documents.Close",
                  "get Documents.Close(1)",
                  "get Document.Close",
                  "get Document.Close(0)",
                  "get ActiveDocument.CheckGrammar",
                  "get ActiveDocument.CheckSpelling",
              }));
}

TEST_F(WordRecorded, PrintingLeavesEmptyTextsOutAndQuotesTheOthers) {
    // Empty or omitted text arguments leave their slot blank between commas instead of sending "".
    ASSERT_TRUE(word.PrintDoc(2, 0).ok());
    // The page text "1-3, 7  " loses its trailing blanks, and its comma stays inside the quotes.
    ASSERT_TRUE(word.PrintDoc(1, 1, 0, 3, "C:\\out put.prn", 2, 5, 0, "1-3, 7  ", 0, 1, 1).ok());
    ASSERT_TRUE(word.PrintDoc(3, 0, 1).ok());
    EXPECT_EQ(host.transcript(),
              (Lines{
                  "get Application.ActiveDocument.PrintOut(0,0,0,,,,,2,,,0,1,,)",
                  "get Application.ActiveDocument.PrintOut(1,0,3,\"C:\\out put.prn\",2,5,0,1,"
                  "\"1-3, 7\",0,1,1)",
                  "get Application.ActiveDocument.PrintOut(0,1,0,,0,0,0,3,,0,0,0)",
              }));
}

TEST_F(WordRecorded, CursorAndStoryMovesReadTheirAnswers) {
    host.answer("Selection.MoveRight(12,2,0)", "2");
    host.answer("Selection.EndKey(6)", "120");
    // Cursor moves take (count, unit, extend) and send (unit, count, extend). CursorRight returns
    // the answered count, 2.
    EXPECT_EQ(word.CursorRight(2, 12, 0).value(), 2);
    // A non-zero extend such as 7 is sent as 1, and an unanswered move returns 0.
    EXPECT_EQ(word.CursorLeft(1, 1, 7).value(), 0);
    // A negative count is passed through unchanged.
    EXPECT_EQ(word.CursorUp(-3, 5, 0).value(), 0);
    EXPECT_EQ(word.CursorDown(3, 5, 1).value(), 0);
    // GoBottom returns the EndKey(6) answer, 120 here; GoTop's unanswered HomeKey gives 0.
    EXPECT_EQ(word.GoBottom().value(), 120);
    EXPECT_EQ(word.GoTop().value(), 0);
    EXPECT_EQ(host.transcript(),
              (Lines{"get Selection.MoveRight(12,2,0)", "get Selection.MoveLeft(1,1,1)",
                     "get Selection.MoveUp(5,-3,0)", "get Selection.MoveDown(5,3,1)",
                     "get Selection.EndKey(6)", "get Selection.HomeKey(6)"}));
}

TEST_F(WordRecorded, CreateTableFitsCellsOnlyForAutoFitOne) {
    for (Byte autoFit : {Byte(1), Byte(2)}) {
        host.clearTranscript();
        // CreateTable(16, 4, ...) puts 4 into the MoveUp count and 16 into the fifth slot of
        // ConvertToTable.
        ASSERT_TRUE(word.CreateTable(16, 4, autoFit).ok());
        Lines expected = {"get Application.Selection.MoveUp(5,4,1)",
                          "get Application.Selection.ConvertToTable(1,,,,16)"};
        // Only autoFit 1 adds Cells.AutoFit; 2 sends the same commands without it.
        if (autoFit == 1) expected.push_back("get Application.Selection.Cells.AutoFit");
        expected.push_back("get Application.Selection.MoveDown(5,1)");
        EXPECT_EQ(host.transcript(), expected) << int(autoFit);
    }
}

TEST_F(WordRecorded, MergeSourceTakesTheLongFormUpToVersion8) {
    // The version is read on every call, and an answer of 8.0 selects the long OpenDataSource
    // form.
    host.answer("Application.Version", "8.0");
    // The path loses its trailing blanks, and the query names the file's stem, Пациенты, without
    // its folder or extension.
    ASSERT_TRUE(word.SetMergeSource("C:\\Data\\Пациенты.dbf   ").ok());
    host.answer("Application.Version", "9.0");
    // At 9.0, only the quoted path is passed.
    ASSERT_TRUE(word.SetMergeSource("/srv/data/list.csv").ok());
    EXPECT_EQ(host.transcript(),
              (Lines{"get Application.Version",
                     "get ActiveDocument.MailMerge.OpenDataSource(\"C:\\Data\\Пациенты.dbf\", 0, "
                     "False, False, True, False, , , , , , \"\", \"SELECT * FROM Пациенты\", \"\")",
                     "get Application.Version",
                     "get ActiveDocument.MailMerge.OpenDataSource(\"/srv/data/list.csv\")"}));
}

TEST_F(WordRecorded, ReadTextReadsTheWholeRangeStraightOnTheControl) {
    const std::string longText(1000, 'z');
    host.answer("ActiveDocument.Range", "#3");
    // A 1000-character text, to show that ReadText returns it uncut.
    host.answer("#3.Text", longText);
    // The With prefix is put in front of the Range command, but the Text read on the returned
    // reference carries no prefix.
    word.With("Ignored.");
    host.answer("Ignored.ActiveDocument.Range", "#3");
    // With start 0, Range goes out without positions, so the end 15 is never sent.
    const Outcome<std::string> whole = word.ReadText(0, 15);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.value(), longText);
    word.EndWith();
    // Once the prefix is ended, positions 5 and 9 go into Range(5,9).
    host.answer("ActiveDocument.Range(5,9)", "#4");
    host.answer("#4.Text", "abcd");
    EXPECT_EQ(word.ReadText(5, 9).value(), "abcd");
    EXPECT_EQ(host.transcript(), (Lines{"get Ignored.ActiveDocument.Range", "get #3.Text",
                                        "get ActiveDocument.Range(5,9)", "get #4.Text"}));
}

TEST_F(WordRecorded, HeaderAndFooterTypeInTheirViewAndReturn) {
    // The default answer 9 covers the Application.Version reads that both calls send before
    // setting the colour.
    host.setDefaultAnswer("9");
    // The header is typed in seek view 9 and the footer in 10, each returning to 0. In these two
    // calls a zero size, an empty font name and a zero alignment send nothing, while bold, italic
    // and colour are set each time.
    ASSERT_TRUE(word.SetHeader("Корван \"ВСР\"", 1, "Arial", 0, 1, 0, 255).ok());
    ASSERT_TRUE(word.SetFooter("стр.", 0, "", 8, 0, 1, 0).ok());
    const std::string seek = std::string("set ") + kSeek;
    EXPECT_EQ(
        host.transcript(),
        (Lines{seek + " = 9", "set Selection.Font.Name = Arial", "set Selection.Font.Bold = 1",
               "set Selection.Font.Italic = 0", "get Application.Version",
               "set Selection.Font.Color = 255", "set Selection.ParagraphFormat.Alignment = 1",
               "get Selection.TypeText(\"Корван \"\"ВСР\"\"\")", seek + " = 0", seek + " = 10",
               "set Selection.Font.Size = 8", "set Selection.Font.Bold = 0",
               "set Selection.Font.Italic = 1", "get Application.Version",
               "set Selection.Font.Color = 0", "get Selection.TypeText(\"стр.\")", seek + " = 0"}));
}

TEST_F(WordRecorded, PageMergeAndViewSettings) {
    // Margins are set in the order top, bottom, left, right, and -1 is sent as is.
    ASSERT_TRUE(word.SetMargins(20, 15, -1, 10).ok());
    ASSERT_TRUE(word.PageSetup(9, 1).ok());
    ASSERT_TRUE(word.SetMergeOptions(0, 1).ok());
    ASSERT_TRUE(word.SetMergeRecords(1, 250).ok());
    ASSERT_TRUE(word.SetMergeType(3).ok());
    ASSERT_TRUE(word.SetEmailAddressField("E-mail").ok());
    ASSERT_TRUE(word.SetEmailSubject("Отчёт").ok());
    ASSERT_TRUE(word.SetDocumentView(3).ok());
    // The default path loses its trailing blanks.
    ASSERT_TRUE(word.SetDefaultPaths(0, "/home/doc  ").ok());
    // ExecuteMerge(0, 1) sends SuppressBlankLines = 1 and then Execute(0), and reports 1 on
    // success.
    const Outcome<Byte> merged = word.ExecuteMerge(0, 1);
    EXPECT_TRUE(merged.ok());
    EXPECT_EQ(merged.value(), 1);
    (void)word.GetDefaultPaths(2);
    (void)word.GetDocumentName();
    (void)word.GetDocumentView();
    (void)word.GetDocumentsCount();
    (void)word.GetEmailAddressField();
    (void)word.GetEmailSubject();
    (void)word.GetMergeSource();
    (void)word.GetMergeType();
    EXPECT_EQ(host.transcript(), (Lines{
                                     "set ActiveDocument.PageSetup.TopMargin = 20",
                                     "set ActiveDocument.PageSetup.BottomMargin = 15",
                                     "set ActiveDocument.PageSetup.LeftMargin = -1",
                                     "set ActiveDocument.PageSetup.RightMargin = 10",
                                     "set ActiveDocument.PageSetup.PaperSize = 9",
                                     "set ActiveDocument.PageSetup.Orientation = 1",
                                     "set ActiveDocument.MailMerge.Destination = 0",
                                     "set ActiveDocument.MailMerge.SuppressBlankLines = 1",
                                     "set ActiveDocument.MailMerge.DataSource.FirstRecord = 1",
                                     "set ActiveDocument.MailMerge.DataSource.LastRecord = 250",
                                     "set ActiveDocument.MailMerge.MainDocumentType = 3",
                                     "set ActiveDocument.MailMerge.MailAddressFieldName = E-mail",
                                     "set ActiveDocument.MailMerge.MailSubject = Отчёт",
                                     "set ActiveWindow.ActivePane.View.Type = 3",
                                     "set Options.DefaultFilePath(0) = /home/doc",
                                     "set ActiveDocument.MailMerge.SuppressBlankLines = 1",
                                     "get ActiveDocument.MailMerge.Execute(0)",
                                     "get Options.DefaultFilePath(2)",
                                     "get Documents.Item(1).Name",
                                     "get ActiveWindow.ActivePane.View.Type",
                                     "get Documents.Count",
                                     "get ActiveDocument.MailMerge.MailAddressFieldName",
                                     "get ActiveDocument.MailMerge.MailSubject",
                                     "get ActiveDocument.MailMerge.DataSource.Name",
                                     "get ActiveDocument.MailMerge.MainDocumentType",
                                 }));
    // When Execute raises, ExecuteMerge fails and its value reads 0.
    host.raise("ActiveDocument.MailMerge.Execute(0)", "no data source");
    const Outcome<Byte> failed = word.ExecuteMerge(0, 0);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.value(), 0);
}
