#pragma once
// The patient table of a session (dictionary/session.h): patients stored, changed and deleted
// with what hangs on them, fetched by key, and read as ordered, ranged pages for the registry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/result.h"
#include "dictionary/stored.h"

namespace dictionary {

class Session;

enum class PersonOrder {
    ByNumber,         // PERS:KEY1, registration number descending; blank numbers left out
    ByName,           // PERS:KEY2, surname, given name, patronymic, birthday
    ByRunningNumber,  // PERS:KEY3, running number descending; 0 left out
};

// Narrows a patient list: surnames beginning with the text, letter case ignored (the
// registry's locator on its surname tab).
struct PersonFilter {
    std::string surnamePrefix;
};

class Persons {
  public:
    // The next running number (highest PERS:AN plus 1); insert assigns it when AN is 0.
    Result<std::int32_t> nextAutoNumber();
    // Stores a new patient; fills record.AN when it was 0. The record as stored (cut to the
    // field widths) is what fetch returns.
    Result<RowId> insert(PersonRecord& record);
    // Changes a patient; a changed number is carried to his diagnoses and examinations.
    Status update(RowId id, const PersonRecord& record);
    // Deletes a patient with his diagnoses and examinations.
    Status remove(RowId id);

    Result<std::optional<Stored<PersonRecord>>> fetch(RowId id, bool withPhoto = true);
    // PERS:KEY1: by registration number, letter case ignored.
    Result<std::optional<Stored<PersonRecord>>> fetchByNumber(std::string_view number,
                                                              bool withPhoto = true);
    // PERS:KEY2.
    Result<std::optional<Stored<PersonRecord>>> fetchByName(std::string_view firstName,
                                                            std::string_view secondName,
                                                            std::string_view lastName,
                                                            std::int32_t birthday);

    // Ordered, ranged pages for browse lists: `limit` rows from row `offset` of the order.
    Result<std::int64_t> count(PersonOrder order, const PersonFilter& filter = {});
    Result<std::vector<PersonRow>> page(PersonOrder order, const PersonFilter& filter,
                                        std::int64_t offset, std::int64_t limit);
    // Where a patient stands in the order (row index), or -1 when the order leaves him out.
    Result<std::int64_t> rowOf(PersonOrder order, const PersonFilter& filter, RowId id);
    // Step locator: the row of the first patient at or after `text` in the order's first key
    // component (numbers: the first number, going down, that begins with the text; names:
    // the first surname at or after it). May equal count() when nothing follows.
    Result<std::int64_t> locate(PersonOrder order, const PersonFilter& filter,
                                std::string_view text);

  private:
    friend class Session;
    explicit Persons(Session* s) : s_(s) {}
    Session* s_;
};

}  // namespace dictionary
