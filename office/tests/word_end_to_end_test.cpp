// The Word class against our Word server, in the sequences the report builders use.

#include <gtest/gtest.h>

#include <algorithm>

#include "office/word_class.h"
#include "platform/testing/docx_fixture.h"
#include "platform/text.h"
#include "platform/wordserver/word_server.h"

using namespace office;
using platform::testing::paragraphs;
using platform::testing::parsePart;

namespace {

// Helpers that build WordprocessingML for the template: a one-run paragraph that preserves spaces,
// a fixed-width cell, a row of such cells and an auto-width table.
std::string p(const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}
std::string cell(const std::string& text) {
    return "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + p(text) + "</w:tc>";
}
std::string row(std::initializer_list<std::string> cells) {
    std::string out = "<w:tr>";
    for (const auto& c : cells) out += cell(c);
    return out + "</w:tr>";
}
std::string table(const std::string& rows) {
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>" + rows + "</w:tbl>";
}

struct WordEndToEnd : ::testing::Test {
    WordEndToEnd() {
        platform::wordserver::Options options;
        // The server calls this hook for each file it would show, so SetVisible can be checked
        // through shown without a display.
        options.showDocument = [this](const std::filesystem::path& f) { shown.push_back(f); };
        platform::wordserver::registerWordServer(host, options);
        // As the report builders do: the two fields, no Init.
        word.WINDOW = &host;
        word.CONTROL = 1;
    }
    // Starts Word only when IsRunning reports 0, then activates it; the first test checks
    // IsRunning before and after.
    void connect() {
        if (word.IsRunning().value() == 0) {
            ASSERT_TRUE(word.Start().ok());
        }
        ASSERT_TRUE(word.Activate().ok());
    }
    // The common cell format, Times New Roman 12 with colour 0. Applied to the digits 7, 8 and 9,
    // it leaves them bold, while 0 and 6 stay plain, as the checks at the end of the first test
    // show.
    Status black() { return word.SetFormat("Times New Roman", 12, 0, 1, 0, 0); }

    platform::automation::AutomationHost host;
    MSWordClass word;
    std::vector<std::filesystem::path> shown;
    platform::testing::TempDir dir;
    // Template and output share a file name, but the output goes into a Report subfolder that must
    // exist before Save; the picture test's first Save fails for that reason.
    std::filesystem::path templ = dir / "Ostrel.doc";
    std::filesystem::path out = dir / "Report" / "Ostrel.doc";
};

// Finds the first run whose text equals the given string exactly, so the formatting checks can
// read that run's w:rPr.
pugi::xml_node runOf(const pugi::xml_document& doc, const std::string& text) {
    return doc.select_node(("//w:r[w:t='" + text + "']").c_str()).node();
}

}  // namespace

