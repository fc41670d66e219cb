// Every window and dialog of the programs on a 1024x768 screen: it opens within the screen's
// available area, frame included, whether at its design size or at a place kept from a larger
// screen, and every button it shows (on every page of its tabs) lies inside the window, cut by
// nothing around it.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <filesystem>
#include <vector>

#include "clinic.h"
#include "dictionary/settings.h"
#include "editor_window.h"
#include "filterbuilder/widgets/messages.h"
#include "filterbuilder/widgets/query_dialogs.h"
#include "kbseed/sibling.h"
#include "korvan/examview/ecg_viewer.h"
#include "korvan/recording/load_param_dialog.h"
#include "korvan/recording/setup_card_dialog.h"
#include "korvan/recording/testing_window.h"
#include "korvan/registry/cities.h"
#include "korvan/registry/diagnosis_form.h"
#include "korvan/registry/icd_picker.h"
#include "korvan/registry/patient_form.h"
#include "korvan/registry/persons_table.h"
#include "korvan/registry/report_kind.h"
#include "korvan/requests/delete_all_window.h"
#include "korvan/retro/dynamics_window.h"
#include "korvan/retro/patient_picker.h"
#include "korvan/retro/search_dialog.h"
#include "korvan/retro/search_progress.h"
#include "korvan/shell/about_window.h"
#include "korvan/shell/calendar_dialog.h"
#include "korvan/shell/config_dialog.h"
#include "korvan/shell/main_frame.h"
#include "korvan/shell/pick_list_dialog.h"
#include "mirell/chart_pictures.h"
#include "mirell/command_line.h"
#include "mirell/report.h"
#include "mirell/report_window.h"
#include "platform/automation/host.h"
#include "platform/lomtan_widgets.h"
#include "platform/wordserver/word_server.h"
#include "report.h"
#include "report_window.h"

namespace korvan::usability {
namespace {

namespace demo = kbseed::demo_patients;

// Things a window needs for as long as it lives, deleted after it (a child of the window's
// object is deleted once the window's own destructor has run).
template <typename T>
class Kept final : public QObject {
  public:
    Kept(QObject* owner, std::unique_ptr<T> kept) : QObject(owner), kept_(std::move(kept)) {}

