/*
 * Drives the Word server through an AutomationHost the way a client program would: member paths
 * such as "Selection.Find.Execute" are sent with get and set to the control numbered 1. Each
 * fixture test writes a template into a temporary folder, opens it read-only and edits it. It then
 * saves the result as Report.doc and reads the package back with pugixml to check text, run
 * properties, tables, pictures, relationships and content types. Other tests cover refused members
 * and refused packages, and they check the replies' faults and wording. Some tests are not tied to
 * the fixture: one checks the desktop viewer call by putting fake xdg-open scripts on PATH, and
 * another has LibreOffice read the saved files.
 */
#include "platform/wordserver/word_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/testing/docx_fixture.h"

using namespace platform::automation;
using platform::testing::paragraphs;
using platform::testing::parsePart;
using platform::testing::TempDir;
using platform::wordserver::registerWordServer;

namespace {

// The server is registered before "Word.Application" is created on control 1. A failed creation is
// only an EXPECT, so the test goes on, and its first `ok` call fails with the server's
// description.
struct WordServerTest : ::testing::Test {
    WordServerTest() {
        platform::wordserver::Options options;
        // Documents the server would show are only recorded here, so no viewer starts. The
        // constructor body runs after every member is constructed, so `shown` already exists when
        // the lambda is stored.
        options.showDocument = [this](const std::filesystem::path& f) { shown.push_back(f); };
        registerWordServer(host, options);
        EXPECT_TRUE(host.setControl(1, ControlProperty::Create, "Word.Application").ok());
    }

    // Returns the reply unchecked, for the calls a test expects to be refused.
    Reply get(const std::string& path) { return host.get(1, path); }
    // Expects success and returns the reply's text. When the call fails the test goes on, and the
    // text passed on is the failed reply's.
    std::string ok(const std::string& path) {
        const Reply r = host.get(1, path);
        EXPECT_TRUE(r.ok()) << path << ": " << (r.error ? r.error->description : "");
        return r.text;
    }
    void set(const std::string& path, const std::string& value) {
        const Reply r = host.set(1, path, value);
        EXPECT_TRUE(r.ok()) << path << " = " << value << ": "
                            << (r.error ? r.error->description : "");
    }
    // Writes a template with the body, opens it read-only.
    void openTemplate(std::string_view body) {
        // writeDocx appends the A4 section, so the text column is 9922 twips wide. Picture sizes
        // are checked against that width.
        platform::testing::writeDocx(templ, body);
        ok("Documents.Open(" + quote(templ.string()) + ",0,1)");
    }
    pugi::xml_document saveAndRead() {
        // The fourth and sixth arguments are empty strings. SaveAsReportsWhatItCannotDo shows that
        // a non-empty value in either one is refused with "password".
        ok("Application.ActiveDocument.SaveAs(" + quote(out.string()) + ",0,0,\"\",1,\"\",0,0)");
        return parsePart(out, "word/document.xml");
    }
    void typeText(const std::string& text) { ok("Selection.TypeText(" + quote(text) + ")"); }

    AutomationHost host;
    std::vector<std::filesystem::path> shown;
    TempDir dir;
    std::filesystem::path templ = dir / "Template.doc";
    std::filesystem::path out = dir / "Report.doc";
};

// Wraps runs in a paragraph. `r` writes no w:rPr at all when `props` is empty, so a run made
// without properties has no properties to find. Tests check this with
// `.child("w:rPr").child(...)`.
std::string p(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}
// xml:space="preserve" keeps leading and trailing spaces such as "Пациент: Fi" and "   r1c0" as
// written.
std::string r(const std::string& text, const std::string& props = "") {
    return "<w:r>" + (props.empty() ? "" : "<w:rPr>" + props + "</w:rPr>") +
           "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Looks at the w:t elements in document order and returns the parent of the first one whose text
// contains `text` as a substring. When nothing matches it returns an empty node. pugixml's child()
// on an empty node gives another empty node, so the callers' chained checks come out false instead
// of failing.
pugi::xml_node runHolding(const pugi::xml_document& doc, const std::string& text) {
    for (pugi::xpath_node t : doc.select_nodes("//w:t"))
        if (std::string(t.node().text().get()).find(text) != std::string::npos)
            return t.node().parent();
    return {};
}

}  // namespace

// The arguments follow Word's Find.Execute: text, MatchCase, MatchWholeWord, MatchWildcards,
// MatchSoundsLike, MatchAllWordForms, Forward, Wrap, Format, ReplaceWith, Replace. Here 2 replaces
// every match. The reply is "-1" (true) when something was replaced and "0" when nothing was.
TEST_F(WordServerTest, ReplacesAPlaceholderSplitAcrossRunsWithTheLookOfItsFirstLetter) {
    openTemplate(p(r("Пациент: Fi", "<w:b/>") + r("o1") + r(", ещё раз fIO1.")) +
                 p(r("Fio2") + r("Fio3", "<w:i/>")));
    const std::string execute = "ActiveDocument.Content.Find.Execute(";
    EXPECT_EQ(ok(execute + "\"Fio1\",0,0,0,0,0,1,1,0,\"Иванов\",2)"), "-1");
    EXPECT_EQ(ok(execute + "\"Fio3\",0,0,0,0,0,1,1,0,\"Петрович\",2)"), "-1");
    EXPECT_EQ(ok(execute + "\"Отсутствует\",0,0,0,0,0,1,1,0,\"x\",2)"), "0");
    const auto doc = saveAndRead();
    // The placeholder split over "Fi" and "o1" and the lower-case "fIO1" are both replaced,
    // because MatchCase is 0. Fio2 stays as it was.
    const std::vector<std::string> expected = {"Пациент: Иванов, ещё раз Иванов.", "Fio2Петрович"};
    EXPECT_EQ(paragraphs(doc), expected);
    // "F" was bold, so the first replacement is; the second began in a plain run.
    const auto runs = doc.select_nodes("//w:r[w:t='Иванов']");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].node().child("w:rPr").child("w:b"));
    EXPECT_FALSE(runs[1].node().child("w:rPr").child("w:b"));
    EXPECT_TRUE(runHolding(doc, "Петрович").child("w:rPr").child("w:i"));
}

