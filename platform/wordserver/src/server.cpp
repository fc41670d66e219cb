/*
 * Serves an automation object model of Application, Documents, Document, Range and Selection over
 * Office Open XML files. get walks a path of members from the application, a document or a
 * remembered range, and set handles a few settable leaves. Opening a document loads the package,
 * moves the main part into a Document and parses its relationships and content types. Each
 * OpenDocument keeps its own selection and the run properties that typed text takes. refs_ maps
 * the numbers handed out as object references to a document or a range until Quit clears them. The
 * find settings in find_ are shared by every document.
 */
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "arguments.h"
#include "document.h"
#include "font.h"
#include "images.h"
#include "package.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/wordserver/word_server.h"

namespace platform::wordserver {

using automation::Path;
using automation::Value;

namespace {

constexpr const char* kServerName = "Word server";
// Levels below 9 lack Font.Color; the Word class picks its colour member by this number.
constexpr const char* kVersion = "9.0";

// The strict officeDocument relationship is looked for only so that open can refuse such documents
// with a clear message.
constexpr std::string_view kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr std::string_view kRelOfficeDocumentStrict =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
constexpr const char* kRelImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* kRelationshipsNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// parse_declaration keeps the XML declaration as a node of the tree, alongside the content. Any
// parse error is reported with the file and part names.
void parsePart(pugi::xml_document& doc, const std::string& bytes, const std::string& file,
               const std::string& part) {
    const pugi::xml_parse_result r =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration);
    if (!r)
        throw Exception("\"" + file + "\" is not a valid Office Open XML package: the part \"" +
                        part + "\" is not well-formed XML (" + r.description() + ")");
}

// Keeps the trailing slash: "word/document.xml" gives "word/", and a name with no slash gives "".
std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The Find state that Execute works from. As execute reads them, wrap 1 searches again from the
// start (or end) when nothing is found; replace is 0 for none, 1 for the first match only and 2
// for every match.
struct FindSettings {
    std::string text;
    bool forward = true;
    std::int64_t wrap = 0;
    bool format = false;
    bool matchCase = false;
    bool wholeWord = false;
    bool wildcards = false;
    bool soundsLike = false;
    bool allForms = false;
    std::string replaceWith;
    std::int64_t replace = 0;
};

// Execute's positional arguments over the settings they override.
void readExecuteArguments(const Member& m, FindSettings& s) {
    // The arguments follow Find.Execute's order, from the text at 0 to the replace mode at 10.
    // Only those given overwrite `s`, so settings made earlier on Selection.Find stay in force for
    // later calls.
    Args a(m);
    a.atMost(11);
    if (a.has(0)) s.text = a.text(0);
    if (a.has(1)) s.matchCase = a.flag(1, false);
    if (a.has(2)) s.wholeWord = a.flag(2, false);
    if (a.has(3)) s.wildcards = a.flag(3, false);
    if (a.has(4)) s.soundsLike = a.flag(4, false);
    if (a.has(5)) s.allForms = a.flag(5, false);
    if (a.has(6)) s.forward = a.flag(6, true);
    if (a.has(7)) s.wrap = a.integer(7);
    if (a.has(8)) s.format = a.flag(8, false);
    if (a.has(9)) s.replaceWith = a.text(9);
    if (a.has(10)) s.replace = a.integer(10);
}

// One open file. saved is the path of the last successful save, which Save reuses in place of
// source. selection holds positions of Document. typing is a document of its own whose single
// child is the w:rPr.
struct OpenDocument {
    std::filesystem::path source;
    bool readOnly = false;
    Package package;
    std::string mainPart, relsPart, name;
    std::unique_ptr<Document> doc;
    pugi::xml_document rels, types;
    std::optional<std::filesystem::path> saved;
    Span selection;
    pugi::xml_document typing;  // <w:rPr>: the properties that typed text takes
    pugi::xml_node typingProperties() { return typing.first_child(); }
};

class WordServer : public automation::Server {
  public:
    explicit WordServer(Options options) : options_(std::move(options)) {}
    std::string name() const override { return kServerName; }
    bool hasQuit() const override { return quit_; }
    Value get(const Path& path) override;
    void set(const Path& path, std::string_view value) override;

  private:
    // What a reference number stands for: a whole document when isRange is false, or a span of it
    // frozen when the reference was made.
    struct Ref {
        OpenDocument* doc = nullptr;
        bool isRange = false;
        Span span;
    };
    using It = std::vector<Member>::const_iterator;

    OpenDocument& active();
    std::uint32_t remember(Ref ref);
    Value getFromApplication(It m, It end);
    Value getFromDocuments(It m, It end);
    Value getFromDocument(OpenDocument& d, It m, It end);
    Value getFromRange(OpenDocument& d, Span span, It m, It end);
    Value getFromSelection(OpenDocument& d, It m, It end);
    bool findSettingSet(const Member& m, std::string_view value);
    Value findSettingGet(const Member& m);

