#pragma once
// The rows of the registry's lists (and of the retrospective search's patient picker) as
// browse sources over the tables: patients in one of their key orders (with the surname
// filter), one patient's examinations newest first, a patient's diagnoses, and the cities. Sources
// read page by page what the list shows and remember the row of each record they handed out.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "korvan/shell/browse.h"

class QLineEdit;

namespace korvan::shell {

// The patient list of the registry: "Рег. №", "Фамилия", "Имя", "Отчество".
class PersonsSource final : public BrowseSource {
  public:
    explicit PersonsSource(dictionary::Session& tables) : tables_(tables) {}

    void setOrder(dictionary::PersonOrder order);
    dictionary::PersonOrder order() const { return order_; }
    // Forgets what was read (after the table changed); the list reloads afterwards.
    void invalidate();

    std::vector<BrowseColumn> columns() const override;
    std::size_t rowCount() override;
    std::vector<QStringList> rows(std::size_t first, std::size_t count) override;
    // Step locator on the order's first key component.
    std::size_t locate(const QString& text) override;
    // Filter locator: surnames beginning with the prefix, letter case ignored.
    void setFilterPrefix(const QString& prefix) override;

    // The patient shown in a row, read when the list has not read it yet.
    std::optional<dictionary::PersonRow> rowAt(std::size_t row);
    // The row of a patient in the current order and filter, or -1.
    std::int64_t rowOf(dictionary::RowId id);
    // The last failure of a read, cleared by the next successful one.
    const std::optional<dictionary::Error>& lastError() const { return error_; }

  private:
    dictionary::Session& tables_;
    dictionary::PersonOrder order_ = dictionary::PersonOrder::ByNumber;
    dictionary::PersonFilter filter_;
    std::optional<std::size_t> count_;
    std::map<std::size_t, dictionary::PersonRow> seen_;
    std::optional<dictionary::Error> error_;
};

// A patient list put in the order of its tab: by surname, narrowed by the locator, or by number
// with the locator off. The column of the order is tinted. The list reloads afterwards.
void orderPatients(BrowseList& list, PersonsSource& persons, QLineEdit& locator, bool bySurname);

// One patient's examinations in INSP:NUMBER_KEY order (newest first): "Дата", "Время".
class InspectionsSource final : public BrowseSource {
  public:
    explicit InspectionsSource(dictionary::Session& tables) : tables_(tables) {}

    // The patient whose examinations are listed; a blank number lists none.
    void setPatient(const std::string& number);
    void invalidate();

    std::vector<BrowseColumn> columns() const override;
    std::size_t rowCount() override;
    std::vector<QStringList> rows(std::size_t first, std::size_t count) override;
    // Step locator on the date ("dd.mm.yyyy", or its beginning): the first examination on or
    // before that date.
    std::size_t locate(const QString& text) override;

    std::optional<dictionary::InspectionRow> rowAt(std::size_t row);
    std::int64_t rowOf(dictionary::RowId id);
    const std::optional<dictionary::Error>& lastError() const { return error_; }

  private:
    dictionary::Session& tables_;
    std::string number_;
    std::optional<std::size_t> count_;
    std::map<std::size_t, dictionary::InspectionRow> seen_;
    std::optional<dictionary::Error> error_;
};

// A short list held whole in memory, in the order given; the step locator searches the first
// column as text in that order.
template <class R>
class RecordListSource : public BrowseSource {
  public:
    using Cells = std::function<QStringList(const R&)>;
    RecordListSource(std::vector<BrowseColumn> columns, Cells cells)
        : columns_(std::move(columns)), cells_(std::move(cells)) {}

    void setRecords(std::vector<R> records) { records_ = std::move(records); }
    const std::vector<R>& records() const { return records_; }

    std::vector<BrowseColumn> columns() const override { return columns_; }
    std::size_t rowCount() override { return records_.size(); }
    std::vector<QStringList> rows(std::size_t first, std::size_t count) override {
        std::vector<QStringList> out;
        for (std::size_t i = first; i < records_.size() && out.size() < count; ++i) {
            out.push_back(cells_(records_[i]));
        }
        return out;
    }
    std::size_t locate(const QString& text) override {
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (cells_(records_[i]).value(0).startsWith(text, Qt::CaseInsensitive)) return i;
        }
        return records_.size();
    }

  private:
    std::vector<BrowseColumn> columns_;
    Cells cells_;
    std::vector<R> records_;
};

// The city list: every city in CITY:KEY1 order, loaded at once; the filter locator narrows it
// to names beginning with the typed text, letter case ignored.
class CitySource final : public BrowseSource {
  public:
    void setCities(std::vector<dictionary::Stored<dictionary::CityRecord>> cities);

    std::vector<BrowseColumn> columns() const override;
    std::size_t rowCount() override { return visible_.size(); }
    std::vector<QStringList> rows(std::size_t first, std::size_t count) override;
    std::size_t locate(const QString& text) override;
    void setFilterPrefix(const QString& prefix) override;

    const dictionary::Stored<dictionary::CityRecord>* rowAt(std::size_t row) const;
    // The row of a city among the visible ones, or -1.
    std::int64_t rowOf(dictionary::RowId id) const;

  private:
    void applyFilter();
    std::vector<dictionary::Stored<dictionary::CityRecord>> all_;
    std::vector<std::string> keys_;
    std::vector<std::size_t> visible_;
    std::string prefixKey_;
};

}  // namespace korvan::shell
