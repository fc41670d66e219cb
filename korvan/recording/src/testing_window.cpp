#include "korvan/recording/testing_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "desktop/desktop.h"
#include "desktop/help.h"
#include "desktop/log.h"
#include "desktop/placement.h"
#include "dictionary/dates.h"
#include "exam/reply.h"
#include "icons.h"
#include "korvan/recording/services.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/shell/events.h"
#include "korvan/shell/fields.h"
#include "korvan/shell/session.h"
#include "korvan/shell/table_errors.h"
#include "platform/qt_windows.h"
#include "pulvek/exports.h"

namespace korvan::recording {
namespace {

const char* const kSection = dictionary::settings::section::kTesting;

// The drawing surface and its two panels, in the surface's pixels.
constexpr QSize kSurface(844, 356);
constexpr QRect kTraceRect(10, 8, 824, 300);
constexpr QRect kProgressRect(10, 322, 824, 22);

QColor toQColor(platform::ColorRef c) {
    return QColor(int(platform::redOf(c)), int(platform::greenOf(c)), int(platform::blueOf(c)));
}

QRadioButton* radio(QWidget* parent, QButtonGroup* group, int id, const QString& text,
                    const QIcon& icon = {}) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(group->objectName() + QString::number(id));
    if (!icon.isNull()) {
        r->setIcon(icon);
        r->setIconSize(QSize(50, 26));
    }
    group->addButton(r, id);
    return r;
}

// The library keeps its own copy of the four filters' parameters: the window hands them over
// on loading and again whenever the setup card changes them.
void handOverFilters(const dictionary::settings::FilterSettings& f) {
    SetHFParam(f.HF_BYTE, f.HF_PARAM3, f.HF_PARAM4);
    SetWFParam(f.WF_BYTE, f.WF_PARAM3, f.WF_PARAM4);
    SetAFParam(f.AF_BYTE, f.AF_PARAM3);
    SetBFParam(f.BF_BYTE, f.BF_PARAM2, f.BF_PARAM3, f.BF_PARAM5, f.BF_PARAM6);
}

}  // namespace

TestingWindow::TestingWindow(Services& services, dictionary::Session& tables,
                             const dictionary::PersonRecord& patient, QWidget* parent,
                             Caller caller)
    : QDialog(parent), services_(services), tables_(tables), caller_(caller), patient_(patient) {
    setObjectName(QStringLiteral("Testing"));
    desktop::setHelpPage(this, QStringLiteral("recording.html"));
    const shell::ShellGlobals& g = services_.shell().globals();
    // A calling program's examination is dated as its reply record (the frame set it to the
    // moment the request was read); the registry's is dated now and, recorded while a request
    // runs, must not change what the caller is told.
    const bool forCaller = caller_ == Caller::CallingProgram;
    const std::int32_t date = forCaller ? g.importGroup.RESDATE : services_.desktop().today();
    const std::int32_t clock = forCaller ? g.importGroup.RESTIME : services_.desktop().clockNow();
    record_ = primeExamination(patient_.NUMBER, date, clock, g.param);
    const dictionary::settings::TraceSettings trace = services_.shell().settings().readTrace();
    modaX_ = trace.MODA_X;
    modaY_ = trace.MODA_Y;
    gtype_ = trace.GTYPE;
    buildControls(patient_);
    setWindowTitle(QStringLiteral("Обследование: ") +
                   QString::fromStdString(dictionary::formatDate(record_.RESDATE)) +
                   QLatin1Char(' ') +
                   QString::fromStdString(dictionary::formatTimeHms(record_.RESTIME)));

    platform::QtWindowSystem& windows = services_.library().windows();
    client_ = windows.registerWindow(surface_);
    trace_ = windows.registerWindow(tracePanel_);
    progress_ = windows.registerWindow(progressPanel_);
    refresh();
}

TestingWindow::~TestingWindow() {
    shutDown();
}

