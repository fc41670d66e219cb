/*
 * Builds the program's main window: an MDI area that hosts procedure windows, the menus, and a
 * status bar whose date and clock zones a one-second timer refreshes. The constructor reads the
 * external request from the command line and loads folders, options and filters into the session's
 * shared globals. The first show defers opened(), which finishes session setup, may show the about
 * splash and then hands an active request to the session's handler. Custom events posted to the
 * frame update the persons-table commands or close the frame. Closing asks every adopted and MDI
 * window to close first, then replies to the calling program and saves settings once.
 */
#include "korvan/shell/main_frame.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/icons.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "korvan/requests_core/reply_channel.h"
#include "korvan/requests_core/request_file.h"
#include "korvan/shell/about_window.h"
#include "korvan/shell/config_dialog.h"
#include "korvan/shell/events.h"
#include "korvan/shell/session.h"
#include "korvan/shell/status_text.h"
#include "korvan/shell/title.h"

namespace korvan::shell {
namespace {

// The settings section that holds the frame's own placement.
const char* const kSection = dictionary::settings::section::kMain;

// The empty MDI area: a quiet gradient with the product's mark in the middle. The gradient
// spans the whole area whatever part of it is repainted (a window closed or moved uncovers a
// piece only), so every piece matches its surroundings.
class FrameArea final : public QMdiArea {
  public:
    explicit FrameArea(QWidget* parent) : QMdiArea(parent) {
        setBackground(QColor(95, 116, 146));  // for whatever paints the area's plain brush
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect r = viewport()->rect();
        {
            // QRect::bottom() is one pixel less than top plus height, so the +1 makes the gradient
            // reach the outer edge of the last row.
            QLinearGradient g(0, r.top(), 0, r.bottom() + 1);
            g.setColorAt(0, QColor(118, 140, 170));
            g.setColorAt(1, QColor(72, 92, 122));
            // The painter lives in its own scope, so it has ended before the second painter below
            // opens on the same viewport.
            QPainter fill(viewport());
            for (const QRect& piece : event->region()) fill.fillRect(piece, g);
        }
        // The mark is a third of the shorter side, capped at 160 pixels. A 900 by 600 viewport
        // gives min(160, 200) = 160. A viewport 100 pixels high gives 33, which is below 40, so no
        // mark or caption is drawn.
        const int s = std::min(160, std::min(r.width(), r.height()) / 3);
        if (s < 40) return;
        // The logo as a white silhouette, faint over the background.
        QImage mark(s, s, QImage::Format_ARGB32_Premultiplied);
        mark.fill(Qt::transparent);
        {
            QPainter m(&mark);
            desktop::icons::paintLogo(m, QRectF(0, 0, s, s));
            // SourceIn keeps the logo's alpha but replaces its colours with white, which gives the
            // silhouette.
            m.setCompositionMode(QPainter::CompositionMode_SourceIn);
            m.fillRect(mark.rect(), Qt::white);
        }
        QPainter p(viewport());
        p.setOpacity(0.14);
        // The top is 0.75 s above the centre, so the mark's centre sits a quarter of s above the
        // viewport's centre, leaving room for the caption below it.
        const QRectF logo(r.center().x() - s / 2.0, r.center().y() - s * 0.75, s, s);
        p.drawImage(logo.topLeft(), mark);
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 2.2);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The caption starts 8 pixels below the mark, in a band half the mark's height tall across
        // the full width.
        p.drawText(QRectF(r.left(), logo.bottom() + 8, r.width(), s * 0.5),
                   Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("КОРВАН - ТРЕВО"));
    }

    void resizeEvent(QResizeEvent* event) override {
        QMdiArea::resizeEvent(event);
        // The gradient and the mark follow the new size everywhere, not only in the new strip.
        viewport()->update();
    }
};

// Builds a sunken panel label for the status bar, with centred text unless the caller changes the
// alignment.
QLabel* statusZone(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setContentsMargins(6, 1, 6, 1);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return l;
}

}  // namespace

