// Ordered, ranged pages of the browse lists.

#include <vector>

#include "fixture.h"

namespace dictionary::testing {
namespace {

// Each test runs SetUp again, opening a session through the Folders fixture and adding the eight
// patients below. Every expected row in this file depends on exactly this set and this insertion
// order.
class KeyOrders : public Folders {
  protected:
    void SetUp() override {
        Folders::SetUp();
        s_ = open();
        // Numbers, surnames and birthdays chosen so that each order differs from the others.
        const struct {
            const char* number;
            const char* surname;
            const char* name;
            std::int32_t birthday;
        } rows[] = {
            {"00003/24/П", "ёлкина", "Анна", 70000},
            {"00010/24/П", "Яковлев", "Олег", 60000},
            {"00001/24/Н", "Егоров", "Борис", 65000},
            {"00002/24/П", "ЕГОРОВ", "Борис", 64000},
            {"00005/23/П", "Жуков", "Иван", 61000},
            {"00004/24/П", "Иваненко", "Ольга", 62000},
            {"", "ИВАНОВ", "Пётр", 63000},
            {"00007/24/П", "Сидоров", "Сидор", 66000},
        };
        for (const auto& r : rows) {
            // A refused row is a fatal failure in SetUp, so the test body is skipped instead of
            // running on a partial set.
            ASSERT_TRUE(add(*s_, person(r.number, r.surname, r.name, "", r.birthday)));
        }
    }
    // Returns one column in page order: NUMBER, or with numbers false FIRSTNAME, which holds the
    // second argument given to person (the surname in these rows).
    std::vector<std::string> column(const std::vector<PersonRow>& rows, bool numbers) {
        std::vector<std::string> out;
        for (const PersonRow& r : rows) out.push_back(numbers ? r.NUMBER : r.FIRSTNAME);
        return out;
    }
    std::unique_ptr<Session> s_;
};

TEST_F(KeyOrders, NamesFollowTheRussianAlphabetWithoutLetterCase) {
    // An empty filter, offset 0 and a limit above the eight rows fetch the whole order. Letter
    // case is ignored past the first letter too, so Иваненко precedes ИВАНОВ because е comes
    // before о at the fifth letter.
    auto rows = s_->persons().page(PersonOrder::ByName, {}, 0, 100);
    ASSERT_TRUE(rows);
    // Егоров/ЕГОРОВ tie on the names and go by birthday; Ё comes after Е, before Ж.
    EXPECT_EQ(column(*rows, false),
              (std::vector<std::string>{"ЕГОРОВ", "Егоров", "ёлкина", "Жуков", "Иваненко", "ИВАНОВ",
                                        "Сидоров", "Яковлев"}));
}

TEST_F(KeyOrders, NumbersGoDownAndLeaveOutBlankNumbers) {
    // Numbers compare as whole text going down, so 00005/23/П sits between 00007/24/П and
    // 00004/24/П regardless of its year part, and the blank number is left out.
    auto rows = s_->persons().page(PersonOrder::ByNumber, {}, 0, 100);
    EXPECT_EQ(column(*rows, true),
              (std::vector<std::string>{"00010/24/П", "00007/24/П", "00005/23/П", "00004/24/П",
                                        "00003/24/П", "00002/24/П", "00001/24/Н"}));
    // The count agrees with the page: seven of the eight patients.
    EXPECT_EQ(*s_->persons().count(PersonOrder::ByNumber), 7);
    // Offset 2 with limit 3 takes positions 2, 3 and 4 of the seven.
    auto middle = s_->persons().page(PersonOrder::ByNumber, {}, 2, 3);
    EXPECT_EQ(column(*middle, true),
              (std::vector<std::string>{"00005/23/П", "00004/24/П", "00003/24/П"}));
    // An offset equal to the count gives an empty page, not an error.
    EXPECT_TRUE(s_->persons().page(PersonOrder::ByNumber, {}, 7, 3)->empty());
}

TEST_F(KeyOrders, SurnameFilterNarrowsToPrefixesIgnoringCase) {
    struct Case {
        const char* prefix;
        std::vector<std::string> surnames;
    } cases[] = {
        {"ив", {"Иваненко", "ИВАНОВ"}}, {"ЕГ", {"ЕГОРОВ", "Егоров"}}, {"Ё", {"ёлкина"}},
        {"е", {"ЕГОРОВ", "Егоров"}},    {"иванов", {"ИВАНОВ"}},       {"Ш", {}},
    };
    // Prefixes ignore letter case but keep Е apart from Ё: "е" leaves ёлкина out and "Ё" finds
    // only her, "иванов" drops Иваненко, and "Ш" gives an empty page with a count of 0.
    for (const Case& c : cases) {
        const PersonFilter f{c.prefix};
        auto rows = s_->persons().page(PersonOrder::ByName, f, 0, 100);
        EXPECT_EQ(column(*rows, false), c.surnames) << c.prefix;
        // The count takes the same filter and must equal the page length for every prefix.
        EXPECT_EQ(*s_->persons().count(PersonOrder::ByName, f),
                  static_cast<std::int64_t>(c.surnames.size()))
            << c.prefix;
    }
}

// rowOf must return the index that page gives the same id, for each order, with and without a
// filter.
TEST_F(KeyOrders, RowOfAPatientIsHisPlaceInTheOrder) {
    for (PersonOrder order :
         {PersonOrder::ByNumber, PersonOrder::ByName, PersonOrder::ByRunningNumber}) {
        for (const PersonFilter& f : {PersonFilter{}, PersonFilter{"ив"}}) {
            auto all = s_->persons().page(order, f, 0, 100);
            for (std::size_t i = 0; i < all->size(); ++i) {
                EXPECT_EQ(*s_->persons().rowOf(order, f, (*all)[i].id), std::int64_t(i));
            }
        }
    }
    // The stored surname is ИВАНОВ, so fetchByName compares without letter case; this is the
    // patient with a blank number.
    auto blank = s_->persons().fetchByName("Иванов", "Пётр", "", 63000);
    ASSERT_TRUE(blank->has_value());
    EXPECT_EQ(*s_->persons().rowOf(PersonOrder::ByNumber, {}, (*blank)->id), -1)
        << "a patient without number is not in the number order";
    // A patient the filter excludes also gets -1, since "Я" matches only Яковлев.
    EXPECT_EQ(*s_->persons().rowOf(PersonOrder::ByName, PersonFilter{"Я"}, (*blank)->id), -1);
}

TEST_F(KeyOrders, StepLocatorFindsTheFirstRecordAtTheTypedText) {
    struct Case {
        PersonOrder order;
        const char* text;
        std::int64_t row;
    } cases[] = {
        {PersonOrder::ByNumber, "00005", 2},  // the first number going down that starts so
        {PersonOrder::ByNumber, "00006", 2},  // none starts so: the next lower number
        {PersonOrder::ByNumber, "1", 0},
        {PersonOrder::ByNumber, "0000", 1},  // 00010 is above every 0000x
        {PersonOrder::ByNumber, "", 0},
        {PersonOrder::ByName, "ж", 3},
        {PersonOrder::ByName, "ИВАНО", 5},
        {PersonOrder::ByName, "А", 0},
        {PersonOrder::ByName, "Я", 7},
        {PersonOrder::ByName, "Ю", 7},
        {PersonOrder::ByName, "Ящ", 8},
        {PersonOrder::ByRunningNumber, "5", 3},  // running numbers 8..1 going down
    };
    // locate gives the row of the first record at or past the text in the order's own direction,
    // or the row count when none is: "Ящ" gives 8 after Яковлев at 7. "А" sorts before every
    // surname, giving 0, and "Ю" falls just before Яковлев, giving 7.
    for (const Case& c : cases) {
        EXPECT_EQ(*s_->persons().locate(c.order, {}, c.text), c.row) << c.text;
    }
}

using CityList = Folders;

TEST_F(CityList, NamesAreUniqueWithoutLetterCaseAndListedByPrefix) {
    auto s = open();
    for (const char* name : {"Москва", "Мурманск", "Архангельск", "Ёбург", "Екатеринбург"}) {
        CityRecord c;
        c.F00 = name;
        ASSERT_TRUE(s->cities().insert(c)) << name;
    }
    CityRecord dup;
    // Differs from Москва only in letter case, so the unique name key refuses it and the error
    // names that key.
    dup.F00 = "МОСКВА";
    auto r = s->cities().insert(dup);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().key, "CITY:KEY1");
    CityRecord blank;  // blank names stay out of the optional key and its list
    ASSERT_TRUE(s->cities().insert(blank));
    ASSERT_TRUE(s->cities().insert(blank));

    std::vector<std::string> names;
    // list() sorts as the patient names do, with Ё right after Е, and leaves out both blank
    // cities.
    for (const auto& c : *s->cities().list()) names.push_back(c.record.F00);
    EXPECT_EQ(names, (std::vector<std::string>{"Архангельск", "Екатеринбург", "Ёбург", "Москва",
                                               "Мурманск"}));
    names.clear();
    for (const auto& c : *s->cities().list("м")) names.push_back(c.record.F00);
    EXPECT_EQ(names, (std::vector<std::string>{"Москва", "Мурманск"}));
    // The lookup folds letter case, but the record keeps the name as stored.
    auto found = s->cities().fetchByName("мурманск");
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->record.F00, "Мурманск");
}

}  // namespace
}  // namespace dictionary::testing