  private:
    std::unique_ptr<T> kept_;
};
template <typename T>
T& keep(QObject* owner, std::unique_ptr<T> kept) {
    T& t = *kept;
    new Kept<T>(owner, std::move(kept));
    return t;
}

// The sibling product's report window on its sample, which lives in the demo folder.
struct SiblingParts {
    explicit SiblingParts(const std::filesystem::path& folder) : placement(folder / "Mirell.INI") {
        std::vector<std::string> log;
        if (!kbseed::prepareSiblingDemo(folder, std::filesystem::path(KORVAN_SOURCE_DIR) / "data",
                                        log)) {
            throw std::runtime_error("no sibling sample");
        }
        const std::filesystem::path file = folder / kbseed::kSiblingSettings;
        settings = mirell::readReportSettings(file);
        auto opened = mirell::Database::open(mirell::siblingPaths(
            (folder / settings.workDir).string(), (folder / settings.workDir1).string()));
        if (!opened) throw std::runtime_error(opened.error().message);
        db = std::move(*opened);
        procedure = std::make_unique<mirell::ReportProcedure>(
            mirell::CommandLine{"Д-0101", 82105, 3420001, file.string()}, file, settings, *db,
            folder);
        platform::wordserver::registerWordServer(automation);
    }
    platform::automation::AutomationHost automation;
    shell::ScriptedMessageBoxService messages;
    settings::Settings placement;
    mirell::ReportSettings settings;
    std::unique_ptr<mirell::Database> db;
    std::unique_ptr<mirell::ReportProcedure> procedure;
    mirell::PngChartPictures pictures;
};

struct FilterParts {
    explicit FilterParts(const std::filesystem::path& folder)
        : file(folder / "Filters.INI"), store(file, "Korvan", "Examinations") {
        for (const char* name : {"Stress tests", "Morning, before 10:00", "This year"}) {
            (void)store.save(name, {{"Theme", "Equal", "Stress", "DONE"}});
        }
    }
    platform::IniFile file;
    filter::QueryStore store;
    filter::ScriptedFilterMessages messages;
};

using Opener = std::function<std::unique_ptr<QWidget>(Clinic&)>;

struct Row {
    const char* name;
    const char* section;  // where the window keeps its place; none: it keeps none
    Opener open;
    std::vector<const char*> keyButtons;  // object names of buttons that must show
};

template <typename W, typename... A>
std::unique_ptr<QWidget> make(A&&... a) {
    return std::make_unique<W>(std::forward<A>(a)...);
}

std::vector<Row> windows() {
    return {
        {"the frame",
         settings::section::kMain,
         [](Clinic& c) { return make<shell::MainFrame>(c.session); },
         {}},
        {"the registry in the frame",
         settings::section::kPersonsTable,
         [](Clinic& c) {
             auto frame = std::make_unique<shell::MainFrame>(c.session);
             frame->show();
             settle();
             frame->startProcedure(QString::fromLatin1(registry::PersonsTable::kProcedure));
             return std::unique_ptr<QWidget>(std::move(frame));
         },
         {"INSERT2", "CHANGE2", "DELETE2", "BUTTON10", "INSERT", "CHANGE", "DELETE", "BUTTON8",
          "CLOSE"}},
        {"the patient form",
         settings::section::kUpdatePersons,
         [](Clinic& c) {
             auto form = std::make_unique<registry::PatientForm>(
                 c.services, c.tables(), shell::Request::Change, c.patient(demo::kSkier).id);
             form->setDirty(false);
             return std::unique_ptr<QWidget>(std::move(form));
         },
         {"save", "cancel"}},
        {"the diagnosis form",
         settings::section::kUpdateDiagnosis,
         [](Clinic& c) {
             dict::DiagnosisRecord r;
             r.NUMBER = demo::kSkier;
             return make<registry::DiagnosisForm>(
                 c.services, c.tables(), shell::Request::Insert, r,
                 [](const dict::DiagnosisRecord&) { return dict::Status{}; });
         },
         {"save", "cancel"}},
        {"the ICD-10 picker",
         settings::section::kSelectDiagnosis,
         [](Clinic& c) {
             return make<registry::IcdPickerDialog>(c.session, *c.tables().mkb10().all());
         },
         {"select", "close"}},
        {"the city list",
         settings::section::kBrowseCity,
         [](Clinic& c) { return make<registry::CityListDialog>(c.services, c.tables()); },
         {"select", "close"}},
        {"the city form",
         settings::section::kUpdateCity,
         [](Clinic& c) {
             return make<registry::CityForm>(c.services, c.tables(), shell::Request::Insert,
                                             dict::Stored<dict::CityRecord>{});
         },
         {"save", "cancel"}},
        {"the choice of report",
         settings::section::kGetReportNumber,
         [](Clinic& c) { return make<registry::ReportKindDialog>(c.services); },
         {}},
        {"the pre-test dialog",
         settings::section::kLoadParam,
         [](Clinic& c) {
             return make<recording::LoadParamDialog>(c.recordingServices,
                                                     c.patient(demo::kSkier).record);
         },
         {}},
        {"the recording window",
         settings::section::kTesting,
         [](Clinic& c) {
             return make<recording::TestingWindow>(c.recordingServices, c.tables(),
                                                   c.patient(demo::kSkier).record);
         },
         {"START", "OPTIONS", "OK", "CANCEL"}},
        {"the filter settings",
         settings::section::kSetupCard,
         [](Clinic& c) { return make<recording::SetupCardDialog>(c.session); },
         {"APPLY", "CLOSE"}},
        {"the results window",
         settings::section::kViewRezult,
         [](Clinic& c) {
             return std::unique_ptr<QWidget>(c.resultsWindow(demo::kPremature).release());
         },
         {"CLOSE", "BUTTON9", "BUTTON5"}},
        {"the ECG viewer",
         settings::section::kViewCardio,
         [](Clinic& c) {
             auto results = c.resultsWindow(demo::kPremature);
             const exam::Examination& e = results->examination();
             auto w = std::make_unique<examview::EcgViewer>(
                 c.scripted.settings, *e.korvan, e.patient.record, e.inspection.record,
                 QStringLiteral("Выраженное перенапряжение, ваготония"), 0.0);
             keep(w.get(), std::move(results));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        {"the program's settings",
         settings::section::kConfig,
         [](Clinic& c) { return make<shell::ConfigDialog>(c.session); },
         {}},
        {"the calendar",
         settings::section::kCalendar,
         [](Clinic& c) {
             return make<shell::CalendarDialog>(c.session, kbseed::DemoFolder::today(),
                                                QStringLiteral("Дата рождения"), 0,
                                                kbseed::DemoFolder::today());
         },
         {}},
        {"a pick list",
         settings::section::kBrowseTempFile,
         [](Clinic& c) {
             return make<shell::PickListDialog>(c.session, QStringLiteral("Theme.txt"), 10);
         },
         {"close"}},
        {"a pick list's line",
         settings::section::kUpdateTempFile,
         [](Clinic& c) {
             return make<shell::PickLineEditor>(c.session, shell::PickLineEditor::Mode::Add,
                                                QString(), 10);
         },
         {}},
        {"about the program",
         nullptr,
         [](Clinic& c) { return make<shell::AboutWindow>(c.session, false); },
         {}},
        {"the retrospective search",
         settings::section::kSearchForRetro,
         [](Clinic& c) {
             auto state = std::make_unique<retro::RetroState>();
             const retro::Highlighted h{c.patient(demo::kSkier).record, {}};
             auto w = std::make_unique<retro::SearchDialog>(c.services, *state, c.tables(), h,
                                                            std::nullopt);
             keep(w.get(), std::move(state));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {"search", "close"}},
        {"the choice of patient",
         settings::section::kSelectPers,
         [](Clinic& c) {
             return make<retro::PatientPicker>(c.services, c.tables(), std::string(demo::kSkier));
         },
         {}},
        {"the search progress",
         settings::section::kSearchRetroProc,
         [](Clinic& c) {
             return make<retro::SearchProgress>(c.services, c.session.globals().tables,
                                                dict::SearchCriteria{}, QStringLiteral("Все"));
         },
         {}},
        {"the index dynamics",
         settings::section::kShowRetro,
         [](Clinic& c) {
             dict::SearchCriteria criteria;
             criteria.number = demo::kSkier;
             retro::ResultQueue queue;
             if (auto found = c.tables().inspections().search(criteria)) {
                 for (const auto& row : found->rows) queue.push_back(retro::entryOf(row));
             }
             return make<retro::DynamicsWindow>(c.services, queue);
         },
         {"close"}},
        {"the synthesis window",
         nullptr,
         [](Clinic& c) {
             platform::lomtan::PassGroup pass;
             pass.BIRTHDAY = c.patient(demo::kSkier).record.BIRTHDAY;
             pass.SEX = 1;
             return make<platform::lomtan::LomtanInfoDialog>(pass);
         },
         {}},
        {"a synthesis node",
         nullptr,
         [](Clinic&) {
             std::array<double, platform::lomtan::kChannels> values{};
             values.fill(42.5);
             return make<platform::lomtan::LevelInfoDialog>(platform::lomtan::PassGroup{}, values,
                                                            3);
         },
         {}},
        {"the report generator's progress",
         ostrel::app::ReportWindow::kSection,
         [](Clinic&) {
             auto w = std::make_unique<ostrel::app::ReportWindow>();
             w->showStage(QStringLiteral("Состояние"), 2);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        {"the sibling product's report",
         nullptr,
         [](Clinic& c) {
             auto parts = std::make_unique<SiblingParts>(c.root());
             auto w = std::make_unique<mirell::ReportWindow>(*parts->procedure, parts->automation,
                                                             parts->pictures, parts->messages,
                                                             parts->placement);
             keep(w.get(), std::move(parts));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        {"a synthesis report",
         nullptr,
         [](Clinic&) {
             QString rows;
             for (int i = 0; i < 40; ++i)
                 rows += QStringLiteral("<tr><td>P</td><td>12.5</td></tr>");
             return std::unique_ptr<QWidget>(
                 tandrel::reportWindow(
                     {QStringLiteral("Синтез"), QStringLiteral("<table>") + rows + "</table>"})
                     .release());
         },
         {}},
        {"the filter queries",
         nullptr,
         [](Clinic& c) {
             auto parts = std::make_unique<FilterParts>(c.root());
             auto w = std::make_unique<filter::QueryListDialog>(parts->store, parts->messages);
             keep(w.get(), std::move(parts));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        {"a filter query's name",
         nullptr,
         [](Clinic& c) {
             auto parts = std::make_unique<FilterParts>(c.root());
             auto w = std::make_unique<filter::QueryNameDialog>(parts->store, parts->messages);
             keep(w.get(), std::move(parts));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        {"the filter demo",
         nullptr,
         [](Clinic& c) {
             auto parts = std::make_unique<FilterParts>(c.root());
             auto w = std::make_unique<filter::EditorWindow>(c.root() / "Filters.INI", "Korvan",
                                                             "Examinations", true, parts->messages);
             w->resize(820, 560);  // as the demo opens it
             keep(w.get(), std::move(parts));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        // Last: it deletes the skier's examinations as it goes.
        {"the deletion of all examinations",
         nullptr,
         [](Clinic& c) {
             return std::unique_ptr<QWidget>(
                 requests::DeleteAllRecordsWindow::open(c.session, demo::kSkier));
         },
         {}},
    };
}

QRect inWindow(const QWidget* w, const QWidget* window) {
    return QRect(w->mapTo(window, QPoint()), w->size());
}

// Every button shown lies within each widget around it up to the window.
void expectButtonsInView(QWidget& window, const QString& where) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        const QRect r = inWindow(b, &window);
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget()) {
            EXPECT_TRUE(inWindow(p, &window).contains(r))
                << where.toStdString() << ": button " << b->objectName().toStdString() << " \""
                << b->text().toStdString() << "\" at " << r.x() << "," << r.y() << " " << r.width()
                << "x" << r.height() << " is cut by " << p->metaObject()->className() << " "
                << p->objectName().toStdString();
            if (p == &window) break;
        }
    }
}

// What a desktop leaves of the screen for a window's content: a 32-pixel panel, and a usual
// title bar and border (the offscreen platform has neither).
constexpr QSize kDesktopRoom(1024 - 10, 768 - 32 - 40);

void expectWithinScreen(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    EXPECT_TRUE(least.width() <= kDesktopRoom.width() && least.height() <= kDesktopRoom.height())
        << "the window cannot become smaller than " << least.width() << "x" << least.height();
}

// The outermost tab widgets' pages, each shown in turn, and the window as it opened.
void forEveryPage(QWidget& window, const std::function<void(const QString&)>& check) {
    check(QStringLiteral("as opened"));
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        bool inner = false;
        for (QWidget* p = tabs->parentWidget(); p && p != &window; p = p->parentWidget()) {
            inner |= qobject_cast<QTabWidget*>(p) != nullptr;
        }
        if (inner) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settle();
            check(tabs->tabText(i));
        }
        tabs->setCurrentIndex(0);
    }
}

// What a window that kept its place on a 1700x1250 desktop finds on the small one.
constexpr settings::WindowPlacement kLargeScreenPlace{false, false, -40, -30, 1700, 1250};

}  // namespace

TEST(SmallScreen, ScreenIs1024x768) {
    app();
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(QPoint(), kScreen));
}

TEST(SmallScreen, EveryWindowOpensWithinTheScreenWithItsButtonsInView) {
    for (const bool storedPlace : {false, true}) {
        Clinic clinic;
        for (const Row& row : windows()) {
            if (storedPlace && !row.section) continue;
            SCOPED_TRACE(std::string(row.name) +
                         (storedPlace ? ", at a larger screen's place" : ", at its design size"));
            if (storedPlace) {
                ASSERT_TRUE(
                    clinic.scripted.settings.updatePlacement(row.section, kLargeScreenPlace));
            }
            std::unique_ptr<QWidget> window = row.open(clinic);
            ASSERT_TRUE(window);
            window->show();
            settle();
            expectWithinScreen(*window);
            if (auto* frame = qobject_cast<shell::MainFrame*>(window.get())) {
                // A window of the frame lies within the frame's area.
                for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList()) {
                    EXPECT_TRUE(QRect(QPoint(), frame->mdiArea()->viewport()->size())
                                    .contains(sub->geometry()))
                        << sub->geometry().width() << "x" << sub->geometry().height();
                }
            }
            QStringList shown;
            forEveryPage(*window, [&](const QString& page) {
                expectButtonsInView(*window, page);
                for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                    if (b->isVisible()) shown << b->objectName();
                }
            });
            for (const char* name : row.keyButtons) {
                EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name << " never shows";
            }
        }
    }
}

}  // namespace korvan::usability