// The first call matches case, so only "sex" becomes "ж": "Sex ж SEX Sextet". The second ignores
// case but matches whole words, so "Sex" and "SEX" become "м" and "Sextet" keeps its "Sex".
TEST_F(WordServerTest, ReplaceHonoursMatchCaseAndWholeWords) {
    openTemplate(p(r("Sex sex SEX Sextet")));
    EXPECT_EQ(ok("ActiveDocument.Content.Find.Execute(\"sex\",1,0,0,0,0,1,1,0,\"ж\",2)"), "-1");
    EXPECT_EQ(ok("ActiveDocument.Content.Find.Execute(\"sex\",0,1,0,0,0,1,1,0,\"м\",2)"), "-1");
    EXPECT_EQ(paragraphs(saveAndRead())[0], "м ж м Sextet");
}

TEST_F(WordServerTest, SelectionFindIgnoresCyrillicCaseAndTellsEAndYoApart) {
    openTemplate(p(r("ФУНКЦИОНАЛЬНОЕ СОСТОЯНИЕ: 3")) + p(r("Ёлка и елка")));
    set("Selection.Find.Text", "Функциональное состояние:");
    set("Selection.Find.Forward", "1");
    set("Selection.Find.Wrap", "0");
    // The selection takes the matched text as the document spells it, in upper case, not as it was
    // searched for.
    EXPECT_EQ(ok("Selection.Find.Execute"), "-1");
    EXPECT_EQ(ok("Selection.Text"), "ФУНКЦИОНАЛЬНОЕ СОСТОЯНИЕ:");

    set("Selection.Find.MatchCase", "1");
    // HomeKey(6) moves the selection to the start of the whole document. The search then starts
    // there, and with case matched it finds nothing.
    ok("Selection.HomeKey(6)");
    EXPECT_EQ(ok("Selection.Find.Execute"), "0");  // no wrap, and the case differs

    set("Selection.Find.MatchCase", "0");
    set("Selection.Find.Text", "ЕЛКА");
    // The first match is "елка" in the second paragraph: "Ёлка" is passed over because Ё and Е are
    // different letters here.
    EXPECT_EQ(ok("Selection.Find.Execute"), "-1");
    EXPECT_EQ(ok("Selection.Text"), "елка");
    EXPECT_EQ(ok("Selection.Find.Execute"), "0");  // "Ёлка" lies behind, and Ё is not Е
}

TEST_F(WordServerTest, MovesByCharacterCollapseTheSelectionFirst) {
    openTemplate(p(r("Состояние")) + p(r("Рекомендации:")) + p(r("Конец")));
    set("Selection.Find.Text", "Рекомендации:");
    ASSERT_EQ(ok("Selection.Find.Execute"), "-1");
    // MoveLeft(unit 1 = character, count 1, no extend) collapses the found heading to its start,
    // so the typed paragraphs land before "Рекомендации:". The reply is the number of units moved.
    EXPECT_EQ(ok("Selection.MoveLeft(1,1,0)"), "1");
    // Each \r\n ends a paragraph, so "Текст\r\n\r\n" gives "Текст" and an empty paragraph, and the
    // heading's paragraph starts after them.
    typeText("Текст\r\n\r\n");  // in front of the heading, as its own paragraphs
    set("Selection.Find.Text", "Рекомендации:");
    ASSERT_EQ(ok("Selection.Find.Execute"), "-1");
    // MoveRight collapses to the end of the heading. The \r\n that is typed next opens a new
    // paragraph holding "Совет".
    EXPECT_EQ(ok("Selection.MoveRight(1,1,0)"), "1");
    typeText("\r\nСовет");
    EXPECT_EQ(ok("Selection.MoveLeft(1,3,0)"), "3");
    typeText("-");
    // The cursor stands between "Со" and "вет", so HomeKey(6) moves 34 characters. Each paragraph
    // mark counts as one: "Состояние" 9+1, "Текст" 5+1, the empty paragraph 1, "Рекомендации:"
    // 13+1, then "Со-" 3, for 34 in all.
    EXPECT_EQ(ok("Selection.HomeKey(6)"), "34");
    typeText("[");
    ok("Selection.EndKey(6)");
    typeText("]");
    const std::vector<std::string> expected = {"[Состояние",    "Текст",  "",
                                               "Рекомендации:", "Со-вет", "Конец]"};
    EXPECT_EQ(paragraphs(saveAndRead()), expected);
}

