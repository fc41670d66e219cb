/*
 * Shows a stored electrocardiogram page by page in a modal dialog. EcgViewer builds an
 * EcgPageModel from the group and the saved sweep and amplitude choices. TraceView draws the
 * model's page and reports the mouse cross and the reference point, which the viewer turns into
 * time and height readouts through crossReadouts. Every navigation goes first to the model and
 * then through pageChanged, which refreshes buttons, slider, start time and trace. On close, the
 * chosen sweep, amplitude and placement are written back to the settings, and ControlRows wraps
 * the controls into one or two rows by width.
 */
#include "korvan/examview/ecg_viewer.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "desktop/help.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/examview/ecg_paint.h"
#include "korvan/shell/session.h"
#include "platform/text.h"

namespace korvan::examview {
namespace {

// The view's size is passed along, so the text need not end in a terminator.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Returns the first UTF-16 unit of the name, used as an initial. An empty name gives an empty
// string, which leaves a bare period in the caption.
QString firstLetter(const std::string& utf8) {
    const QString s = qs(utf8);
    return s.isEmpty() ? QString() : s.left(1);
}

// One colour set serves both the trace painting and the legend boxes, so the two always agree.
const EcgColours kColours;

// A small legend box in a beat type's colour.
QFrame* legendBox(const QColor& colour, QWidget* parent) {
    // With auto-fill on, the frame paints its Window role, so setting that role shows the colour.
    auto* box = new QFrame(parent);
    box->setFixedSize(14, 14);
    box->setFrameShape(QFrame::Box);
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, colour);
    box->setPalette(pal);
    return box;
}

// The viewer's controls: in one row where the window is wide enough for it, else in two, broken
// before item `breakAt`, so that the viewer fits a small screen with every control in view.
// Items keep their preferred size, centred in their row; the last one stands at the right end
// of the last row, at its foot.
class ControlRows final : public QLayout {
  public:
    // breakAt is the index of the first item of the second row whenever the controls wrap.
    explicit ControlRows(int breakAt) : breakAt_(breakAt) { setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items, so each one is taken out and deleted.
    ~ControlRows() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override {
        return i >= 0 && i < count() ? items_[std::size_t(i)] : nullptr;
    }
    QLayoutItem* takeAt(int i) override {
        if (i < 0 || i >= count()) return nullptr;
        QLayoutItem* item = items_[std::size_t(i)];
        items_.erase(items_.begin() + i);
        return item;
    }
    // No expanding directions, so the layout never claims extra space for its items.
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // The height depends on the width: one row's height if every item fits side by side, else two
    // rows and a gap.
    int heightForWidth(int width) const override { return height(width >= oneRowWidth()); }
    QSize sizeHint() const override { return {oneRowWidth(), height(true)}; }
    QSize minimumSize() const override {
        // The minimum width is that of the wider wrapped row, so even in two rows every control
        // keeps its preferred size.
        return {std::max(rowWidth(0, breakAt_), rowWidth(breakAt_, count())), height(false)};
    }

    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        const bool one = r.width() >= oneRowWidth();
        // In one row, the second pair becomes {count, count} and is skipped by the from == to
        // check.
        const std::pair<int, int> rows[] = {{0, one ? count() : breakAt_},
                                            {one ? count() : breakAt_, count()}};
        int y = r.top();
        for (const auto& [from, to] : rows) {
            if (from == to) continue;
            const int h = rowHeight(from, to);
            int x = r.left();
            for (int i = from; i < to; ++i) {
                const QSize size = items_[std::size_t(i)]->sizeHint();
                // The last item is pinned to the right edge and the foot of its row. For example,
                // with r.right() 999, a row height of 40 at y 50 and an 80×30 button, its top-left
                // is (920, 60).
                if (i == count() - 1) {
                    items_[std::size_t(i)]->setGeometry(
                        QRect(QPoint(r.right() + 1 - size.width(), y + h - size.height()), size));
                } else {
                    items_[std::size_t(i)]->setGeometry(
                        QRect(QPoint(x, y + (h - size.height()) / 2), size));
                    // Every other item is centred vertically in its row and followed by a 10 px
                    // gap.
                    x += size.width() + kGap;
                }
            }
            y += h + kGap;
        }
    }

  private:
    static constexpr int kGap = 10;

