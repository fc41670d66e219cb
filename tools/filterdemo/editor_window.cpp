/*
 * Builds the demo's query window around one CFilterList: the constructor sets the list up from the
 * settings file and the examination columns, hands it the Qt prompts, then lays out the list view,
 * the buttons and a read-only expression pane. Every path that changes the query ends in update():
 * the view's queryChanged signal and each of Load, Save, Save As and Reset. update() rewrites the
 * name label and the pane from the list's current state. describeExpression turns the list's
 * expression, or its error, into readable text, adding the bound form when the list offers one.
 */
#include "editor_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "filterbuilder/examination_columns.h"

namespace filterdemo {
using namespace filterbuilder;

namespace {

// Renders one bound value by the type it holds. Integers print as plain numbers. Doubles print
// with 17 significant digits so the text keeps the exact value (0.1 shows as 0.10000000000000001).
// Anything else is taken as a string and quoted; std::get would throw if the variant held some
// other type.
QString boundValueText(const BoundValue& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return QString::number(*n);
    if (const auto* d = std::get_if<double>(&v)) return QString::number(*d, 'g', 17);
    return "\"" + QString::fromStdString(std::get<std::string>(v)) + "\"";
}

}  // namespace

// A failed expression yields "No filter: " and its error message instead of text. On success the
// plain expression comes first. Only when boundExpression() returns a value do a blank line, the
// parameterized text and the comma-joined values follow, with "none" for an empty value list.
QString describeExpression(const CFilterBase& filter) {
    const auto text = filter.expression();
    if (!text) {
        return QStringLiteral("No filter: ") + QString::fromStdString(text.error().message);
    }
    QString out = QString::fromStdString(*text);
    if (const auto bound = filter.boundExpression()) {
        QStringList values;
        for (const BoundValue& v : bound->values) values << boundValueText(v);
        out += "\n\nWith bound parameters:\n" + QString::fromStdString(bound->text) +
               "\nValues: " + (values.isEmpty() ? QStringLiteral("none") : values.join(", "));
    }
    return out;
}

EditorWindow::EditorWindow(const std::filesystem::path& iniFile, const std::string& app,
                           const std::string& proc, bool sql, desktop::Desktop& desktop,
                           QWidget* parent)
    : QWidget(parent), prompts_(this, desktop) {
    setWindowTitle(QStringLiteral("Filter queries - %1")
                       .arg(QString::fromStdString(iniFile.filename().string())));
    list_.APPNAME = app;
    list_.PROCNAME = proc;
    list_.USESQL = sql;
    // The section names and the SQL flag are assigned before initIni and init run, and the columns
    // and prompts are attached only after init.
    list_.initIni(iniFile, platform::IniFile::Encoding::Utf8);
    list_.init();
    addExaminationColumns(list_);
    list_.setPrompts(&prompts_);

    queryName_ = new QLabel(this);
    view_ = new FilterListView(list_, this);
    view_->setMinimumSize(640, 200);
    auto* help = new QLabel(QStringLiteral("Insert adds a condition, a double-click edits one, "
                                           "Delete removes it; Enter keeps a row, Esc drops it."),
                            this);
    help->setWordWrap(true);
    load_ = new QPushButton(QStringLiteral("Load..."), this);
    save_ = new QPushButton(QStringLiteral("Save"), this);
    saveAs_ = new QPushButton(QStringLiteral("Save As..."), this);
    reset_ = new QPushButton(QStringLiteral("Reset"), this);
    auto* add = new QPushButton(QStringLiteral("Add condition"), this);
    expression_ = new QPlainTextEdit(this);
    expression_->setReadOnly(true);
    // Keeps about seven text lines visible; with a 16-pixel font height that is 112 pixels.
    expression_->setMinimumHeight(expression_->fontMetrics().height() * 7);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(load_);
    buttons->addWidget(save_);
    buttons->addWidget(saveAs_);
    buttons->addWidget(reset_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(queryName_);
    layout->addWidget(view_, 1);
    layout->addWidget(help);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(
        sql ? QStringLiteral("SQL expression:") : QStringLiteral("Filter-language expression:"),
        this));
    layout->addWidget(expression_);

    // Edits made inside the view reach the label and pane only through this signal.
    connect(view_, &FilterListView::queryChanged, this, &EditorWindow::update);
    connect(add, &QPushButton::clicked, view_, &FilterListView::appendCondition);
    connect(load_, &QPushButton::clicked, this, [this] {
        // Only a load that reports success refreshes the view. update() runs either way, so the
        // label and pane are redrawn even when nothing was loaded.
        if (list_.load()) view_->refresh();
        update();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        // update() follows so the label shows CURRENTQUERY as the save left it.
        list_.saveQuery();
        update();
    });
    connect(saveAs_, &QPushButton::clicked, this, [this] {
        list_.saveQueryAs();
        update();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        // The list is changed directly here, so the view is refreshed by hand before update()
        // reads its editing row.
        list_.reset();
        view_->refresh();
        update();
    });
    // Fills the label and pane once for the list as it stands after construction.
    update();
}

// While a row is being edited (editingRow() is not negative), the pane names the row 1-based
// instead of showing an expression; editing row 0 shows "Condition 1 is being edited". Otherwise
// an empty FILTERQ gets a fixed message, and any other list goes through describeExpression.
void EditorWindow::update() {
    queryName_->setText(list_.CURRENTQUERY.empty()
                            ? QStringLiteral("Query: (not named)")
                            : QStringLiteral("Query: ") +
                                  QString::fromStdString(list_.CURRENTQUERY));
    if (view_->editingRow() >= 0) {
        expression_->setPlainText(QStringLiteral("Condition %1 is being edited: Enter keeps it, "
                                                 "Esc drops it.")
                                      .arg(view_->editingRow() + 1));
    } else {
        expression_->setPlainText(list_.FILTERQ.empty() ? QStringLiteral("No conditions yet.")
                                                        : describeExpression(list_));
    }
}

}  // namespace filterdemo
