/*
 * Holds the main part of a word-processing document as an XML tree, parsed in place from its own
 * text, and maps the tree to a flat story of positions. Each position is one atom: a character of
 * text, an inline object, a paragraph mark, a cell end or a row end. Each atom records its node,
 * its table cell and its byte offset, and start_ gives where its bytes begin in story_. Reads such
 * as text, find and cell navigation index the story first. Edits change the tree and invalidate
 * from the first changed position, and rebuild walks again only from the top-level block that
 * holds the last atom still valid.
 */
#include "document.h"

#include <algorithm>
#include <cstring>

#include "platform/automation/host.h"
#include "platform/text.h"

namespace platform::wordserver {

using automation::Exception;

namespace {

// The qualified name is compared as written, so only elements spelled with the "w:" prefix count.
// The constructor refuses roots that are not w:document or whose w prefix is bound to another
// namespace.
bool is(pugi::xml_node node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

pugi::xml_node firstElement(pugi::xml_node parent, const char* name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (is(c, name)) return c;
    return {};
}

bool isWordChar(std::int32_t cp) {
    // For whole-word search, these characters count as word characters: ASCII letters and digits,
    // the underscore, Latin-1 and Latin Extended letters (without the multiplication and division
    // signs), and Greek and Cyrillic. Any other character, such as a space or punctuation, ends a
    // word.
    return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
           cp == '_' || (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||
           (cp >= 0x370 && cp <= 0x52F);
}

// Drawings, pictures, objects, symbols and note references each take one position in the story as
// this character.
constexpr std::string_view kObjectChar = "\xEF\xBF\xBC";  // U+FFFC

// Inline containers that may hold runs and that a new paragraph can cut in two.
bool isSplittableContainer(pugi::xml_node n) {
    static const char* names[] = {"w:hyperlink", "w:ins", "w:smartTag", "w:customXml",
                                  "w:dir",       "w:bdo", "w:moveTo"};
    for (const char* name : names)
        if (is(n, name)) return true;
    return false;
}

void setPreserve(pugi::xml_node t) {
    pugi::xml_attribute space = t.attribute("xml:space");
    if (!space) space = t.append_attribute("xml:space");
    // This keeps the blanks at either end of a text, so when a text such as "a b" is split, the
    // halves "a " and "b" keep their blank.
    space.set_value("preserve");
}

// The first child of a run that is not its properties.
pugi::xml_node firstContent(pugi::xml_node run) {
    // ensureBoundary uses this to tell whether a character already begins its run.
    for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !is(c, "w:rPr")) return c;
    return {};
}

// Deeper than any document a word processor writes, and shallow enough for the walks below,
// which recurse into tables, fields and inline containers, and for the XML library's removal
// of a subtree, which recurses too, to stay well within a thread's stack.
constexpr std::size_t kMaxNesting = 1000;

// Whether any node lies more than `limit` levels below the document node. Walks the tree
// without recursion, so that a hostile depth costs no stack here either.
bool nestsDeeperThan(const pugi::xml_document& doc, std::size_t limit) {
    // A pre-order walk without recursion. depth is the current node's level, with the document's
    // children at 1; climbing out past the document's last child brings it back to 0 and ends the
    // walk.
    std::size_t depth = 1;
    for (pugi::xml_node n = doc.first_child(); n;) {
        if (depth > limit) return true;
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            ++depth;
            continue;
        }
        while (!n.next_sibling()) {
            n = n.parent();
            if (--depth == 0) return false;
        }
        n = n.next_sibling();
    }
    return false;
}

}  // namespace

Document::Document(std::string xml) : source_(std::move(xml)) {
    // In place: a second copy of a large main part would only double what the tree costs.
    const pugi::xml_parse_result parsed = doc_.load_buffer_inplace(
        source_.data(), source_.size(),
        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!parsed)
        throw Exception(std::string("the document's main part is not well-formed XML (") +
                        parsed.description() + " at byte " + std::to_string(parsed.offset) + ")");
    if (nestsDeeperThan(doc_, kMaxNesting))
        throw Exception("the document's main part nests its elements more than " +
                        std::to_string(kMaxNesting) + " levels deep");
    pugi::xml_node root = doc_.document_element();
    const std::string_view ns = root.attribute("xmlns:w").value();
    // The strict namespace gets its own message before the general check.
    if (ns == "http://purl.oclc.org/ooxml/wordprocessingml/main")
        throw Exception("documents of the strict kind are not supported");
    if (!is(root, "w:document") || ns != kWordNamespace)
        throw Exception("the main part is not a WordprocessingML document");
    body_ = firstElement(root, "w:body");
    if (!body_) throw Exception("the document has no body");
    // normalise adds the paragraphs that positions depend on and forces a full rebuild.
    normalise();
}

std::string serialise(const pugi::xml_document& doc) {
    // Straight into the string, without a stream's buffer and its copy.
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void* data, std::size_t size) override {
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    // Raw output adds no indentation or line breaks between elements, so the tree is written as it
    // stands.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

std::string Document::xml() const {
    return serialise(doc_);
}

// Word keeps a paragraph after a table that ends the document and a paragraph at the end of
// every cell; documents from other writers may lack them, and positions rely on them.
void Document::normalise() {
    pugi::xml_node lastBlock;
    for (pugi::xml_node c = body_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !is(c, "w:sectPr")) lastBlock = c;
    // The body's section properties must stay its last child, so the added paragraph goes before
    // them.
    if (!is(lastBlock, "w:p")) {
        pugi::xml_node sect = firstElement(body_, "w:sectPr");
        if (sect)
            body_.insert_child_before("w:p", sect);
        else
            body_.append_child("w:p");
    }
    for (pugi::xpath_node found : doc_.select_nodes("//w:tc")) {
        pugi::xml_node tc = found.node();
        pugi::xml_node last;
        for (pugi::xml_node c = tc.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && !is(c, "w:tcPr")) last = c;
        // A cell whose last block is, for example, a nested table gets an empty paragraph, which
        // then gives the cell its CellEnd atom.
        if (!is(last, "w:p")) tc.append_child("w:p");
    }
    // With no valid atoms, the next rebuild walks the whole body.
    validUpTo_ = 0;
}

void Document::add(Kind kind, pugi::xml_node node, pugi::xml_node cell, std::string_view chars,
                   std::uint32_t byte) {
    atoms_.push_back(Atom{node, cell, byte, kind});
    // The bytes of atom i run from start_[i] to start_[i+1]; rebuild appends the closing entry
    // after the last atom.
    start_.push_back(std::uint32_t(story_.size()));
    story_ += chars;
}

void Document::rebuild() {
    std::size_t keep = 0;
    pugi::xml_node from;
    const std::size_t valid = std::min(validUpTo_, atoms_.size());
    // Example: with atoms 0 to 4 valid and atoms 3 and 4 in the same top-level paragraph, keep
    // becomes 3. The story is cut at start_[3] and the walk restarts at that paragraph, redoing
    // all of its atoms.
    if (valid > 0 && !start_.empty()) {
        // The top-level block that now holds the last valid atom, and its first atom.
        auto topLevel = [&](pugi::xml_node n) {
            while (n && n.parent() != body_) n = n.parent();
            return n;
        };
        from = topLevel(atoms_[valid - 1].node);
        keep = valid - 1;
        while (keep > 0 && topLevel(atoms_[keep - 1].node) == from) --keep;
    }
    // A node that no longer sits under the body has no top-level block, and then the whole body is
    // walked again.
    if (!from) keep = 0;
    story_.resize(keep == 0 ? 0 : start_[keep]);
    atoms_.resize(keep);
    start_.resize(keep);
    // The folded copy stays valid only up to the cut, so folded() redoes the rest.
    foldedBytes_ = std::min(foldedBytes_, story_.size());
    walkBlocks(body_, {}, from);
    // This closing entry lets text() read start_[i+1] for the last atom.
    start_.push_back(std::uint32_t(story_.size()));
    validUpTo_ = kAllValid;
}

void Document::walkBlocks(pugi::xml_node container, pugi::xml_node cell, pugi::xml_node from) {
    pugi::xml_node lastParagraph;
    // In a cell, only the last paragraph ends with a cell end ("\a"); the others end with a
    // paragraph mark ("\r").
    if (is(container, "w:tc"))
        for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling())
            if (is(c, "w:p")) lastParagraph = c;
    // from applies only to this level; the nested walks start at their container's first child.
    for (pugi::xml_node c = from ? from : container.first_child(); c; c = c.next_sibling()) {
        if (is(c, "w:p")) {
            walkInline(c, cell);
            add(c == lastParagraph ? Kind::CellEnd : Kind::Mark, c, cell,
                c == lastParagraph ? "\a" : "\r");
        } else if (is(c, "w:tbl")) {
            for (pugi::xml_node tr = c.first_child(); tr; tr = tr.next_sibling()) {
                if (!is(tr, "w:tr")) continue;
                for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling())
                    if (is(tc, "w:tc")) walkBlocks(tc, tc);
                // Each row ends with an atom of its own, which belongs to the cell around the
                // table, or to no cell at top level.
                add(Kind::RowEnd, tr, cell, "\a");
            }
        } else if (is(c, "w:sdt")) {
            walkBlocks(firstElement(c, "w:sdtContent"), cell);
        } else if (is(c, "w:customXml")) {
            // Other block elements, such as section properties, give no positions.
            walkBlocks(c, cell);
        }
    }
}

