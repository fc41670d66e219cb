/*
 * Turns the one column list of the patient record into SQL text and moves a record's members in
 * and out of statements. personColumnList and personPlaceholders spell out the columns and
 * parameters, and bindPerson and readPerson walk the same list in the same order, so their slots
 * line up: a keyed text takes two slots (its value, then its folded key), and an array of numbers
 * takes one slot per element. A stored BLOB of the wrong size leaves its member empty rather than
 * failing the read.
 */
#include "person_columns.h"

#include <cstring>
#include <span>
#include <vector>

#include "internal.h"

namespace dictionary::detail {

namespace {

namespace lomtan = platform::lomtan;

// The rows are laid end to end, row 0 first: the layout readPerson copies back row by row, and the
// size it demands, sizeof(Anamnez).
std::vector<std::uint8_t> anamnezBytes(const Anamnez& a) {
    std::vector<std::uint8_t> v;
    v.reserve(sizeof(Anamnez));
    for (const auto& row : a) v.insert(v.end(), row.begin(), row.end());
    return v;
}

// Calls f(column, member) for the columns a statement names.
template <class F>
void forEachTaken(PersonColumns which, F&& f) {
    forEachPersonColumn([&](const PersonColumn& c, auto member) {
        if (takes(which, c)) f(c, member);
    });
}

}  // namespace

// With the sibling columns and suffix " = ?" this gives "number = ?, number_key = ?, an = ?,
// firstname = ?, firstname_key = ?, ...", the SET list of an update; a comma goes only before the
// second and later names.
std::string personColumnList(PersonColumns which, std::string_view suffix) {
    std::string list;
    forEachStoredPersonColumn(
        which, [&](std::string_view name, std::string_view nameSuffix, std::string_view) {
            if (!list.empty()) list += ", ";
            list.append(name).append(nameSuffix).append(suffix);
        });
    return list;
}

std::string personPlaceholders(PersonColumns which) {
    const int n = which == PersonColumns::All ? kPersonColumnCount<PersonColumns::All>
                                              : kPersonColumnCount<PersonColumns::Sibling>;
    std::string list;
    for (int i = 0; i < n; ++i) list += i ? ", ?" : "?";
    return list;
}

int bindPerson(sql::Statement& st, const PersonRecord& r, int first, PersonColumns which) {
    int i = first;
    forEachTaken(which, [&](const PersonColumn& c, auto member) {
        const auto& v = r.*member;
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            st.bind(i++, cut(v, c.width));
            // The key column directly follows its text, as in personColumnList, and is folded from
            // the same cut value.
            if (c.keyed) st.bind(i++, keyOf(v, c.width));
        } else if constexpr (std::is_integral_v<T>) {
            st.bind(i++, std::int64_t(v));
        } else if constexpr (std::is_same_v<T, double>) {
            st.bind(i++, v);
        } else if constexpr (std::is_same_v<T, lomtan::LomtanGroup>) {
            std::array<std::uint8_t, lomtan::kLomtanGroupBytes> bytes{};
            lomtan::writeBytes(v, bytes);
            st.bindBlob(i++, bytes);
        } else if constexpr (std::is_same_v<T, Anamnez>) {
            st.bindBlob(i++, anamnezBytes(v));
        } else {
            for (double d : v) st.bind(i++, d);
        }
    });
    return i;
}

PersonRecord readPerson(const sql::Statement& st, int first, PersonColumns which,
                        MisfitBlob* misfit) {
    PersonRecord r;
    int i = first;
    const auto misfits = [&](const PersonColumn& c, std::size_t bytes, std::size_t expected) {
        if (bytes == expected) return false;
        // Only the first misfit is kept: a later one never overwrites a column already recorded.
        if (misfit && !misfit->column) *misfit = {c.name, bytes, expected};
        return true;
    };
    forEachTaken(which, [&](const PersonColumn& c, auto member) {
        auto& v = r.*member;
        using T = std::remove_cvref_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            v = st.text(i++);
            // The key column is only written, never read back; skipping it keeps the following
            // columns aligned.
            if (c.keyed) ++i;
        } else if constexpr (std::is_integral_v<T>) {
            v = static_cast<T>(st.i64(i++));
        } else if constexpr (std::is_same_v<T, double>) {
            v = st.real(i++);
        } else if constexpr (std::is_same_v<T, lomtan::LomtanGroup>) {
            const std::vector<std::uint8_t> bytes = st.blob(i++);
            // On a wrong size the index has already moved past this column, so later members still
            // read their own columns, and this one keeps its default value.
            if (misfits(c, bytes.size(), lomtan::kLomtanGroupBytes)) return;
            v = lomtan::readLomtanGroup(std::span<const std::uint8_t, lomtan::kLomtanGroupBytes>(
                bytes.data(), bytes.size()));
        } else if constexpr (std::is_same_v<T, Anamnez>) {
            const std::vector<std::uint8_t> bytes = st.blob(i++);
            if (misfits(c, bytes.size(), sizeof(Anamnez))) return;
            for (std::size_t row = 0; row < v.size(); ++row) {
                std::memcpy(v[row].data(), bytes.data() + row * v[row].size(), v[row].size());
            }
        } else {
            for (double& d : v) d = st.real(i++);
        }
    });
    return r;
}

}  // namespace dictionary::detail
