#pragma once
// Builds a whole knowledge-base file (Korvan_I.db, Mkb10.db, City.db) from records, for the
// seed tool. The file is written under a temporary name and put in place only when complete,
// so a reader never sees half a knowledge base.

#include <filesystem>
#include <memory>

#include "dictionary/files.h"
#include "dictionary/records.h"
#include "dictionary/result.h"

namespace dictionary {

namespace sql {
class Connection;
}

class DatabaseBuilder {
  public:
    static Result<std::unique_ptr<DatabaseBuilder>> create(const std::filesystem::path& target,
                                                           FileKind kind);
    ~DatabaseBuilder();

    // Each add belongs to the builder's kind; the keys' uniqueness holds as in the tables.
    // A rubric with NUM_R 0 gets the next number (RUB:K is auto-numbered).
    Status add(const Mkb10Record& r);
    Status add(const CityRecord& r);
    Status add(RubrRecord r);
    Status add(const OcenkaRecord& r);
    Status add(const PncOcenkaRecord& r);
    Status add(const SpocRecord& r);
    Status add(const SpectrRecord& r);
    Status add(const FsysRecord& r);

    // Commits and puts the file in place. Without `replace`, an existing target is left
    // untouched and reported.
    Status finish(bool replace);

  private:
    DatabaseBuilder() = default;
    Status kindIs(FileKind k) const;
    std::filesystem::path target_, temp_;
    FileKind kind_ = FileKind::Knowledge;
    std::unique_ptr<sql::Connection> db_;
    bool finished_ = false;
};

}  // namespace dictionary
