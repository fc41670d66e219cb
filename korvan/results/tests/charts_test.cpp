// The results window with its charts on a fixture database: every chart on its tab drawn from
// the examination's own data, the staircase's mark, the drill-downs into the ECG viewer and the
// synthesis library's window, "Кардиограмма", F2's RR-interval file, "Хаосограмма", and the
// chart pictures removed on closing. Expected values come from the stored group and the
// figures' published geometry, not from the code that draws them.

#include "korvan/results/charts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "exam/rr_file.h"
#include "exam/testing/analysed.h"
#include "exam/testing/kb_fixture.h"
#include "exam/testing/stored_blob.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/examview/figure_view.h"
#include "korvan/examview/result_charts.h"
#include "korvan/examview/staircase.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "platform/chart_widget.h"
#include "platform/testing/captions.h"

namespace korvan::results {
namespace {

namespace fs = std::filesystem;
using exam::testing::analyse;
using exam::testing::blobOf;
using platform::chart::ChartWidget;

// The twelve synthesis values stored with the patient. Three of them have a third decimal, so the
// chart's rounding to two places shows: 61.004 gives 61.00, 80.126 gives 80.13 and 70.009 gives
// 70.01. The level-window test expects them handed over unrounded.
constexpr std::array<double, 12> kSynthesis = {61.004, 47.5, 12.25, 33,     80.126, 5,
                                               18.75,  22,   64.5,  70.009, 9.99,   41};

// Each test gets a fresh knowledge base and the chart hooks at construction. Every examination()
// call stores a new inspection and keeps its group in `group`, and the tests take their expected
// values from that group.
class ResultsCharts : public ::testing::Test, public shell::testing::TablesFixture {
  protected:
    ResultsCharts() {
        exam::testing::buildKnowledge(paths().knowledge);
        hooks = chartHooks();
    }

    // Inserts the fixture patient and reads the record back. A failed insert is reported through
    // EXPECT, and the fetch then uses id 0. If the fetch finds nothing, a default Stored record is
    // returned, so the test still runs to its own checks.
    dictionary::Stored<dictionary::PersonRecord> patient() {
        dictionary::PersonRecord p;
        p.NUMBER = "00017/07/П";
        p.FIRSTNAME = "Петрова";
        p.SECONDNAME = "Анна";
        p.LASTNAME = "Ивановна";
        p.SEX = 2;
        p.BIRTHDAY = dictionary::dayNumber(1962, 8, 30);
        p.F00 = "Тверь";
        // The synthesis values that GRAPH10 and the level windows are checked against.
        p.LOMTANGROUP.REZULT122 = kSynthesis;
        auto id = tables().persons().insert(p);
        EXPECT_TRUE(id) << id.error().message;
        auto stored = tables().persons().fetch(id ? *id : 0);
        return stored && *stored ? **stored : dictionary::Stored<dictionary::PersonRecord>{};
    }

    // An analysed 5-minute examination (a premature beat with its pause every 61 beats), its
    // group changed first by `change`; `blob` replaces it.
    dictionary::RowId examination(const std::function<void(pulvek::KorvanGroup&)>& change = {},
                                  std::optional<std::vector<std::uint8_t>> blob = std::nullopt) {
        auto a = analyse(2, 44);
        // The group is copied out of the analysis library before `change` runs, so the edits touch
        // only the copy that is stored and kept.
        group = std::make_unique<pulvek::KorvanGroup>(a.library->korvan());
        if (change) change(*group);
        dictionary::InspectionRecord r;
        r.NUMBER = "00017/07/П";
        r.RESDATE = dictionary::dayNumber(2007, 3, 14);
        // Each examination gets a later second. The first call gives 09:30:01, which the ECG
        // caption and the RR-file test expect.
        r.RESTIME = dictionary::clockValue(9, 30, ++minute);
        r.THEME = "Фон";
        r.FACTORMODE = 1;
        const auto analysis =
            pulvek::decodeAnalysisBlob(blob ? *blob : blobOf(*group, a.library->extremum()));
        auto id = tables().inspections().insert(r, analysis ? &*analysis : nullptr);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : 0;
    }