TEST_F(WordEndToEnd, AReportIsFilledAsTheExaminationReportBuilderFillsIt) {
    platform::testing::writeDocx(
        templ, p("Ф.И.О.: Fio1 Fio2 Fio3") + p("Пол: Sex, дата: Data2 Time") +
                   p("Функциональное состояние:") +
                   table(row({"0", "1", "2", "3", "4"}) + row({"5", "6", "7", "8", "9"})) +
                   table(row({"Состояние:", ""}) + row({"Критерий 1", ""})) + p("Рекомендации:") +
                   p("Статистика:") + table(row({"Показатель", "Значение", "Нормы"})));
    std::filesystem::create_directory(dir / "Report");

    EXPECT_EQ(word.IsRunning().value(), 0);
    connect();
    EXPECT_EQ(word.IsRunning().value(), 1);
    ASSERT_TRUE(word.OpenDoc(templ.string(), 1).ok());
    const std::pair<const char*, const char*> placeholders[] = {
        {"Fio1", "Иванов"}, {"Fio2", "Иван"},        {"Fio3", "Иванович"},
        {"Sex", "Мужской"}, {"Data2", "05.03.2024"}, {"Time", "10:15:00"}};
    for (const auto& [find, value] : placeholders) {
        // Each placeholder occurs once, so each Replace reports 1; the missing "Absent" reports 0
        // below.
        const Outcome<Byte> r = word.Replace(find, value, 0, 0);
        ASSERT_TRUE(r.ok()) << find;
        EXPECT_EQ(r.value(), 1) << find;
    }
    EXPECT_EQ(word.Replace("Absent", "x", 0, 0).value(), 0);

    // The state table: the digit 7 and the two cells after it.
    ASSERT_EQ(word.Search("Функциональное состояние:", 0, 1, 0, 0, 0, 0, 0, 0).value(), 1);
    // One step off the found heading before the digit is searched for.
    ASSERT_TRUE(word.CursorRight(1, 1, 0).ok());
    ASSERT_EQ(word.Search("7", 0, 1, 0, 0, 0, 0, 0, 0).value(), 1);
    ASSERT_TRUE(black().ok());
    for (int i = 0; i < 2; ++i) {
        // With unit 12, one step moves to the next cell and reports 1. After 7 the steps land on
        // 8, then on 9.
        ASSERT_EQ(word.CursorRight(1, 12, 0).value(), 1);
        ASSERT_TRUE(black().ok());
    }
    ASSERT_TRUE(word.CursorRight(1, 1, 0).ok());

    // The assessment table: conclusion in red, criterion in black.
    ASSERT_EQ(word.Search("Состояние:", 0, 1, 0, 0, 0, 0, 0, 0).value(), 1);
    ASSERT_TRUE(word.CursorRight(1, 12, 0).ok());
    // Colour 255 is saved as "FF0000" in the run, which is checked below.
    ASSERT_TRUE(word.SetFormat("Times New Roman", 12, 255, 1, 0, 0).ok());
    ASSERT_TRUE(word.SendText("Напряжение \"выраженное\"").ok());
    // Two cell steps from the conclusion cell (row 1, column 2) pass the first cell of row 2 and
    // land on its second cell, where tableRows finds "Норма".
    ASSERT_EQ(word.CursorRight(2, 12, 0).value(), 2);
    ASSERT_TRUE(black().ok());
    ASSERT_TRUE(word.SendText("Норма").ok());

    // A memo text in front of the heading, typed by the builder's own command.
    std::string memo;
    for (int i = 0; i < 30; ++i) memo += "Текст заключения " + std::to_string(i) + ". ";
    // The memo is longer than 255 characters and must arrive whole; the exact-match search for its
    // paragraph below checks this.
    ASSERT_GT(memo.size(), 255u);
    ASSERT_EQ(word.Search("Рекомендации:", 0, 1, 0, 0, 0, 0, 0, 0).value(), 1);
    // Moving left off the selected heading puts the typing point just before it.
    ASSERT_TRUE(word.CursorLeft(1, 1, 0).ok());
    ASSERT_TRUE(black().ok());
    ASSERT_TRUE(word.SetUnderline(0).ok());
    // office::quoted turns the memo into a quoted string argument inside the raw command.
    ASSERT_TRUE(word.SendCommand("Selection.TypeText(" + office::quoted(memo) + ")").ok());
    // Each "\r\n" makes one paragraph break. The result is the memo paragraph, an empty paragraph,
    // then the heading, as the checks at memoAt expect.
    ASSERT_TRUE(word.SendText("\r\n\r\n").ok());

    // Statistics on a new page, 48 rows of three cells.
    ASSERT_EQ(word.Search("Статистика:", 0, 1, 0, 0, 0, 0, 0, 0).value(), 1);
    ASSERT_TRUE(word.CursorLeft(1, 1, 0).ok());
    // The page break is stored as a form feed at the start of the heading's paragraph, which is
    // why the check looks for "\fСтатистика:".
    ASSERT_TRUE(word.NewPage().ok());
    ASSERT_EQ(word.Search("Нормы", 0, 1, 0, 0, 0, 0, 0, 0).value(), 1);
    // The statistics table starts with only its header row. Stepping right from its last cell adds
    // rows, so it ends with 49 rows.
    std::vector<std::vector<std::string>> expectedRows = {{"Показатель", "Значение", "Нормы"}};
    for (int i = 1; i <= 48; ++i) {
        // Colours cycle by row: i % 3 == 1 gives 0, 2 gives 8388608 and 0 gives 255. Row 2
        // therefore checks 8388608 (0x800000), which is saved as "000080", with the byte order
        // reversed against the number.
        const Long colour = i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 8388608;
        // The leading blanks of the first cell are kept in the saved text.
        std::vector<std::string> cells = {"   Показатель " + std::to_string(i),
                                          std::to_string(i * 10), "10 - " + std::to_string(i)};
        for (const std::string& c : cells) {
            ASSERT_EQ(word.CursorRight(1, 12, 0).value(), 1);
            ASSERT_TRUE(word.SetFormat("Times New Roman", 12, colour, 1, 0, 0).ok());
            ASSERT_TRUE(word.SendText(c).ok());
        }
        expectedRows.push_back(cells);
    }
    ASSERT_GT(word.GoBottom().value(), 0);
    ASSERT_TRUE(word.Save(out.string()).ok());
    ASSERT_TRUE(word.GoTop().ok());
    // SetVisible makes the server show the saved file exactly once, through the hook that fills
    // shown.
    ASSERT_TRUE(word.SetVisible(1).ok());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], out);

    const auto doc = parsePart(out, "word/document.xml");
    const auto all = paragraphs(doc);
    EXPECT_EQ(all[0], "Ф.И.О.: Иванов Иван Иванович");
    EXPECT_EQ(all[1], "Пол: Мужской, дата: 05.03.2024 10:15:00");
    // tableRows counts tables from 0, so 1 is the assessment table and 2 is the statistics table.
    EXPECT_EQ(platform::testing::tableRows(doc, 1),
              (std::vector<std::vector<std::string>>{{"Состояние:", "Напряжение \"выраженное\""},
                                                     {"Критерий 1", "Норма"}}));
    const auto memoAt = std::find(all.begin(), all.end(), memo);
    ASSERT_NE(memoAt, all.end());
    EXPECT_EQ(*(memoAt + 1), "");
    EXPECT_EQ(*(memoAt + 2), "Рекомендации:");
    EXPECT_NE(std::find(all.begin(), all.end(), "\fСтатистика:"), all.end());
    EXPECT_EQ(platform::testing::tableRows(doc, 2), expectedRows);
    // The three emphasised cells of the state table are bold now; the others are not.
    for (const char* digit : {"7", "8", "9"})
        EXPECT_TRUE(runOf(doc, digit).child("w:rPr").child("w:b")) << digit;
    for (const char* digit : {"6", "0"})
        EXPECT_FALSE(runOf(doc, digit).child("w:rPr").child("w:b")) << digit;
    EXPECT_STREQ(runOf(doc, "Напряжение \"выраженное\"")
                     .child("w:rPr")
                     .child("w:color")
                     .attribute("w:val")
                     .value(),
                 "FF0000");
    EXPECT_STREQ(
        runOf(doc, "   Показатель 2").child("w:rPr").child("w:color").attribute("w:val").value(),
        "000080");
    // The template is as it was.
    EXPECT_EQ(paragraphs(parsePart(templ, "word/document.xml"))[0], "Ф.И.О.: Fio1 Fio2 Fio3");
}

