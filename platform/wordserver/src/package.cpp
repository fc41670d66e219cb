#include "package.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/automation/host.h"

namespace platform::wordserver {

using automation::Exception;

namespace {

std::string zipErrorText(zip_error_t* error) {
    return zip_error_strerror(error);
}

// The signature of the compound files that older binary documents are stored in.
constexpr unsigned char kCompoundFile[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

}  // namespace

Package Package::load(const std::filesystem::path& file) {
    const std::string shown = "\"" + file.string() + "\"";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Exception("cannot open " + shown + ": " + std::strerror(errno));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Exception("cannot read " + shown);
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

    Package package;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !st.name)
            throw Exception(shown + " has an unreadable entry");
        const std::string name = st.name;
        if (name.empty() || name.back() == '/') continue;  // folders carry no part
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw Exception(shown + " holds an encrypted entry \"" + name + "\"");
        std::string bytes;
        bytes.resize(std::size_t(st.size));
        zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!f) throw Exception(shown + ": cannot read the entry \"" + name + "\"");
        const zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        if (got != zip_int64_t(bytes.size()))
            throw Exception(shown + ": the entry \"" + name + "\" is damaged");
        package.entries_.emplace_back(name, std::move(bytes));
    }
    return package;
}

void Package::save(const std::filesystem::path& file) const {
    const std::string shown = "\"" + file.string() + "\"";
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = zipErrorText(&error);
        zip_error_fini(&error);
        throw Exception("cannot write " + shown + ": " + text);
    }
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
    // libzip writes a temporary file in the target's folder and renames it over the target.
    if (zip_close(archive) != 0) fail("closing");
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

void Package::put(std::string_view name, std::string bytes) {
    for (auto& e : entries_)
        if (e.first == name) {
            e.second = std::move(bytes);
            return;
        }
    entries_.emplace_back(std::string(name), std::move(bytes));
}

}  // namespace platform::wordserver
