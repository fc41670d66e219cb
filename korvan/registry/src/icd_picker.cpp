/*
 * Shows the ICD-10 catalogue as a collapsible tree in a modal dialog and returns the chosen
 * diagnosis. IcdQueue holds the rows and their open or closed state. IcdSource exposes only the
 * queue's shown rows to the shell's browse list, IcdDelegate paints depth, boxes and chapter
 * colours, and IcdTreeList turns box clicks and arrow or +/- keys into IcdPickerDialog::toggleRow.
 * Every change of the tree goes to the queue first and then to showRows, which reloads the list
 * and re-selects the nearest shown row. selectDiagnosis builds the dialog from the dictionary
 * session and copies code and name out only after a choosable pick.
 */
#include "korvan/registry/icd_picker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/placement.h"
#include "dictionary/session.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"

namespace korvan::registry {
namespace {

// The settings section under which the dialog's position and size are restored in the constructor
// and saved in done().
const char* const kSection = dictionary::settings::section::kSelectDiagnosis;
constexpr int kIndentPx = 18;  // per tree level, the box included

// Chapters stand out: navy text, yellow when selected.
const QColor kChapterText(0, 0, 128);
const QColor kChapterSelectedText(255, 255, 0);

}  // namespace

// The shown rows of the queue as list rows: code and name.
class IcdSource final : public shell::BrowseSource {
  public:
    // Holds the queue by reference, so the queue must outlive the source; the dialog owns both.
    explicit IcdSource(const IcdQueue& queue) : queue_(queue) {}
    std::vector<shell::BrowseColumn> columns() const override {
        return {{QStringLiteral("Шифр МКБ-10"), 24, Qt::AlignLeft | Qt::AlignVCenter, true},
                {QStringLiteral("Диагноз"), 72, Qt::AlignLeft | Qt::AlignVCenter, true}};
    }
    // Counts only shown rows, so list row numbers index visible(), not the catalogue.
    std::size_t rowCount() override { return queue_.visible().size(); }
    std::vector<QStringList> rows(std::size_t first, std::size_t count) override {
        std::vector<QStringList> out;
        const auto& v = queue_.visible();
        // Returns up to count rows starting at list row first, and fewer past the end: with 10
        // shown rows, first 8 and count 5 give rows 8 and 9.
        for (std::size_t r = first; r < v.size() && out.size() < count; ++r) {
            const IcdRow& row = queue_.at(v[r]);
            out.push_back({QString::fromStdString(row.code), QString::fromStdString(row.name)});
        }
        return out;
    }
    // Typing in the list jumps to the next shown code that begins with the typed text.
    std::size_t locate(const QString& text) override {
        const auto& v = queue_.visible();
        // Scans shown rows from the top, so the first match in display order wins and rows hidden
        // under a closed node are never found.
        for (std::size_t r = 0; r < v.size(); ++r) {
            if (QString::fromStdString(queue_.at(v[r]).code)
                    .startsWith(text, Qt::CaseInsensitive)) {
                return r;
            }
        }
        // No match leaves the selection where currentRowChanged last put it.
        return current_;
    }
    // Where a failed search leaves the selection.
    void setCurrent(std::size_t row) { current_ = row; }
    // The catalogue row shown in a list row.
    std::optional<std::size_t> entry(int row) const {
        const auto& v = queue_.visible();
        // Negative rows, such as -1 for no current row, and rows past the end give nullopt, which
        // every caller treats as nothing selected.
        if (row < 0 || std::size_t(row) >= v.size()) return std::nullopt;
        return v[std::size_t(row)];
    }

  private:
    const IcdQueue& queue_;
    std::size_t current_ = 0;
};

// The tree column: indentation by depth, the box of a node with children, chapter colours.
class IcdDelegate final : public QStyledItemDelegate {
  public:
    IcdDelegate(const IcdQueue& queue, const IcdSource& source, QObject* parent)
        : QStyledItemDelegate(parent), queue_(queue), source_(source) {}

