#pragma once
// Stand-in for the electrocardiograph's device library: the same calls, with backends of our
// own (a simulated patient, playback of a recorded signal, no device attached) and the three
// signal filters the library runs on every block.
//
// Every call returns a LONG status, 0 meaning success, unless it names a result.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/winsys.h"

namespace platform::vasto2 {

using Long = std::int32_t;

// The 28-byte device record; only CHANNELS is used by the acquisition: a read delivers frames
// of CHANNELS + 1 LONG values whose first three are the right-arm, left-arm and left-leg
// electrode potentials (about one count per microvolt).
struct DeviceInfo {
    Long DEVICEMODEL = 0;
    Long SERIALNUMBER = 0;
    std::int16_t WYEAR = 0, WMONTH = 0, WDAYOFWEEK = 0, WDAY = 0, WHOUR = 0, WMINUTE = 0,
                 WSECOND = 0, WMILLISECONDS = 0;
    Long CHANNELS = 0;
};
static_assert(sizeof(DeviceInfo) == 28, "the device record is 28 bytes");

// Status codes of the stand-in (non-zero is failure).
constexpr Long kOk = 0;
constexpr Long kErrNoDevice = 1;      // unknown device identifier
constexpr Long kErrNotOpen = 2;       // call needs an opened device
constexpr Long kErrDisconnected = 3;  // the device was unplugged
constexpr Long kErrBadArgument = 4;
constexpr Long kErrBadHandle = 5;  // unknown filter handle

class Device {
  public:
    virtual ~Device() = default;

    // Device functions.
    virtual Long Vt2GetID(Long index) = 0;  // identifier of the attached device, 0 when none
    virtual Long Vt2Info(Long id, DeviceInfo& info, Long size) = 0;
    virtual Long Vt2Open(Long id) = 0;
    virtual Long Vt2Reset(Long id) = 0;
    virtual Long Vt2SetSampling(Long id, Long samplesPerSecond) = 0;
    virtual Long Vt2GetSampling(Long id, Long& samplesPerSecond) = 0;
    virtual Long Vt2GetResolution(Long id, Long& resolution) = 0;
    virtual Long Vt2Start(Long id) = 0;
    virtual Long Vt2Stop(Long id) = 0;
    // Copies the whole frames received since the last read, at most `bytes` bytes, into
    // buffer and sets countBytes; frames that do not fit stay queued for the next read.
    virtual Long Vt2Read(Long id, Long* buffer, Long bytes, Long& countBytes) = 0;
    virtual Long Vt2Close(Long id) = 0;

    // Filters: each handle keeps its state from call to call. Process calls may work in place
    // (source == destination).
    virtual Long HFCreate() = 0;  // first-order high-pass
    virtual Long HFSet(Long handle, double samplingRate, double timeConstantS, double cutoffHz) = 0;
    virtual Long HFProcess32(Long handle, const Long* source, Long* destination, Long n) = 0;
    virtual Long HFDestroy(Long handle) = 0;
    virtual Long WFCreate() = 0;  // moving-average low-pass
    virtual Long WFSet(Long handle, double samplingRate, double firstNullHz, double windowS) = 0;
    virtual Long WFProcess32(Long handle, const Long* source, Long* destination, Long n) = 0;
    virtual Long WFDestroy(Long handle) = 0;
    virtual Long AFCreate() = 0;  // adaptive mains notch
    virtual Long AFSetEx(Long handle, double samplingRate, double suppressHz) = 0;
    virtual Long AFProcess32(Long handle, const Long* source, Long* destination, Long n) = 0;
    virtual Long AFDestroy(Long handle) = 0;
};

// Creates the device a setting names: "sim[:key=value,...]" (a simulated patient), "none",
// or "playback:<file>" (a recorded signal). The clock paces the samples. Returns null with a
// message in error when the text cannot be used.
std::unique_ptr<Device> makeDevice(const std::string& description, const platform::Clock& clock,
                                   std::string* error = nullptr);

}  // namespace platform::vasto2
