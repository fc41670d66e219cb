// Named queries in the settings file: save, save as, delete and reload, as the file holds
// them and as they read back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "filterbuilder/filter_list.h"
#include "filterbuilder/query_store.h"
#include "prompts.h"
#include "query_fixture.h"

using namespace filterbuilder;
using namespace filterbuilder::testing;
namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("filter_ini_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "Korvan.INI";
        std::ofstream(path_) << "[Config]\nWorkDir=DataBase\n";
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
    }

    // A list as a host sets it up: App_Browse, the filter language, our prompts.
    std::unique_ptr<CFilterList> list() {
        auto q = std::make_unique<CFilterList>();
        q->APPNAME = "App";
        q->PROCNAME = "Browse";
        q->initIni(path_, platform::IniFile::Encoding::Utf8);
        q->setPrompts(&prompts_);
        prepare(*q, false);
        return q;
    }

    std::string file() const {
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string key(const char* section, const char* k) const {
        return platform::IniFile(path_).value(section, k).value_or("<absent>");
    }

    fs::path dir_, path_;
    ScriptedPrompts prompts_;
};

const std::vector<Condition> kTwo = {{"NAME", "Begins With", "Smi", "AND"},
                                     {"AGE", "Greater Than", "30", "DONE"}};

}  // namespace

TEST_F(Settings, SavingANewQueryListsItAndWritesItsConditions) {
    auto q = list();
    q->FILTERQ = kTwo;
    prompts_.names = {"Q1"};
    EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::Saved);
    EXPECT_EQ(q->CURRENTQUERY, "Q1");
    EXPECT_EQ(file(),
              "[Config]\nWorkDir=DataBase\n"
              "[App_Browse_QUERIES]\nENTRIES=1\nENTRY_1=Q1\n"
              "[App_Browse_Q1]\nENTRIES=2\n"
              "ENTRY_1=NAME,Begins With,Smi,AND\nENTRY_2=AGE,Greater Than,30,DONE\n");
}

// The list works on the host's settings object, or on one of its own made on a file and a
// kind, which it keeps (and disposes of) and reads as the kind says: a file another program
// wrote in Windows-1251 gives its Cyrillic query names only when read as that kind allows.
TEST_F(Settings, TheSettingsFileIsTheHostsOrOneOfItsOwnReadAsItsKindSays) {
    // "Утро" in Windows-1251, as another program of the clinic writes its settings.
    const std::string morning1251 = "\xD3\xF2\xF0\xEE";
    std::ofstream(path_, std::ios::binary)
        << "[App_Browse_QUERIES]\r\nENTRIES=1\r\nENTRY_1=" << morning1251 << "\r\n[App_Browse_"
        << morning1251 << "]\r\nENTRIES=1\r\n"
        << "ENTRY_1=AGE,Greater Than,30,DONE\r\n";
    const std::vector<Condition> stored = {{"AGE", "Greater Than", "30", "DONE"}};
    struct Case {
        const char* what;
        platform::IniFile::Encoding kind;
        bool readsTheName;
    };
    const Case cases[] = {
        {"UTF-8 or Windows-1251", platform::IniFile::Encoding::Utf8OrCp1251, true},
        {"UTF-8 only", platform::IniFile::Encoding::Utf8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFilterList q;
        q.APPNAME = "App";
        q.PROCNAME = "Browse";
        EXPECT_EQ(q.INIMGR(), nullptr);
        EXPECT_EQ(q.DISPOSEINI(), 0);
        EXPECT_EQ(q.initIni(path_, c.kind), 1);
        EXPECT_EQ(q.DISPOSEINI(), 1);
        ASSERT_NE(q.INIMGR(), nullptr);
        EXPECT_EQ(q.INIMGR()->path(), path_);
        const auto names = q.store().names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].name == "Утро", c.readsTheName) << names[0].name;
        if (c.readsTheName) {
            EXPECT_EQ(*q.store().fetch("Утро"), stored);
        }

        // The host's own object replaces it: kept by reference, not the list's to dispose of.
        platform::IniFile host(path_, c.kind);
        q.initIni(host);
        EXPECT_EQ(q.DISPOSEINI(), 0);
        EXPECT_EQ(q.INIMGR(), &host);
        EXPECT_EQ(q.store().names().size(), 1u);
    }
}

