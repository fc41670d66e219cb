// The ECG viewer window: its caption and conclusion, the navigation buttons at both ends, the
// sweep and amplitude choices kept in the settings file, the cross readouts, and the R marks
// on the shown trace in the colours of their beat types.

#include "korvan/examview/ecg_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "dictionary/dates.h"
#include "korvan/examview/ecg_paint.h"
#include "platform/testing/qstring_print.h"
#include "test_app.h"

using namespace korvan;
using namespace korvan::examview;

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path dir;
    std::unique_ptr<dictionary::settings::Settings> settings;
    std::unique_ptr<pulvek::KorvanGroup> group = std::make_unique<pulvek::KorvanGroup>();
    dictionary::PersonRecord person;
    dictionary::InspectionRecord inspection;

    explicit Fixture(const std::string& ini = {}) {
        testApp();
        char tmpl[] = "/tmp/ecg_viewer_test_XXXXXX";
        dir = ::mkdtemp(tmpl);
        if (!ini.empty()) std::ofstream(dir / "Korvan.INI") << ini;
        settings = std::make_unique<dictionary::settings::Settings>(dir / "Korvan.INI");
        // 125 s of ECG at mid height; intervals of 800 ms from sample 1000 with all beat types.
        group->N_CARDIO = 125000;
        for (int i = 1; i <= 125000; ++i) group->CARDIO[std::size_t(i)] = 2048;
        group->TIMEFIRSTRR = 1000;
        group->N_RR_M = 150;
        for (std::size_t k = 1; k <= 150; ++k) {
            group->RR_M[k] = 800;
            group->TYPERR_M[k] = std::uint8_t(k % 4);
        }
        group->ZAKL = 1;
        person.FIRSTNAME = "Иванов";
        person.SECONDNAME = "Петр";
        person.LASTNAME = "Сидорович";
        inspection.RESDATE = dictionary::dayNumber(2025, 7, 15);
        inspection.RESTIME = dictionary::clockValue(10, 30, 0);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<EcgViewer> open(double start, const QString& conclusion = "Норма") {
        auto v =
            std::make_unique<EcgViewer>(*settings, *group, person, inspection, conclusion, start);
        v->resize(1000, 560);
        v->show();
        QApplication::processEvents();
        return v;
    }
    std::string iniText() const {
        std::ifstream in(dir / "Korvan.INI");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

using Nav = EcgViewer::Nav;

void expectButtons(const EcgViewer& v, bool back, bool forward) {
    for (Nav n : {Nav::First, Nav::PageBack, Nav::Back})
        EXPECT_EQ(v.navButton(n)->isEnabled(), back) << int(n);
    for (Nav n : {Nav::Forward, Nav::PageForward, Nav::Last})
        EXPECT_EQ(v.navButton(n)->isEnabled(), forward) << int(n);
}

}  // namespace

TEST(EcgViewer, CaptionAndConclusion) {
    Fixture f;
    auto v = f.open(0, "Оптимальное состояние");
    EXPECT_EQ(v->windowTitle(), "Иванов П.С. 15.07.2025 10:30:00 - электрокардиограмма");
    EXPECT_EQ(v->conclusion()->text(), "Оптимальное состояние");
    EXPECT_EQ(v->conclusion()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    struct Case {
        std::uint8_t zakl;
        std::optional<QColor> colour;
    };
    const Case cases[] = {{0, std::nullopt},        {1, QColor(0, 255, 0)},
                          {2, QColor(255, 255, 0)}, {5, QColor(255, 255, 0)},
                          {6, QColor(255, 0, 0)},   {8, QColor(255, 0, 0)},
                          {9, std::nullopt},        {20, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(conclusionColour(c.zakl), c.colour) << int(c.zakl);
}

TEST(EcgViewer, NavigationButtonsAtBothEnds) {
    Fixture f("[Testing]\r\nMODA_X=2\r\nMODA_Y=1\r\n");
    {
        auto v = f.open(0);
        expectButtons(*v, false, true);
        EXPECT_EQ(v->startTime()->text(), "0:00");
        QTest::mouseClick(v->navButton(Nav::PageForward), Qt::LeftButton);
        EXPECT_EQ(v->model().position(), 7);
        EXPECT_EQ(v->position()->value(), 7);
        EXPECT_EQ(v->startTime()->text(), "7:00");
        expectButtons(*v, true, true);
        QTest::mouseClick(v->navButton(Nav::Last), Qt::LeftButton);
        EXPECT_EQ(v->model().position(), 118);
        QTest::mouseClick(v->navButton(Nav::PageForward), Qt::LeftButton);
        EXPECT_EQ(v->model().position(), 125);
        expectButtons(*v, true, false);
        QTest::mouseClick(v->navButton(Nav::First), Qt::LeftButton);
        EXPECT_EQ(v->model().position(), 0);
        expectButtons(*v, false, true);
    }
    // Opening at or past the end: the empty last page.
    for (double start : {125.0, 300.0}) {
        auto v = f.open(start);
        EXPECT_EQ(v->model().position(), 125);
        EXPECT_EQ(v->startTime()->text(), "125:00");
        expectButtons(*v, true, false);
    }
}

TEST(EcgViewer, SweepAndAmplitudeComeFromAndGoBackToTheSettings) {
    Fixture f("[Testing]\r\nMODA_X=2\r\nMODA_Y=3\r\nGTYPE=2\r\n");
    auto v = f.open(30);
    EXPECT_TRUE(v->sweepChoice(2)->isChecked());
    EXPECT_TRUE(v->amplitudeChoice(3)->isChecked());
    EXPECT_EQ(v->model().factor(), 4);
    QTest::mouseClick(v->sweepChoice(3), Qt::LeftButton);
    QTest::mouseClick(v->amplitudeChoice(1), Qt::LeftButton);
    // The page start stays; a page is now 12 seconds.
    EXPECT_EQ(v->model().position(), 30);
    EXPECT_EQ(v->model().pageStepSeconds(), 12);
    EXPECT_EQ(v->model().factor(), 1);
    v->reject();
    const dictionary::settings::TraceSettings t = f.settings->readTrace();
    EXPECT_EQ(t.MODA_X, 3);
    EXPECT_EQ(t.MODA_Y, 1);
    EXPECT_EQ(t.GTYPE, 2);  // the signal type is the recording window's, untouched
    EXPECT_NE(f.iniText().find("[ViewCardio]"), std::string::npos);  // its place is kept
}

TEST(EcgViewer, CrossReadoutsFollowTheMouseAndTheReferencePoint) {
    Fixture f("[Testing]\r\nMODA_X=1\r\nMODA_Y=1\r\n");
    auto v = f.open(2);
    TraceView* t = v->trace();
    const QPoint origin = t->drawingOrigin();
    const QPoint at = origin + QPoint(150, 40);
    QTest::mouseMove(t, at);
    const CrossReadouts expected = crossReadouts(v->model(), 150, 40, 0, v->model().height());
    auto r = v->readouts();
    EXPECT_EQ(r[0], QString::fromStdString(expected.time).trimmed());
    EXPECT_EQ(r[1], QString::fromStdString(expected.deltaTime).trimmed());
    EXPECT_EQ(r[2], QString::fromStdString(expected.height));
    ASSERT_TRUE(t->cross());
    // The time under the cross by hand: 150 pixels of 3000 / W samples after 2 s.
    EXPECT_NEAR(r[0].toDouble(), 2 + 150 * 3.0 / v->model().width(), 0.0011);

    // A click sets the reference point there: the differences become zero.
    QTest::mouseClick(t, Qt::LeftButton, {}, at);
    EXPECT_EQ(t->reference(), QPoint(150, 40));
    r = v->readouts();
    EXPECT_EQ(r[1], "0.000");
    EXPECT_EQ(r[3], "0");
    // A click outside the drawing but in the region is held at its edge.
    QTest::mouseClick(t, Qt::LeftButton, {}, t->region().topLeft() + QPoint(1, 1));
    EXPECT_EQ(t->reference(), QPoint(0, 0));

    // Leaving blanks the readouts and takes the cross away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(t, &leave);
    for (const QString& s : v->readouts()) EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(t->cross());
}

TEST(EcgViewer, TheShownTraceCarriesTheMarksInTheirColours) {
    Fixture f("[Testing]\r\nMODA_X=2\r\nMODA_Y=1\r\n");
    auto v = f.open(0);
    const Page page = v->model().page();
    ASSERT_GE(page.marks.size(), 6u);
    const QImage shown = v->trace()->grab().toImage();
    const EcgColours c;
    const QPoint origin = v->trace()->drawingOrigin();
    const int bottom = v->model().height() - 1;
    for (std::size_t k = 0; k < 6; ++k) {
        const RMark& m = page.marks[k];
        SCOPED_TRACE(m.interval);
        // The fixture gives interval k the beat type k % 4.
        const int type = m.interval % 4;
        const QColor expected = type == 0 ? c.normal : type == 3 ? c.premature : c.artefact;
        EXPECT_EQ(shown.pixelColor(origin + QPoint(m.x, bottom)), expected);
    }
    // Mid height carries the trace, the corner of the drawing the background.
    EXPECT_EQ(shown.pixelColor(origin + QPoint(5, v->model().height() / 2)), c.normal);
    EXPECT_EQ(shown.pixelColor(origin + QPoint(5, 5)), c.background);
}
