#pragma once
// Test support for everything that writes documents through the Word server: small packages
// written here with libzip (not by the server), pictures written with zlib and libjpeg, and
// readers that take a saved package apart with libzip and pugixml on their own.

#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/scratch_folder.h"

namespace platform::testing {

inline constexpr const char* kDocumentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// A4 with 2 cm and 1.5 cm margins: the text column is 11906 - 1134 - 850 twips wide.
inline constexpr const char* kSection =
    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
    "<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"708\" "
    "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";

// Writes a package whose main part's body holds `body` (elements with the w: prefix) followed
// by kSection.
void writeDocx(const std::filesystem::path& file, std::string_view body,
               std::string_view mainContentType = kDocumentType);
// Writes a zip archive of exactly these entries.
void writeZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries);
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, std::string_view bytes);

std::vector<std::string> partNames(const std::filesystem::path& package);
std::optional<std::string> readPart(const std::filesystem::path& package, std::string_view part);
// Parses a part; fails the test when it is missing or not well-formed.
pugi::xml_document parsePart(const std::filesystem::path& package, std::string_view part);

// The text of every paragraph of the main document in document order (cells included): w:t
// joined, w:tab as TAB, a page break as FF.
std::vector<std::string> paragraphs(const pugi::xml_document& document);
// The cell texts of the n-th table (0-based), row by row.
std::vector<std::vector<std::string>> tableRows(const pugi::xml_document& document, int n);

// The ways a hand-edited or damaged document nests its body: containers inside a paragraph,
// tables inside table cells, containers around paragraphs, elements of no known name inside a
// run.
struct Nesting {
    enum class Where { InParagraph, AroundParagraph, InRun };
    const char* what;
    Where where;
    const char* open;   // one level, repeated
    const char* close;  // its end
    int levels;         // XML levels that one repetition adds
};
const std::vector<Nesting>& nestings();
// A body fragment that nests `depth` repetitions of `n` around (or, in a run, beside) a run
// holding `text`.
std::string nestedBody(const Nesting& n, std::size_t depth, std::string_view text);
// Puts `xml` at the start of the body of a package's main part (word/document.xml); every
// other part stays as it was. The package is written again with its entries stored unpacked.
void prependToBody(const std::filesystem::path& package, std::string_view xml);

// Pictures of the given size in pixels; dpi 0 leaves the resolution out.
std::string png(unsigned width, unsigned height, unsigned dpi = 0);
std::string jpeg(unsigned width, unsigned height, unsigned dpi);
std::string bmp(unsigned width, unsigned height, unsigned pixelsPerMetre);

// A fresh folder under the system's temporary folder, removed with its content.
struct TempDir : platform::testing::ScratchFolder {
    TempDir() : ScratchFolder("korvan-office") {}
};

// Converts the files with LibreOffice (headless, a private profile in `profile`, at most
// `seconds`) into `outDir`; filter is "txt:Text (encoded):UTF8" or "pdf". True when soffice
// exits with 0.
bool convertWithLibreOffice(const std::vector<std::filesystem::path>& files,
                            const std::string& filter, const std::filesystem::path& outDir,
                            const std::filesystem::path& profile, int seconds = 180);

}  // namespace platform::testing
