// The patient lines of an RR-interval file against names that are not files and mutations of a
// real file.

#include <gtest/gtest.h>

#include "korvan/registry/rr_import.h"
#include "platform/testing/mutations.h"
#include "platform/testing/special_files.h"

using namespace korvan::registry;

namespace {

TEST(FaultRrImportFile, DevicesAndFifosAreRefusedWithoutBlocking) {
    platform::testing::SpecialFiles special;
    EXPECT_EQ(readRrPatient(special.fifo()).error, RrImportError::NotAFile);
    EXPECT_EQ(readRrPatient(special.device()).error, RrImportError::NotAFile);
    EXPECT_EQ(readRrPatient(special.folder()).error, RrImportError::CannotRead);
}

// An RR-interval file as the results window writes it: nine patient lines in Windows-1251,
// then the series.
const std::string kRrFile =
    "00012/07/\xCF\r\n\xC8\xE2\xE0\xED\xEE\xE2\r\n\xCF\xE5\xF2\xF0\r\n"
    "\xD1\xE8\xE4\xEE\xF0\xEE\xE2\xE8\xF7\r\n65000\r\n1\r\n7\r\n45\r\n\xCE\xEC\xF1\xEA\r\n"
    "80000\r\n3600001\r\nN_RR=4\r\n1   812\r\n2   790\r\n3   805\r\n4   798\r\n";

TEST(FaultFuzzRrImport, MutatedFilesGiveAReportOrAPatientWithinItsFields) {
    std::size_t read = 0, refused = 0;
    for (const std::string& bytes : platform::testing::mutations(kRrFile, 300, 3112)) {
        const RrImportResult r = parseRrPatient(bytes);
        if (!r.ok()) {
            ++refused;
            EXPECT_NE(r.error, RrImportError::None);
            EXPECT_GE(r.line, 1);
            EXPECT_LE(r.line, 9);
            continue;
        }
        ++read;
        const RrPatient& p = *r.patient;
        EXPECT_GT(p.birthday, 0);
        EXPECT_TRUE(p.sex == 1 || p.sex == 2);
        EXPECT_LE(p.birthHour, 23);
        EXPECT_LE(p.birthMinute, 59);
        for (const std::string* s : {&p.firstName, &p.secondName, &p.lastName}) {
            EXPECT_LE(s->size(), 20u * 3);  // twenty characters of UTF-8
        }
    }
    EXPECT_GT(read, 0u);
    EXPECT_GT(refused, 0u);
}

}  // namespace
