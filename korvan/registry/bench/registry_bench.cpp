// The registry's two large lists: 10,000 patients read page by page as the list scrolls,
// jumps and narrows, and the ICD-10 picker over the full reference (about 15,000 rows) opened
// and expanded to every level, which must stay under 300 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "dictionary/builder.h"
#include "dictionary/session.h"
#include "korvan/registry/icd_picker.h"
#include "korvan/registry/icd_tree.h"
#include "korvan/shell/browse.h"
#include "korvan/shell/scripted_session.h"
#include "korvan/shell/sources.h"
#include "platform/testing/application.h"
#include "seed/seed.h"

using namespace korvan;
namespace fs = std::filesystem;

namespace {

constexpr int kPatients = 10000;
constexpr int kScreenRows = 30;  // rows a registry window shows at once

QApplication& app() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return platform::testing::application("korvan_registry_bench");
}

struct Folders {
    Folders() {
        root = fs::temp_directory_path() / ("korvan_registry_bench_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "DataBase");
        fs::create_directories(root / "DataBase1");
        paths = dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string());
    }
    ~Folders() { fs::remove_all(root); }
    fs::path root;
    dictionary::TablePaths paths;
};

Folders& folders() {
    static Folders f;
    return f;
}

// 10,000 patients with Russian names, built once.
dictionary::Session& patients() {
    static std::unique_ptr<dictionary::Session> session = [] {
        auto s = dictionary::Session::open(folders().paths);
        if (!s) std::abort();
        const char* surnames[] = {"Иванов",   "Петров",  "Сидоров",  "Кузнецов",
                                  "Смирнов",  "Попов",   "Васильев", "Соколов",
                                  "Михайлов", "Новиков", "Фёдоров",  "Морозов"};
        const char* names[] = {"Иван", "Петр", "Сергей", "Алексей", "Андрей", "Дмитрий", "Юрий"};
        auto tx = (*s)->begin();
        for (int i = 1; i <= kPatients; ++i) {
            dictionary::PersonRecord p;
            char number[16];
            std::snprintf(number, sizeof number, "%05d/07/", i);
            p.NUMBER = std::string(number) + (i % 3 ? "П" : "Н");
            p.FIRSTNAME =
                std::string(surnames[i % 12]) + (i % 2 ? "" : "а") + std::to_string(i / 12);
            p.SECONDNAME = names[i % 7];
            p.BIRTHDAY = 60000 + i;
            if (!(*s)->persons().insert(p)) std::abort();
        }
        if (!tx || !tx->commit()) std::abort();
        return std::move(*s);
    }();
    return *session;
}

dictionary::PersonOrder orderOf(const benchmark::State& state) {
    return state.range(0) == 1 ? dictionary::PersonOrder::ByNumber
                               : dictionary::PersonOrder::ByName;
}

// Reads one screen of the list as the view paints it.
void readScreen(shell::BrowseModel& model, int first) {
    for (int r = first; r < std::min(first + kScreenRows, model.rowCount()); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
        }
    }
}

}  // namespace

// Scrolling through the whole list, screen by screen (a fresh model each time, as after a
// reload).
static void BM_PatientListScrollWhole(benchmark::State& state) {
    dictionary::Session& s = patients();
    for (auto _ : state) {
        shell::PersonsSource source(s);
        source.setOrder(orderOf(state));
        shell::BrowseModel model;
        model.setSource(&source);
        for (int first = 0; first < model.rowCount(); first += kScreenRows)
            readScreen(model, first);
    }
    state.SetItemsProcessed(state.iterations() * kPatients);
    const int wholeScreens = kPatients / kScreenRows;
    state.counters["screens"] = wholeScreens;
}
BENCHMARK(BM_PatientListScrollWhole)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The worst single step of a scroll: a screen whose page has not been read, at the list's
// top, middle and bottom (a stall would show here).
static void BM_PatientListScreenAt(benchmark::State& state) {
    dictionary::Session& s = patients();
    const int first = int(state.range(1));
    for (auto _ : state) {
        shell::PersonsSource source(s);
        source.setOrder(orderOf(state));
        shell::BrowseModel model;
        model.setSource(&source);
        readScreen(model, first);
    }
}
BENCHMARK(BM_PatientListScreenAt)
    ->ArgsProduct({{1, 2}, {0, kPatients / 2, kPatients - kScreenRows}})
    ->Unit(benchmark::kMicrosecond);

