#pragma once
// The smaller tables of a session (dictionary/session.h): a patient's diagnoses, the cities
// of birth, and the read-only ICD-10 catalogue and interpretation knowledge base.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/result.h"
#include "dictionary/stored.h"

namespace dictionary {

class Session;

class Diagnoses {
  public:
    Result<RowId> insert(const DiagnosisRecord& record);
    Status update(RowId id, const DiagnosisRecord& record);
    Status remove(RowId id);
    Result<std::optional<Stored<DiagnosisRecord>>> fetch(RowId id);
    // A patient's diagnoses in DIAG:KEY1 order (newest first).
    Result<std::vector<Stored<DiagnosisRecord>>> ofPatient(std::string_view number);

  private:
    friend class Session;
    explicit Diagnoses(Session* s) : s_(s) {}
    Session* s_;
};

class Cities {
  public:
    Result<RowId> insert(const CityRecord& record);
    Status update(RowId id, const CityRecord& record);
    Status remove(RowId id);
    Result<std::optional<Stored<CityRecord>>> fetch(RowId id);
    // CITY:KEY1, letter case ignored.
    Result<std::optional<Stored<CityRecord>>> fetchByName(std::string_view name);
    // In CITY:KEY1 order, names beginning with the prefix (all for an empty prefix).
    Result<std::vector<Stored<CityRecord>>> list(std::string_view namePrefix = {});

  private:
    friend class Session;
    explicit Cities(Session* s) : s_(s) {}
    Session* s_;
};

class Mkb10Catalogue {
  public:
    // MKB:KEY1, letter case ignored; the code comes back as the catalogue stores it.
    Result<std::optional<Mkb10Record>> fetchByCode(std::string_view code);
    // Every row in the catalogue's own (tree) order.
    Result<std::vector<Mkb10Record>> all();

  private:
    friend class Session;
    explicit Mkb10Catalogue(Session* s) : s_(s) {}
    Session* s_;
};

class KnowledgeBase {
  public:
    Result<std::vector<RubrRecord>> rubrics();  // RUB:K order
    Result<std::optional<RubrRecord>> rubric(std::int16_t numR);
    Result<std::vector<OcenkaRecord>> indicators(std::int16_t numR);  // OCE:K order
    Result<std::vector<PncOcenkaRecord>> subItems(std::int16_t numR, std::int16_t numO);
    // SPO:K: the first record of that rubric, indicator and grade.
    Result<std::optional<SpocRecord>> spoc(std::int16_t numR, std::int16_t numO, std::int16_t numS);
    Result<std::vector<SpectrRecord>> spectr();  // SPE:KEY1 order
    Result<std::optional<FsysRecord>> fsys(std::int32_t channel);
    Result<std::vector<FsysRecord>> allFsys();  // FSY:KEY1 order
    Result<std::vector<SpocRecord>> allSpoc();  // SPO:K order
    Result<std::vector<OcenkaRecord>> allIndicators();
    Result<std::vector<PncOcenkaRecord>> allSubItems();

  private:
    friend class Session;
    explicit KnowledgeBase(Session* s) : s_(s) {}
    Session* s_;
};

}  // namespace dictionary
