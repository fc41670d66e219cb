#pragma once
// The records of the keyed tables as plain structs with their stored field names. Text is
// UTF-8; a STRING(n) field holds n characters and a CSTRING(n) n - 1, and longer values are
// cut to that width when stored, as assigning to the field does. Trailing blanks are not
// kept (fixed-width fields are blank-padded, so "Иванов" and "Иванов   " are the same value).
// Dates are day numbers, times clock values (dictionary/dates.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/lomtan.h"

namespace dictionary {

// The row of a record in its table: stable while the record exists. Records of a table with
// duplicate keys are told apart only by it.
using RowId = std::int64_t;

// Field widths in characters (what a value is cut to).
namespace width {
inline constexpr int kNumber = 12;  // PERS:NUMBER, INSP:NUMBER, DIAG:NUMBER
inline constexpr int kName = 19;    // PERS:FIRSTNAME/SECONDNAME/LASTNAME, CSTRING(20)
inline constexpr int kCity = 20;    // PERS:F00, CITY:F00
inline constexpr int kPhone = 10;
inline constexpr int kPolicySeries = 6;
inline constexpr int kPolicyNumber = 14;
inline constexpr int kInsurer = 15;
inline constexpr int kPassport = 6;
inline constexpr int kDoctor = 20;     // PERS:DOCTOR, INSP:DOCTOR
inline constexpr int kAttribute = 10;  // theme, group, factor, reserves
inline constexpr int kMemoPassport = 255;
inline constexpr int kAddress = 255;
inline constexpr int kPersonComment = 10000;
inline constexpr int kInspectionComment = 5000;
inline constexpr int kDiagnosisCode = 6;
inline constexpr int kDiagnosisName = 160;
inline constexpr int kDiagnosisDoctor = 24;
inline constexpr int kDiagnosisComment = 300;
inline constexpr int kRubricName = 32;
inline constexpr int kIndicatorName = 30;
inline constexpr int kSubItemName = 40;
inline constexpr int kSpocName = 60;
inline constexpr int kMemo20k = 20000;
inline constexpr int kMemo10k = 10000;
inline constexpr int kMemo1k = 1000;
}  // namespace width

// PERSONS: a patient.
struct PersonRecord {
    std::string NUMBER;      // registration number; links examinations and diagnoses
    std::int32_t AN = 0;     // running number (PERS:KEY3, auto-numbered when 0 on insert)
    std::string FIRSTNAME;   // surname
    std::string SECONDNAME;  // given name
    std::string LASTNAME;    // patronymic
    std::uint8_t SEX = 1;    // 1 male, 2 female
    std::int32_t BIRTHDAY = 0;
    std::uint8_t BIRTHDHOUR = 0;
    std::uint8_t BIRTHDMIN = 0;
    std::string F00;                // birth place (a CITY name)
    std::int16_t F01 = 0, F02 = 0;  // longitude degrees, minutes
    std::int16_t F03 = 0, F04 = 0;  // latitude degrees, minutes
    platform::lomtan::LomtanGroup LOMTANGROUP;
    double GROWTH = 0, WEIGHT = 0, ADC = 0, ADD = 0;
    std::array<double, 5> RREAL{};  // RREAL1..RREAL5
    std::array<std::array<std::uint8_t, 20>, 12> ANAMNEZ{};
    std::array<std::array<std::uint8_t, 20>, 12> ANAMNEZK{};
    std::int32_t ANAMNEZDATE = 0;
    std::int32_t LASTINSPECTIONDATE = 0;
    std::string HOMEPHONE, WORKPHONE, FAX;
    std::string SERIEINSURANCEPOLICY, NUMBERINSURANCEPOLICY, INSURANCECOMPANY;
    std::int32_t DATEINSURANCEPOLICY = 0;
    std::string SERIEPASSPORT, NUMBERPASSPORT;
    std::string DOCTOR;
    std::string THEME, GROUPNAME, FACTOR;
    std::uint8_t FACTORMODE = 1;  // 1 background, 2 during, 3 after the experiment
    std::string RESERVE1, RESERVE2, RESERVE3;
    std::string MEMOPASSPORT;  // memo, 255
    std::string ADDRESS;       // memo, 255
    std::string COMMENT;       // memo, 10000
    // BLOB: the picture file's bytes. nullopt when not loaded; an update with nullopt keeps
    // the stored photo, an empty vector removes it.
    std::optional<std::vector<std::uint8_t>> PHOTO;

