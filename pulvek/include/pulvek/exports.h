#pragma once
// The exported interface of the shared library libpulvek.so: C functions over the one
// process-wide library instance. Addresses travel as intptr_t (pointers do not fit a LONG on
// 64-bit systems). Hosts copy the groups at once: 780,665, 360 and 600 bytes.

#include <cstdint>

#include "pulvek/library.h"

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

namespace pulvek {

// Gives the process-wide library the host's window system, timers, dialogs and device. Call
// before InitialKorvanLibrary; a call while a test is loaded is ignored (returns false).
__attribute__((visibility("default"))) bool installEnvironment(const Environment& env);
// The process-wide library, for hosts that show its state (not part of the C interface).
__attribute__((visibility("default"))) Library& processLibrary();

}  // namespace pulvek
