/*
 * Shows the report window. Its first page has section tabs, theme and heading lists, marking
 * buttons, a picture check box and an apply button. A progress page and four chart pages follow.
 * Each selection change goes back to ReportProcedure: a section reloads its themes, and a theme
 * reloads its headings. Marking calls the procedure and rebuilds the headings list while keeping
 * the current row. build runs the procedure synchronously with a WindowObserver that repaints as
 * it goes, then closes the window on success or shows a message for the failure kind. Closing
 * saves the settings and deletes the pictures once.
 */
#include "mirell/report_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "mirell/chart_pictures.h"
#include "mirell/file_errors.h"
#include "platform/chart_widget.h"
#include "platform/text.h"

namespace mirell {

namespace {

// Item data roles carrying a row's key: theme rows set the first two, heading rows all three.
constexpr int kSectionRole = Qt::UserRole;
constexpr int kThemeRole = Qt::UserRole + 1;
constexpr int kHeadingRole = Qt::UserRole + 2;

// The caption of the messages about the calling product's data.
const QString kSiblingTitle = QStringLiteral("Дорсен");

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A transparent square for the drawn icons.
QPixmap canvas(int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    return p;
}

// "~CHYES.ICO" and "~CHNO.ICO": a ticked and an empty box.
QIcon markIcon(bool marked) {
    // Drawn at 16 and 32 pixels on a 16-unit grid multiplied by s, which is 1 or 2, so both sizes
    // show the same drawing.
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap = canvas(size);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size / 16.0;
        const QRectF box(1.5 * s, 1.5 * s, 13 * s, 13 * s);
        p.setPen(QPen(QColor(90, 90, 90), s));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 2 * s, 2 * s);
        if (marked) {
            QPainterPath tick;
            tick.moveTo(4 * s, 8.5 * s);
            tick.lineTo(7 * s, 11.5 * s);
            tick.lineTo(12.5 * s, 4.5 * s);
            p.setPen(QPen(QColor(0, 140, 40), 2.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The printer of the window and of "Применить".
QIcon printerIcon() {
    // Drawn like markIcon at two sizes: paper going in, the printer body, paper coming out with a
    // printed line, and a green light.
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap = canvas(size);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size / 16.0;
        p.setPen(QPen(QColor(70, 70, 70), s));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5 * s, 1.5 * s, 7 * s, 5 * s));  // paper in
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(1.5 * s, 6 * s, 13 * s, 6 * s), 1.5 * s, 1.5 * s);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5 * s, 10 * s, 7 * s, 4.5 * s));  // paper out
        p.setPen(QPen(QColor(120, 120, 120), 0.8 * s));
        p.drawLine(QPointF(6 * s, 12 * s), QPointF(10 * s, 12 * s));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 180, 60));
        p.drawEllipse(QPointF(12.5 * s, 8 * s), 0.9 * s, 0.9 * s);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Reads the key stored on a heading row. On a theme row the absent heading role reads as 0.
HeadingKey keyOf(const QTreeWidgetItem* item) {
    return {item->data(0, kSectionRole).toInt(), item->data(0, kThemeRole).toInt(),
            item->data(0, kHeadingRole).toInt()};
}

// What the build shows while it runs: painted at once, since the window takes no events then.
class WindowObserver final : public BuildObserver {
  public:
    // Repaints each change at once, because the build runs on the GUI thread and no paint events
    // are handled until it returns.
    WindowObserver(ReportWindow& w) : w_(w) {}
    void message(const std::string& text) override {
        w_.messageLine()->setText(q(text));
        w_.messageLine()->repaint();
    }
    void progressRange(std::int32_t maximum) override {
        // At least 1, so a build with no marks still shows a normal bar rather than a busy one.
        w_.progressBar()->setRange(0, std::max(1, maximum));
        w_.progressBar()->repaint();
    }
    void progress(std::int32_t value) override {
        // The count may pass the range (sections 1 to 3 count levels, the range counts marks).
        QProgressBar* bar = w_.progressBar();
        // With two marked headings in section 1, which has two levels, the range is 3. The count
        // would reach 5 (1 plus 4 level steps) and is held at 3.
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
        bar->repaint();
    }
    void chartsFilled(const ChartQueues& queues, const std::string& title) override {
        // Called before each filling's pictures are written. After both fillings, the chart pages
        // show the measured one.
        w_.showCharts(queues, q(title));
    }

