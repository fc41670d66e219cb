// The report templates: Office Open XML packages zipped from their parts under data/templates.

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "kbseed/seed.h"

namespace kbseed {

namespace {

// I/O errors carry no table or key, only the message.
Error ioError(const std::string& what) {
    return Error{ErrorCode::Io, {}, {}, what};
}

// Reads the whole file in binary; nullopt when it cannot be opened.
std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

Status writeTemplate(const fs::path& partsFolder, const fs::path& target) {
    std::error_code ec;
    std::vector<std::string> names;
    // Paths are taken relative to the parts folder with '/' separators, which become the entry
    // names in the package. An iteration error stops the walk and is reported below.
    for (auto it = fs::recursive_directory_iterator(partsFolder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file())
            names.push_back(fs::relative(it->path(), partsFolder).generic_string());
    }
    if (ec) return ioError(partsFolder.string() + ": " + ec.message());
    // A package without its content types is refused before anything is written.
    if (std::find(names.begin(), names.end(), "[Content_Types].xml") == names.end()) {
        return ioError(partsFolder.string() + ": no [Content_Types].xml");
    }
    // The content types first, as readers that stream a package expect; then a fixed order, so
    // the same parts always give the same file.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool ta = a == "[Content_Types].xml", tb = b == "[Content_Types].xml";
        // When exactly one side is the content types it sorts first; otherwise names compare as
        // strings, e.g. "word/document.xml", "[Content_Types].xml" and "_rels/.rels" come out as
        // "[Content_Types].xml", "_rels/.rels", "word/document.xml".
        return ta != tb ? ta : a < b;
    });

    fs::create_directories(target.parent_path(), ec);
    // The package is written under a temporary name and renamed at the end, so the target name
    // only ever holds a finished file. Any leftover temporary file is removed first because
    // `ZIP_EXCL` refuses an existing one.
    const fs::path partial = target.string() + ".partial";
    fs::remove(partial, ec);
    int error = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return ioError(partial.string() + ": cannot create (libzip error " + std::to_string(error) +
                       ")");
    // With `freep` 0 libzip does not copy or free the buffers, and it reads them only in
    // `zip_close`; the `unique_ptr`s keep each string's address fixed while the vector grows.
    std::vector<std::unique_ptr<std::string>> contents;  // kept until the archive is written
    for (const std::string& name : names) {
        auto bytes = readAll(partsFolder / name);
        if (!bytes) {
            zip_discard(archive);
            return ioError((partsFolder / name).string() + ": cannot read");
        }
        contents.push_back(std::make_unique<std::string>(std::move(*bytes)));
        zip_source_t* source =
            zip_source_buffer(archive, contents.back()->data(), contents.back()->size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            const std::string why = zip_strerror(archive);
            // On a failed add the source was not taken by the archive, so it is freed here.
            if (source) zip_source_free(source);
            zip_discard(archive);
            return ioError(partial.string() + ": " + why);
        }
    }
    // `zip_close` does the actual writing, so read and compression failures surface here; the
    // temporary file is then removed.
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        fs::remove(partial, ec);
        return ioError(partial.string() + ": " + why);
    }
    fs::rename(partial, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(partial, ec);
        return ioError(target.string() + ": " + why);
    }
    return {};
}

}  // namespace kbseed
