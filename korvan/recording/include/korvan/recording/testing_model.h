#pragma once
// How the recording window answers the operator and the acquisition library, without widgets:
// the state of the test (monitoring, recording, finished, or stopped for good), the message
// line with its colour, the warning icon, the RR readout and which buttons work. The window
// shows what view() holds after each step and does the library calls each step names.

#include <cstdint>
#include <string>
#include <string_view>

#include "korvan/recording/summary.h"
#include "platform/winsys.h"
#include "pulvek/interface.h"

namespace korvan::recording {

inline constexpr platform::ColorRef kRed = platform::rgb(255, 0, 0);
inline constexpr platform::ColorRef kGreen = platform::rgb(0, 128, 0);

// Events of the library's messages WM_USER+3 .. WM_USER+9, as the window receives them. The
// library never posts WM_USER+4 and +5; the window still names them.
inline constexpr std::uint32_t kEventTestComplete = pulvek::kMsgTestComplete;
inline constexpr std::uint32_t kEventTestFatal = platform::kWmUser + 4;
inline constexpr std::uint32_t kEventTestSpare = platform::kWmUser + 5;
inline constexpr std::uint32_t kEventDeviceError = pulvek::kMsgDeviceError;
inline constexpr std::uint32_t kEventNewRR = pulvek::kMsgNewRR;
inline constexpr std::uint32_t kEventLowQuality = pulvek::kMsgLowQuality;
inline constexpr std::uint32_t kEventDetectionArmed = pulvek::kMsgDetectionArmed;

// The warning timer that follows a poor-signal message.
inline constexpr int kWarningTimerMs = 3000;

struct TestingView {
    std::string message;  // ?MESSAGESTRING
    platform::ColorRef messageColor = kRed;
    bool messageVisible = false;
    bool warningIcon = false;  // ?IMAGE2; the message then stands right of it
    std::int32_t rrMs = 0;     // ?RRVALUE, blank when 0
    std::string startCaption = "Старт";
    bool startEnabled = true;
    bool saveEnabled = false;    // ?OK
    bool optionsEnabled = true;  // ?OPTIONS
    bool leadEnabled = true;     // ?GLO:CURRENTCHANNEL
    bool warningTimer = false;   // the window timer runs
    bool operator==(const TestingView&) const = default;
};

// The RR readout: up to four digits and " мс.", blank for 0; an interval of more digits (or
// below 0) shows the overflow marks "####" in their place.
inline constexpr std::int32_t kRrReadoutMaxMs = 9999;
inline constexpr std::string_view kRrReadoutOverflow = "####";
std::string rrText(std::int32_t rrMs);

class TestingModel {
  public:
    const TestingView& view() const { return view_; }
    // MONITOR: 1 while only monitoring, 0 while a test records.
    std::uint8_t monitor() const { return monitor_; }
    // TESTCOMPLETE: a usable test waits to be saved.
    bool testComplete() const { return testComplete_; }
    // The quality of the finished test (0 before one finished).
    std::int32_t quality() const { return quality_; }
    // This window's InitialKorvanLibrary loaded the library: it unloads it when it closes
    // (which does nothing when the library has closed itself since, after a device error).
    bool loadedLibrary() const { return loadedLibrary_; }
    // Nothing more can be recorded in this window (device gone, library not loaded, or a test
    // finished).
    bool stopped() const { return !view_.startEnabled; }

    // The result of InitialKorvanLibrary.
    void libraryLoaded(std::uint8_t status);
    // "Старт"/"Стоп": returns the new MONITOR, the argument of StartTesting.
    std::uint8_t toggleStart();
    // A library event and its lParam (kEventTestComplete is handled by finishTest, after the
    // window has copied the groups; here it only ends the recording state).
    void libraryEvent(std::uint32_t event, std::intptr_t lParam);
    // The test ended with the library's uncovered percentage; returns its quality class.
    Quality finishTest(std::int32_t uncoveredPercent);
    void warningTimerFired();
    // The examination was stored: nothing waits to be saved any more.
    void saved();

  private:
    void say(std::string text, platform::ColorRef color);
    void stopForGood();

    TestingView view_;
    std::uint8_t monitor_ = 1;
    bool testComplete_ = false;
    bool loadedLibrary_ = false;
    std::int32_t quality_ = 0;
};

}  // namespace korvan::recording