TEST_F(Settings, SavingAgainRewritesTheSectionAndKeepsTheList) {
    auto q = list();
    q->FILTERQ = kTwo;
    prompts_.names = {"Q1"};
    ASSERT_EQ(q->saveQuery(), CFilterList::SaveResult::Saved);
    q->FILTERQ = {{"CODE", "Equal", "x", "DONE"}};
    EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::Saved);
    EXPECT_EQ(prompts_.nameAsked, 1) << "a named query is saved under its name";
    EXPECT_EQ(key("App_Browse_QUERIES", "ENTRIES"), "1");
    EXPECT_EQ(key("App_Browse_Q1", "ENTRIES"), "1");
    EXPECT_EQ(key("App_Browse_Q1", "ENTRY_1"), "CODE,Equal,x,DONE");
    EXPECT_EQ(key("App_Browse_Q1", "ENTRY_2"), "") << "the old second condition is emptied";
    EXPECT_EQ(*q->store().fetch("Q1"), q->FILTERQ);
}

TEST_F(Settings, DeletingLeavesAnEmptySlotAndTheNextQueryTakesANewOne) {
    auto q = list();
    QueryStore s = q->store();
    ASSERT_TRUE(s.save("Q1", kTwo));
    ASSERT_TRUE(s.remove(1));
    EXPECT_EQ(key("App_Browse_QUERIES", "ENTRIES"), "1");
    EXPECT_EQ(key("App_Browse_QUERIES", "ENTRY_1"), "");
    EXPECT_EQ(key("App_Browse_Q1", "ENTRIES"), "");
    EXPECT_EQ(key("App_Browse_Q1", "ENTRY_1"), "");
    EXPECT_EQ(key("App_Browse_Q1", "ENTRY_2"), "");
    EXPECT_TRUE(s.names().empty());
    EXPECT_TRUE(s.fetch("Q1")->empty());

    ASSERT_TRUE(s.save("Q2", kTwo));
    EXPECT_EQ(key("App_Browse_QUERIES", "ENTRIES"), "2");
    EXPECT_EQ(key("App_Browse_QUERIES", "ENTRY_2"), "Q2");
    EXPECT_EQ(s.names(), (std::vector<StoredQueryName>{{2, "Q2"}}));
    // A deleted name can be used again; it takes a slot of its own.
    ASSERT_TRUE(s.save("Q1", kTwo));
    EXPECT_EQ(s.names(), (std::vector<StoredQueryName>{{2, "Q2"}, {3, "Q1"}}));
}

TEST_F(Settings, ValuesAndNamesSurviveCommasQuotesAndBrackets) {
    const std::vector<std::string> values = {
        "a,b",       "\"quoted\"",   "it's",        "[x]",      "[Section]",  "  lead",
        "trail  ",   "\"",           ",",           "\"\"",     "",           "=",
        ";",         "x' OR '1'='1", "\"a\",\"b\"", "'single'", "Иванов, И.", "a\"b,c'd",
        "ENTRY_1=x", "\t",
    };
    auto q = list();
    QueryStore s = q->store();
    std::vector<Condition> conditions;
    for (const std::string& v : values) conditions.push_back({"CODE", "Equal", v, "OR"});
    conditions.push_back({"NAME,first", "Not \"IN\"", "(a, b)", "...) DONE"});
    const std::vector<std::string> names = {"a,b", "\"q\"",          "it's",
                                            "[x",  "Запрос, первый", "'both'"};
    for (const std::string& n : names) ASSERT_TRUE(s.save(n, conditions)) << n;

    // Read back through a store over a fresh object of the file.
    platform::IniFile again(path_);
    QueryStore t(again, "App", "Browse");
    std::vector<StoredQueryName> expectedNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        expectedNames.push_back({int(i + 1), names[i]});
        const auto back = t.fetch(names[i]);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, conditions) << names[i];
    }
    EXPECT_EQ(t.names(), expectedNames);
    // Every condition is one line: two lines of [Config], the list's header, count and names,
    // and per query its header, count and conditions.
    std::size_t lines = 0;
    for (char c : file()) lines += c == '\n';
    EXPECT_EQ(lines, 2 + 2 + names.size() + names.size() * (2 + conditions.size()));
}

