#pragma once
// A working folder as the main program leaves it, for the report generator's tests and
// benchmark: Korvan.INI naming DataBase and DataBase1, a knowledge base whose every text names
// its own key, the shipped report template, and patients with their examinations.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "pulvek/groups.h"

namespace ostrel::testing {

namespace fs = std::filesystem;

// The knowledge base's texts, each naming its key, so a report shows which were chosen.
std::string stateName(int zakl);           // SPO:SUBNAM_O of (1, 0, zakl)
std::string stateText(int zakl);           // SPO:MEM of (1, 0, zakl)
std::string recommendationText(int zakl);  // SPO:MEM of (2, 0, zakl)
std::string criterionName(int k, int grade);
std::string criterionText(int k, int grade);

// A conclusion whose texts carry what could end a command early: quotes, a closing parenthesis,
// a comma, a line break, the path language's own words.
inline constexpr int kTrickyConclusion = 13;

// The knowledge-base file with those texts for every conclusion and criterion grade.
void buildKnowledge(const fs::path& file);
// The shipped report template, zipped into `workingFolder`/Template/Ostrel.doc.
void writeShippedTemplate(const fs::path& workingFolder);

class WorkingFolder {
  public:
    // `template_` false leaves Template/Ostrel.doc out.
    explicit WorkingFolder(bool withTemplate = true);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const fs::path& path() const { return path_; }
    // Korvan.INI with these folders and band convention.
    void writeSettings(const std::string& workDir, const std::string& workDir1,
                       int standartByte = 0);
    dictionary::Session& tables();
    // Stores a patient with the number; the record as stored.
    dictionary::Stored<dictionary::PersonRecord> addPatient(dictionary::PersonRecord p);
    dictionary::RowId addExamination(const dictionary::InspectionRecord& r,
                                     const std::vector<std::uint8_t>& blob);
    // Replaces an examination's BLOB by `bytes` zero bytes, past the data layer.
    void damageBlob(dictionary::RowId id, int bytes);
    // Replaces it by `blob` (a damaged one of the stored size), past the data layer.
    void replaceBlob(dictionary::RowId id, const std::vector<std::uint8_t>& blob);

  private:
    fs::path path_;
    std::unique_ptr<dictionary::Session> session_;
};

// A patient of the fixture.
dictionary::PersonRecord patient(const std::string& number, std::uint8_t sex = 2);
// An examination of that patient.
dictionary::InspectionRecord examination(const std::string& number, std::int32_t resdate,
                                         std::int32_t restime);

// A result group with chosen regulation values and indices, every other field zero: an
// examination whose report is known in advance.
std::unique_ptr<pulvek::KorvanGroup> chosenResult(std::uint32_t pars,
                                                  std::array<std::int32_t, 5> criteria,
                                                  std::uint8_t zakl);

}  // namespace ostrel::testing
