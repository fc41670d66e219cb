/*
 * Holds the knowledge base's tree of rubrics, indicators and sub-items as a flat list of rows in
 * display order, beside a set of expanded nodes that outlives collapse and rebuild. A row's level
 * is its depth, negated while the row is closed but has children; loaded marks a row whose
 * children follow it. The loading functions insert children right after their parent through a
 * shared insertion index. expand, collapse and rebuild all edit that one list, and text picks a
 * memo for a row from the examination's criteria and power shares.
 */
#include "exam/interpretation_tree.h"

#include <cmath>

#include "bounds.h"
#include "pulvek/numeric.h"

namespace exam {
namespace {

constexpr Rgb kRubricText{0, 0, 128};
constexpr Rgb kRubricSelectedText{255, 255, 0};

TreeRow rubricRow(const dictionary::RubrRecord& r) {
    TreeRow row;
    row.node = {1, r.NUM_R, 0, 0};
    row.display = r.NAME_R;
    row.level = 1;
    row.text = kRubricText;
    row.selectedText = kRubricSelectedText;
    return row;
}

TreeRow indicatorRow(const dictionary::OcenkaRecord& o) {
    TreeRow row;
    row.node = {2, o.NUM_R, o.NUM_O, 0};
    row.display = o.NAM_O;
    row.level = 2;
    return row;
}

TreeRow subItemRow(const dictionary::PncOcenkaRecord& p) {
    TreeRow row;
    row.node = {3, p.NUM_R, p.NUM_O, p.NUM_PNC};
    row.display = p.NAME_PNC;
    row.level = 3;
    return row;
}

using detail::above;
using detail::atLeast;
using detail::atMost;
using detail::below;

}  // namespace

std::optional<int> shareTextNumber(std::int16_t subItem, double sharePercent) {
    // The bounds of each band's five texts, as shares of the total power in percent (the
    // stored unit of the shares): above the first, the first to the second, between the
    // second and the third, the third to the fourth, below the fourth.
    static constexpr double kBounds[3][4] = {{70, 60, 40, 20}, {60, 45, 30, 15}, {40, 30, 20, 5}};
    if (subItem < 1 || subItem > 3 || !std::isfinite(sharePercent)) return std::nullopt;
    const double* b = kBounds[subItem - 1];
    const double x = sharePercent;
    // For band 2 (60, 45, 30, 15): 65 gives 1, 60 and 45 give 2, 40 gives 3, 30 and 15 give 4, and
    // 10 gives 5.
    if (above(x, b[0])) return 1;
    if (atLeast(x, b[1]) && atMost(x, b[0])) return 2;
    if (above(x, b[2]) && below(x, b[1])) return 3;
    if (atLeast(x, b[3]) && atMost(x, b[2])) return 4;
    return 5;
}

bool InterpretationTree::expandedOrAll(const TreeNode& node, bool all) {
    // With all set, every node visited is recorded, so a later collapse or rebuild starts from the
    // state that expandAll produced.
    if (all) expanded_.insert(node);
    return expanded_.count(node) > 0;
}

dictionary::Status InterpretationTree::loadRubrics(bool all) {
    auto kb = tables_.knowledge();
    auto rubrics = kb.rubrics();
    if (!rubrics) return rubrics.error();
    for (const auto& r : *rubrics) {
        TreeRow row = rubricRow(r);
        // Rows are appended, so callers clear rows_ first; at is the index just after this rubric,
        // where its indicators go.
        if (expandedOrAll(row.node, all)) {
            row.loaded = true;
            rows_.push_back(row);
            std::size_t at = rows_.size();
            // An error stops loading and leaves the rows built so far.
            if (dictionary::Status st = loadIndicators(r, at, all); !st) return st;
        } else {
            // A closed rubric still queries its indicators, but only to learn whether it gets an
            // expand box (level -1).
            auto indicators = kb.indicators(r.NUM_R);
            if (!indicators) return indicators.error();
            if (!indicators->empty()) row.level = -1;
            rows_.push_back(row);
        }
    }
    return {};
}

dictionary::Status InterpretationTree::loadIndicators(const dictionary::RubrRecord& rubric,
                                                      std::size_t& at, bool all) {
    auto kb = tables_.knowledge();
    auto indicators = kb.indicators(rubric.NUM_R);
    if (!indicators) return indicators.error();
    for (const auto& o : *indicators) {
        TreeRow row = indicatorRow(o);
        if (expandedOrAll(row.node, all)) {
            row.loaded = true;
            // at advances by reference. After an open indicator's sub-items are inserted, the next
            // indicator goes below them, and the caller learns where the subtree ends.
            rows_.insert(rows_.begin() + std::ptrdiff_t(at++), row);
            if (dictionary::Status st = loadSubItems(o, at); !st) return st;
        } else {
            auto items = kb.subItems(o.NUM_R, o.NUM_O);
            if (!items) return items.error();
            if (!items->empty()) row.level = -2;
            rows_.insert(rows_.begin() + std::ptrdiff_t(at++), row);
        }
    }
    return {};
}

dictionary::Status InterpretationTree::loadSubItems(const dictionary::OcenkaRecord& indicator,
                                                    std::size_t& at) {
    auto items = tables_.knowledge().subItems(indicator.NUM_R, indicator.NUM_O);
    if (!items) return items.error();
    // Sub-items are level 3 and never expandable.
    for (const auto& p : *items) rows_.insert(rows_.begin() + std::ptrdiff_t(at++), subItemRow(p));
    return {};
}

dictionary::Status InterpretationTree::expandAll() {
    rows_.clear();
    // Clearing expanded_ first makes the expanded set exactly the nodes now in the knowledge base.
    expanded_.clear();
    return loadRubrics(true);
}

dictionary::Status InterpretationTree::expand(std::size_t r) {
    // Loaded rows and sub-items are left as they are.
    if (r >= rows_.size() || rows_[r].loaded || rows_[r].node.level > 2) return {};
    TreeRow& row = rows_[r];
    row.level = row.node.level;
    row.loaded = true;
    expanded_.insert(row.node);
    std::size_t at = r + 1;
    // Copied because inserting into rows_ invalidates row.
    const TreeNode node = row.node;
    // Only the keys are filled, as loadIndicators and loadSubItems read no other field. With all
    // false, indicators still in expanded_ open again along with their sub-items.
    if (node.level == 1) {
        dictionary::RubrRecord rubric;
        rubric.NUM_R = node.numR;
        return loadIndicators(rubric, at, false);
    }
    dictionary::OcenkaRecord indicator;
    indicator.NUM_R = node.numR;
    indicator.NUM_O = node.numO;
    return loadSubItems(indicator, at);
}

dictionary::Status InterpretationTree::collapse(std::size_t r) {
    if (r >= rows_.size() || !rows_[r].loaded) return {};
    TreeRow& row = rows_[r];
    const int depth = row.node.level;
    std::size_t end = r + 1;
    while (end < rows_.size() && std::abs(rows_[end].level) > depth) ++end;
    row.loaded = false;
    // A node that had nothing under it keeps no expand box.
    row.level = end > r + 1 ? -depth : depth;
    // Only this node is forgotten; its descendants stay in expanded_, so expanding it again
    // reopens them as they were.
    expanded_.erase(row.node);
    rows_.erase(rows_.begin() + std::ptrdiff_t(r + 1), rows_.begin() + std::ptrdiff_t(end));
    return {};
}

bool InterpretationTree::hasChildren(std::size_t r) const {
    if (r >= rows_.size()) return false;
    // A negative level marks a closed node with children; an open node has children only when the
    // next row is deeper.
    if (rows_[r].level < 0) return true;
    return rows_[r].loaded && r + 1 < rows_.size() &&
           std::abs(rows_[r + 1].level) > rows_[r].node.level;
}

std::optional<std::size_t> InterpretationTree::find(const TreeNode& node) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].node == node) return i;
    }
    return std::nullopt;
}