void TestingWindow::buildControls(const dictionary::PersonRecord& patient) {
    // The patient: photo, names and birthday.
    auto* photoPanel = new QFrame(this);
    photoPanel->setObjectName(QStringLiteral("PANELP1"));
    photoPanel->setFrameShape(QFrame::StyledPanel);
    photoPanel->setFrameShadow(QFrame::Sunken);
    photoPanel->setFixedSize(104, 128);
    photo_ = new QLabel(photoPanel);
    photo_->setObjectName(QStringLiteral("IMAGEP"));
    photo_->setAlignment(Qt::AlignCenter);
    photo_->setGeometry(2, 2, photoPanel->width() - 4, photoPanel->height() - 4);
    QPixmap picture;
    if (patient.PHOTO && !patient.PHOTO->empty() &&
        picture.loadFromData(patient.PHOTO->data(), uint(patient.PHOTO->size()))) {
        photo_->setPixmap(
            picture.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        photo_->hide();
    }
    const auto nameLabel = [this](const char* name, const std::string& text, bool bold) {
        auto* l = new QLabel(QString::fromStdString(text), this);
        l->setObjectName(QString::fromLatin1(name));
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.15);
            l->setFont(f);
        }
        return l;
    };
    auto* names = new QVBoxLayout;
    names->addWidget(nameLabel("PERS:FIRSTNAME", patient.FIRSTNAME, true));
    names->addWidget(nameLabel("PERS:SECONDNAME", patient.SECONDNAME, false));
    names->addWidget(nameLabel("PERS:LASTNAME", patient.LASTNAME, false));
    names->addWidget(nameLabel(
        "PERS:BIRTHDAY", "Дата рождения: " + dictionary::formatDate(patient.BIRTHDAY), false));
    names->addStretch(1);

    comment_ = new QPlainTextEdit(this);
    comment_->setObjectName(QStringLiteral("INSP:COMMENT"));
    comment_->setTabChangesFocus(true);
    shell::limitLength(comment_, dictionary::width::kInspectionComment);
    // As tall as the photo beside it, with its caption: the window fits a 1024x768 screen.
    comment_->setFixedHeight(100);
    auto* commentLabel = new QLabel(QStringLiteral("&Комментарии:"), this);
    commentLabel->setBuddy(comment_);
    auto* commentColumn = new QVBoxLayout;
    commentColumn->addWidget(commentLabel);
    commentColumn->addWidget(comment_, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(photoPanel, 0, Qt::AlignTop);
    top->addLayout(names);
    top->addSpacing(12);
    top->addLayout(commentColumn, 1);

    // The message line with its warning icon, and the RR readout.
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("IMAGE2"));
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("MESSAGESTRING"));
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    rr_ = new QLabel(this);
    rr_->setObjectName(QStringLiteral("RRVALUE"));
    rr_->setFont(bold);
    rr_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rr_->setMinimumWidth(
        std::max(rr_->fontMetrics().horizontalAdvance(QStringLiteral("0000 мс.")),
                 rr_->fontMetrics().horizontalAdvance(QString::fromStdString(rrText(-1)))) +
        8);
    // The row keeps its height while the message and the icon come and go.
    auto* messageBar = new QWidget(this);
    auto* messageRow = new QHBoxLayout(messageBar);
    messageRow->setContentsMargins(0, 0, 0, 0);
    messageRow->setSpacing(4);
    messageRow->addWidget(icon_);
    messageRow->addWidget(message_, 1);
    messageRow->addWidget(rr_);
    messageBar->setFixedHeight(std::max(24, message_->sizeHint().height() + 4));

    // The live trace and the progress bar, with the progress marks at the quarters.
    surface_ = new platform::DrawingSurface(this);
    surface_->setObjectName(QStringLiteral("CLIENT"));
    surface_->setFixedSize(kSurface);
    tracePanel_ = surface_->addPanel(kTraceRect, QColor(0, 0, 0));
    tracePanel_->setObjectName(QStringLiteral("REGION1"));
    progressPanel_ = surface_->addPanel(kProgressRect, QColor(192, 192, 192));
    progressPanel_->setObjectName(QStringLiteral("PANEL2"));
    const int x = kProgressRect.x(), w = kProgressRect.width();
    const int marks[] = {x, x + w / 4, x + w / 2, x + 3 * w / 4, x + w - 1};
    for (int i = 0; i < 5; ++i) {
        auto* line = new QFrame(surface_);
        line->setObjectName(QStringLiteral("LINE%1").arg(i + 1));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setStyleSheet(QStringLiteral("background: rgb(64, 64, 64);"));
        line->setGeometry(marks[i], kProgressRect.y() - 5, 1, kProgressRect.height() + 10);
    }

    // The scale, lead and trace choices.
    const auto group = [this](const char* name) {
        auto* g = new QButtonGroup(this);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    amplitude_ = group("MODA_Y");
    sweep_ = group("MODA");
    lead_ = group("GLO:CURRENTCHANNEL");
    signalType_ = group("GTYPE");

    auto* amplitudeBox = new QGroupBox(QStringLiteral("Амплитуда"), this);
    auto* amplitudeRow = new QHBoxLayout(amplitudeBox);
    const int gains[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i)
        amplitudeRow->addWidget(
            radio(amplitudeBox, amplitude_, i + 1, {}, icons::amplitude(gains[i])));
    auto* sweepBox = new QGroupBox(QStringLiteral("Время"), this);
    auto* sweepRow = new QHBoxLayout(sweepBox);
    const int seconds[] = {3, 7, 12};
    for (int i = 0; i < 3; ++i)
        sweepRow->addWidget(radio(sweepBox, sweep_, i + 1, {}, icons::sweep(seconds[i])));
    auto* leadBox = new QGroupBox(QStringLiteral("Отведение"), this);
    leadBox_ = leadBox;
    auto* leadGrid = new QGridLayout(leadBox);
    const char* leads[] = {"I", "II", "III", "aVR", "aVL", "aVF"};
    for (int i = 0; i < 6; ++i)
        leadGrid->addWidget(radio(leadBox, lead_, i + 1, QString::fromLatin1(leads[i])), i / 3,
                            i % 3);
    auto* typeBox = new QGroupBox(QStringLiteral("Вид сигнала"), this);
    auto* typeColumn = new QVBoxLayout(typeBox);
    const char* kinds[] = {"ИС", "ЭКГ", "Фильтр"};
    for (int i = 0; i < 3; ++i)
        typeColumn->addWidget(radio(typeBox, signalType_, i, QString::fromUtf8(kinds[i])));

    if (QAbstractButton* b = amplitude_->button(modaY_)) b->setChecked(true);
    if (QAbstractButton* b = sweep_->button(modaX_)) b->setChecked(true);
    if (QAbstractButton* b = lead_->button(services_.shell().globals().currentChannel))
        b->setChecked(true);
    if (QAbstractButton* b = signalType_->button(gtype_)) b->setChecked(true);
    connect(amplitude_, &QButtonGroup::idClicked, this, [this](int id) {
        modaY_ = id;
        SetYdirection(modaY_);
    });
    connect(sweep_, &QButtonGroup::idClicked, this, [this](int id) {
        modaX_ = id;
        SetXdirection(modaX_);
    });
    connect(lead_, &QButtonGroup::idClicked, this, [this](int id) {
        services_.shell().globals().currentChannel = id;
        SetCurrentChannel(id);
    });
    connect(signalType_, &QButtonGroup::idClicked, this, [this](int id) {
        gtype_ = id;
        SetTypeSignal(gtype_);
    });

    // The commands.
    QPushButton* start = shell::commandButton(this, "START", QStringLiteral("&Старт"),
                                              style()->standardIcon(QStyle::SP_MediaPlay));
    QPushButton* options =
        shell::commandButton(this, "OPTIONS", QStringLiteral("&Настройка"),
                             style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QPushButton* ok = shell::commandButton(this, "OK", QStringLiteral("Со&хранить"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton));
    QPushButton* cancel = shell::commandButton(this, "CANCEL", QStringLiteral("&Закрыть"),
                                               style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(start, &QPushButton::clicked, this, &TestingWindow::startPressed);
    connect(options, &QPushButton::clicked, this, &TestingWindow::optionsPressed);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &TestingWindow::reject);
    // "Стоп" is as wide as "Старт".
    int buttonWidth = 0;
    for (QPushButton* b : {start, options, ok, cancel})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    for (QPushButton* b : {start, options, ok, cancel}) b->setFixedWidth(buttonWidth + 8);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(start);
    buttons->addWidget(options);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* choices = new QHBoxLayout;
    choices->addWidget(amplitudeBox);
    choices->addWidget(sweepBox);
    choices->addWidget(leadBox);
    choices->addWidget(typeBox);
    choices->addStretch(1);
    choices->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(messageBar);
    layout->addWidget(surface_, 0, Qt::AlignHCenter);
    layout->addLayout(choices);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* TestingWindow::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void TestingWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (opened_) return;
    opened_ = true;
    desktop::restorePlacement(this, services_.shell().settings(), kSection);
    // The window's open event: its client area now reports the library's messages here.
    surface_->installEventFilter(this);
    loadLibrary();
    // Before a test is recorded that could not be stored; once the window is up, over it.
    QTimer::singleShot(0, this,
                       [this] { shell::warnWhenNotWritable(services_.shell(), tables_, this); });
}

void TestingWindow::loadLibrary() {
    std::string problem;
    services_.library().prepare(&problem);
    if (!problem.empty()) qWarning("korvan: the electrocardiograph setting: %s", problem.c_str());
    const shell::ShellGlobals& g = services_.shell().globals();
    SetTestingTime(g.options.testingTimeByte, g.options.testingType);
    SetStandart(g.options.standartByte);
    SetTimerParam(10, 25);
    SetYdirection(modaY_);
    SetXdirection(modaX_);
    SetTypeSignal(gtype_);
    handOverFilters(g.filters);
    SetCurrentChannel(g.currentChannel);
    // Norms and criteria take the age in whole years.
    const std::int32_t age = dictionary::wholeYears(patient_.BIRTHDAY, record_.RESDATE);
    model_.libraryLoaded(InitialKorvanLibrary(client_, trace_, progress_, patient_.SEX, age));
    refresh();
}

void TestingWindow::startPressed() {
    const std::uint8_t monitor = model_.toggleStart();
    refresh();
    StartTesting(monitor);
}

void TestingWindow::optionsPressed() {
    StartDevice(0);
    SetupCardDialog dialog(services_.shell(), this);
    if (services_.desktop().exec(dialog)) handOverFilters(services_.shell().globals().filters);
    // Restarting the device hands the running filters their parameters.
    StartDevice(1);
    comment_->setFocus();
}

bool TestingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_) {
        if (auto* m = dynamic_cast<platform::WindowMessageEvent*>(event)) {
            if (m->message() >= kEventTestComplete && m->message() <= kEventDetectionArmed)
                libraryMessage(m->message(), m->lParam);
        }
    }
    // Every message goes on to the surface unchanged.
    return QDialog::eventFilter(watched, event);
}

