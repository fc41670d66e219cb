/*
 * Shows the about box, as a start-up splash or on request, fading it in and out through an
 * AboutFade whose interval is mirrored into a session timer. Each timer tick and each left click
 * feeds the fade, applies its opacity to the window, re-arms the timer and accepts the dialog once
 * the fade asks to close. The show-at-start check box changes aboutMode in the session globals,
 * and done() writes it to settings on every close.
 */
#include "korvan/shell/about_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSysInfo>
#include <QVBoxLayout>

#include "build_info.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "korvan/shell/session.h"

namespace korvan::shell {
namespace {

// A text drawn twice: a shadow copy one pixel right and below, then the text itself.
class ShadowText final : public QWidget {
  public:
    // The text ignores the mouse, so a click anywhere reaches the dialog's mousePressEvent; the
    // object name is the text itself.
    ShadowText(const QString& text, const QFont& font, QColor color, QColor shadow, QWidget* parent)
        : QWidget(parent), text_(text), color_(color), shadow_(shadow) {
        setFont(font);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(text);
        setObjectName(text);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        // Two extra pixels across and one down leave room for the shadow's offset.
        return {fm.horizontalAdvance(text_) + 2, fm.height() + 1};
    }
    const QString& text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Shrunk by one pixel, so the shadow shifted one pixel right and down still lands inside
        // the widget.
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(shadow_);
        p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text_);
        p.setPen(color_);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text_);
    }

  private:
    QString text_;
    QColor color_, shadow_;
};

const QColor kInk(22, 52, 96);
const QColor kShadow(160, 176, 200);

}  // namespace

namespace {
class Logo final : public QWidget {
  public:
    explicit Logo(QWidget* parent) : QWidget(parent) {
        setFixedSize(112, 112);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        desktop::icons::paintLogo(p, QRectF(rect()).adjusted(4, 4, -4, -4));
    }
};
}  // namespace

QString AboutWindow::systemVersionText() {
    // Cut to 50 characters; the dialog takes its size from its contents, so a long name would
    // widen it.
    return QSysInfo::prettyProductName().left(50);
}

AboutWindow::AboutWindow(Session& session, bool splash, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), session_(session), fade_(splash) {
    setWindowTitle(QStringLiteral("О программе"));
    desktop::setHelpPage(this, QStringLiteral("about.html"));
    setObjectName(QStringLiteral("About"));

    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.9);
    titleFont.setBold(true);
    QFont textFont = font();
    textFont.setPointSizeF(textFont.pointSizeF() * 1.05);
    QFont versionFont = font();
    versionFont.setBold(true);

    auto* title =
        new ShadowText(QStringLiteral("«КОРВАН - ТРЕВО»"), titleFont, kInk, kShadow, this);
    auto* description = new ShadowText(
        QStringLiteral(
            "Анализатор вариабельности сердечного ритма на базе электрокардиографа «Васто-2»"),
        textFont, kInk, kShadow, this);
    auto* version =
        new ShadowText(QStringLiteral("Версия 01.10.001-USB"), versionFont, kInk, kShadow, this);
    auto* system = new QLabel(systemVersionText(), this);
    system->setObjectName(QStringLiteral("systemVersion"));
    auto* build =
        new QLabel(QStringLiteral("Сборка %1 (%2)")
                       .arg(QStringLiteral(KORVAN_VERSION), QStringLiteral(KORVAN_GIT_HASH)),
                   this);
    for (QLabel* l : {system, build}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(84, 98, 120));
        l->setPalette(pal);
    }
    showAtStart_ = new QCheckBox(QStringLiteral("Показать при запуске"), this);
    showAtStart_->setObjectName(QStringLiteral("showAtStart"));
    // Any nonzero aboutMode counts as checked, while a toggle writes back only 1 or 0, and only to
    // the globals.
    showAtStart_->setChecked(session_.globals().options.aboutMode != 0);
    connect(showAtStart_, &QCheckBox::toggled, this,
            [this](bool on) { session_.globals().options.aboutMode = on ? 1 : 0; });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(title);
    texts->addSpacing(6);
    texts->addWidget(description);
    texts->addSpacing(10);
    texts->addWidget(version);
    texts->addWidget(build);
    texts->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 22, 24, 16);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(12);
    grid->addWidget(new Logo(this), 0, 0, Qt::AlignTop);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(system, 1, 0, 1, 2);
    grid->addWidget(showAtStart_, 2, 0, 1, 2);
    // The dialog is fixed at its layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Starts invisible; the first timer tick raises the opacity.
    setWindowOpacity(0.0);
}

AboutWindow::~AboutWindow() {
    // Kills a running session timer, whose callback captures this, before the window goes away.
    setTimerCs(0);
}

void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A repeated show does not restart the fade; only the first one resets the opacity and arms
    // the timer at the fade's starting interval.
    if (started_) return;
    started_ = true;
    setWindowOpacity(0.0);
    setTimerCs(fade_.timerCs());
}

void AboutWindow::setTimerCs(int cs) {
    // Nothing changes when the interval is the same and the timer's running state already matches
    // it; otherwise the old timer is killed and a positive interval starts a new one at cs × 10
    // ms, e.g. 1 cs gives 10 ms.
    if (cs == timerCs_ && (timer_ != 0) == (cs != 0)) return;
    if (timer_ != 0) session_.timers().kill(timer_);
    timer_ = 0;
    timerCs_ = cs;
    if (cs > 0) timer_ = session_.timers().start(cs * 10, [this] { onTimer(); });
}

void AboutWindow::onTimer() {
    fade_.tick();
    // The fade's opacity is on a 0–255 scale and the window's on 0–1, so 255 gives fully opaque.
    setWindowOpacity(fade_.opacity() / 255.0);
    setTimerCs(fade_.timerCs());
    if (fade_.closeRequested()) accept();
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    // Only the left button drives the fade; other buttons get the dialog's default handling.
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    fade_.click();
    setTimerCs(fade_.timerCs());
    if (fade_.closeRequested()) accept();
}

void AboutWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(214, 226, 242));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(96, 120, 156), 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AboutWindow::done(int r) {
    // done() runs on every way of closing, accept or reject alike, so the timer always stops and
    // aboutMode is stored even when it was not toggled.
    setTimerCs(0);
    session_.settings().writeAboutMode(session_.globals().options.aboutMode);
    QDialog::done(r);
}

void about(Session& session, QWidget* parent, bool splash) {
    // Modal: exec returns once the fade or a click accepts the dialog.
    AboutWindow window(session, splash, parent);
    window.exec();
}

}  // namespace korvan::shell