void Document::walkInline(pugi::xml_node container, pugi::xml_node cell) {
    for (pugi::xml_node c = container.first_child(); c; c = c.next_sibling()) {
        // Only runs and the listed containers are entered. Anything else at this level, such as
        // w:del, contributes no positions, so deleted revision text is not in the story.
        if (is(c, "w:r"))
            walkRun(c, cell);
        else if (isSplittableContainer(c) || is(c, "w:fldSimple"))
            walkInline(c, cell);
        else if (is(c, "w:sdt"))
            walkInline(firstElement(c, "w:sdtContent"), cell);
    }
}

void Document::walkRun(pugi::xml_node run, pugi::xml_node cell) {
    for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (is(c, "w:t")) {
            const std::string_view s = c.text().get();
            const std::size_t base = story_.size();
            story_ += s;
            // There is one atom per UTF-8 character, each keeping its byte offset inside the w:t:
            // for "Жa" the atoms sit at bytes 0 and 2. The min stops a truncated sequence at the
            // end from stepping past the text.
            for (std::size_t i = 0; i < s.size();) {
                atoms_.push_back(Atom{c, cell, std::uint32_t(i), Kind::Text});
                start_.push_back(std::uint32_t(base + i));
                const std::uint8_t lead = std::uint8_t(s[i]);
                const std::size_t len = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                i += std::min(len, s.size() - i);
            }
        } else if (is(c, "w:rPr")) {
            continue;
        } else if (is(c, "w:tab") || is(c, "w:ptab")) {
            add(Kind::Inline, c, cell, "\t");
        } else if (is(c, "w:br")) {
            // A page break becomes "\f"; any other break becomes "\v".
            add(Kind::Inline, c, cell,
                std::string_view(c.attribute("w:type").value()) == "page" ? "\f" : "\v");
        } else if (is(c, "w:cr")) {
            add(Kind::Inline, c, cell, "\v");
        } else if (is(c, "w:noBreakHyphen")) {
            add(Kind::Inline, c, cell, "\xE2\x80\x91");
        } else if (is(c, "w:softHyphen")) {
            add(Kind::Inline, c, cell, "\xC2\xAD");
        } else if (is(c, "w:drawing") || is(c, "w:pict") || is(c, "w:object") || is(c, "w:sym") ||
                   is(c, "w:footnoteReference") || is(c, "w:endnoteReference")) {
            add(Kind::Inline, c, cell, kObjectChar);
        }
    }
}