  private:
    ReportWindow& w_;
};

}  // namespace

desktop::QtDesktop programDesktop() {
    return desktop::QtDesktop(QStringLiteral("Корван - Трево"),
                              desktop::QtDesktop::ButtonTexts::RussianContinue);
}

// The window is made at least 900 by 560 and its stored placement restored. sectionChanged(0) then
// selects section 1 and loads its themes and the first theme's headings.
ReportWindow::ReportWindow(ReportProcedure& procedure, platform::automation::Host& automation,
                           ChartPictureWriter& pictures, desktop::Desktop& messages,
                           dictionary::settings::Settings& placement, QWidget* parent)
    : QWidget(parent),
      procedure_(procedure),
      automation_(automation),
      pictures_(pictures),
      messages_(messages) {
    setWindowTitle(QStringLiteral("Подготовка отчета"));
    desktop::setHelpPage(this, QStringLiteral("mirell.html"));
    setWindowIcon(printerIcon());
    buildPages();
    resize(sizeHint().expandedTo(QSize(900, 560)));
    desktop::keepPlacement(this, placement, kReportSection);
    sectionChanged(0);
}

ReportWindow::~ReportWindow() = default;

// Page order matters: build switches to index 1 for progress and back to index 0 on failure.
void ReportWindow::buildPages() {
    auto* outer = new QVBoxLayout(this);
    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("SHEET1"));
    outer->addWidget(sheet_);

    // Page 1: the headings.
    auto* choice = new QWidget;
    auto* page1 = new QVBoxLayout(choice);
    sections_ = new QTabBar;
    sections_->setObjectName(QStringLiteral("NUMBERSECTION"));
    // Every section's caption whole: the window opens as wide as the seven tabs, and on a
    // screen narrower than that they scroll rather than push the window off it.
    sections_->setExpanding(false);
    sections_->setUsesScrollButtons(true);
    sections_->setElideMode(Qt::ElideNone);
    desktop::compactTabs(sections_);
    for (const SectionDef& s : kSectionDefs) sections_->addTab(q(s.tab));
    page1->addWidget(sections_);
    auto* lists = new QHBoxLayout;
    themes_ = new QTreeWidget;
    themes_->setObjectName(QStringLiteral("LIST1"));
    themes_->setHeaderLabels({QStringLiteral("Тема")});
    themes_->setRootIsDecorated(false);
    themes_->setUniformRowHeights(true);
    headings_ = new QTreeWidget;
    headings_->setObjectName(QStringLiteral("LIST2"));
    headings_->setHeaderLabels({QStringLiteral("Раздел")});
    headings_->setRootIsDecorated(false);
    headings_->setUniformRowHeights(true);
    headings_->setIconSize(QSize(16, 16));
    // Room for a caption of 50 characters in each.
    const int wide = fontMetrics().horizontalAdvance(QString(38, QChar(u'Ж')));
    // Each list's minimum is half the measured width, so the two side by side fill it.
    themes_->setMinimumWidth(wide / 2);
    headings_->setMinimumWidth(wide / 2);
    lists->addWidget(themes_, 1);
    lists->addWidget(headings_, 1);
    page1->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    markAll_ = new QPushButton(markIcon(true), QStringLiteral("&Отметить все разделы"));
    clearAll_ = new QPushButton(markIcon(false), QStringLiteral("&Убрать все отметки"));
    markAll_->setObjectName(QStringLiteral("BUTTON3"));
    clearAll_->setObjectName(QStringLiteral("BUTTON4"));
    pictureBox_ = new QCheckBox(QStringLiteral("Включать &картинки в отчет"));
    pictureBox_->setObjectName(QStringLiteral("PICTUREBYTE"));
    pictureBox_->setChecked(procedure_.pictureByte() != 0);
    apply_ = new QPushButton(printerIcon(), QStringLiteral("&Применить"));
    apply_->setObjectName(QStringLiteral("BUTTON2"));
    apply_->setDefault(true);
    // A click leaves the focus where it was (on the list the operator works in).
    markAll_->setFocusPolicy(Qt::TabFocus);
    clearAll_->setFocusPolicy(Qt::TabFocus);
    buttons->addWidget(markAll_);
    buttons->addWidget(clearAll_);
    buttons->addSpacing(16);
    buttons->addWidget(pictureBox_);
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    page1->addLayout(buttons);
    sheet_->addTab(choice, QStringLiteral("Выбор разделов"));

    // Page 2: the build.
    auto* run = new QWidget;
    auto* page2 = new QVBoxLayout(run);
    page2->addStretch(1);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("MESSAGESTRING"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(50, QChar(u'Ж'))) / 2);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("COMPLETEBYTE"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    page2->addWidget(message_);
    page2->addWidget(progress_);
    page2->addStretch(2);
    sheet_->addTab(run, QStringLiteral("Построение отчета"));

    // Pages 3 to 6: the charts, as the window arranges them.
    const std::vector<std::vector<ChartId>> pages = {
        {ChartId::Graph4, ChartId::Graph7, ChartId::Graph4_1, ChartId::Graph4_2},
        {ChartId::Graph121, ChartId::Graph2},
        {ChartId::Graph121_1, ChartId::Graph3},
        {ChartId::Graph122}};
    // Charts fill a two-column grid: item i goes to row i / 2, column i % 2. charts_ is indexed by
    // chart id. Every chart in kCharts needs a widget here, because the loop below and showCharts
    // dereference charts_ for each one.
    int n = 1;
    for (const auto& ids : pages) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto* w = new platform::chart::ChartWidget;
            w->setObjectName(q(chartDef(ids[i]).control));
            charts_[std::size_t(ids[i])] = w;
            grid->addWidget(w, int(i) / 2, int(i) % 2);
        }
        sheet_->addTab(page, QStringLiteral("Диаграммы %1").arg(n++));
    }
    // Until a build fills them, each chart is captioned with what it will show.
    for (const ChartDef& c : kCharts) {
        charts_[std::size_t(c.id)]->setChart(chartOf(c.id, ChartQueue{}, q(c.seriesName)));
    }

    // Changing the tab reloads the themes, which reloads the headings. The check box writes its
    // state into the procedure as soon as it is toggled.
    connect(sections_, &QTabBar::currentChanged, this, &ReportWindow::sectionChanged);
    connect(themes_, &QTreeWidget::currentItemChanged, this, &ReportWindow::themeChanged);
    connect(headings_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { headingDoubleClicked(item); });
    connect(markAll_, &QPushButton::clicked, this, [this] { setAllMarks(true); });
    connect(clearAll_, &QPushButton::clicked, this, [this] { setAllMarks(false); });
    connect(pictureBox_, &QCheckBox::toggled, this,
            [this](bool on) { procedure_.setPictureByte(on ? 1 : 0); });
    connect(apply_, &QPushButton::clicked, this, [this] { build(); });
}

