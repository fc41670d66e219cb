/*
 * Test fixtures for the word server: they build minimal .docx packages and sample images, read
 * parts back out of packages, extract paragraph and table text, and run LibreOffice conversions.
 * writeDocx wraps body XML in the three parts a package needs and passes them to writeZip;
 * readPart and parsePart read a part back, and paragraphs and tableRows turn parsed XML into
 * strings. nestings and nestedBody generate deeply nested bodies, and prependToBody splices such
 * XML into an existing package. png, jpeg and bmp encode gradient images at a chosen size and
 * resolution. Failures are reported through gtest, where ASSERT only returns from the enclosing
 * void function.
 */
#include "platform/testing/docx_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// Passed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace platform::testing {

// Replaces any existing file and adds entries in the given order. The buffers are not copied, so
// entries must stay alive until zip_close, which reads and compresses them.
void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr) << "cannot create " << file;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(z), 0) << file;
}

// The document part's content type is written exactly as given. The body is followed by kSection
// and declares only the w and r namespaces, so body XML with other prefixes must declare them
// itself.
void writeDocx(const std::filesystem::path& file, std::string_view body,
               std::string_view mainContentType) {
    const std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" +
        std::string(mainContentType) + "\"/></Types>";
    const std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<w:body>" +
        std::string(body) + kSection + "</w:body></w:document>";
    writeZip(
        file,
        {{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/document.xml", document}});
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file yields an empty string, not a failure.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Names come in archive order; a package that cannot be opened gives an empty list. zip_discard
// closes without writing anything back.
std::vector<std::string> partNames(const std::filesystem::path& package) {
    std::vector<std::string> names;
    int code = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &code);
    if (!z) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names.push_back(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

// Returns nullopt when the package cannot be opened, the name is not found by exact match, or
// fewer bytes than the stated uncompressed size are read.
std::optional<std::string> readPart(const std::filesystem::path& package, std::string_view part) {
    int code = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_RDONLY, &code);
    if (!z) return std::nullopt;
    std::optional<std::string> out;
    zip_stat_t st;
    if (zip_stat(z, std::string(part).c_str(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, std::string(part).c_str(), 0);
        std::string bytes(std::size_t(st.size), '\0');
        if (f && zip_fread(f, bytes.data(), bytes.size()) == zip_int64_t(bytes.size()))
            out = std::move(bytes);
        if (f) zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

pugi::xml_document parsePart(const std::filesystem::path& package, std::string_view part) {
    pugi::xml_document doc;
    const auto bytes = readPart(package, part);
    if (!bytes) {
        ADD_FAILURE() << package << " has no part " << part;
        return doc;
    }
    const auto r =
        doc.load_buffer(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_ws_pcdata);
    // ADD_FAILURE is non-fatal; the caller still gets a document, which may be empty.
    if (!r) ADD_FAILURE() << part << " is not well-formed: " << r.description();
    return doc;
}

namespace {

// Page breaks give "\f" and other w:br give "\v", unlike the outline's "\n".
std::string textOf(pugi::xml_node p) {
    std::string out;
    // Tabs of runs only: a paragraph's tab stops (w:pPr/w:tabs/w:tab) are no text.
    pugi::xpath_node_set nodes = p.select_nodes(".//w:t | .//w:r/w:tab | .//w:br");
    nodes.sort();  // a union comes back in no particular order
    for (pugi::xpath_node n : nodes) {
        const pugi::xml_node e = n.node();
        if (std::strcmp(e.name(), "w:t") == 0)
            out += e.text().get();
        else if (std::strcmp(e.name(), "w:tab") == 0)
            out += '\t';
        else
            out += std::string_view(e.attribute("w:type").value()) == "page" ? '\f' : '\v';
    }
    return out;
}

}  // namespace

std::vector<std::string> paragraphs(const pugi::xml_document& document) {
    std::vector<std::string> out;
    // The descendant axis also picks up paragraphs inside table cells and content controls, each
    // as its own entry, in document order.
    for (pugi::xpath_node p : document.select_nodes("//w:body//w:p"))
        out.push_back(textOf(p.node()));
    return out;
}

const std::vector<Nesting>& nestings() {
    using W = Nesting::Where;
    // Built once on first call. Each entry holds a description, where the wrapper goes, its
    // opening and closing markup, and how many elements one copy of the opening markup opens, e.g.
    // 3 for table, row and cell.
    static const std::vector<Nesting> all = {
        {"w:customXml inside a paragraph", W::InParagraph, "<w:customXml w:element=\"x\">",
         "</w:customXml>", 1},
        {"w:hyperlink inside a paragraph", W::InParagraph, "<w:hyperlink w:anchor=\"a\">",
         "</w:hyperlink>", 1},
        {"content controls inside a paragraph", W::InParagraph, "<w:sdt><w:sdtContent>",
         "</w:sdtContent></w:sdt>", 2},
        {"tables inside table cells", W::AroundParagraph, "<w:tbl><w:tr><w:tc>",
         "</w:tc></w:tr></w:tbl>", 3},
        {"w:customXml around paragraphs", W::AroundParagraph, "<w:customXml w:element=\"x\">",
         "</w:customXml>", 1},
        {"elements of no known name inside a run", W::InRun, "<u>", "</u>", 1},
    };
    return all;
}

// Repeats the wrapper depth times around the text. A hyperlink at depth 2 gives
// <w:p><w:hyperlink…><w:hyperlink…><w:r><w:t>text</w:t></w:r></w:hyperlink></w:hyperlink></w:p>.
// For InRun the empty wrappers follow w:t inside the run. text is inserted without escaping, so it
// must already be valid XML character data.
std::string nestedBody(const Nesting& n, std::size_t depth, std::string_view text) {
    const std::string open(n.open), close(n.close);
    const std::string run = "<w:r><w:t>" + std::string(text) + "</w:t>";
    std::string out;
    out.reserve(depth * (open.size() + close.size()) + run.size() + 32);
    const auto repeat = [&](const std::string& s) {
        for (std::size_t i = 0; i < depth; ++i) out += s;
    };
    switch (n.where) {
        case Nesting::Where::InParagraph:
            out += "<w:p>";
            repeat(open);
            out += run + "</w:r>";
            repeat(close);
            out += "</w:p>";
            break;
        case Nesting::Where::AroundParagraph:
            repeat(open);
            out += "<w:p>" + run + "</w:r></w:p>";
            repeat(close);
            break;
        case Nesting::Where::InRun:
            out += "<w:p>" + run;
            repeat(open);
            repeat(close);
            out += "</w:r></w:p>";
            break;
    }
    return out;
}

void prependToBody(const std::filesystem::path& package, std::string_view xml) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Every part is read into memory first because the truncating zip_open below replaces the very
    // file being read.
    for (const std::string& name : partNames(package)) {
        std::optional<std::string> bytes = readPart(package, name);
        ASSERT_TRUE(bytes) << package << ": " << name;
        if (name == "word/document.xml") {
            // Inserts right after the first literal "<w:body>", so a body tag carrying attributes
            // is not found and the function fails.
            const std::size_t body = bytes->find("<w:body>");
            ASSERT_NE(body, std::string::npos) << package;
            bytes->insert(body + std::string_view("<w:body>").size(), xml);
        }
        entries.emplace_back(name, std::move(*bytes));
    }
    // Kept as they are: a deep nest packs a thousandfold, which the server refuses on its own.
    int code = 0;
    zip_t* z = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr) << "cannot create " << package;
    // entries outlives zip_close, which is when libzip reads these unowned buffers.
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << name;
        ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0), 0) << name;
    }
    ASSERT_EQ(zip_close(z), 0) << package;
}

// n counts every w:tbl in document order, nested ones included; an index at or past the count
// gives no rows. Cell text comes from textOf, so a nested table's text folds into its outer cell.
std::vector<std::vector<std::string>> tableRows(const pugi::xml_document& document, int n) {
    std::vector<std::vector<std::string>> rows;
    const auto tables = document.select_nodes("//w:tbl");
    if (n >= int(tables.size())) return rows;
    for (pugi::xml_node tr : tables[std::size_t(n)].node().children("w:tr")) {
        std::vector<std::string> cells;
        for (pugi::xml_node tc : tr.children("w:tc")) cells.push_back(textOf(tc));
        rows.push_back(cells);
    }
    return rows;
}

namespace {

// Writes a PNG chunk: big-endian data length (type excluded), type, data, then a CRC-32 over type
// and data.
void chunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out += char((v >> s) & 0xFF);
    };
    be32(std::uint32_t(data.size()));
    const std::string typed = std::string(type) + data;
    out += typed;
    be32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

std::string be32s(std::uint32_t v) {
    std::string s;
    for (int sh = 24; sh >= 0; sh -= 8) s += char((v >> sh) & 0xFF);
    return s;
}

}  // namespace

std::string png(unsigned width, unsigned height, unsigned dpi) {
    std::string out = "\x89PNG\r\n\x1a\n";
    // Bit depth 8, colour type 2 (RGB), then default compression, filter and no interlace.
    chunk(out, "IHDR", be32s(width) + be32s(height) + std::string("\x08\x02\x00\x00\x00", 5));
    if (dpi) {
        // Converts to pixels per metre, unit byte 1: 96 dpi gives 96 / 0.0254 = 3779.5, rounded to
        // 3780. With dpi 0 the chunk is omitted.
        const auto ppm = std::uint32_t(std::lround(dpi / 0.0254));
        chunk(out, "pHYs", be32s(ppm) + be32s(ppm) + "\x01");
    }
    std::string raw;
    for (unsigned y = 0; y < height; ++y) {
        // Each scanline starts with filter type 0, then RGB bytes: red rises across, green down,
        // blue stays at 128. max(1u, …) avoids dividing by zero for a one-pixel side.
        raw += '\0';
        for (unsigned x = 0; x < width; ++x) {
            raw += char(x * 255 / std::max(1u, width - 1));
            raw += char(y * 255 / std::max(1u, height - 1));
            raw += char(128);
        }
    }
    // The worst-case size is allocated, then shrunk to what compress2 reports.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

// libjpeg allocates the in-memory output, which is copied out and then freed. Errors go to the
// default handler, which ends the process.
std::string jpeg(unsigned width, unsigned height, unsigned dpi) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // Unit 1 means dots per inch; dpi is cut to 16 bits.
    c.density_unit = 1;
    c.X_density = UINT16(dpi);
    c.Y_density = UINT16(dpi);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(width * 3);
    while (c.next_scanline < c.image_height) {
        for (unsigned x = 0; x < width; ++x) {
            row[3 * x] = static_cast<unsigned char>(200);
            row[3 * x + 1] = static_cast<unsigned char>(x * 255 / std::max(1u, width - 1));
            row[3 * x + 2] = static_cast<unsigned char>(c.next_scanline * 255 / height);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Writes an uncompressed 24-bit BMP whose resolution is given directly in pixels per metre. 54 is
// the 14-byte file header plus the 40-byte info header.
std::string bmp(unsigned width, unsigned height, unsigned pixelsPerMetre) {
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes, so the stride is 16.
    const unsigned stride = (width * 3 + 3) / 4 * 4;
    const unsigned pixels = stride * height;
    std::string out;
    auto le16 = [&](unsigned v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    auto le32 = [&](unsigned v) {
        le16(v & 0xFFFF);
        le16(v >> 16);
    };
    out += "BM";
    le32(54 + pixels);
    le32(0);
    le32(54);
    le32(40);
    le32(width);
    le32(height);
    le16(1);
    le16(24);
    le32(0);
    le32(pixels);
    le32(pixelsPerMetre);
    le32(pixelsPerMetre);
    le32(0);
    le32(0);
    // A positive height stores rows bottom-up. Bytes are in BGR order: blue 255, green x*60, red
    // y*60, wrapping modulo 256 through char.
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            out += char(255);
            out += char(x * 60);
            out += char(y * 60);
        }
        out.append(stride - width * 3, '\0');
    }
    return out;
}

bool convertWithLibreOffice(const std::vector<std::filesystem::path>& files,
                            const std::string& filter, const std::filesystem::path& outDir,
                            const std::filesystem::path& profile, int seconds) {
    std::vector<std::string> args = {
        "timeout",      std::to_string(seconds),
        "soffice",      "-env:UserInstallation=file://" + profile.string(),
        "--headless",   "--norestore",
        "--convert-to", filter,
        "--outdir",     outDir.string()};
    for (const auto& f : files) args.push_back(f.string());
    std::vector<char*> argv;
    // argv points into args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (outDir / "soffice.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // True only on exit status 0; timeout's status on expiry, or death by signal, reads as
    // failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform::testing
