#pragma once
// The interpretation tree of the knowledge base: rubrics (RUBR), their indicators (OCENKA)
// and the indicators' sub-items (PNC_OCENKA) as a queue of rows in display order, which
// nodes are expanded (remembered across rebuilds), and the interpretation text that fits an
// examination for each node. A tree view shows the rows; this class decides them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dictionary/result.h"
#include "dictionary/session.h"
#include "exam/chart_data.h"
#include "pulvek/groups.h"

namespace exam {

// A node: its level (1 rubric, 2 indicator, 3 sub-item) and its key in its table.
struct TreeNode {
    int level = 0;
    std::int16_t numR = 0, numO = 0, numPnc = 0;
    // clang-tidy 14 takes the literal 0 that a defaulted <=> compares its result with for a null
    // pointer constant; there is no pointer here.
    auto operator<=>(const TreeNode&) const = default;  // NOLINT(modernize-use-nullptr)
};

struct TreeRow {
    TreeNode node;
    std::string display;
    // Positive: expanded or without children; negative: collapsed with children.
    int level = 0;
    bool loaded = false;                    // its children follow it in the queue
    std::optional<Rgb> text, selectedText;  // none: the view's own colours
};

class InterpretationTree {
  public:
    // Reads the knowledge base through `tables` whenever it loads; the session must outlive
    // the tree.
    explicit InterpretationTree(dictionary::Session& tables) : tables_(tables) {}

    const std::vector<TreeRow>& rows() const { return rows_; }
    const std::set<TreeNode>& expandedNodes() const { return expanded_; }
    // A row with an expand box: collapsed with children, or expanded with rows under it.
    bool hasChildren(std::size_t row) const;

    // Every rubric and indicator expanded (the tree as the window opens).
    dictionary::Status expandAll();
    // The expand and contract events of one row; nothing happens when it already is so.
    dictionary::Status expand(std::size_t row);
    dictionary::Status collapse(std::size_t row);
    // Reloads the rows with the remembered expansions and returns where the node of the row
    // `current` now stands (none when it is no longer shown, or no row was current).
    dictionary::Result<std::optional<std::size_t>> rebuild(std::optional<std::size_t> current);
    // The row of a node, if shown.
    std::optional<std::size_t> find(const TreeNode& node) const;

    // The text of a row for this examination: a rubric's text of the conclusion grade, an
    // indicator's text of the grade its regulation criterion gives, a sub-item's text of the
    // spectral share. Empty when the knowledge base has none for the key.
    dictionary::Result<std::string> text(std::size_t row, const pulvek::KorvanGroup& korvan);

  private:
    dictionary::Status loadRubrics(bool all);
    dictionary::Status loadIndicators(const dictionary::RubrRecord& rubric, std::size_t& at,
                                      bool all);
    dictionary::Status loadSubItems(const dictionary::OcenkaRecord& indicator, std::size_t& at);
    bool expandedOrAll(const TreeNode& node, bool all);

    dictionary::Session& tables_;
    std::vector<TreeRow> rows_;
    std::set<TreeNode> expanded_;
};

// Which of a sub-item's five texts (1..5) fits a spectral share stored in percent, for
// sub-item 1 (VLF share), 2 (LF) or 3 (HF); none for another sub-item or a share that is not
// finite.
std::optional<int> shareTextNumber(std::int16_t subItem, double sharePercent);

}  // namespace exam