// Puts the given filling's queue into every chart, under the filling's title.
void ReportWindow::showCharts(const ChartQueues& queues, const QString& title) {
    for (const ChartDef& c : kCharts) {
        charts_[std::size_t(c.id)]->setChart(chartOf(c.id, queueOf(queues, c.id), title));
    }
}

// The blocker keeps currentItemChanged silent while the list is cleared, filled and its first row
// selected. themeChanged therefore runs once, explicitly, on the complete list. After a database
// error the themes list stays empty, and refreshHeadings, finding no current theme, leaves the
// headings empty.
void ReportWindow::sectionChanged(int index) {
    procedure_.setSection(index + 1);
    const QSignalBlocker block(themes_);
    themes_->clear();
    auto rows = procedure_.themes();
    if (!rows) {
        tableFailure(rows.error());
    } else {
        for (const ThemeRow& t : *rows) {
            auto* item = new QTreeWidgetItem(themes_, {q(t.NAMETHEME)});
            item->setData(0, kSectionRole, t.NUMBERSECTION);
            item->setData(0, kThemeRole, t.NUMBERTHEME);
        }
    }
    // A new section selects its first theme, and that theme its first heading.
    if (themes_->topLevelItemCount() > 0) themes_->setCurrentItem(themes_->topLevelItem(0));
    themeChanged();
}

