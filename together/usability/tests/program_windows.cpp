/*
 * Lists the program windows the usability tests open. Each row holds a name, a settings section
 * (null for some windows), a function that opens the window on a Clinic, and a list of object
 * names. Openers build windows from the clinic's services, tables and demo patients. Windows that
 * need objects of their own get them through keeping(), which parents a Kept holder to the window.
 * The ECG viewer's results window goes into Clinic::behind, so it lives until closeRegistry().
 */
#include "program_windows.h"

#include <filesystem>
#include <stdexcept>

#include "dictionary/settings.h"
#include "filterbuilder/widgets/query_dialogs.h"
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
#include "ostrel/report_window.h"
#include "platform/automation/host.h"
#include "platform/lomtan_widgets.h"
#include "platform/wordserver/word_server.h"
#include "seed/sibling.h"

namespace korvan::usability {
namespace {

namespace demo = seed::demo_patients;

// Things a window needs for as long as it lives, deleted after it (a child of the window's
// object is deleted once the window's own destructor has run).
template <typename T>
class Kept final : public QObject {
  public:
    // The holder is referenced only by its parent, which deletes it.
    Kept(QObject* owner, std::unique_ptr<T> kept) : QObject(owner), kept_(std::move(kept)) {}

  private:
    std::unique_ptr<T> kept_;
};
// A window made over parts it needs for as long as it lives, which it then keeps.
template <typename Parts, typename Make>
std::unique_ptr<QWidget> keeping(std::unique_ptr<Parts> parts, Make make) {
    // The parts are built before the window and move into the holder only after make returns, so
    // the references make handed to the window stay valid as long as it lives. If make throws, the
    // unique_ptr deletes the parts.
    auto window = make(*parts);
    new Kept<Parts>(window.get(), std::move(parts));
    return std::unique_ptr<QWidget>(std::move(window));
}

// The sibling product's report window on its sample, which lives in the demo folder.
struct SiblingParts {
    // placement reads the sibling's INI in the demo folder. The constructor throws when the sample
    // cannot be prepared or its database does not open.
    explicit SiblingParts(const std::filesystem::path& folder) : placement(folder / "Mirell.INI") {
        std::vector<std::string> log;
        // The sample comes from the source tree's data folder; the preparation log is collected
        // and then dropped.
        if (!seed::prepareSiblingDemo(folder, std::filesystem::path(KORVAN_SOURCE_DIR) / "data",
                                      log)) {
            throw std::runtime_error("no sibling sample");
        }
        const std::filesystem::path file = folder / seed::kSiblingSettings;
        // The two work folders named in the sibling's settings are resolved under the demo folder.
        settings = mirell::readReportSettings(file);
        auto opened = mirell::Database::open(mirell::siblingPaths(
            (folder / settings.workDir).string(), (folder / settings.workDir1).string()));
        if (!opened) throw std::runtime_error(opened.error().message);
        db = std::move(*opened);
        // The command line carries fixed sample values. The procedure is given settings and *db,
        // members that live as long as these parts.
        procedure = std::make_unique<mirell::ReportProcedure>(
            mirell::CommandLine{"Д-0101", 82105, 3420001, file.string()}, file, settings, *db,
            folder);
        // The word server is registered with this host, which the report window then receives.
        platform::wordserver::registerWordServer(automation);
    }
    platform::automation::AutomationHost automation;
    desktop::ScriptedDesktop desktop;
    dictionary::settings::Settings placement;
    mirell::ReportSettings settings;
    std::unique_ptr<mirell::Database> db;
    std::unique_ptr<mirell::ReportProcedure> procedure;
    mirell::PngChartPictures pictures;
};

struct FilterParts {
    explicit FilterParts(const std::filesystem::path& folder)
        : file(folder / "Filters.INI"), store(file, "Korvan", "Examinations") {
        // Three saved queries with the same condition fill the store so the dialogs have rows;
        // each save's result is ignored.
        for (const char* name : {"Stress tests", "Morning, before 10:00", "This year"}) {
            (void)store.save(name, {{"Theme", "Equal", "Stress", "DONE"}});
        }
    }
    platform::IniFile file;
    filterbuilder::QueryStore store;
    desktop::ScriptedDesktop desktop;
};

// Shorthand for openers that return a new window of type W as a QWidget.
template <typename W, typename... A>
std::unique_ptr<QWidget> make(A&&... a) {
    return std::make_unique<W>(std::forward<A>(a)...);
}

}  // namespace

std::vector<WindowRow> programWindows() {
    return {
        {"the frame",
         dictionary::settings::section::kMain,
         [](Clinic& c) { return make<shell::MainFrame>(c.session); },
         {}},
        {"the registry in the frame",
         dictionary::settings::section::kPersonsTable,
         [](Clinic& c) {
             // Shown and settled before the procedure starts, as in Clinic::registry(), but this
             // frame belongs to the returned pointer and not to the clinic.
             auto frame = std::make_unique<shell::MainFrame>(c.session);
             frame->show();
             settle();
             frame->startProcedure(QString::fromLatin1(registry::PersonsTable::kProcedure));
             return std::unique_ptr<QWidget>(std::move(frame));
         },
         {"INSERT2", "CHANGE2", "DELETE2", "BUTTON10", "INSERT", "CHANGE", "DELETE", "BUTTON8",
          "CLOSE"}},
        {"the patient form",
         dictionary::settings::section::kUpdatePersons,
         [](Clinic& c) {
             // The skier's form opens for change and is marked clean, so only a case's own edit
             // makes it dirty.
             auto form = std::make_unique<registry::PatientForm>(
                 c.services, c.tables(), shell::Request::Change, c.patient(demo::kSkier).id);
             form->setDirty(false);
             return std::unique_ptr<QWidget>(std::move(form));
         },
         {"save", "cancel"}},
        {"the diagnosis form",
         dictionary::settings::section::kUpdateDiagnosis,
         [](Clinic& c) {
             // A new diagnosis for the skier; the save callback returns a default-made Status and
             // stores nothing.
             dictionary::DiagnosisRecord r;
             r.NUMBER = demo::kSkier;
             return make<registry::DiagnosisForm>(
                 c.services, c.tables(), shell::Request::Insert, r,
                 [](const dictionary::DiagnosisRecord&) { return dictionary::Status{}; });
         },
         {"save", "cancel"}},
        {"the ICD-10 picker",
         dictionary::settings::section::kSelectDiagnosis,
         [](Clinic& c) {
             return make<registry::IcdPickerDialog>(c.session, *c.tables().mkb10().all());
         },
         {"select", "close"}},
        {"the city list",
         dictionary::settings::section::kBrowseCity,
         [](Clinic& c) { return make<registry::CityListDialog>(c.services, c.tables()); },
         {"select", "close"}},
        {"the city form",
         dictionary::settings::section::kUpdateCity,
         [](Clinic& c) {
             return make<registry::CityForm>(c.services, c.tables(), shell::Request::Insert,
                                             dictionary::Stored<dictionary::CityRecord>{});
         },
         {"save", "cancel"}},
        {"the choice of report",
         dictionary::settings::section::kGetReportNumber,
         [](Clinic& c) { return make<registry::ReportKindDialog>(c.services); },
         {}},
        {"the pre-test dialog",
         dictionary::settings::section::kLoadParam,
         [](Clinic& c) {
             return make<recording::LoadParamDialog>(c.recordingServices,
                                                     c.patient(demo::kSkier).record);
         },
         {}},
        {"the recording window",
         dictionary::settings::section::kTesting,
         [](Clinic& c) {
             // c.registry() opens the clinic's registry frame to parent the window, and dispose()
             // later closes it.
             return make<recording::TestingWindow>(c.recordingServices, c.tables(),
                                                   c.patient(demo::kSkier).record, c.registry());
         },
         {"START", "OPTIONS", "OK", "CANCEL"}},
        {"the filter settings",
         dictionary::settings::section::kSetupCard,
         [](Clinic& c) { return make<recording::SetupCardDialog>(c.session); },
         {"APPLY", "CLOSE"}},
        {"the results window",
         dictionary::settings::section::kViewRezult,
         [](Clinic& c) {
             // Passes ownership from the typed pointer to a QWidget one; resultsWindow() throws
             // when the window did not open.
             return std::unique_ptr<QWidget>(c.resultsWindow(demo::kPremature).release());
         },
         {"CLOSE", "BUTTON9", "BUTTON5"}},
        {"the ECG viewer",
         dictionary::settings::section::kViewCardio,
         [](Clinic& c) {
             // The results window is made first and becomes the viewer's parent. It is kept in
             // Clinic::behind, so dispose() deletes the viewer before closeRegistry() deletes the
             // results window.
             auto results = c.resultsWindow(demo::kPremature);
             const exam::Examination& e = results->examination();
             auto w = std::make_unique<examview::EcgViewer>(
                 c.scripted.settings, *e.korvan, e.patient.record, e.inspection.record,
                 QStringLiteral("Выраженное перенапряжение, ваготония"), 0.0, results.get());
             c.behind.push_back(std::move(results));
             return std::unique_ptr<QWidget>(std::move(w));
         },
         {}},
        {"the program's settings",
         dictionary::settings::section::kConfig,
         [](Clinic& c) { return make<shell::ConfigDialog>(c.session); },
         {}},
        {"the calendar",
         dictionary::settings::section::kCalendar,
         [](Clinic& c) {
             return make<shell::CalendarDialog>(c.session, seed::DemoFolder::today(),
                                                QStringLiteral("Дата рождения"), 0,
                                                seed::DemoFolder::today());
         },
         {}},
        {"a pick list",
         dictionary::settings::section::kBrowseTempFile,
         [](Clinic& c) {
             return make<shell::PickListDialog>(c.session, QStringLiteral("Theme.txt"), 10);
         },
         {"close"}},
        {"a pick list's line",
         dictionary::settings::section::kUpdateTempFile,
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
         dictionary::settings::section::kSearchForRetro,
         [](Clinic& c) {
             // The retro state is made for keeping(), which holds it for as long as the search
             // dialog lives; the dialog is given it by reference.
             const retro::Highlighted h{c.patient(demo::kSkier).record, {}};
             return keeping(std::make_unique<retro::RetroState>(), [&](retro::RetroState& state) {
                 return std::make_unique<retro::SearchDialog>(c.services, state, c.tables(), h,
                                                              std::nullopt);
             });
         },
         {"search", "close"}},
        {"the choice of patient",
         dictionary::settings::section::kSelectPers,
         [](Clinic& c) {
             return make<retro::PatientPicker>(c.services, c.tables(), std::string(demo::kSkier));
         },
         {}},
        {"the search progress",
         dictionary::settings::section::kSearchRetroProc,
         [](Clinic& c) {
             // Uses the clinic's retro module state and the session's table paths, with empty
             // criteria.
             return make<retro::SearchProgress>(
                 c.services, c.retro.state().searchTables, c.session.globals().tables,
                 dictionary::SearchCriteria{}, QStringLiteral("Все"));
         },
         {}},
        {"the index dynamics",
         dictionary::settings::section::kShowRetro,
         [](Clinic& c) {
             dictionary::SearchCriteria criteria;
             criteria.number = demo::kSkier;
             retro::ResultQueue queue;
             // All the skier's examinations found by his number go into the queue. A failed search
             // leaves it empty, and the window still opens.
             if (auto found = c.tables().inspections().search(criteria)) {
                 for (const auto& row : found->rows) queue.push_back(retro::entryOf(row));
             }
             return make<retro::DynamicsWindow>(c.services, queue);
         },
         {"close"}},
        {"the synthesis window",
         nullptr,
         [](Clinic& c) {
             // Only the birthday and sex are set on the pass group.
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
             // SiblingParts prepares its sample inside the clinic's demo folder on each opening.
             return keeping(std::make_unique<SiblingParts>(c.root()), [](SiblingParts& p) {
                 return std::make_unique<mirell::ReportWindow>(*p.procedure, p.automation,
                                                               p.pictures, p.desktop, p.placement);
             });
         },
         {}},
        {"the filter queries",
         nullptr,
         [](Clinic& c) {
             // Each filter dialog gets its own FilterParts, so both save the same three queries
             // into Filters.INI of the demo folder.
             return keeping(std::make_unique<FilterParts>(c.root()), [](FilterParts& p) {
                 return std::make_unique<filterbuilder::QueryListDialog>(p.store, p.desktop);
             });
         },
         {}},
        {"a filter query's name",
         nullptr,
         [](Clinic& c) {
             return keeping(std::make_unique<FilterParts>(c.root()), [](FilterParts& p) {
                 return std::make_unique<filterbuilder::QueryNameDialog>(p.store, p.desktop);
             });
         },
         {}},
        // Last: it deletes the skier's examinations as it goes.
        {"the deletion of all examinations",
         nullptr,
         [](Clinic& c) {
             // The pointer open() returns is owned from here by the returned unique_ptr.
             return std::unique_ptr<QWidget>(
                 requests::DeleteAllRecordsWindow::open(c.session, demo::kSkier));
         },
         {}},
    };
}

}  // namespace korvan::usability
