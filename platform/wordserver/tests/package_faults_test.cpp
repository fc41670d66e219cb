// Hostile packages: entries that would unpack to gigabytes, that claim one size and hold
// another, or whose names lead out of the package; templates that are no files; bodies nested
// beyond any document; saves over links. Each is refused with a sentence naming the file, or
// written without following the link.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <random>

#include "platform/testing/docx_fixture.h"
#include "platform/testing/special_files.h"
#include "platform/wordserver/word_server.h"

using namespace platform::automation;
using platform::testing::TempDir;

namespace {

namespace fs = std::filesystem;

const std::string kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"bin\" ContentType=\"application/octet-stream\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"" +
    std::string(platform::testing::kDocumentType) + "\"/></Types>";
const std::string kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";

std::string document(const std::string& body) {
    return "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
           "<w:body>" +
           body + "</w:body></w:document>";
}

struct Part {
    std::string name;
    std::string bytes;
    bool stored = false;  // kept as it is, else deflated
};

// The three parts of a valid document, then `more`.
std::vector<Part> documentWith(std::vector<Part> more, const std::string& body = "<w:p/>") {
    std::vector<Part> parts = {{"[Content_Types].xml", kTypes},
                               {"_rels/.rels", kRels},
                               {"word/document.xml", document(body)}};
    for (Part& p : more) parts.push_back(std::move(p));
    return parts;
}

void writePackage(const fs::path& file, const std::vector<Part>& parts) {
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr) << file;
    for (const Part& p : parts) {
        zip_source_t* s = zip_source_buffer(z, p.bytes.data(), p.bytes.size(), 0);
        const zip_int64_t i = zip_file_add(z, p.name.c_str(), s, 0);
        ASSERT_GE(i, 0) << p.name << ": " << zip_strerror(z);
        ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(i),
                                           p.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9),
                  0);
    }
    ASSERT_EQ(zip_close(z), 0) << file;
}

std::uint32_t le32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void putLe32(std::string& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// Makes the archive claim `size` unpacked bytes for the entry `name`, in its central directory
// and in its local header alike, as a forged archive would.
void declareSize(const fs::path& file, const std::string& name, std::uint32_t size) {
    std::string b = platform::testing::readFile(file);
    int patched = 0;
    for (std::size_t at = b.find("PK\x01\x02"); at != std::string::npos;
         at = b.find("PK\x01\x02", at + 4)) {
        const std::size_t nameLength = le32(b, at + 28) & 0xFFFF;
        if (b.compare(at + 46, nameLength, name) != 0) continue;
        putLe32(b, at + 24, size);
        putLe32(b, le32(b, at + 42) + 22, size);
        ++patched;
    }
    ASSERT_EQ(patched, 1) << name;
    platform::testing::writeFile(file, b);
}

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 engine(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(engine());
    return s;
}

struct FaultPackage : ::testing::Test {
    FaultPackage() {
        platform::wordserver::registerWordServer(host);
        EXPECT_TRUE(host.setControl(1, ControlProperty::Create, "Word.Application").ok());
    }
    Reply open(const fs::path& file) {
        return host.get(1, "Documents.Open(" + quote(file.string()) + ",0,1)");
    }
    // The refusal of `file`: an automation exception naming the file, with `phrase`.
    void expectRefused(const fs::path& file, const std::string& phrase) {
        const Reply reply = open(file);
        ASSERT_FALSE(reply.ok()) << file;
        EXPECT_EQ(reply.error->fault, Fault::Exception);
        EXPECT_NE(reply.error->description.find(phrase), std::string::npos)
            << reply.error->description;
        EXPECT_NE(reply.error->description.find(file.string()), std::string::npos)
            << reply.error->description;
    }

    AutomationHost host;
    TempDir dir;
};

TEST_F(FaultPackage, EntriesThatWouldUnpackBeyondADocumentAreRefusedBeforeUnpacking) {
    // A few hundred kilobytes that unpack to more than a part may hold.
    const fs::path bomb = dir / "bomb.doc";
    writePackage(bomb, documentWith({{"word/media/zeros.bin", std::string(65u << 20, '\0')}}));
    EXPECT_LT(fs::file_size(bomb), 1u << 20);
    expectRefused(bomb, "\"word/media/zeros.bin\" would unpack to 65 MiB, more than the 64 MiB");

    // Within the part's limit, but a thousandfold: runs of one byte, not a document.
    const fs::path dense = dir / "dense.doc";
    writePackage(dense, documentWith({{"word/media/zeros.bin", std::string(8u << 20, '\0')}}));
    expectRefused(dense, "more than a hundredfold");

    // Parts each within every limit, together beyond the package's: known from the sizes the
    // archive declares, before one byte is unpacked.
    const fs::path many = dir / "many.doc";
    std::vector<Part> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back({"word/media/part" + std::to_string(i) + ".bin",
                         randomBytes(1u << 20, unsigned(i)), true});
    writePackage(many, documentWith(parts));
    for (int i = 0; i < 5; ++i)
        declareSize(many, "word/media/part" + std::to_string(i) + ".bin", 60u << 20);
    expectRefused(many, "its entries would unpack to more than the 256 MiB");

    // An entry that unpacks to more than it declares is cut at nothing: it is damaged.
    const fs::path lying = dir / "lying.doc";
    writePackage(lying, documentWith({{"word/media/zeros.bin", std::string(4u << 20, '\0')}}));
    declareSize(lying, "word/media/zeros.bin", 1000);
    expectRefused(lying, "the entry \"word/media/zeros.bin\" is damaged");

    EXPECT_EQ(host.get(1, "Documents.Count").text, "0");

    // A large document of ordinary text opens: the limits are far from real documents.
    std::string body;
    for (int i = 0; body.size() < (3u << 20); ++i)
        body += "<w:p><w:r><w:t>Строка " + std::to_string(i) + " отчета, " +
                std::to_string(i * 7919 % 1000) + " мс</w:t></w:r></w:p>";
    const fs::path large = dir / "large.doc";
    writePackage(large, documentWith({}, body));
    const Reply reply = open(large);
    EXPECT_TRUE(reply.ok()) << (reply.error ? reply.error->description : "");
}

TEST_F(FaultPackage, EntriesWhoseNamesLeadOutOfThePackageAreRefused) {
    for (const char* name :
         {"../x", "word/../../x", "/etc/x", "..\\x", "C:\\x", "word/..\\..\\x"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / "escape.doc";
        writePackage(file, documentWith({{name, "payload"}}));
        expectRefused(file, "\"" + std::string(name) + "\", which leads out of the package");
    }
    // A name with dots that goes nowhere is an ordinary part.
    const fs::path file = dir / "dots.doc";
    writePackage(file, documentWith({{"word/media/..image..bin", "payload"}}));
    EXPECT_TRUE(open(file).ok());
}

TEST_F(FaultPackage, ATemplateOrPictureThatIsNoFileIsRefusedAtOnce) {
    platform::testing::SpecialFiles special;
    const fs::path zeros = dir / "zeros.doc";
    fs::create_symlink("/dev/zero", zeros);
    std::vector<std::pair<fs::path, std::string>> cases = {{zeros, "is a device, not a file"}};
    for (const auto& c : special.cases())
        cases.push_back({c.path, std::string("is a ") + c.word + ", not a file"});
    for (const auto& [path, phrase] : cases) expectRefused(path, phrase);

    const fs::path templ = dir / "Template.doc";
    writePackage(templ, documentWith({}));
    ASSERT_TRUE(open(templ).ok());
    for (const auto& [path, phrase] : cases) {
        const Reply reply =
            host.get(1, "Selection.InlineShapes.AddPicture(" + quote(path.string()) + ",0,1)");
        ASSERT_FALSE(reply.ok()) << path;
        EXPECT_NE(reply.error->description.find(phrase), std::string::npos)
            << reply.error->description;
    }
}

TEST_F(FaultPackage, ASaveReplacesALinkOfTheReportsNameAndNeverWritesThroughIt) {
    TempDir outside;
    const fs::path victim = outside / "victim.txt";
    platform::testing::writeFile(victim, "outside");
    const fs::path templ = dir / "Template.doc";
    writePackage(templ, documentWith({}, "<w:p><w:r><w:t>Fio1</w:t></w:r></w:p>"));
    ASSERT_TRUE(open(templ).ok());
    const fs::path report = dir / "Report.doc";
    for (const fs::path& target : {victim, outside / "absent.doc"}) {
        SCOPED_TRACE(target.string());
        fs::remove(report);
        fs::create_symlink(target, report);
        const Reply saved = host.get(1, "ActiveDocument.SaveAs(" + quote(report.string()) + ")");
        ASSERT_TRUE(saved.ok()) << saved.error->description;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report)));
        EXPECT_EQ(platform::testing::paragraphs(
                      platform::testing::parsePart(report, "word/document.xml"))[0],
                  "Fio1");
    }
    EXPECT_EQ(platform::testing::readFile(victim), "outside");
    EXPECT_FALSE(fs::exists(outside / "absent.doc"));
}

