#pragma once
// The settings dialog's lists of recently applied folders, newest first, and the folder
// picker's result as a stored folder.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvan::shell {

inline constexpr std::size_t kFolderHistoryMax = 10;
inline constexpr std::size_t kFolderLineChars = 255;  // one line of the list file

// The history after applying `folder`: its first equal entry (trailing blanks ignored,
// letter case significant) is removed, the folder goes on top, at most `maxEntries` remain.
std::vector<std::string> pushFolder(std::vector<std::string> history, std::string_view folder,
                                    std::size_t maxEntries = kFolderHistoryMax);

// A folder as chosen in the folder dialog, stored without its closing separator(s); a root
// keeps its one separator ("/"), a drive root keeps its letter and colon ("C:").
std::string folderFromPicker(std::string_view chosen);

}  // namespace korvan::shell
