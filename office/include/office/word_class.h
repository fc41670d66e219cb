#pragma once
// MSWordClass: Word through its object model. It keeps MSOfficeClass's operations, replaces
// GetAlignment, SetAlignment, SetFontColor and Start, and adds its own after them in
// alphabetical order. The report builders use IsRunning, Start, Activate, OpenDoc, Replace,
// Search, CursorLeft, CursorRight, SetFormat, SetUnderline, SendText, SendCommand, InsertImage,
// NewPage, GoBottom, GoTop, Save(file) and SetVisible.
//
// Every text that lands between double quotes goes through quoted() (quotes doubled, nothing
// cut), file paths included; values set on properties go as they are.

#include "office/office_class.h"

namespace office {

// The text with every double quote doubled, for a place between double quotes; nothing is cut.
std::string QuoteForAutomation(std::string_view text);

class MSWordClass : public MSOfficeClass {
  public:
    /* 4 */ Outcome<Byte> GetAlignment() override;
    /* 23 */ Status SetAlignment(Byte alignment) override;
    // Font.Color from version 9 on, else the nearest of the sixteen indexed colours.
    /* 27 */ Status SetFontColor(Long colour) override;
    /* 36 */ Status Start() override;

    // Turns every occurrence of find into a merge field named field; returns the low byte of
    // the last answer of Selection.Find.Execute.
    /* 38 */ virtual Outcome<Byte> AddMergeField(std::string_view find, std::string_view field,
                                                 Byte inHeaders, Byte matchCase, Byte wholeWord,
                                                 Byte wildcards, Byte fromTop);
    /* 39 */ virtual Status CheckGrammar();
    /* 40 */ virtual Status CheckSpelling();
    /* 41 */ virtual Status CloseAllDocs();
    /* 42 */ virtual Status CloseAllDocs(Byte save);
    /* 43 */ virtual Status CloseDoc();
    /* 44 */ virtual Status CloseDoc(Byte save);
    /* 45 */ virtual Status CreateDoc();
    /* 46 */ virtual Status CreateDoc(std::string_view templateFile);
    // Turns the lines above the cursor, cells separated by tabs, into a table.
    /* 47 */ virtual Status CreateTable(Short format, Short lines, Byte autoFit);
    /* 48 */ virtual Outcome<Long> CursorDown(Short count, Short unit, Byte extend);
    /* 49 */ virtual Outcome<Long> CursorLeft(Short count, Short unit, Byte extend);
    /* 50 */ virtual Outcome<Long> CursorRight(Short count, Short unit, Byte extend);
    /* 51 */ virtual Outcome<Long> CursorUp(Short count, Short unit, Byte extend);
    // 1 when both steps went through, 0 with the failure otherwise.
    /* 52 */ virtual Outcome<Byte> ExecuteMerge(Byte pause, Byte suppressBlankLines);
    /* 53 */ virtual Outcome<std::string> GetDefaultPaths(Byte kind);
    /* 54 */ virtual Outcome<std::string> GetDocumentName();
    /* 55 */ virtual Outcome<Long> GetDocumentView();
    /* 56 */ virtual Outcome<Long> GetDocumentsCount();
    /* 57 */ virtual Outcome<std::string> GetEmailAddressField();
    /* 58 */ virtual Outcome<std::string> GetEmailSubject();
    /* 59 */ virtual Outcome<std::string> GetMergeSource();
    /* 60 */ virtual Outcome<Long> GetMergeType();
    /* 61 */ virtual Outcome<Long> GoBottom();
    /* 62 */ virtual Outcome<Long> GoTop();
    /* 63 */ virtual Status InsertImage(std::string_view file, Byte linkToFile,
                                        Byte saveWithDocument);
    /* 64 */ virtual Status NewPage();
    /* 65 */ virtual Status OpenDoc(std::string_view file, Byte readOnly);
    /* 66 */ virtual Status OpenDoc(std::string_view file, std::string_view password,
                                    Byte readOnly);
    /* 67 */ virtual Status PageSetup(Byte paperSize, Byte orientation);
    /* 68 */ virtual Status PrintDoc(Byte copies, Byte background);
    // Empty texts leave their argument out; others go in quoted.
    /* 69 */ virtual Status PrintDoc(Byte copies, Byte background, Byte append, Byte range = 0,
                                     std::string_view outputFile = {}, Long from = 0, Long to = 0,
                                     Byte item = 0, std::string_view pages = {}, Byte pageType = 0,
                                     Byte printToFile = 0, Byte collate = 0);
    // The whole text of a range (start and end both 0: the whole document), however long.
    /* 70 */ virtual Outcome<std::string> ReadText(Long start, Long end);
    // bookmarkMode 0: replaces every occurrence of find in the document's text and returns 1
    // when there was one. Otherwise fills the bookmark named find.
    /* 71 */ virtual Outcome<Byte> Replace(std::string_view find, std::string_view replacement,
                                           Byte bookmarkMode, Byte area);
    /* 72 */ virtual Status Save();
    /* 73 */ virtual Status Save(std::string_view file);
    /* 74 */ virtual Status Save(std::string_view file, std::string_view password);
    // The passwords are texts like every other: give them without quotes.
    /* 75 */ virtual Status Save(std::string_view file, Byte format, std::string_view password,
                                 std::string_view writePassword = {}, Byte readOnlyRecommended = 0);
    // Selects the next occurrence; 1 when found.
    /* 76 */ virtual Outcome<Byte> Search(std::string_view searched, Byte wrap, Byte forward,
                                          Byte fromTop, Byte matchCase, Byte wholeWord,
                                          Byte wildcards, Byte soundsLike, Byte allWordForms);
    /* 77 */ virtual Status SendText(std::string_view text);
    /* 78 */ virtual Status SetActiveDocument(Long index);
    /* 79 */ virtual Status SetDefaultPaths(Byte kind, std::string_view path);
    /* 80 */ virtual Status SetDocumentView(Byte view);
    /* 81 */ virtual Status SetEmailAddressField(std::string_view field);
    /* 82 */ virtual Status SetEmailSubject(std::string_view subject);
    /* 83 */ virtual Status SetFooter(std::string_view text, Byte alignment, std::string_view font,
                                      Short size, Byte bold, Byte italic, Long colour);
    /* 84 */ virtual Status SetHeader(std::string_view text, Byte alignment, std::string_view font,
                                      Short size, Byte bold, Byte italic, Long colour);
    /* 85 */ virtual Status SetMargins(Short top, Short bottom, Short left, Short right);
    /* 86 */ virtual Status SetMergeOptions(Byte destination, Byte suppressBlankLines);
    /* 87 */ virtual Status SetMergeRecords(Long first, Long last);
    /* 88 */ virtual Status SetMergeSource(std::string_view source);
    /* 89 */ virtual Status SetMergeType(Byte kind);

    // The colour index of a 0x00BBGGRR colour: one of the sixteen, else 0.
    static Long colourIndex(Long colour);

  private:
    Status headerOrFooter(const char* seekView, std::string_view text, Byte alignment,
                          std::string_view font, Short size, Byte bold, Byte italic, Long colour);
    // Selection.Find set up for a search, the cursor first put at the top when fromTop.
    Status prepareSearch(std::string_view find, Byte wrap, Byte forward, Byte fromTop,
                         Byte matchCase, Byte wholeWord, Byte wildcards, Byte soundsLike,
                         Byte allWordForms);
    Status prepareMergeSearch(std::string_view find, Byte matchCase, Byte wholeWord, Byte wildcards,
                              Byte fromTop);
    Outcome<Long> mergeLoop(std::string_view find, std::string_view field, Byte matchCase,
                            Byte wholeWord, Byte wildcards, Byte fromTop);
    Outcome<Long> cursor(const char* member, Short count, Short unit, Byte extend);
};

}  // namespace office
