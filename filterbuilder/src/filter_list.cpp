/*
 * Keeps an editable list of filter conditions, each closed by a connector, along with the columns
 * and operators those conditions may use, and saves or loads named lists through a query store
 * held in an INI file. init loads the connectors and the SQL or filter-language operator tables
 * chosen by USESQL, so USESQL must be set first. Edits shift the terminator: reopenLast turns the
 * last DONE into AND before a row is appended, and terminateLast or commitCondition put it back.
 * Storage needs an INI file from initIni and, for naming or choosing a query, a prompts object.
 */
#include "filterbuilder/filter_list.h"

#include <algorithm>
#include <tuple>

#include "filterbuilder/pictures.h"
#include "platform/text.h"

namespace filterbuilder {
namespace {

namespace text = platform::text;

// Only the stored connector is trimmed, and the match ignores letter case, so " done " equals
// "DONE".
bool sameConnector(std::string_view a, std::string_view b) {
    return text::equalsNoCase(text::trimBlanks(a), b);
}

}  // namespace

// Borrows the caller's INI file, which must outlive later storage calls; any file opened by the
// other overload is released first.
void CFilterList::initIni(platform::IniFile& ini) {
    ownIni_.reset();
    ini_ = &ini;
}

// Opens and owns the file; ini_ points into ownIni_, so it stays valid until the next initIni.
// Always returns 1.
std::uint8_t CFilterList::initIni(const std::filesystem::path& file,
                                  platform::IniFile::Encoding kind) {
    ownIni_ = std::make_unique<platform::IniFile>(file, kind);
    ini_ = ownIni_.get();
    return 1;
}

void CFilterList::init() {
    fillConnectOpe();
    // Cleared first because the fill functions only insert, so calling init again would double
    // every operator.
    COLOPEQ.clear();
    COLOPEEXQ.clear();
    if (USESQL) {
        fillColOpe(sqlOperators());
        fillColOpeEx(sqlTypedOperators());
    } else {
        fillColOpe(filterLanguageOperators());
        fillColOpeEx(filterLanguageTypedOperators());
    }
}

void CFilterList::fillConnectOpe() {
    CONNECTOPEQ.assign(kConnectors.begin(), kConnectors.end());
}

void CFilterList::fillColOpe(std::span<const OperatorTemplate> table) {
    for (const OperatorTemplate& o : table) {
        // upper_bound keeps COLOPEQ sorted by user name and puts equal names after earlier ones,
        // so table order is preserved.
        const auto at = std::upper_bound(
            COLOPEQ.begin(), COLOPEQ.end(), o,
            [](const auto& a, const auto& b) { return a.OPERATORUSER < b.OPERATORUSER; });
        COLOPEQ.insert(at, o);
        // Only an exact, case-sensitive match of this template text sets the drop default;
        // otherwise DEFAULTOPEONDROP keeps its earlier value.
        if (o.OPERATOR == "[COL] = [VAL]") DEFAULTOPEONDROP = o.OPERATORUSER;
    }
}

void CFilterList::fillColOpeEx(std::span<const TypedOperatorTemplate> table) {
    for (const TypedOperatorTemplate& o : table) {
        // Ordering by type and then name groups each data type's templates together in name order.
        const auto at = std::upper_bound(COLOPEEXQ.begin(), COLOPEEXQ.end(), o,
                                         [](const auto& a, const auto& b) {
                                             return std::tie(a.COLDATATYPE, a.OPERATORUSER) <
                                                    std::tie(b.COLDATATYPE, b.OPERATORUSER);
                                         });
        COLOPEEXQ.insert(at, o);
    }
}

void CFilterList::addCol(std::string_view name, std::string_view sqlName, std::int32_t dataType,
                         std::string_view picture, bool caseSensitive) {
    // Columns go into both lists together, so one index finds a column in each.
    COLFILTERQ.push_back(Column{std::string(name), std::string(sqlName), dataType,
                                std::string(picture), caseSensitive});
    COLQ.emplace_back(name);
}

// --- editing -------------------------------------------------------------------------------

void CFilterList::reopenLast() {
    // Lets a row follow the last one: "DONE" becomes "AND" and "...) DONE" becomes "...) AND",
    // while any other connector stays as it is.
    if (FILTERQ.empty()) return;
    std::string& c = FILTERQ.back().CONNECTION;
    if (sameConnector(c, "DONE")) {
        c = "AND";
    } else if (sameConnector(c, "...) DONE")) {
        c = "...) AND";
    }
}

void CFilterList::terminateLast() {
    if (FILTERQ.empty()) return;
    std::string& c = FILTERQ.back().CONNECTION;
    if (isTerminator(c)) return;
    // A connector holding ')' keeps it, so "...) OR" becomes "...) DONE" and "OR" becomes "DONE".
    c = c.find(')') != std::string::npos ? "...) DONE" : "DONE";
}

// The new blank row closes the list itself; its index is what commitCondition expects, and
// cancelAppend removes it again.
std::size_t CFilterList::beginAppend() {
    reopenLast();
    FILTERQ.push_back(Condition{"", "", "", "DONE"});
    SAVED = false;
    return FILTERQ.size() - 1;
}

void CFilterList::cancelAppend() {
    if (!FILTERQ.empty()) FILTERQ.pop_back();
    terminateLast();
}

bool CFilterList::commitCondition(std::size_t index, const Condition& condition) {
    if (index >= FILTERQ.size()) return false;
    FILTERQ[index] = condition;
    SAVED = false;
    const bool ends = isTerminator(condition.CONNECTION);
    // True means the last row was committed without a terminator and another row should follow. A
    // terminator on an earlier row drops everything after it: committing "DONE" at index 1 of four
    // rows leaves two.
    if (index + 1 == FILTERQ.size()) return !ends;
    if (ends) FILTERQ.erase(FILTERQ.begin() + std::ptrdiff_t(index + 1), FILTERQ.end());
    return false;
}

void CFilterList::deleteCondition(std::size_t index) {
    if (index >= FILTERQ.size()) return;
    // Copied before the erase destroys the row; if it ended the list, the new last row inherits
    // it.
    const std::string connector = FILTERQ[index].CONNECTION;
    FILTERQ.erase(FILTERQ.begin() + std::ptrdiff_t(index));
    if (isTerminator(connector) && !FILTERQ.empty()) FILTERQ.back().CONNECTION = connector;
    SAVED = false;
}

// Expects "column;value", split at the first ';'. Any rejection returns false with the list
// unchanged, yet SAVED is still cleared.
bool CFilterList::onDrop(std::string_view dropText) {
    SAVED = false;
    const std::size_t semicolon = dropText.find(';');
    if (semicolon == std::string_view::npos) return false;
    const Column* column = findColumn(dropText.substr(0, semicolon));
    if (!column) return false;
    std::string value(dropText.substr(semicolon + 1));
    if (text::charCount(value) > width::kValue) return false;
    if (column->COLDATATYPE == datatype::kDate || column->COLDATATYPE == datatype::kTime) {
        const bool date = column->COLDATATYPE == datatype::kDate;
        const auto to = parsePicture(column->COLPICTURE);
        if (!to) return false;
        std::optional<std::string> shown;
        if (USESQL) {
            // SQL drops are read as picture d17 dates or t4 times and rewritten in the column's
            // picture.
            shown = convert(value, *parsePicture(date ? "d17" : "t4"), *to);
        } else {
            // The filter language drops the stored number of the day or the clock.
            const std::string_view t = text::trimBlanks(value);
            const bool digits = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
                return c >= '0' && c <= '9';
            });
            // Nine digits at most keeps stoi inside a 32-bit int, since 999999999 fits; any other
            // text leaves shown empty and the drop fails.
            if (digits && t.size() <= 9) {
                const std::int32_t n = std::stoi(std::string(t));
                shown = date ? writeDate(n, *to) : writeTime(n, *to);
                if (shown->empty()) shown.reset();
            }
        }
        if (!shown) return false;
        value = *shown;
    }
    // Reopened only after all checks pass, so a rejected drop leaves the last connector as it was.
    reopenLast();
    FILTERQ.push_back(Condition{
        column->COLNAME, DEFAULTOPEONDROP.empty() ? "Equal" : DEFAULTOPEONDROP, value, "DONE"});
    return true;
}

