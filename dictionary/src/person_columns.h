#pragma once
// The stored columns of PERSONS, the patient record of both products: the one list from which
// the columns of their statements, their count, the binding and the reading are derived, and
// against which both tables' declarations are checked when this builds (schema.cpp). The
// photo is kept apart: in a table of its own beside the main product's, in the row of the
// sibling product's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "dictionary/records.h"
#include "dictionary/sqlite.h"

namespace dictionary::detail {

// How a member of the patient record is stored. Its SQL type follows from its C++ type
// (PersonStorage below).
struct PersonColumn {
    const char* name;
    int width = 0;         // text: the characters the field holds, what a value is cut to
    bool keyed = false;    // text of a case-insensitive key: "<name>_key", its folded key
                           // (platform::text::sortKey), follows it
    bool sibling = false;  // the sibling product stores and reads it too; its other columns
                           // keep their empty values there
};

constexpr PersonColumn value(const char* name) {
    return {name};
}
constexpr PersonColumn text(const char* name, int width) {
    return {name, width};
}
constexpr PersonColumn keyed(const char* name, int width) {
    return {name, width, true};
}
constexpr PersonColumn shared(PersonColumn c) {
    c.sibling = true;
    return c;
}

// The stored members of PersonRecord in the order of their columns. f(column, member) is
// called for each with the member's pointer.
template <class F>
constexpr void forEachPersonColumn(F&& f) {
    namespace w = width;
    using R = PersonRecord;
    f(shared(keyed("number", w::kNumber)), &R::NUMBER);
    f(shared(value("an")), &R::AN);
    f(shared(keyed("firstname", w::kName)), &R::FIRSTNAME);
    f(shared(keyed("secondname", w::kName)), &R::SECONDNAME);
    f(shared(keyed("lastname", w::kName)), &R::LASTNAME);
    f(shared(value("sex")), &R::SEX);
    f(shared(value("birthday")), &R::BIRTHDAY);
    f(shared(value("birthdhour")), &R::BIRTHDHOUR);
    f(shared(value("birthdmin")), &R::BIRTHDMIN);
    f(shared(text("f00", w::kCity)), &R::F00);
    f(shared(value("f01")), &R::F01);
    f(shared(value("f02")), &R::F02);
    f(shared(value("f03")), &R::F03);
    f(shared(value("f04")), &R::F04);
    f(shared(value("lomtangroup")), &R::LOMTANGROUP);
    f(value("growth"), &R::GROWTH);
    f(value("weight"), &R::WEIGHT);
    f(value("adc"), &R::ADC);
    f(value("add_"), &R::ADD);
    f(value("rreal"), &R::RREAL);  // rreal1 .. rreal5
    f(value("anamnez"), &R::ANAMNEZ);
    f(value("anamnezk"), &R::ANAMNEZK);
    f(value("anamnezdate"), &R::ANAMNEZDATE);
    f(value("lastinspectiondate"), &R::LASTINSPECTIONDATE);
    f(text("homephone", w::kPhone), &R::HOMEPHONE);
    f(text("workphone", w::kPhone), &R::WORKPHONE);
    f(text("fax", w::kPhone), &R::FAX);
    f(text("serieinsurancepolicy", w::kPolicySeries), &R::SERIEINSURANCEPOLICY);
    f(text("numberinsurancepolicy", w::kPolicyNumber), &R::NUMBERINSURANCEPOLICY);
    f(text("insurancecompany", w::kInsurer), &R::INSURANCECOMPANY);
    f(value("dateinsurancepolicy"), &R::DATEINSURANCEPOLICY);
    f(text("seriepassport", w::kPassport), &R::SERIEPASSPORT);
    f(text("numberpassport", w::kPassport), &R::NUMBERPASSPORT);
    f(text("doctor", w::kDoctor), &R::DOCTOR);
    f(text("theme", w::kAttribute), &R::THEME);
    f(text("groupname", w::kAttribute), &R::GROUPNAME);
    f(text("factor", w::kAttribute), &R::FACTOR);
    f(value("factormode"), &R::FACTORMODE);
    f(text("reserve1", w::kAttribute), &R::RESERVE1);
    f(text("reserve2", w::kAttribute), &R::RESERVE2);
    f(text("reserve3", w::kAttribute), &R::RESERVE3);
    f(text("memopassport", w::kMemoPassport), &R::MEMOPASSPORT);
    f(text("address", w::kAddress), &R::ADDRESS);
    f(shared(text("comment", w::kPersonComment)), &R::COMMENT);
}

using Anamnez = decltype(PersonRecord::ANAMNEZ);

// How a member of type T is stored: its SQL type, and how many columns it takes (an array of
// numbers one per element, named after the member with the element's number from 1).
template <class T>
struct PersonStorage;
template <>
struct PersonStorage<std::string> {
    static constexpr std::string_view type = "TEXT";
    static constexpr int columns = 1;
};
template <class T>
requires std::is_integral_v<T>
struct PersonStorage<T> {
    static constexpr std::string_view type = "INTEGER";
    static constexpr int columns = 1;
};
template <>
struct PersonStorage<double> {
    static constexpr std::string_view type = "REAL";
    static constexpr int columns = 1;
};
template <std::size_t N>
struct PersonStorage<std::array<double, N>> {
    static_assert(N >= 1 && N <= 9, "numbered by one digit");
    static constexpr std::string_view type = "REAL";
    static constexpr int columns = int(N);
};
// The synthesis group and the anamnesis marks as their bytes.
template <>
struct PersonStorage<platform::lomtan::LomtanGroup> {
    static constexpr std::string_view type = "BLOB";
    static constexpr int columns = 1;
};
template <>
struct PersonStorage<Anamnez> {
    static constexpr std::string_view type = "BLOB";
    static constexpr int columns = 1;
};

// Which of the columns a statement names: all of them (the main product's table), or those
// the sibling product keeps.
enum class PersonColumns { All, Sibling };

constexpr bool takes(PersonColumns which, const PersonColumn& c) {
    return which == PersonColumns::All || c.sibling;
}

// Calls f(name, suffix, type) for each stored column, in order: a keyed text's key column as
// (name, "_key", "TEXT"), an array's elements as (name, "1", ...) and on.
template <class F>
constexpr void forEachStoredPersonColumn(PersonColumns which, F&& f) {
    forEachPersonColumn([&](const PersonColumn& c, auto member) {
        using T = std::remove_cvref_t<decltype(std::declval<PersonRecord&>().*member)>;
        using S = PersonStorage<T>;
        if (!takes(which, c)) return;
        if constexpr (S::columns == 1) {
            f(std::string_view(c.name), std::string_view(), S::type);
        } else {
            constexpr std::string_view digits = "123456789";
            for (int k = 0; k < S::columns; ++k) f(c.name, digits.substr(k, 1), S::type);
        }
        if (c.keyed) f(std::string_view(c.name), std::string_view("_key"), S::type);
    });
}

template <PersonColumns which>
inline constexpr int kPersonColumnCount = [] {
    int n = 0;
    forEachStoredPersonColumn(which, [&](auto...) { ++n; });
    return n;
}();

// Stands for any value in a brace initializer: how many it takes counts an aggregate's members.
struct AnyMember {
    template <class T>
    operator T() const;  // never called: only asked whether it converts
};
template <class T, class... Given>
constexpr int memberCount() {
    if constexpr (requires { T{Given{}..., AnyMember{}}; }) {
        return memberCount<T, Given..., AnyMember>();
    } else {
        return int(sizeof...(Given));
    }
}

// How many entries of the list store that member, and how many that column name.
template <class Member>
constexpr int timesListed(Member member) {
    int n = 0;
    forEachPersonColumn([&](const PersonColumn&, auto other) {
        if constexpr (std::is_same_v<decltype(other), Member>) n += other == member;
    });
    return n;
}
constexpr int timesNamed(std::string_view name) {
    int n = 0;
    forEachPersonColumn([&](const PersonColumn& c, auto) { n += c.name == name; });
    return n;
}

// Every member of the record but the photo is listed once, every column named once; only
// texts have a width, every text has one, and only texts are keyed.
static_assert([] {
    int listed = 0;
    bool sound = true;
    forEachPersonColumn([&](const PersonColumn& c, auto member) {
        using T = std::remove_cvref_t<decltype(std::declval<PersonRecord&>().*member)>;
        constexpr bool isText = std::is_same_v<T, std::string>;
        sound = sound && timesListed(member) == 1 && timesNamed(c.name) == 1 &&
                isText == (c.width > 0) && (isText || !c.keyed);
        ++listed;
    });
    return sound && listed + 1 == memberCount<PersonRecord>();
}());

// The columns a statement names, each followed by `suffix` (" = ?" for an update), separated
// by commas: "number, number_key, an, ...".
std::string personColumnList(PersonColumns which, std::string_view suffix = {});

// As many parameters as the statement names columns: "?, ?, ...".
std::string personPlaceholders(PersonColumns which);

// Binds the record's columns from parameter `first` on, each text cut to its width; returns
// the next free parameter.
int bindPerson(sql::Statement& st, const PersonRecord& r, int first, PersonColumns which);

// A BLOB whose size is not its member's: left at its empty value by readPerson.
struct MisfitBlob {
    const char* column = nullptr;
    std::size_t bytes = 0, expected = 0;
};

// Reads the columns of personColumnList from column `first` on (key columns skipped); the
// first BLOB of a wrong size, when there is one, goes to `misfit`.
PersonRecord readPerson(const sql::Statement& st, int first, PersonColumns which,
                        MisfitBlob* misfit = nullptr);

}  // namespace dictionary::detail
