/*
 * Drives a Word application through automation command strings: each method builds a command or
 * property path and passes it to SendCommand, SetProperty, GetProperty or readNumber, stops at the
 * first step whose Status fails and returns that error. Header, footer, merge-field and replace
 * code share the pane's SeekView and view Type properties through kSeekView and kViewType,
 * switching SeekView to a header or footer area and later setting it back to "0". Searches go
 * through prepareSearch, which clears Find formatting and writes every Find option before
 * Find.Execute is read. mergeLoop repeats that search and inserts a field while Word answers -1.
 * Start creates the Word.Application control before the base class starts.
 */
#include "office/word_class.h"

#include "platform/text.h"

namespace office {

namespace text = platform::text;
using platform::automation::ControlProperty;

namespace {

// Every integer width passes through long long, so a Byte argument prints as decimal digits inside
// a command string.
std::string num(long long v) {
    return std::to_string(v);
}

// Shared by headers, footers, merge fields and Replace; "0" is the value each of them writes to
// return to the main text, while SetHeader writes "9" and SetFooter writes "10".
constexpr const char* kSeekView = "ActiveWindow.ActivePane.View.SeekView";
constexpr const char* kViewType = "ActiveWindow.ActivePane.View.Type";

}  // namespace

// Reuses quoted's escaping of inner characters for callers that add their own surrounding quotes;
// the first and last characters of its result are dropped.
std::string QuoteForAutomation(std::string_view t) {
    // The language's own quoting, without the quotes around it.
    const std::string q = quoted(t);
    return q.substr(1, q.size() - 2);
}

// A linear scan over a fixed colour-to-index table. For example, 255 matches the entry {255, 6}
// and returns 6. A colour not in the table returns 0.
Long MSWordClass::colourIndex(Long colour) {
    struct Entry {
        Long colour, index;
    };
    static constexpr Entry table[] = {
        {0, 1},        {128, 13},     {32768, 11},    {32896, 14},   {8388608, 9}, {8388736, 12},
        {8421376, 10}, {8421504, 15}, {12632256, 16}, {255, 6},      {65280, 4},   {65535, 7},
        {16711680, 2}, {16711935, 5}, {16776960, 3},  {16777215, 8},
    };
    for (const Entry& e : table)
        if (e.colour == colour) return e.index;
    return 0;
}

// The number is narrowed to Byte even on failure, so a caller gets the same truncated value
// alongside the error.
Outcome<Byte> MSWordClass::GetAlignment() {
    const Outcome<Long> n = readNumber("Selection.ParagraphFormat.Alignment");
    if (!n.ok()) return {Byte(n.value()), n.error()};
    return Byte(n.value());
}

Status MSWordClass::SetAlignment(Byte alignment) {
    return SetProperty("Selection.ParagraphFormat.Alignment", num(alignment));
}

// GetVersion is asked on every call. Versions 9 and later take the colour value directly, and
// earlier ones get colourIndex's table index, which is 0 for unlisted colours.
Status MSWordClass::SetFontColor(Long colour) {
    const Outcome<Long> version = GetVersion();
    if (!version.ok()) return version.error();
    if (version.value() >= 9) return SetProperty("Selection.Font.Color", num(colour));
    return SetProperty("Selection.Font.ColorIndex", num(colourIndex(colour)));
}

// If creating the control fails, the base Start is never reached.
Status MSWordClass::Start() {
    if (Status s = setControl(ControlProperty::Create, "Word.Application"); !s.ok()) return s;
    return MSOfficeClass::Start();
}

Status MSWordClass::prepareSearch(std::string_view find, Byte wrap, Byte forward, Byte fromTop,
                                  Byte matchCase, Byte wholeWord, Byte wildcards, Byte soundsLike,
                                  Byte allWordForms) {
    // Any non-zero fromTop first sends HomeKey(6), the same command GoTop reads.
    if (fromTop != 0)
        if (Status s = SendCommand("Selection.HomeKey(6)"); !s.ok()) return s;
    if (Status s = SendCommand("Selection.Find.ClearFormatting"); !s.ok()) return s;
    // Written in this order on every search. Format is always forced to "0", whatever the caller's
    // flags are.
    const std::pair<const char*, std::string> settings[] = {
        {"Selection.Find.Text", std::string(find)},
        {"Selection.Find.Forward", num(forward)},
        {"Selection.Find.Wrap", num(wrap)},
        {"Selection.Find.Format", "0"},
        {"Selection.Find.MatchCase", num(matchCase)},
        {"Selection.Find.MatchWholeWord", num(wholeWord)},
        {"Selection.Find.MatchWildcards", num(wildcards)},
        {"Selection.Find.MatchSoundsLike", num(soundsLike)},
        {"Selection.Find.MatchAllWordForms", num(allWordForms)},
    };
    for (const auto& [path, value] : settings)
        if (Status s = SetProperty(path, value); !s.ok()) return s;
    return {};
}

// A merge searches forwards and wraps, for the text as written (no sounds-alike, no word forms).
Status MSWordClass::prepareMergeSearch(std::string_view find, Byte matchCase, Byte wholeWord,
                                       Byte wildcards, Byte fromTop) {
    return prepareSearch(find, 1, 1, fromTop, matchCase, wholeWord, wildcards, 0, 0);
}

// Replaces found text by a merge field while Word answers that it found one (-1); returns the
// last answer.
Outcome<Long> MSWordClass::mergeLoop(std::string_view find, std::string_view field, Byte matchCase,
                                     Byte wholeWord, Byte wildcards, Byte fromTop) {
    // The search is prepared again before each Execute, so a non-zero fromTop restarts at the top
    // on every pass.
    if (Status s = prepareMergeSearch(find, matchCase, wholeWord, wildcards, fromTop); !s.ok())
        return {Long(0), s.error()};
    Outcome<Long> found = readNumber("Selection.Find.Execute");
    while (found.ok() && found.value() == -1) {
        // The selection range is captured before the steps below run, and Fields.Add is given a
        // reference to that captured range.
        const Outcome<std::string> range = GetProperty("Selection.Range");
        if (!range.ok()) return {found.value(), range.error()};
        const std::string steps[] = {
            "ActiveDocument.Content.Find.Execute(" + quoted(find) + ")",
            "ActiveDocument.Fields.Add(" + objectReference(range.value()) + ",59," +
                quoted(text::clip(field)) + ")",
            "Selection.Find.ClearFormatting",
        };
        // The first failing step ends the loop, and the error comes back with the last Execute
        // answer, which was -1.
        for (const std::string& step : steps)
            if (Status s = SendCommand(step); !s.ok()) return {found.value(), s.error()};
        if (Status s = prepareMergeSearch(find, matchCase, wholeWord, wildcards, fromTop); !s.ok())
            return {found.value(), s.error()};
        found = readNumber("Selection.Find.Execute");
    }
    return found;
}

Outcome<Byte> MSWordClass::AddMergeField(std::string_view find, std::string_view field,
                                         Byte inHeaders, Byte matchCase, Byte wholeWord,
                                         Byte wildcards, Byte fromTop) {
    // Keeps the low 8 bits of the answer; -1 becomes 255 and 0 stays 0.
    auto lowByte = [](Long v) { return Byte(std::uint32_t(v) & 0xFF); };
    if (inHeaders != 0) {
        // The current seek view is saved so that it can be written back once both header and
        // footer passes are done.
        const Outcome<Long> kept = readNumber(kSeekView);
        if (!kept.ok()) return {Byte(0), kept.error()};
        // Runs the header seek view "9" first, then the footer seek view "10", which are the same
        // values SetHeader and SetFooter use.
        for (const char* seek : {"9", "10"}) {
            const Outcome<Long> type = readNumber(kViewType);
            if (!type.ok()) return {Byte(0), type.error()};
            // Only view types 1 and 2 are switched to 3 before the seek view is set; other types
            // are left as they are.
            if (type.value() == 1 || type.value() == 2)
                if (Status s = SetProperty(kViewType, "3"); !s.ok()) return {Byte(0), s.error()};
            if (Status s = SetProperty(kSeekView, seek); !s.ok()) return {Byte(0), s.error()};
            const Outcome<Long> last =
                mergeLoop(find, field, matchCase, wholeWord, wildcards, fromTop);
            if (!last.ok()) return {lowByte(last.value()), last.error()};
        }
        if (Status s = SetProperty(kSeekView, num(kept.value())); !s.ok())
            return {Byte(0), s.error()};
    }
    // The main pass always runs, after the seek view has been restored when inHeaders was set, or
    // in the current view otherwise.
    const Outcome<Long> last = mergeLoop(find, field, matchCase, wholeWord, wildcards, fromTop);
    if (!last.ok()) return {lowByte(last.value()), last.error()};
    return lowByte(last.value());
}

Status MSWordClass::CheckGrammar() {
    return SendCommand("ActiveDocument.CheckGrammar");
}

Status MSWordClass::CheckSpelling() {
    return SendCommand("ActiveDocument.CheckSpelling");
}

Status MSWordClass::CloseAllDocs() {
    return SendCommand("Documents.Close");
}

Status MSWordClass::CloseAllDocs(Byte save) {
    return SendCommand("Documents.Close(" + num(save) + ")");
}

Status MSWordClass::CloseDoc() {
    return SendCommand("Document.Close");
}

Status MSWordClass::CloseDoc(Byte save) {
    return SendCommand("Document.Close(" + num(save) + ")");
}

Status MSWordClass::CreateDoc() {
    return SendCommand("Documents.Add");
}

Status MSWordClass::CreateDoc(std::string_view templateFile) {
    return SendCommand("Documents.Add(" + quoted(templateFile) + ")");
}

Status MSWordClass::CreateTable(Short format, Short lines, Byte autoFit) {
    // Passes 5 as the unit, lines as the count and 1 as the third argument, the same order that
    // cursor uses for unit, count and extend.
    if (Status s = SendCommand("Application.Selection.MoveUp(5," + num(lines) + ",1)"); !s.ok())
        return s;
    if (Status s = SendCommand("Application.Selection.ConvertToTable(1,,,," + num(format) + ")");
        !s.ok())
        return s;
    // Only an autoFit of exactly 1 fits the cells; any other non-zero value is treated like 0.
    if (autoFit == 1)
        if (Status s = SendCommand("Application.Selection.Cells.AutoFit"); !s.ok()) return s;
    return SendCommand("Application.Selection.MoveDown(5,1)");
}

// Word takes the unit before the count. For example, CursorDown(3, 5, 1) reads
// Selection.MoveDown(5,3,…), with flag(extend) as the last argument.
Outcome<Long> MSWordClass::cursor(const char* member, Short count, Short unit, Byte extend) {
    return readNumber(std::string("Selection.") + member + "(" + num(unit) + "," + num(count) +
                      "," + flag(extend) + ")");
}

Outcome<Long> MSWordClass::CursorDown(Short count, Short unit, Byte extend) {
    return cursor("MoveDown", count, unit, extend);
}

Outcome<Long> MSWordClass::CursorLeft(Short count, Short unit, Byte extend) {
    return cursor("MoveLeft", count, unit, extend);
}

Outcome<Long> MSWordClass::CursorRight(Short count, Short unit, Byte extend) {
    return cursor("MoveRight", count, unit, extend);
}

Outcome<Long> MSWordClass::CursorUp(Short count, Short unit, Byte extend) {
    return cursor("MoveUp", count, unit, extend);
}

// Returns 1 only when both steps succeed; any failure returns 0 with the error.
Outcome<Byte> MSWordClass::ExecuteMerge(Byte pause, Byte suppressBlankLines) {
    if (Status s =
            SetProperty("ActiveDocument.MailMerge.SuppressBlankLines", num(suppressBlankLines));
        !s.ok())
        return {Byte(0), s.error()};
    if (Status s = SendCommand("ActiveDocument.MailMerge.Execute(" + num(pause) + ")"); !s.ok())
        return {Byte(0), s.error()};
    return Byte(1);
}

Outcome<std::string> MSWordClass::GetDefaultPaths(Byte kind) {
    return GetProperty("Options.DefaultFilePath(" + num(kind) + ")");
}

Outcome<std::string> MSWordClass::GetDocumentName() {
    // Always reads the first document in the collection, whichever document is active.
    return GetProperty("Documents.Item(1).Name");
}

Outcome<Long> MSWordClass::GetDocumentView() {
    return readNumber(kViewType);
}

Outcome<Long> MSWordClass::GetDocumentsCount() {
    return readNumber("Documents.Count");
}

Outcome<std::string> MSWordClass::GetEmailAddressField() {
    return GetProperty("ActiveDocument.MailMerge.MailAddressFieldName");
}

Outcome<std::string> MSWordClass::GetEmailSubject() {
    return GetProperty("ActiveDocument.MailMerge.MailSubject");
}

Outcome<std::string> MSWordClass::GetMergeSource() {
    return GetProperty("ActiveDocument.MailMerge.DataSource.Name");
}

Outcome<Long> MSWordClass::GetMergeType() {
    return readNumber("ActiveDocument.MailMerge.MainDocumentType");
}

Outcome<Long> MSWordClass::GoBottom() {
    // Uses the same argument 6 as GoTop and the fromTop step of prepareSearch, but with EndKey.
    return readNumber("Selection.EndKey(6)");
}

Outcome<Long> MSWordClass::GoTop() {
    return readNumber("Selection.HomeKey(6)");
}

Status MSWordClass::InsertImage(std::string_view file, Byte linkToFile, Byte saveWithDocument) {
    return SendCommand("Selection.InLineShapes.AddPicture(" + quoted(text::clip(file)) + "," +
                       num(linkToFile) + "," + num(saveWithDocument) + ")");
}

Status MSWordClass::NewPage() {
    return SendCommand("Selection.InsertBreak(7)");
}

Status MSWordClass::OpenDoc(std::string_view file, Byte readOnly) {
    // The read-only flag goes in the third argument slot and 0 fills the second.
    return SendCommand("Documents.Open(" + quoted(file) + ",0," + num(readOnly) + ")");
}

Status MSWordClass::OpenDoc(std::string_view file, std::string_view password, Byte readOnly) {
    // The password takes the fifth argument slot, after a second 0.
    return SendCommand("Documents.Open(" + quoted(file) + ",0," + num(readOnly) + ",0," +
                       quoted(password) + ")");
}

Status MSWordClass::PageSetup(Byte paperSize, Byte orientation) {
    if (Status s = SetProperty("ActiveDocument.PageSetup.PaperSize", num(paperSize)); !s.ok())
        return s;
    return SetProperty("ActiveDocument.PageSetup.Orientation", num(orientation));
}

Status MSWordClass::PrintDoc(Byte copies, Byte background) {
    // Only background (first slot) and copies (eighth slot) vary; the fixed values fill the other
    // slots.
    return SendCommand("Application.ActiveDocument.PrintOut(" + num(background) + ",0,0,,,,," +
                       num(copies) + ",,,0,1,,)");
}

Status MSWordClass::PrintDoc(Byte copies, Byte background, Byte append, Byte range,
                             std::string_view outputFile, Long from, Long to, Byte item,
                             std::string_view pages, Byte pageType, Byte printToFile,
                             Byte collate) {
    // An empty string becomes an empty argument slot rather than a quoted empty string, so Word
    // sees that argument as left out.
    auto textArg = [](std::string_view t) { return t.empty() ? std::string() : quoted(t); };
    return SendCommand("Application.ActiveDocument.PrintOut(" + num(background) + "," +
                       num(append) + "," + num(range) + "," + textArg(outputFile) + "," +
                       num(from) + "," + num(to) + "," + num(item) + "," + num(copies) + "," +
                       textArg(text::clip(pages)) + "," + num(pageType) + "," + num(printToFile) +
                       "," + num(collate) + ")");
}

Outcome<std::string> MSWordClass::ReadText(Long start, Long end) {
    // Both bounds must be non-zero to read a sub-range. Start 0 with end 50 still reads the whole
    // document.
    const std::string path = start != 0 && end != 0
                                 ? "ActiveDocument.Range(" + num(start) + "," + num(end) + ")"
                                 : "ActiveDocument.Range";
    const Outcome<std::string> range = GetProperty(path);
    if (!range.ok()) return {std::string(), range.error()};
    // The range object from GetProperty is turned into a reference, and its Text is then read with
    // readDirect.
    return readDirect(objectReference(range.value()) + ".Text");
}

Outcome<Byte> MSWordClass::Replace(std::string_view find, std::string_view replacement,
                                   Byte bookmarkMode, Byte area) {
    // Area 1 selects seek view "9" and area 2 selects "10"; any other value leaves the seek view
    // unchanged.
    if (area == 1 || area == 2)
        if (Status s = SetProperty(kSeekView, area == 1 ? "9" : "10"); !s.ok())
            return {Byte(0), s.error()};
    if (bookmarkMode == 0) {
        // In this mode the seek view is reset to "0" before Execute runs, so the replacement is
        // run on ActiveDocument.Content.
        if (Status s = SetProperty(kSeekView, "0"); !s.ok()) return {Byte(0), s.error()};
        const Outcome<Long> n = readNumber("ActiveDocument.Content.Find.Execute(" + quoted(find) +
                                           ",0,0,0,0,0,1,1,0," + quoted(replacement) + ",2)");
        if (!n.ok()) return {Byte(0), n.error()};
        // Any non-zero Execute answer, including -1, counts as a success and returns 1.
        return Byte(n.value() != 0 ? 1 : 0);
    }
    // The bookmark in the chosen area, then the same in the main document.
    const std::string steps[] = {"Selection.GoTo(,,," + quoted(find) + ")",
                                 "WordBasic.Insert(" + quoted(replacement) + ")"};
    // The seek view is set to "0" at the end of the first pass, so the second pass runs GoTo and
    // Insert again in the main text.
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& step : steps)
            if (Status s = SendCommand(step); !s.ok()) return {Byte(0), s.error()};
        if (Status s = SetProperty(kSeekView, "0"); !s.ok()) return {Byte(0), s.error()};
    }
    return Byte(1);
}

