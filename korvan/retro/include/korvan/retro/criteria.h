#pragma once
// The criteria of the retrospective search as the dialog holds them: their defaults at each
// opening, which controls are enabled, the data layer's criteria they make, and the filter text
// that states them for the operator (never evaluated: the values travel to the engine bound).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "dictionary/pick_lists.h"
#include "dictionary/records.h"
#include "dictionary/session.h"

namespace korvan::retro {

// The five ticks that keep their state from one opening of the dialog to the next.
struct SearchTicks {
    bool byPatient = true;    // "По фамилии"
    bool byDate = false;      // "По дате обследования"
    bool byTime = false;      // "По времени"
    bool byBirthday = false;  // "По дате рождения"
    bool bySex = false;       // "По полу"
    bool operator==(const SearchTicks&) const = default;
};

// The attributes in the order of the dialog and of the filter text (their pick lists and the
// criteria they set: dictionary/pick_lists.h).
using Attribute = dictionary::Attribute;
inline constexpr int kAttributes = dictionary::kAttributeCount;

struct AttributeCriterion {
    bool on = false;
    std::string value;  // at most 10 characters
    bool operator==(const AttributeCriterion&) const = default;
};

struct CriteriaForm {
    SearchTicks ticks;
    std::string number;                             // the chosen patient's registration number
    std::string surname;                            // shown beside it
    std::int32_t resdateFrom = 0, resdateTo = 0;    // day numbers; 0 = no bound
    std::int32_t restimeFrom = 0, restimeTo = 0;    // clock values; 0 = no bound
    std::int32_t birthdayFrom = 0, birthdayTo = 0;  // day numbers; 0 = no bound
    std::uint8_t sex = 1;                           // 1 male, 2 female
    std::array<AttributeCriterion, kAttributes> attributes;
    bool factorModeOn = false;
    std::uint8_t factorMode = 1;  // 1 "Фон", 2 "Во время", 3 "После эксперимента"

    AttributeCriterion& attribute(Attribute a) { return attributes[std::size_t(a)]; }
    const AttributeCriterion& attribute(Attribute a) const { return attributes[std::size_t(a)]; }
    bool operator==(const CriteriaForm&) const = default;
};

// What the registry had highlighted when the command started (blank records when nothing).
struct Highlighted {
    dictionary::PersonRecord patient;
    dictionary::InspectionRecord examination;
};

// A calling program's request to search one patient: his number, and his record when it was
// found under that number.
struct Preselection {
    std::string number;
    std::optional<dictionary::PersonRecord> patient;
};

// The form at an opening: the ticks as left, every range a single point at the highlighted
// patient and examination, attributes off and the stage "Фон". A preselection names the patient
// instead (and turns the patient tick on in `ticks`); his birthday and sex are the defaults when
// he was found, none otherwise, and never another patient's surname beside his number.
CriteriaForm openingForm(SearchTicks& ticks, const Highlighted& highlighted,
                         const std::optional<Preselection>& preselection);

struct EnabledControls {
    bool patient = false;        // the number, "...", the surname and their prompts
    bool birthdayTick = false;   // the tick "По дате рождения"
    bool sexTick = false;        // the tick "По полу"
    bool birthdayRange = false;  // the birthday entries, prompts and calendar buttons
    bool sexOption = false;
    bool dateRange = false;
    bool timeRange = false;
    std::array<bool, kAttributes> attribute{};  // entry and "..." of each attribute
    bool factorMode = false;
    bool operator==(const EnabledControls&) const = default;
};

EnabledControls enabledControls(const CriteriaForm& form);

// The criteria the form states. A tick the operator cannot change (birthday and sex while a
// patient is chosen) adds nothing: the patient's own examinations are what is asked for.
dictionary::SearchCriteria searchCriteria(const CriteriaForm& form);

// The same criteria written as a filter expression ("Insp:Number='…' AND
// Insp:Resdate>=…"), every clause whole, quotes inside values doubled. For display only.
std::string filterText(const CriteriaForm& form);

}  // namespace korvan::retro