// The surname locator narrowing the list, then its first screen.
static void BM_PatientListSurnameFilter(benchmark::State& state) {
    dictionary::Session& s = patients();
    shell::PersonsSource source(s);
    source.setOrder(dictionary::PersonOrder::ByName);
    shell::BrowseModel model;
    model.setSource(&source);
    const QString prefixes[] = {QStringLiteral("С"), QStringLiteral("Си"),
                                QStringLiteral("сидорова1")};
    std::size_t i = 0;
    for (auto _ : state) {
        source.setFilterPrefix(prefixes[i++ % 3]);
        model.reload();
        readScreen(model, 0);
    }
}
BENCHMARK(BM_PatientListSurnameFilter)->Unit(benchmark::kMicrosecond);

// Re-selecting a patient after a reload (where he stands in the order).
static void BM_PatientListRowOf(benchmark::State& state) {
    dictionary::Session& s = patients();
    shell::PersonsSource source(s);
    source.setOrder(orderOf(state));
    dictionary::RowId id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.rowOf(id));
        id = id % kPatients + 997;
    }
}
BENCHMARK(BM_PatientListRowOf)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

namespace {

// The ICD-10 catalogue file: the national reference when the shared data has it,
// else a generated tree of the same size and depth.
dictionary::Session& catalogue(benchmark::State& state) {
    static std::unique_ptr<dictionary::Session> session;
    static std::string source;
    if (!session) {
        bool imported = false;
        const fs::path csv =
            fs::path(KORVAN_SHARED_DATA) / "mkb10" / "mkb10-nsi-1.2.643.5.1.13.13.11.1005.csv";
        if (fs::exists(csv)) {
            auto b = dictionary::DatabaseBuilder::create(folders().paths.mkb10,
                                                         dictionary::FileKind::Mkb10);
            if (b && seed::importMkb10Reference(csv, **b) && (*b)->finish(true)) {
                imported = true;
                source = "national reference";
            }
        }
        if (!imported) {
            auto b = dictionary::DatabaseBuilder::create(folders().paths.mkb10,
                                                         dictionary::FileKind::Mkb10);
            if (!b) std::abort();
            int n = 0;
            for (int chapter = 1; chapter <= 21; ++chapter) {
                (void)(*b)->add(
                    dictionary::Mkb10Record{"C" + std::to_string(chapter), "Класс", 1, 0, 0});
                for (int block = 0; block < 12; ++block) {
                    (void)(*b)->add(
                        dictionary::Mkb10Record{std::to_string(++n) + "-", "Блок", 2, 0, 0});
                    for (int cat = 0; cat < 8; ++cat) {
                        (void)(*b)->add(
                            dictionary::Mkb10Record{"K" + std::to_string(++n), "Рубрика", 3, 0, 0});
                        for (int sub = 0; sub < 6; ++sub) {
                            (void)(*b)->add(dictionary::Mkb10Record{"S" + std::to_string(++n),
                                                                    "Подрубрика", 4, 0, 0});
                        }
                    }
                }
            }
            if (!(*b)->finish(true)) std::abort();
            source = "generated tree";
        }
        auto s = dictionary::Session::open(folders().paths);
        if (!s) std::abort();
        session = std::move(*s);
    }
    state.SetLabel(source);
    return *session;
}

}  // namespace

// The picker as the operator meets it: the catalogue read, the window opened with the
// chapters, "Развернуть все уровни", and the list painted.
static void BM_IcdPickerOpenAndExpandAll(benchmark::State& state) {
    app();
    dictionary::Session& tables = catalogue(state);
    shell::ScriptedSession scripted(folders().root / "Korvan.INI", {});
    std::size_t rows = 0;
    for (auto _ : state) {
        auto all = tables.mkb10().all();
        if (!all) std::abort();
        registry::IcdPickerDialog picker(scripted.session, *all);
        picker.show();
        picker.expandAll();
        picker.list()->viewport()->repaint();
        QApplication::processEvents();
        rows = picker.queue().visible().size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_IcdPickerOpenAndExpandAll)->Unit(benchmark::kMillisecond);

// The queue's own walks over the full catalogue.
static void BM_IcdQueueButtons(benchmark::State& state) {
    dictionary::Session& tables = catalogue(state);
    registry::IcdQueue queue(*tables.mkb10().all());
    for (auto _ : state) {
        queue.collapseAll();
        queue.expandFirstLevel();
        queue.expandAll();
        benchmark::DoNotOptimize(queue.visible().size());
    }
    state.SetItemsProcessed(state.iterations() * 3 * std::int64_t(queue.size()));
}
BENCHMARK(BM_IcdQueueButtons)->Unit(benchmark::kMicrosecond);
