/*
 * Builds tables of named calls that run each operation of the base and Word classes once, with a
 * given text in every text argument, so a grammar test can run them one by one against a recording
 * host. officeSteps covers the shared operations, and wordSteps starts from that list and appends
 * Word's own. Each Step's carries list names the texts the call must deliver as quoted arguments:
 * either the text whole or the clipped forms computed in wordSteps. The lambdas capture the object
 * and the text by reference, so a Step may only run while both still exist.
 */
#pragma once
// Calls of every operation of the Office classes with one text in every text argument, for the
// grammar test. Each step names the texts that must arrive whole as quoted arguments.

#include <functional>
#include <string>
#include <vector>

#include "office/word_class.h"
#include "platform/text.h"

namespace office::testing {

// One table entry: name labels failures, call runs the operation and discards its result, and
// carries lists texts to look for among the parsed text arguments.
struct Step {
    std::string name;
    std::function<void()> call;
    std::vector<std::string> carries;  // texts that must come through as text arguments
};

// Returns the result of platform::text::clip as an owned std::string, the form in which clipped
// texts are listed in carries.
inline std::string clipped(const std::string& t) {
    return std::string(platform::text::clip(t));
}

// SetFont and SetFormat receive t but carry nothing, because their text goes as the value of a
// set, which the grammar test does not parse as an argument. Only RunMacro must deliver t whole.
// Numbers such as -5 and -32768 probe limits without adding texts.
inline std::vector<Step> officeSteps(MSOfficeClass& o, const std::string& t) {
    return {
        {"Activate", [&] { (void)o.Activate(); }, {}},
        {"Copy", [&] { (void)o.Copy(); }, {}},
        {"Cut", [&] { (void)o.Cut(); }, {}},
        {"GetAlignment", [&] { (void)o.GetAlignment(); }, {}},
        {"GetBold", [&] { (void)o.GetBold(); }, {}},
        {"GetDisplayAlerts", [&] { (void)o.GetDisplayAlerts(); }, {}},
        {"GetFont", [&] { (void)o.GetFont(); }, {}},
        {"GetFontColor", [&] { (void)o.GetFontColor(); }, {}},
        {"GetFontSize", [&] { (void)o.GetFontSize(); }, {}},
        {"GetItalic", [&] { (void)o.GetItalic(); }, {}},
        {"GetUnderline", [&] { (void)o.GetUnderline(); }, {}},
        {"GetVersion", [&] { (void)o.GetVersion(); }, {}},
        {"GetVisible", [&] { (void)o.GetVisible(); }, {}},
        {"IsRunning", [&] { (void)o.IsRunning(); }, {}},
        {"Maximize", [&] { (void)o.Maximize(); }, {}},
        {"Minimize", [&] { (void)o.Minimize(); }, {}},
        {"Paste", [&] { (void)o.Paste(); }, {}},
        {"RunMacro", [&] { (void)o.RunMacro(t); }, {t}},
        {"SetAlignment", [&] { (void)o.SetAlignment(3); }, {}},
        {"SetBold", [&] { (void)o.SetBold(1); }, {}},
        {"SetDisplayAlerts", [&] { (void)o.SetDisplayAlerts(0); }, {}},
        {"SetFont", [&] { (void)o.SetFont(t); }, {}},
        {"SetFontColor", [&] { (void)o.SetFontColor(-5); }, {}},
        {"SetFontSize", [&] { (void)o.SetFontSize(-32768); }, {}},
        {"SetFormat", [&] { (void)o.SetFormat(t, 12, 255, 1, 1, 2); }, {}},
        {"SetItalic", [&] { (void)o.SetItalic(1); }, {}},
        {"SetScreenUpdating", [&] { (void)o.SetScreenUpdating(1); }, {}},
        {"SetUnderline", [&] { (void)o.SetUnderline(0); }, {}},
        {"SetVisible", [&] { (void)o.SetVisible(1); }, {}},
    };
}

// AddMergeField and PrintDoc(all) must carry both the whole text and its clipped form, InsertImage
// only the clipped form. SetMergeRecords writes its minimum as -2147483647 - 1 because the literal
// 2147483648 does not fit an int.
inline std::vector<Step> wordSteps(MSWordClass& w, const std::string& t) {
    std::vector<Step> steps = officeSteps(w, t);
    const std::string c = clipped(t);
    // The clipped text cut further to its first 255 characters, the only form SetMergeSource must
    // carry.
    const std::string c255(platform::text::leftChars(c, 255));
    std::vector<Step> own = {
        {"AddMergeField", [&] { (void)w.AddMergeField(t, t, 1, 1, 1, 1, 1); }, {t, c}},
        {"CheckGrammar", [&] { (void)w.CheckGrammar(); }, {}},
        {"CheckSpelling", [&] { (void)w.CheckSpelling(); }, {}},
        {"CloseAllDocs", [&] { (void)w.CloseAllDocs(); }, {}},
        {"CloseAllDocs(save)", [&] { (void)w.CloseAllDocs(255); }, {}},
        {"CloseDoc", [&] { (void)w.CloseDoc(); }, {}},
        {"CloseDoc(save)", [&] { (void)w.CloseDoc(1); }, {}},
        {"CreateDoc", [&] { (void)w.CreateDoc(); }, {}},
        {"CreateDoc(template)", [&] { (void)w.CreateDoc(t); }, {t}},
        {"CreateTable", [&] { (void)w.CreateTable(-1, 300, 1); }, {}},
        {"CursorDown", [&] { (void)w.CursorDown(-3, 5, 1); }, {}},
        {"CursorLeft", [&] { (void)w.CursorLeft(1, 1, 0); }, {}},
        {"CursorRight", [&] { (void)w.CursorRight(2, 12, 0); }, {}},
        {"CursorUp", [&] { (void)w.CursorUp(32767, 5, 0); }, {}},
        {"ExecuteMerge", [&] { (void)w.ExecuteMerge(1, 1); }, {}},
        {"GetDefaultPaths", [&] { (void)w.GetDefaultPaths(3); }, {}},
        {"GetDocumentName", [&] { (void)w.GetDocumentName(); }, {}},
        {"GetDocumentView", [&] { (void)w.GetDocumentView(); }, {}},
        {"GetDocumentsCount", [&] { (void)w.GetDocumentsCount(); }, {}},
        {"GetEmailAddressField", [&] { (void)w.GetEmailAddressField(); }, {}},
        {"GetEmailSubject", [&] { (void)w.GetEmailSubject(); }, {}},
        {"GetMergeSource", [&] { (void)w.GetMergeSource(); }, {}},
        {"GetMergeType", [&] { (void)w.GetMergeType(); }, {}},
        {"GoBottom", [&] { (void)w.GoBottom(); }, {}},
        {"GoTop", [&] { (void)w.GoTop(); }, {}},
        {"InsertImage", [&] { (void)w.InsertImage(t, 1, 1); }, {c}},
        {"NewPage", [&] { (void)w.NewPage(); }, {}},
        {"OpenDoc", [&] { (void)w.OpenDoc(t, 1); }, {t}},
        {"OpenDoc(password)", [&] { (void)w.OpenDoc(t, t, 0); }, {t}},
        {"PageSetup", [&] { (void)w.PageSetup(9, 1); }, {}},
        {"PrintDoc", [&] { (void)w.PrintDoc(2, 0); }, {}},
        {"PrintDoc(all)", [&] { (void)w.PrintDoc(1, 1, 0, 3, t, -2, 5, 0, t, 0, 1, 1); }, {t, c}},
        {"ReadText", [&] { (void)w.ReadText(-1, 5); }, {}},
        {"Replace", [&] { (void)w.Replace(t, t, 0, 1); }, {t}},
        {"Replace(bookmark)", [&] { (void)w.Replace(t, t, 1, 2); }, {t}},
        {"Save", [&] { (void)w.Save(); }, {}},
        {"Save(file)", [&] { (void)w.Save(t); }, {t}},
        {"Save(file, password)", [&] { (void)w.Save(t, t); }, {t}},
        {"Save(file, format, ...)", [&] { (void)w.Save(t, 12, t, t, 1); }, {t}},
        {"Search", [&] { (void)w.Search(t, 1, 1, 1, 1, 1, 1, 1, 1); }, {}},
        {"SendText", [&] { (void)w.SendText(t); }, {t}},
        {"SetActiveDocument", [&] { (void)w.SetActiveDocument(-7); }, {}},
        {"SetDefaultPaths", [&] { (void)w.SetDefaultPaths(2, t); }, {}},
        {"SetDocumentView", [&] { (void)w.SetDocumentView(3); }, {}},
        {"SetEmailAddressField", [&] { (void)w.SetEmailAddressField(t); }, {}},
        {"SetEmailSubject", [&] { (void)w.SetEmailSubject(t); }, {}},
        {"SetFooter", [&] { (void)w.SetFooter(t, 1, t, 8, 1, 1, 255); }, {t}},
        {"SetHeader", [&] { (void)w.SetHeader(t, 2, t, 8, 0, 0, 0); }, {t}},
        {"SetMargins", [&] { (void)w.SetMargins(-1, 0, 32767, -32768); }, {}},
        {"SetMergeOptions", [&] { (void)w.SetMergeOptions(1, 1); }, {}},
        {"SetMergeRecords", [&] { (void)w.SetMergeRecords(-2147483647 - 1, 2147483647); }, {}},
        {"SetMergeSource", [&] { (void)w.SetMergeSource(t); }, {c255}},
        {"SetMergeType", [&] { (void)w.SetMergeType(0); }, {}},
    };
    // Appending after the shared steps keeps those first. The lambdas in own use only w and t, not
    // the locals c or c255, so they stay valid after this returns as long as w and t do.
    steps.insert(steps.end(), own.begin(), own.end());
    return steps;
}

}  // namespace office::testing