TEST_F(WordServerTest, TypedTextTakesTheCurrentFontAndIsNeverCut) {
    openTemplate(p(r("Начало")));
    ok("Selection.EndKey(6)");
    set("Selection.Font.Name", "Times New Roman");
    set("Selection.Font.Size", "12");
    set("Selection.Font.Bold", "1");
    set("Selection.Font.Italic", "0");
    set("Selection.Font.Color", "255");
    set("Selection.Font.Underline", "1");
    std::string longText;
    // A hundred words with embedded quotes pass through quote() into one TypeText argument. The
    // saved paragraph must hold every character of it.
    for (int i = 0; i < 100; ++i) longText += "слово\"" + std::to_string(i) + " ";
    typeText(longText);
    EXPECT_EQ(ok("Selection.Font.Name"), "Times New Roman");
    EXPECT_EQ(ok("Selection.Font.Size"), "12");
    // Boolean properties read back as automation truth: "-1" for true.
    EXPECT_EQ(ok("Selection.Font.Bold"), "-1");
    // Color is 0x00BBGGRR, so 255 is pure red: it reads back as 255, is written as w:color FF0000,
    // and ColorIndex reads back as 6.
    EXPECT_EQ(ok("Selection.Font.Color"), "255");
    EXPECT_EQ(ok("Selection.Font.ColorIndex"), "6");
    const auto doc = saveAndRead();
    EXPECT_EQ(paragraphs(doc)[0], "Начало" + longText);
    const pugi::xml_node rPr = runHolding(doc, "слово").child("w:rPr");
    EXPECT_STREQ(rPr.child("w:rFonts").attribute("w:ascii").value(), "Times New Roman");
    EXPECT_STREQ(rPr.child("w:rFonts").attribute("w:hAnsi").value(), "Times New Roman");
    EXPECT_STREQ(rPr.child("w:sz").attribute("w:val").value(), "24");  // half points
    EXPECT_TRUE(rPr.child("w:b"));
    // Italic set to 0 is written as an explicit w:val="0", while Bold set to 1 is written as a
    // bare w:b.
    EXPECT_STREQ(rPr.child("w:i").attribute("w:val").value(), "0");
    EXPECT_STREQ(rPr.child("w:color").attribute("w:val").value(), "FF0000");
    EXPECT_STREQ(rPr.child("w:u").attribute("w:val").value(), "single");
    // The schema fixes the order of run properties.
    std::vector<std::string> order;
    for (pugi::xml_node c : rPr.children()) order.push_back(c.name());
    const std::vector<std::string> schemaOrder = {"w:rFonts", "w:b",  "w:bCs",  "w:i", "w:iCs",
                                                  "w:color",  "w:sz", "w:szCs", "w:u"};
    EXPECT_EQ(order, schemaOrder);
}

TEST_F(WordServerTest, FormattingASelectionChangesOnlyItsRuns) {
    openTemplate(p(r("до 5 после")));
    set("Selection.Find.Text", "5");
    ASSERT_EQ(ok("Selection.Find.Execute"), "-1");
    set("Selection.Font.Color", "8388608");  // navy as 0x00BBGGRR
    const auto doc = saveAndRead();
    EXPECT_EQ(paragraphs(doc)[0], "до 5 после");
    EXPECT_STREQ(runHolding(doc, "5").child("w:rPr").child("w:color").attribute("w:val").value(),
                 "000080");
    // The run holding "5" is split away from its neighbours, and "до " and " после" keep their own
    // properties, which have no colour.
    EXPECT_FALSE(runHolding(doc, "до").child("w:rPr").child("w:color"));
    EXPECT_FALSE(runHolding(doc, "после").child("w:rPr").child("w:color"));
}

TEST_F(WordServerTest, CellMovesFillAOneRowTableTo49Rows) {
    const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>";
    openTemplate(p(r("Статистика:")) + "<w:tbl><w:tblPr><w:tblW w:w=\"9000\" w:type=\"dxa\"/>" +
                 "</w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/>" +
                 "<w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>" +
                 cell + p(r("Показатель", "<w:b/>")) + "</w:tc>" + cell + p(r("Значение")) +
                 "</w:tc>" + cell + p(r("Нормы")) + "</w:tc></w:tr></w:tbl>" + p(r("После")));
    set("Selection.Find.Text", "Нормы");
    // "Нормы" is in the last cell of the table's only row. The first MoveRight(12,…) from there,
    // with unit 12 = cell, has no cell to go to and appends a row. Moves within that row then go
    // to the next cell, and each move from a last cell appends another row. 48 rows of 3 moves
    // give 49 rows.
    ASSERT_EQ(ok("Selection.Find.Execute"), "-1");
    std::vector<std::vector<std::string>> expected = {{"Показатель", "Значение", "Нормы"}};
    for (int row = 1; row <= 48; ++row) {
        std::vector<std::string> cells;
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(ok("Selection.MoveRight(12,1,0)"), "1");
            cells.push_back("   r" + std::to_string(row) + "c" + std::to_string(col));
            typeText(cells.back());
        }
        expected.push_back(cells);
    }
    const auto doc = saveAndRead();
    EXPECT_EQ(platform::testing::tableRows(doc, 0), expected);
    // Appended rows copy each cell's width (49 × 3 w:tcW), but the heading mark w:tblHeader stays
    // on the first row only.
    EXPECT_EQ(doc.select_nodes("//w:tblHeader").size(), 1u);  // only the heading row repeats
    EXPECT_EQ(doc.select_nodes("//w:tc/w:tcPr/w:tcW").size(), 49u * 3u);
    // Paragraph 0 is "Статистика:" and the 147 cells hold one paragraph each, so the paragraph
    // after the table has index 148.
    EXPECT_EQ(paragraphs(doc).at(49 * 3 + 1), "После");
}

TEST_F(WordServerTest, CellMoveSelectsTheNextCellWhichTypingReplaces) {
    const auto cell = [](const std::string& text) { return "<w:tc>" + p(r(text)) + "</w:tc>"; };
    openTemplate(p(r("Состояние:")) + "<w:tbl><w:tr>" + cell("Состояние:") + cell("норма") +
                 "</w:tr><w:tr>" + cell("A") + cell("старое") + "</w:tr></w:tbl>");
    set("Selection.Find.Text", "Состояние:");
    ok("Selection.Find.Execute");
    // The first search finds the paragraph before the table. The second goes on from there and
    // lands in the table's first cell.
    ASSERT_EQ(ok("Selection.Find.Execute"), "-1");  // the one inside the table
    ok("Selection.MoveRight(12,1,0)");
    // A move by cell selects the whole text of the next cell, so typing replaces the selection
    // instead of adding to it.
    EXPECT_EQ(ok("Selection.Text"), "норма");
    set("Selection.Font.Color", "255");
    typeText("Напряжение");
    // Two cells on from row 0, column 1: row 1, column 0, then row 1, column 1, which holds
    // "старое".
    EXPECT_EQ(ok("Selection.MoveRight(12,2,0)"), "2");
    typeText("новое");
    EXPECT_EQ(ok("Selection.MoveLeft(12,1,0)"), "1");
    EXPECT_EQ(ok("Selection.Text"), "A");
    const auto doc = saveAndRead();
    const std::vector<std::vector<std::string>> expected = {{"Состояние:", "Напряжение"},
                                                            {"A", "новое"}};
    EXPECT_EQ(platform::testing::tableRows(doc, 0), expected);
    EXPECT_STREQ(
        runHolding(doc, "Напряжение").child("w:rPr").child("w:color").attribute("w:val").value(),
        "FF0000");
    ok("Selection.HomeKey(6)");
    const Reply outside = get("Selection.MoveRight(12,1,0)");
    ASSERT_FALSE(outside.ok());
    // HomeKey(6) leaves the table, and a move by cell is then refused with an automation error
    // instead of moving.
    EXPECT_NE(outside.error->description.find("not in a table"), std::string::npos);
}

