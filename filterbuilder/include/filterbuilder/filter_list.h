#pragma once
// The editable query list: the declared columns, the operator and connector lists that the
// cell editors offer, the editing rules that keep a query terminated, drops of
// "column;value" texts, and named queries kept in a settings file (filterbuilder/query_store.h).
// The windows that ask for a query's name, let the user pick or delete a saved query and show
// messages are reached through FilterPrompts, so that this class needs no widgets.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filterbuilder/filter_base.h"
#include "filterbuilder/query_store.h"
#include "platform/ini.h"

namespace filterbuilder {

// The texts of the query list's own windows and messages.
namespace texts {
inline constexpr std::string_view kError = "Error!";
inline constexpr std::string_view kNotTerminated =
    "Query is not terminated by 'DONE' or '...) DONE'";
inline constexpr std::string_view kNameExists = "This Query name already exists!";
inline constexpr std::string_view kNameUnstorable = "A Query name cannot contain ']'!";
inline constexpr std::string_view kConfirm = "Please confirm!";
inline constexpr std::string_view kDeleteQuestion = "Ok to delete this query?";
inline constexpr std::string_view kNotSaved = "The query could not be saved!";
inline constexpr std::string_view kNotRead = "The query could not be read!";
inline constexpr std::string_view kNotDeleted = "The query could not be deleted!";
}  // namespace texts

// The windows of the query list, as the window layer provides them.
class FilterPrompts {
  public:
    virtual ~FilterPrompts() = default;
    // The "Query Name" window: the name entered (refusing names the store cannot take while
    // it is open), or an empty text when cancelled.
    virtual std::string askQueryName(const QueryStore& store) = 0;
    // The "Query List" window over the stored names (deleting through the store while it is
    // open): the name chosen, or nullopt when cancelled.
    virtual std::optional<std::string> chooseQuery(QueryStore& store) = 0;
    virtual void showError(std::string_view text, std::string_view caption) = 0;
};

// What a host that holds only the interface can do.
class IFilter {
  public:
    virtual ~IFilter() = default;
    virtual bool save(std::string_view unused) = 0;
    virtual bool saveAs(std::string_view unused) = 0;
    virtual bool load(std::string_view unused) = 0;
    // The expression when the query is terminated and well-formed, else empty.
    virtual std::string getFilter() = 0;
    virtual void addCol(std::string_view name, std::string_view sqlName, std::int32_t dataType,
                        std::string_view picture, bool caseSensitive) = 0;
};

class CFilterList : public CFilterBase, public IFilter {
  public:
    CFilterList() = default;
    ~CFilterList() override = default;

    // Set by the host before init().
    std::string APPNAME, PROCNAME;
    std::string CURRENTQUERY;              // the name of the query being edited; empty when unnamed
    std::string DEFAULTOPEONDROP;          // operator of a condition created by a drop
    std::vector<std::string> COLQ;         // column names offered by the column editor
    std::vector<std::string> CONNECTOPEQ;  // connectors offered by the connector editor

    // The settings file: the host's settings object, kept by reference (DISPOSEINI 0); or one
    // of our own on `file`, read as `kind` says, which this list keeps and disposes of
    // (DISPOSEINI 1); that always succeeds and returns 1.
    void initIni(platform::IniFile& ini);
    std::uint8_t initIni(const std::filesystem::path& file, platform::IniFile::Encoding kind);
    std::uint8_t DISPOSEINI() const { return ownIni_ ? 1 : 0; }
    platform::IniFile* INIMGR() const { return ini_; }
    // The windows; the host sets them before the first save or load.
    void setPrompts(FilterPrompts* prompts) { prompts_ = prompts; }

    // Fills the connectors and, by USESQL, the SQL or filter-language operators.
    void init();
    void fillConnectOpe();
    void fillColOpe(std::span<const OperatorTemplate> table);
    void fillColOpeEx(std::span<const TypedOperatorTemplate> table);

    // --- editing ---------------------------------------------------------------------------
    // Appending: the last connector is reopened ("DONE" -> "AND", "...) DONE" -> "...) AND")
    // and an empty condition with the connector "DONE" is added; returns its index.
    std::size_t beginAppend();
    // The appended condition is dropped and the last one terminated again.
    void cancelAppend();
    // Writes an edited condition back. When it is the last and its connector no longer ends
    // the query, returns true: the caller appends the next one. When it is not the last and
    // its connector ends the query, the conditions after it are deleted.
    bool commitCondition(std::size_t index, const Condition& condition);
    // Deletes a condition; a terminating connector passes to the new last condition.
    void deleteCondition(std::size_t index);
    // A drop of "column;value": appends the condition with DEFAULTOPEONDROP (or "Equal") and
    // "DONE". Returns false and changes no condition when the text names no declared column,
    // has no ';', or its value does not fit or read.
    bool onDrop(std::string_view dropText);

    void reset() override;

    // --- storage -----------------------------------------------------------------------------
    enum class SaveResult { Saved, NothingToSave, NotTerminated, NoName, Failed };
    SaveResult saveQuery();
    SaveResult saveQueryAs();
    // The "Query Name" window; sets CURRENTQUERY (empty when cancelled).
    void askQueryName();
    // The "Query List" window; true when a stored query replaced the conditions.
    bool load() override;
    // The store of this list's settings file (requires initIni).
    QueryStore store() const;
    // Why the last save or load failed (for a log; the window shows its own text).
    const std::optional<Error>& lastStoreError() const { return lastStoreError_; }

    // --- IFilter -------------------------------------------------------------------------------
    bool save(std::string_view) override { return saveQuery() == SaveResult::Saved; }
    bool saveAs(std::string_view) override { return saveQueryAs() == SaveResult::Saved; }
    bool load(std::string_view) override { return load(); }
    std::string getFilter() override;
    void addCol(std::string_view name, std::string_view sqlName, std::int32_t dataType,
                std::string_view picture, bool caseSensitive) override;

  private:
    void reopenLast();
    void terminateLast();

    platform::IniFile* ini_ = nullptr;
    std::unique_ptr<platform::IniFile> ownIni_;
    FilterPrompts* prompts_ = nullptr;
    std::optional<Error> lastStoreError_;
};

}  // namespace filterbuilder