void TestingWindow::libraryMessage(std::uint32_t event, std::intptr_t lParam) {
    if (event == kEventTestComplete) {
        testComplete(lParam);
        return;
    }
    model_.libraryEvent(event, lParam);
    if (event == kEventLowQuality) restartWarningTimer();
    refresh();
}

void TestingWindow::testComplete(std::intptr_t uncoveredPercent) {
    // The groups as the library left them: the BLOB keeps its values. finishTest ends the
    // recording state itself.
    // NOLINTBEGIN(performance-no-int-to-ptr): the interface hands addresses over as integers
    finished_ = copyFinishedTest(reinterpret_cast<const std::uint8_t*>(GetKorvanAddress()),
                                 reinterpret_cast<const std::uint8_t*>(GetExtremumAddress()));
    // NOLINTEND(performance-no-int-to-ptr)
    const Quality quality = model_.finishTest(std::int32_t(uncoveredPercent));
    finished_->group->VALIDTESTING = model_.quality();
    refresh();

    // The summary of the test in the comment.
    std::optional<std::string> conclusion;
    if (quality != Quality::Unusable) {
        auto row = tables_.knowledge().spoc(1, 0, std::int16_t(finished_->group->ZAKL));
        if (row && *row) conclusion = (*row)->SUBNAM_O;
    }
    record_.COMMENT = testSummary(toStoredText(comment_->toPlainText().toStdString()),
                                  model_.quality(), conclusion, *finished_->group);
    comment_->setPlainText(QString::fromStdString(toEditorText(record_.COMMENT)));
    if (caller_ == Caller::CallingProgram)
        services_.shell().globals().importGroup.COMMENT = record_.COMMENT;
    if (quality != Quality::Unusable) comment_->setFocus();
}

