/*
 * Builds the parts of a new examination. Attributes move between the patient, the shared attribute
 * set and the inspection record through the pick-list table's member pointers, and a picked value
 * is cut to the attribute width. The library's two raw group images are decoded into a
 * FinishedTest, and a device is made from a configuration setting.
 */
#include "korvan/recording/examination.h"

#include <span>

#include "dictionary/pick_lists.h"
#include "platform/text.h"
#include "platform/vasto2_sim.h"

namespace korvan::recording {

// Each pick list holds member pointers into the person and into the attributes, so one loop copies
// every listed attribute; FACTORMODE is copied on its own after it.
dictionary::ExaminationAttributes attributesOf(const dictionary::PersonRecord& p) {
    dictionary::ExaminationAttributes a;
    for (const dictionary::AttributePickList& l : dictionary::kAttributePickLists)
        a.*l.next = p.*l.person;
    a.FACTORMODE = p.FACTORMODE;
    return a;
}

// A blank pick gives nullopt, so the caller keeps the field as it is; otherwise the pick is cut to
// at most kAttribute characters.
std::optional<std::string> attributeChoice(std::string_view picked) {
    if (platform::text::isBlank(picked)) return std::nullopt;
    return std::string(
        platform::text::leftChars(picked, std::size_t(dictionary::width::kAttribute)));
}

dictionary::InspectionRecord primeExamination(std::string_view number, std::int32_t resdate,
                                              std::int32_t restime,
                                              const dictionary::ExaminationAttributes& a) {
    dictionary::InspectionRecord r;
    r.NUMBER = std::string(number);
    r.RESDATE = resdate;
    r.RESTIME = restime;
    // The same table read in the other direction fills the record's inspection members; number,
    // date and time are set exactly as given.
    for (const dictionary::AttributePickList& l : dictionary::kAttributePickLists)
        r.*l.inspection = a.*l.next;
    r.FACTORMODE = a.FACTORMODE;
    return r;
}

// Each pointer must address at least its group's full byte count, because the fixed-extent spans
// read exactly that many bytes. The decoded korvan group is dereferenced, so decodeImages must
// yield one.
FinishedTest copyFinishedTest(const std::uint8_t* korvanImage, const std::uint8_t* extremumImage) {
    const std::span<const std::uint8_t, pulvek::kKorvanGroupBytes> korvan(
        korvanImage, pulvek::kKorvanGroupBytes);
    const std::span<const std::uint8_t, pulvek::kExtremumGroupBytes> extremum(
        extremumImage, pulvek::kExtremumGroupBytes);
    FinishedTest t{pulvek::decodeImages(korvan, extremum), nullptr};
    t.group = std::make_unique<pulvek::KorvanGroup>(*t.analysis.korvan);
    return t;
}

std::unique_ptr<platform::vasto2::Device> makeConfiguredDevice(const std::string& setting,
                                                               const platform::Clock& clock,
                                                               std::string* problem) {
    // The setting is turned into a device description before makeDevice sees it; problem is passed
    // through unchanged.
    return platform::vasto2::makeDevice(platform::vasto2::deviceDescriptionFor(setting), clock,
                                        problem);
}

}  // namespace korvan::recording