Status MSWordClass::Save() {
    return SendCommand("Application.ActiveDocument.Save");
}

Status MSWordClass::Save(std::string_view file) {
    // The fourth and sixth slots hold the password and write password; here both are empty
    // strings.
    return SendCommand("Application.ActiveDocument.SaveAs(" + quoted(file) +
                       ",0,0,\"\",1,\"\",0,0)");
}

Status MSWordClass::Save(std::string_view file, std::string_view password) {
    return SendCommand("Application.ActiveDocument.SaveAs(" + quoted(file) + ",0,0," +
                       quoted(password) + ",1,\"\",0,0)");
}

Status MSWordClass::Save(std::string_view file, Byte format, std::string_view password,
                         std::string_view writePassword, Byte readOnlyRecommended) {
    // Format goes in the second slot, the password in the fourth and the write password in the
    // sixth; the fifth slot is always 1.
    return SendCommand("Application.ActiveDocument.SaveAs(" + quoted(file) + "," + num(format) +
                       ",0," + quoted(password) + ",1," + quoted(writePassword) + "," +
                       num(readOnlyRecommended) + ",0)");
}

Outcome<Byte> MSWordClass::Search(std::string_view searched, Byte wrap, Byte forward, Byte fromTop,
                                  Byte matchCase, Byte wholeWord, Byte wildcards, Byte soundsLike,
                                  Byte allWordForms) {
    if (Status s = prepareSearch(searched, wrap, forward, fromTop, matchCase, wholeWord, wildcards,
                                 soundsLike, allWordForms);
        !s.ok())
        return {Byte(0), s.error()};
    const Outcome<Long> found = readNumber("Selection.Find.Execute");
    if (!found.ok()) return {Byte(0), found.error()};
    // Any non-zero Execute answer, including -1, gives 1; only 0 gives 0.
    return Byte(found.value() != 0 ? 1 : 0);
}

