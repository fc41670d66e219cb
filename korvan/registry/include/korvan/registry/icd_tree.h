#pragma once
// The ICD-10 picker's queue: every catalogue row in the catalogue's own order with its tree
// level, whose sign is the node's state (positive expanded, negative collapsed). A row shows
// when every row it lies under is expanded; a row lies under the nearest row before it with a
// smaller level. Chapters (level 1) cannot be chosen.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/records.h"

namespace korvan::registry {

struct IcdRow {
    std::string code;    // MKB:DIAGNOSISCODE as stored
    std::string name;    // MKB:DIAGNOSISNAME
    std::int32_t level;  // signed: |level| is the depth (1 = chapter), the sign the state
};

class IcdQueue {
  public:
    IcdQueue() = default;
    // Rows as loaded, every node expanded; call collapseAll() for the opening state.
    explicit IcdQueue(const std::vector<dictionary::Mkb10Record>& catalogue);

    std::size_t size() const { return rows_.size(); }
    const IcdRow& at(std::size_t i) const { return rows_[i]; }
    std::int32_t depth(std::size_t i) const;
    bool expanded(std::size_t i) const { return rows_[i].level >= 0; }
    // True when the next row lies under this one.
    bool hasChildren(std::size_t i) const;
    // Rows deeper than the chapters can be chosen.
    bool choosable(std::size_t i) const { return depth(i) > 1; }

    // "Свернуть все уровни" (and the state after loading): chapters collapsed, so only they
    // show; a block is expanded when the row after it is a block too, collapsed otherwise;
    // level-3 rows expanded; deeper rows keep their state.
    void collapseAll();
    // "Развернуть первый уровень": the same, with the chapters expanded, so chapters and blocks
    // show.
    void expandFirstLevel();
    // "Развернуть все уровни": every node expanded.
    void expandAll();
    // Flips one node's state (the operator's click on its box).
    void toggle(std::size_t i);
    void setExpanded(std::size_t i, bool expanded);

    // Indexes of the rows that show, in order. Recomputed after every change of state.
    const std::vector<std::size_t>& visible() const { return visible_; }
    // Position of a row among the visible ones, or -1 when it is hidden.
    std::ptrdiff_t visiblePosition(std::size_t i) const;

  private:
    void walkFromBottom(bool chaptersExpanded);
    void refresh();

    std::vector<IcdRow> rows_;
    std::vector<std::size_t> visible_;
};

}  // namespace korvan::registry
