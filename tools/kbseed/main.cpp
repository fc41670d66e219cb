// kbseed: builds and checks the knowledge base and prepares a demo working folder.
//
//   kbseed build <knowledge-base folder> [--source <data>] [--mkb10 <csv>] [--cities <json>]
//                [--replace]
//   kbseed check <knowledge-base folder>
//   kbseed demo <working folder> [--source <data>]

#include <cstdio>
#include <string>
#include <vector>

#include "seed/seed.h"
#include "seed/sibling.h"

namespace {

// Prints the synopsis to stderr and returns 2, so every path can `return usage()` and exit with a
// status distinct from the 1 of a failed build, check or demo.
int usage() {
    std::fprintf(stderr,
                 "usage: kbseed build <knowledge-base folder> [--source <data>] [--mkb10 <csv>] "
                 "[--cities <json>] [--replace]\n"
                 "       kbseed check <knowledge-base folder>\n"
                 "       kbseed demo <working folder> [--source <data>]\n");
    return 2;
}

// Each log line goes to stdout, one per line, in the order the operation appended them.
void print(const std::vector<std::string>& lines) {
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Mode and target folder are both positional and required; with fewer than two arguments
    // nothing else is parsed.
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    const std::filesystem::path target = argv[2];
    seed::BuildOptions o;
    // The default data comes from the compile-time source tree; a later `--source` replaces it.
    o.sourceDir = std::filesystem::path(KORVAN_SOURCE_DIR) / "data";
    o.outDir = target;
    // Options are read from the third argument on, for every mode, though check uses none of them.
    // A value option takes the next argument only when one exists, so a trailing `--source` falls
    // to usage, as does any unknown word.
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--source" && hasValue) {
            o.sourceDir = argv[++i];
        } else if (a == "--mkb10" && hasValue) {
            o.mkb10Reference = std::filesystem::path(argv[++i]);
        } else if (a == "--cities" && hasValue) {
            o.cityReference = std::filesystem::path(argv[++i]);
        } else if (a == "--replace") {
            o.replace = true;
        } else {
            return usage();
        }
    }
    std::vector<std::string> log;
    if (mode == "build") {
        // The log is printed whether or not the build succeeded, so the steps done before a
        // failure are still shown.
        const auto st = seed::buildKnowledge(o, log);
        print(log);
        if (!st) {
            std::fprintf(stderr, "kbseed: %s\n", st.error().message.c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "check") {
        // Check returns one line per problem; an empty list is the only passing result.
        const auto missing = seed::checkKnowledge(target);
        print(missing);
        if (!missing.empty()) {
            std::fprintf(stderr, "kbseed: %zu problems found\n", missing.size());
            return 1;
        }
        std::printf("nothing missing\n");
        return 0;
    }
    if (mode == "demo") {
        auto st = seed::prepareDemo(target, o.sourceDir, log);
        // The sibling demo runs only after the main demo succeeded, and the shared log is printed
        // once after both.
        if (st) st = seed::prepareSiblingDemo(target, o.sourceDir, log);
        print(log);
        if (!st) {
            std::fprintf(stderr, "kbseed: %s\n", st.error().message.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