TEST_F(WordServerTest, APageBreakGoesWhereTheCursorStands) {
    openTemplate(p(r("Страница 1")) + p(r("Статистика:")));
    set("Selection.Find.Text", "Статистика:");
    ASSERT_EQ(ok("Selection.Find.Execute"), "-1");
    ok("Selection.MoveLeft(1,1,0)");
    // InsertBreak(7) inserts a page break. MoveLeft has collapsed the selection to the start of
    // the heading, so the break opens that paragraph. paragraphs() writes it as \f.
    ok("Selection.InsertBreak(7)");
    const auto doc = saveAndRead();
    EXPECT_EQ(paragraphs(doc)[1], "\fСтатистика:");
}

TEST_F(WordServerTest, PicturesAreEmbeddedWithTheirRelationshipAndContentType) {
    const auto png = dir / "chart.png", jpg = dir / "photo.jpg", bmp = dir / "level.bmp",
               wide = dir / "wide.png";
    // The PNG has no resolution and the BMP has 0 pixels per metre; the expected sizes below treat
    // both as 96 dpi.
    platform::testing::writeFile(png, platform::testing::png(192, 96));
    platform::testing::writeFile(jpg, platform::testing::jpeg(144, 72, 72));
    platform::testing::writeFile(bmp, platform::testing::bmp(4, 2, 0));
    platform::testing::writeFile(wide, platform::testing::png(2000, 100));
    openTemplate(p(r("Картинки:")));
    ok("Selection.EndKey(6)");
    // "InLineShapes" is accepted as well as "InlineShapes". The arguments are file, link to file
    // and save with document: 0,1 embeds the picture.
    ok("Selection.InLineShapes.AddPicture(" + quote(png.string()) + ",0,1)");
    typeText("   ");
    // Linked but also saved with the document (1,1), the JPEG is still embedded: its blip, part
    // and bytes are checked like the others'.
    ok("Selection.InlineShapes.AddPicture(" + quote(jpg.string()) + ",1,1)");
    ok("Selection.InlineShapes.AddPicture(" + quote(bmp.string()) + ",0,1)");
    // Without the two flags the picture is embedded like the first.
    ok("Selection.InlineShapes.AddPicture(" + quote(wide.string()) + ")");
    const auto doc = saveAndRead();

    const auto rels = parsePart(out, "word/_rels/document.xml.rels");
    const auto types = parsePart(out, "[Content_Types].xml");
    const auto blips = doc.select_nodes("//a:blip");
    ASSERT_EQ(blips.size(), 4u);
    struct Expect {
        std::filesystem::path file;
        const char* extension;
        const char* contentType;
        // One twip is 914400 / 1440 = 635 EMU. The column is 11906 − 1134 − 850 = 9922 twips,
        // which is 6300470 EMU.
        long long cx, cy;  // EMU: 914400 per inch
    } expected[] = {
        {png, "png", "image/png", 192 * 914400 / 96, 96 * 914400 / 96},
        {jpg, "jpeg", "image/jpeg", 2 * 914400, 914400},
        {bmp, "bmp", "image/bmp", 4 * 914400 / 96, 2 * 914400 / 96},
        // 2000 px at 96 dpi is wider than the 9922-twip column, so it shrinks to it.
        {wide, "png", "image/png", 9922LL * 635,
         100LL * 914400 / 96 * 9922 * 635 / (2000LL * 914400 / 96)},
    };
    // The i-th blip is paired with the i-th inserted picture and the i-th wp:extent, all in
    // document order. Its relationship must be an image, its part must hold the source file's
    // bytes unchanged, and its extension must have a Default content type.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string id = blips[i].node().attribute("r:embed").value();
        const auto rel = rels.select_node(("//Relationship[@Id='" + id + "']").c_str()).node();
        ASSERT_TRUE(rel) << id;
        EXPECT_STREQ(rel.attribute("Type").value(),
                     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");
        // Relationship targets of the main part are relative to word/.
        const std::string part = "word/" + std::string(rel.attribute("Target").value());
        EXPECT_EQ(platform::testing::readPart(out, part),
                  platform::testing::readFile(expected[i].file))
            << part;
        EXPECT_NE(part.find(std::string(".") + expected[i].extension), std::string::npos);
        const auto def = types.select_node(
            ("//Default[@Extension='" + std::string(expected[i].extension) + "']").c_str());
        ASSERT_TRUE(def) << expected[i].extension;
        EXPECT_STREQ(def.node().attribute("ContentType").value(), expected[i].contentType);
        const auto extent = doc.select_nodes("//wp:inline/wp:extent")[i].node();
        EXPECT_EQ(extent.attribute("cx").as_llong(), expected[i].cx) << expected[i].file;
        EXPECT_EQ(extent.attribute("cy").as_llong(), expected[i].cy) << expected[i].file;
    }
    // Each drawing has an id of its own.
    std::vector<long long> ids;
    for (auto d : doc.select_nodes("//wp:docPr"))
        ids.push_back(d.node().attribute("id").as_llong());
    std::sort(ids.begin(), ids.end());
    // The ids are sorted, so std::unique returns end() only when no two ids are equal.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // Pictures add no characters, so the paragraph holds only the label and the typed spaces.
    EXPECT_EQ(paragraphs(doc)[0], "Картинки:   ");
}

