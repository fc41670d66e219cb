// The editing rules of the query list: appending keeps the query terminated, an edit or a
// delete moves the terminator, drops append conditions.

#include <gtest/gtest.h>

#include "filterbuilder/filter_list.h"
#include "query_fixture.h"

using namespace filterbuilder;
using namespace filterbuilder::testing;

namespace {

// Collects each condition's CONNECTION in list order, so that one assertion can check the shape of
// the whole query.
std::vector<std::string> connectors(const CFilterList& q) {
    std::vector<std::string> out;
    for (const Condition& c : q.FILTERQ) out.push_back(c.CONNECTION);
    return out;
}

using Strings = std::vector<std::string>;

}  // namespace

// In the filter language, init fills eight connectors and 22 operator names in byte order. So
// "Greater Than" comes before "Greater or Equal" because 'T' sorts before 'o', and "IN" comes
// before "Is Null" because 'N' sorts before 's'.
TEST(QueryList, InitLoadsSortedOperatorsAndTheConnectors) {
    CFilterList q;
    prepare(q, false);
    EXPECT_EQ(q.CONNECTOPEQ, (Strings{"AND", "AND (...", "...) AND", "OR", "OR (...", "...) OR",
                                      "DONE", "...) DONE"}));
    ASSERT_EQ(q.COLOPEQ.size(), 22u);
    Strings names;
    for (const auto& o : q.COLOPEQ) names.push_back(o.OPERATORUSER);
    EXPECT_EQ(names, (Strings{"Begins With",
                              "Between",
                              "Contains",
                              "Ends With",
                              "Equal",
                              "Greater Than",
                              "Greater or Equal",
                              "IN",
                              "Is Null",
                              "Less Than",
                              "Less or Equal",
                              "Not Begins With",
                              "Not Between",
                              "Not Contains",
                              "Not Ends With",
                              "Not Equal",
                              "Not Greater Than",
                              "Not Greater or Equal",
                              "Not IN",
                              "Not Less Than",
                              "Not Less or Equal",
                              "Not Null"}));
    EXPECT_EQ(q.DEFAULTOPEONDROP, "Equal");
    // The filter language gets 30 operator templates and SQL gets 28, as the check after the
    // second prepare shows. In both modes the first template is for dates and the last is for
    // strings.
    ASSERT_EQ(q.COLOPEEXQ.size(), 30u);
    EXPECT_EQ(q.COLOPEEXQ.front().COLDATATYPE, datatype::kDate);
    EXPECT_EQ(q.COLOPEEXQ.back().COLDATATYPE, datatype::kString);
    // COLQ holds the five fixture columns in the order declareColumns adds them.
    EXPECT_EQ(q.COLQ, (Strings{"NAME", "CODE", "AGE", "BORN", "AT"}));

    CFilterList s;
    prepare(s, true);
    EXPECT_EQ(s.COLOPEEXQ.size(), 28u);
    EXPECT_EQ(s.DEFAULTOPEONDROP, "") << "the SQL equality template is spelled [Col] = [Val]";
    // Running init again does not double the lists.
    s.init();
    EXPECT_EQ(s.COLOPEQ.size(), 22u);
    EXPECT_EQ(s.CONNECTOPEQ.size(), 8u);
}

// beginAppend returns the old size as the new index, reopens the old last connector ("DONE"
// becomes "AND", "...) DONE" becomes "...) AND"), appends a blank DONE condition and clears SAVED.
// cancelAppend removes that blank condition and terminates the new last one by what it holds: "OR"
// and "OR (..." both become "DONE", and "...) OR" becomes "...) DONE".
TEST(QueryList, AppendingReopensTheLastConnectorAndACancelClosesItAgain) {
    struct Case {
        Strings before;     // connectors of the existing conditions
        Strings appending;  // while the new condition is edited
        Strings cancelled;  // after the edit was cancelled
    } cases[] = {
        {{}, {"DONE"}, {}},
        {{"DONE"}, {"AND", "DONE"}, {"DONE"}},
        {{"AND (...", "...) DONE"}, {"AND (...", "...) AND", "DONE"}, {"AND (...", "...) DONE"}},
        // A last connector chosen during the edit is terminated by what it holds.
        {{"AND (...", "...) OR"}, {"AND (...", "...) OR", "DONE"}, {"AND (...", "...) DONE"}},
        {{"OR"}, {"OR", "DONE"}, {"DONE"}},
        {{"OR (..."}, {"OR (...", "DONE"}, {"DONE"}},
    };
    for (const Case& c : cases) {
        CFilterList q;
        prepare(q, true);
        // The existing conditions differ only in their connector, so connectors() shows every
        // change.
        for (const auto& con : c.before) q.FILTERQ.push_back({"AGE", "Equal", "1", con});
        // SAVED is set first so the test can see beginAppend clear it.
        q.SAVED = true;
        const std::size_t at = q.beginAppend();
        EXPECT_EQ(at, c.before.size());
        EXPECT_EQ(connectors(q), c.appending);
        EXPECT_EQ(q.FILTERQ.back(), (Condition{"", "", "", "DONE"}));
        EXPECT_FALSE(q.SAVED);
        q.cancelAppend();
        EXPECT_EQ(connectors(q), c.cancelled);
    }
}

