#include "pulvek/exports.h"

namespace pulvek {

namespace {
Environment& installed() {
    static Environment env;
    return env;
}
}  // namespace

Library& processLibrary() {
    // Created on first use with whatever environment the host installed by then.
    static Library library(installed());
    return library;
}

bool installEnvironment(const Environment& env) {
    Library& lib = processLibrary();
    if (lib.state().LIBRARYISLOADED) return false;
    installed() = env;
    lib.setEnvironment(env);
    return true;
}

}  // namespace pulvek

using pulvek::processLibrary;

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
std::intptr_t GetKorvanAddress() {
    return reinterpret_cast<std::intptr_t>(processLibrary().GetKorvanAddress());
}
std::intptr_t GetExtremumAddress() {
    return reinterpret_cast<std::intptr_t>(processLibrary().GetExtremumAddress());
}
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
void PULVEK_INIT(void* errors, void* settings) {
    processLibrary().Init(errors, settings);
}
void PULVEK_KILL() {
    processLibrary().Kill();
}
