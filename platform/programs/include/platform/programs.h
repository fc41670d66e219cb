#pragma once
// Where every program the system starts is found: the report generator, the synthesis
// module's report programs and the desktop's opener. Beside the running program first, then in
// the absolute folders of the search path. Never in the working folder or the current folder:
// the working folder holds the clinic's data and may be shared, so a program placed there by
// anyone who can write it would run in place of the installed one. A relative folder of the
// search path (".", an empty entry, "bin") would mean the current folder, and is passed over.
// What is found is started by its absolute path, so that nothing looks it up again.

#include <filesystem>
#include <string_view>

namespace platform::programs {

// The folder of the running program's own file; empty when the system does not tell it.
std::filesystem::path ownFolder();

// The absolute path of the program `name`: in `programFolder` (this program's own folder
// unless a test names another; a relative or empty one is not looked in), then in the absolute
// folders of $PATH, or of the system's default search path when PATH is not set at all.
// A name with a slash is a path: taken as it is when it is absolute, never when it is
// relative. Only a regular file this process may execute counts. Empty when there is none.
std::filesystem::path findInstalled(std::string_view name);
std::filesystem::path findInstalled(std::string_view name,
                                    const std::filesystem::path& programFolder);

}  // namespace platform::programs
