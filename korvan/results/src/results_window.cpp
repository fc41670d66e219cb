/*
 * The results dialog of one examination. The constructor opens the examination and its
 * interpretation tree, warns when the analysis is unusable or damaged, builds the tabs and fills
 * them. It then writes the somatic file, restores the window's placement and calls the
 * installCharts hook. Chart pages are made hidden and enter the tab bar only through
 * showChartPage. Tree items mirror the rows of the InterpretationTree model: children load when a
 * node is expanded, and the tree is rebuilt whenever the window is activated again. On closing,
 * changed attributes, stage and comment are stored in the inspection table, the working files are
 * removed, and the placement and chaos byte are saved. If opening fails, exam_ stays empty, and
 * event and done then skip their own work.
 */
#include "korvan/results/results_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "dictionary/pick_lists.h"
#include "dictionary/settings.h"
#include "exam/somatic.h"
#include "korvan/results/statistics_model.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/services.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"
#include "pulvek/exports.h"

namespace korvan::results {
namespace {

// Item data roles: one packs the item's model node, the other holds the text colour a rubric keeps
// when selected.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kSelectedTextRole = Qt::UserRole + 2;

// A tree node in one item datum: level, rubric, indicator and sub-item numbers.
QVariant packNode(const exam::TreeNode& n) {
    return QVariant::fromValue(QList<int>{n.level, n.numR, n.numO, n.numPnc});
}
exam::TreeNode unpackNode(const QVariant& v) {
    const QList<int> l = v.value<QList<int>>();
    // An item without a four-number list, such as one never packed, gives a default node.
    if (l.size() != 4) return {};
    return {l[0], std::int16_t(l[1]), std::int16_t(l[2]), std::int16_t(l[3])};
}

QColor toColor(const exam::Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// Texts of the knowledge base and the library end their lines with CR LF.
QString shownText(const std::string& s) {
    QString t = QString::fromStdString(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// Rubrics keep their own text colour when selected.
class TreeDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant selected = index.data(kSelectedTextRole);
        if (selected.isValid()) {
            option->palette.setColor(QPalette::HighlightedText, selected.value<QColor>());
        }
    }
};

// The statistics rows keep their background and black text when selected; the current row
// shows by its focus frame.
class StatisticsDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_Selected;
    }
};

// Each attribute's "..." button, caption and tip on the "Дополнительно" page.
struct AttributeControls {
    dictionary::Attribute attribute;
    const char* button;
    const char* caption;
    const char* tip;
};
// buildExtraTab puts entries 0 to 2 into the main group and the rest into the extra group, at row
// i % 3. The static_assert keeps this table in attribute order so each control lands in its place.
constexpr AttributeControls kAttributeControls[] = {
    {dictionary::Attribute::Theme, "BUTTON100", "Тема:", "Список тем"},
    {dictionary::Attribute::GroupName, "BUTTON101", "Группа:", "Список групп"},
    {dictionary::Attribute::Factor, "BUTTON102", "Фактор:", "Список факторов"},
    {dictionary::Attribute::Reserve1, "BUTTON103", "1:", "Дополнительные параметры"},
    {dictionary::Attribute::Reserve2, "BUTTON104", "2:", "Дополнительные параметры"},
    {dictionary::Attribute::Reserve3, "BUTTON105", "3:", "Дополнительные параметры"},
};
static_assert(dictionary::inAttributeOrder(kAttributeControls));

// Indexed by ChartPage. ChannelCharts has no title because it is never a tab.
const char* const kPageTitles[] = {"Состояние",   nullptr,  "Интервалограмма",
                                   "Гистограмма", "Спектр", "Скатерограмма"};
// The help pages of the chart pages, in the order of ChartPage.
const char* const kPageHelp[] = {"charts.html#state",     "charts.html#systems",
                                 "charts.html#intervals", "charts.html#histogram",
                                 "charts.html#spectrum",  "charts.html#scatter"};

// Attaches the help page to the widget and returns the widget, so it can be used inline in addTab.
QWidget* withHelp(QWidget* tab, const char* page) {
    desktop::setHelpPage(tab, QString::fromLatin1(page));
    return tab;
}

}  // namespace