TEST_F(WordServerTest, PicturesItCannotEmbedAreRefused) {
    const auto text = dir / "notes.txt";
    platform::testing::writeFile(text, "not a picture");
    openTemplate(p(r("x")));
    const struct {
        std::string path;
        const char* phrase;
    } cases[] = {
        {"Selection.InlineShapes.AddPicture(" + quote(text.string()) + ",0,1)",
         "is not a PNG, JPEG or BMP picture"},
        {"Selection.InlineShapes.AddPicture(" + quote((dir / "missing.png").string()) + ",0,1)",
         "cannot open the picture"},
        {"Selection.InlineShapes.AddPicture(" + quote(text.string()) + ",1,0)", "only linked"},
    };
    // Each refused picture is an automation exception, and the phrase tells which failure
    // occurred.
    for (const auto& c : cases) {
        const Reply reply = get(c.path);
        ASSERT_FALSE(reply.ok()) << c.path;
        EXPECT_EQ(reply.error->fault, Fault::Exception);
        EXPECT_NE(reply.error->description.find(c.phrase), std::string::npos)
            << reply.error->description;
    }
    saveAndRead();
    // A refused picture leaves nothing behind: the saved package has no media part.
    for (const std::string& name : platform::testing::partNames(out))
        EXPECT_EQ(name.find("media/"), std::string::npos) << name;
}