    int rowWidth(int from, int to) const {
        int w = 0;
        for (int i = from; i < to; ++i) w += items_[std::size_t(i)]->sizeHint().width();
        // n items have n−1 gaps. For example, widths 100, 200 and 150 give 450 + 20 = 470.
        return w + kGap * std::max(0, to - from - 1);
    }
    int rowHeight(int from, int to) const {
        int h = 0;
        for (int i = from; i < to; ++i)
            h = std::max(h, items_[std::size_t(i)]->sizeHint().height());
        return h;
    }
    int oneRowWidth() const { return rowWidth(0, count()); }
    int height(bool oneRow) const {
        if (oneRow) return rowHeight(0, count());
        return rowHeight(0, breakAt_) + kGap + rowHeight(breakAt_, count());
    }

    std::vector<QLayoutItem*> items_;
    int breakAt_;
};

// A layout's widgets as one item of the control rows.
QWidget* panel(QLayout* layout) {
    // Wrapping a layout in a widget makes it one item with one size hint for ControlRows. Zero
    // margins keep that hint to the contents.
    auto* w = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    w->setLayout(layout);
    return w;
}

}  // namespace

// Looks up the conclusion text by zakl in the knowledge tables. An error or a missing row gives an
// empty string.
QString conclusionText(dictionary::Session& tables, std::uint8_t zakl) {
    auto row = tables.knowledge().spoc(1, 0, std::int16_t(zakl));
    if (!row || !*row) return {};
    return qs(platform::text::clip((*row)->SUBNAM_O));
}

// Codes 1, 2–5 and 6–8 get green, yellow and red. Any other code gets no colour, and the label
// keeps its palette's text colour.
std::optional<QColor> conclusionColour(std::uint8_t zakl) {
    if (zakl == 1) return QColor(0, 255, 0);
    if (zakl >= 2 && zakl <= 5) return QColor(255, 255, 0);
    if (zakl >= 6 && zakl <= 8) return QColor(255, 0, 0);
    return std::nullopt;
}

// Builds the title from the first name, the first letters of the second and last names, the
// examination date and time, and a fixed suffix. Names "A", "B", "C" give "A B.C. <date> <time> -
// электрокардиограмма".
QString cardioCaption(const dictionary::PersonRecord& person,
                      const dictionary::InspectionRecord& inspection) {
    return qs(platform::text::clip(person.FIRSTNAME)) + QLatin1Char(' ') +
           firstLetter(person.SECONDNAME) + QLatin1Char('.') + firstLetter(person.LASTNAME) +
           QStringLiteral(". ") + qs(dictionary::formatDate(inspection.RESDATE)) +
           QLatin1Char(' ') + qs(dictionary::formatTimeHms(inspection.RESTIME)) +
           QStringLiteral(" - электрокардиограмма");
}

// ---- TraceView ---------------------------------------------------------------------------

TraceView::TraceView(EcgPageModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Mouse tracking lets the cross follow moves without a button held. WA_OpaquePaintEvent is set
    // because paintEvent fills the whole widget itself.
    setMouseTracking(true);
    setMinimumSize(200, 120);
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect TraceView::region() const {
    // The region leaves kMarkerRoom pixels at the left and top for the reference markers.
    return rect().adjusted(kMarkerRoom, kMarkerRoom, 0, 0);
}

QRect TraceView::drawingRect() const {
    const QRect r = region();
    // The drawing sits 2 px inside the region's top-left and is 5 px narrower and 4 px shorter,
    // leaving room for the border lines.
    return QRect(r.topLeft() + QPoint(2, 2), QSize(r.width() - 5, r.height() - 4));
}

void TraceView::clearCross() {
    if (!cross_) return;
    cross_.reset();
    update();
}

void TraceView::resizeEvent(QResizeEvent* e) {
    const QRect d = drawingRect();
    // The model's page size follows the drawing rectangle, which sets its samples per pixel. The
    // cross is dropped because its position belonged to the old geometry.
    model_.setDrawingSize(d.width(), d.height());
    // The reference point starts at the drawing's bottom-left corner and stays inside it.
    if (!referenceSetByUser_) {
        // The reference point is in drawing coordinates. A point the user chose is clamped into
        // the new size rather than reset.
        reference_ = QPoint(0, d.height());
    } else {
        reference_ = QPoint(std::clamp(reference_.x(), 0, d.width()),
                            std::clamp(reference_.y(), 0, d.height()));
    }
    cross_.reset();
    QWidget::resizeEvent(e);
}

void TraceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QRect r = region();
    // The region's sunken border, then the page inside it.
    p.fillRect(r, kColours.background);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // The page is painted at the drawing origin with the size the model last received from
    // resizeEvent.
    paintPage(p, model_.page(), drawingOrigin(), model_.width(), model_.height(), kColours);

    // The two markers of the reference point, in the room left of and above the region.
    const QPoint ref = drawingOrigin() + reference_;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 0, 0));
    // Two 8 px triangles point at the reference point's x from above the region and at its y from
    // left of it.
    p.drawPolygon(QPolygon({QPoint(ref.x() - 4, r.top() - 8), QPoint(ref.x() + 4, r.top() - 8),
                            QPoint(ref.x(), r.top() - 1)}));
    p.drawPolygon(QPolygon({QPoint(r.left() - 8, ref.y() - 4), QPoint(r.left() - 8, ref.y() + 4),
                            QPoint(r.left() - 1, ref.y())}));
    p.setRenderHint(QPainter::Antialiasing, false);

    // The cross inverts what it crosses.
    if (cross_) {
        const QRect d = drawingRect();
        // Difference mode with a white pen inverts the pixels under the cross, so it shows on the
        // trace, the grid and the background alike.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.setPen(QPen(Qt::white, 0));
        p.drawLine(d.left(), cross_->y(), d.right(), cross_->y());
        p.drawLine(cross_->x(), d.top(), cross_->x(), d.bottom());
    }
}

