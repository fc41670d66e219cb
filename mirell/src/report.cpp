/*
 * Turns a patient's examination into a report document. A private Build object counts the marked
 * headings, loads the person and the examination named on the command line, and draws both chart
 * fillings into picture files. It then drives the word-processor automation to open the template,
 * fill its placeholders and type each marked section before saving. It stops at the first refusal
 * and returns it as a BuildError. Build writes the section level count and the picture counter
 * back into the procedure. close then saves the settings and deletes the picture files in the
 * Template folder.
 */
#include "mirell/report.h"

#include <new>

#include "dictionary/dates.h"
#include "platform/text.h"
#include "platform/whole_file.h"

namespace fs = std::filesystem;

namespace mirell {

// Each entry holds the section number, the title typed into the report, a fixed level count and
// the tab caption. A level count of 0 makes run use countLevel_ instead. Numbers run from 1 in
// order, because run indexes the mark counts and the exclusions by number minus one.
const std::array<SectionDef, kSections> kSectionDefs = {{
    {1, "БИНАРНЫЙ ПОРТРЕТ", 2, "Бинарный портрет"},
    {2, "ОБРАЗ ЛИЧНОСТИ", 3, "Образ личности"},
    {3, "ТЕМПЕРАМЕНТ", 4, "Темперамент"},
    {4, "СИСТЕМЫ ОРГАНИЗМА", 0, "Системы организма"},
    {5, "ФУНКЦИОНАЛЬНЫЕ СИСТЕМЫ", 0, "Функциональные системы"},
    {6, "ПСИХОЛОГИЧЕСКИЕ ОСОБЕННОСТИ", 0, "Психологические особенности"},
    {7, "СОСТОЯНИЕ МЕРИДИАНОВ", 0, "Каналы"},
}};

// Counts, per section and in total, the headings whose TYPE is non-zero. Rows whose section lies
// outside 1 to kSections are skipped, which keeps s - 1 inside the array. run sizes the progress
// bar from the total and skips every section whose count is zero.
MarkCounts countMarks(std::span<const HeadingRow> headings) {
    MarkCounts m;
    for (const HeadingRow& h : headings) {
        const int s = h.key.NUMBERSECTION;
        if (s < 1 || s > kSections || h.TYPE == 0) continue;
        ++m.section[std::size_t(s - 1)];
        ++m.total;
    }
    return m;
}

// A blank name returns code 36. An empty picture returns success without creating a file. A failed
// write returns the system error code with the path ahead of the message. Callers treat code 0 as
// success.
BlobWriteResult writeBlob(const fs::path& file, std::span<const std::uint8_t> blob) {
    if (platform::text::isBlank(file.string())) return {36, "no file name"};
    if (blob.empty()) return {};
    // Written whole and renamed into place: a link of that name in the template folder is
    // replaced by the picture, never written through.
    const auto failed = platform::text::writeWholeFile(
        file, std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()),
        {.newFileMode = 0644});
    if (failed) return {failed->systemError, file.string() + ": " + failed->message};
    return {};
}

// Chart pictures are named Lomt (synthesis) or Dors (measured) plus the chart's picture name.
// Level pictures are numbered TempN.bmp. All of them sit in the Template subfolder, beside the
// template Mirell.doc. The report itself is saved as Mirell.doc in the folder above it.
fs::path synthesisPicture(const fs::path& folder, ChartId id) {
    return folder / "Template" / (std::string("Lomt") + chartDef(id).pictureName + ".png");
}
fs::path measuredPicture(const fs::path& folder, ChartId id) {
    return folder / "Template" / (std::string("Dors") + chartDef(id).pictureName + ".png");
}
fs::path levelPicture(const fs::path& folder, int number) {
    return folder / "Template" / ("Temp" + std::to_string(number) + ".bmp");
}
fs::path templateFile(const fs::path& folder) {
    return folder / "Template" / "Mirell.doc";
}
fs::path reportFile(const fs::path& folder) {
    return folder / "Mirell.doc";
}

