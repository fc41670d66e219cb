/*
 * Keeps a pick list in memory, each entry cut to kEntryChars characters, and edits it by 1-based
 * position, where 0 means nothing is selected. Each edit returns the position to select afterwards
 * and sets changed_ when the list changes.
 */
#include "korvan/shell/pick_list.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"

namespace korvan::shell {
namespace {
std::string cut(std::string_view text) {
    return std::string(platform::text::leftChars(text, PickList::kEntryChars));
}
}  // namespace

PickList::PickList(std::vector<std::string> entries) : entries_(std::move(entries)) {
    for (std::string& e : entries_) e = cut(e);
}

// Example: size 3, p 2 gives at 2, so the new entry becomes position 3, which is returned. p 0 or
// less inserts at the top, and p past the end appends.
int PickList::insertAfter(int p, std::string_view text) {
    const int at = std::clamp(p, 0, size());
    entries_.insert(entries_.begin() + at, cut(text));
    changed_ = true;
    return at + 1;
}

int PickList::replace(int p, std::string_view text) {
    if (!valid(p)) return p;
    entries_[std::size_t(p - 1)] = cut(text);
    changed_ = true;
    return p;
}

// Example: size 3, removing 3 returns 2, the new last entry. Removing the only entry returns 0.
int PickList::remove(int p) {
    if (!valid(p)) return std::min(p, size());
    entries_.erase(entries_.begin() + (p - 1));
    changed_ = true;
    return std::min(p, size());
}

int PickList::moveUp(int p) {
    if (!valid(p) || p < 2) return p;
    std::swap(entries_[std::size_t(p - 1)], entries_[std::size_t(p - 2)]);
    changed_ = true;
    return p - 1;
}

int PickList::moveDown(int p) {
    if (!valid(p) || p >= size()) return p;
    std::swap(entries_[std::size_t(p - 1)], entries_[std::size_t(p)]);
    changed_ = true;
    return p + 1;
}

PickList::Buttons PickList::buttons() const {
    Buttons b;
    b.select = b.change = b.remove = size() > 0;
    b.up = b.down = size() > 1;
    return b;
}

std::string PickList::picked(std::string_view entry, std::size_t sizeChars) {
    return std::string(platform::text::leftChars(entry, sizeChars));
}

}  // namespace korvan::shell
