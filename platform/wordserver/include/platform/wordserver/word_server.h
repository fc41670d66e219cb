#pragma once
// Our Word.Application automation server: it serves, against Office Open XML documents, the
// members of Word's object model that the report builders send, and answers every other member
// with an automation exception. Documents are read and written with libzip and pugixml; what it
// writes opens in any word processor that reads Office Open XML.
//
// Served (names without regard to case; "Application." in front is optional):
//   Version, Activate, Visible, Quit
//   Documents.Open(file, confirm, readOnly[, addToRecent, password]), Documents.Count,
//   Documents.Item(n).Name / Documents(n).Name, Documents(n).Activate
//   ActiveDocument.Content.Find.Execute(find, matchCase, wholeWord, wildcards, soundsLike,
//     allForms, forward, wrap, format, replaceWith, replace), ActiveDocument.Range[(start,end)],
//   ActiveDocument.Save, ActiveDocument.SaveAs(file, format, ...), ActiveDocument.Name
//   {range}.Text, {range}.Start, {range}.End, {range}.Find.Execute(...)
//   Selection.Find.{ClearFormatting, Text, Forward, Wrap, Format, MatchCase, MatchWholeWord,
//     MatchWildcards, MatchSoundsLike, MatchAllWordForms, Execute}
//   Selection.MoveRight/MoveLeft(unit 1 character or 12 cell, count, extend 0)
//   Selection.HomeKey(6), Selection.EndKey(6), Selection.TypeText(text), Selection.InsertBreak(7)
//   Selection.Font.{Name, Size, Bold, Italic, Underline, Color, ColorIndex}
//   Selection.InlineShapes.AddPicture(file, link, saveWithDocument): PNG, JPEG, BMP embedded
//   Selection.Text, Selection.Start, Selection.End, Selection.Range
//   ActiveWindow.ActivePane.View.SeekView (the main document, 0)
//
// A document opened read-only is never written over: Save refuses it, and SaveAs refuses its
// own file as the target.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/host.h"

namespace platform::wordserver {

inline constexpr std::string_view kProgId = "Word.Application";

// What a document of this kind holds at most: a template of some pages, its styles and a few
// pictures. A package whose parts would unpack past these limits is refused before anything is
// unpacked, so that a small file cannot make the program take gigabytes; a picture file larger
// than a part is refused too.
inline constexpr std::uint64_t kMaxPartBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxPackageBytes = 256ull << 20;

struct Options {
    // Called when Visible is set to true after the active document was saved: shows that
    // file to the operator. The default opens it in the desktop's viewer (and tells stderr
    // when it could not); the report programs tell the operator; tests record it.
    std::function<void(const std::filesystem::path&)> showDocument;
};

std::shared_ptr<automation::Server> makeWordServer(Options options = {});
// Makes Create("Word.Application") on the host's controls start (or attach to) our server.
void registerWordServer(automation::AutomationHost& host, const Options& options = {});

// Writes an Office Open XML package of these parts (name and bytes; the content types first,
// then the others in this order) as `file`, whole: written beside it and renamed over it, so a
// failed write leaves the old file as it was and a link of that name is replaced, never written
// through. Throws automation::Exception with a sentence naming the file when it cannot.
void writePackage(const std::filesystem::path& file,
                  const std::vector<std::pair<std::string, std::string>>& parts);

// Opens a file with the desktop's default application (xdg-open), started with an argument
// list. The opener is given two seconds to answer: nothing when it took the file or is still
// at it (it may wait for the viewer it started, which is never waited for), else why the file
// is not shown, in the operator's words (Russian): no opener, no viewer for the file, or the
// viewer's failure, with the opener's exit code.
std::optional<std::string> openInDesktopViewer(const std::filesystem::path& file);

// The operator's message when a saved document could not be shown: the document was saved,
// why it is not shown, and the file where it is.
std::string notShownMessage(const std::filesystem::path& file, const std::string& reason);

}  // namespace platform::wordserver
