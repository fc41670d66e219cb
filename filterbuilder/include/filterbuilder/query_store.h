#pragma once
// Named filter queries in a settings file. With P = application name + "_" + procedure
// name, section P_QUERIES lists the names: "ENTRIES" is the number of slots and "ENTRY_" + i
// the name in slot i (a deleted query leaves its slot empty; the count never decreases).
// Section P_<name> holds the conditions: "ENTRIES" their count and "ENTRY_" + i one
// condition as four comma-separated fields (column, operator, value, connector). A field
// holding a comma, a quote or surrounding blanks is written in double quotes with its
// quotes doubled, so that any value survives; plain fields are read as they stand.
//
// Section and key names compare without regard to letter case, so query names do too.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filterbuilder/filter_base.h"
#include "filterbuilder/outcome.h"
#include "platform/ini.h"

namespace filterbuilder {

struct StoredQueryName {
    int slot = 0;  // 1-based slot in P_QUERIES
    std::string name;
    bool operator==(const StoredQueryName&) const = default;
};

// Whether a name can be given to a new query.
enum class NameCheck {
    Ok,
    Empty,       // blank
    Taken,       // a listed query has it (in any letter case), or it names the list itself
    Unstorable,  // a ']' or a line break cannot stand in a section name
};

class QueryStore {
  public:
    // The file is not read until asked; the store keeps a reference to it.
    QueryStore(platform::IniFile& ini, std::string_view appName, std::string_view procName);

    const std::string& prefix() const { return prefix_; }

    // The non-empty names with their slots, in slot order.
    std::vector<StoredQueryName> names() const;
    NameCheck checkName(std::string_view name) const;

    // Writes the conditions under the name: a listed query's section is rewritten, a new
    // name takes the next slot.
    Status save(std::string_view name, const std::vector<Condition>& conditions);
    // The conditions stored under the name; refused when an entry does not read back.
    Outcome<std::vector<Condition>> fetch(std::string_view name) const;
    // Empties the slot and the query's entries.
    Status remove(int slot);

    // One stored line of fields, and back (nullopt for a line that does not read).
    static std::string encodeFields(const std::vector<std::string>& fields);
    static std::optional<std::vector<std::string>> decodeFields(std::string_view line);

  private:
    std::string listSection() const { return prefix_ + "_QUERIES"; }
    std::string querySection(std::string_view name) const;
    // Every entry in one rewrite of the file: a query is never left half written.
    Status write(const std::vector<platform::IniFile::Entry>& entries);
    // Blanks the condition entries of a query's section.
    void clearEntries(std::string_view section, std::vector<platform::IniFile::Entry>& out) const;
    std::optional<int> slotOf(std::string_view name) const;

    platform::IniFile& ini_;
    std::string prefix_;
};

}  // namespace filterbuilder