TEST_F(Settings, NamesAreCheckedAgainstTheListWithoutRegardToCase) {
    auto q = list();
    QueryStore s = q->store();
    ASSERT_TRUE(s.save("Проба", kTwo));
    EXPECT_EQ(s.checkName("Проба"), NameCheck::Taken);
    EXPECT_EQ(s.checkName("ПРОБА"), NameCheck::Taken);
    EXPECT_EQ(s.checkName("  проба "), NameCheck::Taken);
    EXPECT_EQ(s.checkName("queries"), NameCheck::Taken) << "the list's own section";
    EXPECT_EQ(s.checkName("a]b"), NameCheck::Unstorable);
    EXPECT_EQ(s.checkName("   "), NameCheck::Empty);
    EXPECT_EQ(s.checkName("Проба 2"), NameCheck::Ok);
    // Saving under another spelling of a listed name rewrites that query, not a second slot.
    ASSERT_TRUE(s.save("ПРОБА", {{"CODE", "Equal", "y", "DONE"}}));
    EXPECT_EQ(s.names(), (std::vector<StoredQueryName>{{1, "Проба"}}));
    EXPECT_EQ(s.fetch("Проба")->size(), 1u);
    EXPECT_EQ(s.save("QUERIES", kTwo).error().code, ErrorCode::BadQueryName);
    EXPECT_EQ(s.save("a]b", kTwo).error().code, ErrorCode::BadQueryName);
    EXPECT_EQ(s.names().size(), 1u) << "a refused name lists nothing";
}

TEST_F(Settings, SaveAsKeepsTheOldQueryAndACancelKeepsTheName) {
    auto q = list();
    q->FILTERQ = kTwo;
    prompts_.names = {"Q1"};
    ASSERT_EQ(q->saveQuery(), CFilterList::SaveResult::Saved);

    q->FILTERQ.back().VALUE = "40";
    prompts_.names = {"Q2"};
    EXPECT_EQ(q->saveQueryAs(), CFilterList::SaveResult::Saved);
    EXPECT_EQ(q->CURRENTQUERY, "Q2");
    EXPECT_EQ(q->store().fetch("Q1")->back().VALUE, "30");
    EXPECT_EQ(q->store().fetch("Q2")->back().VALUE, "40");

    const std::string before = file();
    prompts_.names = {""};
    EXPECT_EQ(q->saveQueryAs(), CFilterList::SaveResult::NoName);
    EXPECT_EQ(q->CURRENTQUERY, "Q2");
    EXPECT_EQ(file(), before);

    q->FILTERQ.clear();
    EXPECT_EQ(q->saveQueryAs(), CFilterList::SaveResult::NothingToSave);
    EXPECT_EQ(prompts_.nameAsked, 3) << "no name is asked for an empty query";
}

TEST_F(Settings, SaveRefusesWhatItCannotWrite) {
    auto q = list();
    const std::string before = file();

    EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::NothingToSave);
    q->FILTERQ = {{"NAME", "Equal", "a", "AND"}};
    q->CURRENTQUERY = "Q1";
    EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::NotTerminated);
    EXPECT_EQ(
        prompts_.errors,
        (std::vector<std::string>{"Error! Query is not terminated by 'DONE' or '...) DONE'"}));
    q->FILTERQ.back().CONNECTION = "DONE";
    q->CURRENTQUERY.clear();
    prompts_.names = {""};
    EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::NoName);
    EXPECT_EQ(file(), before) << "nothing written";

    // A value with a line break cannot be one settings entry.
    q->FILTERQ.back().VALUE = "a\nb";
    q->CURRENTQUERY = "Q1";
    EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::Failed);
    EXPECT_EQ(prompts_.errors.back(), "Error! The query could not be saved!");
    EXPECT_EQ(file(), before);

    // A file that cannot be written is reported, not taken for saved.
    if (::geteuid() != 0) {
        q->FILTERQ.back().VALUE = "a";
        ::chmod(dir_.c_str(), 0555);
        EXPECT_EQ(q->saveQuery(), CFilterList::SaveResult::Failed);
        ASSERT_TRUE(q->lastStoreError());
        EXPECT_EQ(q->lastStoreError()->code, ErrorCode::WriteFailed);
        ::chmod(dir_.c_str(), 0755);
        EXPECT_EQ(file(), before);
    }
}

