#pragma once
// For tests: damages a stored examination's analysis behind the data layer's back, as a damaged
// or foreign file would hold it: a BLOB of another size, or one of the stored size whose fields
// hold values that no analysis stores.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dictionary/records.h"
#include "exam/testing/blob_of.h"
#include "pulvek/groups.h"

namespace exam::testing {

namespace detail {

// Runs `sql` with the BLOB bound as parameter 1 (or zeroblob(bytes) when `blob` is null) and
// the row id as parameter 2; exactly one row must change.
inline void updateStoredBlob(const std::filesystem::path& inspectionFile, dictionary::RowId id,
                             const char* sql, const std::vector<std::uint8_t>* blob, int bytes) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(inspectionFile.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    if (blob) {
        sqlite3_bind_blob(st, 1, blob->data(), int(blob->size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_int(st, 1, bytes);
    }
    sqlite3_bind_int64(st, 2, id);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(h);
    EXPECT_EQ(sqlite3_changes(h), 1);
    sqlite3_finalize(st);
    sqlite3_close(h);
}

template <class T>
void setEvery(T& field, double value) {
    if constexpr (std::is_floating_point_v<T>) {
        field = value;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Through 64 bits: a negative value wraps into an unsigned field as the bytes would.
        field = static_cast<T>(static_cast<std::int64_t>(value));
    } else {
        for (auto& item : field) setEvery(item, value);
    }
}

template <class T>
struct Leaf {
    using type = T;
};
template <class T, std::size_t N>
struct Leaf<pulvek::Array1<T, N>> {
    using type = typename Leaf<T>::type;
};

// The fields of the fuzz table by their element type: REALs, LONGs and ULONGs, and BYTEs.
template <class Field>
inline constexpr bool kRealField =
    std::is_floating_point_v<typename Leaf<std::remove_cvref_t<Field>>::type>;
template <class Field>
inline constexpr bool kLongField =
    !kRealField<Field> && sizeof(typename Leaf<std::remove_cvref_t<Field>>::type) == 4;
template <class Field>
inline constexpr bool kByteField = sizeof(typename Leaf<std::remove_cvref_t<Field>>::type) == 1;

}  // namespace detail

// Replaces the BLOB with `bytes` zero bytes.
inline void resizeStoredBlob(const std::filesystem::path& inspectionFile, dictionary::RowId id,
                             int bytes) {
    detail::updateStoredBlob(inspectionFile, id,
                             "UPDATE inspection_blob SET korvangroup = zeroblob(?) WHERE id = ?",
                             nullptr, bytes);
}

// What a damaged REAL field was found holding, and their neighbours: beyond any index, not
// finite, the denormals, and -1 (a rate or a spread below zero).
inline const std::vector<double>& extremeReals() {
    static const std::vector<double> v = {1e308,
                                          -1e308,
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN(),
                                          4.9e-324,
                                          -2.2e-310,
                                          -1};
    return v;
}
// The same for the 32-bit integer fields (LONG and ULONG): their ends and a negative count.
inline const std::vector<double>& extremeLongs() {
    static const std::vector<double> v = {double(std::numeric_limits<std::int32_t>::max()),
                                          double(std::numeric_limits<std::int32_t>::min()), -1};
    return v;
}
// And for the BYTE fields (the conclusion, the beat types): no conclusion, the first code past
// the last conclusion, and the byte's end.
inline const std::vector<double>& extremeBytes() {
    static const std::vector<double> v = {0, 21, 255};
    return v;
}

// One field of the stored groups ("KGT:MATO", "EGT:EXTREMUMVALUE") with every element set to a
// value; an integer field takes it converted through 64 bits.
struct FieldDamage {
    std::string field;
    double value = 0;
    bool real = false;  // a REAL field
    bool byte = false;  // a BYTE field
};

inline std::string describe(const FieldDamage& d) {
    return d.field + " = " + std::to_string(d.value);
}

// The fuzz table: every REAL field with each extreme REAL, every LONG and ULONG field with
// each extreme integer, every BYTE field (the conclusion, the beat types) with each extreme
// byte. The short field (the ECG, any sample of which a recording may hold) is left out.
inline std::vector<FieldDamage> fieldDamages() {
    std::vector<FieldDamage> out;
    const auto add = [&](const char* name, const auto& field) {
        if constexpr (detail::kRealField<decltype(field)>) {
            for (const double v : extremeReals()) out.push_back({name, v, true});
        } else if constexpr (detail::kLongField<decltype(field)>) {
            for (const double v : extremeLongs()) out.push_back({name, v, false});
        } else if constexpr (detail::kByteField<decltype(field)>) {
            for (const double v : extremeBytes()) out.push_back({name, v, false, true});
        }
    };
    const auto korvan = std::make_unique<pulvek::KorvanGroup>();
    const pulvek::ExtremumGroup peaks;
    pulvek::forEachField(*korvan, add);
    pulvek::forEachField(peaks, add);
    return out;
}

inline void applyDamage(pulvek::KorvanGroup& korvan, pulvek::ExtremumGroup& peaks,
                        const FieldDamage& d) {
    const auto set = [&](const char* name, auto& field) {
        if (d.field == name) detail::setEvery(field, d.value);
    };
    pulvek::forEachField(korvan, set);
    pulvek::forEachField(peaks, set);
}

// Every REAL field of both groups set to `value` (NaN too).
inline void damageEveryReal(pulvek::KorvanGroup& korvan, pulvek::ExtremumGroup& peaks,
                            double value) {
    const auto set = [&](const char*, auto& field) {
        if constexpr (detail::kRealField<decltype(field)>) detail::setEvery(field, value);
    };
    pulvek::forEachField(korvan, set);
    pulvek::forEachField(peaks, set);
}
// Every LONG and ULONG field of both groups set to `value`.
inline void damageEveryLong(pulvek::KorvanGroup& korvan, pulvek::ExtremumGroup& peaks,
                            double value) {
    const auto set = [&](const char*, auto& field) {
        if constexpr (detail::kLongField<decltype(field)>) detail::setEvery(field, value);
    };
    pulvek::forEachField(korvan, set);
    pulvek::forEachField(peaks, set);
}

// The BLOB of the groups with one field damaged, of the stored size.
inline std::vector<std::uint8_t> damagedBlob(const pulvek::KorvanGroup& korvan,
                                             const pulvek::ExtremumGroup& peaks,
                                             const FieldDamage& d) {
    auto k = std::make_unique<pulvek::KorvanGroup>(korvan);
    pulvek::ExtremumGroup e = peaks;
    applyDamage(*k, e, d);
    return blobOf(*k, e);
}

// Replaces the stored BLOB with `blob` (of any size).
inline void replaceStoredBlob(const std::filesystem::path& inspectionFile, dictionary::RowId id,
                              const std::vector<std::uint8_t>& blob) {
    detail::updateStoredBlob(inspectionFile, id,
                             "UPDATE inspection_blob SET korvangroup = ? WHERE id = ?", &blob, 0);
}

}  // namespace exam::testing