ReportProcedure::ReportProcedure(CommandLine command, fs::path settingsFile,
                                 ReportSettings settings, Database& database, fs::path folder)
    : command_(std::move(command)),
      settingsFile_(std::move(settingsFile)),
      settings_(std::move(settings)),
      db_(database),
      folder_(std::move(folder)) {}

void ReportProcedure::setSection(int section) {
    if (section >= 1 && section <= kSections) section_ = section;
}

Result<std::vector<ThemeRow>> ReportProcedure::themes() {
    return db_.themes(section_);
}

Result<std::vector<HeadingRow>> ReportProcedure::headings(const ThemeRow& theme) {
    return db_.headings(theme.NUMBERSECTION, theme.NUMBERTHEME);
}

namespace {

// Text formats of the report.
constexpr const char* kFont = "Times New Roman";
constexpr std::int32_t kNavy = 8388608;
constexpr std::int32_t kBlack = 0;
constexpr const char* kBreaks = "\r\n\r\n";

// The build's steps, each stopping at the first refusal.
class Build {
  public:
    // countLevel and nextPicture refer to the procedure's own fields. The level count set for
    // sections 4 to 7 and the number of level pictures therefore outlive the build and are read
    // again by close.
    Build(ReportProcedure& procedure, Database& db, office::MSWordClass& word,
          ChartPictureWriter& pictures, BuildObserver& observer, std::uint8_t& countLevel,
          int& nextPicture)
        : p_(procedure),
          db_(db),
          word_(word),
          pictures_(pictures),
          observer_(observer),
          countLevel_(countLevel),
          nextPicture_(nextPicture) {}

    std::optional<BuildError> run();

  private:
    // A successful call yields no error, so every caller can chain with if (auto e = ...). A
    // refusal becomes a Word failure whose detail joins the error's path and message.
    std::optional<BuildError> word(const office::Status& s) {
        if (s.ok()) return std::nullopt;
        return BuildError{BuildFailure::Word, s.error().path + ": " + s.error().message, {}};
    }
    template <class T>
    std::optional<BuildError> word(const office::Outcome<T>& s) {
        if (s.ok()) return std::nullopt;
        return BuildError{BuildFailure::Word, s.error().path + ": " + s.error().message, {}};
    }
    static BuildError table(const Error& e) {
        return BuildError{BuildFailure::Table, e.message, e};
    }

    std::optional<BuildError> type(const std::string& text) { return word(word_.SendText(text)); }
    std::optional<BuildError> format(int size, std::int32_t colour) {
        return word(word_.SetFormat(kFont, office::Short(size), colour, 1, 0, 0));
    }
    // Section titles are 14 point navy, captions 12 point navy and level text 12 point black.
    std::optional<BuildError> sectionTitleFormat() { return format(14, kNavy); }
    std::optional<BuildError> captionFormat() { return format(12, kNavy); }
    std::optional<BuildError> levelTextFormat() { return format(12, kBlack); }

    std::optional<BuildError> fillCharts();
    std::optional<BuildError> chartImages(int section);
    std::optional<BuildError> section(int s, std::int32_t levels,
                                      std::span<const std::uint8_t> exclusions);
    std::optional<BuildError> levelPicture(const LevelRecord& level, const HeadingKey& key,
                                           std::optional<HeadingRecord>& heading);
    // run reports progress 0 first. The passport data then takes the first step, which leaves
    // progress_ at 1 before any section.
    void step() { observer_.progress(++progress_); }

    ReportProcedure& p_;
    Database& db_;
    office::MSWordClass& word_;
    ChartPictureWriter& pictures_;
    BuildObserver& observer_;
    std::uint8_t& countLevel_;
    int& nextPicture_;

