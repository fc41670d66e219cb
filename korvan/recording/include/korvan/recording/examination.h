#pragma once
// The new examination around a recording: its attributes and first fields before the test,
// the copy of the library's groups when the test ends, and the electrocardiograph the
// recording opens.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/session.h"
#include "platform/vasto2.h"
#include "pulvek/groups.h"

namespace korvan::recording {

// The attributes the pre-test dialog starts from: the patient's usual ones.
dictionary::ExaminationAttributes attributesOf(const dictionary::PersonRecord& patient);
// A pick-list entry as an attribute field takes it: its first 10 characters; nothing when the
// pick list returned nothing (the field then keeps what was typed).
std::optional<std::string> attributeChoice(std::string_view picked);
// The new record before its test: the patient's number, the date and time of the recording
// and the attributes; doctor and comment blank.
dictionary::InspectionRecord primeExamination(std::string_view number, std::int32_t resdate,
                                              std::int32_t restime,
                                              const dictionary::ExaminationAttributes& attributes);

// What the window keeps of a finished test.
struct FinishedTest {
    // The groups as the library left them, which the examination stores (KGT:VALIDTESTING is
    // the share of the test not covered by normal intervals).
    pulvek::AnalysisGroups analysis;
    // The window's own copy of the result group; its KGT:VALIDTESTING becomes the quality.
    std::unique_ptr<pulvek::KorvanGroup> group;
};
// Copies the library's two byte images (780,665 and 360 readable bytes).
FinishedTest copyFinishedTest(const std::uint8_t* korvanImage, const std::uint8_t* extremumImage);

// The device a setting names ("sim[:...]", "none", "playback:<file>"), or the one the
// environment variable KORVAN_DEVICE names when it is set; null with the reason when the text
// cannot be used.
std::unique_ptr<platform::vasto2::Device> makeConfiguredDevice(const std::string& setting,
                                                               const platform::Clock& clock,
                                                               std::string* problem = nullptr);

}  // namespace korvan::recording