    // The box of the node in a cell of the tree column.
    QRect boxRect(const QRect& cell, std::size_t entry) const {
        // Depth 1, or anything below it, gets no indent, and each deeper level shifts the box 18
        // px: depth 3 starts 2 + 36 px from the cell's left edge.
        const int indent = (std::max(1, queue_.depth(entry)) - 1) * kIndentPx;
        // The box is one indent wide and as tall as the cell; mousePressEvent hit-tests against
        // this same rectangle, so painting and clicking agree.
        return QRect(cell.left() + 2 + indent, cell.top(), kIndentPx, cell.height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto entry = source_.entry(index.row());
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // Depth-1 rows are chapters: bold in every column, with their own text and selected-text
        // colours.
        if (entry && queue_.depth(*entry) == 1) {
            o.palette.setColor(QPalette::Text, kChapterText);
            o.palette.setColor(QPalette::HighlightedText, kChapterSelectedText);
            o.font.setBold(true);
        }
        const QWidget* w = o.widget;
        // Uses the view's style when the option carries a widget, and the application style
        // otherwise.
        QStyle* style = w ? w->style() : QApplication::style();
        if (index.column() == 0 && entry) {
            // Column 0 is drawn in three steps: the row background, the branch indicator, then the
            // item with its rect moved right past the box, so the text does not overlap the
            // indent.
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, w);
            const QRect box = boxRect(o.rect, *entry);
            // Leaf rows get their indentation but no box.
            if (queue_.hasChildren(*entry)) {
                QStyleOption b;
                b.rect = box;
                b.palette = o.palette;
                b.state = QStyle::State_Item | QStyle::State_Children | QStyle::State_Enabled;
                // State_Open makes the style draw the expanded form of the indicator.
                if (queue_.expanded(*entry)) b.state |= QStyle::State_Open;
                style->drawPrimitive(QStyle::PE_IndicatorBranch, &b, painter, w);
            }
            o.rect.setLeft(box.right() + 2);
        }
        // In column 0 this draws with the narrowed rect; the other columns draw in the full cell.
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }

  private:
    const IcdQueue& queue_;
    const IcdSource& source_;
};

// The list: a click on a node's box, or the arrow and +/- keys, open and close it.
class IcdTreeList final : public shell::BrowseList {
  public:
    IcdTreeList(IcdPickerDialog* dialog, const IcdQueue& queue, const IcdSource& source)
        : shell::BrowseList(dialog), dialog_(dialog), queue_(queue), source_(source) {
        // The delegate is parented to the list, so Qt deletes it with the list; the typed pointer
        // is kept for hit-testing the box.
        delegate_ = new IcdDelegate(queue, source, this);
        setItemDelegate(delegate_);
        setAlternatingRowColors(false);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const QModelIndex index = indexAt(event->position().toPoint());
        // Only a left click in the code column can hit a box; every other click goes straight to
        // the base list.
        if (index.isValid() && index.column() == 0 && event->button() == Qt::LeftButton) {
            const auto entry = source_.entry(index.row());
            if (entry && queue_.hasChildren(*entry) &&
                delegate_->boxRect(visualRect(index), *entry)
                    .contains(event->position().toPoint())) {
                // The click is consumed here and not passed on, so clicking a box toggles the node
                // without moving the current row.
                dialog_->toggleRow(index.row());
                event->accept();
                return;
            }
        }
        shell::BrowseList::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Works on the current row's catalogue entry; with no current row, or on a leaf, every key
        // goes to the base list.
        const auto entry = source_.entry(currentRow());
        if (entry && queue_.hasChildren(*entry)) {
            const bool open = queue_.expanded(*entry);
            const int key = event->key();
            // Right or + only opens a closed node, and Left or - only closes an open one; every
            // other combination falls through to normal navigation.
            if ((!open && (key == Qt::Key_Right || key == Qt::Key_Plus)) ||
                (open && (key == Qt::Key_Left || key == Qt::Key_Minus))) {
                dialog_->toggleRow(currentRow());
                event->accept();
                return;
            }
        }
        shell::BrowseList::keyPressEvent(event);
    }

