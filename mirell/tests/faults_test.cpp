// A working folder that others could write: links planted in place of every file the build
// writes, a settings file or a template that is no file, a template nested beyond any document,
// and memory that runs out on the way.

#include <gtest/gtest.h>

#include "mirell/chart_pictures.h"
#include "mirell/command_line.h"
#include "mirell/report.h"
#include "mirell/testing/support.h"
#include "platform/testing/special_files.h"

using namespace mirell;
using mirell::testing::SampleCopy;
using mirell::testing::StarvedPictures;
namespace fs = std::filesystem;

namespace {

// Command line for the woman's examination in the sample; buildAndClose gives it to every
// ReportProcedure in this file, so every build here reports on that one examination.
const CommandLine kWomanReport{mirell::testing::kWoman, mirell::testing::kWomanDate,
                               mirell::testing::kWomanTime, "Dorsen.INI"};

// What one build left behind. error stays empty when the build succeeds, and picturesWritten is
// read back from the procedure whether or not the build failed.
struct Outcome {
    std::optional<BuildError> error;
    int picturesWritten = 0;
};

// Builds on our Word server with every heading marked, and closes as the window does.
Outcome buildAndClose(const SampleCopy& sample, ChartPictureWriter& pictures, bool close = true) {
    mirell::testing::app();
    auto db = sample.open();
    // Marking every heading with 1 puts every section into the report, which is why the links test
    // below can expect all nine level pictures.
    EXPECT_TRUE(db && db->setAllMarks(1));
    mirell::testing::WordOnServer word;
    // The empty braces give default ReportSettings. The settings path is the sample's own file,
    // and close(true) writes the options back to that path.
    ReportProcedure procedure(kWomanReport, sample.folder / "Dorsen.INI", {}, *db, sample.folder);
    BuildObserver observer;
    Outcome run;
    run.error = procedure.build(word.word, pictures, observer);
    run.picturesWritten = procedure.picturesWritten();
    // Callers pass close=false when they want to close later with a procedure of their own, as the
    // links test does to check the settings file on its own.
    if (close) {
        EXPECT_TRUE(procedure.close(true));
    }
    return run;
}

bool isRegularFile(const fs::path& p) {
    // symlink_status does not follow a link, so a link that is still in place counts as not
    // regular even when its target is a regular file.
    return fs::is_regular_file(fs::symlink_status(p));
}

// Each output path of a full build is first made a link that points outside the sample. The build
// and the close must put real files in those places and leave every link target as it was.
TEST(FaultMirellLinks, EveryFileTheBuildWritesReplacesALinkOfItsNameAndNeverWritesThroughIt) {
    SampleCopy sample;
    platform::testing::TempDir outside;
    const fs::path victim = outside / "victim.txt";
    platform::testing::writeFile(victim, "outside");

    // The woman's examination with every heading marked writes 9 level pictures.
    std::vector<fs::path> written;
    // The level pictures are numbered from 1 to 9. Every chart in kCharts adds a synthesis picture
    // and a measured picture, and the report file comes last.
    for (int n = 1; n <= 9; ++n) written.push_back(levelPicture(sample.folder, n));
    for (const ChartDef& c : kCharts) {
        written.push_back(synthesisPicture(sample.folder, c.id));
        written.push_back(measuredPicture(sample.folder, c.id));
    }
    written.push_back(reportFile(sample.folder));
    // Half of them point at a file elsewhere, half at a name elsewhere that is not there.
    std::vector<fs::path> absent;
    // Even indices link to the one existing victim file and odd indices to dangling names, so both
    // kinds of link are covered. Each dangling name carries its index, which keeps the names
    // distinct.
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (i % 2 == 0) {
            fs::create_symlink(victim, written[i]);
        } else {
            absent.push_back(outside / ("absent" + std::to_string(i)));
            fs::create_symlink(absent.back(), written[i]);
        }
    }
    // The settings the window's close writes back.
    const fs::path settings = sample.folder / "Dorsen.INI";
    const fs::path outsideSettings = outside / "Settings.INI";
    // The real settings move outside and a link takes their place, so a write that followed the
    // link would change outsideSettings. settingsBefore holds their content so the test can prove
    // it stays unchanged.
    fs::rename(settings, outsideSettings);
    const std::string settingsBefore = platform::testing::readFile(outsideSettings);
    fs::create_symlink(outsideSettings, settings);

    PngChartPictures pictures;
    // The close is left out here and done below by a new procedure over the linked settings path.
    const Outcome run = buildAndClose(sample, pictures, /*close=*/false);
    ASSERT_FALSE(run.error) << run.error->detail;
    ASSERT_EQ(run.picturesWritten, 9);
    // A regular file in each place shows the build replaced the link instead of writing through
    // it.
    for (const fs::path& p : written) EXPECT_TRUE(isRegularFile(p)) << p;
    // Index 0 linked to the victim, so this picture would read "outside" if the build had written
    // into the victim.
    EXPECT_NE(platform::testing::readFile(levelPicture(sample.folder, 1)), "outside");
    EXPECT_FALSE(platform::testing::paragraphs(
                     platform::testing::parsePart(reportFile(sample.folder), "word/document.xml"))
                     .empty());

