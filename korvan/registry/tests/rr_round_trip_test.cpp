// An RR-interval file written for an examination registers the same patient through the
// patient form's import of its patient lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "exam/rr_file.h"
#include "korvan/registry/rr_import.h"
#include "platform/testing/scratch_folder.h"

namespace {

using namespace korvan;

// One patient to write and read back: the strings fill a PersonRecord's fields, and birthday, sex
// and birth time are compared as numbers.
struct Case {
    const char* name;
    const char* number;
    const char* first;
    const char* second;
    const char* last;
    std::int32_t birthday;
    std::uint8_t sex, hour, minute;
    const char* place;
};

}  // namespace

TEST(RrRoundTrip, ThePatientFormImportsThePatientLinesWritten) {
    const Case cases[] = {
        {"an ordinary patient", "00012/07/П", "Иванов", "Петр", "Сидорович", 65000, 1, 7, 45,
         "Омск"},
        {"a woman born at midnight", "1", "Ёлкина", "Анна", "", 70001, 2, 0, 0,
         "Петропавловск-Камчат"},
        {"no birth place", "99999/26/Н", "Ли", "Ян", "Цзы", 80000, 1, 23, 59, ""},
    };
    const platform::testing::ScratchFolder dir("rr_round_trip");
    auto group = std::make_unique<pulvek::KorvanGroup>();
    // Two intervals, kept in RR[1] and RR[2].
    group->N_RR = 2;
    group->RR[1] = 800;
    group->RR[2] = 790;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dictionary::PersonRecord p;
        p.NUMBER = c.number;
        p.FIRSTNAME = c.first;
        p.SECONDNAME = c.second;
        p.LASTNAME = c.last;
        p.BIRTHDAY = c.birthday;
        p.SEX = c.sex;
        p.BIRTHDHOUR = c.hour;
        p.BIRTHDMIN = c.minute;
        p.F00 = c.place;
        dictionary::InspectionRecord x;
        x.RESDATE = 81000;
        x.RESTIME = 4000001;
        // Every case overwrites the same file in the scratch folder.
        const std::filesystem::path file = dir / "RRFile.TXT";
        ASSERT_TRUE(exam::writeRrFile(file, p, x, *group).ok());

        const registry::RrImportResult r = registry::readRrPatient(file);
        ASSERT_TRUE(r.ok()) << int(r.error) << " line " << r.line;
        EXPECT_EQ(r.patient->firstName, c.first);
        EXPECT_EQ(r.patient->secondName, c.second);
        EXPECT_EQ(r.patient->lastName, c.last);
        EXPECT_EQ(r.patient->birthday, c.birthday);
        EXPECT_EQ(r.patient->sex, c.sex);
        EXPECT_EQ(r.patient->birthHour, c.hour);
        EXPECT_EQ(r.patient->birthMinute, c.minute);
        // An empty birth place must still come back present, as an empty string, not as absent.
        ASSERT_TRUE(r.patient->birthPlace.has_value());
        EXPECT_EQ(*r.patient->birthPlace, c.place);
    }
}