std::size_t Document::size() {
    index();
    return atoms_.size();
}

std::size_t Document::storyEnd() {
    index();
    // The last atom is the final paragraph mark that normalise puts at the end of the body.
    return atoms_.size() - 1;
}

bool Document::isContent(std::size_t pos) const {
    return pos < atoms_.size() &&
           (atoms_[pos].kind == Kind::Text || atoms_[pos].kind == Kind::Inline);
}

pugi::xml_node Document::paragraphOf(std::size_t pos) const {
    // Climbs from the atom's node up to its paragraph. A row end's node is a table row, which lies
    // in no paragraph, so its result is null.
    pugi::xml_node n = atoms_[pos].node;
    while (n && !is(n, "w:p")) n = n.parent();
    return n;
}

std::string Document::text(Span span) {
    index();
    // A range reaching past the story is cut at its end.
    span.end = std::min(span.end, atoms_.size());
    std::string out;
    for (std::size_t i = span.start; i < span.end; ++i) {
        // Cell and row ends read as "\r\a", so a cell holding "ab" reads "ab\r\a".
        if (atoms_[i].kind == Kind::CellEnd || atoms_[i].kind == Kind::RowEnd)
            out += "\r\a";
        else
            out.append(story_, start_[i], start_[i + 1] - start_[i]);
    }
    return out;
}