    auto db = sample.open();
    // A second procedure over the same settings path. Its close(true) must put a regular file
    // where the link was.
    ReportProcedure closing(kWomanReport, settings, {}, *db, sample.folder);
    EXPECT_TRUE(closing.close(true));
    EXPECT_TRUE(isRegularFile(settings));
    EXPECT_EQ(readReportSettings(settings).countLevel, 1);

    // Finally nothing outside the sample changed: the victim and the moved settings keep their
    // content, and no dangling target was created.
    EXPECT_EQ(platform::testing::readFile(victim), "outside");
    EXPECT_EQ(platform::testing::readFile(outsideSettings), settingsBefore);
    for (const fs::path& p : absent) EXPECT_FALSE(fs::exists(p)) << p;
}

TEST(FaultMirellInputs, ASettingsFileThatIsNoFileIsToldAndReadsAsTheDefaults) {
    platform::testing::SpecialFiles special;
    platform::testing::TempDir dir;
    const fs::path zeros = dir / "Dorsen.INI";
    // A link to /dev/zero makes a device that never ends. The word the problem text must contain
    // is "device".
    fs::create_symlink("/dev/zero", zeros);
    std::vector<std::pair<fs::path, std::string>> cases = {{zeros, "device"}};
    // SpecialFiles adds further special paths, each with the word its problem text has to use.
    for (const auto& c : special.cases()) cases.push_back({c.path, c.word});
    for (const auto& [path, word] : cases) {
        SCOPED_TRACE(path.string());
        std::string problem;
        // For each path, readReportSettings falls back to the default ReportSettings. It also
        // fills problem with the path and the kind of file.
        EXPECT_EQ(readReportSettings(path, &problem), ReportSettings{});
        EXPECT_NE(problem.find(path.string()), std::string::npos) << problem;
        EXPECT_NE(problem.find(word), std::string::npos) << problem;
    }
    // Presetting "stale" shows that a normal read clears problem. A missing file also leaves
    // problem empty, so absence is not treated as a problem.
    std::string problem = "stale";
    (void)readReportSettings(mirell::testing::sampleFolder() / "Dorsen.INI", &problem);
    EXPECT_EQ(problem, "");
    (void)readReportSettings(dir / "absent.INI", &problem);
    EXPECT_EQ(problem, "");
}

TEST(FaultMirellInputs, ATemplateThatIsNoFileEndsTheBuildNamingIt) {
    platform::testing::SpecialFiles special;
    const struct {
        const char* what;
        fs::path target;
        const char* says;
    } cases[] = {{"a device without end", "/dev/zero", "is a device, not a file"},
                 {"a FIFO nobody writes", special.fifo(), "is a pipe, not a file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleCopy sample;
        // The template is removed first because create_symlink fails when its name already exists.
        fs::remove(templateFile(sample.folder));
        fs::create_symlink(c.target, templateFile(sample.folder));
        PngChartPictures pictures;
        const Outcome run = buildAndClose(sample, pictures);
        ASSERT_TRUE(run.error);
        EXPECT_EQ(run.error->kind, BuildFailure::Word);
        // The error detail must name the template file and the reason for the kind of file. No
        // report file may be left behind.
        EXPECT_NE(run.error->detail.find("Mirell.doc"), std::string::npos) << run.error->detail;
        EXPECT_NE(run.error->detail.find(c.says), std::string::npos) << run.error->detail;
        EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
    }
}

// A template damaged or edited by hand so that its body nests a few hundred thousand levels:
// the build ends naming it, never the process with a stack overflow.
TEST(FaultMirellInputs, ATemplateNestedBeyondAnyDocumentEndsTheBuildNamingIt) {
    for (const platform::testing::Nesting& n : platform::testing::nestings()) {
        SCOPED_TRACE(n.what);
        SampleCopy sample;
        platform::testing::prependToBody(
            templateFile(sample.folder),
            platform::testing::nestedBody(n, 300000 / n.levels, "Fio1"));
        PngChartPictures pictures;
        const Outcome run = buildAndClose(sample, pictures);
        ASSERT_TRUE(run.error);
        EXPECT_EQ(run.error->kind, BuildFailure::Word);
        EXPECT_NE(run.error->detail.find("Mirell.doc"), std::string::npos) << run.error->detail;
        EXPECT_NE(run.error->detail.find("levels deep"), std::string::npos) << run.error->detail;
        EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
    }
}

// StarvedPictures runs out of memory as it draws. The build must end with the OutOfMemory kind, a
// detail saying so, and no report file.
TEST(FaultMirellMemory, MemoryThatRunsOutEndsTheBuildWithItsOwnReason) {
    SampleCopy sample;
    StarvedPictures pictures;
    const Outcome run = buildAndClose(sample, pictures);
    ASSERT_TRUE(run.error);
    EXPECT_EQ(run.error->kind, BuildFailure::OutOfMemory);
    EXPECT_NE(run.error->detail.find("out of memory"), std::string::npos) << run.error->detail;
    EXPECT_FALSE(fs::exists(reportFile(sample.folder)));
}

}  // namespace