void TraceView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // The first move into the region clears any old cross. After that, the cross follows only
    // inside the drawing, and outside it the last cross stays.
    if (!mouseInRegion_ && region().contains(at)) {
        mouseInRegion_ = true;
        cross_.reset();
    }
    if (drawingRect().contains(at)) {
        cross_ = at;
        update();
        // The signal carries drawing-relative coordinates, which crossReadouts expects.
        emit crossMoved(at - drawingOrigin());
    }
    QWidget::mouseMoveEvent(e);
}

void TraceView::mousePressEvent(QMouseEvent* e) {
    // Only left clicks inside the region set the reference. A click in the border or margin is
    // clamped to the drawing's edges, which may reach one pixel past right() and bottom().
    if (e->button() != Qt::LeftButton || !region().contains(e->position().toPoint())) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QRect d = drawingRect();
    const QPoint at = e->position().toPoint();
    const QPoint limited(std::clamp(at.x(), d.left(), d.left() + d.width()),
                         std::clamp(at.y(), d.top(), d.top() + d.height()));
    reference_ = limited - drawingOrigin();
    referenceSetByUser_ = true;
    update();
    emit referenceSet(reference_);
}

void TraceView::enterEvent(QEnterEvent* e) {
    // Entering counts as being in the region only if the entry point lies inside it.
    mouseInRegion_ = region().contains(e->position().toPoint());
    cross_.reset();
    QWidget::enterEvent(e);
}

void TraceView::leaveEvent(QEvent* e) {
    mouseInRegion_ = false;
    cross_.reset();
    update();
    // Leaving the widget removes the cross, and crossLeft blanks the readouts.
    emit crossLeft();
    QWidget::leaveEvent(e);
}

// ---- EcgViewer ---------------------------------------------------------------------------