const std::string& Document::folded() {
    index();
    if (foldedBytes_ < story_.size()) {
        folded_.resize(foldedBytes_);
        // Only the bytes added since the last fold are folded.
        folded_ += platform::text::foldUpper(std::string_view(story_).substr(foldedBytes_));
        // The fold maps each letter to one of the same length, so byte offsets stay valid.
        if (folded_.size() != story_.size()) throw Exception("internal error: case fold");
        foldedBytes_ = story_.size();
    }
    return folded_;
}

std::optional<Span> Document::find(std::string_view what, Span within, FindOptions options,
                                   bool forward) {
    index();
    // An empty search text finds nothing.
    if (what.empty()) return std::nullopt;
    within.end = std::min(within.end, atoms_.size());
    if (within.start >= within.end) return std::nullopt;
    const std::string& hay = options.matchCase ? story_ : folded();
    const std::string needle =
        options.matchCase ? std::string(what) : platform::text::foldUpper(what);
    // lo and hi are the byte bounds of the range, and a match must lie wholly between them.
    const std::size_t lo = start_[within.start], hi = start_[within.end];
    auto toPos = [&](std::size_t byte) {
        // lower_bound gives the first atom that starts at or after the byte.
        return std::size_t(std::lower_bound(start_.begin(), start_.end(), byte) - start_.begin());
    };
    auto wholeWordAt = [&](std::size_t b, std::size_t e) {
        if (!options.wholeWord) return true;
        // Steps back over continuation bytes to the first byte of the character before the match.
        // The folded text keeps the same offsets, so story_ can be read here.
        if (b > 0) {
            std::size_t p = b - 1;
            while (p > 0 && (std::uint8_t(story_[p]) & 0xC0) == 0x80) --p;
            if (isWordChar(platform::text::decodeUtf8(story_, p).cp)) return false;
        }
        if (e < story_.size() && isWordChar(platform::text::decodeUtf8(story_, e).cp)) return false;
        return true;
    };
    if (forward) {
        for (std::size_t at = hay.find(needle, lo);
             at != std::string::npos && at + needle.size() <= hi; at = hay.find(needle, at + 1)) {
            // A match that begins on a continuation byte starts inside a character, not at one.
            if ((std::uint8_t(hay[at]) & 0xC0) == 0x80) continue;  // not on a character
            if (!wholeWordAt(at, at + needle.size())) continue;
            return Span{toPos(at), toPos(at + needle.size())};
        }
    } else if (hi >= lo + needle.size()) {
        // Starting at hi minus the needle's length keeps the match's end within hi: with hi 20 and
        // a needle of 4 bytes, the search starts at byte 16. The at == 0 test stops the search
        // before the offset would go below zero.
        for (std::size_t at = hay.rfind(needle, hi - needle.size());
             at != std::string::npos && at >= lo;
             at = at == 0 ? std::string::npos : hay.rfind(needle, at - 1)) {
            if ((std::uint8_t(hay[at]) & 0xC0) == 0x80) continue;
            if (!wholeWordAt(at, at + needle.size())) continue;
            return Span{toPos(at), toPos(at + needle.size())};
        }
    }
    return std::nullopt;
}