    std::unique_ptr<ResultsWindow> open(const dictionary::Stored<dictionary::PersonRecord>& p,
                                        dictionary::RowId id) {
        // The window is built on the fixture's services, tables and hooks. It is shown active so
        // that visibility and focus checks hold.
        auto w = std::make_unique<ResultsWindow>(services, tables(), p, id, hooks);
        EXPECT_TRUE(w->isOpen());
        shell::testing::showActive(w.get());
        return w;
    }

    static void showTab(ResultsWindow& w, const QString& title) {
        // Selects every tab with that title, so the last match wins. The assertion fails when no
        // tab has the title.
        for (int i = 0; i < w.tabs()->count(); ++i) {
            if (w.tabs()->tabText(i) == title) w.tabs()->setCurrentIndex(i);
        }
        ASSERT_EQ(w.tabs()->tabText(w.tabs()->currentIndex()), title);
    }

    static ChartWidget* chart(ResultsWindow& w, const char* name) {
        // Charts are found by object name. A name that matches nothing gives null.
        return w.findChild<ChartWidget*>(QString::fromLatin1(name));
    }

    // The 0-based index of the first classified interval of that beat type.
    int firstOfType(int type) const {
        // TYPERR_M and RR_M are read from index 1 up to N_RR_M, so interval i is returned as i -
        // 1, its index among the chart's columns and layout cells. A first match at TYPERR_M[7]
        // returns 6; no match returns -1.
        for (int i = 1; i <= group->N_RR_M; ++i) {
            if (group->TYPERR_M[std::size_t(i)] == type) return i - 1;
        }
        return -1;
    }