TEST_F(Settings, LoadingReplacesTheConditionsWithTheChosenQuery) {
    {
        auto writer = list();
        ASSERT_TRUE(writer->store().save("Q1", kTwo));
        ASSERT_TRUE(writer->store().save("Q2", {{"CODE", "Equal", "a,b", "DONE"}}));
    }
    auto q = list();
    q->FILTERQ = {{"AGE", "Equal", "1", "DONE"}};
    prompts_.choices = {std::nullopt, std::string("Q2")};
    EXPECT_FALSE(q->load()) << "cancelled";
    EXPECT_EQ(q->FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "1", "DONE"}}));
    EXPECT_TRUE(q->load());
    EXPECT_EQ(q->FILTERQ, (std::vector<Condition>{{"CODE", "Equal", "a,b", "DONE"}}));
    EXPECT_EQ(q->CURRENTQUERY, "Q2");
    EXPECT_EQ(q->getFilter(), "( CODE = 'a,b')");
    ASSERT_EQ(prompts_.listed.size(), 2u);
    EXPECT_EQ(prompts_.listed[0], (std::vector<StoredQueryName>{{1, "Q1"}, {2, "Q2"}}));

    // With nothing stored the window is not shown.
    ASSERT_TRUE(q->store().remove(1));
    ASSERT_TRUE(q->store().remove(2));
    EXPECT_FALSE(q->load());
    EXPECT_EQ(prompts_.listed.size(), 2u);
}

TEST_F(Settings, AStoredConditionThatDoesNotReadIsRefusedWhole) {
    auto q = list();
    ASSERT_TRUE(q->store().save("Q1", kTwo));
    platform::IniFile ini(path_);
    for (const char* bad :
         {"CODE,Equal,\"open,DONE", "CODE,Equal,x", "a,b,c,d,e", "CODE,Equal,\"x\"y,DONE"}) {
        ASSERT_TRUE(ini.writeString("App_Browse_Q1", "ENTRY_2", bad));
        const auto r = q->store().fetch("Q1");
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().code, ErrorCode::BadStoredEntry);
        EXPECT_EQ(r.error().condition, 2);
    }
    q->FILTERQ = {{"AGE", "Equal", "1", "DONE"}};
    prompts_.choices = {std::string("Q1")};
    EXPECT_FALSE(q->load());
    EXPECT_EQ(q->FILTERQ.size(), 1u) << "the query in hand stays";
    EXPECT_EQ(prompts_.errors.back(), "Error! The query could not be read!");

    // Plain lines, as another writer leaves them, read field by field.
    ASSERT_TRUE(ini.writeString("App_Browse_Q1", "ENTRY_2", "AGE,Less Than,5,DONE"));
    EXPECT_EQ(q->store().fetch("Q1")->back(), (Condition{"AGE", "Less Than", "5", "DONE"}));
}

// Counts in the file that claim more than it holds (hand edited, damaged): the list and the
// conditions are read from what is there, and nothing loops over the claimed count. The alarm
// ends the test program where that would run for ever.
class FaultSettings : public Settings {
  protected:
    void TearDown() override {
        ::alarm(0);
        Settings::TearDown();
    }
    void write(const std::string& text) { std::ofstream(path_) << text; }
    std::size_t lines() const {
        const std::string f = file();
        return std::size_t(std::count(f.begin(), f.end(), '\n'));
    }
};

