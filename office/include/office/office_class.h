#pragma once
// MSOfficeClass: the root of the Office automation classes. An object drives one Office
// application through the automation host of a window (WINDOW) and one of its controls
// (CONTROL); every operation is a property path that is set or read, or a command that is
// evaluated, through the three primitives SetProperty, GetProperty and SendCommand, each of
// which puts the prefix SWITH in front. The report builders assign WINDOW and CONTROL
// directly; Init binds and starts in one call.
//
// Texts that land between double quotes in a path go through quoted(): the quotes are doubled
// and nothing is cut, so that names, file paths and typed text of any length arrive whole.
//
// The virtual operations keep the declared order 0 to 37; derived classes add theirs after.

#include <cstdint>
#include <string>
#include <string_view>

#include "office/outcome.h"
#include "platform/automation/host.h"

namespace office {

using Byte = std::uint8_t;
using Short = std::int16_t;
using Long = std::int32_t;

// Values of the path language.
std::string quoted(std::string_view text);  // "..." with doubled quotes
std::string flag(Byte on);                  // "1" when on is not 0, else "0"
// A text of exactly 255 characters: longer ones cut, shorter ones padded with blanks.
std::string fit255(std::string_view text);
// The text taken as a decimal number truncated to a LONG; a text that is no number gives 0.
Long asNumber(std::string_view text);
// An answer that names an object, as it heads a later path: clipped, at most 19 characters.
std::string objectReference(std::string_view answer);

class MSOfficeClass {
  public:
    virtual ~MSOfficeClass() = default;

    Long CONTROL = 0;    // the control of WINDOW that holds the server
    std::string OBJECT;  // kept by derived operations: an answer or object reference
    std::string SWITH;   // prefix of every path and command; at most 255 characters
    platform::automation::Host* WINDOW = nullptr;  // not owned

    /* 0 */ virtual Status Activate();
    /* 1 */ virtual Status Copy();
    /* 2 */ virtual Status Cut();
    /* 3 */ virtual void EndWith();
    /* 4 */ virtual Outcome<Byte> GetAlignment();
    /* 5 */ virtual Outcome<Long> GetBold();
    /* 6 */ virtual Outcome<Long> GetDisplayAlerts();
    /* 7 */ virtual Outcome<std::string> GetFont();
    /* 8 */ virtual Outcome<Long> GetFontColor();
    /* 9 */ virtual Outcome<Long> GetFontSize();
    /* 10 */ virtual Outcome<Long> GetItalic();
    /* 11 */ virtual Outcome<std::string> GetProperty(std::string_view path);
    /* 12 */ virtual Outcome<Long> GetUnderline();
    /* 13 */ virtual Outcome<Long> GetVersion();
    /* 14 */ virtual Outcome<Long> GetVisible();
    /* 15 */ virtual Status Init(platform::automation::Host* window, Long control, Byte autoStart,
                                 Byte activate, Byte visible);
    // 1 when the application answers a version; a control without a server is not running,
    // which is no failure.
    /* 16 */ virtual Outcome<Byte> IsRunning();
    /* 17 */ virtual Status Maximize();
    /* 18 */ virtual Status Minimize();
    /* 19 */ virtual Status Paste();
    // Lets go of the server even when the application refused to quit.
    /* 20 */ virtual Status Quit();
    /* 21 */ virtual Status RunMacro(std::string_view name);
    /* 22 */ virtual Status SendCommand(std::string_view command);
    /* 23 */ virtual Status SetAlignment(Byte alignment);
    /* 24 */ virtual Status SetBold(Byte on);
    /* 25 */ virtual Status SetDisplayAlerts(Byte on);
    /* 26 */ virtual Status SetFont(std::string_view name);
    /* 27 */ virtual Status SetFontColor(Long colour);
    /* 28 */ virtual Status SetFontSize(Short size);
    /* 29 */ virtual Status SetFormat(std::string_view font, Short size, Long colour, Byte bold,
                                      Byte italic, Byte alignment);
    /* 30 */ virtual Status SetItalic(Byte on);
    /* 31 */ virtual Status SetProperty(std::string_view path, std::string_view value);
    /* 32 */ virtual Status SetReportException(Byte on);
    /* 33 */ virtual Status SetScreenUpdating(Byte on);
    /* 34 */ virtual Status SetUnderline(Byte on);
    /* 35 */ virtual Status SetVisible(Byte on);
    /* 36 */ virtual Status Start();
    /* 37 */ virtual void With(std::string_view prefix);

  protected:
    // GetProperty read as a number.
    Outcome<Long> readNumber(std::string_view path);
    // Sets one of the control's own properties, or executes one.
    Status setControl(platform::automation::ControlProperty property, std::string_view value);
    Status executeControl(platform::automation::ControlProperty property);
    // A read straight on the control: no prefix, no cut.
    Outcome<std::string> readDirect(std::string_view path);
    Error notBound(std::string_view path) const;
};

Error toError(const platform::automation::Error& error);

}  // namespace office
