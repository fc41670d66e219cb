// A working folder that others could write: a link in place of the report, a settings file or
// a template that is no file, a template nested beyond any document, and memory that runs out
// while the report is made.

#include <gtest/gtest.h>

#include <new>

#include "dictionary/dates.h"
#include "exam/testing/analysed.h"
#include "ostrel/report.h"
#include "ostrel/testing/report_fixture.h"
#include "platform/testing/docx_fixture.h"
#include "platform/testing/special_files.h"

namespace ostrel {
namespace {

using testing::WorkingFolder;

const std::string kNumber = "00017/24/П";
const std::int32_t kTime = dictionary::clockValue(10, 15, 0);

// A working folder with one examination whose report can be made.
struct Folder : WorkingFolder {
    Folder() {
        addPatient(testing::patient(kNumber));
        const auto g = testing::chosenResult(2, {1, 0, 0, 0, 0}, 3);
        addExamination(testing::examination(kNumber, date(), kTime),
                       exam::testing::blobOf(*g, pulvek::ExtremumGroup{}));
    }
    // Day numbers are computed when asked: at static initialisation the calendar is not ready.
    static std::int32_t date() { return dictionary::dayNumber(2024, 3, 5); }
    Request request(fs::path settings = "Korvan.INI") const {
        return {kNumber, date(), kTime, std::move(settings)};
    }
    Result<fs::path> run(const Request& r, Progress progress = {}) const {
        Environment env;
        env.workingFolder = path();
        env.showDocument = [](const fs::path&) {};
        env.progress = std::move(progress);
        return runReport(r, env);
    }
};

TEST(FaultReportLinks, TheReportReplacesALinkOfItsNameAndNeverWritesThroughIt) {
    platform::testing::TempDir outside;
    const fs::path victim = outside / "victim.doc";
    platform::testing::writeFile(victim, "outside");
    for (const fs::path& target : {victim, outside / "absent.doc"}) {
        SCOPED_TRACE(target.string());
        Folder wf;
        const fs::path report = outputPath(wf.path());
        fs::create_symlink(target, report);
        const Result<fs::path> made = wf.run(wf.request());
        ASSERT_TRUE(made) << made.error().detail;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(report)));
        EXPECT_FALSE(
            platform::testing::paragraphs(platform::testing::parsePart(report, "word/document.xml"))
                .empty());
    }
    EXPECT_EQ(platform::testing::readFile(victim), "outside");
    EXPECT_FALSE(fs::exists(outside / "absent.doc"));
}

TEST(FaultReportInputs, ASettingsFileOrTemplateThatIsNoFileIsRefusedAtOnce) {
    platform::testing::SpecialFiles special;
    const struct {
        const char* what;
        fs::path target;
        const char* word;
    } cases[] = {{"a device without end", "/dev/zero", "device"},
                 {"a FIFO nobody writes", special.fifo(), "pipe"},
                 {"a folder", special.folder(), "folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Folder wf;
            const fs::path settings = wf.path() / "Korvan.INI";
            fs::remove(settings);
            fs::create_symlink(c.target, settings);
            const Result<fs::path> made = wf.run(wf.request());
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error().kind, Failure::Kind::Settings);
            EXPECT_EQ(made.error().text,
                      "Файл настроек " + settings.string() + " не читается. Отчет не создан.");
            EXPECT_NE(made.error().detail.find(std::string("is a ") + c.word), std::string::npos)
                << made.error().detail;
            EXPECT_FALSE(fs::exists(outputPath(wf.path())));
        }
        {
            Folder wf;
            const fs::path templ = templatePath(wf.path());
            fs::remove(templ);
            fs::create_symlink(c.target, templ);
            const Result<fs::path> made = wf.run(wf.request());
            ASSERT_FALSE(made);
            EXPECT_EQ(made.error().kind, Failure::Kind::NoTemplate);
            EXPECT_NE(made.error().text.find("не открывается"), std::string::npos)
                << made.error().text;
            EXPECT_NE(made.error().detail.find(templ.string() + "\" is a " + c.word),
                      std::string::npos)
                << made.error().detail;
            EXPECT_FALSE(fs::exists(outputPath(wf.path())));
        }
    }
}

// A clinic's template damaged or edited by hand so that its body nests a few hundred thousand
// levels: refused as a template that does not open, never a crash.
TEST(FaultReportInputs, ATemplateNestedBeyondAnyDocumentIsRefused) {
    for (const platform::testing::Nesting& n : platform::testing::nestings()) {
        SCOPED_TRACE(n.what);
        Folder wf;
        const fs::path templ = templatePath(wf.path());
        platform::testing::prependToBody(
            templ, platform::testing::nestedBody(n, 300000 / n.levels, "Fio1"));
        const Result<fs::path> made = wf.run(wf.request());
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().kind, Failure::Kind::NoTemplate);
        EXPECT_EQ(made.error().text, "Шаблон отчета " + fs::absolute(templ).string() +
                                         " не открывается. Отчет не создан.");
        EXPECT_NE(made.error().detail.find("levels deep"), std::string::npos)
            << made.error().detail;
        EXPECT_FALSE(fs::exists(outputPath(wf.path())));
    }
}

TEST(FaultReportMemory, MemoryThatRunsOutEndsTheReportWithItsOwnFailure) {
    Folder wf;
    // Runs out in the middle of the filling, with Word's document open.
    const Result<fs::path> made = wf.run(wf.request(), [](const std::string& stage, int) {
        if (stage == "Паспортные данные") throw std::bad_alloc();
    });
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().kind, Failure::Kind::OutOfMemory);
    EXPECT_EQ(made.error().text, "Недостаточно памяти для построения отчета. Отчет не создан.");
    EXPECT_NE(made.error().detail.find("out of memory"), std::string::npos);
    EXPECT_FALSE(fs::exists(outputPath(wf.path())));
    // The next report in the same process is whole.
    EXPECT_TRUE(wf.run(wf.request()));
}

}  // namespace
}  // namespace ostrel
