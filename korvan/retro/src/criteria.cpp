/*
 * Turns the search dialog's criteria form into four things: its opening values, the controls it
 * enables, the data layer's search criteria and the filter text shown to the operator. openingForm
 * seeds the form from the kept ticks and from either a calling program's preselection or the
 * highlighted patient and examination. enabledControls, searchCriteria and filterText then all
 * read that same form. They share one rule: birthday and sex count only while the patient tick is
 * off. A zero range bound leaves that side open in both the criteria and the text.
 */
#include "korvan/retro/criteria.h"

#include "platform/text.h"

namespace korvan::retro {

namespace text = platform::text;

namespace {

std::string clipped(const std::string& s) {
    return std::string(text::clip(s));
}

// A text between single quotes, a quote inside it doubled.
std::string quoted(const std::string& s) {
    // The clipped text is the one quoted, and each quote inside it is doubled: O'Brien becomes
    // 'O''Brien'.
    std::string out = "'";
    for (char ch : text::clip(s)) {
        out += ch;
        if (ch == '\'') out += '\'';
    }
    return out + "'";
}

// Each attribute's field in the filter text.
struct AttributeFilter {
    Attribute attribute;
    const char* field;
};
// filterText looks an attribute up here by int(a), so the rows must follow the Attribute order;
// the static_assert below checks that.
constexpr AttributeFilter kAttributeFilters[] = {
    {Attribute::Theme, "Insp:Theme"},       {Attribute::GroupName, "Insp:GroupName"},
    {Attribute::Factor, "Insp:Factor"},     {Attribute::Reserve1, "Insp:Reserve1"},
    {Attribute::Reserve2, "Insp:Reserve2"}, {Attribute::Reserve3, "Insp:Reserve3"},
};
static_assert(dictionary::inAttributeOrder(kAttributeFilters));

// Birthday and sex count only while their ticks can be changed.
bool birthdayApplies(const CriteriaForm& f) {
    return f.ticks.byBirthday && !f.ticks.byPatient;
}
bool sexApplies(const CriteriaForm& f) {
    return f.ticks.bySex && !f.ticks.byPatient;
}

}  // namespace

CriteriaForm openingForm(SearchTicks& ticks, const Highlighted& highlighted,
                         const std::optional<Preselection>& preselection) {
    // ticks is the caller's own, so a preselection leaves the patient tick on for later searches
    // too.
    if (preselection) ticks.byPatient = true;
    CriteriaForm f;
    f.ticks = ticks;
    std::int32_t birthday = highlighted.patient.BIRTHDAY;
    std::uint8_t sex = highlighted.patient.SEX;
    if (preselection) {
        f.number = preselection->number;
        const dictionary::PersonRecord blank;
        // A preselection without a record gives a blank surname, an open birthday and sex 0, which
        // becomes 1 below.
        const dictionary::PersonRecord& p = preselection->patient ? *preselection->patient : blank;
        f.surname = p.FIRSTNAME;
        birthday = preselection->patient ? p.BIRTHDAY : 0;
        sex = preselection->patient ? p.SEX : 0;
    } else {
        f.number = highlighted.patient.NUMBER;
        f.surname = highlighted.patient.FIRSTNAME;
    }
    // Cut to the widths of the number and name fields.
    f.number = std::string(text::leftChars(f.number, dictionary::width::kNumber));
    f.surname = std::string(text::leftChars(f.surname, dictionary::width::kName));
    // The date and time ranges open on the highlighted examination's own day and clock value, with
    // both bounds equal.
    f.resdateFrom = f.resdateTo = highlighted.examination.RESDATE;
    f.restimeFrom = f.restimeTo = highlighted.examination.RESTIME;
    f.birthdayFrom = f.birthdayTo = birthday;
    // An unknown sex (0) opens as 1.
    f.sex = sex == 0 ? 1 : sex;
    return f;
}

EnabledControls enabledControls(const CriteriaForm& f) {
    EnabledControls e;
    const SearchTicks& t = f.ticks;
    e.patient = t.byPatient;
    e.birthdayTick = !t.byPatient;
    e.sexTick = !t.byPatient;
    e.birthdayRange = birthdayApplies(f);
    e.sexOption = sexApplies(f);
    e.dateRange = t.byDate;
    e.timeRange = t.byTime;
    for (int a = 0; a < kAttributes; ++a)
        e.attribute[std::size_t(a)] = f.attributes[std::size_t(a)].on;
    e.factorMode = f.factorModeOn;
    return e;
}

dictionary::SearchCriteria searchCriteria(const CriteriaForm& f) {
    dictionary::SearchCriteria c;
    // A zero bound becomes no bound, so that side of the range is open.
    const auto bound = [](std::int32_t v) {
        return v != 0 ? std::optional<std::int32_t>(v) : std::nullopt;
    };
    if (f.ticks.byPatient) c.number = clipped(f.number);
    if (f.ticks.byDate) {
        c.resdateFrom = bound(f.resdateFrom);
        c.resdateTo = bound(f.resdateTo);
    }
    if (f.ticks.byTime) {
        c.restimeFrom = bound(f.restimeFrom);
        c.restimeTo = bound(f.restimeTo);
    }
    if (birthdayApplies(f)) {
        c.birthdayFrom = bound(f.birthdayFrom);
        c.birthdayTo = bound(f.birthdayTo);
    }
    for (int a = 0; a < kAttributes; ++a) {
        const AttributeCriterion& ac = f.attributes[std::size_t(a)];
        // The attribute's pick list names, through a member pointer, which field of the criteria
        // takes its value.
        if (ac.on) c.*dictionary::pickListOf(Attribute(a)).criterion = clipped(ac.value);
    }
    if (f.factorModeOn) c.factorMode = f.factorMode;
    if (sexApplies(f)) c.sex = f.sex;
    return c;
}

std::string filterText(const CriteriaForm& f) {
    std::string out;
    // Every clause is prefixed " AND ", so substr(5) drops the first one. For example, a number
    // "12" with only a date lower bound of 46023 gives "Insp:Number='12' AND Insp:Resdate>=46023".
    // When no clause applies, the result is empty.
    const auto clause = [&](const std::string& c) { out += " AND " + c; };
    const auto range = [&](const char* field, std::int32_t from, std::int32_t to) {
        if (from != 0) clause(std::string(field) + ">=" + std::to_string(from));
        if (to != 0) clause(std::string(field) + "<=" + std::to_string(to));
    };
    if (f.ticks.byPatient) clause("Insp:Number=" + quoted(f.number));
    if (f.ticks.byDate) range("Insp:Resdate", f.resdateFrom, f.resdateTo);
    if (f.ticks.byTime) range("Insp:Restime", f.restimeFrom, f.restimeTo);
    if (birthdayApplies(f)) range("Pers:BirthDay", f.birthdayFrom, f.birthdayTo);
    const auto attribute = [&](Attribute a) {
        const AttributeCriterion& ac = f.attribute(a);
        if (ac.on) clause(std::string(kAttributeFilters[int(a)].field) + "=" + quoted(ac.value));
    };
    // Clauses come in a fixed order of their own, with the factor mode between Factor and Reserve1
    // rather than in attribute order.
    attribute(Attribute::Theme);
    attribute(Attribute::GroupName);
    attribute(Attribute::Factor);
    if (f.factorModeOn) clause("Insp:FactorMode=" + std::to_string(int(f.factorMode)));
    attribute(Attribute::Reserve1);
    attribute(Attribute::Reserve2);
    attribute(Attribute::Reserve3);
    if (sexApplies(f)) clause("Pers:Sex=" + std::to_string(int(f.sex)));
    return out.empty() ? out : out.substr(5);
}

}  // namespace korvan::retro