Status MSWordClass::SendText(std::string_view t) {
    return SendCommand("Selection.TypeText(" + quoted(t) + ")");
}

Status MSWordClass::SetActiveDocument(Long index) {
    return SendCommand("Documents(" + num(index) + ").Activate");
}

Status MSWordClass::SetDefaultPaths(Byte kind, std::string_view path) {
    // The path is clipped before it is written; SetEmailAddressField and SetEmailSubject pass
    // their text unclipped.
    return SetProperty("Options.DefaultFilePath(" + num(kind) + ")", text::clip(path));
}

Status MSWordClass::SetDocumentView(Byte view) {
    return SetProperty(kViewType, num(view));
}

Status MSWordClass::SetEmailAddressField(std::string_view field) {
    return SetProperty("ActiveDocument.MailMerge.MailAddressFieldName", field);
}

Status MSWordClass::SetEmailSubject(std::string_view subject) {
    return SetProperty("ActiveDocument.MailMerge.MailSubject", subject);
}

Status MSWordClass::headerOrFooter(const char* seekView, std::string_view t, Byte alignment,
                                   std::string_view font, Short size, Byte bold, Byte italic,
                                   Long colour) {
    // The seek view is switched first, so the font, size, style, colour and alignment settings
    // below apply inside that area.
    if (Status s = SetProperty(kSeekView, seekView); !s.ok()) return s;
    // A blank font, a size of 0 and an alignment of 0 are skipped. Bold, italic and colour are
    // always written, so a colour of 0 is set too.
    if (!text::isBlank(font))
        if (Status s = SetFont(font); !s.ok()) return s;
    if (size != 0)
        if (Status s = SetFontSize(size); !s.ok()) return s;
    if (Status s = SetBold(bold); !s.ok()) return s;
    if (Status s = SetItalic(italic); !s.ok()) return s;
    if (Status s = SetFontColor(colour); !s.ok()) return s;
    if (alignment != 0)
        if (Status s = SetAlignment(alignment); !s.ok()) return s;
    if (Status s = SendText(t); !s.ok()) return s;
    // Reached only when every earlier step succeeded; an error returns at once with the seek view
    // still on the area.
    return SetProperty(kSeekView, "0");
}

