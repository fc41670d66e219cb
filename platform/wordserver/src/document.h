#pragma once
// The main story of a WordprocessingML document as Word's object model sees it: a sequence of
// character positions over the XML. Every character of text, every tab, break and picture,
// every paragraph mark, end of cell and end of row is one position. Positions are found through
// an index rebuilt after each change; edits split runs where a range starts or ends, so that
// a text split over several runs is found, replaced and formatted like any other.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform::wordserver {

inline constexpr const char* kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// An XML tree as the bytes of a package part: UTF-8, nothing added between the nodes.
std::string serialise(const pugi::xml_document& doc);

struct Span {
    std::size_t start = 0;
    std::size_t end = 0;  // exclusive
    bool empty() const { return start == end; }
};

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
};

class Document {
  public:
    // The main part's XML, kept and parsed where it lies (the tree points into it). Throws
    // automation::Exception when it is not a WordprocessingML document of the transitional kind,
    // or when it nests its elements deeper than any word processor does.
    explicit Document(std::string xml);
    std::string xml() const;

    std::size_t size();      // number of positions
    std::size_t storyEnd();  // the insertion point in front of the final paragraph mark
    // The text of a span: paragraph marks as CR, ends of cells and rows as CR and BEL, tabs,
    // line breaks as VT, page breaks as FF, pictures and other objects as U+FFFC.
    std::string text(Span span);

    // The first (forward) or last (backward) occurrence inside the span. Letter case is
    // ignored for Latin and Cyrillic letters unless matchCase.
    std::optional<Span> find(std::string_view what, Span within, FindOptions options,
                             bool forward = true);
    // Replaces the span by text typed in the run properties rPr (a w:rPr node, possibly from
    // another document; empty for none). CR, LF or CR LF start a new paragraph, TAB is a tab,
    // VT a line break, FF a page break; other control characters are dropped. Returns the
    // position right after the typed text.
    std::size_t replace(Span span, std::string_view text, pugi::xml_node rPr);
    // Replaces the span by a prepared run (a page break, a picture): one position.
    std::size_t insertRun(Span span, pugi::xml_node run);
    // Applies a change to the run properties of every run in the span.
    void format(Span span, const std::function<void(pugi::xml_node rPr)>& change);
    // Fills `into` (a w:rPr) with the properties typed text takes at the span: those of its
    // first character, or for an insertion point those of the character before it.
    void copyRunProperties(Span span, pugi::xml_node into);

    // Tables: the innermost cell at a position (empty outside tables), the content of a cell
    // without its end mark, and the cells after and before one in reading order. nextCell
    // adds a row, shaped like the last one and empty, when asked for the cell after the last.
    pugi::xml_node cellAt(std::size_t pos);
    Span cellContent(pugi::xml_node cell);
    pugi::xml_node nextCell(pugi::xml_node cell, bool addRow);
    pugi::xml_node previousCell(pugi::xml_node cell);

    // Insertion points one character to the right or left (ends of rows are skipped).
    std::size_t stepRight(std::size_t pos);
    std::size_t stepLeft(std::size_t pos);

    // For pictures: a drawing id not yet used, and the width of the page's text column.
    std::uint32_t nextDrawingId();
    std::int64_t textWidthEmu();

  private:
    enum class Kind : std::uint8_t { Text, Inline, Mark, CellEnd, RowEnd };
    struct Atom {
        pugi::xml_node node;     // Text: the w:t; Inline: the run's child; marks: w:p; RowEnd: w:tr
        pugi::xml_node cell;     // innermost table cell, empty outside tables
        std::uint32_t byte = 0;  // Text: offset of the character in the w:t's text
        Kind kind = Kind::Text;
    };
    struct Anchor {
        pugi::xml_node parent;
        pugi::xml_node before;  // empty: at the end of parent
    };

    void normalise();
    // Atoms below validUpTo_ still describe the tree: an edit at a position leaves everything
    // before it in place. Rebuilding walks again from the top-level block that holds the last
    // valid atom, so typing at the end of a long document does not walk all of it.
    static constexpr std::size_t kAllValid = std::size_t(-1);
    void rebuild();
    void index() {
        if (validUpTo_ != kAllValid) rebuild();
    }
    void invalidateFrom(std::size_t pos) { validUpTo_ = std::min(validUpTo_, pos); }
    // Only the atom at pos (and those before it) must describe the tree.
    void indexUpTo(std::size_t pos) {
        if (pos >= validUpTo_) rebuild();
    }
    void walkBlocks(pugi::xml_node container, pugi::xml_node cell, pugi::xml_node from = {});
    void walkInline(pugi::xml_node container, pugi::xml_node cell);
    void walkRun(pugi::xml_node run, pugi::xml_node cell);
    void add(Kind kind, pugi::xml_node node, pugi::xml_node cell, std::string_view chars,
             std::uint32_t byte = 0);
    bool isContent(std::size_t pos) const;
    pugi::xml_node paragraphOf(std::size_t pos) const;

    // Returns the content element at pos (empty when pos holds no content).
    pugi::xml_node ensureBoundary(std::size_t pos);
    Anchor anchorAt(std::size_t pos);
    void remove(Span span);
    std::size_t insertText(Anchor anchor, std::string_view text, pugi::xml_node rPr);
    Anchor splitParagraph(Anchor anchor);
    const std::string& folded();

    std::string source_;  // the parsed XML, which the tree's names and texts point into
    pugi::xml_document doc_;
    pugi::xml_node body_;
    std::vector<Atom> atoms_;
    std::string story_;                 // one character per position, UTF-8
    std::vector<std::uint32_t> start_;  // byte offset of each position in story_, plus the end
    std::string folded_;
    std::size_t foldedBytes_ = 0;  // bytes of story_ that folded_ holds
    std::size_t validUpTo_ = 0;
};

}  // namespace platform::wordserver