// Makes the character at pos the first content of a run of its own, splitting its text and
// its run where needed. Positions stay; the nodes behind them change.
pugi::xml_node Document::ensureBoundary(std::size_t pos) {
    indexUpTo(pos);
    // Marks, cell ends and row ends have no run to split, and the empty node says so.
    if (!isContent(pos)) return {};
    const Atom a = atoms_[pos];
    pugi::xml_node element = a.node;
    pugi::xml_node run = element.parent();
    // Example: for the third letter of "Hello" (byte 2), the w:t becomes "He" and a new w:t "llo"
    // follows. Since "He" still starts the run, "llo" and every later child then move into a new
    // run after it, with the run's attributes and properties copied.
    if (a.kind == Kind::Text && a.byte > 0) {
        const std::string all = element.text().get();
        pugi::xml_node tail = run.insert_child_after("w:t", element);
        setPreserve(element);
        setPreserve(tail);
        element.text().set(all.substr(0, a.byte).c_str());
        tail.text().set(all.substr(a.byte).c_str());
        element = tail;
        invalidateFrom(pos);
    }
    if (firstContent(run) != element) {
        pugi::xml_node second = run.parent().insert_child_after("w:r", run);
        for (pugi::xml_attribute attr : run.attributes())
            second.append_attribute(attr.name()).set_value(attr.value());
        if (pugi::xml_node rPr = firstElement(run, "w:rPr")) second.append_copy(rPr);
        for (pugi::xml_node n = element; n;) {
            pugi::xml_node next = n.next_sibling();
            second.append_move(n);
            n = next;
        }
        invalidateFrom(pos);
    }
    return element;
}

Document::Anchor Document::anchorAt(std::size_t pos) {
    index();
    if (pos >= atoms_.size()) pos = atoms_.size() - 1;
    // A row end has no paragraph that could hold text, and stepRight and stepLeft pass over it for
    // the same reason.
    if (atoms_[pos].kind == Kind::RowEnd)
        throw Exception("text cannot be placed at the end of a table row");
    // At a mark or a cell end, the anchor appends to that paragraph, just before its mark.
    if (!isContent(pos)) return Anchor{atoms_[pos].node, {}};
    pugi::xml_node run = ensureBoundary(pos).parent();
    // Anywhere else, new content goes before the run that now starts with pos.
    return Anchor{run.parent(), run};
}

void Document::remove(Span span) {
    if (span.empty()) return;
    index();
    if (span.end > storyEnd()) throw Exception("the range reaches past the end of the document");
    // Check before changing anything: only plain paragraph marks between two paragraphs of
    // one container may go.
    for (std::size_t i = span.start; i < span.end; ++i) {
        const Kind k = atoms_[i].kind;
        if (k == Kind::CellEnd || k == Kind::RowEnd)
            throw Exception("the range crosses the boundary of a table cell");
        if (k == Kind::Mark) {
            pugi::xml_node next = atoms_[i].node.next_sibling();
            while (next && next.type() != pugi::node_element) next = next.next_sibling();
            // A mark may go only when the next element after its paragraph is also a paragraph, so
            // that the two can be joined.
            if (!is(next, "w:p")) throw Exception("the range crosses the boundary of a table");
        }
    }
    // After both splits, every run that holds content in the range holds only that content, so
    // whole runs can be removed.
    ensureBoundary(span.end);
    ensureBoundary(span.start);
    index();
    std::vector<pugi::xml_node> runs, marks;
    for (std::size_t i = span.start; i < span.end; ++i) {
        if (atoms_[i].kind == Kind::Mark) {
            marks.push_back(atoms_[i].node);
        } else {
            pugi::xml_node run = atoms_[i].node.parent();
            if (runs.empty() || runs.back() != run) runs.push_back(run);
        }
    }
    for (pugi::xml_node run : runs) run.parent().remove_child(run);
    // A paragraph whose mark goes joins the next one and takes its properties, as the mark
    // carries them.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        pugi::xml_node p = *it;
        pugi::xml_node next = p.next_sibling();
        while (next && next.type() != pugi::node_element) next = next.next_sibling();
        // The joined paragraph takes the following paragraph's properties: its own w:pPr is
        // dropped and the other's moves to the front.
        if (pugi::xml_node pPr = firstElement(p, "w:pPr")) p.remove_child(pPr);
        for (pugi::xml_node c = next.first_child(); c;) {
            pugi::xml_node following = c.next_sibling();
            if (is(c, "w:pPr"))
                p.prepend_move(c);
            else
                p.append_move(c);
            c = following;
        }
        next.parent().remove_child(next);
    }
    invalidateFrom(span.start);
}