// The chaos byte is read from the settings here and written back in done.
ResultsWindow::ResultsWindow(shell::Services& services, dictionary::Session& tables,
                             const dictionary::Stored<dictionary::PersonRecord>& patient,
                             dictionary::RowId examination, ResultsHooks hooks, QWidget* parent)
    : QDialog(parent), services_(services), tables_(tables), hooks_(std::move(hooks)) {
    setObjectName(QString::fromLatin1(kSection));
    shell::Session& shell = services_.shell();
    chaosByte_ = shell.settings().readChaosByte();

    // The norms from the loaded library, which a recording in another window may be using:
    // asked without handing it this examination's group.
    auto opened = exam::openExamination(tables_, patient, examination,
                                        shell.globals().options.standartByte, pulvek::libraryNorma);
    // The messages on the early returns go to parent, since the window itself is not shown yet.
    // exam_ stays empty on both of these returns.
    if (!opened) {
        shell.desktop().inform(parent, shell::tableErrorText(opened.error()),
                               desktop::MessageIcon::Exclamation);
        return;
    }
    auto tree = std::make_unique<exam::InterpretationTree>(tables_);
    if (dictionary::Status st = tree->expandAll(); !st) {
        shell.desktop().inform(parent, shell::tableErrorText(st.error()),
                               desktop::MessageIcon::Exclamation);
        return;
    }
    // In both of these cases the window still opens after the message.
    if (!(*opened)->analysisUsable) {
        desktop::MessageBoxRequest r;
        r.text = QStringLiteral("Нарушение структуры данных");
        r.caption = QString();  // a box without a caption
        shell.desktop().show(parent, r);
    } else if ((*opened)->analysisDamaged) {
        desktop::logFailure({"Inspection", "open the analysis",
                             "the analysis BLOB of " + patient.record.NUMBER + " (row " +
                                 std::to_string(examination) +
                                 ") holds values no analysis stores"});
        desktop::MessageBoxRequest r;
        r.text = QString::fromUtf8(kDamagedAnalysisText);
        r.caption = QString();  // a box without a caption
        shell.desktop().show(parent, r);
    }
    exam_ = std::move(*opened);
    treeModel_ = std::move(tree);
    // Snapshot of the inspection record as opened. editedRecord starts from it, and done compares
    // against it to decide whether to store.
    opened_ = exam_->inspection.record;

    // buildWindow reads exam_, so the examination must be moved in first. showExamination needs
    // the widgets buildWindow makes.
    buildWindow();
    showExamination();
    // The text lives in the working folder while the window is open (nothing reports a failure
    // to write it: the window shows the same text).
    (void)exam::writeSomaticFile(exam::somaticFilePath(shell.workingFolder()),
                                 exam_->predisposition);
    // Restoring after buildWindow lets a saved placement override the default 1080x860 size.
    desktop::restorePlacement(this, shell.settings(), kSection);
    tree_->setFocus();
    // Charts come last, when the pages and examination exist.
    if (hooks_.installCharts) hooks_.installCharts(*this);
}

ResultsWindow::~ResultsWindow() = default;

// ---- building --------------------------------------------------------------------------------