    PersonRecord person_;
    InspectionRecord inspection_;
    std::int32_t progress_ = 0;
};

// The observer sees each filling before its pictures are written, so the window shows the charts
// even when a write then fails. A synthesis picture that fails stops the build before any measured
// picture is written.
std::optional<BuildError> Build::fillCharts() {
    // Each filling is drawn into its picture files right after it: the synthesis results into
    // the Lomt pictures, the measured ones into the Dors pictures.
    const struct {
        ChartSource source;
        const char* title;
        fs::path (*file)(const fs::path&, ChartId);
    } fillings[] = {
        {synthesisSource(person_.LOMTANGROUP), kSynthesisTitle, &synthesisPicture},
        {measuredSource(inspection_.IMPORTGROUP), kMeasuredTitle, &measuredPicture},
    };
    for (const auto& f : fillings) {
        const ChartQueues queues = fillQueues(f.source);
        observer_.chartsFilled(queues, f.title);
        for (const ChartDef& c : kCharts) {
            const std::string error = pictures_.write(c.id, queueOf(queues, c.id), f.title,
                                                      f.file(p_.currentFolder(), c.id));
            if (!error.empty()) return BuildError{BuildFailure::Picture, error, {}};
        }
    }
    return std::nullopt;
}

// Inserts the charts of the given section in kCharts order, each as its synthesis picture, three
// blanks, then its measured picture, read from the files fillCharts wrote. A section with no
// charts types nothing.
std::optional<BuildError> Build::chartImages(int section) {
    std::vector<ChartId> ids;
    for (const ChartDef& c : kCharts)
        if (c.section == section) ids.push_back(c.id);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The temperament section's three pairs: a paragraph between the first and the second,
        // ten blanks between the second and the third.
        if (i == 1) {
            if (auto e = type(kBreaks)) return e;
        } else if (i == 2) {
            if (auto e = type(std::string(10, ' '))) return e;
        }
        const fs::path folder = p_.currentFolder();
        if (auto e = word(word_.InsertImage(synthesisPicture(folder, ids[i]).string(), 0, 1)))
            return e;
        if (auto e = type("   ")) return e;
        if (auto e = word(word_.InsertImage(measuredPicture(folder, ids[i]).string(), 0, 1)))
            return e;
    }
    return std::nullopt;
}

// heading is shared by all levels of one heading, so its record is read at most once. A heading
// the table lacks becomes an empty record: its pictures count as missing and the lookup is not
// repeated. Only the first non-empty picture is used. It is written to the next TempN.bmp and
// inserted, and then the counter moves on so close can delete it.
std::optional<BuildError> Build::levelPicture(const LevelRecord& level, const HeadingKey& key,
                                              std::optional<HeadingRecord>& heading) {
    if (!heading) {
        auto h = db_.heading(key);
        if (!h) return table(h.error());
        heading = std::move(*h);
        if (!heading) heading = HeadingRecord{};
    }
    // The first picture that is there: for men the level's and then the heading's, for women
    // the women's and then the men's of each; none for another sex.
    std::vector<const Blob*> order;
    if (person_.SEX == 1) {
        order = {&level.PICTUREM, &heading->PICTUREM};
    } else if (person_.SEX == 2) {
        // For a woman whose level has only a men's picture, that picture is chosen before either
        // heading picture.
        order = {&level.PICTUREW, &level.PICTUREM, &heading->PICTUREW, &heading->PICTUREM};
    }
    for (const Blob* b : order) {
        if (b->empty()) continue;
        const fs::path file = mirell::levelPicture(p_.currentFolder(), nextPicture_);
        const BlobWriteResult w = writeBlob(file, *b);
        if (w.code != 0) return BuildError{BuildFailure::Picture, w.message, {}};
        if (auto e = word(word_.InsertImage(file.string(), 1, 1))) return e;
        if (auto e = captionFormat()) return e;
        if (auto e = type("   ")) return e;
        ++nextPicture_;
        break;
    }
    return std::nullopt;
}

