#pragma once
// Browse lists: a table view over rows that a source delivers page by page in the order of
// one key, with the step locator (a typed character jumps to the first row at or after it),
// the filter locator (an entry that narrows the rows to those starting with its text),
// per-column colours, and a format string of column order and widths that windows keep in
// the settings file. Sources adapt the table-access objects; a list never holds more than
// the pages it has shown.

#include <QAbstractTableModel>
#include <QColor>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <cstddef>
#include <map>
#include <vector>

namespace korvan::shell {

struct BrowseColumn {
    QString title;
    int widthChars = 10;  // design width in average characters
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool resizable = true;
};

// Rows of one sort order and range. All positions are 0-based rows of the current filter.
class BrowseSource {
  public:
    virtual ~BrowseSource() = default;
    virtual std::vector<BrowseColumn> columns() const = 0;
    virtual std::size_t rowCount() = 0;
    // Up to `count` rows from `first`, each the display texts of its cells.
    virtual std::vector<QStringList> rows(std::size_t first, std::size_t count) = 0;
    // Step locator: the first row whose locator text sorts at or after `text` in the key's
    // order (case-insensitive); rowCount() when there is none.
    virtual std::size_t locate(const QString& text) = 0;
    // Filter locator: only rows whose locator text starts with `prefix` (case-insensitive);
    // an empty prefix shows every row. Sources without one ignore it.
    virtual void setFilterPrefix(const QString& prefix) { (void)prefix; }
};

// An in-memory source ordered by one column under the case-insensitive key order (Cyrillic
// included); for short lists and tests.
class VectorBrowseSource final : public BrowseSource {
  public:
    VectorBrowseSource(std::vector<BrowseColumn> columns, int locatorColumn,
                       std::vector<QStringList> rows);
    std::vector<BrowseColumn> columns() const override { return columns_; }
    std::size_t rowCount() override { return visible_.size(); }
    std::vector<QStringList> rows(std::size_t first, std::size_t count) override;
    std::size_t locate(const QString& text) override;
    void setFilterPrefix(const QString& prefix) override;
    // How many rows were handed out (to check that lists read only what they show).
    std::size_t rowsDelivered() const { return delivered_; }

  private:
    struct Row {
        std::string key;
        QStringList cells;
    };
    std::vector<BrowseColumn> columns_;
    std::vector<Row> all_;
    std::vector<const Row*> visible_;
    std::size_t delivered_ = 0;
};

// The model over a source, reading pages as the view needs them.
class BrowseModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr std::size_t kPageRows = 128;

    explicit BrowseModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setSource(BrowseSource* source);
    BrowseSource* source() const { return source_; }
    // Re-reads the source (after a change of its rows, order or filter).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const QStringList* row(int r) const;

    BrowseSource* source_ = nullptr;
    std::vector<BrowseColumn> columns_;
    int rows_ = 0;
    mutable std::map<std::size_t, std::vector<QStringList>> pages_;
};

// Colours of one column; an invalid colour keeps the default.
struct ColumnColors {
    QColor fill, text, selectedFill, selectedText;
};

class BrowseList : public QTableView {
    Q_OBJECT
  public:
    explicit BrowseList(QWidget* parent = nullptr);

    void setSource(BrowseSource* source);
    BrowseModel* browseModel() const { return model_; }
    void reload();

    // -1 when nothing is selected.
    int currentRow() const;
    void selectRow(int row);

    // The entry whose text filters the rows (the filter locator); null detaches.
    void setFilterLocator(QLineEdit* entry);
    // Jumps to the first row at or after the text (typing a character into the list does this
    // with that character).
    void stepLocate(const QString& text);

    void setColumnColors(int column, const ColumnColors& colors);
    void clearColumnColors();

    // Column order and widths: "<column>:<width px>;..." in display order.
    QString format() const;
    // The design format of the source's columns.
    QString designFormat() const;
    // False (and nothing changed) when the text is not a format of these columns.
    bool applyFormat(const QString& text);

  signals:
    void currentRowChanged(int row);

  protected:
    // Enter on a row emits doubleClicked for it, so lists act on it as on a double click.
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;

  private:
    friend class ColumnColorDelegate;
    BrowseModel* model_;
    QLineEdit* filterEntry_ = nullptr;
    std::map<int, ColumnColors> colors_;
};

}  // namespace korvan::shell
