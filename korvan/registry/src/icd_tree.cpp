/*
 * Keeps a flat ICD-10 catalogue in order together with each row's depth, and works out which rows
 * a tree view shows. A row's level holds its depth, positive when the row is open and negative
 * when it is closed. Every change of those signs ends in refresh(), which rebuilds visible_ as the
 * ascending catalogue indices that do not lie inside a closed row's subtree.
 */
#include "korvan/registry/icd_tree.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace korvan::registry {

IcdQueue::IcdQueue(const std::vector<dictionary::Mkb10Record>& catalogue) {
    rows_.reserve(catalogue.size());
    for (const dictionary::Mkb10Record& r : catalogue) {
        rows_.push_back({r.DIAGNOSISCODE, r.DIAGNOSISNAME,
                         r.LEVEL == INT32_MIN ? INT32_MAX : std::abs(r.LEVEL)});
    }
    refresh();
}

std::int32_t IcdQueue::depth(std::size_t i) const {
    return std::abs(rows_[i].level);
}

bool IcdQueue::hasChildren(std::size_t i) const {
    // A row has children only when the next row is deeper, since children follow their parent
    // directly.
    return i + 1 < rows_.size() && depth(i + 1) > depth(i);
}

void IcdQueue::walkFromBottom(bool chaptersExpanded) {
    if (rows_.empty()) return;
    // The signed level of the row below, starting with the last row's own.
    std::int32_t below = rows_.back().level;
    // Walks upward from the last row, so each row sees the level already set on the row below it.
    for (std::size_t k = rows_.size(); k-- > 0;) {
        IcdRow& r = rows_[k];
        const std::int32_t d = std::abs(r.level);
        if (d == 1) {
            r.level = chaptersExpanded ? 1 : -1;
        } else if (d == 2) {
            // A depth-2 row stays open only when the row below is also at depth 2, which means it
            // has no children; one followed by deeper rows is closed.
            r.level = std::abs(below) == 2 ? 2 : -2;
        } else if (d == 3) {
            // Depth 3 is always open, and depths above 3 keep their sign.
            r.level = 3;
        }
        below = r.level;
    }
    refresh();
}

void IcdQueue::collapseAll() {
    walkFromBottom(false);
}
void IcdQueue::expandFirstLevel() {
    walkFromBottom(true);
}

void IcdQueue::expandAll() {
    for (IcdRow& r : rows_) r.level = std::abs(r.level);
    refresh();
}

void IcdQueue::toggle(std::size_t i) {
    setExpanded(i, !expanded(i));
}

void IcdQueue::setExpanded(std::size_t i, bool expanded) {
    if (i >= rows_.size()) return;
    const std::int32_t d = depth(i);
    rows_[i].level = expanded ? d : -d;
    refresh();
}

void IcdQueue::refresh() {
    visible_.clear();
    visible_.reserve(rows_.size());
    // Depth of the collapsed row whose subtree is being skipped, or none.
    std::int32_t hiddenUnder = INT32_MAX;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::int32_t d = depth(i);
        // Example: with depths 1, 2, 3, 1 and row 0 closed, row 0 is shown and sets hiddenUnder to
        // 1. Rows 1 and 2 are deeper and skipped, and row 3 at depth 1 resets it and is shown,
        // giving [0, 3].
        if (d <= hiddenUnder) hiddenUnder = INT32_MAX;  // out of the collapsed subtree
        if (hiddenUnder != INT32_MAX) continue;
        visible_.push_back(i);
        if (rows_[i].level < 0) hiddenUnder = d;
    }
}

std::ptrdiff_t IcdQueue::visiblePosition(std::size_t i) const {
    // Binary search over the ascending visible_; -1 means the row is hidden or out of range.
    const auto it = std::lower_bound(visible_.begin(), visible_.end(), i);
    if (it == visible_.end() || *it != i) return -1;
    return it - visible_.begin();
}

}  // namespace korvan::registry