void ReportWindow::themeChanged() {
    refreshHeadings();
    if (headings_->topLevelItemCount() > 0) headings_->setCurrentItem(headings_->topLevelItem(0));
}

// Rebuilds the current theme's headings, with the icon and the accessible text showing whether
// TYPE is non-zero. If keep names a heading still listed, that heading becomes current again, so a
// mark change leaves the selection in place.
void ReportWindow::refreshHeadings(const HeadingKey* keep) {
    headings_->clear();
    const QTreeWidgetItem* theme = themes_->currentItem();
    if (!theme) return;
    const ThemeRow row{
        theme->data(0, kSectionRole).toInt(), theme->data(0, kThemeRole).toInt(), {}};
    auto rows = procedure_.headings(row);
    if (!rows) {
        tableFailure(rows.error());
        return;
    }
    for (const HeadingRow& h : *rows) {
        auto* item = new QTreeWidgetItem(headings_, {q(h.NAMEHEADING)});
        item->setIcon(0, markIcon(h.TYPE != 0));
        item->setData(0, kSectionRole, h.key.NUMBERSECTION);
        item->setData(0, kThemeRole, h.key.NUMBERTHEME);
        item->setData(0, kHeadingRole, h.key.NUMBERHEADING);
        item->setData(0, Qt::AccessibleDescriptionRole,
                      h.TYPE != 0 ? QStringLiteral("отмечен") : QStringLiteral("не отмечен"));
        if (keep && h.key == *keep) headings_->setCurrentItem(item);
    }
}

void ReportWindow::headingDoubleClicked(QTreeWidgetItem* item) {
    if (!item) return;
    const HeadingKey key = keyOf(item);
    auto type = procedure_.toggleMark(key);
    // The list is rebuilt even after a failed toggle, so it shows what the table now holds.
    if (!type) tableFailure(type.error());
    refreshHeadings(&key);
}

void ReportWindow::setAllMarks(bool marked) {
    QTreeWidgetItem* current = headings_->currentItem();
    const std::optional<HeadingKey> keep =
        current ? std::optional<HeadingKey>(keyOf(current)) : std::nullopt;
    // The wait cursor covers only the database call and is restored before any message box
    // appears. The current heading is kept across the rebuild.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status s = marked ? procedure_.markAll() : procedure_.clearAll();
    QApplication::restoreOverrideCursor();
    if (!s) tableFailure(s.error());
    refreshHeadings(keep ? &*keep : nullptr);
}

