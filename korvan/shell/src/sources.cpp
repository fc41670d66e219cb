/*
 * Adapts tables to the browse list's data-source calls: columns, rowCount, rows, locate, rowAt and
 * rowOf. PersonsSource and InspectionsSource page from the database, cache the count, and remember
 * each fetched row by its index in seen_; a change of order, filter or patient clears both caches.
 * CitySource instead filters and searches an in-memory city list through sort keys. Failures are
 * kept in error_ and turned into empty results, zero, the end position or -1.
 */
#include "korvan/shell/sources.h"

#include <QLineEdit>
#include <algorithm>

#include "dictionary/dates.h"
#include "platform/text.h"

namespace korvan::shell {
namespace {

namespace text = platform::text;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The column of the active key: light yellow fill, and light yellow text when selected.
const QColor kActiveKey(255, 255, 196);

}  // namespace

// ---- PersonsSource -----------------------------------------------------------------------

void PersonsSource::setOrder(dictionary::PersonOrder order) {
    order_ = order;
    invalidate();
}

void PersonsSource::invalidate() {
    // Both caches depend on order and filter, so both are dropped together.
    count_.reset();
    seen_.clear();
}

std::vector<BrowseColumn> PersonsSource::columns() const {
    return {{QStringLiteral("Рег. №"), 12, kLeft, true},
            {QStringLiteral("Фамилия"), 19, kLeft, true},
            {QStringLiteral("Имя"), 19, kLeft, true},
            {QStringLiteral("Отчество"), 19, kLeft, true}};
}

std::size_t PersonsSource::rowCount() {
    // On failure the count stays uncached and 0 is returned, so the next call tries again.
    if (!count_) {
        auto n = tables_.persons().count(order_, filter_);
        if (!n) {
            error_ = n.error();
            return 0;
        }
        error_.reset();
        count_ = std::size_t(*n);
    }
    return *count_;
}

std::vector<QStringList> PersonsSource::rows(std::size_t first, std::size_t count) {
    std::vector<QStringList> out;
    auto page = tables_.persons().page(order_, filter_, std::int64_t(first), std::int64_t(count));
    if (!page) {
        error_ = page.error();
        return out;
    }
    error_.reset();
    out.reserve(page->size());
    for (std::size_t i = 0; i < page->size(); ++i) {
        const dictionary::PersonRow& p = (*page)[i];
        // Cells follow columns(): the number, then the three name fields in this order.
        out.push_back({qs(p.NUMBER), qs(p.FIRSTNAME), qs(p.SECONDNAME), qs(p.LASTNAME)});
        // The key is the absolute row, first plus offset, which is what rowAt looks up.
        seen_[first + i] = p;
    }
    return out;
}

std::size_t PersonsSource::locate(const QString& locatorText) {
    auto at = tables_.persons().locate(order_, filter_, locatorText.toStdString());
    // On failure the answer is rowCount(), one past the last row.
    if (!at) {
        error_ = at.error();
        return rowCount();
    }
    return std::size_t(*at);
}

void PersonsSource::setFilterPrefix(const QString& prefix) {
    filter_.surnamePrefix = prefix.toStdString();
    invalidate();
}

std::optional<dictionary::PersonRow> PersonsSource::rowAt(std::size_t row) {
    // Served from the cache when rows() or an earlier call fetched it; otherwise a one-row page,
    // with nullopt past the end or on failure.
    if (const auto it = seen_.find(row); it != seen_.end()) return it->second;
    auto page = tables_.persons().page(order_, filter_, std::int64_t(row), 1);
    if (!page) {
        error_ = page.error();
        return std::nullopt;
    }
    if (page->empty()) return std::nullopt;
    seen_[row] = page->front();
    return page->front();
}

std::int64_t PersonsSource::rowOf(dictionary::RowId id) {
    auto at = tables_.persons().rowOf(order_, filter_, id);
    if (!at) {
        error_ = at.error();
        return -1;
    }
    return *at;
}

void orderPatients(BrowseList& list, PersonsSource& persons, QLineEdit& locator, bool bySurname) {
    // Colours are cleared first so only the active key's column stays highlighted.
    list.clearColumnColors();
    ColumnColors active;
    active.fill = kActiveKey;
    active.selectedText = kActiveKey;
    // By surname, the locator text filters the list and column 1 is highlighted; by number, the
    // filter is emptied, the locator disabled and column 0 highlighted.
    if (bySurname) {
        persons.setOrder(dictionary::PersonOrder::ByName);
        persons.setFilterPrefix(locator.text());
        list.setFilterLocator(&locator);
        locator.setEnabled(true);
        list.setColumnColors(1, active);
    } else {
        persons.setOrder(dictionary::PersonOrder::ByNumber);
        list.setFilterLocator(nullptr);
        persons.setFilterPrefix({});
        locator.setEnabled(false);
        list.setColumnColors(0, active);
    }
}

// ---- InspectionsSource -------------------------------------------------------------------

void InspectionsSource::setPatient(const std::string& number) {
    // The number is clipped before use; a new patient drops the cached count and rows.
    number_ = std::string(text::clip(number));
    invalidate();
}

void InspectionsSource::invalidate() {
    count_.reset();
    seen_.clear();
}

std::vector<BrowseColumn> InspectionsSource::columns() const {
    return {{QStringLiteral("Дата"), 12, kCentre, true},
            {QStringLiteral("Время"), 7, kCentre, true}};
}

std::size_t InspectionsSource::rowCount() {
    // A blank number links nobody: patients without a number share no examinations.
    if (number_.empty()) return 0;
    if (!count_) {
        auto n = tables_.inspections().countOfPatient(number_);
        if (!n) {
            error_ = n.error();
            return 0;
        }
        error_.reset();
        count_ = std::size_t(*n);
    }
    return *count_;
}

std::vector<QStringList> InspectionsSource::rows(std::size_t first, std::size_t count) {
    std::vector<QStringList> out;
    if (number_.empty()) return out;
    auto page =
        tables_.inspections().pageOfPatient(number_, std::int64_t(first), std::int64_t(count));
    if (!page) {
        error_ = page.error();
        return out;
    }
    error_.reset();
    for (std::size_t i = 0; i < page->size(); ++i) {
        const dictionary::InspectionRow& r = (*page)[i];
        out.push_back(
            {qs(dictionary::formatDate(r.RESDATE)), qs(dictionary::formatTimeHm(r.RESTIME))});
        seen_[first + i] = r;
    }
    return out;
}

std::size_t InspectionsSource::locate(const QString& locatorText) {
    if (number_.empty()) return 0;
    // "dd", "dd.mm" or "dd.mm.yyyy"; the parts not typed are those of the newest examination.
    const QStringList parts = locatorText.trimmed().split(QLatin1Char('.'));
    // Row 0 is the one taken as newest; with no rows, the end position is returned.
    const auto newest = rowAt(0);
    if (!newest) return rowCount();
    dictionary::CivilDate d = dictionary::civilDate(newest->RESDATE);
    bool ok = true;
    if (!parts.empty() && !parts[0].isEmpty()) d.day = parts[0].toInt(&ok);
    if (ok && parts.size() >= 2 && !parts[1].isEmpty()) d.month = parts[1].toInt(&ok);
    if (ok && parts.size() >= 3 && !parts[2].isEmpty()) d.year = parts[2].toInt(&ok);
    // A non-numeric part, a day outside 1 to 31 or a month outside 1 to 12 gives the end position.
    if (!ok || d.day < 1 || d.day > 31 || d.month < 1 || d.month > 12) return rowCount();
    auto at = tables_.inspections().locateDateOfPatient(
        number_, dictionary::dayNumber(d.year, d.month, d.day));
    if (!at) {
        error_ = at.error();
        return rowCount();
    }
    return std::size_t(*at);
}

std::optional<dictionary::InspectionRow> InspectionsSource::rowAt(std::size_t row) {
    if (number_.empty()) return std::nullopt;
    if (const auto it = seen_.find(row); it != seen_.end()) return it->second;
    auto page = tables_.inspections().pageOfPatient(number_, std::int64_t(row), 1);
    if (!page) {
        error_ = page.error();
        return std::nullopt;
    }
    if (page->empty()) return std::nullopt;
    seen_[row] = page->front();
    return page->front();
}

std::int64_t InspectionsSource::rowOf(dictionary::RowId id) {
    if (number_.empty()) return -1;
    auto at = tables_.inspections().rowOfPatient(number_, id);
    if (!at) {
        error_ = at.error();
        return -1;
    }
    return *at;
}

// ---- CitySource --------------------------------------------------------------------------

void CitySource::setCities(std::vector<dictionary::Stored<dictionary::CityRecord>> cities) {
    all_ = std::move(cities);
    keys_.clear();
    keys_.reserve(all_.size());
    // keys_ runs parallel to all_: keys_[i] is the sort key of all_[i]'s name, used for both
    // filtering and locating.
    for (const auto& c : all_) keys_.push_back(text::sortKey(c.record.F00));
    applyFilter();
}

std::vector<BrowseColumn> CitySource::columns() const {
    return {{QStringLiteral("Город"), 20, kLeft, true}};
}

std::vector<QStringList> CitySource::rows(std::size_t first, std::size_t count) {
    std::vector<QStringList> out;
    // first and count index visible_, the filtered positions into all_.
    for (std::size_t i = first; i < visible_.size() && out.size() < count; ++i) {
        out.push_back({qs(all_[visible_[i]].record.F00)});
    }
    return out;
}

std::size_t CitySource::locate(const QString& locatorText) {
    const std::string key = text::sortKey(locatorText.toStdString());
    const auto it = std::find_if(visible_.begin(), visible_.end(),
                                 [&](std::size_t i) { return keys_[i] >= key; });
    return std::size_t(it - visible_.begin());
}

void CitySource::setFilterPrefix(const QString& prefix) {
    prefixKey_ = text::sortKey(prefix.toStdString());
    applyFilter();
}

void CitySource::applyFilter() {
    visible_.clear();
    for (std::size_t i = 0; i < all_.size(); ++i) {
        // A prefix match on keys: an empty prefix keeps every city, and a key shorter than the
        // prefix never matches.
        if (keys_[i].compare(0, prefixKey_.size(), prefixKey_) == 0) visible_.push_back(i);
    }
}

const dictionary::Stored<dictionary::CityRecord>* CitySource::rowAt(std::size_t row) const {
    // Points into all_, so the pointer is good only until the next setCities.
    return row < visible_.size() ? &all_[visible_[row]] : nullptr;
}

std::int64_t CitySource::rowOf(dictionary::RowId id) const {
    for (std::size_t r = 0; r < visible_.size(); ++r) {
        // The position within the filtered list, or -1 when the city is filtered out or absent.
        if (all_[visible_[r]].id == id) return std::int64_t(r);
    }
    return -1;
}

}  // namespace korvan::shell
