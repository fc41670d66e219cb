/*
 * Tests InterpretationTree, which turns a knowledge base into rows of rubrics, indicators and
 * sub-items, each with a display text, a level and a loaded flag. Each fixture test builds the
 * knowledge base first, then opens the tree and calls expandAll in SetUp, so every test starts
 * from kAllExpanded. Tests find rows by their TreeNode key, then collapse, expand, rebuild and ask
 * for a node's text against a KorvanGroup examination. shareTextNumber is checked alone at its
 * band bounds, and an unbuilt knowledge base must make expandAll fail with FileMissing and leave
 * no rows.
 */
#include "exam/interpretation_tree.h"

#include <gtest/gtest.h>

#include <memory>

#include "exam/testing/kb_fixture.h"

namespace exam {
namespace {

using testing::KnowledgeFolder;

// Holds only the three row fields the tests compare, so a whole tree is checked with one
// EXPECT_EQ; the defaulted == compares them member by member.
struct Shown {
    std::string display;
    int level;
    bool loaded;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const InterpretationTree& t) {
    std::vector<Shown> out;
    for (const auto& r : t.rows()) out.push_back({r.display, r.level, r.loaded});
    return out;
}

// Google Test finds this overload by argument-dependent lookup and uses it to print a mismatching
// Shown instead of its raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.display << ", " << s.level << ", " << s.loaded << "}";
}

// The knowledge base is built before the tree's session opens on it.
struct BuiltKnowledge : KnowledgeFolder {
    // build() runs in the constructor, and kb is declared above tree, so the files exist before
    // the tree's member initialiser opens kb.tables().
    BuiltKnowledge() { build(); }
};

class Tree : public ::testing::Test {
  protected:
    // ASSERT in SetUp stops the test at once if expansion fails, so no test body runs against a
    // half-filled tree.
    void SetUp() override { ASSERT_TRUE(tree.expandAll()); }
    // Logs a failure for a node with no row but still returns row 0, so the calling test goes on
    // against a real row instead of indexing past the end.
    std::size_t rowOf(TreeNode n) {
        const auto r = tree.find(n);
        EXPECT_TRUE(r) << "node not shown";
        return r.value_or(0);
    }
    BuiltKnowledge kb;
    InterpretationTree tree{kb.tables()};
};

// The level-3 rows are the only ones with loaded false. In the collapse test, a collapsed node
// shows its level negated and loaded false.
const std::vector<Shown> kAllExpanded = {
    {"Функциональное состояние", 1, true},
    {"Суммарный эффект", 2, true},
    {"Подкорковые центры", 2, true},
    {"VLF", 3, false},
    {"LF", 3, false},
    {"HF", 3, false},
    {"Лишний показатель", 2, true},
    {"Рекомендации", 1, true},
    {"Третья рубрика", 1, true},
    {"Автоматизм", 2, true},
    {"Прочее", 3, false},
};

TEST_F(Tree, OpensWithEveryRubricAndIndicatorExpandedInKeyOrder) {
    EXPECT_EQ(shown(tree), kAllExpanded);
    // One entry per row of kAllExpanded tells whether an expand box shows. "Рекомендации" (row 7)
    // and the childless indicators (rows 1 and 6) get false even though they are expanded.
    const bool boxes[] = {true, false, true, false, false, false, false, false, true, true, false};
    for (std::size_t r = 0; r < std::size(boxes); ++r)
        EXPECT_EQ(tree.hasChildren(r), boxes[r]) << r;
    // expandAll marks all three rubrics and all four indicators as expanded, including {1,2,0,0}
    // and {2,1,7,0}, which have no children to show.
    const std::set<TreeNode> expanded = {{1, 1, 0, 0}, {2, 1, 1, 0}, {2, 1, 5, 0}, {2, 1, 7, 0},
                                         {1, 2, 0, 0}, {1, 3, 0, 0}, {2, 3, 2, 0}};
    EXPECT_EQ(tree.expandedNodes(), expanded);
    // Rubrics in navy, yellow when selected; the other levels in the view's own colours.
    EXPECT_EQ(tree.rows()[0].text, (Rgb{0, 0, 128}));
    EXPECT_EQ(tree.rows()[0].selectedText, (Rgb{255, 255, 0}));
    EXPECT_FALSE(tree.rows()[1].text.has_value());
    EXPECT_FALSE(tree.rows()[3].selectedText.has_value());
}

// Collapsing and then expanding a rubric with no indicators must succeed and leave the rows
// exactly as they were.
TEST_F(Tree, RubricWithoutIndicatorsHasNoBoxAndExpandingItAddsNothing) {
    const std::size_t r = rowOf({1, 2, 0, 0});
    EXPECT_FALSE(tree.hasChildren(r));
    ASSERT_TRUE(tree.collapse(r));
    ASSERT_TRUE(tree.expand(r));
    EXPECT_EQ(shown(tree), kAllExpanded);
    EXPECT_FALSE(tree.hasChildren(r));
}

// The inner indicator is collapsed before its rubric, so re-expanding the rubric must bring
// "Подкорковые центры" back still collapsed (level -2). The tree remembers a child's state while
// its parent is hidden.
TEST_F(Tree, CollapsingARubricRemovesItsIndicatorsAndExpandingRestoresThemAsLeft) {
    ASSERT_TRUE(tree.collapse(rowOf({2, 1, 5, 0})));
    ASSERT_TRUE(tree.collapse(rowOf({1, 1, 0, 0})));
    EXPECT_EQ(shown(tree), (std::vector<Shown>{{"Функциональное состояние", -1, false},
                                               {"Рекомендации", 1, true},
                                               {"Третья рубрика", 1, true},
                                               {"Автоматизм", 2, true},
                                               {"Прочее", 3, false}}));
    EXPECT_FALSE(tree.expandedNodes().count({1, 1, 0, 0}));
    // Collapsing a row that is already collapsed returns success and does nothing.
    ASSERT_TRUE(tree.collapse(0)) << "collapsing again changes nothing";
    ASSERT_TRUE(tree.expand(0));
    EXPECT_EQ(shown(tree), (std::vector<Shown>{{"Функциональное состояние", 1, true},
                                               {"Суммарный эффект", 2, true},
                                               {"Подкорковые центры", -2, false},
                                               {"Лишний показатель", 2, true},
                                               {"Рекомендации", 1, true},
                                               {"Третья рубрика", 1, true},
                                               {"Автоматизм", 2, true},
                                               {"Прочее", 3, false}}));
    ASSERT_TRUE(tree.expand(2));
    EXPECT_EQ(shown(tree), kAllExpanded);
    // Row 3 is the sub-item "VLF"; expanding a leaf returns success and adds no rows.
    ASSERT_TRUE(tree.expand(3)) << "a sub-item has nothing to expand";
    EXPECT_EQ(shown(tree), kAllExpanded);
}

// With the first rubric collapsed, {3,3,2,4} ("Прочее") sits at row 4 (rubric 1, "Рекомендации",
// "Третья рубрика", "Автоматизм", "Прочее"). rebuild must keep that layout and return row 4 again.
TEST_F(Tree, RebuildKeepsTheExpandedNodesAndSelectsTheSameNodeAgain) {
    ASSERT_TRUE(tree.collapse(rowOf({1, 1, 0, 0})));
    const auto before = shown(tree);
    const std::size_t current = rowOf({3, 3, 2, 4});
    auto again = tree.rebuild(current);
    ASSERT_TRUE(again);
    EXPECT_EQ(shown(tree), before);
    EXPECT_EQ(*again, std::optional<std::size_t>(current));
    // With nothing selected, nothing is selected afterwards.
    again = tree.rebuild(std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->has_value());
}

// Texts: a rubric's by the conclusion grade; an indicator's by 3 minus its criterion; a
// sub-item's by its band's share in percent (the stored unit), 60 % being "0.6".
TEST_F(Tree, TextOfEachNodeForTheExamination) {
    auto g = std::make_unique<pulvek::KorvanGroup>();
    g->ZAKL = 7;
    const auto text = [&](TreeNode n) {
        auto t = tree.text(rowOf(n), *g);
        EXPECT_TRUE(t);
        return t ? *t : std::string("<error>");
    };
    EXPECT_EQ(text({1, 1, 0, 0}), "Состояние 7");
    EXPECT_EQ(text({1, 2, 0, 0}), "Рекомендации 7");
    EXPECT_EQ(text({1, 3, 0, 0}), "") << "no text for this grade";
    // An indicator's text number is 3 minus its criterion: -2 gives 5, 2 gives 1, and 3 gives 0,
    // for which there is no text.
    const struct {
        std::int32_t criterion;
        const char* text;
    } criteria[] = {{-2, "Эффект 5"}, {-1, "Эффект 4"}, {0, "Эффект 3"},
                    {1, "Эффект 2"},  {2, "Эффект 1"},  {3, ""}};
    for (const auto& c : criteria) {
        g->NSR[1] = c.criterion;
        EXPECT_EQ(text({2, 1, 1, 0}), c.text) << "criterion " << c.criterion;
    }
    EXPECT_EQ(text({2, 1, 7, 0}), "") << "no sixth criterion";
    EXPECT_EQ(text({2, 1, 5, 0}), "") << "no texts for the indicator";
    // Worked through the bands: SO 60 is in band 2 of sub-item 1, SM 45.5 is in band 2 of sub-item
    // 2, and SD 5 is on the lower bound of band 4 of sub-item 3.
    g->SO = 60, g->SM = 45.5, g->SD = 5;
    EXPECT_EQ(text({3, 1, 5, 1}), "VLF 2");
    EXPECT_EQ(text({3, 1, 5, 2}), "LF 2");
    EXPECT_EQ(text({3, 1, 5, 3}), "HF 4");
    g->SO = 0.6;
    EXPECT_EQ(text({3, 1, 5, 1}), "VLF 5") << "0.6 % is a very small share";
    EXPECT_EQ(text({3, 3, 2, 4}), "") << "a sub-item of no band";
}

// The cases show the band edges. For sub-item 1: above 70 gives 1, 60 to 70 gives 2, between 40
// and 60 gives 3, 20 to 40 gives 4, and below 20 gives 5. Sub-items 2 and 3 follow the same
// pattern with 60/45/30/15 and 40/30/20/5.
TEST(ShareTexts, EachBandAtAndAroundItsBounds) {
    struct Case {
        std::int16_t item;
        double percent;
        int memo;
    };
    const Case cases[] = {
        {1, 70.01, 1}, {1, 70, 2},    {1, 60, 2}, {1, 59.99, 3}, {1, 40.01, 3}, {1, 40, 4},
        {1, 20, 4},    {1, 19.99, 5}, {1, 0, 5},  {2, 60.5, 1},  {2, 60, 2},    {2, 45, 2},
        {2, 44.9, 3},  {2, 30, 4},    {2, 15, 4}, {2, 14, 5},    {3, 41, 1},    {3, 40, 2},
        {3, 30, 2},    {3, 25, 3},    {3, 20, 4}, {3, 5, 4},     {3, 4.99, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shareTextNumber(c.item, c.percent), std::optional<int>(c.memo))
            << "sub-item " << c.item << " at " << c.percent << " %";
    }
    // The sum misses 60 by floating-point rounding, yet it must still fall in band 2, so the bound
    // comparison tolerates an error in the last bit.
    EXPECT_EQ(shareTextNumber(1, 0.1 + 0.2 + 59.7), std::optional<int>(2))
        << "a bound missed in the last bit";
    // An unknown sub-item and a NaN share both give no text number rather than a band.
    EXPECT_FALSE(shareTextNumber(4, 50));
    EXPECT_FALSE(shareTextNumber(1, std::numeric_limits<double>::quiet_NaN()));
}

// A plain KnowledgeFolder never calls build(), so the tables' file is absent when expandAll first
// reads it.
TEST(TreeErrors, AKnowledgeBaseThatCannotBeReadIsReported) {
    KnowledgeFolder kb;  // no knowledge-base file built
    InterpretationTree tree(kb.tables());
    const dictionary::Status st = tree.expandAll();
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().code, dictionary::ErrorCode::FileMissing);
    EXPECT_TRUE(tree.rows().empty());
}

}  // namespace
}  // namespace exam