    bool operator==(const PersonRecord&) const = default;
};

// A patient as lists show it (no memos, no BLOB).
struct PersonRow {
    RowId id = 0;
    std::string NUMBER;
    std::int32_t AN = 0;
    std::string FIRSTNAME, SECONDNAME, LASTNAME;
    std::int32_t BIRTHDAY = 0;
    std::uint8_t SEX = 0;
    bool operator==(const PersonRow&) const = default;
};

// INSPECTION: an examination (without its analysis BLOB).
struct InspectionRecord {
    std::string NUMBER;  // the patient's registration number
    std::int32_t RESDATE = 0;
    std::int32_t RESTIME = 0;
    std::string DOCTOR;
    std::string THEME, GROUPNAME, FACTOR;
    std::uint8_t FACTORMODE = 0;
    std::string RESERVE1, RESERVE2, RESERVE3;
    std::string COMMENT;  // memo, 5000
    bool operator==(const InspectionRecord&) const = default;
};

// GLO:PARAM: the attributes the next examination takes (theme, group, factor, stage and three
// reserves), chosen before a recording or given by a calling program's request. A patient
// keeps his usual values in the same fields of PERSONS.
struct ExaminationAttributes {
    std::string THEME, GROUPNAME, FACTOR;  // 10 characters each
    std::uint8_t FACTORMODE = 0;           // 1 background, 2 during, 3 after the experiment
    std::string RESERVE1, RESERVE2, RESERVE3;
    bool operator==(const ExaminationAttributes&) const = default;
};

// An examination as the list of one patient's examinations shows it.
struct InspectionRow {
    RowId id = 0;
    std::string NUMBER;
    std::int32_t RESDATE = 0;
    std::int32_t RESTIME = 0;
    bool operator==(const InspectionRow&) const = default;
};

// DIAGNOSIS: a diagnosis of a patient.
struct DiagnosisRecord {
    std::string NUMBER;
    std::int32_t FIRSTDATE = 0;  // established
    std::string DIAGNOSISCODE;   // ICD-10 code
    std::string DIAGNOSISNAME;
    std::string FIRSTNAME;      // who established it
    std::uint8_t TYPE = 0;      // 1 = withdrawn
    std::int32_t LASTDATE = 0;  // withdrawn on
    std::string LASTNAME;       // who withdrew it
    std::string COMMENT;        // memo, 300
    bool operator==(const DiagnosisRecord&) const = default;
};

// MKB10: a row of the ICD-10 catalogue.
struct Mkb10Record {
    std::string DIAGNOSISCODE;
    std::string DIAGNOSISNAME;
    std::int32_t LEVEL = 0;  // 1 the top level (chapters), deeper levels larger
    double W = 0;
    std::uint8_t FLAG = 0;
    bool operator==(const Mkb10Record&) const = default;
};

// CITY: a city with its coordinates.
struct CityRecord {
    std::string F00;                // name
    std::int16_t F01 = 0, F02 = 0;  // longitude degrees, minutes
    std::int16_t F03 = 0, F04 = 0;  // latitude degrees, minutes
    std::int16_t F05 = 0;
    bool operator==(const CityRecord&) const = default;
};

// The interpretation knowledge base.
struct RubrRecord {
    std::int16_t NUM_R = 0;
    std::string NAME_R;
    std::string MEM;  // memo, 20000
    bool operator==(const RubrRecord&) const = default;
};

struct OcenkaRecord {
    std::int16_t NUM_R = 0;
    std::int16_t NUM_O = 0;
    std::string NAM_O;
    std::string MEM;  // memo, 20000
    bool operator==(const OcenkaRecord&) const = default;
};

struct PncOcenkaRecord {
    std::int16_t NUM_R = 0;
    std::int16_t NUM_O = 0;
    std::int16_t NUM_PNC = 0;
    std::string NAME_PNC;
    std::array<std::string, 5> MEMO;     // MEMO1..MEMO5, 1000 each
    std::array<std::string, 5> MEMOTXT;  // MEMOTXT1..MEMOTXT5, 1000 each
    bool operator==(const PncOcenkaRecord&) const = default;
};

struct SpocRecord {
    std::int16_t NUM_R = 0;
    std::int16_t NUM_O = 0;
    std::int16_t NUM_S = 0;
    std::string SUBNAM_O;
    std::string MEM;     // memo, 20000
    std::string MEMTXT;  // memo, 20000
    bool operator==(const SpocRecord&) const = default;
};

struct SpectrRecord {
    double FREQUENCY = 0;                         // Hz
    std::array<std::int32_t, 4> NUMBERCHANELL{};  // NUMBERCHANELL1..4, channel 1..12
    std::array<double, 4> VALUECHANELL{};         // VALUECHANELL1..4, weights
    // [k] is MEMRTF(k+1) / MEMTXT(k+1) for men and ..W for women.
    std::array<std::string, 3> MEMRTF, MEMRTFW;  // 20000 each
    std::array<std::string, 3> MEMTXT, MEMTXTW;  // 10000 each
    bool operator==(const SpectrRecord&) const = default;
};

struct FsysRecord {
    std::int32_t NUMBERCHANELL = 0;
    // M or W: men or women; P or M at the end: hyperfunction or hypofunction.
    std::string MEMRTFMP, MEMRTFMM, MEMRTFWP, MEMRTFWM;  // 20000 each
    std::string MEMTXTMP, MEMTXTMM, MEMTXTWP, MEMTXTWM;  // 10000 each
    bool operator==(const FsysRecord&) const = default;
};

}  // namespace dictionary