// commitCondition stores a condition at an index. It returns true when the connector leaves the
// query open, so the caller should append the next one, and false when the query is terminated or
// the index does not exist.
TEST(QueryList, CommittingAConditionAppendsOrTrimsAsItsConnectorSays) {
    CFilterList q;
    prepare(q, true);
    q.beginAppend();
    // The new last condition with AND: the caller appends the next one.
    EXPECT_TRUE(q.commitCondition(0, {"AGE", "Equal", "1", "AND"}));
    q.beginAppend();
    EXPECT_TRUE(q.commitCondition(1, {"AGE", "Equal", "2", "OR"}));
    q.beginAppend();
    EXPECT_FALSE(q.commitCondition(2, {"AGE", "Equal", "3", "DONE"}));
    // Three commits, each after its own beginAppend, leave one condition per commit and no extra
    // blank condition.
    EXPECT_EQ(connectors(q), (Strings{"AND", "OR", "DONE"}));
    // An edit in the middle that ends the query drops what follows it.
    EXPECT_FALSE(q.commitCondition(0, {"AGE", "Equal", "9", "...) DONE"}));
    // The conditions after index 0 are cut off because its new connector terminates the query.
    EXPECT_EQ(q.FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "9", "...) DONE"}}));
    // An edit of the last one that reopens it asks for the next.
    q.SAVED = true;
    EXPECT_TRUE(q.commitCondition(0, {"AGE", "Equal", "9", "OR"}));
    EXPECT_FALSE(q.SAVED);
    // Index 5 is past a one-element list, so the call is refused and the list stays as it was.
    EXPECT_FALSE(q.commitCondition(5, {"AGE", "Equal", "9", "OR"})) << "no such condition";
    EXPECT_EQ(q.FILTERQ.size(), 1u);
}

// Deleting the terminating condition passes its termination to the new last condition. For
// example, removing index 2 of "AND (...", "OR", "...) DONE" turns the OR into "...) DONE".
// Deleting the only condition leaves an empty list, and an index out of range changes nothing.
TEST(QueryList, DeletingPassesTheTerminatorOn) {
    struct Case {
        Strings before;
        std::size_t deleted;
        Strings after;
    } cases[] = {
        {{"AND (...", "OR", "...) DONE"}, 2, {"AND (...", "...) DONE"}},
        {{"AND", "DONE"}, 1, {"DONE"}},
        {{"AND", "OR", "DONE"}, 1, {"AND", "DONE"}},
        {{"DONE"}, 0, {}},
        {{"AND", "DONE"}, 7, {"AND", "DONE"}},
    };
    for (const Case& c : cases) {
        CFilterList q;
        prepare(q, true);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            q.FILTERQ.push_back({"AGE", "Equal", std::to_string(i), c.before[i]});
        }
        q.deleteCondition(c.deleted);
        EXPECT_EQ(connectors(q), c.after);
    }
    // Deleting index 0 keeps the condition with value "1", which shows the removal is by position
    // and not always the last entry.
    CFilterList q;
    prepare(q, true);
    q.FILTERQ = {{"AGE", "Equal", "0", "AND"}, {"AGE", "Equal", "1", "DONE"}};
    q.deleteCondition(0);
    EXPECT_EQ(q.FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "1", "DONE"}}));
}

