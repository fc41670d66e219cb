#include "package.h"

#include <zip.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/automation/host.h"
#include "platform/text_file.h"
#include "platform/whole_file.h"
#include "platform/wordserver/word_server.h"

namespace platform::wordserver {

using automation::Exception;

namespace {

std::string zipErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// The signature of the compound files that older binary documents are stored in.
constexpr unsigned char kCompoundFile[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Text compresses about ten to one and pictures hardly at all; a part that claims more than a
// hundredfold is runs of one byte, not a document. Small parts may: a short empty table does.
constexpr std::uint64_t kRatioFreeBytes = 1ull << 20;
constexpr std::uint64_t kMaxRatio = 100;

std::string megabytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// A name that leads out of the folder the package would be unpacked into: absolute ("/x",
// "\\x", "C:x") or going up ("../x", "a/../../x").
bool leavesThePackage(std::string_view name) {
    if (name.front() == '/' || name.front() == '\\') return true;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return true;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", from);
        if (name.substr(from, end == std::string_view::npos ? end : end - from) == "..")
            return true;
        if (end == std::string_view::npos) return false;
        from = end + 1;
    }
}

}  // namespace

Package Package::load(const std::filesystem::path& file) {
    const std::string shown = "\"" + file.string() + "\"";
    // A regular file only, and not more than the parts may hold: a device or a FIFO in its
    // place is refused at once instead of read without end or waited for.
    text::InputError why;
    std::optional<std::string> read = text::readInputFile(file, kMaxPackageBytes, &why);
    if (!read) {
        if (why.kind == text::InputError::Kind::Missing ||
            why.kind == text::InputError::Kind::CannotOpen)
            throw Exception("cannot open " + why.message);
        throw Exception(why.message);
    }
    const std::string data = std::move(*read);
    if (data.empty()) throw Exception(shown + " is empty, not an Office Open XML package");
    if (data.size() >= sizeof kCompoundFile &&
        std::memcmp(data.data(), kCompoundFile, sizeof kCompoundFile) == 0)
        throw Exception(shown +
                        " is a binary document of the older format, not an Office Open XML "
                        "package; save it as an Office Open XML document first");

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    if (!source) {
        std::string text = zipErrorText(&error);
        zip_error_fini(&error);
        throw Exception("cannot read " + shown + ": " + text);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        std::string text = zipErrorText(&error);
        zip_error_fini(&error);
        throw Exception(shown + " is not an Office Open XML package (not a zip archive: " + text +
                        ")");
    }
    zip_error_fini(&error);
    std::unique_ptr<zip_t, void (*)(zip_t*)> guard(archive, [](zip_t* z) { zip_discard(z); });

    // Every entry is looked at before one is inflated: the sizes the archive declares are all
    // that is known of them until then.
    struct Entry {
        zip_uint64_t index;
        std::string name;
        std::uint64_t size;
    };
    std::vector<Entry> parts;
    std::uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !st.name ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            throw Exception(shown + " has an unreadable entry");
        const std::string name = st.name;
        if (name.empty()) continue;
        if (leavesThePackage(name))
            throw Exception(shown + " holds an entry named \"" + name +
                            "\", which leads out of the package; it is not opened");
        if (name.back() == '/') continue;  // folders carry no part
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw Exception(shown + " holds an encrypted entry \"" + name + "\"");
        if (st.size > kMaxPartBytes)
            throw Exception(shown + ": the entry \"" + name + "\" would unpack to " +
                            megabytes(st.size) + ", more than the " + megabytes(kMaxPartBytes) +
                            " a part of a document may hold; it is not opened");
        if (st.size > kRatioFreeBytes && st.size / kMaxRatio > st.comp_size)
            throw Exception(shown + ": the entry \"" + name + "\" would unpack from " +
                            std::to_string(st.comp_size) + " to " + std::to_string(st.size) +
                            " bytes, more than a hundredfold, which no document part does; it "
                            "is not opened");
        total += st.size;
        if (total > kMaxPackageBytes)
            throw Exception(shown + ": its entries would unpack to more than the " +
                            megabytes(kMaxPackageBytes) + " a document may hold; it is not opened");
        parts.push_back(Entry{zip_uint64_t(i), name, st.size});
    }