void ResultsWindow::buildWindow() {
    const dictionary::InspectionRecord& insp = exam_->inspection.record;
    setWindowTitle(QStringLiteral("Анализ состояния: ") +
                   QString::fromStdString(dictionary::formatDate(insp.RESDATE)) + QLatin1Char(' ') +
                   QString::fromStdString(dictionary::formatTimeHms(insp.RESTIME)));
    resize(1080, 860);

    // Top: photo, names, birth date, the examination comment.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PANELP1"));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The label is inset 2 pixels on each side, so the photo is scaled into 96x120.
    panel->setFixedSize(100, 124);
    photo_ = new QLabel(panel);
    photo_->setObjectName(QStringLiteral("IMAGEP"));
    photo_->setAlignment(Qt::AlignCenter);
    photo_->setGeometry(panel->rect().adjusted(2, 2, -2, -2));

    const dictionary::PersonRecord& p = exam_->patient.record;
    auto* names = new QHBoxLayout;
    for (const auto& [field, value] :
         {std::pair{"FIRSTNAME", &p.FIRSTNAME}, std::pair{"SECONDNAME", &p.SECONDNAME},
          std::pair{"LASTNAME", &p.LASTNAME}}) {
        QLineEdit* e = shell::lineField(this, field, 20);
        e->setText(QString::fromStdString(*value));
        e->setReadOnly(true);
        names->addWidget(e);
    }
    names->addSpacing(12);
    names->addWidget(new QLabel(QStringLiteral("Дата рождения:"), this));
    QLineEdit* birthday = shell::lineField(this, "BIRTHDAY", 10);
    birthday->setText(QString::fromStdString(dictionary::formatDate(p.BIRTHDAY)));
    birthday->setReadOnly(true);
    names->addWidget(birthday);
    names->addStretch(1);

    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName(QStringLiteral("COMMENT"));
    comment_->setPlainText(shownText(insp.COMMENT));
    comment_->setTabChangesFocus(true);
    shell::limitLength(comment_, dictionary::width::kInspectionComment);

    auto* identity = new QVBoxLayout;
    identity->addLayout(names);
    identity->addWidget(new QLabel(QStringLiteral("Комментарии:"), this));
    identity->addWidget(comment_, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(panel, 0, Qt::AlignTop);
    top->addLayout(identity, 1);

    // The tabs; chart pages wait outside them until their charts exist.
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    desktop::compactTabs(tabs_->tabBar());
    // Every chart page gets a QVBoxLayout here, which installCharts relies on. Until then, each
    // page is hidden and parented to the window.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i] = new QWidget(this);
        pages_[i]->setObjectName(QStringLiteral("chartPage%1").arg(i));
        withHelp(pages_[i], kPageHelp[i]);
        new QVBoxLayout(pages_[i]);
        pages_[i]->hide();
    }
    // Starting tab order: conclusion, functional systems, statistics, additional. Chart pages are
    // inserted among these later by tabIndexFor.
    tabs_->addTab(withHelp(buildConclusionTab(), "conclusion.html"), QStringLiteral("Заключение"));
    tabs_->addTab(withHelp(buildSystemsTab(), "charts.html#systems"),
                  QStringLiteral("Функциональные системы"));
    tabs_->addTab(withHelp(buildStatisticsTab(), "statistics.html"), QStringLiteral("Статистика"));
    tabs_->addTab(withHelp(buildExtraTab(), "results.html#extra"), QStringLiteral("Дополнительно"));
    // F1 anywhere in the window opens the help page of the tab on view.
    const auto followTab = [this] {
        desktop::setHelpPage(this, desktop::helpPageOf(tabs_->currentWidget()));
    };
    connect(tabs_, &QTabWidget::currentChanged, this, followTab);
    followTab();

    QPushButton* close = shell::commandButton(this, "CLOSE", QStringLiteral("&Закрыть"),
                                              style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs_, 1);
    layout->addLayout(bottom);
    // Caps the comment at four lines of text plus 12 pixels for the frame and margins.
    comment_->setMaximumHeight(comment_->fontMetrics().lineSpacing() * 4 + 12);

    // F2 does nothing unless an export hook was given.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] {
        if (hooks_.exportRrIntervals) hooks_.exportRrIntervals(*this);
    });
}

