#pragma once
// The request tests' data folders: patients and examinations put in through the data layer,
// each examination with a BLOB patterned after its date (so that a whole one can be told from
// a damaged one) and its search indices, and the checks read straight from the files.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "dictionary/testing/database_faults.h"

namespace korvan::requests::testing {

inline std::vector<std::uint8_t> patternedBlob(std::int32_t seed) {
    std::vector<std::uint8_t> blob(pulvek::kAnalysisBlobBytes);
    for (std::size_t i = 0; i < blob.size(); i += 89) blob[i] = std::uint8_t(seed * 7 + i);
    return blob;
}

class Tables {
  public:
    // Data folders "DataBase" and "DataBase1" under `root` (a fresh temporary folder when
    // empty).
    explicit Tables(std::filesystem::path root = {}) {
        if (root.empty()) {
            owned_ = std::make_unique<QTemporaryDir>();
            root = owned_->path().toStdString();
        }
        root_ = root;
        std::filesystem::create_directories(root_ / "DataBase");
        std::filesystem::create_directories(root_ / "DataBase1");
        paths_ =
            dictionary::tablePaths((root_ / "DataBase").string(), (root_ / "DataBase1").string());
    }

    const std::filesystem::path& root() const { return root_; }
    const dictionary::TablePaths& paths() const { return paths_; }

    dictionary::Session& session() {
        if (!session_) {
            auto s = dictionary::Session::open(paths_);
            if (!s) ADD_FAILURE() << s.error().message;
            if (s) session_ = std::move(*s);
        }
        return *session_;
    }
    void closeSession() { session_.reset(); }

    dictionary::RowId addPatient(const std::string& number, const std::string& surname = "Иванов") {
        dictionary::PersonRecord p;
        p.NUMBER = number;
        p.FIRSTNAME = surname;
        p.SECONDNAME = "Иван";
        p.LASTNAME = number;  // the name key must differ from patient to patient
        p.BIRTHDAY = 65000;
        p.SEX = 1;
        auto id = session().persons().insert(p);
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }
    dictionary::RowId addExamination(const std::string& number, std::int32_t date,
                                     std::int32_t time,
                                     const std::vector<std::uint8_t>* blob = nullptr,
                                     const std::string& comment = {}) {
        dictionary::InspectionRecord r;
        r.NUMBER = number;
        r.RESDATE = date;
        r.RESTIME = time;
        r.COMMENT = comment;
        const auto analysis = pulvek::decodeAnalysisBlob(blob ? *blob : patternedBlob(date));
        auto id = session().inspections().insert(r, analysis ? &*analysis : nullptr);
        if (!id) ADD_FAILURE() << id.error().message;
        return id ? *id : 0;
    }

    std::int64_t examinationsOf(const std::string& number) {
        auto n = session().inspections().countOfPatient(number);
        return n ? *n : -1;
    }
    std::vector<std::int32_t> datesOf(const std::string& number) {
        std::vector<std::int32_t> out;
        auto rows = session().inspections().pageOfPatient(number, 0, 100000);
        if (rows)
            for (const auto& r : *rows) out.push_back(r.RESDATE);
        return out;
    }
    // Every examination of the patient is whole: its BLOB as it was put in and its indices.
    void expectWhole(const std::string& number, std::int64_t count) {
        auto rows = session().inspections().pageOfPatient(number, 0, 100000);
        ASSERT_TRUE(rows);
        EXPECT_EQ(std::int64_t(rows->size()), count) << number;
        for (const auto& r : *rows) {
            auto blob = session().inspections().readBlob(r.id);
            ASSERT_TRUE(blob) << number << " " << r.RESDATE << ": " << blob.error().message;
            EXPECT_EQ(*blob, patternedBlob(r.RESDATE)) << number << " " << r.RESDATE;
            auto x = session().inspections().readIndices(r.id);
            ASSERT_TRUE(x);
            EXPECT_TRUE(x->has_value()) << number << " " << r.RESDATE;
        }
    }
    // Rows of a table of the examination file, counted by SQLite itself.
    std::int64_t rows(const std::string& table) const {
        return dictionary::testing::queryNumber(paths_.inspection, "SELECT count(*) FROM " + table);
    }

  private:
    std::unique_ptr<QTemporaryDir> owned_;
    std::filesystem::path root_;
    dictionary::TablePaths paths_;
    std::unique_ptr<dictionary::Session> session_;
};

}  // namespace korvan::requests::testing