Document::Anchor Document::splitParagraph(Anchor a) {
    pugi::xml_node p = a.parent;
    while (p && !is(p, "w:p")) p = p.parent();
    pugi::xml_node cur = a.before;
    pugi::xml_node container = a.parent;
    // Each inline container between the anchor and the paragraph is cut in two: a copy with the
    // same attributes takes the children before the cut, then the cut moves up one level. Example:
    // an anchor between "ab" and "cd" in a hyperlink leaves two hyperlinks, one with each half.
    while (container != p) {
        if (!isSplittableContainer(container))
            throw Exception(std::string("a paragraph cannot start inside ") + container.name());
        pugi::xml_node head = container.parent().insert_child_before(container.name(), container);
        for (pugi::xml_attribute attr : container.attributes())
            head.append_attribute(attr.name()).set_value(attr.value());
        for (pugi::xml_node c = container.first_child(); c && c != cur;) {
            pugi::xml_node next = c.next_sibling();
            head.append_move(c);
            c = next;
        }
        cur = container;
        container = container.parent();
    }
    // The first half is the new paragraph: the mark, with the section it may close, stays
    // with the second.
    pugi::xml_node first = p.parent().insert_child_before("w:p", p);
    // The new paragraph gets the same properties but no w:sectPr, so a section break stays at the
    // end of its section.
    if (pugi::xml_node pPr = firstElement(p, "w:pPr")) {
        pugi::xml_node copy = first.append_copy(pPr);
        if (pugi::xml_node sect = firstElement(copy, "w:sectPr")) copy.remove_child(sect);
    }
    // With no before node, every child moves, and p keeps only its properties, becoming an empty
    // paragraph after the new one.
    for (pugi::xml_node c = p.first_child(); c && c != cur;) {
        pugi::xml_node next = c.next_sibling();
        if (!is(c, "w:pPr")) first.append_move(c);
        c = next;
    }
    // The returned anchor is the same insertion point, now at the start of the second paragraph.
    return Anchor{p, cur};
}

std::size_t Document::insertText(Anchor anchor, std::string_view text, pugi::xml_node rPr) {
    // count is the number of positions the text adds to the story.
    std::size_t count = 0;
    pugi::xml_node run, t;
    std::string pending;
    auto place = [&](pugi::xml_node parent, pugi::xml_node before, const char* name) {
        return before ? parent.insert_child_before(name, before) : parent.append_child(name);
    };
    // Text gathers in pending and is set once for each w:t.
    auto flushText = [&] {
        if (!pending.empty()) {
            t.text().set(pending.c_str());
            pending.clear();
        }
        t = {};
    };
    auto endRun = [&] {
        flushText();
        run = {};
    };
    auto openRun = [&] {
        if (run) return;
        // Each new run goes before anchor.before, so the runs keep the order of the text.
        run = place(anchor.parent, anchor.before, "w:r");
        if (rPr && rPr.first_child()) run.append_copy(rPr);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, len] = platform::text::decodeUtf8(text, i);
        const std::string_view raw = text.substr(i, len);
        i += len;
        if (cp == '\r' || cp == '\n') {
            // "\r\n" counts as one paragraph mark, so "a\r\nb" adds a, a mark and b: 3 positions.
            if (cp == '\r' && i < text.size() && text[i] == '\n') ++i;
            endRun();
            anchor = splitParagraph(anchor);
            ++count;
        } else if (cp == '\t' || cp == '\v') {
            openRun();
            flushText();
            run.append_child(cp == '\t' ? "w:tab" : "w:br");
            ++count;
        } else if (cp == '\f') {
            endRun();
            // A page break gets a run of its own, without the copied properties.
            place(anchor.parent, anchor.before, "w:r")
                .append_child("w:br")
                .append_attribute("w:type") = "page";
            ++count;
        } else if ((cp >= 0 && cp < 0x20) || cp == 0xFFFE || cp == 0xFFFF) {
            continue;  // no place in a document's text
        } else {
            openRun();
            if (!t) {
                t = run.append_child("w:t");
                setPreserve(t);
            }
            // An invalid UTF-8 sequence, returned as a negative code, becomes U+FFFD.
            if (cp < 0)
                platform::text::appendUtf8(pending, 0xFFFD);
            else
                pending += raw;
            ++count;
        }
    }
    endRun();
    return count;
}