void TestingWindow::warningTimerFired() {
    model_.warningTimerFired();
    refresh();
}

void TestingWindow::restartWarningTimer() {
    if (warningTimer_) services_.shell().timers().kill(warningTimer_);
    warningTimer_ = 0;
}

void TestingWindow::refresh() {
    const TestingView& v = model_.view();
    message_->setText(QString::fromStdString(v.message));
    QPalette p = message_->palette();
    p.setColor(QPalette::WindowText, toQColor(v.messageColor));
    message_->setPalette(p);
    message_->setVisible(v.messageVisible);
    icon_->setVisible(v.warningIcon);
    rr_->setText(QString::fromStdString(rrText(v.rrMs)));
    QPushButton* start = button("START");
    // "Старт" and "Стоп" answer the same letter.
    const QString startCaption = QLatin1Char('&') + QString::fromStdString(v.startCaption);
    // The icon goes with the caption. Set again at every new interval, it would lay the window
    // out and paint the button again each time.
    if (start->text() != startCaption) {
        start->setText(startCaption);
        start->setIcon(style()->standardIcon(v.startCaption == "Стоп" ? QStyle::SP_MediaStop
                                                                      : QStyle::SP_MediaPlay));
    }
    start->setEnabled(v.startEnabled);
    button("OK")->setEnabled(v.saveEnabled);
    button("OPTIONS")->setEnabled(v.optionsEnabled);
    leadBox_->setEnabled(v.leadEnabled);
    platform::TimerService& timers = services_.shell().timers();
    if (v.warningTimer && warningTimer_ == 0) {
        warningTimer_ = timers.start(kWarningTimerMs, [this] { warningTimerFired(); });
    } else if (!v.warningTimer && warningTimer_ != 0) {
        timers.kill(warningTimer_);
        warningTimer_ = 0;
    }
}