TEST_F(FaultSettings, CountsBeyondWhatTheFileHoldsAreBoundedByIt) {
    ::alarm(60);
    write(
        "[App_Browse_QUERIES]\nENTRIES=2147483647\nENTRY_1=Q1\nENTRY_3=Q3\nENTRY_03=Old\n"
        "[App_Browse_Q1]\nENTRIES=2147483647\nENTRY_1=NAME,Equal,x,DONE\n"
        "[App_Browse_Q3]\nENTRIES=100000\nENTRY_1=NAME,Equal,x,AND\nENTRY_2=AGE,Equal,1,DONE\n");
    auto q = list();
    QueryStore s = q->store();
    EXPECT_EQ(s.names(), (std::vector<StoredQueryName>{{1, "Q1"}, {3, "Q3"}}));
    const auto q1 = s.fetch("Q1");
    ASSERT_FALSE(q1);
    EXPECT_EQ(q1.error().code, ErrorCode::BadStoredEntry);
    EXPECT_EQ(q1.error().condition, 2) << "the first condition the file does not hold";

    // A deletion blanks the conditions there are, not a hundred thousand claimed ones.
    const std::size_t before = lines();
    ASSERT_TRUE(s.remove(3));
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(s.names(), (std::vector<StoredQueryName>{{1, "Q1"}}));
    EXPECT_EQ(key("App_Browse_Q3", "ENTRY_2"), "");

    // A new query takes the slot after the last one the file holds.
    ASSERT_TRUE(s.save("Q4", kTwo));
    EXPECT_EQ(key("App_Browse_QUERIES", "ENTRIES"), "4");
    EXPECT_EQ(s.names(), (std::vector<StoredQueryName>{{1, "Q1"}, {4, "Q4"}}));

    // Negative and absurd counts list nothing.
    for (const char* count : {"-5", "-2147483648", "1e300", "x"}) {
        write(std::string("[App_Browse_QUERIES]\nENTRIES=") + count + "\nENTRY_1=Q1\n");
        EXPECT_EQ(q->store().names().size(), std::string(count) == "1e300" ? 1u : 0u) << count;
    }
}

TEST_F(FaultSettings, AQueryOfAHundredThousandConditionsIsDeletedInLinearTime) {
    constexpr int kConditions = 100000;
    std::string text = "[App_Browse_QUERIES]\nENTRIES=1\nENTRY_1=Big\n[App_Browse_Big]\nENTRIES=" +
                       std::to_string(kConditions) + "\n";
    for (int i = 1; i <= kConditions; ++i) {
        text += "ENTRY_" + std::to_string(i) + "=NAME,Equal,x,AND\n";
    }
    write(text + "[Config]\nWorkDir=DataBase\n");
    ::alarm(120);
    auto q = list();
    QueryStore s = q->store();
    EXPECT_EQ(s.fetch("Big")->size(), std::size_t(kConditions));
    ASSERT_TRUE(s.remove(1));
    EXPECT_TRUE(s.names().empty());
    EXPECT_TRUE(s.fetch("Big")->empty());
    EXPECT_EQ(key("App_Browse_Big", ("ENTRY_" + std::to_string(kConditions)).c_str()), "");
    EXPECT_EQ(key("Config", "WorkDir"), "DataBase");
}

TEST(StoredFields, EncodeOnlyWhatNeedsIt) {
    struct Case {
        std::vector<std::string> fields;
        std::string line;
    } cases[] = {
        {{"NAME", "Begins With", "Smi", "DONE"}, "NAME,Begins With,Smi,DONE"},
        {{"a", "b,c", "", "d"}, "a,\"b,c\",,d"},
        {{"say \"hi\"", "x"}, "\"say \"\"hi\"\"\",x"},
        {{" x", "y"}, "\" x\",y"},
        // A line that would begin and end with a quote is enclosed once more, since the
        // settings file drops one enclosing pair.
        {{"'a'"}, "\"\"'a'\"\""},
        {{"a b", "c,d"}, "a b,\"c,d\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QueryStore::encodeFields(c.fields), c.line);
    }
    EXPECT_EQ(QueryStore::decodeFields("a,\"b,c\",,d"),
              (std::vector<std::string>{"a", "b,c", "", "d"}));
    EXPECT_EQ(QueryStore::decodeFields(""), (std::vector<std::string>{""}));
    EXPECT_FALSE(QueryStore::decodeFields("\"a"));
}