    ResultsHooks hooks;
    std::unique_ptr<pulvek::KorvanGroup> group;  // as stored in the last examination
    int minute = 0;
};

TEST_F(ResultsCharts, EveryChartOnItsTabFromTheExaminationsOwnData) {
    const auto p = patient();
    // The first criterion is set to -1 before storing; the heart-rate class label checked at the
    // end is expected for this group.
    auto w = open(p, examination([](pulvek::KorvanGroup& k) { k.NSR[1] = -1; }));
    QStringList titles;
    for (int i = 0; i < w->tabs()->count(); ++i) titles << w->tabs()->tabText(i);
    // The whole tab order is compared, not just which tabs are present.
    EXPECT_EQ(titles, (QStringList{"Состояние", "Заключение", "Функциональные системы",
                                   "Статистика", "Интервалограмма", "Гистограмма", "Спектр",
                                   "Скатерограмма", "Дополнительно"}));

    struct Case {
        const char* control;
        const char* tab;
        int columns;
        const char* title;
    };
    // The interval charts expect one column per stored interval, original or reconstructed. The
    // other charts have fixed column counts, and the spectrum and histograms have empty titles.
    const Case cases[] = {
        {"GRAPH1", "Интервалограмма", group->N_RR_M, "Исходная"},
        {"GRAPH2", "Интервалограмма", group->N_RR_V, "Реконструированная"},
        {"GRAPH3", "Спектр", 80, ""},
        {"GRAPH4", "Гистограмма", 11, ""},
        {"GRAPH5", "Гистограмма", 28, ""},
        {"GRAPH9", "Функциональные системы", 12, "Состояние меридианов"},
        {"GRAPH10", "Функциональные системы", 12, "Типологические особенности"},
    };
    // Requiring more than 300 intervals keeps the interval-count checks from passing on a
    // near-empty series.
    ASSERT_GT(group->N_RR_M, 300);
    for (const Case& c : cases) {
        ChartWidget* g = chart(*w, c.control);
        ASSERT_NE(g, nullptr) << c.control;
        // The tab is shown before the visibility check, because each chart is checked as visible
        // on its own tab.
        showTab(*w, QString::fromUtf8(c.tab));
        EXPECT_TRUE(g->isVisible()) << c.control;
        EXPECT_EQ(int(g->chart().columns.size()), c.columns) << c.control;
        EXPECT_EQ(g->chart().title, QString::fromUtf8(c.title)) << c.control;
    }

    // The interval chart holds the classified series as stored, in its beat types' colours on
    // the screen: red for a premature beat, (0, 250, 0) for a normal one.
    showTab(*w, QStringLiteral("Интервалограмма"));
    ChartWidget* intervals = chart(*w, "GRAPH1");
    for (int i = 0; i < group->N_RR_M; ++i) {
        // Column i holds interval i + 1. An interval of type 2 is charted as 0; every other type
        // is charted with its stored length.
        ASSERT_EQ(intervals->chart().columns[std::size_t(i)].value,
                  group->TYPERR_M[std::size_t(i + 1)] == 2 ? 0 : group->RR_M[std::size_t(i + 1)])
            << "interval " << i + 1;
    }
    // Colours are read from the widget as drawn, at each bar's centre taken from the chart's
    // current layout.
    const QImage screen = intervals->grab().toImage();
    const auto bars = intervals->currentLayout().bars;
    // The first premature interval is the first of type 3, and the first normal one is the first
    // of type 0.
    const int premature = firstOfType(3), normal = firstOfType(0);
    ASSERT_GE(premature, 0);
    ASSERT_GE(normal, 0);
    EXPECT_EQ(screen.pixelColor(bars[std::size_t(premature)].center().toPoint()),
              QColor(255, 0, 0));
    EXPECT_EQ(screen.pixelColor(bars[std::size_t(normal)].center().toPoint()), QColor(0, 250, 0));

    // The synthesis chart: the patient's values to two decimals; the heart-rate class of the
    // first criterion over the histograms.
    const auto& synthesis = chart(*w, "GRAPH10")->chart().columns;
    for (std::size_t k = 0; k < 12; ++k) {
        // Each value is rounded to two decimals before comparing, as in 80.126 to 80.13.
        EXPECT_DOUBLE_EQ(synthesis[k].value, std::round(kSynthesis[k] * 100) / 100) << k;
    }
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("GISTNAME"))->text(),
              QStringLiteral("Умеренная брадикардия"));
}

// Where the staircase stands in a picture of the figure (its X0, Y0): the leftmost, then
// topmost pixel of the light-pink band is one pixel inside that band's box at (X0, Y0 + 140);
// nothing else light pink lies that far left.
QPoint stairOrigin(const QImage& image) {
    // Scans column by column from the left, each column top to bottom, so the first light-pink hit
    // is the leftmost, then topmost, pixel. The result is (-1, -1) when there is none, which the
    // test asserts against.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == QColor(255, 223, 223)) return {x - 1, y - 141};
        }
    }
    return {-1, -1};
}

// Counts exact matches only; the tests use it to prove that a colour is absent.
int pixelsOf(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    }
    return n;
}

