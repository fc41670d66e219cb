#pragma once
// The pick lists of the knowledge-base folder (their files: pickListPath in dictionary/files.h)
// and what each one fills: one list per examination attribute, and the doctors' names. The
// windows that offer a list, the retrospective search and the seed tool's check take the file,
// the stored field and the record members of an attribute from this table; their own captions
// and control names stay with them, in rows keyed by its entries (inAttributeOrder).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/inspections.h"
#include "dictionary/records.h"

namespace dictionary {

// The attributes an examination records and a patient keeps for his next one, each picked from
// a list of its own: in the order every window shows them. The stage (FACTORMODE) has no list.
enum class Attribute { Theme, GroupName, Factor, Reserve1, Reserve2, Reserve3 };

struct AttributePickList {
    Attribute attribute;
    const char* field;     // the stored field ("THEME"); windows name its control after it
    const char* fileName;  // its list in the knowledge-base folder
    std::string InspectionRecord::*inspection;
    std::string PersonRecord::*person;         // the patient's value for his next examination
    std::string ExaminationAttributes::*next;  // the next examination's (GLO:PARAM)
    std::optional<std::string> SearchCriteria::*criterion;  // the retrospective search's
};

inline constexpr AttributePickList kAttributePickLists[] = {
    {Attribute::Theme, "THEME", "Theme.txt", &InspectionRecord::THEME, &PersonRecord::THEME,
     &ExaminationAttributes::THEME, &SearchCriteria::theme},
    {Attribute::GroupName, "GROUPNAME", "Group.txt", &InspectionRecord::GROUPNAME,
     &PersonRecord::GROUPNAME, &ExaminationAttributes::GROUPNAME, &SearchCriteria::groupName},
    {Attribute::Factor, "FACTOR", "Factor.txt", &InspectionRecord::FACTOR, &PersonRecord::FACTOR,
     &ExaminationAttributes::FACTOR, &SearchCriteria::factor},
    {Attribute::Reserve1, "RESERVE1", "Reserve1.txt", &InspectionRecord::RESERVE1,
     &PersonRecord::RESERVE1, &ExaminationAttributes::RESERVE1, &SearchCriteria::reserve1},
    {Attribute::Reserve2, "RESERVE2", "Reserve2.txt", &InspectionRecord::RESERVE2,
     &PersonRecord::RESERVE2, &ExaminationAttributes::RESERVE2, &SearchCriteria::reserve2},
    {Attribute::Reserve3, "RESERVE3", "Reserve3.txt", &InspectionRecord::RESERVE3,
     &PersonRecord::RESERVE3, &ExaminationAttributes::RESERVE3, &SearchCriteria::reserve3},
};
inline constexpr int kAttributeCount = int(std::size(kAttributePickLists));

// The doctors' names (PERS:DOCTOR, INSP:DOCTOR, who established a diagnosis): a list of no
// attribute.
inline constexpr const char* kDoctorPickList = "doctor.txt";

constexpr const AttributePickList& pickListOf(Attribute a) {
    return kAttributePickLists[std::size_t(a)];
}

// Every pick list of the folder: the attributes' in their order, then the doctors'.
inline constexpr std::array<const char*, kAttributeCount + 1> kPickLists = [] {
    std::array<const char*, kAttributeCount + 1> files{};
    for (int i = 0; i < kAttributeCount; ++i) files[i] = kAttributePickLists[i].fileName;
    files[kAttributeCount] = kDoctorPickList;
    return files;
}();

// True when a window's own rows for the attributes (with a member `attribute`) are one per
// attribute, in the table's order, so that its captions and names go with the right one.
template <class Row, std::size_t N>
constexpr bool inAttributeOrder(const Row (&rows)[N]) {
    if (int(N) != kAttributeCount) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].attribute != Attribute(i)) return false;
    }
    return true;
}

// Each attribute in its place, with a field, a list and members of its own; the doctors' list
// is none of them.
static_assert([] {
    for (int i = 0; i < kAttributeCount; ++i) {
        const AttributePickList& a = kAttributePickLists[i];
        if (a.attribute != Attribute(i)) return false;
        if (std::string_view(a.fileName) == kDoctorPickList) return false;
        for (int j = 0; j < i; ++j) {
            const AttributePickList& b = kAttributePickLists[j];
            if (std::string_view(a.field) == b.field ||
                std::string_view(a.fileName) == b.fileName || a.inspection == b.inspection ||
                a.person == b.person || a.next == b.next || a.criterion == b.criterion) {
                return false;
            }
        }
    }
    return true;
}());

}  // namespace dictionary