EcgViewer::EcgViewer(dictionary::settings::Settings& settings, const pulvek::KorvanGroup& group,
                     const dictionary::PersonRecord& person,
                     const dictionary::InspectionRecord& inspection, const QString& conclusion,
                     double startSeconds, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(cardioCaption(person, inspection));
    desktop::setHelpPage(this, QStringLiteral("ecg.html"));
    const dictionary::settings::TraceSettings trace = settings_.readTrace();
    // The saved sweep and amplitude go to the model, which maps any value outside 1..3 to 1.
    model_ = std::make_unique<EcgPageModel>(group, startSeconds, trace.MODA_X, trace.MODA_Y);

    auto* top = new QWidget(this);
    top->setAutoFillBackground(true);
    QPalette dark = top->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, QColor(224, 224, 224));
    top->setPalette(dark);
    startTime_ = new QLabel(top);
    startTime_->setMinimumWidth(60);
    QFont bold = startTime_->font();
    bold.setBold(true);
    startTime_->setFont(bold);
    conclusion_ = new QLabel(conclusion, top);
    conclusion_->setFont(bold);
    if (const auto colour = conclusionColour(group.ZAKL)) {
        QPalette pal = conclusion_->palette();
        pal.setColor(QPalette::WindowText, *colour);
        conclusion_->setPalette(pal);
    }
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(8, 4, 8, 4);
    topRow->addWidget(startTime_);
    topRow->addWidget(conclusion_, 1);

    trace_ = new TraceView(*model_, this);
    position_ = new QSlider(Qt::Horizontal, this);
    // The slider's range is fixed here from the model's limits, and its value changes only in
    // pageChanged.
    position_->setRange(model_->low(), model_->high());
    // The page position is shown, not set, here.
    position_->setAttribute(Qt::WA_TransparentForMouseEvents);
    position_->setFocusPolicy(Qt::NoFocus);

    // Navigation.
    auto* navRow = new QHBoxLayout;
    // Button k gets icon k and is wired to Nav(k), so this list must follow the order of Nav's
    // values.
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_ArrowLeft,
        QStyle::SP_ArrowRight,        QStyle::SP_MediaSeekForward,  QStyle::SP_MediaSkipForward,
    };
    for (std::size_t k = 0; k < nav_.size(); ++k) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icons[k]));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(false);
        nav_[k] = b;
        navRow->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, k] { navigate(Nav(k)); });
    }

    // Amplitude and sweep.
    const auto choiceBox = [this](const QString& title, const std::array<const char*, 3>& texts,
                                  std::array<QRadioButton*, 3>& buttons, int current) {
        auto* box = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(6, 2, 6, 2);
        auto* group = new QButtonGroup(box);
        for (std::size_t k = 0; k < 3; ++k) {
            buttons[k] = new QRadioButton(QString::fromUtf8(texts[k]), box);
            // Button ids 1..3 are the moda values themselves, so idClicked passes the id straight
            // to the model. The model keeps the current value in 1..3, so current − 1 is a valid
            // index.
            group->addButton(buttons[k], int(k) + 1);
            row->addWidget(buttons[k]);
        }
        buttons[std::size_t(current - 1)]->setChecked(true);
        return std::pair{box, group};
    };
    auto [ampBox, ampGroup] =
        choiceBox(QStringLiteral("Амплитуда"), {"×1", "×2", "×4"}, amplitude_, model_->modaY());
    auto [sweepBox, sweepGroup] =
        choiceBox(QStringLiteral("Время"), {"3 с", "7 с", "12 с"}, sweep_, model_->moda());
    connect(ampGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // The cross is cleared before the scale changes, since its readouts were measured on the
        // old page, and then the trace is told the page changed.
        trace_->clearCross();
        model_->setModaY(id);
        trace_->pageChanged();
    });
    connect(sweepGroup, &QButtonGroup::idClicked, this, [this](int id) {
        trace_->clearCross();
        model_->setModa(id);
        trace_->pageChanged();
    });

    // Legend.
    auto* legend = new QGridLayout;
    legend->setVerticalSpacing(2);
    const std::pair<QColor, const char*> legendRows[] = {
        {kColours.normal, "- номотопный интервал"},
        {kColours.artefact, "- артефакт"},
        {kColours.premature, "- экстрасистола"},
    };
    int row = 0;
    for (const auto& [colour, text] : legendRows) {
        legend->addWidget(legendBox(colour, this), row, 0);
        legend->addWidget(new QLabel(QString::fromUtf8(text), this), row, 1);
        ++row;
    }

    // Readouts.
    auto* readoutGrid = new QGridLayout;
    readoutGrid->setVerticalSpacing(2);
    const char* readoutNames[] = {"t, сек.:", "dt, сек.:", "mV, %:", "dmV, %:"};
    for (std::size_t k = 0; k < readouts_.size(); ++k) {
        // Even k fill the first row and odd k the second, with each label and value pair in its
        // own column pair: t and mV% above, dt and dmV% below.
        readoutGrid->addWidget(new QLabel(QString::fromUtf8(readoutNames[k]), this), int(k % 2),
                               int(k / 2) * 2);
        readouts_[k] = new QLabel(this);
        // The minimum width fits "-0000.000", so the boxes keep their size as values change.
        readouts_[k]->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("-0000.000") + 4);
        readouts_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        readouts_[k]->setFrameShape(QFrame::StyledPanel);
        readouts_[k]->setFrameShadow(QFrame::Sunken);
        readoutGrid->addWidget(readouts_[k], int(k % 2), int(k / 2) * 2 + 1);
    }

    auto* closeButton = new QPushButton(QStringLiteral("&Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("CLOSE"));
    // The close button rejects the dialog, which goes through done, where the settings are saved.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Navigation and scales above; legend, readouts and "Закрыть" below when they must wrap.
    auto* controls = new ControlRows(3);
    controls->addWidget(panel(navRow));
    controls->addWidget(ampBox);
    controls->addWidget(sweepBox);
    controls->addWidget(panel(legend));
    controls->addWidget(panel(readoutGrid));
    controls->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(top);
    layout->addWidget(trace_, 1);
    layout->addWidget(position_);
    layout->addLayout(controls);

    connect(trace_, &TraceView::crossMoved, this, [this](QPoint at) {
        crossAt_ = at;
        showReadouts();
    });
    connect(trace_, &TraceView::crossLeft, this, &EcgViewer::blankReadouts);
    connect(trace_, &TraceView::referenceSet, this, [this](QPoint) { showReadouts(); });

    // The controls in one row where the screen allows it.
    resize(std::max(1000, sizeHint().width()), 560);
    desktop::restorePlacement(this, settings_, dictionary::settings::section::kViewCardio);
    // The readouts start blank. pageChanged sets the button states, the slider and the start time
    // for the opening page.
    blankReadouts();
    pageChanged();
}

EcgViewer::~EcgViewer() = default;

std::array<QString, 4> EcgViewer::readouts() const {
    // Returns the four readout texts in the order t, dt, mV%, dmV%.
    return {readouts_[0]->text(), readouts_[1]->text(), readouts_[2]->text(), readouts_[3]->text()};
}

// The model clamps every move to its limits, so a button can be pressed at an edge without harm.
void EcgViewer::navigate(Nav which) {
    switch (which) {
        case Nav::First:
            model_->first();
            break;
        case Nav::PageBack:
            model_->pageBack();
            break;
        case Nav::Back:
            model_->back();
            break;
        case Nav::Forward:
            model_->forward();
            break;
        case Nav::PageForward:
            model_->pageForward();
            break;
        case Nav::Last:
            model_->last();
            break;
    }
    pageChanged();
}

void EcgViewer::pageChanged() {
    const bool back = model_->canGoBack(), forward = model_->canGoForward();
    // The three backward and the three forward buttons share one enabled state each.
    for (Nav n : {Nav::First, Nav::PageBack, Nav::Back}) navButton(n)->setEnabled(back);
    for (Nav n : {Nav::Forward, Nav::PageForward, Nav::Last}) navButton(n)->setEnabled(forward);
    position_->setValue(model_->position());
    startTime_->setText(QString::fromStdString(model_->startTimeText()));
    // A cross under the mouse is dropped, since the page beneath it has changed.
    if (trace_->mouseInRegion()) trace_->clearCross();
    trace_->pageChanged();
}

void EcgViewer::showReadouts() {
    const QPoint ref = trace_->reference();
    // The last cross position is measured against the current reference. fixed3 pads times to
    // eight characters, so 1.5 s reads "   1.500" and is trimmed to "1.500".
    const CrossReadouts r = crossReadouts(*model_, crossAt_.x(), crossAt_.y(), ref.x(), ref.y());
    readouts_[0]->setText(QString::fromStdString(r.time).trimmed());
    readouts_[1]->setText(QString::fromStdString(r.deltaTime).trimmed());
    readouts_[2]->setText(QString::fromStdString(r.height));
    readouts_[3]->setText(QString::fromStdString(r.deltaHeight));
}

void EcgViewer::blankReadouts() {
    for (QLabel* l : readouts_) l->clear();
}

void EcgViewer::done(int result) {
    // The closed_ flag makes the settings and placement be saved only once, even if done runs
    // again.
    if (!closed_) {
        closed_ = true;
        // The current trace settings are read first, so fields other than MODA_X and MODA_Y keep
        // their stored values.
        dictionary::settings::TraceSettings trace = settings_.readTrace();
        trace.MODA_X = model_->moda();
        trace.MODA_Y = model_->modaY();
        (void)settings_.writeTrace(trace, false);
        desktop::savePlacement(this, settings_, dictionary::settings::section::kViewCardio);
    }
    QDialog::done(result);
}

void viewCardio(QWidget* parent, shell::Session& shell, dictionary::Session& tables,
                const pulvek::KorvanGroup& group, const dictionary::PersonRecord& person,
                const dictionary::InspectionRecord& inspection, double startSeconds) {
    EcgViewer viewer(shell.settings(), group, person, inspection,
                     conclusionText(tables, group.ZAKL), startSeconds, parent);
    // exec blocks until the dialog closes, and the stack-held viewer is then destroyed.
    viewer.exec();
}

}  // namespace korvan::examview