    std::unique_ptr<OpenDocument> open(const std::string& file, bool readOnly);
    void save(OpenDocument& d, const std::filesystem::path& target);
    Value saveAs(OpenDocument& d, const Member& m);
    bool execute(OpenDocument& d, const FindSettings& s, std::optional<Span> range);
    std::int64_t move(OpenDocument& d, const Member& m, bool right);
    void typeText(OpenDocument& d, std::string_view text);
    void addPicture(OpenDocument& d, const Member& m);
    // Copies the properties of the text at the selection into the typing properties, so typed text
    // takes the look of the place where it goes. It is called after every move of the selection
    // that is not itself a typing or insertion.
    void refreshTyping(OpenDocument& d) {
        d.doc->copyRunProperties(d.selection, d.typingProperties());
    }

    Options options_;
    std::vector<std::unique_ptr<OpenDocument>> documents_;
    OpenDocument* active_ = nullptr;
    std::map<std::uint32_t, Ref> refs_;
    std::uint32_t nextRef_ = 1;
    FindSettings find_;
    bool visible_ = false;
    bool quit_ = false;
};

OpenDocument& WordServer::active() {
    if (!active_) throw Exception("no document is open");
    return *active_;
}

// Numbers start at 1 and are never reused; each stays valid until Quit clears refs_.
std::uint32_t WordServer::remember(Ref ref) {
    const std::uint32_t id = nextRef_++;
    refs_[id] = ref;
    return id;
}

// Members that end a path: nothing may follow them.
void last(std::vector<Member>::const_iterator m, std::vector<Member>::const_iterator end) {
    // Reports the first member left over, so "Text.Foo" names "Foo".
    if (m + 1 != end)
        throw Exception("\"" + (m + 1)->name + "\" is not a member this server serves");
}

Value WordServer::get(const Path& path) {
    if (quit_) throw Exception("the application has quit");
    It m = path.members.begin(), end = path.members.end();
    // A path on a reference starts from that object. A bare reference returns its own number, and
    // a document reference goes to getFromDocument with the remaining members.
    if (!path.reference.empty()) {
        const auto id = automation::referenceId(path.reference);
        auto found = id ? refs_.find(*id) : refs_.end();
        if (found == refs_.end())
            throw Exception("the object " + path.reference + " does not exist");
        Ref& ref = found->second;
        if (m == end) return Value::ofObject(*id);
        if (ref.isRange) return getFromRange(*ref.doc, ref.span, m, end);
        return getFromDocument(*ref.doc, m, end);
    }
    return getFromApplication(m, end);
}

Value WordServer::getFromApplication(It m, It end) {
    while (m != end && eq(m->name, "Application") && !m->hasArguments) ++m;
    if (m == end) throw Exception("the application object itself has no value");
    const Member& member = *m;
    if (eq(member.name, "Version")) {
        last(m, end);
        return Value::ofText(kVersion);
    }
    if (eq(member.name, "Activate")) {
        last(m, end);
        return Value::empty();
    }
    if (eq(member.name, "Visible")) {
        last(m, end);
        return Value::ofBool(visible_);
    }
    if (eq(member.name, "Quit")) {
        last(m, end);
        Args(member).atMost(3);
        // Documents are dropped without being saved, and all references go with them. Every later
        // get or set then throws at its first line.
        documents_.clear();
        refs_.clear();
        active_ = nullptr;
        quit_ = true;
        return Value::empty();
    }
    if (eq(member.name, "Documents")) return getFromDocuments(m, end);
    if (eq(member.name, "ActiveDocument")) {
        if (member.hasArguments) notServed(member);
        return getFromDocument(active(), m + 1, end);
    }
    if (eq(member.name, "Selection")) return getFromSelection(active(), m + 1, end);
    if (eq(member.name, "ActiveWindow")) {
        // The only path served under ActiveWindow is ActivePane.View.SeekView. It reads 0, the
        // main document, and only checks that a document is open.
        static const char* chain[] = {"ActivePane", "View", "SeekView"};
        for (const char* name : chain) {
            ++m;
            if (m == end || !eq(m->name, name)) notServed(m == end ? member : *m);
        }
        last(m, end);
        active();
        return Value::ofInt(0);
    }
    notServed(member);
}

Value WordServer::getFromDocuments(It m, It end) {
    const Member& documents = *m;
    std::optional<std::int64_t> index;
    // A document is picked either as Documents(n) or as Documents.Item(n), counted from 1 in order
    // of opening.
    if (documents.hasArguments) index = Args(documents).integer(0);
    ++m;
    if (!index && m != end && eq(m->name, "Item")) {
        index = Args(*m).integer(0);
        ++m;
    }
    if (!index) {
        if (m == end) notServed(documents);
        if (eq(m->name, "Open")) {
            last(m, end);
            Args a(*m);
            a.atMost(5);
            // Argument 4 is a password, argument 2 makes the document read-only, and argument 0
            // names the file.
            if (a.has(4) && !a.text(4).empty())
                throw Exception("documents protected by a password are not supported");
            auto d = open(a.text(0), a.flag(2, false));
            active_ = d.get();
            documents_.push_back(std::move(d));
            // The new document becomes the active one. It is given a document reference, which
            // getFromDocument later finds and returns again.
            return Value::ofObject(remember(Ref{active_, false, {}}));
        }
        if (eq(m->name, "Count")) {
            last(m, end);
            return Value::ofInt(std::int64_t(documents_.size()));
        }
        notServed(*m);
    }
    // Documents(0) or a number past Count is refused; with three open documents, Documents(3) is
    // the last one opened.
    if (*index < 1 || *index > std::int64_t(documents_.size()))
        throw Exception("there is no document number " + std::to_string(*index));
    OpenDocument& d = *documents_[std::size_t(*index - 1)];
    if (m != end && eq(m->name, "Activate")) {
        last(m, end);
        active_ = &d;
        return Value::empty();
    }
    return getFromDocument(d, m, end);
}

Value WordServer::getFromDocument(OpenDocument& d, It m, It end) {
    if (m == end) {
        // The first document reference made for `d` is returned again, so the same document keeps
        // the same number across calls.
        for (const auto& [id, ref] : refs_)
            if (ref.doc == &d && !ref.isRange) return Value::ofObject(id);
        return Value::ofObject(remember(Ref{&d, false, {}}));
    }
    const Member& member = *m;
    if (eq(member.name, "Name")) {
        last(m, end);
        return Value::ofText(d.name);
    }
    if (eq(member.name, "Activate")) {
        last(m, end);
        active_ = &d;
        return Value::empty();
    }
    if (eq(member.name, "Content")) {
        if (member.hasArguments) notServed(member);
        // Content is the range from 0 to the document's size.
        return getFromRange(d, Span{0, d.doc->size()}, m + 1, end);
    }
    if (eq(member.name, "Range")) {
        Args a(member);
        a.atMost(2);
        Span span{0, d.doc->size()};
        // Either bound alone is read with a default of 0. Range(5) therefore gives start 5 and end
        // 0, and end < start is refused.
        if (a.has(0) || a.has(1)) {
            const std::int64_t s = a.integer(0, 0), e = a.integer(1, 0);
            if (s < 0 || e < s || e > std::int64_t(d.doc->size()))
                throw Exception("the range " + std::to_string(s) + " to " + std::to_string(e) +
                                " lies outside the document");
            span = Span{std::size_t(s), std::size_t(e)};
        }
        return getFromRange(d, span, m + 1, end);
    }
    if (eq(member.name, "Save")) {
        last(m, end);
        Args(member).atMost(0);
        // A read-only document is refused here; otherwise it is written to the file of its last
        // SaveAs, or else to the file it was opened from.
        if (d.readOnly)
            throw Exception("\"" + d.source.string() +
                            "\" was opened read-only and is not written over; save it under "
                            "another name");
        save(d, d.saved ? *d.saved : d.source);
        return Value::empty();
    }
    if (eq(member.name, "SaveAs")) {
        last(m, end);
        return saveAs(d, member);
    }
    notServed(member);
}

Value WordServer::getFromRange(OpenDocument& d, Span span, It m, It end) {
    // Each bare range is stored as a new reference, even for a span that has been seen before.
    if (m == end) return Value::ofObject(remember(Ref{&d, true, span}));
    const Member& member = *m;
    if (eq(member.name, "Text")) {
        last(m, end);
        return Value::ofText(d.doc->text(span));
    }
    if (eq(member.name, "Start") || eq(member.name, "End")) {
        last(m, end);
        return Value::ofInt(std::int64_t(eq(member.name, "Start") ? span.start : span.end));
    }
    if (eq(member.name, "Find") && m + 1 != end && eq((m + 1)->name, "Execute")) {
        last(m + 1, end);
        // Range.Find.Execute leaves find_ untouched, so the selection's Find settings neither
        // apply here nor change.
        FindSettings s;  // a range's own Find starts from the defaults
        readExecuteArguments(*(m + 1), s);
        return Value::ofBool(execute(d, s, span));
    }
    // For "Find.X" the error names X, since Find itself is served.
    notServed(m + 1 != end && eq(member.name, "Find") ? *(m + 1) : member);
}

Value WordServer::getFromSelection(OpenDocument& d, It m, It end) {
    if (m == end) throw Exception("the selection itself has no value");
    const Member& member = *m;
    const std::string& n = member.name;
    if (eq(n, "Find")) {
        ++m;
        if (m == end) notServed(member);
        last(m, end);
        if (eq(m->name, "Execute")) {
            // Execute's arguments are written into find_ itself, so they are still set for the
            // next Selection.Find.Execute.
            readExecuteArguments(*m, find_);
            return Value::ofBool(execute(d, find_, std::nullopt));
        }
        if (eq(m->name, "ClearFormatting")) {
            // Only the format flag is cleared; the text and match settings stay.
            find_.format = false;
            return Value::empty();
        }
        return findSettingGet(*m);
    }
    if (eq(n, "Font")) {
        ++m;
        if (m == end) notServed(member);
        last(m, end);
        // Font is read from the typing properties, which refreshTyping keeps equal to the text at
        // the selection.
        return fontValue(d.typingProperties(), *m);
    }
    if (eq(n, "MoveRight") || eq(n, "MoveLeft")) {
        last(m, end);
        return Value::ofInt(move(d, member, eq(n, "MoveRight")));
    }
    if (eq(n, "HomeKey") || eq(n, "EndKey")) {
        last(m, end);
        Args a(member);
        a.atMost(2);
        // The unit defaults to 5, which is refused, so the call needs the story unit 6 given
        // explicitly. The result is the distance moved: with the insertion point at 40, HomeKey
        // returns 40.
        if (a.integer(0, 5) != 6) throw Exception(n + ": only the story unit (6) is supported");
        if (a.flag(1, false)) throw Exception(n + ": extending the selection is not supported");
        const std::size_t old = d.selection.start;
        const std::size_t target = eq(n, "HomeKey") ? 0 : d.doc->storyEnd();
        d.selection = Span{target, target};
        refreshTyping(d);
        return Value::ofInt(std::int64_t(old > target ? old - target : target - old));
    }
    if (eq(n, "TypeText")) {
        last(m, end);
        Args a(member);
        a.atMost(1);
        typeText(d, a.text(0));
        return Value::empty();
    }
    if (eq(n, "InsertBreak")) {
        last(m, end);
        Args a(member);
        a.atMost(1);
        if (a.integer(0, 7) != 7)
            throw Exception("InsertBreak: only the page break (7) is supported");
        pugi::xml_document run;
        // A page break is a run holding a single w:br of type page, inserted at the selection; the
        // insertion point goes after it.
        run.append_child("w:r").append_child("w:br").append_attribute("w:type") = "page";
        const std::size_t after = d.doc->insertRun(d.selection, run.first_child());
        d.selection = Span{after, after};
        return Value::empty();
    }
    if (eq(n, "InlineShapes")) {
        ++m;
        if (m == end || !eq(m->name, "AddPicture")) notServed(m == end ? member : *m);
        last(m, end);
        addPicture(d, *m);
        return Value::empty();
    }
    if (eq(n, "Text")) {
        last(m, end);
        return Value::ofText(d.doc->text(d.selection));
    }
    if (eq(n, "Start") || eq(n, "End")) {
        last(m, end);
        return Value::ofInt(std::int64_t(eq(n, "Start") ? d.selection.start : d.selection.end));
    }
    if (eq(n, "Range")) {
        last(m, end);
        // A snapshot of the selection: later moves of the selection do not change this range.
        return Value::ofObject(remember(Ref{&d, true, d.selection}));
    }
    notServed(member);
}

Value WordServer::findSettingGet(const Member& m) {
    const std::string& n = m.name;
    if (eq(n, "Text")) return Value::ofText(find_.text);
    if (eq(n, "Forward")) return Value::ofBool(find_.forward);
    if (eq(n, "Wrap")) return Value::ofInt(find_.wrap);
    if (eq(n, "Format")) return Value::ofBool(find_.format);
    if (eq(n, "MatchCase")) return Value::ofBool(find_.matchCase);
    if (eq(n, "MatchWholeWord")) return Value::ofBool(find_.wholeWord);
    if (eq(n, "MatchWildcards")) return Value::ofBool(find_.wildcards);
    if (eq(n, "MatchSoundsLike")) return Value::ofBool(find_.soundsLike);
    if (eq(n, "MatchAllWordForms")) return Value::ofBool(find_.allForms);
    notServed(m);
}

// Returns false for a name it does not know, so set can report that member; a refused value throws
// from flagValue or integerValue before anything changes.
bool WordServer::findSettingSet(const Member& m, std::string_view value) {
    const std::string& n = m.name;
    const std::string what = "Find." + n;
    if (eq(n, "Text"))
        find_.text = std::string(value);
    else if (eq(n, "Forward"))
        find_.forward = flagValue(value, what);
    else if (eq(n, "Wrap"))
        find_.wrap = integerValue(value, what);
    else if (eq(n, "Format"))
        find_.format = flagValue(value, what);
    else if (eq(n, "MatchCase"))
        find_.matchCase = flagValue(value, what);
    else if (eq(n, "MatchWholeWord"))
        find_.wholeWord = flagValue(value, what);
    else if (eq(n, "MatchWildcards"))
        find_.wildcards = flagValue(value, what);
    else if (eq(n, "MatchSoundsLike"))
        find_.soundsLike = flagValue(value, what);
    else if (eq(n, "MatchAllWordForms"))
        find_.allForms = flagValue(value, what);
    else
        return false;
    return true;
}

void WordServer::set(const Path& path, std::string_view value) {
    if (quit_) throw Exception("the application has quit");
    // Only paths from the application can be set; a reference's members are read-only here.
    if (!path.reference.empty() || path.members.empty())
        throw Exception("the members of this object cannot be set");
    It m = path.members.begin(), end = path.members.end();
    while (m != end && eq(m->name, "Application") && !m->hasArguments) ++m;
    if (m == end) throw Exception("the application object cannot be set");
    const Member& first = *m;
    // Arguments are accepted only on Documents; any other member with arguments in a set path is
    // refused.
    for (It i = m; i != end; ++i)
        if (i->hasArguments && !eq(i->name, "Documents")) notServed(*i);
    if (eq(first.name, "Visible") && m + 1 == end) {
        visible_ = flagValue(value, "Visible");
        // Making the application visible shows the active document's last saved file; a document
        // never saved has no file and is not shown.
        if (visible_ && active_ && active_->saved && options_.showDocument)
            options_.showDocument(*active_->saved);
        return;
    }
    // Exactly three members: Selection, then Find or Font, then the setting.
    if (eq(first.name, "Selection") && end - m == 3) {
        OpenDocument& d = active();
        const Member& group = *(m + 1);
        const Member& member = *(m + 2);
        if (eq(group.name, "Find")) {
            if (!findSettingSet(member, value)) notServed(member);
            return;
        }
        if (eq(group.name, "Font")) {
            // fontSetter checks the value before returning, so a refused value throws before
            // either change. The change goes both to the typing properties and to the selected
            // text, so text typed next looks the same.
            const auto change = fontSetter(member, value);
            change(d.typingProperties());
            d.doc->format(d.selection, change);
            return;
        }
        notServed(group);
    }
    if (eq(first.name, "ActiveWindow") && end - m == 4 && eq((m + 1)->name, "ActivePane") &&
        eq((m + 2)->name, "View") && eq((m + 3)->name, "SeekView")) {
        active();
        // Only 0 may be set; the path is accepted only to keep a document's main text in view.
        if (integerValue(value, "SeekView") != 0)
            throw Exception(
                "SeekView: only the main document (0) is served; headers and footers "
                "are not");
        return;
    }
    notServed(path.members.back());
}

std::unique_ptr<OpenDocument> WordServer::open(const std::string& file, bool readOnly) {
    auto d = std::make_unique<OpenDocument>();
    d->source = file;
    d->readOnly = readOnly;
    d->name = std::filesystem::path(file).filename().string();
    // load throws for unreadable or unsafe packages before any part is looked at.
    d->package = Package::load(file);
    const std::string shown = "\"" + file + "\"";
    const std::string invalid = shown + " is not a valid Office Open XML package: ";
    if (!d->package.has("[Content_Types].xml"))
        throw Exception(invalid + "it has no content types");
    parsePart(d->types, d->package.bytes("[Content_Types].xml"), file, "[Content_Types].xml");
    if (!d->package.has("_rels/.rels")) throw Exception(invalid + "it has no relationships");
    pugi::xml_document rootRels;
    parsePart(rootRels, d->package.bytes("_rels/.rels"), file, "_rels/.rels");
    std::string target;
    // A strict relationship refuses the file even when a transitional one is also present; among
    // several officeDocument relationships the last one wins.
    for (pugi::xml_node r : rootRels.document_element().children("Relationship")) {
        const std::string_view type = r.attribute("Type").value();
        if (type == kRelOfficeDocumentStrict)
            throw Exception(shown + " is a document of the strict kind, which is not supported");
        if (type == kRelOfficeDocument) target = r.attribute("Target").value();
    }
    if (target.empty()) throw Exception(invalid + "it names no main document");
    while (!target.empty() && target.front() == '/') target.erase(0, 1);
    d->mainPart = target;
    if (!d->package.has(d->mainPart))
        throw Exception(invalid + "its main document \"" + target + "\" is missing");
    std::string contentType;
    // The content type comes only from an Override for "/" plus the main part. A main part typed
    // only by a Default for its extension leaves contentType empty and is refused.
    for (pugi::xml_node o : d->types.document_element().children("Override"))
        if (std::string_view(o.attribute("PartName").value()) == "/" + d->mainPart)
            contentType = o.attribute("ContentType").value();
    if (contentType.find("wordprocessingml") == std::string::npos)
        throw Exception(shown + " is not a word-processing document" +
                        (contentType.empty() ? std::string() : " (" + contentType + ")"));
    try {
        // The main part's bytes go to the document, which keeps the only copy until the save
        // puts its own text back.
        d->doc = std::make_unique<Document>(d->package.take(d->mainPart));
    } catch (const Exception& e) {
        throw Exception(shown + ": " + e.what());
    }
    // The relationships of "word/document.xml" live in "word/_rels/document.xml.rels".
    d->relsPart = folderOf(d->mainPart) + "_rels/" +
                  d->mainPart.substr(folderOf(d->mainPart).size()) + ".rels";
    if (d->package.has(d->relsPart)) {
        parsePart(d->rels, d->package.bytes(d->relsPart), file, d->relsPart);
    } else {
        // Without that part an empty Relationships root is made, so addPicture has somewhere to
        // add and save writes the part.
        d->rels.append_child("Relationships").append_attribute("xmlns") = kRelationshipsNs;
    }
    d->typing.append_child("w:rPr");
    // The insertion point starts at position 0, and the typing properties are read from there.
    d->selection = Span{0, 0};
    refreshTyping(*d);
    return d;
}

void WordServer::save(OpenDocument& d, const std::filesystem::path& target) {
    // A template keeps its content but the result is a document.
    for (pugi::xml_node o : d.types.document_element().children("Override"))
        if (std::string_view(o.attribute("PartName").value()) == "/" + d.mainPart &&
            std::string_view(o.attribute("ContentType").value()) ==
                "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml")
            o.attribute("ContentType") =
                "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    // The parsed and edited parts go back into the package before it is written. saved and name
    // change only after the write has succeeded, so a failed save leaves both as they were.
    d.package.put(d.mainPart, d.doc->xml());
    d.package.put(d.relsPart, serialise(d.rels));
    d.package.put("[Content_Types].xml", serialise(d.types));
    d.package.save(target);
    d.saved = target;
    d.name = target.filename().string();
}

Value WordServer::saveAs(OpenDocument& d, const Member& m) {
    Args a(m);
    a.atMost(8);
    const std::string file = a.text(0);
    if (text::trimBlanks(file).empty()) throw Exception("SaveAs: the file needs a name");
    // Formats 0, 12 and 16 are accepted and are all written the same way; the checks on arguments
    // 2, 3, 5, 6 and 7 refuse options with no effect here, so nothing passes silently.
    const std::int64_t format = a.integer(1, 0);
    if (format != 0 && format != 12 && format != 16)
        throw Exception("SaveAs: the format " + std::to_string(format) +
                        " is not supported; documents are written as Office Open XML");
    if (a.flag(2, false)) throw Exception("SaveAs: locking comments is not supported");
    if (!a.text(3, "").empty() || !a.text(5, "").empty())
        throw Exception("SaveAs: password protection is not supported");
    if (a.flag(6, false)) throw Exception("SaveAs: a read-only recommendation is not supported");
    if (a.flag(7, false)) throw Exception("SaveAs: embedding fonts is not supported");
    const std::filesystem::path target(file);
    std::error_code ec;
    // With an error_code, equivalent returns false when either path does not exist, so a new file
    // name passes. Only an existing file that is also a document opened read-only is refused.
    for (const auto& other : documents_)
        if (other->readOnly && std::filesystem::equivalent(target, other->source, ec))
            throw Exception("SaveAs: \"" + file + "\" is the file \"" + other->name +
                            "\" was opened from read-only; it is not written over");
    save(d, target);
    return Value::empty();
}

bool WordServer::execute(OpenDocument& d, const FindSettings& s, std::optional<Span> range) {
    if (s.wildcards || s.soundsLike || s.allForms)
        throw Exception("Find: wildcards, sounds-like and word-form matching are not supported");
    if (s.format) throw Exception("Find: searching for formatting is not supported");
    if (s.replace < 0 || s.replace > 2) throw Exception("Find: the replace mode must be 0, 1 or 2");
    Document& doc = *d.doc;
    const FindOptions options{s.matchCase, s.wholeWord};
    // No range means the search belongs to the selection: the match either becomes the selection
    // or marks where replacement happens.
    if (!range) {
        // The selection: searched from the insertion point, or past the selected text.
        const Span sel = d.selection;
        std::optional<Span> found;
        if (s.forward) {
            // A collapsed selection is searched from its position, and a selected match from its
            // end, so repeated calls step from one match to the next.
            found = doc.find(s.text, Span{sel.empty() ? sel.start : sel.end, doc.size()}, options);
            if (!found && s.wrap == 1) found = doc.find(s.text, Span{0, doc.size()}, options);
        } else {
            found = doc.find(s.text, Span{0, sel.start}, options, false);
            if (!found && s.wrap == 1)
                found = doc.find(s.text, Span{0, doc.size()}, options, false);
        }
        if (!found) return false;
        // Without replacement the match becomes the selection, and the typing properties follow
        // it.
        if (s.replace == 0) {
            d.selection = *found;
            refreshTyping(d);
            return true;
        }
        // Replace-one uses only the match just found; replace-all goes over the whole document
        // from position 0, whatever the selection was.
        range = Span{0, doc.size()};
        if (s.replace == 1) range = *found;
    }
    std::vector<Span> matches;
    for (std::size_t from = range->start;;) {
        // Replace-all always searches forward and continues from each match's end, so matches
        // never overlap; every other mode stops at the first match.
        auto found = doc.find(s.text, Span{from, range->end}, options, s.forward || s.replace == 2);
        if (!found) break;
        matches.push_back(*found);
        if (s.replace != 2) break;
        from = found->end;
    }
    if (matches.empty()) return false;
    // A range's Find without replacement only reports the match; neither the range nor the
    // selection moves.
    if (s.replace == 0) return true;
    pugi::xml_document format;
    pugi::xml_node rPr = format.append_child("w:rPr");
    // Matches are replaced from last to first, so the spans still waiting keep their positions.
    // Replacing 10..15 with two characters gives after 12 and delta -3: a selection edge at 20
    // moves to 17, and one at 12, inside the match, moves to 10.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        doc.copyRunProperties(*it, rPr);  // the replacement takes the found text's look
        const std::size_t after = doc.replace(*it, s.replaceWith, rPr);
        const std::int64_t delta =
            std::int64_t(after - it->start) - std::int64_t(it->end - it->start);
        for (std::size_t* pos : {&d.selection.start, &d.selection.end}) {
            if (*pos >= it->end)
                *pos = std::size_t(std::int64_t(*pos) + delta);
            else if (*pos > it->start)
                *pos = it->start;
        }
    }
    refreshTyping(d);
    return true;
}