TEST_F(ResultsCharts, StaircaseMarksTheExaminationsStepInTheColourOfTheCriteriaSum) {
    struct Case {
        const char* what;
        std::int32_t pars;
        std::array<std::int32_t, 5> nsr;
        int step;  // 1-based; 0: none marked
        QColor border;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), grey(128, 128, 128);
    // The marked step follows PARS, with PARS 0 on step 1. The colour follows the sum of the five
    // criteria: {-1, -1, 0, -1, 0} sums to -3 and is blue, {2, 2, -1, 0, 0} sums to 3 and is red,
    // and the all-zero sum is expected red.
    const Case cases[] = {
        {"PARS 0 marks the first step", 0, {0, 0, 0, 0, 0}, 1, red},
        {"a negative sum is blue", 5, {-1, -1, 0, -1, 0}, 5, blue},
        {"a positive sum is red", 4, {1, 0, 1, 0, 0}, 4, red},
        {"PARS 10 marks the last step", 10, {2, 2, -1, 0, 0}, 10, red},
        {"a damaged examination marks none", 10, {-2, 0, 0, 0, 0}, 0, {}},
    };
    const auto p = patient();
    for (const Case& c : cases) {
        const dictionary::RowId id = examination(
            [&c](pulvek::KorvanGroup& k) {
                k.PARS = c.pars;
                for (std::size_t i = 0; i < 5; ++i) k.NSR[i + 1] = c.nsr[i];
            },
            c.step ? std::nullopt : std::make_optional(std::vector<std::uint8_t>{}));
        auto w = open(p, id);
        showTab(*w, QStringLiteral("Состояние"));
        auto* figure = w->findChild<examview::FigureView*>(QStringLiteral("STAIRCASE"));
        ASSERT_NE(figure, nullptr);
        EXPECT_TRUE(figure->isVisible());
        const QImage image = figure->image();
        // The pink band has to be found even for the damaged examination, because the origin
        // assertion comes before the case split.
        const QPoint origin = stairOrigin(image);
        ASSERT_GE(origin.x(), 0) << c.what;
        if (c.step == 0) {
            // A damaged examination draws no red or blue pixel anywhere.
            EXPECT_EQ(pixelsOf(image, red), 0) << c.what;
            EXPECT_EQ(pixelsOf(image, blue), 0) << c.what;
            w->reject();
            continue;
        }
        // The colour not used for the mark must be absent from the whole picture.
        EXPECT_EQ(pixelsOf(image, c.border == red ? blue : red), 0) << c.what;
        // Every step's 21-pixel square: a two-pixel border in the sum's colour on the marked one,
        // one grey pixel elsewhere.
        for (int i = 1; i <= 10; ++i) {
            // Squares step 20 pixels right and 20 down from the origin, so step 10 sits at origin
            // + (180, 180).
            const QPoint square = origin + QPoint(20 * (i - 1), 20 * (i - 1));
            // leftMiddle is on the square's left edge and inside is one pixel to its right. With a
            // two-pixel border both pixels take the mark's colour; with one grey pixel, inside
            // differs from it.
            const QPoint leftMiddle = square + QPoint(0, 10), inside = square + QPoint(1, 10);
            if (i == c.step) {
                EXPECT_EQ(image.pixelColor(leftMiddle), c.border) << c.what;
                EXPECT_EQ(image.pixelColor(inside), c.border) << c.what;
            } else {
                EXPECT_EQ(image.pixelColor(leftMiddle), grey) << c.what << ", step " << i;
                EXPECT_NE(image.pixelColor(inside), c.border) << c.what << ", step " << i;
            }
        }
        // Each window is closed before the next case opens another.
        w->reject();
    }
}