TEST_F(WordServerTest, WhatIsNotAValidPackageIsRefusedWithAClearError) {
    const std::string goodTypes =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
        std::string(platform::testing::kDocumentType) + "\"/></Types>";
    const std::string goodRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const std::string goodDocument =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p/></w:body></w:document>";
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const struct Case {
        const char* name;
        // The "empty file" case has neither bytes nor entries, so it writes a file of zero bytes.
        std::string bytes;  // written as they are when entries is empty
        Entries entries;
        const char* phrase;
    } cases[] = {
        {"empty file", "", {}, "is empty"},
        {"plain text", "Фамилия Имя Отчество", {}, "not a zip archive"},
        {"older binary format",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest",
         {},
         "binary document of the older format"},
        {"no content types",
         "",
         {{"_rels/.rels", goodRels}, {"word/document.xml", goodDocument}},
         "has no content types"},
        {"no relationships",
         "",
         {{"[Content_Types].xml", goodTypes}, {"word/document.xml", goodDocument}},
         "has no relationships"},
        {"main part missing",
         "",
         {{"[Content_Types].xml", goodTypes}, {"_rels/.rels", goodRels}},
         "is missing"},
        {"broken main part",
         "",
         {{"[Content_Types].xml", goodTypes},
          {"_rels/.rels", goodRels},
          {"word/document.xml", "<w:document><w:body>"}},
         "not well-formed XML"},
        {"a spreadsheet",
         "",
         {{"[Content_Types].xml",
           "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
          {"_rels/.rels", goodRels},
          {"word/document.xml", goodDocument}},
         "is not a word-processing document"},
        {"main part of another vocabulary",
         "",
         {{"[Content_Types].xml", goodTypes},
          {"_rels/.rels", goodRels},
          {"word/document.xml", "<html><body/></html>"}},
         "not a WordprocessingML document"},
    };
    for (const Case& c : cases) {
        const auto file = dir / "bad.doc";
        if (c.entries.empty())
            platform::testing::writeFile(file, c.bytes);
        else
            platform::testing::writeZip(file, c.entries);
        // Each open is read-only, into the same path, and every refusal must name that path.
        const Reply reply = get("Documents.Open(" + quote(file.string()) + ",0,1)");
        ASSERT_FALSE(reply.ok()) << c.name;
        EXPECT_EQ(reply.error->fault, Fault::Exception) << c.name;
        EXPECT_NE(reply.error->description.find(c.phrase), std::string::npos)
            << c.name << ": " << reply.error->description;
        EXPECT_NE(reply.error->description.find(file.string()), std::string::npos) << c.name;
    }
    // No refused package counts as open, and with no document TypeText has nothing to act on and
    // fails.
    EXPECT_EQ(ok("Documents.Count"), "0");
    EXPECT_FALSE(get("Selection.TypeText(\"x\")").ok());
}

TEST_F(WordServerTest, TheTemplateIsNeverWrittenOver) {
    openTemplate(p(r("Fio1")));
    const std::string before = platform::testing::readFile(templ);
    ok("ActiveDocument.Content.Find.Execute(\"Fio1\",0,0,0,0,0,1,1,0,\"Иванов\",2)");
    std::filesystem::create_symlink(templ, dir / "link.doc");
    // The same file by its own path, by a path with "." and through a symbolic link: each is
    // refused.
    const std::string sameFile[] = {templ.string(), (dir / "." / "Template.doc").string(),
                                    (dir / "link.doc").string()};
    for (const std::string& target : sameFile) {
        const Reply reply = get("ActiveDocument.SaveAs(" + quote(target) + ")");
        ASSERT_FALSE(reply.ok()) << target;
        EXPECT_NE(reply.error->description.find("not written over"), std::string::npos);
    }
    // The template was opened read-only, so a plain Save is refused as well.
    const Reply save = get("ActiveDocument.Save");
    ASSERT_FALSE(save.ok());
    EXPECT_NE(save.error->description.find("read-only"), std::string::npos);
    EXPECT_EQ(platform::testing::readFile(templ), before);

    // After SaveAs the report is the active document. The next SaveAs writes over the report, and
    // the template's bytes stay as they were before.
    ok("ActiveDocument.SaveAs(" + quote(out.string()) + ")");
    EXPECT_EQ(paragraphs(parsePart(out, "word/document.xml"))[0], "Иванов");
    EXPECT_EQ(paragraphs(parsePart(templ, "word/document.xml"))[0], "Fio1");
    // Saving again overwrites the report, not the template.
    typeText("д-р ");
    ok("ActiveDocument.SaveAs(" + quote(out.string()) + ")");
    EXPECT_EQ(paragraphs(parsePart(out, "word/document.xml"))[0], "д-р Иванов");
    EXPECT_EQ(platform::testing::readFile(templ), before);
    EXPECT_EQ(ok("ActiveDocument.Name"), "Report.doc");
}

TEST_F(WordServerTest, SaveAsReportsWhatItCannotDo) {
    openTemplate(p(r("x")));
    const std::string file = quote(out.string());
    const struct {
        std::string path;
        const char* phrase;
    } cases[] = {
        {"ActiveDocument.SaveAs(" + quote((dir / "no" / "such" / "folder.doc").string()) + ")",
         "cannot write"},
        {"ActiveDocument.SaveAs(" + file + ",0,0,\"secret\",1,\"\",0,0)", "password"},
        {"ActiveDocument.SaveAs(" + file + ",0,0,\"\",1,\"w\",0,0)", "password"},
        {"ActiveDocument.SaveAs(" + file + ",6)", "format 6"},
        {"ActiveDocument.SaveAs(\"\")", "needs a name"},
    };
    for (const auto& c : cases) {
        const Reply reply = get(c.path);
        ASSERT_FALSE(reply.ok()) << c.path;
        EXPECT_NE(reply.error->description.find(c.phrase), std::string::npos)
            << reply.error->description;
    }
    // No refused SaveAs leaves a file behind, not even a partly written one.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(WordServerTest, VisibleShowsTheSavedDocument) {
    openTemplate(p(r("x")));
    set("Visible", "1");
    // Visible alone shows nothing until a document has been saved.
    EXPECT_TRUE(shown.empty());  // nothing saved yet
    ok("Application.ActiveDocument.SaveAs(" + quote(out.string()) + ",0,0,\"\",1,\"\",0,0)");
    set("Visible", "0");
    EXPECT_TRUE(shown.empty());
    set("Visible", "1");
    // The saved report is shown only when Visible goes from 0 to 1, once per change.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], out);
    EXPECT_EQ(ok("Visible"), "-1");
}

// The desktop's viewer is asked through xdg-open with the file's full name; what it answers
// within its two seconds decides: taken (or still at it) is shown, anything else is told in
// the operator's words, with the opener's code.
TEST(DesktopViewer, TellsWhyASavedFileIsNotShown) {
    TempDir dir;
    const std::filesystem::path bin = dir / "bin";
    const std::filesystem::path file = dir / "Ostrel.doc";
    const std::filesystem::path asked = dir / "asked.txt";
    struct Case {
        const char* what;
        // The script writes its first argument into `asked`, then runs this body.
        std::optional<std::string> opener;  // the body of xdg-open; none: there is none
        std::optional<std::string> reason;  // none: shown
    };
    const Case cases[] = {
        {"no opener", std::nullopt,
         "не найдена программа xdg-open, которая открывает документы в программе просмотра"},
        {"taken", "exit 0", std::nullopt},
        {"no viewer", "exit 3",
         "на компьютере нет программы для просмотра таких документов (xdg-open: код 3)"},
        {"viewer failed", "exit 4", "программа просмотра не открыла документ (xdg-open: код 4)"},
        {"opener killed", "kill -9 $$",
         "программа просмотра не открыла документ (xdg-open прервана)"},
        {"still viewing", "sleep 4", std::nullopt},
    };
    // PATH is restored right after each call, so a failed expectation below never leaves the
    // test's PATH in place.
    const char* inherited = std::getenv("PATH");
    const std::string path = inherited ? inherited : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(bin);
        std::filesystem::create_directories(bin);
        std::filesystem::remove(asked);
        if (c.opener) {
            std::ofstream(bin / "xdg-open")
                << "#!/bin/sh\nprintf '%s' \"$1\" > '" << asked.string() << "'\n"
                << *c.opener << "\n";
            // owner_all includes execute, so the script can run.
            std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        }
        // The scripts' own tools stay at hand; without an opener of ours there is none.
        ::setenv("PATH", (c.opener ? bin.string() + ":/usr/bin:/bin" : bin.string()).c_str(), 1);
        // "sleep 4" outlasts the two seconds given to the opener and still counts as shown. "kill
        // -9 $$" ends the script by a signal, which is reported without a code.
        const auto why = platform::wordserver::openInDesktopViewer(file);
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(why, c.reason);
        if (c.opener) {
            std::ifstream in(asked);
            std::string got;
            std::getline(in, got);
            // The script recorded the absolute path, although `file` was given relative to nothing
            // but `dir`.
            EXPECT_EQ(got, std::filesystem::absolute(file).string());
        }
    }
    EXPECT_EQ(platform::wordserver::notShownMessage("/tmp/x/Mirell.doc", "причина"),
              "Отчет сохранен, но показать его не удалось: причина.\nОтчет: /tmp/x/Mirell.doc");
}