TEST_F(WordEndToEnd, ASectionWithPicturesIsAppendedAsTheSiblingBuilderAppendsIt) {
    platform::testing::writeDocx(templ, p("Fio1 Fio2"));
    // Lomt2 and Dors2 get identical PNG bytes, yet each insertion is stored as its own media part.
    const auto lomt = dir / "Lomt2.png", dors = dir / "Dors2.png", level = dir / "Temp1.bmp";
    platform::testing::writeFile(lomt, platform::testing::png(240, 120));
    platform::testing::writeFile(dors, platform::testing::png(240, 120));
    platform::testing::writeFile(level, platform::testing::bmp(16, 16, 3780));
    connect();
    ASSERT_TRUE(word.OpenDoc(templ.string(), 1).ok());
    ASSERT_EQ(word.Replace("Fio1", "Петров", 0, 0).value(), 1);
    ASSERT_EQ(word.Replace("Fio2", "Пётр", 0, 0).value(), 1);
    ASSERT_TRUE(word.GoBottom().ok());
    ASSERT_TRUE(word.SendText("\r\n\r\n").ok());
    ASSERT_TRUE(word.SetFormat("Times New Roman", 14, 8388608, 1, 0, 0).ok());
    ASSERT_TRUE(word.SendText("БИНАРНЫЙ ПОРТРЕТ\r\n\r\n").ok());
    ASSERT_TRUE(word.InsertImage(lomt.string(), 0, 1).ok());
    ASSERT_TRUE(word.SendText("   ").ok());
    ASSERT_TRUE(word.InsertImage(dors.string(), 0, 1).ok());
    ASSERT_TRUE(word.SendText("\r\n\r\n").ok());
    // The trailing blanks on the path are trimmed. The BMP is stored as image1.bmp because media
    // are numbered separately per extension.
    ASSERT_TRUE(word.InsertImage(level.string() + "   ", 1, 1).ok());
    ASSERT_TRUE(word.NewPage().ok());
    ASSERT_FALSE(word.Save(out.string()).ok());  // the folder does not exist yet
    std::filesystem::create_directory(dir / "Report");
    ASSERT_TRUE(word.Save(out.string()).ok());

    const auto doc = parsePart(out, "word/document.xml");
    const auto all = paragraphs(doc);
    // Pictures add no paragraph text. The blanks typed between the two PNGs form the "   " entry,
    // and the last entry holds only the page break.
    EXPECT_EQ(all, (std::vector<std::string>{"Петров Пётр", "", "БИНАРНЫЙ ПОРТРЕТ", "", "   ", "",
                                             "\f"}));
    const auto blips = doc.select_nodes("//a:blip");
    ASSERT_EQ(blips.size(), 3u);
    const auto rels = parsePart(out, "word/_rels/document.xml.rels");
    std::vector<std::string> media;
    // Each blip's r:embed id is resolved through the relationships part to the target of its media
    // part.
    for (const auto& b : blips) {
        const std::string id = b.node().attribute("r:embed").value();
        media.push_back(rels.select_node(("//Relationship[@Id='" + id + "']").c_str())
                            .node()
                            .attribute("Target")
                            .value());
    }
    EXPECT_EQ(media, (std::vector<std::string>{"media/image1.png", "media/image2.png",
                                               "media/image1.bmp"}));
    // The stored image2.png is byte-for-byte the Dors2 file.
    EXPECT_EQ(platform::testing::readPart(out, "word/media/image2.png"),
              platform::testing::readFile(dors));
}