Status MSWordClass::SetFooter(std::string_view t, Byte alignment, std::string_view font, Short size,
                              Byte bold, Byte italic, Long colour) {
    return headerOrFooter("10", t, alignment, font, size, bold, italic, colour);
}

Status MSWordClass::SetHeader(std::string_view t, Byte alignment, std::string_view font, Short size,
                              Byte bold, Byte italic, Long colour) {
    return headerOrFooter("9", t, alignment, font, size, bold, italic, colour);
}

Status MSWordClass::SetMargins(Short top, Short bottom, Short left, Short right) {
    // Each margin is written as its decimal Short, in top, bottom, left, right order, and the loop
    // stops at the first failure.
    const std::pair<const char*, Short> margins[] = {
        {"ActiveDocument.PageSetup.TopMargin", top},
        {"ActiveDocument.PageSetup.BottomMargin", bottom},
        {"ActiveDocument.PageSetup.LeftMargin", left},
        {"ActiveDocument.PageSetup.RightMargin", right},
    };
    for (const auto& [path, value] : margins)
        if (Status s = SetProperty(path, num(value)); !s.ok()) return s;
    return {};
}

Status MSWordClass::SetMergeOptions(Byte destination, Byte suppressBlankLines) {
    if (Status s = SetProperty("ActiveDocument.MailMerge.Destination", num(destination)); !s.ok())
        return s;
    return SetProperty("ActiveDocument.MailMerge.SuppressBlankLines", num(suppressBlankLines));
}