TEST_F(WordServerTest, EveryOtherMemberIsAnAutomationException) {
    openTemplate(p(r("x")));
    // The gets include arguments the server takes elsewhere but refuses here: HomeKey(5),
    // InsertBreak(6), MoveRight with an extend of 1, and Find.Execute with wildcards or format set
    // to 1.
    const char* gets[] = {
        "Application.ActiveDocument.PrintOut(0,0,0,,,,,1,,,0,1,,)",
        "Documents.Add",
        "Documents.Close",
        "Selection.MoveDown(5,1)",
        "Selection.MoveRight(2,1,0)",
        "Selection.MoveRight(1,1,1)",
        "Selection.HomeKey(5)",
        "Selection.HomeKey",
        "Selection.InsertBreak(6)",
        "Selection.Copy",
        "Selection.Font.Shadow",
        "Selection.Find.Replacement.Text",
        "ActiveDocument.Fields.Add(#1,59,\"x\")",
        "WordBasic.Insert(\"x\")",
        "Options.DefaultFilePath(0)",
        "ActiveWindow.ActivePane.View.Type",
        "ActiveDocument.Content.Find.Execute(\"x\",0,0,1)",
        "ActiveDocument.Content.Find.Execute(\"x\",0,0,0,0,0,1,1,1)",
        "ActiveDocument.Range(5,1).Text",
        "Selection.TypeText(\"a\",\"b\")",
        "#999.Text",
        "Selection.Font.Name.Length",
    };
    for (const char* path : gets) {
        const Reply reply = get(path);
        ASSERT_FALSE(reply.ok()) << path;
        EXPECT_EQ(reply.error->fault, Fault::Exception) << path;
        EXPECT_EQ(reply.error->source, "Word server") << path;
        EXPECT_FALSE(reply.error->description.empty()) << path;
    }
    // The set values are out of range or not numbers: "red", size 0, ColorIndex 17, Underline 5, a
    // blank font name.
    const std::pair<const char*, const char*> sets[] = {
        {"Selection.ParagraphFormat.Alignment", "1"},
        {"ActiveWindow.ActivePane.View.SeekView", "9"},
        {"Selection.Font.Color", "red"},
        {"Selection.Font.Size", "0"},
        {"Selection.Font.ColorIndex", "17"},
        {"Selection.Font.Underline", "5"},
        {"Selection.Font.Name", " "},
        {"Application.WindowState", "1"},
        {"DisplayAlerts", "0"},
        {"Version", "10"},
    };
    for (const auto& [path, value] : sets) {
        const Reply reply = host.set(1, path, value);
        ASSERT_FALSE(reply.ok()) << path;
        EXPECT_EQ(reply.error->fault, Fault::Exception) << path;
    }
    // A refused font value leaves the typing properties as they were.
    EXPECT_EQ(ok("Selection.Font.Color"), "-16777216");
    EXPECT_EQ(ok("Documents.Count"), "1");
}

TEST_F(WordServerTest, ApplicationMembersAndQuit) {
    EXPECT_EQ(ok("Application.Version"), "9.0");
    ok("Application.Activate");
    EXPECT_EQ(ok("Visible"), "0");
    EXPECT_FALSE(get("Selection.TypeText(\"x\")").ok());  // no document yet
    openTemplate(p(r("Fio1 и Fio2")));
    // Range(0,4) returns a reference, and that reference serves as the head of further member
    // paths.
    const std::string reference = ok("ActiveDocument.Range(0,4)");
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(ok(reference + ".Text"), "Fio1");
    // The whole range ends with the paragraph mark \r.
    EXPECT_EQ(ok("ActiveDocument.Range.Text"), "Fio1 и Fio2\r");
    EXPECT_EQ(ok("Documents(1).Name"), "Template.doc");
    EXPECT_EQ(ok("Documents.Item(1).Name"), "Template.doc");
    ok("Quit");
    EXPECT_FALSE(host.holdsServer(1));
    // After Quit, control 1 holds no server and a get answers kNoInterface. A new Create starts
    // with no documents.
    EXPECT_EQ(get("Application.Version").text, kNoInterface);
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Word.Application").ok());
    EXPECT_EQ(ok("Documents.Count"), "0");
}