bool ReportWindow::build() {
    // The box state is copied into the procedure before the build reads it. The build page is
    // shown and reset first, and sheet_ is repainted because nothing else paints until the build
    // returns.
    procedure_.setPictureByte(pictureBox_->isChecked() ? 1 : 0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sheet_->setCurrentIndex(1);
    message_->clear();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    sheet_->repaint();
    // A fresh automation object is made for each build, tied to the window's automation host.
    office::MSWordClass word;
    word.WINDOW = &automation_;
    word.CONTROL = 1;
    WindowObserver observer(*this);
    const std::optional<BuildError> error = procedure_.build(word, pictures_, observer);
    // The cursor is restored before any message appears. A failure returns to the headings page. A
    // success calls close(), whose closeEvent saves the settings and deletes the pictures.
    QApplication::restoreOverrideCursor();
    if (error) {
        buildFailure(*error);
        sheet_->setCurrentIndex(0);
        return false;
    }
    close();
    return true;
}

// Logs the database error, then shows its code as text together with the table it concerns.
void ReportWindow::tableFailure(const Error& error) {
    desktop::logFailure(error);
    messages_.inform(this,
                     q(fileErrorText(fileErrorCode(error.code))) +
                         QStringLiteral("\nТаблица: %1").arg(q(error.table)),
                     desktop::MessageIcon::Hand);
}

// Missing patient and examination use the calling product's caption and the command line's number,
// date and time. Table failures show the code's text and table name, and a build error without a
// table error shows the input-output code's text. The full detail goes only to the log: the table
// error when present, otherwise the build's detail text.
void ReportWindow::buildFailure(const BuildError& error) {
    const CommandLine& c = procedure_.command();
    desktop::MessageBoxRequest box;
    box.icon = desktop::MessageIcon::Exclamation;
    const QString notBuilt = QStringLiteral("Отчет не построен.");
    switch (error.kind) {
        case BuildFailure::PatientMissing:
            box.caption = kSiblingTitle;
            box.text =
                QStringLiteral("Пациент с номером %1 не найден.\n").arg(q(c.number)) + notBuilt;
            break;
        case BuildFailure::InspectionMissing:
            box.caption = kSiblingTitle;
            box.text = QStringLiteral("Обследование пациента %1 от %2 %3 не найдено.\n")
                           .arg(q(c.number), q(dictionary::formatDate(c.date)),
                                q(dictionary::formatTimeHms(c.time))) +
                       notBuilt;
            break;
        case BuildFailure::Table:
            box.icon = desktop::MessageIcon::Hand;
            box.text = q(fileErrorText(fileErrorCode(error.table ? error.table->code
                                                                 : dictionary::ErrorCode::Io))) +
                       (error.table ? QStringLiteral("\nТаблица: %1").arg(q(error.table->table))
                                    : QString()) +
                       "\n" + notBuilt;
            break;
        case BuildFailure::Picture:
            box.text =
                QStringLiteral("Не удалось записать рисунок отчета в папку Template.\n") + notBuilt;
            break;
        case BuildFailure::Word:
            box.text = QStringLiteral(
                           "Microsoft Word не смог построить отчет по шаблону "
                           "Template/Mirell.doc.\n") +
                       notBuilt;
            break;
        case BuildFailure::ReportNotSaved:
            box.text = QStringLiteral("Не удалось записать файл отчета %1.\n")
                           .arg(q(reportFile(procedure_.currentFolder()).string())) +
                       notBuilt;
            break;
        case BuildFailure::OutOfMemory:
            box.icon = desktop::MessageIcon::Hand;
            box.text = QStringLiteral("Недостаточно памяти для построения отчета.\n") + notBuilt;
            break;
    }
    if (error.table) {
        desktop::logFailure(*error.table);
    } else {
        desktop::logFailure({"Mirell", "report", error.detail});
    }
    messages_.show(this, box);
}

void ReportWindow::keyPressEvent(QKeyEvent* e) {
    // The window has no close button of its own: Esc closes it as its close box does, once the
    // control with the focus has let the key go.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ReportWindow::closeEvent(QCloseEvent* e) {
    // closed_ makes the procedure's close run only on the first close event. A failed settings
    // write is logged under the settings file's name and reported, and the window closes anyway.
    if (!closed_) {
        closed_ = true;
        const platform::IniWriteResult written = procedure_.close(true);
        if (!written) {
            desktop::logFailure({procedure_.command().settingsFile, "write", written.message});
            messages_.inform(this, QStringLiteral("Настройки отчета не сохранены."),
                             desktop::MessageIcon::Exclamation);
        }
    }
    QWidget::closeEvent(e);
}

}  // namespace mirell