Status MSWordClass::SetMergeRecords(Long first, Long last) {
    if (Status s = SetProperty("ActiveDocument.MailMerge.DataSource.FirstRecord", num(first));
        !s.ok())
        return s;
    return SetProperty("ActiveDocument.MailMerge.DataSource.LastRecord", num(last));
}

Status MSWordClass::SetMergeSource(std::string_view source) {
    // The clipped path is limited to its first 255 characters before any parsing.
    const std::string path(text::leftChars(text::clip(source), 255));
    // The file name without folder and extension; folders may be written either way.
    const auto folderEnd = path.find_last_of("\\/:");
    // The path is cut after the last backslash, slash or colon, so "C:\data\clients.dbf",
    // "C:/data/clients.dbf" and "C:clients.dbf" all give "clients.dbf".
    std::string name = path.substr(folderEnd == std::string::npos ? 0 : folderEnd + 1);
    // Only the last dot is removed, so "clients.dbf" becomes "clients"; a name without a dot is
    // kept whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    const Outcome<Long> version = GetVersion();
    if (!version.ok()) return version.error();
    // Versions above 8 get only the path. Older versions also get an SQL statement, for example
    // "SELECT * FROM clients".
    if (version.value() > 8)
        return SendCommand("ActiveDocument.MailMerge.OpenDataSource(" + quoted(path) + ")");
    return SendCommand("ActiveDocument.MailMerge.OpenDataSource(" + quoted(path) +
                       ", 0, False, False, True, False, , , , , , \"\", " +
                       quoted("SELECT * FROM " + name) + ", \"\")");
}

Status MSWordClass::SetMergeType(Byte kind) {
    // The kind is written as a decimal number, the same value that GetMergeType reads back as a
    // Long.
    return SetProperty("ActiveDocument.MailMerge.MainDocumentType", num(kind));
}

}  // namespace office