TEST_F(WordEndToEnd, FailuresComeBackToTheCaller) {
    connect();
    // Opening a missing file fails with Rejected and a message that names the file.
    const Status missing = word.OpenDoc((dir / "absent.doc").string(), 1);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::Rejected);
    EXPECT_NE(missing.error().message.find("absent.doc"), std::string::npos);
    // Nothing is open, so typing is refused rather than lost.
    EXPECT_FALSE(word.SendText("x").ok());

    platform::testing::writeDocx(templ, p("x"));
    ASSERT_TRUE(word.OpenDoc(templ.string(), 1).ok());
    // Saving over the template that is currently open is refused, with "not written over" in the
    // message.
    const Status overTemplate = word.Save(templ.string());
    ASSERT_FALSE(overTemplate.ok());
    EXPECT_NE(overTemplate.error().message.find("not written over"), std::string::npos);
    // Members our server does not serve say so.
    const Status header = word.SetHeader("Шапка", 0, "", 0, 0, 0, 0);
    ASSERT_FALSE(header.ok());
    EXPECT_EQ(header.error().code, ErrorCode::Rejected);

    // After Quit, IsRunning reads 0, and later calls fail with NoServer rather than Rejected.
    ASSERT_TRUE(word.Quit().ok());
    EXPECT_EQ(word.IsRunning().value(), 0);
    const Status afterQuit = word.SendText("x");
    ASSERT_FALSE(afterQuit.ok());
    EXPECT_EQ(afterQuit.error().code, ErrorCode::NoServer);
}

TEST_F(WordEndToEnd, InitStartsWordAndReadTextReadsItBack) {
    MSWordClass fresh;
    // Init with control 2 starts Word itself, and GetVersion then reports 9.
    ASSERT_TRUE(fresh.Init(&host, 2, 1, 1, 0).ok());
    EXPECT_EQ(fresh.IsRunning().value(), 1);
    EXPECT_EQ(fresh.GetVersion().value(), 9);
    std::string body;
    for (int i = 0; i < 40; ++i) body += p("Абзац номер " + std::to_string(i));
    platform::testing::writeDocx(templ, body);
    ASSERT_TRUE(fresh.OpenDoc(templ.string(), 1).ok());
    // ReadText(0, 0) returns the whole text uncut, longer than 255 characters, with each of the 40
    // paragraphs ending in '\r'.
    const Outcome<std::string> whole = fresh.ReadText(0, 0);
    ASSERT_TRUE(whole.ok());
    EXPECT_GT(whole.value().size(), 255u);
    EXPECT_EQ(whole.value().rfind("Абзац номер 0\rАбзац номер 1\r", 0), 0u);
    EXPECT_EQ(std::count(whole.value().begin(), whole.value().end(), '\r'), 40);
    // Positions count characters, not bytes. In "Абзац", 1 to 5 covers б, з, а and ц, so the end
    // is exclusive.
    EXPECT_EQ(fresh.ReadText(1, 5).value(), "бзац");
    ASSERT_TRUE(fresh.SetFont("Arial").ok());
    // The name written by SetFont reads back through GetFont once passed through
    // platform::text::clip.
    EXPECT_EQ(std::string(platform::text::clip(fresh.GetFont().value())), "Arial");
}