QWidget* ResultsWindow::buildConclusionTab() {
    auto* tab = new QWidget(this);
    tree_ = new QTreeWidget(tab);
    tree_->setObjectName(QStringLiteral("RELTREE"));
    tree_->setHeaderHidden(true);
    tree_->setItemDelegate(new TreeDelegate(tree_));
    // The filter takes Ctrl+Right and Ctrl+Left before the tree sees them.
    tree_->installEventFilter(this);
    connect(tree_, &QTreeWidget::itemExpanded, this, &ResultsWindow::treeExpanded);
    connect(tree_, &QTreeWidget::itemCollapsed, this, &ResultsWindow::treeCollapsed);
    // Item changes made while the tree is rebuilt do not redraw the text. showTree and
    // treeCollapsed refresh it once they are done.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!treeBuilding_) showNodeText();
    });

    nodeText_ = new QPlainTextEdit(tab);
    nodeText_->setObjectName(QStringLiteral("SPO:MEM"));
    nodeText_->setReadOnly(true);
    nodeText_->setToolTip(QStringLiteral("описание оценки"));

    warningArea_ = new QGroupBox(tab);
    warningArea_->setObjectName(QStringLiteral("GROUP8"));
    auto* icon = new QLabel(warningArea_);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    warningLabel_ = new QLabel(warningArea_);
    warningLabel_->setObjectName(QStringLiteral("PROMPT13"));
    warningLabel_->setWordWrap(true);
    QFont bold = warningLabel_->font();
    bold.setBold(true);
    warningLabel_->setFont(bold);
    auto* warning = new QHBoxLayout(warningArea_);
    warning->addWidget(icon, 0, Qt::AlignTop);
    warning->addWidget(warningLabel_, 1);

    QPushButton* report =
        shell::commandButton(tab, "BUTTON9", QStringLiteral("  &Отчет"),
                             QIcon::fromTheme(QStringLiteral("document-print"),
                                              style()->standardIcon(QStyle::SP_FileIcon)));
    // The button is disabled when no report hook is set.
    report->setEnabled(bool(hooks_.startReport));
    connect(report, &QPushButton::clicked, this, [this, report] {
        if (hooks_.startReport) hooks_.startReport(*this);
        // Pressed by its letter from another tab, the button is not in view: the focus stays
        // where the operator was.
        if (report->isVisible()) report->setFocus();
    });
    // The button stands on this tab; its letter works from every tab. The window answers the
    // letter (a button answers only while it is shown) and the button keeps the underline.
    const QKeySequence reportKey = QKeySequence::mnemonic(report->text());
    report->setShortcut(QKeySequence());
    connect(new QShortcut(reportKey, this), &QShortcut::activated, report, &QAbstractButton::click);

    // The tree above the warning, the text beside both; without a warning the tree takes the
    // text's whole height (showWarning).
    conclusionGrid_ = new QGridLayout(tab);
    conclusionGrid_->addWidget(tree_, 0, 0);
    conclusionGrid_->addWidget(warningArea_, 1, 0);
    conclusionGrid_->addWidget(nodeText_, 0, 1, 2, 1);
    conclusionGrid_->addWidget(report, 2, 1, Qt::AlignRight);
    conclusionGrid_->setColumnStretch(0, 2);
    conclusionGrid_->setColumnStretch(1, 3);
    conclusionGrid_->setRowStretch(0, 1);
    return tab;
}

QWidget* ResultsWindow::buildSystemsTab() {
    auto* tab = new QWidget(this);
    auto* inner = new QTabWidget(tab);
    inner->setObjectName(QStringLiteral("systemTabs"));
    const char* names[] = {"FPTEXT", "MEMTXT1", "MEMTXT2", "MEMTXT3"};
    const char* titles[] = {"Предрасположенность", "Соматика", "Психологическое состояние",
                            "Вероятное заболевание"};
    // Four read-only texts: the predisposition, then the three peak texts that showExamination
    // fills.
    for (std::size_t i = 0; i < systemTexts_.size(); ++i) {
        systemTexts_[i] = new QPlainTextEdit(inner);
        systemTexts_[i]->setObjectName(QString::fromLatin1(names[i]));
        systemTexts_[i]->setReadOnly(true);
        inner->addTab(systemTexts_[i], QString::fromUtf8(titles[i]));
    }
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(inner, 1);
    // The channel chart page is moved under the inner tabs of this tab. It stays hidden until
    // showChartPage(ChannelCharts) shows it.
    QWidget* charts = pages_[std::size_t(ChartPage::ChannelCharts)];
    charts->setParent(tab);
    charts->hide();
    layout->addWidget(charts, 1);
    return tab;
}

QWidget* ResultsWindow::buildStatisticsTab() {
    auto* tab = new QWidget(this);
    statisticsModel_ = new StatisticsModel(this);
    statistics_ = new QTableView(tab);
    statistics_->setObjectName(QStringLiteral("LIST1"));
    statistics_->setModel(statisticsModel_);
    statistics_->setItemDelegate(new StatisticsDelegate(statistics_));
    statistics_->setSelectionBehavior(QAbstractItemView::SelectRows);
    statistics_->setSelectionMode(QAbstractItemView::SingleSelection);
    statistics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statistics_->setShowGrid(false);
    statistics_->setWordWrap(false);
    statistics_->verticalHeader()->hide();
    statistics_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    statistics_->horizontalHeader()->setHighlightSections(false);
    // A red note above the table. showExamination hides it when there is no note about the norms'
    // age.
    normsNote_ = new QLabel(tab);
    normsNote_->setObjectName(QStringLiteral("NORMSNOTE"));
    normsNote_->setWordWrap(true);
    QPalette red = normsNote_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    normsNote_->setPalette(red);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(normsNote_);
    layout->addWidget(statistics_, 1);
    return tab;
}