dictionary::Result<std::optional<std::size_t>> InterpretationTree::rebuild(
    std::optional<std::size_t> current) {
    std::optional<TreeNode> keep;
    // The current row is kept by node, because the reloaded list may place it elsewhere or drop
    // it, and a dropped node gives no row.
    if (current && *current < rows_.size()) keep = rows_[*current].node;
    rows_.clear();
    if (dictionary::Status st = loadRubrics(false); !st) return st.error();
    if (!keep) return std::optional<std::size_t>();
    return find(*keep);
}

dictionary::Result<std::string> InterpretationTree::text(std::size_t r,
                                                         const pulvek::KorvanGroup& korvan) {
    if (r >= rows_.size()) return std::string();
    const TreeNode n = rows_[r].node;
    auto kb = tables_.knowledge();
    if (n.level == 1) {
        // A rubric's memo is keyed by the conclusion ZAKL, with indicator 0.
        auto spoc = kb.spoc(n.numR, 0, korvan.ZAKL);
        if (!spoc) return spoc.error();
        return *spoc ? (*spoc)->MEM : std::string();
    }
    if (n.level == 2) {
        // Five criteria: an indicator numbered outside them has no grade to show.
        if (n.numO < 1 || n.numO > 5) return std::string();
        // NSR values -2..2 map to grades 5..1: NSR 0 gives grade 3, and NSR -2 gives 5.
        const std::int32_t grade = 3 - korvan.NSR[std::size_t(n.numO)];
        if (grade < 1 || grade > 5) return std::string();
        auto spoc = kb.spoc(n.numR, n.numO, std::int16_t(grade));
        if (!spoc) return spoc.error();
        return *spoc ? (*spoc)->MEM : std::string();
    }
    auto items = kb.subItems(n.numR, n.numO);
    if (!items) return items.error();
    for (const auto& p : *items) {
        if (p.NUM_PNC != n.numPnc) continue;
        // Sub-item 1 reads SO, 2 reads SM and any other reads SD; above 3, shareTextNumber gives
        // no text.
        const double share = p.NUM_PNC == 1 ? korvan.SO : p.NUM_PNC == 2 ? korvan.SM : korvan.SD;
        const auto memo = shareTextNumber(p.NUM_PNC, share);
        // Text number n is MEMO[n - 1].
        return memo ? p.MEMO[std::size_t(*memo - 1)] : std::string();
    }
    return std::string();
}

}  // namespace exam
