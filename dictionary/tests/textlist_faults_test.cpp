// Pick lists of mixed and older encodings and line ends: decoded line by line, written back
// in the file's own way, and mutations of the shipped lists read without harm.

#include <fstream>
#include <iterator>

#include "dictionary/textlist.h"
#include "fixture.h"
#include "platform/testing/mutations.h"
#include "platform/text.h"

namespace dictionary::testing {
namespace {

// "Холод", "Гипоксия", "Фон" in Windows-1251 (code page chart).
const std::string kHolod1251 = "\xD5\xEE\xEB\xEE\xE4";
const std::string kGipoksia1251 = "\xC3\xE8\xEF\xEE\xEA\xF1\xE8\xFF";
const std::string kFon1251 = "\xD4\xEE\xED";

using FaultPickLists = Folders;

TEST_F(FaultPickLists, LinesAreDecodedOneByOneAndWrittenBackInTheFilesOwnWay) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::vector<std::string> written;  // the list the operator leaves
        std::string expected;              // the file afterwards
    };
    const std::vector<Case> cases = {
        // Before, the whole file was taken as Windows-1251: four entries of five became
        // mojibake and were written back so.
        {"four UTF-8 lines and one Windows-1251 line",
         "Фон\nСпорт\n" + kHolod1251 + "\nСтресс\nНагрузка\n",
         {"Фон", "Спорт", "Холод", "Стресс", "Нагрузка"},
         {"Спорт", "Фон", "Холод", "Стресс", "Нагрузка"},
         "Спорт\nФон\nХолод\nСтресс\nНагрузка\n"},
        {"Windows-1251 with CR LF stays so",
         kHolod1251 + "\r\n" + kGipoksia1251 + "\r\n",
         {"Холод", "Гипоксия"},
         {"Холод", "Гипоксия", "Фон"},
         kHolod1251 + "\r\n" + kGipoksia1251 + "\r\n" + kFon1251 + "\r\n"},
        {"a mark and CR LF stay",
         "\xEF\xBB\xBFФон\r\nСпорт\r\n",
         {"Фон", "Спорт"},
         {"Спорт", "Фон"},
         "\xEF\xBB\xBFСпорт\r\nФон\r\n"},
        {"CR alone ends lines and stays",
         "Фон\rСпорт\rСтресс",
         {"Фон", "Спорт", "Стресс"},
         {"Фон", "Стресс"},
         "Фон\rСтресс\r"},
        {"the line end most lines use",
         "a\r\nb\nc\nd\n",
         {"a", "b", "c", "d"},
         {"d", "c"},
         "d\nc\n"},
        {"a Windows-1251 file takes an entry it cannot hold as UTF-8",
         kFon1251 + "\r\n" + kHolod1251 + "\r\n",
         {"Фон", "Холод"},
         {"Фон", "Холод", "Ω-ритм"},
         "Фон\r\nХолод\r\nΩ-ритм\r\n"},
        {"more Windows-1251 lines than UTF-8: the file stays Windows-1251",
         kFon1251 + "\n" + kHolod1251 + "\nСпорт\n" + kGipoksia1251 + "\n",
         {"Фон", "Холод", "Спорт", "Гипоксия"},
         {"Спорт", "Фон"},
         "\xD1\xEF\xEE\xF0\xF2\n" + kFon1251 + "\n"},
    };
    const fs::path p = root_ / "DataBase1" / "Factor.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(p, c.bytes);
        auto f = TextListFile::open(p, false);
        ASSERT_TRUE(f) << f.error().message;
        auto lines = f->readLines(100);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, c.lines);
        ASSERT_TRUE(f->rewrite(c.written));
        EXPECT_EQ(slurp(p), c.expected);
        EXPECT_EQ(*f->readLines(100), c.written);
    }
}

// Mutations of the shipped pick lists: every line comes back as valid UTF-8 of at most 100
// characters, and a list written back and read again is the same list.
TEST_F(FaultPickLists, FuzzMutatedListsReadAsTextAndSurviveARewrite) {
    const fs::path shipped = fs::path(KORVAN_SOURCE_DIR) / "data" / "picklists";
    std::vector<std::string> samples;
    for (const char* name : {"Theme.txt", "doctor.txt", "Reserve3.txt"}) {
        std::ifstream in(shipped / name, std::ios::binary);
        samples.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(samples.back().empty()) << name;
    }
    samples.push_back(kHolod1251 + "\r\n" + kGipoksia1251 + "\r\n" + kFon1251 + "\r\n");
    const fs::path p = root_ / "DataBase1" / "Theme.txt";
    std::uint32_t seed = 2112;
    std::size_t lists = 0;
    for (const std::string& sample : samples) {
        for (const std::string& bytes : platform::testing::mutations(sample, 100, seed++)) {
            put(p, bytes);
            auto f = TextListFile::open(p, false);
            ASSERT_TRUE(f) << f.error().message;
            auto lines = f->readLines(100);
            ASSERT_TRUE(lines) << lines.error().message;
            for (const std::string& l : *lines) {
                ASSERT_TRUE(platform::text::isValidUtf8(l));
                ASSERT_LE(platform::text::charCount(l), 100u);
                ASSERT_EQ(l.find_first_of("\r\n"), std::string::npos);
            }
            ASSERT_TRUE(f->rewrite(*lines));
            EXPECT_EQ(*f->readLines(100), *lines);
            ++lists;
        }
    }
    EXPECT_EQ(lists, 400u);
}

}  // namespace
}  // namespace dictionary::testing