  private:
    IcdPickerDialog* dialog_;
    const IcdQueue& queue_;
    const IcdSource& source_;
    IcdDelegate* delegate_;
};

IcdPickerDialog::IcdPickerDialog(shell::Session& shell,
                                 const std::vector<dictionary::Mkb10Record>& catalogue,
                                 QWidget* parent)
    : QDialog(parent), shell_(shell), queue_(catalogue) {
    setObjectName(QStringLiteral("SelectDiagnosis"));
    setWindowTitle(QStringLiteral("МКБ-10"));
    desktop::setHelpPage(this, QStringLiteral("diagnoses.html#icd"));
    // Every chapter starts closed, before the source and the list first read the queue.
    queue_.collapseAll();

    source_ = new IcdSource(queue_);
    // The list and its delegate keep references into queue_ and *source_, so those members must
    // outlive the list.
    list_ = new IcdTreeList(this, queue_, *source_);
    list_->setObjectName(QStringLiteral("list"));
    list_->setSource(source_);
    // Tall enough for 14 rows at the default row height.
    list_->setMinimumHeight(list_->verticalHeader()->defaultSectionSize() * 14);
    // Double-click and the Select button both go through choose(), which ignores rows that cannot
    // be chosen.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { choose(); });
    connect(list_, &shell::BrowseList::currentRowChanged, this,
            [this](int row) { source_->setCurrent(std::size_t(std::max(0, row))); });

    const auto addButton = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter goes to the default Select button whichever button has
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* collapse = addButton("collapseAll", QStringLiteral("&Свернуть все уровни"));
    QPushButton* first = addButton("expandFirst", QStringLiteral("Развернуть &первый уровень"));
    QPushButton* all = addButton("expandAll", QStringLiteral("&Развернуть все уровни"));
    QPushButton* select = addButton("select", QStringLiteral("&Выбрать"));
    QPushButton* close = addButton("close", QStringLiteral("&Закрыть"));
    select->setDefault(true);
    select->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(collapse, &QPushButton::clicked, this, &IcdPickerDialog::collapseAll);
    connect(first, &QPushButton::clicked, this, &IcdPickerDialog::expandFirstLevel);
    connect(all, &QPushButton::clicked, this, &IcdPickerDialog::expandAll);
    connect(select, &QPushButton::clicked, this, [this] { choose(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(collapse);
    buttons->addWidget(first);
    buttons->addWidget(all);
    buttons->addStretch(1);
    buttons->addWidget(select);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // Applies the column layout saved in settings, with the list's design layout passed as the
    // fallback; done() writes the layout back.
    list_->applyFormat(QString::fromStdString(
        shell_.settings().readDiagnosisListFormat(list_->designFormat().toStdString())));
    setMinimumSize(layout->sizeHint());
    // At least 820 by 540, or larger if the layout asks for more, before the saved placement may
    // override it.
    resize(std::max(width(), 820), std::max(height(), 540));
    setSizeGripEnabled(true);
    desktop::restorePlacement(this, shell_.settings(), kSection);
}

IcdPickerDialog::~IcdPickerDialog() {
    // Detaches the source before deleting it, so the list no longer points at the freed object.
    list_->setSource(nullptr);
    delete source_;
}

shell::BrowseList* IcdPickerDialog::list() const {
    return list_;
}

QPushButton* IcdPickerDialog::button(const char* name) const {
    // Finds buttons by the object names set in the constructor, such as "expandAll"; gives null
    // for an unknown name.
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

QStringList IcdPickerDialog::visibleCodes() const {
    QStringList codes;
    for (std::size_t i : queue_.visible()) codes << QString::fromStdString(queue_.at(i).code);
    return codes;
}

bool IcdPickerDialog::selectCode(const QString& code) {
    // Scans the whole catalogue and stops at the first row with exactly that code. A code under a
    // closed node returns false and does not open the node.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (QString::fromStdString(queue_.at(i).code) != code) continue;
        const auto at = queue_.visiblePosition(i);
        if (at < 0) return false;
        list_->selectRow(int(at));
        return true;
    }
    return false;
}

std::optional<std::size_t> IcdPickerDialog::selectedEntry() const {
    // The catalogue index of the current list row, or nullopt when there is none.
    return source_->entry(list_->currentRow());
}

void IcdPickerDialog::showRows(std::optional<std::size_t> keep) {
    // Keeps the scroll position across the reload, so opening or closing a node does not move the
    // view.
    const int scroll = list_->verticalScrollBar()->value();
    list_->browseModel()->reload();
    list_->verticalScrollBar()->setValue(scroll);
    // With nothing to keep, the first row is selected; with no shown rows, nothing is.
    if (!keep || queue_.visible().empty()) {
        if (!queue_.visible().empty()) list_->selectRow(0);
        return;
    }
    // A hidden row lies under the nearest shown row before it.
    const auto& v = queue_.visible();
    // visible() is sorted ascending, so upper_bound finds the first shown row after keep. Example:
    // shown [0, 4, 7] and keep 5 give index 2, so list row 1 (entry 4) is selected; keep 4 selects
    // the same row.
    const auto it = std::upper_bound(v.begin(), v.end(), *keep);
    list_->selectRow(it == v.begin() ? 0 : int(it - v.begin()) - 1);
}

void IcdPickerDialog::collapseAll() {
    // Remembers the selected entry before the queue changes, because list row numbers shift with
    // it.
    const auto keep = selectedEntry();
    queue_.collapseAll();
    showRows(keep);
}

void IcdPickerDialog::expandFirstLevel() {
    const auto keep = selectedEntry();
    queue_.expandFirstLevel();
    showRows(keep);
}

void IcdPickerDialog::expandAll() {
    const auto keep = selectedEntry();
    queue_.expandAll();
    showRows(keep);
}

void IcdPickerDialog::toggleRow(int row) {
    const auto entry = source_->entry(row);
    // Leaf rows and rows out of range are ignored.
    if (!entry || !queue_.hasChildren(*entry)) return;
    queue_.toggle(*entry);
    // The toggled node itself stays selected.
    showRows(entry);
}

bool IcdPickerDialog::choose() {
    const auto entry = selectedEntry();
    // A row that cannot be chosen leaves the dialog open and returns false.
    if (!entry || !queue_.choosable(*entry)) return false;
    // Stores the row as the result that chosen() reports after the dialog closes.
    chosen_ = queue_.at(*entry);
    accept();
    return true;
}

void IcdPickerDialog::done(int r) {
    (void)shell_.settings().writeDiagnosisListFormat(list_->format().toStdString());
    desktop::savePlacement(this, shell_.settings(), kSection);
    QDialog::done(r);
}

bool selectDiagnosis(shell::Services& services, dictionary::Session& tables, QWidget* parent,
                     std::string& code, std::string& name) {
    // Reads the whole catalogue each time the picker opens; on a read error the error is shown and
    // nothing is chosen.
    auto catalogue = tables.mkb10().all();
    if (!catalogue) {
        services.shell().desktop().inform(parent, shell::tableErrorText(catalogue.error()),
                                          desktop::MessageIcon::Exclamation);
        return false;
    }
    IcdPickerDialog picker(services.shell(), *catalogue, parent);
    // code and name are written only after a successful choice; otherwise the caller's strings
    // stay as they were.
    if (!services.desktop().exec(picker) || !picker.chosen()) return false;
    code = picker.chosen()->code;
    name = picker.chosen()->name;
    return true;
}

}  // namespace korvan::registry