MainFrame::MainFrame(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(kProductTitle);
    setWindowIcon(desktop::icons::logo());

    // The area must exist before buildMenu, whose Windows menu connects to mdi_.
    mdi_ = new FrameArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    buildMenu();

    zone1_ = statusZone(this, "zone1");
    zone1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    zone2_ = statusZone(this, "zone2");
    zone3_ = statusZone(this, "zone3");
    const QFontMetrics fm(font());
    // Minimum widths come from the widest sample texts plus margin, so the zones keep their size
    // as the date and time change.
    zone2_->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Воскресенье, 00/00/0000")) + 16);
    zone3_->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00:00:00")) + 16);
    // Zone 1 takes the spare width with stretch 1; zones 2 and 3 stay at the right as permanent
    // widgets.
    statusBar()->addWidget(zone1_, 1);
    statusBar()->addPermanentWidget(zone2_);
    statusBar()->addPermanentWidget(zone3_);
    statusBar()->setSizeGripEnabled(true);

    // F1 opens the help page of the window that has the keyboard; the frame's is the contents.
    desktop::setHelpPage(this, QStringLiteral("index.html"));
    helpKey_ = std::make_unique<desktop::HelpKey>(session_.help(), session_.desktop());

    // now_ must be assigned before readExternalRequest below, which calls it for a record request.
    now_ = [] { return std::make_pair(dictionary::today(), dictionary::clockNow()); };
    aboutRunner_ = [this](bool splash) { about(session_, this, splash); };
    statusTimer_.setInterval(1000);  // the frame's timer: one second
    connect(&statusTimer_, &QTimer::timeout, this, &MainFrame::refreshStatus);

    resize(1100, 760);
    desktop::restorePlacement(this, session_.settings(), kSection);

    readExternalRequest();
    ShellGlobals& g = session_.globals();
    // The folders come from the settings when no request is active, and from the request when one
    // is.
    if (!session_.requestActive()) {
        g.folders = session_.settings().openDataFolders();
    } else {
        g.folders = requests::requestFolders(g.request, session_.settings());
    }
    g.options = session_.settings().readConfigOptions();
    g.filters = session_.settings().readFilters();
}

MainFrame::~MainFrame() = default;

