// filterdemo: edits the named filter queries of a settings file over a few columns of the
// examination table and prints the expression each one makes.
//
//   filterdemo FILE list                       each query: its SQL (written in and with bound
//                                              parameters) and filter-language expressions
//   filterdemo FILE save NAME COLUMN OPERATOR VALUE CONNECTOR [COLUMN OPERATOR VALUE CONNECTOR...]
//   filterdemo FILE delete NAME
//   filterdemo FILE edit [--sql]               the query list in a window
//
// --app A and --proc P name the sections (default Korvan and Examinations).

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/window_habits.h"
#include "editor_window.h"
#include "filterbuilder/examination_columns.h"
#include "filterbuilder/filter_list.h"
#include "platform/text.h"

using namespace filterbuilder;
using namespace filterdemo;

namespace {

// Lists every examination column name after the usage text on stderr, and returns 2 so main can
// return it directly as the exit status.
int usage() {
    std::fprintf(stderr,
                 "usage: filterdemo FILE list | save NAME COLUMN OPERATOR VALUE CONNECTOR... |\n"
                 "                  delete NAME | edit [--sql]   [--app A] [--proc P]\n"
                 "columns:");
    for (const Column& c : examinationColumns()) std::fprintf(stderr, " %s", c.COLNAME.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

// Builds a fresh CFilterList twice, first with USESQL true and then false. Each gets the same
// sections, examination columns and conditions, and both expressions are printed. A refused
// expression prints its reason and skips the bound form for that pass.
void printExpressions(const std::vector<Condition>& conditions, const std::string& app,
                      const std::string& proc) {
    for (bool sql : {true, false}) {
        CFilterList q;
        q.APPNAME = app;
        q.PROCNAME = proc;
        q.USESQL = sql;
        q.init();
        addExaminationColumns(q);
        q.FILTERQ = conditions;
        const char* language = sql ? "SQL" : "filter language";
        const auto text = q.expression();
        if (!text) {
            std::printf("  %s: refused: %s\n", language, text.error().message.c_str());
            continue;
        }
        std::printf("  %s: %s\n", language, text->c_str());
        if (const auto bound = q.boundExpression()) {
            std::printf("  SQL with parameters: %s\n", bound->text.c_str());
            for (const BoundValue& v : bound->values) {
                if (const auto* n = std::get_if<std::int64_t>(&v)) {
                    // The cast makes the argument match %lld whichever type int64_t is on the
                    // platform.
                    std::printf("    ? = %lld\n", static_cast<long long>(*n));
                } else if (const auto* d = std::get_if<double>(&v)) {
                    // %.17g prints doubles with the same 17 digits as the window's pane.
                    std::printf("    ? = %.17g\n", *d);
                } else {
                    std::printf("    ? = \"%s\"\n", std::get<std::string>(v).c_str());
                }
            }
        }
    }
}

}  // namespace

// Options may appear anywhere among the words. --app and --proc take the next word only if one
// remains; a trailing flag falls into args as a positional word. --sql sets the flag, and every
// other word is positional. So "demo.ini --sql edit" gives FILE demo.ini and command edit.
int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string app = "Korvan", proc = "Examinations";
    bool sql = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--app" || a == "--proc") && i + 1 < argc) {
            (a == "--app" ? app : proc) = argv[++i];
        } else if (a == "--sql") {
            sql = true;
        } else {
            args.push_back(a);
        }
    }
    // A file and a command are required before anything is opened.
    if (args.size() < 2) return usage();
    const std::filesystem::path file = args[0];
    const std::string command = args[1];

    // Only edit starts Qt: the window opens at 820x560 and the event loop's result becomes the
    // exit status.
    if (command == "edit") {
        QApplication application(argc, argv);
        desktop::installWindowHabits(application);
        desktop::QtDesktop desktop({}, desktop::QtDesktop::ButtonTexts::Qt);
        EditorWindow window(file, app, proc, sql, desktop);
        window.resize(820, 560);
        window.show();
        return QApplication::exec();
    }

    platform::IniFile ini(file);
    QueryStore store(ini, app, proc);
    // list accepts no extra words; with more it falls through to usage. An unreadable query prints
    // its error, and the loop goes on to the next name.
    if (command == "list" && args.size() == 2) {
        const auto names = store.names();
        if (names.empty()) std::printf("no queries in [%s_QUERIES]\n", store.prefix().c_str());
        for (const StoredQueryName& n : names) {
            std::printf("%s (slot %d)\n", n.name.c_str(), n.slot);
            const auto conditions = store.fetch(n.name);
            if (!conditions) {
                std::printf("  cannot be read: %s\n", conditions.error().message.c_str());
                continue;
            }
            printExpressions(*conditions, app, proc);
        }
        return 0;
    }
    // After FILE, save and NAME the words come in groups of four, so the count is 3 plus 4k with k
    // at least 1. That is 7 for one condition and 11 for two; a count of 9 fails the modulo and
    // ends at usage.
    if (command == "save" && args.size() >= 7 && (args.size() - 3) % 4 == 0) {
        std::vector<Condition> conditions;
        for (std::size_t i = 3; i < args.size(); i += 4) {
            conditions.push_back({args[i], args[i + 1], args[i + 2], args[i + 3]});
        }
        // The last connector must contain DONE somewhere, as in "DONE" or "...) DONE". This is
        // checked before anything is written.
        if (conditions.back().CONNECTION.find("DONE") == std::string::npos) {
            std::fprintf(stderr, "Query is not terminated by 'DONE' or '...) DONE'\n");
            return 1;
        }
        if (auto r = store.save(args[2], conditions); !r) {
            std::fprintf(stderr, "not saved: %s\n", r.error().message.c_str());
            return 1;
        }
        // On success the name is echoed and both expressions of the saved conditions are printed.
        std::printf("%s\n", args[2].c_str());
        printExpressions(conditions, app, proc);
        return 0;
    }
    // Names are matched without regard to case. Only the first match is removed, by its slot, and
    // the command returns right after it.
    if (command == "delete" && args.size() == 3) {
        for (const StoredQueryName& n : store.names()) {
            if (platform::text::equalsNoCase(n.name, args[2])) {
                if (auto r = store.remove(n.slot); !r) {
                    std::fprintf(stderr, "not deleted: %s\n", r.error().message.c_str());
                    return 1;
                }
                return 0;
            }
        }
        std::fprintf(stderr, "no query named %s\n", args[2].c_str());
        return 1;
    }
    // Any other command, or a known command with the wrong number of words, prints the usage.
    return usage();
}