// onDrop splits "column;value" at the first ';' only, so "AGE;12;3" keeps "12;3". The column must
// match a declared name exactly, so "name" is refused where "Name" is declared. The previous DONE
// becomes AND and the new condition ends the query.
TEST(QueryList, DropsAppendAConditionOnADeclaredColumn) {
    CFilterList q;
    prepare(q, false);
    q.addCol("Name", "NAME", datatype::kString, "@s20", false);
    q.FILTERQ = {{"AGE", "Equal", "1", "DONE"}};
    EXPECT_TRUE(q.onDrop("Name;abc"));
    EXPECT_EQ(q.FILTERQ, (std::vector<Condition>{{"AGE", "Equal", "1", "AND"},
                                                 {"Name", "Equal", "abc", "DONE"}}));
    EXPECT_TRUE(q.onDrop("AGE;12;3"));
    EXPECT_EQ(q.FILTERQ.back(), (Condition{"AGE", "Equal", "12;3", "DONE"}));

    // Drops that add nothing leave the query as it was, still terminated.
    const auto before = q.FILTERQ;
    // Each of these is refused: a drop with no ';', an unknown column, a wrong letter case or an
    // empty column. A refusal leaves FILTERQ untouched but still clears SAVED.
    for (const char* bad : {"", "Name", "Nobody;x", "name;x", ";x"}) {
        q.SAVED = true;
        EXPECT_FALSE(q.onDrop(bad)) << bad;
        EXPECT_EQ(q.FILTERQ, before) << bad;
        EXPECT_FALSE(q.SAVED) << bad;
    }
    // The dropped value may hold at most 128 characters, so 129 is refused and 128 is accepted.
    EXPECT_FALSE(q.onDrop("CODE;" + std::string(129, 'x')));
    EXPECT_TRUE(q.onDrop("CODE;" + std::string(128, 'x')));

    // A non-empty DEFAULTOPEONDROP chooses the operator, and an empty one falls back to "Equal".
    q.DEFAULTOPEONDROP = "Contains";
    EXPECT_TRUE(q.onDrop("CODE;z"));
    EXPECT_EQ(q.FILTERQ.back().OPERATOR, "Contains");
    q.DEFAULTOPEONDROP.clear();
    EXPECT_TRUE(q.onDrop("CODE;z"));
    EXPECT_EQ(q.FILTERQ.back().OPERATOR, "Equal");
}

// In SQL mode a date is read from dd.mm.yyyy text and a time needs seconds; in the filter language
// each is read from the stored number. Either way the value is written in the column's picture.
// For example, 3853701 is (10*3600+42*60+17)*100+1, which @t1 writes as "10:42". A day number of 0
// gives no date, so nothing is added.
TEST(QueryList, DroppedDatesAndTimesAreShownInTheColumnPicture) {
    struct Case {
        bool sql;
        const char* column;  // BORN @d6., AT @t1, ISO @d10
        const char* text;
        const char* value;  // nullptr: nothing added
    } cases[] = {
        // SQL drops dates as dd.mm.yyyy and times as hh:mm:ss.
        {true, "BORN", "05.03.2024", "05.03.2024"},
        {true, "ISO", "5.3.2024", "2024/03/05"},
        {true, "AT", "10:42:17", "10:42"},
        {true, "BORN", "81517", nullptr},
        {true, "AT", "10:42", nullptr},
        // The filter language drops the stored day number or clock value.
        {false, "BORN", "81517", "05.03.2024"},
        {false, "ISO", "81517", "2024/03/05"},
        {false, "AT", "3853701", "10:42"},
        {false, "BORN", "05.03.2024", nullptr},
        {false, "BORN", "0", nullptr},
    };
    for (const Case& c : cases) {
        CFilterList q;
        prepare(q, c.sql);
        // An ISO column with a year-first picture is added so the same day is also checked in a
        // second output format.
        q.addCol("ISO", "ISO", datatype::kDate, "@d10", false);
        const bool added = q.onDrop(std::string(c.column) + ";" + c.text);
        EXPECT_EQ(added, c.value != nullptr) << c.column << " " << c.text;
        if (added && c.value) {
            EXPECT_EQ(q.FILTERQ.back().VALUE, c.value);
        }
    }
}

// reset empties the conditions, forgets the query name, marks the query new and unsaved, and keeps
// the column declarations.
TEST(QueryList, ResetEmptiesTheQueryAndItsName) {
    CFilterList q;
    prepare(q, true);
    q.FILTERQ = {{"AGE", "Equal", "1", "DONE"}};
    q.CURRENTQUERY = "Q1";
    q.ISNEW = false;
    q.SAVED = true;
    q.reset();
    EXPECT_TRUE(q.FILTERQ.empty());
    EXPECT_EQ(q.CURRENTQUERY, "");
    EXPECT_TRUE(q.ISNEW);
    EXPECT_FALSE(q.SAVED);
    EXPECT_EQ(q.COLFILTERQ.size(), 5u) << "the columns stay declared";
}

// Columns declared through the IFilter reference land in COLFILTERQ. getFilter writes the SQL name
// (age_years), not the user name. It returns "" when the last connector does not terminate the
// query.
TEST(QueryList, AHostHoldingOnlyTheInterfaceDeclaresColumnsAndReadsTheFilter) {
    CFilterList q;
    q.USESQL = true;
    q.init();
    IFilter& f = q;
    f.addCol("Age", "age_years", 3, "@n3", false);
    EXPECT_EQ(q.COLFILTERQ, (std::vector<Column>{{"Age", "age_years", 3, "@n3", false}}));
    q.FILTERQ = {{"Age", "Less Than", "18", "DONE"}};
    EXPECT_EQ(f.getFilter(), "( age_years < 18)");
    q.FILTERQ.back().CONNECTION = "OR";
    EXPECT_EQ(f.getFilter(), "");
    EXPECT_FALSE(f.load("")) << "no settings file, no prompts";
}
