// The report templates: Office Open XML packages zipped from their parts under data/templates.

#include <algorithm>

#include "platform/text_file.h"
#include "platform/wordserver/word_server.h"
#include "seed/seed.h"

namespace seed {

namespace {

Error ioError(const std::string& what) {
    return Error{ErrorCode::Io, {}, {}, what};
}

}  // namespace

// A symbolic link at the path is deleted and reported as not kept, so the file is then written in
// its place rather than through the link; anything else that exists counts as kept.
bool keptAsItIs(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::is_symlink(status)) {
        fs::remove(file, ec);
        return false;
    }
    return fs::exists(status);
}

// Every regular file under partsFolder becomes a part named by its path relative to that folder
// with '/' separators; an error while walking ends the walk and is returned.
Status writeTemplate(const fs::path& partsFolder, const fs::path& target) {
    std::error_code ec;
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(partsFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file())
            names.push_back(fs::relative(it->path(), partsFolder).generic_string());
    }
    if (ec) return ioError(partsFolder.string() + ": " + ec.message());
    if (std::find(names.begin(), names.end(), "[Content_Types].xml") == names.end()) {
        return ioError(partsFolder.string() + ": no [Content_Types].xml");
    }
    // The content types first, as readers that stream a package expect; then a fixed order, so
    // the same parts always give the same file.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool ta = a == "[Content_Types].xml", tb = b == "[Content_Types].xml";
        // Puts "[Content_Types].xml" before every other name, then orders the rest by plain string
        // comparison.
        return ta != tb ? ta : a < b;
    });

    std::vector<std::pair<std::string, std::string>> parts;
    for (const std::string& name : names) {
        platform::text::InputError why;
        // Each part is read under the word server's part-size limit, and any read failure returns
        // before the package is written.
        auto bytes = platform::text::readInputFile(partsFolder / name,
                                                   platform::wordserver::kMaxPartBytes, &why);
        if (!bytes) return ioError(why.message);
        parts.emplace_back(name, std::move(*bytes));
    }
    fs::create_directories(target.parent_path(), ec);
    // Only platform::automation::Exception is turned into an Io error.
    try {
        platform::wordserver::writePackage(target, parts);
    } catch (const platform::automation::Exception& e) {
        return ioError(e.what());
    }
    return {};
}

}  // namespace seed