// Every action gets an object name so that command() can find it later. registryStateChanged looks
// up the persons action through kPersonsTable, so that name and "PERSONSTABLE" must match.
void MainFrame::buildMenu() {
    QStyle* st = style();
    const auto add = [this](QMenu* menu, const char* name, const QString& text,
                            const QIcon& icon = {}) {
        QAction* a = menu->addAction(icon, text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenu* base = menuBar()->addMenu(QStringLiteral("&База данных"));
    QAction* persons = add(base, "PERSONSTABLE", QStringLiteral("&Список пациентов"),
                           st->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(persons, &QAction::triggered, this,
            [this] { startProcedure(QString::fromLatin1(kPersonsTable)); });
    QAction* settingsCmd = add(base, "CONFIG", QStringLiteral("&Настройка программы"),
                               st->standardIcon(QStyle::SP_FileDialogInfoView));
    connect(settingsCmd, &QAction::triggered, this, &MainFrame::runSettings);
    base->addSeparator();
    QAction* exit =
        add(base, "EXIT", QStringLiteral("В&ыход"), st->standardIcon(QStyle::SP_DialogCloseButton));
    connect(exit, &QAction::triggered, this, &MainFrame::confirmExit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
    QAction* cut = add(edit, "CUT", QStringLiteral("&Вырезать"));
    cut->setShortcut(QKeySequence::Cut);
    // The Edit commands call the focus widget's own slot by name, through clipboard().
    connect(cut, &QAction::triggered, this, [this] { clipboard("cut"); });
    QAction* copy = add(edit, "COPY", QStringLiteral("&Копировать"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { clipboard("copy"); });
    QAction* paste = add(edit, "PASTE", QStringLiteral("Вст&авить"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [this] { clipboard("paste"); });

    QMenu* windows = menuBar()->addMenu(QStringLiteral("&Окна"));
    connect(add(windows, "TILE", QStringLiteral("&Мозайка")), &QAction::triggered, mdi_,
            &QMdiArea::tileSubWindows);
    connect(add(windows, "CASCADE", QStringLiteral("&Каскад")), &QAction::triggered, mdi_,
            &QMdiArea::cascadeSubWindows);
    connect(add(windows, "ARRANGE", QStringLiteral("&Упорядочить значки")), &QAction::triggered,
            this, &MainFrame::arrangeIcons);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    QAction* contents = add(help, "HELPCONTENTS", QStringLiteral("&Содержание"),
                            st->standardIcon(QStyle::SP_DialogHelpButton));
    contents->setShortcut(QKeySequence::HelpContents);
    connect(contents, &QAction::triggered, this,
            [this] { openHelp(QStringLiteral("index.html")); });
    connect(add(help, "HELPSEARCH", QStringLiteral("&Поиск справки")), &QAction::triggered, this,
            [this] { openHelp(QStringLiteral("search.html")); });
    connect(add(help, "HELPONHELP", QStringLiteral("&Как пользоваться справкой")),
            &QAction::triggered, this, [this] { openHelp(QStringLiteral("howto.html")); });
    help->addSeparator();
    QAction* aboutCmd = add(help, "ABOUT", QStringLiteral("&О программе"),
                            st->standardIcon(QStyle::SP_MessageBoxInformation));
    connect(aboutCmd, &QAction::triggered, this, [this] { aboutRunner_(false); });

    QAction* exit1 = menuBar()->addAction(QStringLiteral("Вы&ход"));
    exit1->setObjectName(QStringLiteral("EXIT1"));
    // The menu-bar Exit triggers the EXIT action, so both exits go through confirmExit.
    connect(exit1, &QAction::triggered, this,
            [this] { command(QStringLiteral("EXIT"))->trigger(); });

    // Runs last, so the persons and CONFIG actions it looks up already exist.
    registryStateChanged();
}

// Returns the first descendant action with this object name, or null when there is none.
QAction* MainFrame::command(const QString& name) const {
    return findChild<QAction*>(name);
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The zero-delay timer lets the frame appear before opened() runs. opened_ keeps later show
    // events, such as after a restore from minimised, from running it again.
    if (!opened_) QTimer::singleShot(0, this, &MainFrame::opened);
}

// opened_ is checked again here because several show events can queue the timer before the first
// call runs.
void MainFrame::opened() {
    if (opened_) return;
    opened_ = true;
    session_.setMainThread(this);
    session_.buildTablePaths();
    // The status zones are filled at once instead of staying empty until the first tick.
    refreshStatus();
    statusTimer_.start();
    if (session_.globals().options.aboutMode != 0 && !session_.requestActive()) {
        aboutRunner_(true);  // the frame waits until the splash has closed
    }
    // The request is dispatched only after the splash, if any, has closed.
    dispatchExternalRequest();
}

void MainFrame::refreshStatus() {
    const auto [day, clock] = now_();
    zone2_->setText(QString::fromStdString(statusDateText(day)));
    zone3_->setText(QString::fromStdString(statusClockText(clock)));
}

QString MainFrame::dayZoneText() const {
    return zone2_->text();
}
QString MainFrame::clockZoneText() const {
    return zone3_->text();
}

// Returns null and adds nothing when the session creates no widget for this name. Both the widget
// and its sub-window are deleted when closed. Placement is kept only when the session names a
// settings section, and the new window becomes the active one.
QWidget* MainFrame::startProcedure(const QString& name) {
    QWidget* w = session_.createProcedure(name);
    if (!w) return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (sub->windowIcon().isNull()) sub->setWindowIcon(desktop::icons::logo());
    const std::string section = session_.placementSection(name);
    if (!section.empty()) desktop::keepPlacement(w, session_.settings(), section.c_str());
    w->show();
    mdi_->setActiveSubWindow(sub);
    return w;
}

// Windows are held by QPointer, so one that has already been deleted reads as null and closeEvent
// skips it.
void MainFrame::adoptWindow(QWidget* window) {
    if (window) adopted_.emplace_back(window);
}

std::uint32_t MainFrame::windowHandle() {
    // The native window's id; a platform without one still gets a number that is not 0, so
    // that a completed recording is never reported as none.
    const auto id = std::uint32_t(winId());
    // winId() creates the native window if there is none yet. The id is truncated to 32 bits.
    return id != 0 ? id : std::uint32_t(::getpid());
}

void MainFrame::confirmExit() {
    if (session_.desktop().askYesNo(this, QStringLiteral("Завершить работу программы?"),
                                    desktop::MessageIcon::Exclamation)) {
        // The close is posted as an event rather than done here; event() turns it into close().
        session_.postToMainThread(closeWindowEventType());
    }
}

void MainFrame::runSettings() {
    // Only a result of 1 from the settings dialog applies new folders and rebuilds the table
    // paths.
    if (config(session_, this) == 1) settingsApplied();
}

void MainFrame::settingsApplied() {
    ShellGlobals& g = session_.globals();
    (void)session_.settings().applyDefaultFolders(g.folders, session_.requestActive());
    session_.buildTablePaths();
}

void MainFrame::registryStateChanged() {
    // A nonzero main-table thread means the persons table is open. While it is open, both the
    // persons and the settings commands are disabled, and the persons command also stays off when
    // the session has no such procedure.
    const bool registryOpen = session_.mainTableThread() != 0;
    command(QString::fromLatin1(kPersonsTable))
        ->setEnabled(!registryOpen && session_.hasProcedure(QString::fromLatin1(kPersonsTable)));
    command(QStringLiteral("CONFIG"))->setEnabled(!registryOpen);
}

bool MainFrame::event(QEvent* event) {
    if (event->type() == kEventPersonsTableState) {
        registryStateChanged();
        return true;
    }
    // Both the program's own close request and the close-down event end in close(), so the same
    // checks in closeEvent apply to both.
    if (event->type() == closeWindowEventType() || event->type() == closeDownEventType()) {
        close();
        return true;
    }
    return QMainWindow::event(event);
}

// Any window that refuses stops the close before anything is replied or saved.
void MainFrame::closeEvent(QCloseEvent* event) {
    // Every procedure window closes with the frame; one that refuses keeps the program open.
    for (const QPointer<QWidget>& w : adopted_) {
        if (w && w->isVisible() && !w->close()) {
            event->ignore();
            return;
        }
    }
    mdi_->closeAllSubWindows();
    // closeAllSubWindows gives no result; a sub-window that refused is still in the list, and that
    // is what stops the close.
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // closing_ makes a second close event after a successful one accept straight away, without
    // replying or saving again.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // The caller is answered before the settings are written. Settings are written only when the
    // program was not started for a request.
    replyToCallingProgram();
    if (!session_.requestActive()) {
        const ShellGlobals& g = session_.globals();
        (void)session_.settings().writeOnFrameClose(g.folders, g.options.aboutMode,
                                                    g.options.testingTimeByte);
    }
    statusTimer_.stop();
    desktop::savePlacement(this, session_.settings(), kSection);
    event->accept();
}

// Example: viewport 600 wide, minimised windows 160 wide. They go to x 0, 160 and 320. The fourth
// would end at 640, past 600, so it returns to x 0 on the same bottom row.
void MainFrame::arrangeIcons() {
    // Minimised windows line up along the bottom edge of the area, left to right.
    int x = 0;
    const int bottom = mdi_->viewport()->height();
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize size = sub->size();
        // The x > 0 test lets a window wider than the area still be placed at 0 instead of
        // wrapping forever.
        if (x > 0 && x + size.width() > mdi_->viewport()->width()) x = 0;
        sub->move(x, bottom - size.height());
        x += size.width();
    }
}

void MainFrame::clipboard(const char* slot) {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    // invokeMethod returns false when the widget has no slot by this name ("cut", "copy" or
    // "paste").
    if (QMetaObject::invokeMethod(w, slot)) return;
    // Spin boxes and combo boxes keep their text in an inner line edit.
    if (auto* line = w->findChild<QLineEdit*>()) QMetaObject::invokeMethod(line, slot);
}

void MainFrame::openHelp(const QString& page) {
    desktop::showHelpPage(session_.help(), session_.desktop(), this, page);
}

// A missing file or one with no known request only logs a warning, and the program starts as
// usual. A record request replaces the request's date and time with the current moment and takes
// its parameter.
void MainFrame::readExternalRequest() {
    ShellGlobals& g = session_.globals();
    g.request = requests::readRequest(session_.arguments(), session_.workingFolder());
    const requests::ExternalRequest& r = g.request;
    // The else keeps a missing file from also being reported as holding nothing known.
    if (!r.file.empty() && !r.fileFound) {
        qWarning("korvan: the request file %s does not exist; the program starts without one",
                 r.file.string().c_str());
    } else if (!r.ignored.empty()) {
        qWarning("korvan: the request file %s holds no request the program knows: %s",
                 r.file.string().c_str(), r.ignored.c_str());
    }
    g.importGroup.RESDATE = r.resdate;
    g.importGroup.RESTIME = r.restime;
    if (r.number == requests::kRecord) {
        // A new examination is dated by the moment of the request.
        const auto [day, clock] = now_();
        g.importGroup.RESDATE = day;
        g.importGroup.RESTIME = clock;
        g.param = r.param;
    }
    // Once set, requestActive changes how folders are chosen, suppresses the splash and skips the
    // settings write on close.
    if (r.active()) session_.setRequestActive(true);
}

void MainFrame::dispatchExternalRequest() {
    if (!session_.globals().request.active()) return;
    // Nothing happens when the session has no handler.
    if (const Session::RequestHandler& handler = session_.requestHandler()) handler(*this);
}

void MainFrame::replyToCallingProgram() {
    const ShellGlobals& g = session_.globals();
    // A return handle of 0 means there is no calling program to answer.
    if (g.request.returnHandle == 0) return;
    const bool recorded = g.request.number == requests::kRecord && g.sendTestComplete;
    // The window handle is sent only for a record request whose test completed; every other reply
    // carries 0.
    const std::uint32_t wParam = recorded ? windowHandle() : 0;
    const requests::SendOutcome sent =
        requests::sendReply(g.request.returnHandle, wParam, g.importGroup);
    // A failed delivery is only logged; the close goes on.
    if (!sent.delivered) qWarning("korvan: %s", sent.problem.c_str());
}

}  // namespace korvan::shell