    Package package;
    for (const Entry& part : parts) {
        std::string bytes(std::size_t(part.size), '\0');
        zip_file_t* f = zip_fopen_index(archive, part.index, 0);
        if (!f) throw Exception(shown + ": cannot read the entry \"" + part.name + "\"");
        const zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
        // Nothing may follow the declared size: an entry never unpacks to more than it says.
        char beyond = 0;
        const zip_int64_t more = zip_fread(f, &beyond, 1);
        zip_fclose(f);
        if (got != zip_int64_t(bytes.size()) || more != 0)
            throw Exception(shown + ": the entry \"" + part.name + "\" is damaged");
        package.entries_.emplace_back(part.name, std::move(bytes));
    }
    return package;
}

std::string Package::zipped(const std::string& shown) const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (buffer) zip_source_free(buffer);
        std::string text = zipErrorText(&error);
        zip_error_fini(&error);
        throw Exception("cannot write " + shown + ": " + text);
    }
    zip_error_fini(&error);
    // Kept past the archive's closing, which writes into it and lets go of it.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> keep(
        buffer, [](zip_source_t* b) { zip_source_free(b); });
    auto fail = [&](const std::string& what) {
        std::string text = zip_strerror(archive);
        zip_discard(archive);
        throw Exception("cannot write " + shown + ": " + what + ": " + text);
    };
    // The content types first, as every writer of these packages puts them.
    std::vector<const std::pair<std::string, std::string>*> order;
    for (const auto& e : entries_)
        if (e.first == "[Content_Types].xml") order.push_back(&e);
    for (const auto& e : entries_)
        if (e.first != "[Content_Types].xml") order.push_back(&e);
    for (const auto* e : order) {
        zip_source_t* source = zip_source_buffer(archive, e->second.data(), e->second.size(), 0);
        if (!source) fail(e->first);
        const zip_int64_t index =
            zip_file_add(archive, e->first.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail(e->first);
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
            fail(e->first);
    }
    if (zip_close(archive) != 0) fail("closing");

    std::string bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer) != 0)
        throw Exception("cannot write " + shown + ": the package was not made");
    bytes.resize(std::size_t(st.size));
    const zip_int64_t got = bytes.empty() ? 0 : zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    if (got != zip_int64_t(st.size))
        throw Exception("cannot write " + shown + ": the package was not made");
    return bytes;
}

void Package::save(const std::filesystem::path& file) const {
    const std::string shown = "\"" + file.string() + "\"";
    // Made in memory and written whole beside the target, then renamed over it: a failed save
    // leaves the old file as it was, and a link of that name is replaced, never written through.
    if (const auto failed = text::writeWholeFile(file, zipped(shown)))
        throw Exception("cannot write " + shown + ": " + failed->message);
}

void writePackage(const std::filesystem::path& file,
                  const std::vector<std::pair<std::string, std::string>>& parts) {
    Package package;
    for (const auto& [name, bytes] : parts) package.put(name, bytes);
    package.save(file);
}

bool Package::has(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.first == name) return true;
    return false;
}

const std::string& Package::bytes(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.first == name) return e.second;
    throw Exception("the package has no part \"" + std::string(name) + "\"");
}

std::string Package::take(std::string_view name) {
    for (auto& e : entries_)
        if (e.first == name) return std::exchange(e.second, std::string());
    throw Exception("the package has no part \"" + std::string(name) + "\"");
}

void Package::put(std::string_view name, std::string bytes) {
    for (auto& e : entries_)
        if (e.first == name) {
            e.second = std::move(bytes);
            return;
        }
    entries_.emplace_back(std::string(name), std::move(bytes));
}

}  // namespace platform::wordserver