QWidget* ResultsWindow::buildExtraTab() {
    auto* tab = new QWidget(this);
    const dictionary::InspectionRecord& insp = exam_->inspection.record;

    auto* main = new QGroupBox(QStringLiteral("Основные параметры"), tab);
    auto* extra = new QGroupBox(QStringLiteral("Дополнительные параметры"), tab);
    auto* mainGrid = new QGridLayout(main);
    auto* extraGrid = new QGridLayout(extra);
    // For example, Reserve2 is entry 4, so it goes to the extra group at row 1. Column 3's stretch
    // keeps the fields and buttons packed to the left.
    for (std::size_t i = 0; i < std::size(kAttributeControls); ++i) {
        const AttributeControls& c = kAttributeControls[i];
        const dictionary::AttributePickList& a = dictionary::pickListOf(c.attribute);
        QGroupBox* box = i < 3 ? main : extra;
        QGridLayout* grid = i < 3 ? mainGrid : extraGrid;
        const int row = int(i % 3);
        QLineEdit* e = shell::lineField(box, a.field, dictionary::width::kAttribute, 12);
        // Each pick list names the inspection field it edits as a pointer to a member.
        e->setText(QString::fromStdString(insp.*a.inspection));
        QToolButton* b = shell::ellipsisButton(box, c.button, QString::fromUtf8(c.tip));
        const char* field = a.field;
        // field points to the pick list's constant string, so capturing the pointer is enough.
        connect(b, &QToolButton::clicked, this, [this, field] { pickAttribute(field); });
        grid->addWidget(new QLabel(QString::fromUtf8(c.caption), box), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(b, row, 2);
    }
    mainGrid->setColumnStretch(3, 1);
    extraGrid->setColumnStretch(3, 1);

    auto* stage = new QGroupBox(QStringLiteral("Стадия"), main);
    stage->setObjectName(QStringLiteral("FACTORMODE"));
    auto* stageLayout = new QVBoxLayout(stage);
    auto* group = new QButtonGroup(stage);
    const char* stages[] = {"Фон", "Во время", "После эксперимента"};
    // The button ids 1 to 3 equal the stored FACTORMODE values. A stored value outside 1 to 3
    // leaves no button checked.
    for (int v = 1; v <= 3; ++v) {
        auto* r = new QRadioButton(QString::fromUtf8(stages[v - 1]), stage);
        r->setObjectName(QStringLiteral("FACTORMODE%1").arg(v));
        r->setChecked(insp.FACTORMODE == v);
        group->addButton(r, v);
        stageLayout->addWidget(r);
    }
    mainGrid->addWidget(stage, 0, 4, 3, 1);

    auto* patientComment = new QPlainTextEdit(tab);
    patientComment->setObjectName(QStringLiteral("PERS:COMMENT"));
    patientComment->setPlainText(shownText(exam_->patient.record.COMMENT));
    // The window never stores the patient record: the text is there to read.
    patientComment->setReadOnly(true);

    auto* groups = new QHBoxLayout;
    groups->addWidget(main, 3);
    groups->addWidget(extra, 2);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(groups);
    layout->addWidget(new QLabel(QStringLiteral("Дополнительные сведения о пациенте:"), tab));
    layout->addWidget(patientComment, 1);
    return tab;
}

// ---- what the window shows -------------------------------------------------------------------

void ResultsWindow::showExamination() {
    // The rows are given the table's base colour. The first column takes the spare width, and the
    // other two fit their contents.
    statisticsModel_->setRows(exam_->statistics, statistics_->palette().color(QPalette::Base));
    QHeaderView* header = statistics_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    const std::string note = exam::normsAgeNote(exam_->normsAge);
    normsNote_->setText(QString::fromStdString(note));
    normsNote_->setVisible(!note.empty());

    systemTexts_[0]->setPlainText(shownText(exam_->predisposition));
    for (std::size_t i = 0; i < 3; ++i) {
        systemTexts_[i + 1]->setPlainText(shownText(exam_->charts.peakTexts[i]));
    }

    // A missing, empty or undecodable photo hides the label, leaving the empty panel.
    const auto& photo = exam_->patient.record.PHOTO;
    QImage image;
    if (photo && !photo->empty()) image.loadFromData(photo->data(), int(photo->size()));
    if (image.isNull()) {
        photo_->hide();
    } else {
        photo_->setPixmap(QPixmap::fromImage(
            image.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        photo_->show();
    }

    showWarning();
    showTree(0);
}

// Without a warning text the area is hidden, and the tree is re-added spanning both rows so it
// takes the full height beside the text.
void ResultsWindow::showWarning() {
    const std::string text = exam::warningText(exam_->warning);
    warningLabel_->setText(shownText(text));
    warningArea_->setVisible(!text.empty());
    conclusionGrid_->removeWidget(tree_);
    conclusionGrid_->addWidget(tree_, 0, 0, text.empty() ? 2 : 1, 1);
}

// ---- the interpretation tree -----------------------------------------------------------------

std::optional<std::size_t> ResultsWindow::rowOf(const QTreeWidgetItem* item) const {
    // A null item gives no row. Otherwise the row comes from the model by the item's packed node.
    if (!item) return std::nullopt;
    return treeModel_->find(unpackNode(item->data(0, kNodeRole)));
}

// Adds model rows [from, to) as items, in their depth-first order. stack holds the chain of open
// ancestors, and a row goes under the nearest one with a lower level. Node levels 0, 1, 2, 1 put
// the third row under the second and the fourth under the first.
void ResultsWindow::addTreeItems(QTreeWidgetItem* parent, std::size_t from, std::size_t to) {
    const auto& rows = treeModel_->rows();
    std::vector<QTreeWidgetItem*> stack;
    if (parent) stack.push_back(parent);
    std::vector<std::pair<QTreeWidgetItem*, std::size_t>> made;
    for (std::size_t r = from; r < to; ++r) {
        const exam::TreeRow& row = rows[r];
        while (!stack.empty() &&
               unpackNode(stack.back()->data(0, kNodeRole)).level >= row.node.level) {
            stack.pop_back();
        }
        auto* item = stack.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(stack.back());
        item->setText(0, QString::fromStdString(row.display));
        item->setData(0, kNodeRole, packNode(row.node));
        if (row.text) item->setForeground(0, toColor(*row.text));
        if (row.selectedText) item->setData(0, kSelectedTextRole, toColor(*row.selectedText));
        // A row with a negative level keeps its expand indicator with no child items, so the
        // operator can open it and reach treeExpanded, which loads its children.
        item->setChildIndicatorPolicy(row.level < 0
                                          ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        stack.push_back(item);
        made.emplace_back(item, r);
    }
    // Expansion waits until every item exists, so a loaded row can show the children made after it
    // in the loop.
    for (auto [item, r] : made) {
        if (rows[r].loaded && item->childCount() > 0) item->setExpanded(true);
    }
}

// Rebuilds every item from the model and makes current the item whose row equals select. If there
// is none, there is no current item. treeBuilding_ silences the item signals meanwhile, and the
// text is shown once at the end.
void ResultsWindow::showTree(std::optional<std::size_t> select) {
    treeBuilding_ = true;
    tree_->clear();
    addTreeItems(nullptr, 0, treeModel_->rows().size());
    QTreeWidgetItem* current = nullptr;
    if (select) {
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            if (rowOf(*it) == select) {
                current = *it;
                break;
            }
        }
    }
    tree_->setCurrentItem(current);
    treeBuilding_ = false;
    showNodeText();
}

void ResultsWindow::treeExpanded(QTreeWidgetItem* item) {
    if (treeBuilding_) return;
    const auto r = rowOf(item);
    // Rows already loaded have their items, so only an unloaded row goes to the model.
    if (!r || treeModel_->rows()[*r].loaded) return;
    if (dictionary::Status st = treeModel_->expand(*r); !st) return treeFailed(st.error());
    const auto& rows = treeModel_->rows();
    // The new descendants follow row r directly. The first later row whose absolute level is not
    // above r's node level ends them.
    std::size_t end = *r + 1;
    while (end < rows.size() && std::abs(rows[end].level) > rows[*r].node.level) ++end;
    treeBuilding_ = true;
    addTreeItems(item, *r + 1, end);
    // Once loaded, a node without children shows no indicator.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    treeBuilding_ = false;
}

void ResultsWindow::treeCollapsed(QTreeWidgetItem* item) {
    if (treeBuilding_) return;
    const auto r = rowOf(item);
    if (!r) return;
    if (dictionary::Status st = treeModel_->collapse(*r); !st) return treeFailed(st.error());
    treeBuilding_ = true;
    // Checks whether the current item lies below the collapsing item.
    const bool selectedInside = tree_->currentItem() && tree_->currentItem() != item && [&] {
        for (auto* p = tree_->currentItem()->parent(); p; p = p->parent()) {
            if (p == item) return true;
        }
        return false;
    }();
    // The current item moves up before the children are deleted, so it never points into deleted
    // items.
    if (selectedInside) tree_->setCurrentItem(item);
    qDeleteAll(item->takeChildren());
    item->setChildIndicatorPolicy(treeModel_->rows()[*r].level < 0
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    treeBuilding_ = false;
    // The text changes only when the selection moved.
    if (selectedInside) showNodeText();
}

void ResultsWindow::expandCurrent() {
    if (QTreeWidgetItem* item = tree_->currentItem()) {
        if (item->isExpanded()) return;
        // A node whose children are not loaded yet gets them from the expand signal.
        item->setExpanded(true);
        // If the item is still not expanded after setExpanded, treeExpanded is called directly so
        // its children load anyway.
        if (!item->isExpanded()) treeExpanded(item);
    }
}

void ResultsWindow::collapseCurrent() {
    if (QTreeWidgetItem* item = tree_->currentItem()) {
        if (item->isExpanded()) item->setExpanded(false);
    }
}

void ResultsWindow::rebuildTree() {
    // The model rebuilds its rows and gives back the row to select in place of the current one.
    auto select = treeModel_->rebuild(rowOf(tree_->currentItem()));
    if (!select) return treeFailed(select.error());
    showTree(*select);
}

void ResultsWindow::showNodeText() {
    const auto r = rowOf(tree_->currentItem());
    // Without a usable analysis there is no grade to choose a text by.
    if (!r || !exam_->analysisUsable) {
        nodeText_->clear();
        return;
    }
    auto text = treeModel_->text(*r, *exam_->korvan);
    if (!text) return treeFailed(text.error());
    nodeText_->setPlainText(shownText(*text));
}

// The reject is queued, so the handler that hit the error returns before the window closes.
void ResultsWindow::treeFailed(const dictionary::Error& error) {
    services_.shell().desktop().inform(this, shell::tableErrorText(error),
                                       desktop::MessageIcon::Exclamation);
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tree_ && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Only Ctrl alone counts. Those keys are consumed, and all other keys pass through.
        if (key->modifiers() == Qt::ControlModifier) {
            if (key->key() == Qt::Key_Right) {
                expandCurrent();
                return true;
            }
            if (key->key() == Qt::Key_Left) {
                collapseCurrent();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool ResultsWindow::event(QEvent* e) {
    // Every activation that follows a deactivation rebuilds the tree from the tables. The model
    // keeps the current row where it can.
    if (exam_) {
        if (e->type() == QEvent::WindowDeactivate) deactivated_ = true;
        if (e->type() == QEvent::WindowActivate && deactivated_) {
            deactivated_ = false;
            rebuildTree();
        }
    }
    return QDialog::event(e);
}

// ---- chart pages ---------------------------------------------------------------------------

int ResultsWindow::tabIndexFor(ChartPage page) const {
    // The fixed order of the tabs: state, conclusion, functional systems, statistics,
    // intervals, histogram, spectrum, scattergram, additional; count the shown ones before.
    if (page == ChartPage::State) return 0;
    // With State, Intervals and Histogram shown, Spectrum gets 1 + 3 + 2 = 6. The additional tab,
    // added before any chart page, is pushed past them to the end.
    int index = pageShown_[std::size_t(ChartPage::State)] ? 1 : 0;
    index += 3;  // conclusion, functional systems, statistics
    for (ChartPage p : {ChartPage::Intervals, ChartPage::Histogram, ChartPage::Spectrum,
                        ChartPage::Scattergram}) {
        if (p == page) return index;
        if (pageShown_[std::size_t(p)]) ++index;
    }
    return index;
}

void ResultsWindow::showChartPage(ChartPage page) {
    const std::size_t i = std::size_t(page);
    // Repeat calls do nothing.
    if (pageShown_[i]) return;
    pageShown_[i] = true;
    if (page == ChartPage::ChannelCharts) {
        pages_[i]->show();
        return;
    }
    tabs_->insertTab(tabIndexFor(page), pages_[i], QString::fromUtf8(kPageTitles[i]));
}

// ---- attributes and closing ----------------------------------------------------------------

QLineEdit* ResultsWindow::attribute(const char* field) const {
    return findChild<QLineEdit*>(QString::fromLatin1(field));
}

QAbstractButton* ResultsWindow::stage(int value) const {
    return findChild<QAbstractButton*>(QStringLiteral("FACTORMODE%1").arg(value));
}

QPushButton* ResultsWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void ResultsWindow::pickAttribute(const char* field) {
    for (const dictionary::AttributePickList& a : dictionary::kAttributePickLists) {
        // Only the matching field opens its pick list. An unknown field opens nothing.
        if (std::string_view(a.field) != field) continue;
        const QString picked = services_.desktop().pickList(this, QString::fromLatin1(a.fileName),
                                                            dictionary::width::kAttribute);
        // An empty pick, such as a cancelled list, leaves the field as it was. A longer pick is
        // cut to the attribute width.
        if (!picked.isEmpty())
            attribute(field)->setText(picked.left(dictionary::width::kAttribute));
        return;
    }
}

dictionary::InspectionRecord ResultsWindow::editedRecord() const {
    // Starts from the record as opened, so fields the window does not show keep their stored
    // values.
    dictionary::InspectionRecord r = opened_;
    for (const dictionary::AttributePickList& a : dictionary::kAttributePickLists) {
        r.*a.inspection = shell::clipped(attribute(a.field)->text()).toStdString();
    }
    // With no stage checked, the opened FACTORMODE is kept.
    for (int v = 1; v <= 3; ++v) {
        if (stage(v)->isChecked()) r.FACTORMODE = std::uint8_t(v);
    }
    // The comment is shown with plain line ends; unchanged, it keeps its stored ones.
    const QString comment = comment_->toPlainText();
    if (comment != shownText(opened_.COMMENT)) r.COMMENT = comment.toStdString();
    return r;
}

void ResultsWindow::removeOpeningFiles() {
    const std::filesystem::path work = services_.shell().workingFolder();
    // Removal errors go into ec and are ignored, so a missing file is no problem.
    std::error_code ec;
    std::filesystem::remove(exam::somaticFilePath(work), ec);
    for (const auto& file : exam::chartPicturePaths(work)) std::filesystem::remove(file, ec);
}

void ResultsWindow::done(int r) {
    // closing_ stops a second done from storing and cleaning up twice.
    if (exam_ && !closing_) {
        const dictionary::InspectionRecord now = editedRecord();
        if (exam::inspectionChanged(opened_, now)) {
            if (dictionary::Status st = tables_.inspections().update(exam_->inspection.id, now);
                !st) {
                desktop::MessageBoxRequest ask;
                ask.text = shell::tableErrorText(st.error()) +
                           QStringLiteral(
                               "\n\nИзменения не сохранены. Закрыть окно без "
                               "сохранения изменений?");
                ask.icon = desktop::MessageIcon::Exclamation;
                ask.buttons = desktop::MessageButton::Yes | desktop::MessageButton::No;
                ask.defaultButton = desktop::MessageButton::No;
                // Any answer but Yes returns without calling QDialog::done, so the window stays
                // open with the edits.
                if (services_.shell().desktop().show(this, ask) != desktop::MessageButton::Yes) {
                    return;
                }
            } else {
                // After a successful store, the stored record becomes the new baseline.
                opened_ = now;
            }
        }
        closing_ = true;
        removeOpeningFiles();
        shell::Session& shell = services_.shell();
        desktop::savePlacement(this, shell.settings(), kSection);
        (void)shell.settings().writeChaosByte(chaosByte_);
    }
    QDialog::done(r);
}

shell::Response viewResults(shell::Services& services, dictionary::Session& tables,
                            const dictionary::Stored<dictionary::PersonRecord>& patient,
                            dictionary::RowId examination, const ResultsHooks& hooks,
                            QWidget* parent) {
    ResultsWindow window(services, tables, patient, examination, hooks, parent);
    // A window that failed to open is never shown. Otherwise the result is Completed however the
    // window was closed.
    if (!window.isOpen()) return shell::Response::Cancelled;
    services.desktop().exec(window);
    return shell::Response::Completed;
}

decltype(shell::EntryPoints::viewExamination) viewExaminationEntry(shell::Services& services,
                                                                   ResultsHooks hooks) {
    // services is captured by reference and must outlive the entry point. The hooks are moved into
    // the callable and passed on each call.
    return [&services, hooks = std::move(hooks)](
               QWidget* parent, dictionary::Session& tables,
               const dictionary::Stored<dictionary::PersonRecord>& patient,
               dictionary::RowId examination) {
        return viewResults(services, tables, patient, examination, hooks, parent);
    };
}

}  // namespace korvan::results
