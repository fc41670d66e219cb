#pragma once
// What crosses the exported interface of libpulvek.so besides the byte images of the groups:
// the messages and statuses, the host's services the library works through, and the layout of
// the library state under the names it exports. Plain data only; hosts include this through
// exports.h and never see the library's classes.

#include <cstdint>

#include "platform/vasto2.h"
#include "platform/winsys.h"

namespace pulvek {

using Long = std::int32_t;
using Byte = std::uint8_t;

// Messages posted to the host window (wParam always 0).
constexpr std::uint32_t kMsgTestComplete = platform::kWmUser + 3;    // lParam KGT:VALIDTESTING
constexpr std::uint32_t kMsgDeviceError = platform::kWmUser + 6;     // lParam 0
constexpr std::uint32_t kMsgNewRR = platform::kWmUser + 7;           // lParam interval, ms
constexpr std::uint32_t kMsgLowQuality = platform::kWmUser + 8;      // lParam intervals in 5 s
constexpr std::uint32_t kMsgDetectionArmed = platform::kWmUser + 9;  // lParam 0

// Statuses of InitialKorvanLibrary.
constexpr Byte kLoaded = 0;
constexpr Byte kNoDevice = 1;
constexpr Byte kAlreadyLoaded = 2;

// What the library needs from its host process. All pointers must outlive the library's use.
struct Environment {
    platform::WindowSystem* windows = nullptr;
    platform::TimerService* timers = nullptr;
    platform::UserInterface* ui = nullptr;
    platform::vasto2::Device* device = nullptr;
};

// The library state under the names it exports.
struct LibraryState {
    Byte LIBRARYISLOADED = 0;
    Byte MONITOR = 0;
    Byte TESTCOMPLETE = 0;
    Byte TESTINGTIMEBYTE = 0;
    Long TESTINGTIME = 0;   // ms
    Byte TESTINGTYPE = 0;   // 0 device; 1, 2, 11, 12 imported signal
    Byte STANDARTBYTE = 0;  // band and norm convention
    platform::Handle WCHANDLE = 0;
    Long FREQUENCY = 1000;   // samples per second
    double IKVANT = 1000.0;  // samples per second the trace and the detector assume
    Long TIMERPERIOD = 0;    // ms
    Long READCOUNT = 0;      // the read count handed to SetTimerParam; kept, never used
    platform::TimerId TIMERID = 0;
    platform::TimerId CHECKSIGNAL_TIMERID = 0;
    Long CHECKSIGNAL_TIMERPERIOD = 0;  // ms
    Long CURRENTCHANNEL = 0;           // lead 1..6
    Byte HF_BYTE = 0, WF_BYTE = 0, AF_BYTE = 0;
    double HF_PARAM3 = 0, HF_PARAM4 = 0, WF_PARAM3 = 0, WF_PARAM4 = 0, AF_PARAM3 = 0;
    Byte BF_BYTE = 0;
    Long BF_PARAM2 = 0, BF_PARAM3 = 0;
    double BF_PARAM5 = 0, BF_PARAM6 = 0;
    Long VT2DEVICE_ID = 0;
    Long VT2ERRORCODE = 0;
    platform::vasto2::DeviceInfo VT2_DEVICEINFO;
    Long VT2_SAMPLING = 0, VT2_RESOLUTION = 0;
    Long VT2HF_ID = 0, VT2WF_ID = 0, VT2AF_ID = 0;
    Long GTYPE = 1;
    Byte EXTR = 0;
    Long MODA = 1;  // seconds across the trace panel
    Long MODA_Y = 1, FACTOR = 0;
    Byte PATIENTSEX = 0;
    Long PATIENTAGE = 0;  // whole years
};

}  // namespace pulvek
