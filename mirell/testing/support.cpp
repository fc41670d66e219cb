/*
 * Provides what the report tests share. app() makes one application object on its first call and
 * hands back that same object afterwards. sampleFolder() builds the main knowledge base and the
 * sibling sample into a static temporary folder on first use. Each SampleCopy copies the Dorsen
 * and Template folders and Dorsen.INI from there into its own temporary folder, so a test can
 * change databases without touching the shared sample. WordOnServer registers the Word server on
 * its own host and points the Word class at it, noting each document the server is asked to show.
 */
#include "mirell/testing/support.h"

#include <gtest/gtest.h>

#ifdef MIRELL_TEST_WIDGETS
#include <QApplication>
#endif

#include "dictionary/sqlite.h"
#include "platform/wordserver/word_server.h"
#include "seed/seed.h"
#include "seed/sibling.h"

namespace mirell::testing {

QGuiApplication& app() {
    // argc and argv are static because the application object keeps using them after it is
    // constructed; locals would be gone once app() returned.
    static int argc = 1;
    static char name[] = "mirell_tests";
    static char* argv[] = {name, nullptr};
#ifdef MIRELL_TEST_WIDGETS
    // Only the first call sets this pointer, and it is never deleted, so every later call returns
    // the same object and it outlives the tests. With widget tests built in it is a QApplication
    // instead.
    static QGuiApplication* a = new QApplication(argc, argv);
#else
    static QGuiApplication* a = new QGuiApplication(argc, argv);
#endif
    return *a;
}

void mainKnowledgeBase(const fs::path& folder) {
    seed::BuildOptions o;
    o.sourceDir = fs::path(KORVAN_SOURCE_DIR) / "data";
    o.outDir = folder / "DataBase1";
    o.skipExisting = true;
    fs::create_directories(o.outDir);
    std::vector<std::string> log;
    const auto built = seed::buildKnowledge(o, log);
    // ASSERT_TRUE in a void helper only returns from this function on failure; the calling test
    // keeps running and fails on its own checks.
    ASSERT_TRUE(built) << built.error().message;
}

const fs::path& sampleFolder() {
    static platform::testing::TempDir dir;
    // The lambda runs on the first call only, so every SampleCopy copies the same build. A failed
    // sibling build is reported but the folder is still returned.
    static const fs::path folder = [] {
        const fs::path source = fs::path(KORVAN_SOURCE_DIR) / "data";
        std::vector<std::string> log;
        mainKnowledgeBase(dir.path);
        const auto sibling = seed::prepareSiblingDemo(dir.path, source, log);
        EXPECT_TRUE(sibling) << (sibling ? "" : sibling.error().message);
        return dir.path;
    }();
    return folder;
}

SampleCopy::SampleCopy() : folder(dir.path / "work") {
    const fs::path& from = sampleFolder();
    fs::create_directories(folder);
    fs::copy(from / "Dorsen", folder / "Dorsen", fs::copy_options::recursive);
    fs::copy(from / "Template", folder / "Template", fs::copy_options::recursive);
    fs::copy_file(from / "Dorsen.INI", folder / "Dorsen.INI");
    paths = mirell::siblingPaths((folder / "Dorsen" / "DataBase").string(),
                                 (folder / "Dorsen" / "DataBase1").string());
}

void SampleCopy::exec(const fs::path& file, const std::string& sql) const {
    dictionary::sql::Connection c;
    ASSERT_TRUE(c.open(file.string(), SQLITE_OPEN_READWRITE)) << file;
    const auto r = c.exec(sql);
    ASSERT_TRUE(r) << sql << ": " << (r ? "" : r.error().message);
}

std::unique_ptr<mirell::Database> SampleCopy::open() const {
    auto db = mirell::Database::open(paths);
    EXPECT_TRUE(db) << (db ? "" : db.error().message);
    return db ? std::move(*db) : nullptr;
}

WordOnServer::WordOnServer() {
    platform::wordserver::Options options;
    options.showDocument = [this](const fs::path& f) { shown.push_back(f); };
    platform::wordserver::registerWordServer(host, options);
    // word keeps a pointer to host, which is declared first and so is destroyed after word.
    word.WINDOW = &host;
    word.CONTROL = 1;
}

}  // namespace mirell::testing