TEST_F(ResultsCharts, IntervalDoubleClickAndTheCardiogramButtonOpenTheEcgViewer) {
    const auto p = patient();
    auto w = open(p, examination());
    std::vector<int> positions;
    std::vector<QString> captions;
    // The hook takes the place of the dialog's modal run, so no viewer blocks the test. Each
    // opening records the viewer's position and caption.
    desktop.onExec = [&](QDialog& d) {
        auto* viewer = dynamic_cast<examview::EcgViewer*>(&d);
        EXPECT_NE(viewer, nullptr);
        if (viewer) {
            positions.push_back(viewer->model().position());
            captions.push_back(viewer->windowTitle());
        }
        return false;
    };
    showTab(*w, QStringLiteral("Интервалограмма"));
    ChartWidget* intervals = chart(*w, "GRAPH1");
    const auto cells = intervals->currentLayout().cells;
    // The viewer opens 4 s after the end of the interval, counted from the first interval's
    // start; the ECG ends at N_CARDIO samples.
    ASSERT_EQ(group->N_CARDIO, 305000);
    // Checks the first premature interval, the first interval and the last. The expected position
    // is floor((end + 4000) / 1000), capped at 305. An interval ending at 302500 ms gives
    // floor(306.5) = 306, which the cap brings down to 305.
    for (int index : {firstOfType(3), 0, group->N_RR_M - 1}) {
        double endMs = 0;
        for (int i = 1; i <= index + 1; ++i) endMs += group->RR_M[std::size_t(i)];
        const int expected = std::min(int(std::floor((endMs + 4000) / 1000)), 305);
        // Each double-click lands at the centre of the interval's cell in the current layout.
        QTest::mouseDClick(intervals, Qt::LeftButton, Qt::NoModifier,
                           cells[std::size_t(index)].center().toPoint());
        ASSERT_FALSE(positions.empty()) << "interval " << index + 1;
        EXPECT_EQ(positions.back(), expected) << "interval " << index + 1;
    }
    EXPECT_EQ(positions.size(), 3u);

    auto* button = w->findChild<QAbstractButton*>(QStringLiteral("BUTTON5"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(platform::testing::shownCaption(button->text()), QStringLiteral("Кардиограмма"));
    // Focus goes to the tree first, so the last check shows that the button has focus again after
    // the viewer.
    w->tree()->setFocus();
    button->click();
    ASSERT_EQ(positions.size(), 4u);
    // The button opens the viewer at position 0, not at a chosen interval.
    EXPECT_EQ(positions.back(), 0);
    // The caption uses the patient's initials and the examination's date and time, down to the
    // second given by the fixture.
    EXPECT_EQ(captions.back(),
              QStringLiteral("Петрова А.И. 14.03.2007 09:30:01 - электрокардиограмма"));
    EXPECT_EQ(QApplication::focusWidget(), button) << "the focus back on the button";
}

TEST_F(ResultsCharts, ChannelAndSynthesisNodesOpenTheLevelWindowWithTheSynthesisValues) {
    const auto p = patient();
    auto w = open(p, examination());
    showTab(*w, QStringLiteral("Функциональные системы"));
    // Cell indices 3 and 11 are 0-based; the level windows are expected to get nodes 4 and 12, one
    // higher.
    for (const auto& [control, index] : {std::pair{"GRAPH9", 3}, std::pair{"GRAPH10", 11}}) {
        ChartWidget* g = chart(*w, control);
        QTest::mouseDClick(g, Qt::LeftButton, Qt::NoModifier,
                           g->currentLayout().cells[std::size_t(index)].center().toPoint());
    }
    // The expected pass group differs from a default one only in SEX, which is the patient's 2.
    platform::lomtan::PassGroup pass;  // the opening sets only the sex
    pass.SEX = 2;
    ASSERT_EQ(services.levelWindows.size(), 2u);
    EXPECT_EQ(services.levelWindows[0].node, 4);
    EXPECT_EQ(services.levelWindows[1].node, 12);
    for (const auto& call : services.levelWindows) {
        EXPECT_EQ(call.pass, pass);
        // Both charts hand over the synthesis values, the channel chart too.
        EXPECT_EQ(call.values, kSynthesis);
    }
    // A double-click beside the columns opens nothing.
    QTest::mouseDClick(chart(*w, "GRAPH9"), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(services.levelWindows.size(), 2u);
}

TEST_F(ResultsCharts, F2WritesTheShownExaminationsRrFile) {
    const auto p = patient();
    auto w = open(p, examination());
    const fs::path file = folder() / "Экспорт.txt";
    // The queued answer is returned by the next save-file dialog.
    desktop.saveFileAnswers.push_back(QString::fromStdString(file.string()));
    QTest::keyClick(w->tree(), Qt::Key_F2);
    ASSERT_EQ(desktop.saveFileCalls.size(), 1u);
    EXPECT_EQ(desktop.saveFileCalls[0].title, QStringLiteral("Экспорт файла"));
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].text, QStringLiteral("Экспорт файла успешно завершен."));
    EXPECT_EQ(desktop.shown()[0].caption, QStringLiteral("Корван-Трево"));

    const auto read = exam::readRrFile(file);
    ASSERT_TRUE(read.content) << read.status.detail;
    const exam::RrFileContent& c = *read.content;
    EXPECT_EQ(c.patientLines[0], "00017/07/П  ");
    EXPECT_EQ(c.patientLines[1], "Петрова");
    EXPECT_EQ(c.patientLines[8], "Тверь");
    EXPECT_EQ(c.resdate, dictionary::dayNumber(2007, 3, 14));
    EXPECT_EQ(c.restime, dictionary::clockValue(9, 30, 1));
    // All three series have to be present, each at its stored length.
    ASSERT_EQ(int(c.rr.size()), group->N_RR);
    ASSERT_EQ(int(c.rrM.size()), group->N_RR_M);
    ASSERT_EQ(int(c.rrV.size()), group->N_RR_V);
    for (int i = 1; i <= group->N_RR_M; ++i) {
        const exam::RrInterval want{group->RR_M[std::size_t(i)],
                                    std::uint8_t(group->TYPERR_M[std::size_t(i)])};
        // Each reconstructed interval is compared with its stored length and its type narrowed to
        // a byte.
        ASSERT_EQ(c.rrM[std::size_t(i - 1)], want) << i;
    }
    // The last raw interval is compared directly, since the loop above covers only the classified
    // series.
    EXPECT_EQ(c.rr.back().ms, group->RR[std::size_t(group->N_RR)]);

    // Cancelled: nothing written, nothing said.
    fs::remove(file);
    QTest::keyClick(w->tree(), Qt::Key_F2);
    EXPECT_EQ(desktop.saveFileCalls.size(), 2u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(desktop.shown().size(), 1u);
}

TEST_F(ResultsCharts, ChaosgramCheckBoxSwitchesTheFigureAndIsKeptInTheSettings) {
    // The setting starts at 0, so the window opens on the plain scattergram.
    ASSERT_TRUE(settings.writeChaosByte(0));
    const auto p = patient();
    const dictionary::RowId id = examination();
    auto w = open(p, id);
    showTab(*w, QStringLiteral("Скатерограмма"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("CHAOSBYTE"));
    auto* figure = w->findChild<examview::FigureView*>(QStringLiteral("SCATTER"));
    ASSERT_TRUE(box && figure);
    EXPECT_EQ(platform::testing::shownCaption(box->text()), QStringLiteral("Хаосограмма"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(figure->isVisible());

    // The scattergram's point farthest from every other one is a yellow mark at
    // (X + (x - 500) W / 1000, Y + H - (y - 0.7) H / 0.6) with X = Y = 50, W and H the area less
    // 100 (whole pixels).
    const QSize area = figure->size();
    const double W = area.width() - 100, H = area.height() - 100;
    std::vector<QPoint> points;
    // Each row's column 1 gives x and its column 3 gives y, mapped by the formula above. int()
    // drops the fraction to match whole pixels.
    for (int i = 1; i <= group->N_RR_V - 1; ++i) {
        const auto& row = group->SCATTER[std::size_t(i)];
        points.emplace_back(int(50 + (row[1] - 500) * W / 1000),
                            int(50 + H - (row[3] - 0.7) * H / 0.6));
    }
    ASSERT_GT(points.size(), 100u);
    QPoint lonely;
    int farthest = -1;
    // Finds the point whose nearest neighbour, by Manhattan distance, is farthest away. On a tie
    // the first such point is kept.
    for (const QPoint& a : points) {
        int nearest = std::numeric_limits<int>::max();
        for (const QPoint& b : points) {
            if (&a != &b) nearest = std::min(nearest, (a - b).manhattanLength());
        }
        if (nearest > farthest) farthest = nearest, lonely = a;
    }
    // A gap of more than 6 pixels means no other mark covers the pixel that is sampled.
    ASSERT_GT(farthest, 6) << "a mark no other one overlaps";
    const QImage scattergram = figure->image();
    EXPECT_EQ(scattergram.pixelColor(lonely), QColor(255, 255, 0));
    // Two pixels to the left of the centre is the mark's black border.
    EXPECT_EQ(scattergram.pixelColor(lonely + QPoint(-2, 0)), QColor(0, 0, 0)) << "its border";

    box->click();
    EXPECT_EQ(w->chaosByte(), 1);
    const QImage chaosgram = figure->image();
    // Switching to the chaosgram changes the drawn picture.
    EXPECT_NE(chaosgram, scattergram);
    box->click();
    EXPECT_EQ(w->chaosByte(), 0);
    EXPECT_EQ(figure->image(), scattergram) << "rebuilt from the data, the same figure";

    // A third click leaves the setting at 1 when the window closes, and the reread after reject
    // shows that closing saved it.
    box->click();
    const QSize firstSize = w->size();
    w->reject();
    EXPECT_EQ(settings.readChaosByte(), 1);
    auto again = open(p, id);
    // The second window opens at the place the first one saved, bounded to the screen: give it
    // the first one's size so that the two figures are drawn over the same area.
    again->resize(firstSize);
    showTab(*again, QStringLiteral("Скатерограмма"));
    EXPECT_TRUE(again->findChild<QCheckBox*>(QStringLiteral("CHAOSBYTE"))->isChecked());
    EXPECT_EQ(again->findChild<examview::FigureView*>(QStringLiteral("SCATTER"))->image(),
              chaosgram);
}

TEST_F(ResultsCharts, ChartPicturesAreRemovedWhenTheWindowCloses) {
    fs::create_directories(folder() / "Template");
    std::vector<fs::path> pictures;
    // Writes a placeholder file for each figure in refresh order that has a picture name. Exactly
    // four such names are expected.
    for (auto which : examview::kRefreshOrder) {
        const QString name = examview::pictureFile(which);
        if (name.isEmpty()) continue;
        pictures.push_back(folder() / name.toStdString());
        std::ofstream(pictures.back()) << "chart";
    }
    ASSERT_EQ(pictures.size(), 4u);
    const auto p = patient();
    auto w = open(p, examination());
    w->reject();
    // Every placeholder has to be gone once the window is rejected.
    for (const auto& f : pictures) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(ResultsCharts, ADamagedExaminationShowsEmptyChartsAndAnEmptyEcg) {
    const auto p = patient();
    // Passing nullptr for the change leaves the group unedited, and the empty blob stores no
    // analysis.
    auto w = open(p, examination(nullptr, std::vector<std::uint8_t>{}));
    for (const char* control : {"GRAPH1", "GRAPH2", "GRAPH3", "GRAPH4", "GRAPH5"}) {
        EXPECT_TRUE(chart(*w, control)->chart().columns.empty()) << control;
    }
    // No spectral peak feeds a channel; the synthesis values are the patient's own.
    ASSERT_EQ(chart(*w, "GRAPH9")->chart().columns.size(), 12u);
    // With no analysis, every channel column is 0, while the synthesis chart keeps its twelve
    // columns.
    for (const auto& c : chart(*w, "GRAPH9")->chart().columns) EXPECT_EQ(c.value, 0);
    EXPECT_EQ(chart(*w, "GRAPH10")->chart().columns.size(), 12u);
    bool opened = false;
    desktop.onExec = [&](QDialog& d) {
        // A cast to a reference throws std::bad_cast if the dialog is not an ECG viewer.
        auto& viewer = dynamic_cast<examview::EcgViewer&>(d);
        opened = true;
        EXPECT_EQ(viewer.model().sampleCount(), 0);
        // With zero samples, neither navigation button is enabled.
        EXPECT_FALSE(viewer.navButton(examview::EcgViewer::Nav::Forward)->isEnabled());
        EXPECT_FALSE(viewer.navButton(examview::EcgViewer::Nav::Back)->isEnabled());
        EXPECT_EQ(viewer.conclusion()->text(), QString());
        return false;
    };
    w->findChild<QAbstractButton*>(QStringLiteral("BUTTON5"))->click();
    EXPECT_TRUE(opened);
}

// A stored analysis of the right size whose every REAL (or every LONG) holds what a damaged
// file was found holding: the window opens, says the analysis is damaged, shows dashes for
// what it cannot show, and every page and the ECG viewer draw without ending the program.
class FaultResultsWindow : public ResultsCharts {};

TEST_F(FaultResultsWindow, EveryPageOfADamagedAnalysisDraws) {
    const auto p = patient();
    const dictionary::RowId id = examination();
    // The stored analysis is read once, and each case damages a fresh copy of it.
    auto stored = tables().inspections().readAnalysis(id);
    ASSERT_TRUE(stored);
    struct Case {
        bool reals;
        double value;
    };
    std::vector<Case> cases;
    // One case for each extreme value in each list, REAL cases first.
    for (const double v : exam::testing::extremeReals()) cases.push_back({true, v});
    for (const double v : exam::testing::extremeLongs()) cases.push_back({false, v});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reals ? "every REAL " : "every LONG ") +
                     std::to_string(c.value));
        // Both the group and the peaks are copied so that earlier cases' damage does not carry
        // over.
        auto k = std::make_unique<pulvek::KorvanGroup>(*stored->korvan);
        pulvek::ExtremumGroup peaks = stored->extremum;
        if (c.reals) {
            exam::testing::damageEveryReal(*k, peaks, c.value);
        } else {
            exam::testing::damageEveryLong(*k, peaks, c.value);
        }
        // The damaged blob overwrites the stored one in place, under the same inspection id.
        exam::testing::replaceStoredBlob(paths().inspection, id, blobOf(*k, peaks));
        // Cleared so that shown() holds only this window's messages.
        desktop.clear();

        auto w = open(p, id);
        ASSERT_EQ(desktop.shown().size(), 1u);
        EXPECT_EQ(desktop.shown()[0].text, QString::fromUtf8(kDamagedAnalysisText));
        EXPECT_TRUE(w->examination().analysisDamaged);
        const QAbstractItemModel* rows = w->statistics()->model();
        // The damaged analysis still gives the full count of statistics rows.
        ASSERT_EQ(rows->rowCount(), exam::kStatisticsRows);
        for (int r = 0; r < rows->rowCount(); ++r) {
            for (int col = 1; col < 3; ++col) {
                const QString text = rows->data(rows->index(r, col)).toString();
                // Value and norm texts must not show "nan" or "inf", and must stay within 80
                // characters.
                EXPECT_FALSE(text.contains(QStringLiteral("nan")) ||
                             text.contains(QStringLiteral("inf")))
                    << r << ": " << text.toStdString();
                EXPECT_LE(text.size(), 80) << r << ": " << text.toStdString();
            }
        }
        for (int i = 0; i < w->tabs()->count(); ++i) {
            // Every tab is selected in turn and the window grabbed, which draws each page.
            w->tabs()->setCurrentIndex(i);
            EXPECT_FALSE(w->grab().isNull()) << w->tabs()->tabText(i).toStdString();
        }
        bool viewed = false;
        desktop.onExec = [&](QDialog& d) {
            viewed = true;
            EXPECT_FALSE(d.grab().isNull());
            return false;
        };
        w->findChild<QAbstractButton*>(QStringLiteral("BUTTON5"))->click();
        EXPECT_TRUE(viewed);
        // The hook is reset before the window closes, so a later dialog is not caught by this
        // case's check.
        desktop.onExec = {};
        w->reject();
    }
}

}  // namespace
}  // namespace korvan::results