void CFilterList::reset() {
    CFilterBase::reset();
    CURRENTQUERY.clear();
}

// --- storage ---------------------------------------------------------------------------------

QueryStore CFilterList::store() const {
    // Built fresh on each call; ini_ must be non-null, which every caller checks first.
    return QueryStore(*ini_, APPNAME, PROCNAME);
}

void CFilterList::askQueryName() {
    CURRENTQUERY =
        prompts_ && ini_ ? std::string(text::trimBlanks(prompts_->askQueryName(store()))) : "";
}

// Checks run in order: an empty list, an unterminated last row, a missing INI file, and then a
// blank name, which is asked for once. Store errors are kept in lastStoreError_.
CFilterList::SaveResult CFilterList::saveQuery() {
    if (FILTERQ.empty()) {
        CURRENTQUERY.clear();
        return SaveResult::NothingToSave;
    }
    if (!isTerminator(FILTERQ.back().CONNECTION)) {
        if (prompts_) prompts_->showError(texts::kNotTerminated, texts::kError);
        return SaveResult::NotTerminated;
    }
    if (!ini_) return SaveResult::Failed;
    if (text::trimBlanks(CURRENTQUERY).empty()) askQueryName();
    if (text::trimBlanks(CURRENTQUERY).empty()) return SaveResult::NoName;
    QueryStore s = store();
    if (auto r = s.save(CURRENTQUERY, FILTERQ); !r) {
        lastStoreError_ = r.error();
        if (prompts_) prompts_->showError(texts::kNotSaved, texts::kError);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

CFilterList::SaveResult CFilterList::saveQueryAs() {
    if (FILTERQ.empty()) return SaveResult::NothingToSave;
    // Kept so that a cancelled prompt, which yields an empty name, restores the current name; a
    // new name lets saveQuery skip its own prompt.
    const std::string kept = CURRENTQUERY;
    askQueryName();
    if (CURRENTQUERY.empty()) {
        CURRENTQUERY = kept;
        return SaveResult::NoName;
    }
    return saveQuery();
}

bool CFilterList::load() {
    if (!ini_ || !prompts_) return false;
    QueryStore s = store();
    if (s.names().empty()) return false;
    const auto chosen = prompts_->chooseQuery(s);
    if (!chosen) return false;
    auto conditions = s.fetch(*chosen);
    if (!conditions) {
        lastStoreError_ = conditions.error();
        prompts_->showError(texts::kNotRead, texts::kError);
        return false;
    }
    // The list and the name are replaced only after a successful fetch.
    FILTERQ = std::move(conditions).value();
    CURRENTQUERY = *chosen;
    return true;
}

std::string CFilterList::getFilter() {
    // An empty string means generation failed.
    return generateFilter() ? SQLFILTERSTR : std::string();
}

}  // namespace filterbuilder
