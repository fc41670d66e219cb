// The outline that the report documents' golden files hold: what a reader sees is in it, how a
// writer happened to split its runs is not.

#include "platform/testing/document_outline.h"

#include <gtest/gtest.h>

#include "platform/testing/docx_fixture.h"

namespace {

// Writes `body` into a package in a fresh temporary folder (writeDocx appends the A4 section),
// parses the main part and outlines it. The folder is removed when `dir` leaves scope, which is
// after documentOutline has returned, so the outline is built while the file still exists.
std::string outlineOf(std::string_view body) {
    const platform::testing::TempDir dir;
    const auto file = dir.path / "outline.docx";
    platform::testing::writeDocx(file, body);
    return platform::testing::documentOutline(
        platform::testing::parsePart(file, "word/document.xml"));
}

// The second and third runs become one line: `w:b w:val="0"` reads as not bold, so "Муж" and
// "ской" look alike and are joined, with the tab written \t. The colour auto and the underline
// none count as no look at all. The last run is bold but has no text, so it is left out. The
// hyperlink's run is listed under its paragraph like any other run.
TEST(DocumentOutline, NamesParagraphsRunsTablesAndTheLookOfEachRun) {
    EXPECT_EQ(outlineOf(R"(<w:p><w:pPr><w:pStyle w:val="Title"/></w:pPr>
        <w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">Пол: </w:t></w:r>
        <w:r><w:t>Муж</w:t></w:r><w:r><w:rPr><w:b w:val="0"/></w:rPr><w:t>ской</w:t><w:tab/></w:r>
        <w:r><w:rPr><w:i/><w:u w:val="single"/><w:color w:val="FF0000"/></w:rPr>
          <w:t>"1\2"</w:t><w:br/><w:br w:type="page"/></w:r>
        <w:r><w:rPr><w:color w:val="auto"/><w:u w:val="none"/></w:rPr><w:t>.</w:t></w:r>
        <w:r><w:rPr><w:b/></w:rPr></w:r></w:p>
      <w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:tcPr/><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc>
        <w:tc><w:p/></w:tc></w:tr></w:tbl>
      <w:p><w:hyperlink><w:r><w:t>link</w:t></w:r></w:hyperlink>
        <w:r><w:drawing><wp:inline><wp:extent cx="10" cy="20"/></wp:inline></w:drawing></w:r>
        <w:r><w:t>after</w:t></w:r></w:p>)"),
              "P style=Title\n"
              "  R b \"Пол: \"\n"
              "  R \"Мужской\\t\"\n"
              "  R i u color=FF0000 \"\\\"1\\\\2\\\"\\n\\f\"\n"
              "  R \".\"\n"
              "TABLE\n"
              "  ROW\n"
              "    CELL\n"
              "      P\n"
              "        R \"A\"\n"
              "    CELL\n"
              "      P\n"
              "P\n"
              "  R \"link\"\n"
              "  PICTURE 10x20\n"
              "  R \"after\"\n");
}

// Only two-digit days and months with four-digit years are dates, so 12.5.2024 stays. One- or
// two-digit hours count as times ("9:05" becomes hh:mm), but "123:45" does not.
TEST(DocumentOutline, DatesAndTimesAreNormalisedNumbersAreNot) {
    EXPECT_EQ(platform::testing::withoutDatesAndTimes(
                  "05.03.2024, время 10:15:00; 9:05; 1.21 %; 112 - 168; 12.5.2024; 123:45"),
              "DD.MM.YYYY, время hh:mm:ss; hh:mm; 1.21 %; 112 - 168; 12.5.2024; 123:45");
}

}  // namespace