// Types each theme with a non-negative number, then each of its TYPE 1 headings, then each level
// from 1 to levels that is not excluded and that the table holds. A heading with another non-zero
// TYPE counts toward the marks but is not typed here. The theme name comes only before its first
// typed level, so a theme with nothing to show leaves no caption.
std::optional<BuildError> Build::section(int s, std::int32_t levels,
                                         std::span<const std::uint8_t> exclusions) {
    auto themes = db_.themes(s);
    if (!themes) return table(themes.error());
    for (const ThemeRow& theme : *themes) {
        if (theme.NUMBERTHEME < 0) continue;
        bool captionTyped = false;
        auto headings = db_.headings(s, theme.NUMBERTHEME);
        if (!headings) return table(headings.error());
        for (const HeadingRow& h : *headings) {
            if (h.key.NUMBERHEADING < 0 || h.TYPE != 1) continue;
            std::optional<HeadingRecord> heading;
            for (std::int32_t t = 1; t <= levels; ++t) {
                // A value of 1 at index t - 1 skips level t, and levels past the end of exclusions
                // are kept. With levels 3 and exclusions {0, 1}, levels 1 and 3 are read.
                if (std::size_t(t) <= exclusions.size() && exclusions[std::size_t(t - 1)] == 1) {
                    continue;
                }
                auto level = db_.level(h.key, t);
                if (!level) return table(level.error());
                if (!*level) continue;
                const LevelRecord& l = **level;
                if (!captionTyped) {
                    if (auto e = captionFormat()) return e;
                    if (auto e = type(std::string(platform::text::clip(theme.NAMETHEME)) + kBreaks))
                        return e;
                    captionTyped = true;
                }
                if (p_.pictureByte() != 0) {
                    if (auto e = levelPicture(l, h.key, heading)) return e;
                }
                if (auto e = captionFormat()) return e;
                if (auto e = type(std::string(platform::text::clip(h.NAMEHEADING)) + kBreaks))
                    return e;
                if (auto e = levelTextFormat()) return e;
                const std::string& text = person_.SEX == 1   ? l.DESCRIPTIONLEVELM
                                          : person_.SEX == 2 ? l.DESCRIPTIONLEVELW
                                                             : std::string();
                const std::string_view clipped = platform::text::clip(text);
                if (!clipped.empty()) {
                    // Typed by the automation command itself, its quotes doubled, whole.
                    if (auto e = word(word_.SendCommand("Selection.TypeText(" +
                                                        office::quoted(clipped) + ")")))
                        return e;
                }
                if (auto e = type(kBreaks)) return e;
                // Sections 1 to 3 step once per typed level, and sections 4 to 7 once per TYPE 1
                // heading, typed or not.
                if (s <= 3) step();
            }
            if (s >= 4) step();
        }
    }
    return std::nullopt;
}

