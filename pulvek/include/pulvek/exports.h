#pragma once
// The exported interface of the shared library libpulvek.so: C functions over the one
// process-wide library instance, and nothing else (everything inside is hidden). Addresses
// travel as intptr_t (pointers do not fit a LONG on 64-bit systems). Hosts copy the groups at
// once: 780,665, 360 and 600 bytes, and read them with the analysis codec (groups.h).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pulvek/groups.h"
#include "pulvek/interface.h"

#if defined(__GNUC__)
#define PULVEK_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define PULVEK_EXPORT extern "C"
#endif

PULVEK_EXPORT void SetTestingTime(std::uint8_t timeByte, std::uint8_t type);
PULVEK_EXPORT void SetStandart(std::uint8_t value);
PULVEK_EXPORT void SetTimerParam(std::int32_t periodMs, std::int32_t count);
PULVEK_EXPORT void SetYdirection(std::int32_t mode);
PULVEK_EXPORT void SetXdirection(std::int32_t mode);
PULVEK_EXPORT void SetTypeSignal(std::int32_t type);
PULVEK_EXPORT void SetHFParam(std::uint8_t on, double p3, double p4);
PULVEK_EXPORT void SetWFParam(std::uint8_t on, double p3, double p4);
PULVEK_EXPORT void SetAFParam(std::uint8_t on, double p3);
PULVEK_EXPORT void SetBFParam(std::uint8_t on, std::int32_t p2, std::int32_t p3, double p5,
                              double p6);
PULVEK_EXPORT void SetCurrentChannel(std::int32_t lead);
PULVEK_EXPORT std::uint8_t InitialKorvanLibrary(std::int32_t clientWindow, std::int32_t traceWindow,
                                                std::int32_t progressWindow, std::uint8_t sex,
                                                std::int32_t age);
PULVEK_EXPORT void StartTesting(std::uint8_t monitor);
PULVEK_EXPORT void StartDevice(std::uint8_t on);
PULVEK_EXPORT void CreateAllFilteres();
PULVEK_EXPORT void KillAllFilteres();
PULVEK_EXPORT std::intptr_t GetKorvanAddress();
PULVEK_EXPORT std::intptr_t GetExtremumAddress();
PULVEK_EXPORT void SetKorvanGroup(std::intptr_t address);
PULVEK_EXPORT std::intptr_t GetNormaAddress(std::uint8_t sex, std::int32_t age);
PULVEK_EXPORT void KillKorvanLibrary();
// The init and kill entries: the host's error and settings managers (opaque to the library).
PULVEK_EXPORT void PULVEK_INIT(void* errors, void* settings);
PULVEK_EXPORT void PULVEK_KILL();

// --- besides the entry points above: what the hosts need from the running library ----------

// Gives the library the host's window system, timers, dialogs and device (`env` and what it
// points to must outlive the library's use of them). Call before InitialKorvanLibrary; while a
// test is loaded nothing changes and 0 is returned, else 1.
PULVEK_EXPORT std::uint8_t InstallEnvironment(const pulvek::Environment* env);
// The address of the library state (pulvek::LibraryState), for hosts that show it; read only.
PULVEK_EXPORT std::intptr_t GetStateAddress();
// NORMAGROUP for a stored result, leaving the library's own groups and settings alone: the
// 600 bytes GetNormaAddress(sex, age) gives after SetStandart(standart) and SetKorvanGroup of
// a result with these KGT:TESTINGTIME (ms), KGT:MO (s) and KGT:SKO (ms), written to
// `address`. A host that shows stored results while a test records asks this. Returns 1, or 0
// when the result's values cannot have come from the analysis (a damaged stored result): then
// the group written is all zero, as GetNormaAddress gives it.
PULVEK_EXPORT std::uint8_t FillNormaGroup(std::uint8_t sex, std::int32_t age, std::uint8_t standart,
                                          std::int32_t testingTimeMs, double moS, double skoMs,
                                          std::intptr_t address);
// For the test host and the programs' tests:
// Runs the end-of-test analysis over `count` RR intervals (LONG ms at `address`) as a
// completed recording of this patient would, without a device; returns KGT:VALIDTESTING.
PULVEK_EXPORT std::int32_t CompleteWithSeries(std::intptr_t address, std::int32_t count,
                                              std::int32_t testingTimeMs, std::uint8_t sex,
                                              std::int32_t age);
// The number of samples the last signal import loaded (0: none).
PULVEK_EXPORT std::int32_t GetImportedCount();
// The sample of the last R peak the detector accepted in the recording.
PULVEK_EXPORT std::int32_t GetLastPeakSample();

// The same for C++ hosts, over the exported functions.
namespace pulvek {

inline bool installEnvironment(const Environment& env) {
    return InstallEnvironment(&env) != 0;
}

inline const LibraryState& processState() {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the interface hands addresses over as integers
    return *reinterpret_cast<const LibraryState*>(GetStateAddress());
}

// The norms of a stored result as the loaded library gives them; the signature of
// pulvek::normaOf, for whatever asks the one or the other.
inline std::optional<NormaGroup> libraryNorma(const KorvanGroup& korvan, Byte sex, Long ageYears,
                                              Byte standartByte) {
    std::array<std::uint8_t, kNormaGroupBytes> image{};
    if (FillNormaGroup(sex, ageYears, standartByte, korvan.TESTINGTIME, korvan.MO, korvan.SKO,
                       reinterpret_cast<std::intptr_t>(image.data())) == 0)
        return std::nullopt;
    NormaGroup norma;
    readBytes(image, norma);
    return norma;
}

inline Long completeWithSeries(const std::vector<Long>& rrMs, Long testingTimeMs, Byte sex,
                               Long age) {
    return CompleteWithSeries(reinterpret_cast<std::intptr_t>(rrMs.data()), Long(rrMs.size()),
                              testingTimeMs, sex, age);
}

}  // namespace pulvek
