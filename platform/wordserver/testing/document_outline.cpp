/*
 * Turns a WordprocessingML body into an indented text outline for tests to compare, and masks
 * dates and times in text. documentOutline hands w:body to Outline::blocks, which prints tables as
 * TABLE/ROW/CELL lines and other containers under their element name, two spaces deeper per level.
 * Each paragraph prints a P line; its runs are gathered by inline_ and run into a pending buffer.
 * That buffer is printed as one R line when the run formatting changes, when a picture comes, or
 * when the paragraph ends. depth_, pending_ and pendingLook_ carry state between these calls
 * within one paragraph.
 */
#include "platform/testing/document_outline.h"

#include <cstring>
#include <regex>
#include <vector>

namespace platform::testing {

namespace {

// Compares the qualified name with its prefix, so "w:p" matches only where the document uses the w
// prefix.
bool is(pugi::xml_node n, const char* name) {
    return std::strcmp(n.name(), name) == 0;
}

// A toggle property (w:b, w:i) is on when present without a false value.
bool toggle(pugi::xml_node rPr, const char* name) {
    const pugi::xml_node p = rPr.child(name);
    if (!p) return false;
    const std::string_view v = p.attribute("w:val").value();
    // A missing attribute reads as empty and so counts as on: <w:b/> is bold, <w:b w:val="0"/> is
    // not.
    return v != "0" && v != "false" && v != "off";
}

// Builds a formatting key whose items each begin with a space, such as " b i"; a plain run gives
// "". A missing w:rPr yields null children, so every check fails.
std::string runLook(pugi::xml_node run) {
    const pugi::xml_node rPr = run.child("w:rPr");
    std::string look;
    if (toggle(rPr, "w:b")) look += " b";
    if (toggle(rPr, "w:i")) look += " i";
    // Underline counts with any value but "none", including no value at all.
    if (const pugi::xml_node u = rPr.child("w:u");
        u && std::string_view(u.attribute("w:val").value()) != "none") {
        look += " u";
    }
    // Absent and "auto" colours both add nothing, so they compare equal.
    if (const std::string_view c = rPr.child("w:color").attribute("w:val").value();
        !c.empty() && c != "auto") {
        look += " color=" + std::string(c);
    }
    return look;
}

// Escapes quote, backslash, tab, newline and form feed so that text with breaks stays on one
// outline line; other bytes are copied as they are.
void quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += c;
        }
    }
    out += '"';
}

class Outline {
  public:
    std::string text() const { return out_; }

    // Tables emit TABLE at depth, ROW one deeper, CELL two deeper and cell content three deeper.
    // Only w:tr and w:tc children are walked there, so table properties never print.
    void blocks(pugi::xml_node parent, int depth) {
        for (pugi::xml_node n : parent.children()) {
            if (n.type() != pugi::node_element) continue;
            if (is(n, "w:p")) {
                paragraph(n, depth);
            } else if (is(n, "w:tbl")) {
                line(depth, "TABLE");
                for (pugi::xml_node tr : n.children("w:tr")) {
                    line(depth + 1, "ROW");
                    for (pugi::xml_node tc : tr.children("w:tc")) {
                        line(depth + 2, "CELL");
                        blocks(tc, depth + 3);
                    }
                }
            } else if (!is(n, "w:sectPr") && !is(n, "w:tcPr") && !is(n, "w:tblPr") &&
                       !is(n, "w:tblGrid") && !is(n, "w:sdtPr") && !is(n, "w:sdtEndPr")) {
                // A content control or another container: its paragraphs, under its name.
                line(depth, n.name());
                blocks(n, depth + 1);
            }
        }
    }

  private:
    // Indents by two spaces per depth level.
    void line(int depth, const std::string& text) {
        out_.append(std::size_t(depth) * 2, ' ');
        out_ += text;
        out_ += '\n';
    }

    void paragraph(pugi::xml_node p, int depth) {
        std::string head = "P";
        if (const std::string_view style =
                p.child("w:pPr").child("w:pStyle").attribute("w:val").value();
            !style.empty()) {
            head += " style=" + std::string(style);
        }
        line(depth, head);
        // Set before the runs are walked so that R and PICTURE lines sit one level below their P
        // line.
        depth_ = depth + 1;
        inline_(p);
        // Prints the paragraph's last text here so it cannot merge into the next paragraph.
        flush();
    }

    // Runs inside hyperlinks, insertions, fields and the like count as the paragraph's own.
    void inline_(pugi::xml_node parent) {
        for (pugi::xml_node n : parent.children()) {
            // Paragraph properties hold no content, so they are not descended into.
            if (n.type() != pugi::node_element || is(n, "w:pPr")) continue;
            if (is(n, "w:r")) {
                run(n);
            } else {
                inline_(n);
            }
        }
    }

    // Text, tabs and breaks become pieces; a page break gives "\f" and any other w:br or w:cr
    // gives "\n". Other children, w:rPr included, are skipped. Pieces with the same look join even
    // across runs, so plain runs "Hel" and "lo" print one R "Hello" line.
    void run(pugi::xml_node r) {
        const std::string look = runLook(r);
        for (pugi::xml_node n : r.children()) {
            std::string piece;
            if (is(n, "w:t")) {
                piece = n.text().get();
            } else if (is(n, "w:tab")) {
                piece = "\t";
            } else if (is(n, "w:br") || is(n, "w:cr")) {
                piece = std::string_view(n.attribute("w:type").value()) == "page" ? "\f" : "\n";
            } else if (is(n, "w:drawing") || is(n, "w:pict")) {
                // Pending text is printed first so the picture line keeps its place in reading
                // order. Without a wp:extent the values are empty and the line reads "PICTURE x".
                flush();
                const pugi::xml_node extent = n.select_node(".//wp:extent").node();
                line(depth_, std::string("PICTURE ") + extent.attribute("cx").value() + "x" +
                                 extent.attribute("cy").value());
                continue;
            } else {
                continue;
            }
            // Looks are compared only while text is pending, so the first piece simply adopts its
            // run's look.
            if (!pending_.empty() && look != pendingLook_) flush();
            pendingLook_ = look;
            pending_ += piece;
        }
    }

    // Does nothing when the buffer is empty; otherwise prints, say, R b "Hi" for bold text and R
    // "Hi" for plain.
    void flush() {
        if (pending_.empty()) return;
        std::string l = "R" + pendingLook_ + " ";
        quoted(l, pending_);
        line(depth_, l);
        pending_.clear();
    }

    std::string out_;
    int depth_ = 0;
    // Text not yet printed and the formatting key it was gathered under.
    std::string pending_, pendingLook_;
};

}  // namespace

std::string documentOutline(const pugi::xml_document& document) {
    Outline o;
    // A document without w:document/w:body gives a null node and so an empty outline.
    o.blocks(document.child("w:document").child("w:body"), 0);
    return o.text();
}

// Seconds must be replaced before minutes: otherwise "9:05:30" would first become "hh:mm:30".
// Dates in two-digit day, two-digit month, four-digit year form become DD.MM.YYYY.
std::string withoutDatesAndTimes(std::string_view text) {
    static const std::regex date(R"(\b\d{2}\.\d{2}\.\d{4}\b)");
    static const std::regex seconds(R"(\b\d{1,2}:\d{2}:\d{2}\b)");
    static const std::regex minutes(R"(\b\d{1,2}:\d{2}\b)");
    std::string s = std::regex_replace(std::string(text), date, "DD.MM.YYYY");
    s = std::regex_replace(s, seconds, "hh:mm:ss");
    return std::regex_replace(s, minutes, "hh:mm");
}

}  // namespace platform::testing