// Order matters. The person and the examination are found, and the chart pictures written, before
// the word processor starts. A missing record or a picture failure therefore stops the build
// before the template is opened.
std::optional<BuildError> Build::run() {
    auto all = db_.allHeadings();
    if (!all) return table(all.error());
    const MarkCounts marks = countMarks(*all);

    const CommandLine& c = p_.command();
    auto person = db_.person(c.number);
    if (!person) return table(person.error());
    if (!*person) {
        return BuildError{
            BuildFailure::PatientMissing, "no patient " + c.number + " in Persons", {}};
    }
    person_ = std::move(**person);
    auto inspection = db_.inspection(c.number, c.date, c.time);
    if (!inspection) return table(inspection.error());
    if (!*inspection) {
        return BuildError{BuildFailure::InspectionMissing,
                          "no examination " + c.number + " " + std::to_string(c.date) + " " +
                              std::to_string(c.time) + " in Inspection",
                          {}};
    }
    inspection_ = std::move(**inspection);

    if (auto e = fillCharts()) return e;
    // Marked headings plus one for the passport step below.
    observer_.progressRange(marks.total + 1);
    observer_.progress(progress_);

    observer_.message("Запуск Microsoft Word");
    const office::Outcome<office::Byte> running = word_.IsRunning();
    if (auto e = word(running)) return e;
    if (running.value() == 0) {
        if (auto e = word(word_.Start())) return e;
    }
    if (auto e = word(word_.Activate())) return e;
    if (auto e = word(word_.OpenDoc(templateFile(p_.currentFolder()).string(), 1))) return e;

    observer_.message("Паспортные данные");
    // The names go last: a name that holds a placeholder's letters ("Sexton") is not to be
    // replaced in its turn.
    std::vector<std::pair<const char*, std::string>> placeholders;
    if (person_.SEX == 1) placeholders.push_back({"Sex", "Мужской"});
    if (person_.SEX == 2) placeholders.push_back({"Sex", "Женский"});
    placeholders.push_back({"Data1", dictionary::formatDate(person_.BIRTHDAY)});
    placeholders.push_back({"Data2", dictionary::formatDate(inspection_.IMPORTGROUP.RESDATE)});
    placeholders.push_back({"Time2", dictionary::formatTimeHms(inspection_.IMPORTGROUP.RESTIME)});
    placeholders.push_back({"Fio1", std::string(platform::text::clip(person_.FIRSTNAME))});
    placeholders.push_back({"Fio2", std::string(platform::text::clip(person_.SECONDNAME))});
    placeholders.push_back({"Fio3", std::string(platform::text::clip(person_.LASTNAME))});
    for (const auto& [find, value] : placeholders) {
        if (auto e = word(word_.Replace(find, value, 0, 0))) return e;
    }

    if (auto e = word(word_.GoBottom())) return e;
    if (auto e = type(kBreaks)) return e;
    step();

    for (const SectionDef& def : kSectionDefs) {
        const int s = def.number;
        // countLevel_ is set before the mark check, so a finished loop leaves it at 12 whatever
        // was marked. close then writes that value to the settings file.
        if (s == 4) countLevel_ = 7;
        if (s >= 5) countLevel_ = 12;
        if (marks.section[std::size_t(s - 1)] <= 0) continue;
        // progress_ stays at 1 until some section steps. The first section to step therefore
        // shares the passport page, and each later one starts a new page.
        if (progress_ > 1) {
            if (auto e = word(word_.NewPage())) return e;
        }
        observer_.message(def.title);
        if (auto e = sectionTitleFormat()) return e;
        if (auto e = type(std::string(def.title) + kBreaks)) return e;
        if (auto e = chartImages(s)) return e;
        if (auto e = levelTextFormat()) return e;
        if (auto e = type(kBreaks)) return e;
        // Sections 1 to 3 try 2, 3 and 4 levels. Section 4 tries 7, and sections 5 to 7 try 12.
        const std::int32_t levels = def.levels > 0 ? def.levels : countLevel_;
        if (auto e = section(s, levels, inspection_.USEBYTE[std::size_t(s - 1)])) return e;
    }

    // A report file that cannot be written (read-only, its folder closed) is told as such, with
    // the file: the template itself was used.
    const fs::path report = reportFile(p_.currentFolder());
    if (const office::Status saved = word_.Save(report.string()); !saved.ok()) {
        return BuildError{
            BuildFailure::ReportNotSaved,
            report.string() + ": " + saved.error().path + ": " + saved.error().message,
            {}};
    }
    if (auto e = word(word_.GoTop())) return e;
    if (auto e = word(word_.SetVisible(1))) return e;
    return std::nullopt;
}

}  // namespace

// Only allocation failure is caught here; any other exception reaches the caller.
std::optional<BuildError> ReportProcedure::build(office::MSWordClass& word,
                                                 ChartPictureWriter& pictures,
                                                 BuildObserver& observer) {
    Build b(*this, db_, word, pictures, observer, settings_.countLevel, nextPicture_);
    try {
        return b.run();
    } catch (const std::bad_alloc& e) {
        return BuildError{BuildFailure::OutOfMemory,
                          std::string("out of memory while building the report (") + e.what() + ")",
                          {}};
    }
}

// Settings are written only when the window was opened and a settings file was named; otherwise
// the default result is returned. Pictures are removed either way, with each failure ignored
// through ec. This covers Temp1 up to below nextPicture_ and both pictures of every chart.
platform::IniWriteResult ReportProcedure::close(bool windowOpened) {
    platform::IniWriteResult written;
    std::error_code ec;
    if (windowOpened && !settingsFile_.empty()) {
        written = writeReportSettings(settingsFile_, settings_.pictureByte, settings_.countLevel);
    }
    for (int n = 1; n < nextPicture_; ++n) fs::remove(mirell::levelPicture(folder_, n), ec);
    for (const ChartDef& c : kCharts) {
        fs::remove(synthesisPicture(folder_, c.id), ec);
        fs::remove(measuredPicture(folder_, c.id), ec);
    }
    return written;
}

}  // namespace mirell