// A few hundred thousand levels, as a damaged or hand-edited template was found holding: each
// used to end the process with a stack overflow in the walks over the body.
TEST_F(FaultPackage, ABodyNestedBeyondAnyDocumentIsRefusedBeforeItIsWalked) {
    for (const platform::testing::Nesting& n : platform::testing::nestings()) {
        SCOPED_TRACE(n.what);
        const fs::path file = dir / "nested.doc";
        // Stored as it is: deflated, its thousandfold packing would be refused on its own.
        std::vector<Part> parts =
            documentWith({}, platform::testing::nestedBody(n, 300000 / n.levels, "Fio1"));
        parts.back().stored = true;
        writePackage(file, parts);
        expectRefused(file, "nests its elements more than 1000 levels deep");
    }
    EXPECT_EQ(host.get(1, "Documents.Count").text, "0");
}

// Nine hundred levels, more than real documents nest: found, replaced (the run that goes takes
// its whole nest with it) and saved.
TEST_F(FaultPackage, ABodyNestedAsDeepAsDocumentsGoOpensAndIsFilled) {
    for (const platform::testing::Nesting& n : platform::testing::nestings()) {
        SCOPED_TRACE(n.what);
        const fs::path file = dir / "nested.doc";
        writePackage(file,
                     documentWith({}, platform::testing::nestedBody(n, 900 / n.levels, "Fio1")));
        const Reply opened = open(file);
        ASSERT_TRUE(opened.ok()) << opened.error->description;
        const Reply replaced = host.get(
            1, "ActiveDocument.Content.Find.Execute(\"Fio1\",0,0,0,0,0,1,1,0,\"Иванов\",2)");
        ASSERT_TRUE(replaced.ok()) << replaced.error->description;
        EXPECT_EQ(replaced.text, "-1");
        const fs::path report = dir / "Report.doc";
        const Reply saved = host.get(1, "ActiveDocument.SaveAs(" + quote(report.string()) + ")");
        ASSERT_TRUE(saved.ok()) << saved.error->description;
        const std::string xml =
            platform::testing::readPart(report, "word/document.xml").value_or("");
        EXPECT_NE(xml.find("Иванов"), std::string::npos);
        EXPECT_EQ(xml.find("Fio1"), std::string::npos);
    }
}

}  // namespace
