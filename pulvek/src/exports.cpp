/*
 * Exposes the library as flat functions, each forwarding to one process-wide Library that is
 * created on first use. Addresses cross the interface as integers. Group getters return pointers
 * to byte images the library owns. InstallEnvironment must run before any other export, because
 * the first call fixes the environment the Library is built with. FillNormaGroup and the norm
 * computation stand apart from the library's recording state.
 */
#include "pulvek/exports.h"

#include <algorithm>

#include "pulvek/library.h"
#include "pulvek/norms.h"

namespace {

// Default-constructed until InstallEnvironment overwrites it.
pulvek::Environment& installed() {
    static pulvek::Environment env;
    return env;
}

// Library takes its Environment by value, so a later change to installed() reaches it only through
// setEnvironment.
pulvek::Library& processLibrary() {
    // Created on first use with whatever environment the host installed by then.
    static pulvek::Library library(installed());
    return library;
}

}  // namespace

void SetTestingTime(std::uint8_t timeByte, std::uint8_t type) {
    processLibrary().SetTestingTime(timeByte, type);
}
void SetStandart(std::uint8_t value) {
    processLibrary().SetStandart(value);
}
void SetTimerParam(std::int32_t periodMs, std::int32_t count) {
    processLibrary().SetTimerParam(periodMs, count);
}
void SetYdirection(std::int32_t mode) {
    processLibrary().SetYdirection(mode);
}
void SetXdirection(std::int32_t mode) {
    processLibrary().SetXdirection(mode);
}
void SetTypeSignal(std::int32_t type) {
    processLibrary().SetTypeSignal(type);
}
void SetHFParam(std::uint8_t on, double p3, double p4) {
    processLibrary().SetHFParam(on, p3, p4);
}
void SetWFParam(std::uint8_t on, double p3, double p4) {
    processLibrary().SetWFParam(on, p3, p4);
}
void SetAFParam(std::uint8_t on, double p3) {
    processLibrary().SetAFParam(on, p3);
}
void SetBFParam(std::uint8_t on, std::int32_t p2, std::int32_t p3, double p5, double p6) {
    processLibrary().SetBFParam(on, p2, p3, p5, p6);
}
void SetCurrentChannel(std::int32_t lead) {
    processLibrary().SetCurrentChannel(lead);
}
std::uint8_t InitialKorvanLibrary(std::int32_t clientWindow, std::int32_t traceWindow,
                                  std::int32_t progressWindow, std::uint8_t sex, std::int32_t age) {
    return processLibrary().InitialKorvanLibrary(clientWindow, traceWindow, progressWindow, sex,
                                                 age);
}
void StartTesting(std::uint8_t monitor) {
    processLibrary().StartTesting(monitor);
}
void StartDevice(std::uint8_t on) {
    processLibrary().StartDevice(on);
}
void CreateAllFilteres() {
    processLibrary().CreateAllFilteres();
}
void KillAllFilteres() {
    processLibrary().KillAllFilteres();
}
// The image is rewritten from the current group on every call, so the pointer's contents reflect
// the moment of the call.
std::intptr_t GetKorvanAddress() {
    return reinterpret_cast<std::intptr_t>(processLibrary().GetKorvanAddress());
}
std::intptr_t GetExtremumAddress() {
    return reinterpret_cast<std::intptr_t>(processLibrary().GetExtremumAddress());
}
// The address must point at a full kKorvanGroupBytes image, which is read field by field into the
// library's group.
void SetKorvanGroup(std::intptr_t address) {
    // The exported interface hands the group's address over as an integer.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    processLibrary().SetKorvanGroup(reinterpret_cast<const std::uint8_t*>(address));
}
std::intptr_t GetNormaAddress(std::uint8_t sex, std::int32_t age) {
    return reinterpret_cast<std::intptr_t>(processLibrary().GetNormaAddress(sex, age));
}
void KillKorvanLibrary() {
    processLibrary().KillKorvanLibrary();
}
// Only the first call has any effect; a null argument keeps the library's own storage.
void PULVEK_INIT(void* errors, void* settings) {
    processLibrary().Init(errors, settings);
}
// Only marks the library as killed; nothing is released here.
void PULVEK_KILL() {
    processLibrary().Kill();
}

// Returns 0 for a null environment or while the library is loaded. processLibrary() runs first, so
// both the singleton and the already constructed library receive the copy.
std::uint8_t InstallEnvironment(const pulvek::Environment* env) {
    pulvek::Library& lib = processLibrary();
    if (!env || lib.state().LIBRARYISLOADED) return 0;
    installed() = *env;
    lib.setEnvironment(*env);
    return 1;
}
// Points at the library's live state, so reads see later changes.
std::intptr_t GetStateAddress() {
    return reinterpret_cast<std::intptr_t>(&processLibrary().state());
}
// Computes norms without the process library. The caller's buffer always receives
// kNormaGroupBytes, a default group when the computation fails. The return value (1 or 0) tells
// which happened.
std::uint8_t FillNormaGroup(std::uint8_t sex, std::int32_t age, std::uint8_t standart,
                            std::int32_t testingTimeMs, double moS, double skoMs,
                            std::intptr_t address) {
    const pulvek::NormaInputs in{.sex = sex,
                                 .ageYears = age,
                                 .testingTimeMs = testingTimeMs,
                                 .moS = moS,
                                 .skoMs = skoMs,
                                 .standartByte = standart};
    const std::optional<pulvek::NormaGroup> norma = pulvek::computeNorma(in);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto* out = reinterpret_cast<std::uint8_t*>(address);
    pulvek::writeBytes(
        norma.value_or(pulvek::NormaGroup{}),
        std::span<std::uint8_t, pulvek::kNormaGroupBytes>(out, pulvek::kNormaGroupBytes));
    return norma ? 1 : 0;
}
// A negative count is treated as zero. The count values are copied out of the caller's memory
// before use, and the return value is the resulting VALIDTESTING share.
std::int32_t CompleteWithSeries(std::intptr_t address, std::int32_t count,
                                std::int32_t testingTimeMs, std::uint8_t sex, std::int32_t age) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* rr = reinterpret_cast<const std::int32_t*>(address);
    return processLibrary().completeWithSeries(
        std::vector<std::int32_t>(rr, rr + std::max(count, 0)), testingTimeMs, sex, age);
}
std::int32_t GetImportedCount() {
    return std::int32_t(processLibrary().importedSignal().size());
}
// The detector's PREVINDRR field, reported as is.
std::int32_t GetLastPeakSample() {
    return processLibrary().detector().PREVINDRR;
}
