#pragma once
// A pick list in memory: its entries in file order, the editing commands of the pick-list
// window and whether anything changed (only then is the file rewritten). Positions are
// 1-based; 0 means "no entry".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvan::shell {

class PickList {
  public:
    static constexpr std::size_t kEntryChars = 100;  // longer entries are cut

    explicit PickList(std::vector<std::string> entries = {});

    int size() const { return int(entries_.size()); }
    const std::string& at(int position) const { return entries_[std::size_t(position - 1)]; }
    const std::vector<std::string>& entries() const { return entries_; }
    bool changed() const { return changed_; }

    // Each returns the position to select afterwards.
    // The text becomes entry p + 1 (p = 0 in an empty list puts it first).
    int insertAfter(int p, std::string_view text);
    int replace(int p, std::string_view text);
    // Selects p again, or the new last entry when p is beyond the end (0 when empty).
    int remove(int p);
    // Swap with the neighbour; at the first (last) entry nothing changes.
    int moveUp(int p);
    int moveDown(int p);

    struct Buttons {
        bool select = false, change = false, remove = false, up = false, down = false;
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() const;

    // What a caller's field receives: the entry's first sizeChars characters.
    static std::string picked(std::string_view entry, std::size_t sizeChars);

  private:
    bool valid(int p) const { return p >= 1 && p <= size(); }
    std::vector<std::string> entries_;
    bool changed_ = false;
};

}  // namespace korvan::shell
