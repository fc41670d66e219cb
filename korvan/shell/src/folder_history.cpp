/*
 * Keeps a most-recent-first list of folders without repeats, and tidies paths returned by the
 * folder picker.
 */
#include "korvan/shell/folder_history.h"

#include <algorithm>

#include "platform/text.h"

namespace korvan::shell {

std::vector<std::string> pushFolder(std::vector<std::string> history, std::string_view folder,
                                    std::size_t maxEntries) {
    const std::string_view clipped = platform::text::clip(folder);
    // Entries are compared in clipped form, and only the first equal entry is removed.
    const auto same = std::find_if(history.begin(), history.end(), [&](const std::string& e) {
        return platform::text::clip(e) == clipped;
    });
    if (same != history.end()) history.erase(same);
    history.insert(history.begin(), std::string(clipped));
    // Entries past maxEntries are dropped from the oldest end.
    if (history.size() > maxEntries) history.resize(maxEntries);
    return history;
}

std::string folderFromPicker(std::string_view chosen) {
    const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
    // Only trailing slashes or backslashes go, never the first character: "/data//" becomes
    // "/data".
    std::string s(chosen);
    while (s.size() > 1 && isSeparator(s.back())) s.pop_back();
    // "C:\" comes back as "C:"; a lone "/" stays the root.
    return s;
}

}  // namespace korvan::shell