// LibreOffice, an independent reader, opens what the server writes: the text comes out as it
// was typed, in order, and every document renders to PDF. One start of LibreOffice per format
// for all the documents, with a profile of its own.
TEST_F(WordServerTest, LibreOfficeReadsWhatTheServerWrites) {
    const auto png = dir / "chart.png", jpg = dir / "photo.jpg", bmp = dir / "level.bmp";
    platform::testing::writeFile(png, platform::testing::png(300, 150, 150));
    platform::testing::writeFile(jpg, platform::testing::jpeg(200, 100, 96));
    platform::testing::writeFile(bmp, platform::testing::bmp(40, 20, 3780));
    const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>";
    openTemplate(p(r("Фамилия: Fio1 Fio2")) + p(r("Статистика:")) +
                 "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
                 "<w:tr>" +
                 cell + p(r("Показатель")) + "</w:tc>" + cell + p(r("Нормы")) +
                 "</w:tc></w:tr></w:tbl>" + p(r("Конец шаблона")));
    ok("ActiveDocument.Content.Find.Execute(\"Fio1\",0,0,0,0,0,1,1,0,\"Сидоров\",2)");
    // A doubled quote inside a quoted argument stands for one quote: the replacement is Пётр
    // "Младший".
    ok("ActiveDocument.Content.Find.Execute(\"Fio2\",0,0,0,0,0,1,1,0,\"Пётр \"\"Младший\"\"\",2)");
    set("Selection.Find.Text", "Статистика:");
    ok("Selection.Find.Execute");
    ok("Selection.MoveLeft(1,1,0)");
    ok("Selection.InsertBreak(7)");
    set("Selection.Find.Text", "Нормы");
    ok("Selection.Find.Execute");
    // Starting from "Нормы", the last cell, each first move appends a row and the second move goes
    // to its next cell. The rows come out in the order they are expected below.
    for (int i = 1; i <= 3; ++i) {
        ok("Selection.MoveRight(12,1,0)");
        typeText("   ЧСС " + std::to_string(i));
        ok("Selection.MoveRight(12,1,0)");
        typeText(std::to_string(60 + i));
    }
    ok("Selection.EndKey(6)");
    typeText("\r\nПодпись врача\r\n");
    ok("Selection.InlineShapes.AddPicture(" + quote(png.string()) + ",0,1)");
    typeText("   ");
    ok("Selection.InlineShapes.AddPicture(" + quote(jpg.string()) + ",0,1)");
    // Linked and saved with the document (1,1), the BMP still has to show in the PDF as the third
    // image.
    ok("Selection.InlineShapes.AddPicture(" + quote(bmp.string()) + ",1,1)");
    const auto report = dir / "Ostrel.doc";
    ok("ActiveDocument.SaveAs(" + quote(report.string()) + ")");

    // The template is opened again unchanged, and the long text is typed at its start.
    ok("Documents.Open(" + quote(templ.string()) + ",0,1)");
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "Предложение номер " + std::to_string(i) + ". ";
    typeText(longText + "\r\n");
    const auto second = dir / "Long.doc";
    ok("ActiveDocument.SaveAs(" + quote(second.string()) + ")");

    const auto text = dir / "text", pdf = dir / "pdf";
    std::filesystem::create_directory(text);
    std::filesystem::create_directory(pdf);
    ASSERT_TRUE(platform::testing::convertWithLibreOffice(
        {report, second}, "txt:Text (encoded):UTF8", text, dir / "profile"))
        << platform::testing::readFile(text / "soffice.log");
    ASSERT_TRUE(
        platform::testing::convertWithLibreOffice({report, second}, "pdf", pdf, dir / "profile"))
        << platform::testing::readFile(pdf / "soffice.log");

    // Drops a leading UTF-8 byte-order mark and every CR, then splits on LF. A last line without
    // an LF is kept only when it is not empty.
    auto lines = [](std::string s) {
        if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);  // byte-order mark
        std::vector<std::string> out;
        std::string line;
        for (char c : s) {
            if (c == '\r') continue;
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) out.push_back(line);
        return out;
    };
    const std::vector<std::string> expected = {
        "Фамилия: Сидоров Пётр \"Младший\"",
        "Статистика:",
        "Показатель",
        "Нормы",
        "   ЧСС 1",
        "61",
        "   ЧСС 2",
        "62",
        "   ЧСС 3",
        "63",
        "Конец шаблона",
        "Подпись врача",
        "   ",
    };
    std::vector<std::string> got = lines(platform::testing::readFile(text / "Ostrel.txt"));
    for (auto& l : got)  // a page break may come out as a form feed
        l.erase(std::remove(l.begin(), l.end(), '\f'), l.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(lines(platform::testing::readFile(text / "Long.txt")),
              (std::vector<std::string>{longText, "Фамилия: Fio1 Fio2", "Статистика:", "Показатель",
                                        "Нормы", "Конец шаблона"}));

    for (const char* name : {"Ostrel.pdf", "Long.pdf"}) {
        const std::string bytes = platform::testing::readFile(pdf / name);
        EXPECT_EQ(bytes.rfind("%PDF", 0), 0u) << name;
        std::size_t pages = 0;
        // "/Type/Page" also matches "/Type/Pages" (11 characters), which is skipped. The page
        // break makes the report two pages long.
        for (std::size_t at = bytes.find("/Type/Page"); at != std::string::npos;
             at = bytes.find("/Type/Page", at + 1))
            if (bytes.compare(at, 11, "/Type/Pages") != 0) ++pages;
        EXPECT_EQ(pages, std::string(name) == "Ostrel.pdf" ? 2u : 1u) << name;
        // Three pictures become three image objects in the report.
        if (std::string(name) == "Ostrel.pdf") {
            std::size_t images = 0;
            for (std::size_t at = bytes.find("/Subtype/Image"); at != std::string::npos;
                 at = bytes.find("/Subtype/Image", at + 1))
                ++images;
            EXPECT_EQ(images, 3u);
        }
    }
}

// After any mix of edits the server's picture of the text is the one a fresh reading of the
// saved document gives: nothing it keeps between edits goes stale.
TEST_F(WordServerTest, ItsViewOfTheTextMatchesAFreshReadingAfterEveryEdit) {
    const auto c = [](const std::string& t) { return "<w:tc>" + p(r(t)) + "</w:tc>"; };
    openTemplate(p(r("Первый абзац с Fio1 и ") + r("ещё Fio1.")) + p(r("Второй")) +
                 "<w:tbl><w:tr>" + c("a") + c("b") + "</w:tr></w:tbl>" + p(r("Последний Fio2")));
    const std::string png = (dir / "pic.png").string();
    platform::testing::writeFile(png, platform::testing::png(8, 8));
    // A fixed seed makes the 60 steps the same on every run. next(n) takes bits above the lowest 8
    // of the linear congruential state, modulo n.
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const std::string texts[] = {"x", "слово ", "\r\n", "a\r\nb", "\t", "длинная строка\r\n"};
    for (int step = 0; step < 60; ++step) {
        // Range.End is the document's length. The selection goes to a random character position
        // between 0 and length − 1 before each edit.
        const std::size_t length = std::stoul(ok("ActiveDocument.Range.End"));
        ok("Selection.HomeKey(6)");
        ok("Selection.MoveRight(1," + std::to_string(next(std::uint32_t(length))) + ",0)");
        switch (next(6)) {
            case 0:
            case 1:
                typeText(texts[next(6)]);
                break;
            case 2:
                // The replacement holds \r\n, so a matching "Fio" splits its paragraph in two, and
                // text that moves between paragraphs must not go stale.
                ok("ActiveDocument.Content.Find.Execute(\"Fio" + std::to_string(1 + next(2)) +
                   "\",0,0,0,0,0,1,1,0,\"Замена\r\nв два абзаца\",2)");
                break;
            case 3:
                // A move by cell fails outside a table. Only a successful move is followed by
                // typing.
                if (get("Selection.MoveRight(12,1,0)").ok()) typeText("ячейка");
                break;
            case 4:
                ok("Selection.InsertBreak(7)");
                break;
            case 5:
                ok("Selection.InlineShapes.AddPicture(" + quote(png) + ")");
                break;
        }
        const std::string live = ok("ActiveDocument.Range.Text");
        const auto copy = dir / ("step" + std::to_string(step) + ".doc");
        ok("ActiveDocument.SaveAs(" + quote(copy.string()) + ")");
        // Each step opens its saved copy as a new document. Documents(1) stays the one being
        // edited, and the copy's text must equal the text the server reported before saving.
        ok("Documents.Open(" + quote(copy.string()) + ",0,1)");
        ASSERT_EQ(ok("ActiveDocument.Range.Text"), live) << "after step " << step;
        ok("Documents(1).Activate");  // and go on editing the first one
    }
}