std::size_t Document::replace(Span span, std::string_view text, pugi::xml_node rPr) {
    remove(span);
    const std::size_t count = insertText(anchorAt(span.start), text, rPr);
    invalidateFrom(span.start);
    // Example: replacing positions 4 to 7 with "xy" returns 6, the position just after the new
    // text.
    return span.start + count;
}

std::size_t Document::insertRun(Span span, pugi::xml_node run) {
    remove(span);
    Anchor a = anchorAt(span.start);
    if (a.before)
        a.parent.insert_copy_before(run, a.before);
    else
        a.parent.append_copy(run);
    invalidateFrom(span.start);
    // The inserted run counts as one position.
    return span.start + 1;
}

void Document::format(Span span, const std::function<void(pugi::xml_node)>& change) {
    if (span.empty()) return;
    // After both splits, every run with content in the span lies wholly inside it, so change
    // applies to whole runs only.
    ensureBoundary(span.end);
    ensureBoundary(span.start);
    index();
    pugi::xml_node last;
    for (std::size_t i = span.start; i < span.end && i < atoms_.size(); ++i) {
        if (!isContent(i)) continue;
        pugi::xml_node run = atoms_[i].node.parent();
        // Consecutive atoms of one run share a single call to change.
        if (run == last) continue;
        last = run;
        pugi::xml_node rPr = firstElement(run, "w:rPr");
        // Run properties must be a run's first child, hence the prepend.
        if (!rPr) rPr = run.prepend_child("w:rPr");
        change(rPr);
    }
}

void Document::copyRunProperties(Span span, pugi::xml_node into) {
    index();
    while (into.first_child()) into.remove_child(into.first_child());
    pugi::xml_node source;
    const std::size_t p = std::min(span.start, atoms_.size() - 1);
    if (!span.empty() && isContent(p)) {
        source = firstElement(atoms_[p].node.parent(), "w:rPr");
    } else if (p > 0 && isContent(p - 1) && paragraphOf(p - 1) == paragraphOf(p)) {
        source = firstElement(atoms_[p - 1].node.parent(), "w:rPr");
    } else if (isContent(p)) {
        source = firstElement(atoms_[p].node.parent(), "w:rPr");
    } else if (atoms_[p].kind == Kind::Mark || atoms_[p].kind == Kind::CellEnd) {
        source = firstElement(firstElement(atoms_[p].node, "w:pPr"), "w:rPr");
    }
    for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling()) {
        // Revision marks and property changes are left out, so the copy carries formatting only.
        if (c.type() != pugi::node_element || is(c, "w:ins") || is(c, "w:del") ||
            is(c, "w:moveFrom") || is(c, "w:moveTo") || is(c, "w:rPrChange"))
            continue;
        into.append_copy(c);
    }
}

pugi::xml_node Document::cellAt(std::size_t pos) {
    index();
    // The result is null outside tables and past the end of the story.
    return pos < atoms_.size() ? atoms_[pos].cell : pugi::xml_node();
}

Span Document::cellContent(pugi::xml_node cell) {
    index();
    std::size_t first = atoms_.size(), last = 0;
    for (std::size_t i = 0; i < atoms_.size(); ++i)
        if (atoms_[i].cell == cell) {
            first = std::min(first, i);
            last = i;
        }
    if (first == atoms_.size()) throw Exception("internal error: a cell without content");
    // The span ends at the cell's last atom, which is normally its cell end, so it covers the
    // content without that mark. Example: "ab" at positions 10 and 11 with the end at 12 gives
    // {10,12}.
    return Span{first, last};
}