std::int64_t WordServer::move(OpenDocument& d, const Member& m, bool right) {
    Args a(m);
    a.atMost(3);
    const std::int64_t unit = a.integer(0, 1);
    std::int64_t count = a.integer(1, 1);
    if (a.flag(2, false)) throw Exception(m.name + ": extending the selection is not supported");
    // A negative count turns the direction round: MoveRight with -3 moves three steps left.
    if (count < 0) {
        right = !right;
        count = -count;
    }
    Document& doc = *d.doc;
    std::int64_t moved = 0;
    if (unit == 1) {
        std::size_t pos;
        // With text selected, the first step only collapses it to the edge it moves towards. From
        // 5..9, MoveRight with count 1 gives 9..9 and returns 1.
        if (!d.selection.empty()) {  // the first step collapses the selection
            pos = right ? d.selection.end : d.selection.start;
            if (count > 0) {
                --count;
                ++moved;
            }
        } else {
            pos = d.selection.start;
        }
        for (; count > 0; --count) {
            const std::size_t next = right ? doc.stepRight(pos) : doc.stepLeft(pos);
            // Stepping stops at the document's edge, where a step returns the same position, so
            // the result counts only the steps actually taken.
            if (next == pos) break;
            pos = next;
            ++moved;
        }
        d.selection = Span{pos, pos};
    } else if (unit == 12) {
        pugi::xml_node cell = doc.cellAt(d.selection.start);
        if (!cell) throw Exception(m.name + ": the selection is not in a table");
        for (; count > 0; --count) {
            pugi::xml_node next = right ? doc.nextCell(cell, true) : doc.previousCell(cell);
            if (!next) break;
            cell = next;
            ++moved;
        }
        // By cell, the selection becomes the content of the last cell reached; if no step was
        // possible it stays where it was.
        if (moved > 0) d.selection = doc.cellContent(cell);
    } else {
        throw Exception(m.name + ": the unit " + std::to_string(unit) +
                        " is not supported (1 character, 12 cell)");
    }
    refreshTyping(d);
    return moved;
}

