/*
 * Tests how TextListFile reads and writes pick-list text files: line endings, cutting long lines,
 * rewriting, exclusive holding, creating a missing file, and reading older Windows-1251 files.
 * Each test writes its file under the fixture's root_, then opens it through TextListFile::open.
 */
#include "dictionary/textlist.h"

#include "fixture.h"

namespace dictionary::testing {
namespace {

using PickLists = Folders;

TEST_F(PickLists, ReadCutAndRewrite) {
    const fs::path p = root_ / "DataBase1" / "Theme.txt";
    // The file mixes CRLF and LF endings and ends without a newline; readLines(100) cuts the
    // 300-character line to 100.
    put(p, "Спорт\r\nСтресс\n" + std::string(300, 'a') + "\nпоследняя");
    auto f = TextListFile::open(p, false);
    ASSERT_TRUE(f) << f.error().message;
    auto lines = f->readLines(100);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines,
              (std::vector<std::string>{"Спорт", "Стресс", std::string(100, 'a'), "последняя"}));
    ASSERT_TRUE(f->rewrite({"Б", "А"}));
    // rewrite ends every line, the last included, with a bare LF and no CR.
    EXPECT_EQ(slurp(p), "Б\nА\n");
    EXPECT_EQ(*f->readLines(), (std::vector<std::string>{"Б", "А"}));
}

TEST_F(PickLists, AreHeldExclusivelyWhileOpen) {
    const fs::path p = root_ / "DataBase1" / "doctor.txt";
    put(p, "Петрова А.И.\n");
    auto first = TextListFile::open(p, false);
    ASSERT_TRUE(first);
    auto second = TextListFile::open(p, false);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, ErrorCode::Busy);
    ASSERT_TRUE(first->rewrite({"Сидорова Е.В."}));
    // Rewriting keeps the file held; only close() releases it.
    EXPECT_FALSE(TextListFile::open(p, false)) << "still held after rewriting";
    first->close();
    EXPECT_TRUE(TextListFile::open(p, false));
}

TEST_F(PickLists, MissingFilesAreCreatedOnlyWhenAsked) {
    const fs::path p = root_ / "DataBase1" / "Group.txt";
    auto missing = TextListFile::open(p, false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::FileMissing);
    // A failed open without the create flag leaves no file behind.
    EXPECT_FALSE(fs::exists(p));
    auto created = TextListFile::open(p, true);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->readLines()->empty());
}

TEST_F(PickLists, OlderFilesInWindows1251AreRead) {
    const fs::path p = root_ / "DataBase1" / "Factor.txt";
    put(p, "\xD4\xE0\xEA\xF2\xEE\xF0\r\n");  // "Фактор"
    auto f = TextListFile::open(p, false);
    EXPECT_EQ(*f->readLines(), (std::vector<std::string>{"Фактор"}));
}

}  // namespace
}  // namespace dictionary::testing