pugi::xml_node Document::nextCell(pugi::xml_node cell, bool addRow) {
    pugi::xml_node row = cell.parent();
    for (pugi::xml_node c = cell.next_sibling(); c; c = c.next_sibling())
        if (is(c, "w:tc")) return c;
    for (pugi::xml_node r = row.next_sibling(); r; r = r.next_sibling())
        if (is(r, "w:tr"))
            if (pugi::xml_node c = firstElement(r, "w:tc")) return c;
    // Past the table's last cell, the result is null unless a row may be added.
    if (!addRow) return {};
    index();
    std::size_t rowEnd = atoms_.size();
    // rowEnd becomes the position just after this row's row-end atom.
    while (rowEnd > 0 &&
           !(atoms_[rowEnd - 1].kind == Kind::RowEnd && atoms_[rowEnd - 1].node == row))
        --rowEnd;
    // Past the last cell: a new row shaped like the last one, its cells empty, each keeping
    // its first paragraph's properties. It neither repeats as a heading row nor continues a
    // vertical merge.
    pugi::xml_node added = row.parent().insert_copy_after(row, row);
    // The copy drops these ids so that it does not repeat the ids of the row it came from.
    added.remove_attribute("w14:paraId");
    added.remove_attribute("w14:textId");
    if (pugi::xml_node trPr = firstElement(added, "w:trPr"))
        while (pugi::xml_node header = firstElement(trPr, "w:tblHeader")) trPr.remove_child(header);
    for (pugi::xml_node tc = added.first_child(); tc; tc = tc.next_sibling()) {
        if (!is(tc, "w:tc")) continue;
        pugi::xml_node firstP = firstElement(tc, "w:p");
        pugi::xml_document keep;
        // The first paragraph's properties go into a separate document, because all of the cell's
        // content is removed next.
        if (pugi::xml_node pPr = firstElement(firstP, "w:pPr")) keep.append_copy(pPr);
        for (pugi::xml_node c = tc.first_child(); c;) {
            pugi::xml_node next = c.next_sibling();
            if (!is(c, "w:tcPr")) tc.remove_child(c);
            c = next;
        }
        if (pugi::xml_node tcPr = firstElement(tc, "w:tcPr"))
            while (pugi::xml_node merge = firstElement(tcPr, "w:vMerge")) tcPr.remove_child(merge);
        pugi::xml_node p = tc.append_child("w:p");
        if (keep.first_child()) p.append_copy(keep.first_child());
    }
    invalidateFrom(rowEnd);  // everything up to the end of the row it follows stays
    return firstElement(added, "w:tc");
}

pugi::xml_node Document::previousCell(pugi::xml_node cell) {
    pugi::xml_node row = cell.parent();
    for (pugi::xml_node c = cell.previous_sibling(); c; c = c.previous_sibling())
        if (is(c, "w:tc")) return c;
    for (pugi::xml_node r = row.previous_sibling(); r; r = r.previous_sibling()) {
        if (!is(r, "w:tr")) continue;
        pugi::xml_node lastCell;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling())
            if (is(c, "w:tc")) lastCell = c;
        if (lastCell) return lastCell;
    }
    // Before the table's first cell, there is no previous cell.
    return {};
}

std::size_t Document::stepRight(std::size_t pos) {
    index();
    const std::size_t end = atoms_.size() - 1;
    // The end position stays where it is.
    if (pos >= end) return end;
    ++pos;
    while (pos < end && atoms_[pos].kind == Kind::RowEnd) ++pos;
    return pos;
}

std::size_t Document::stepLeft(std::size_t pos) {
    index();
    // Position 0 stays 0.
    if (pos == 0) return 0;
    --pos;
    while (pos > 0 && atoms_[pos].kind == Kind::RowEnd) --pos;
    return pos;
}

std::uint32_t Document::nextDrawingId() {
    std::uint32_t max = 0;
    // local-name matches docPr under any prefix. A missing id reads as 0, so a document without
    // drawings gets 1.
    for (pugi::xpath_node found : doc_.select_nodes("//*[local-name()='docPr']"))
        max = std::max(max, found.node().attribute("id").as_uint());
    return max + 1;
}

std::int64_t Document::textWidthEmu() {
    pugi::xml_node sect = firstElement(body_, "w:sectPr");
    pugi::xml_node size = firstElement(sect, "w:pgSz"), margins = firstElement(sect, "w:pgMar");
    const std::int64_t width = size.attribute("w:w").as_llong(0);
    const std::int64_t left = margins.attribute("w:left").as_llong(0);
    const std::int64_t right = margins.attribute("w:right").as_llong(0);
    // The result is 0 when there is no section, no page size, or the margins leave no width.
    if (width <= 0 || width - left - right <= 0) return 0;
    // One twip is 635 EMU. Example: a page 11906 wide with margins of 1701 and 850 leaves 9355
    // twips, which is 5,940,425 EMU.
    return (width - left - right) * 635;  // twentieths of a point to EMU
}

}  // namespace platform::wordserver