void WordServer::typeText(OpenDocument& d, std::string_view text) {
    // The typed text replaces whatever is selected and takes the typing properties; the insertion
    // point goes after it.
    const std::size_t after = d.doc->replace(d.selection, text, d.typingProperties());
    d.selection = Span{after, after};
}

void WordServer::addPicture(OpenDocument& d, const Member& m) {
    Args a(m);
    a.atMost(3);
    const std::string file = a.text(0);
    const bool link = a.flag(1, false);
    const bool keep = a.flag(2, true);
    // A link kept with the document is accepted and embedded like any other picture; only a link
    // alone is refused.
    if (link && !keep)
        throw Exception(
            "AddPicture: a picture only linked to its file is not supported; "
            "pictures are saved with the document");
    // A regular file of at most a part's size: a device or a FIFO is refused at once.
    text::InputError why;
    std::optional<std::string> read = text::readInputFile(file, kMaxPartBytes, &why);
    if (!read) {
        if (why.kind == text::InputError::Kind::Missing ||
            why.kind == text::InputError::Kind::CannotOpen)
            throw Exception("AddPicture: cannot open the picture \"" + file + "\"");
        throw Exception("AddPicture: " + why.message);
    }
    std::string bytes = std::move(*read);
    const auto info = probeImage(bytes);
    if (!info) throw Exception("AddPicture: \"" + file + "\" is not a PNG, JPEG or BMP picture");

    const std::string media = folderOf(d.mainPart) + "media/";
    std::string part;
    // The first free name in the media folder beside the main part, such as
    // "word/media/image1.png"; a second PNG becomes image2.png.
    for (int n = 1;; ++n) {
        part = media + "image" + std::to_string(n) + "." + info->extension;
        if (!d.package.has(part)) break;
    }
    d.package.put(part, std::move(bytes));

    pugi::xml_node types = d.types.document_element();
    bool typed = false;
    // If a Default already covers the extension with another content type, an Override types just
    // this part. If there is no Default, one is added at the front.
    for (pugi::xml_node def : types.children("Default"))
        if (eq(def.attribute("Extension").value(), info->extension)) {
            typed = true;
            if (std::string_view(def.attribute("ContentType").value()) != info->contentType) {
                pugi::xml_node o = types.append_child("Override");
                o.append_attribute("PartName") = ("/" + part).c_str();
                o.append_attribute("ContentType") = info->contentType.c_str();
            }
        }
    if (!typed) {
        pugi::xml_node def = types.prepend_child("Default");
        def.append_attribute("Extension") = info->extension.c_str();
        def.append_attribute("ContentType") = info->contentType.c_str();
    }

    pugi::xml_node rels = d.rels.document_element();
    std::string relId;
    // The first "rIdN" not yet used, counting from rId1.
    for (int n = 1; relId.empty(); ++n) {
        const std::string candidate = "rId" + std::to_string(n);
        bool used = false;
        for (pugi::xml_node r : rels.children("Relationship"))
            used = used || candidate == r.attribute("Id").value();
        if (!used) relId = candidate;
    }
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = relId.c_str();
    rel.append_attribute("Type") = kRelImage;
    // The target is relative to the main part's folder, e.g. "media/image1.png".
    rel.append_attribute("Target") = part.substr(folderOf(d.mainPart).size()).c_str();

    // There are 914400 EMU to an inch, so 960 pixels at 96 dpi give 9144000 EMU.
    std::int64_t cx = std::llround(info->widthPx * 914400.0 / info->dpiX);
    std::int64_t cy = std::llround(info->heightPx * 914400.0 / info->dpiY);
    const std::int64_t column = d.doc->textWidthEmu();
    // The height shrinks in the same proportion as the width: 9144000 by 6858000 in a 5943600
    // column becomes 5943600 by 4457700.
    if (column > 0 && cx > column) {  // as wide as the text column at most, as Word does
        cy = std::max<std::int64_t>(1, cy * column / cx);
        cx = column;
    }
    static const char* kSkeleton =
        "<w:r><w:drawing>"
        "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
        "<wp:extent/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr/>"
        "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
        "</wp:cNvGraphicFramePr>"
        "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:nvPicPr><pic:cNvPr id=\"0\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>"
        "<a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
        "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
    pugi::xml_document run;
    run.load_string(kSkeleton);
    // From w:r through w:drawing to wp:inline, the element that holds the extent, docPr and
    // graphic.
    pugi::xml_node inl = run.first_child().first_child().first_child();
    const std::string w = std::to_string(cx), h = std::to_string(cy);
    // The same number serves as the docPr id and in its name, e.g. "Picture 3".
    const std::uint32_t id = d.doc->nextDrawingId();
    pugi::xml_node extent = inl.child("wp:extent");
    extent.append_attribute("cx") = w.c_str();
    extent.append_attribute("cy") = h.c_str();
    pugi::xml_node docPr = inl.child("wp:docPr");
    docPr.append_attribute("id") = id;
    docPr.append_attribute("name") = ("Picture " + std::to_string(id)).c_str();
    pugi::xml_node pic = inl.child("a:graphic").child("a:graphicData").child("pic:pic");
    pic.child("pic:nvPicPr").child("pic:cNvPr").append_attribute("name") =
        std::filesystem::path(file).filename().string().c_str();
    // r:embed ties the picture to the relationship added above, and through it to the media part.
    pic.child("pic:blipFill").child("a:blip").append_attribute("r:embed") = relId.c_str();
    pugi::xml_node ext = pic.child("pic:spPr").child("a:xfrm").child("a:ext");
    ext.append_attribute("cx") = w.c_str();
    ext.append_attribute("cy") = h.c_str();

    // The picture run goes in at the selection, and the insertion point goes after it.
    const std::size_t after = d.doc->insertRun(d.selection, run.first_child());
    d.selection = Span{after, after};
}

}  // namespace

std::shared_ptr<automation::Server> makeWordServer(Options options) {
    // Without a caller's own way to show a file, the desktop viewer is used, and a failure is only
    // printed to stderr.
    if (!options.showDocument) {
        options.showDocument = [](const std::filesystem::path& file) {
            if (const auto why = openInDesktopViewer(file))
                std::fprintf(stderr, "%s\n", notShownMessage(file, *why).c_str());
        };
    }
    return std::make_shared<WordServer>(std::move(options));
}

void registerWordServer(automation::AutomationHost& host, const Options& options) {
    // Each creation builds a new server from its own copy of the options.
    host.registerServer(kProgId, [options] { return makeWordServer(options); });
}

}  // namespace platform::wordserver