bool TestingWindow::save() {
    if (!finished_ || !model_.testComplete()) return false;
    record_.COMMENT = toStoredText(comment_->toPlainText().toStdString());
    auto id = tables_.inspections().insert(record_, &finished_->analysis);
    if (!id) {
        // Nothing of it was stored; the result still waits, and closing asks again.
        services_.shell().desktop().inform(this, shell::tableErrorText(id.error(), tables_.paths()),
                                           desktop::MessageIcon::Exclamation);
        return false;
    }
    storedId_ = *id;
    model_.saved();
    return true;
}

void TestingWindow::reject() {
    // A running test is not dropped by one click: closing asks first, and "No" (the default)
    // lets it record on.
    if (model_.monitor() == 0) {
        desktop::MessageBoxRequest ask;
        ask.text = QStringLiteral("Обследование не завершено. Прервать?");
        ask.caption = QStringLiteral("Корван-Трево");
        ask.icon = desktop::MessageIcon::Question;
        ask.buttons = desktop::MessageButton::Yes | desktop::MessageButton::No;
        ask.defaultButton = desktop::MessageButton::No;
        if (services_.shell().desktop().show(this, ask) != desktop::MessageButton::Yes) return;
    }
    if (model_.testComplete()) {
        desktop::MessageBoxRequest ask;
        ask.text = QStringLiteral("Результаты тестирования не сохранены ! Сохранить ?");
        ask.caption = QStringLiteral("Корван-Трево");
        ask.icon = desktop::MessageIcon::Question;
        ask.buttons = desktop::MessageButton::Yes | desktop::MessageButton::No |
                      desktop::MessageButton::Cancel;
        ask.defaultButton = desktop::MessageButton::Yes;
        switch (services_.shell().desktop().show(this, ask)) {
            case desktop::MessageButton::Yes:
                if (save()) accept();
                return;
            case desktop::MessageButton::No:
                break;
            default:
                comment_->setFocus();
                return;
        }
    }
    QDialog::reject();
}

void TestingWindow::done(int result) {
    const bool tellCaller = caller_ == Caller::CallingProgram && !callerTold_;
    callerTold_ = true;
    if (tellCaller) completeReply();
    shutDown();
    desktop::savePlacement(this, services_.shell().settings(), kSection);
    QDialog::done(result);
    // The frame ends the program and sends the reply.
    if (tellCaller) services_.shell().postToMainThread(shell::closeWindowEventType());
}

void TestingWindow::completeReply() {
    // A usable test is reported whether or not it was stored here: the caller keeps the reply
    // as its own examination, and the operator's No to saving it in this program's tables does
    // not take it from the caller. The date and time stay those of the test, which key the
    // examination here only when it was saved.
    if (!finished_ || classify(model_.quality()) == Quality::Unusable) return;
    shell::ShellGlobals& g = services_.shell().globals();
    auto spectr = tables_.knowledge().spectr();
    if (!spectr) desktop::logFailure(spectr.error());
    exam::fillReplyArrays(g.importGroup, finished_->analysis.extremum,
                          spectr ? std::span<const dictionary::SpectrRecord>(*spectr)
                                 : std::span<const dictionary::SpectrRecord>());
    g.importGroup.RESDATE = record_.RESDATE;
    g.importGroup.RESTIME = record_.RESTIME;
    // The comment as stored, with whatever the operator added after the test; unsaved, the
    // summary of the test's end.
    g.importGroup.COMMENT = record_.COMMENT;
    g.sendTestComplete = true;
}

void TestingWindow::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    if (warningTimer_) services_.shell().timers().kill(warningTimer_);
    warningTimer_ = 0;
    // Only the window that loaded the library unloads it: one that found it loaded by another
    // window leaves that window's recording alone.
    if (model_.loadedLibrary()) KillKorvanLibrary();
    surface_->removeEventFilter(this);
    if (opened_) {
        dictionary::settings::Settings& s = services_.shell().settings();
        (void)s.writeTrace({modaX_, modaY_, gtype_}, /*withSignalType=*/true);
        (void)s.writeFilters(services_.shell().globals().filters);
    }
    platform::QtWindowSystem& windows = services_.library().windows();
    windows.unregisterWindow(client_);
    windows.unregisterWindow(trace_);
    windows.unregisterWindow(progress_);
}

}  // namespace korvan::recording
