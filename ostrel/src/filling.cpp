/*
 * Fills the Word report template with a report's content and saves it, driving Word through
 * MSWordClass. makeReport reads the inputs, builds the content, connects MSWordClass to an
 * automation host with the word server registered, and hands over to Filler. Filler connects to
 * Word, checks and opens the template, replaces the placeholders, then walks the cursor through
 * the anchors: state table, assessment table, state texts, recommendations, statistics. It then
 * saves. Each step searches forward from where the previous one left the cursor, so the steps must
 * keep the anchors' order in the template. The first call Word refuses ends the run with a
 * Failure. Progress is reported between the stages.
 */
#include <new>

#include "office/word_class.h"
#include "ostrel/report.h"
#include "platform/automation/host.h"
#include "platform/text.h"
#include "platform/wordserver/word_server.h"

namespace ostrel {
namespace {

using office::Byte;
using office::Long;

constexpr const char* kFont = "Times New Roman";
constexpr office::Short kCharacter = 1;  // Word's units of the cursor moves
// Moves by this unit are the only ones whose count right() checks against the number of cells
// actually moved.
constexpr office::Short kCell = 12;
// Two line breaks, so each typed text is followed by a blank line.
constexpr const char* kParagraphBreak = "\r\n\r\n";

// The anchors the template holds, in the order the filling reaches them.
constexpr const char* kStateAnchor = "Функциональное состояние:";
constexpr const char* kAssessmentAnchor = "Состояние:";
constexpr const char* kRecommendationsAnchor = "Рекомендации:";
constexpr const char* kStatisticsAnchor = "Статистика:";
// The heading of the statistics table. It is searched only after the optional norms note, as
// statistics() explains.
constexpr const char* kStatisticsHeading = "Нормы";

// The steps of the filling; each one that Word refuses ends it with a failure.
class Filler {
  public:
    // Holds only references, so the Word object and the progress callback must outlive the Filler.
    // fillReport creates it and uses it within one call.
    Filler(office::MSWordClass& word, const Progress& progress) : w_(word), progress_(progress) {}

    Status run(const Content& c, const fs::path& templateFile, const fs::path& output);

  private:
    // Also takes an office::Status, which is an Outcome<void>.
    template <class T>
    Status step(const office::Outcome<T>& s, const std::string& what) {
        // The user message names the action in Russian, and the detail carries Word's own path and
        // message.
        if (s.ok()) return Done{};
        return Failure{Failure::Kind::Word, "Не удалось заполнить отчет (" + what + ").",
                       s.error().path + ": " + s.error().message};
    }
    // A template that does not fit gets the same kind as a missing one, NoTemplate, with the
    // missing part named in both texts.
    static Failure templateLacks(const std::string& what) {
        return {Failure::Kind::NoTemplate,
                "Шаблон отчета Template/Ostrel.doc не подходит: в нем нет " + what +
                    ". Отчет не создан.",
                "template: " + what};
    }
    // Selects the next occurrence of an anchor after the cursor.
    Status find(const char* anchor) {
        const auto r = w_.Search(anchor, 0, 1, 0, 0, 0, 0, 0, 0);
        if (Status s = step(r, std::string("поиск «") + anchor + "»"); !s) return s;
        // A result other than 1 means the anchor is not found after the cursor. That is a template
        // that does not fit, not a refusal by Word.
        if (r.value() != 1) return templateLacks(std::string("текста «") + anchor + "»");
        return Done{};
    }
    Status right(office::Short count, office::Short unit) {
        const auto r = w_.CursorRight(count, unit, 0);
        if (Status s = step(r, "перемещение курсора"); !s) return s;
        // Fewer cells moved than asked means the table is smaller than the filling expects.
        // Character moves are not checked this way.
        if (unit == kCell && r.value() != count) {
            return templateLacks("таблицы на месте, которое заполняется по ячейкам");
        }
        return Done{};
    }
    // Used right after finding an anchor, so that what follows is typed in front of that anchor
    // instead of after it.
    Status left() { return step(w_.CursorLeft(1, kCharacter, 0), "перемещение курсора"); }
    // Every typed text is 12-point Times New Roman, and only the colour varies.
    Status format(Long colour) {
        return step(w_.SetFormat(kFont, 12, colour, 1, 0, 0), "оформление текста");
    }
    Status type(const std::string& text) { return step(w_.SendText(text), "ввод текста"); }
    // A text of the knowledge base: typed by the Word command itself, as one quoted argument
    // with its quotes doubled, so nothing in the text can end the command early.
    Status typeMemo(const std::string& text) {
        return step(w_.SendCommand("Selection.TypeText(" + office::quoted(text) + ")"),
                    "ввод текста");
    }
    void stage(const char* message, int done) {
        // An empty progress callback simply leaves the stages unreported.
        if (progress_) progress_(message, done);
    }

    Status connect();
    Status placeholders(const Content& c);
    Status stateTable(const Content& c);
    Status assessmentTable(const Content& c);
    Status stateTexts(const Content& c);
    Status recommendations(const Content& c);
    Status statistics(const Content& c);
    Status save(const fs::path& output);

    office::MSWordClass& w_;
    const Progress& progress_;
};

// Starts Word only when it is not already running, and activates it in both cases.
Status Filler::connect() {
    const auto running = w_.IsRunning();
    if (Status s = step(running, "запуск"); !s) return s;
    if (running.value() == 0) {
        if (Status s = step(w_.Start(), "запуск"); !s) return s;
    }
    return step(w_.Activate(), "запуск");
}

Status Filler::placeholders(const Content& c) {
    // The names go last: a name that holds a placeholder's letters ("Sextus", "Timea") is not
    // to be replaced in its turn.
    std::vector<std::pair<const char*, std::string>> fills;
    // With no known sex, the Sex placeholder stays in the document as it stands.
    if (c.sex) fills.emplace_back("Sex", *c.sex);
    fills.emplace_back("Data1", c.birthday);
    fills.emplace_back("Data2", c.date);
    fills.emplace_back("Time", c.time);
    fills.emplace_back("Fio1", c.surname);
    fills.emplace_back("Fio2", c.givenName);
    fills.emplace_back("Fio3", c.patronymic);
    for (const auto& [find, text] : fills) {
        const auto r = w_.Replace(find, text, 0, 0);
        if (Status s = step(r, std::string("замена «") + find + "»"); !s) return s;
    }
    return Done{};
}

// After the anchor, finds the next occurrence of the state digit and blackens it and the two cells
// to its right. For example, PARS 4 gives digit 3, so the first "3" after the anchor is marked.
// With no digit, the cursor still steps past the anchor and nothing is marked.
Status Filler::stateTable(const Content& c) {
    if (Status s = find(kStateAnchor); !s) return s;
    if (Status s = right(1, kCharacter); !s) return s;
    if (!c.stateDigit) return Done{};
    if (Status s = find(std::to_string(*c.stateDigit).c_str()); !s) return s;
    if (Status s = format(kBlack); !s) return s;
    for (int cell = 0; cell < 2; ++cell) {
        if (Status s = right(1, kCell); !s) return s;
        if (Status s = format(kBlack); !s) return s;
    }
    return right(1, kCharacter);
}

// The state name goes into the first cell after the anchor. Each criterion name goes two cells
// further, so the names fill every second cell, in red where emphasised.
Status Filler::assessmentTable(const Content& c) {
    if (Status s = find(kAssessmentAnchor); !s) return s;
    if (Status s = right(1, kCell); !s) return s;
    if (Status s = format(c.state.emphasis ? kRed : kBlack); !s) return s;
    if (Status s = type(c.state.name); !s) return s;
    for (const Assessment& a : c.criteria) {
        if (Status s = right(2, kCell); !s) return s;
        if (Status s = format(a.emphasis ? kRed : kBlack); !s) return s;
        if (Status s = type(a.name); !s) return s;
    }
    return Done{};
}

// Types in front of the Recommendations anchor: the state text, then only the texts of the marked
// criteria. Each is written in black, not underlined, and followed by a blank line.
Status Filler::stateTexts(const Content& c) {
    if (Status s = find(kRecommendationsAnchor); !s) return s;
    if (Status s = left(); !s) return s;
    std::vector<const std::string*> texts{&c.state.text};
    for (const Assessment& a : c.criteria) {
        if (a.emphasis) texts.push_back(&a.text);
    }
    for (const std::string* text : texts) {
        if (text->empty()) continue;  // a text the knowledge base lacks leaves no empty lines
        if (Status s = format(kBlack); !s) return s;
        if (Status s = step(w_.SetUnderline(0), "оформление текста"); !s) return s;
        if (Status s = typeMemo(*text); !s) return s;
        if (Status s = type(kParagraphBreak); !s) return s;
    }
    return Done{};
}

// Types a blank line and then the recommendation after the anchor. An empty recommendation leaves
// the anchor as it is, although the cursor has moved.
Status Filler::recommendations(const Content& c) {
    if (Status s = find(kRecommendationsAnchor); !s) return s;
    if (Status s = right(1, kCharacter); !s) return s;
    if (c.recommendation.empty()) return Done{};
    if (Status s = format(kBlack); !s) return s;
    if (Status s = step(w_.SetUnderline(0), "оформление текста"); !s) return s;
    if (Status s = type(kParagraphBreak); !s) return s;
    return typeMemo(c.recommendation);
}

Status Filler::statistics(const Content& c) {
    if (Status s = find(kStatisticsAnchor); !s) return s;
    if (Status s = left(); !s) return s;
    // The page break goes in front of the Statistics anchor, so the statistics start on a new
    // page.
    if (Status s = step(w_.NewPage(), "разрыв страницы"); !s) return s;
    if (!c.normsNote.empty()) {
        // A line of its own under the heading, over the table as in the results window; the
        // search below starts behind it, so the note's own "Нормы" is not taken for the table's.
        if (Status s = find(kStatisticsAnchor); !s) return s;
        if (Status s = right(1, kCharacter); !s) return s;
        if (Status s = format(kRed); !s) return s;
        if (Status s = type("\r\n" + c.normsNote); !s) return s;
    }
    if (Status s = find(kStatisticsHeading); !s) return s;
    // Each row fills three cells, caption, value and norm, in the row's colour. A table with fewer
    // cells than the rows need ends as a template that does not fit.
    for (const exam::StatisticsRow& row : c.statistics) {
        const Long colour = rowColour(row.kind);
        for (const std::string& text :
             {std::string(platform::text::clip(row.caption)), row.value, row.norm}) {
            if (Status s = right(1, kCell); !s) return s;
            if (Status s = format(colour); !s) return s;
            if (Status s = type(text); !s) return s;
        }
    }
    return Done{};
}

Status Filler::save(const fs::path& output) {
    if (Status s = step(w_.GoBottom(), "переход в конец документа"); !s) return s;
    // A refused save gets its own kind, Save, and its message names the output path.
    if (const office::Status saved = w_.Save(output.string()); !saved.ok()) {
        return Failure{Failure::Kind::Save,
                       "Не удалось сохранить отчет в файл " + output.string() + ".",
                       saved.error().path + ": " + saved.error().message};
    }
    // The document is returned to its top and shown only after it has been saved.
    if (Status s = step(w_.GoTop(), "переход в начало документа"); !s) return s;
    return step(w_.SetVisible(1), "показ документа");
}

Status Filler::run(const Content& c, const fs::path& templateFile, const fs::path& output) {
    if (Status s = connect(); !s) return s;
    // Only a missing template is "not found"; one that is no file (a folder, a device, a FIFO)
    // is refused by Word's opening, which names what it is.
    std::error_code ec;
    if (!fs::exists(templateFile, ec)) {
        return Failure{Failure::Kind::NoTemplate,
                       "Шаблон отчета " + templateFile.string() + " не найден. Отчет не создан.",
                       templateFile.string() + ": no such file"};
    }
    if (const office::Status opened = w_.OpenDoc(templateFile.string(), 1); !opened.ok()) {
        return Failure{
            Failure::Kind::NoTemplate,
            "Шаблон отчета " + templateFile.string() + " не открывается. Отчет не создан.",
            opened.error().path + ": " + opened.error().message};
    }
    // The numbers count the stages already done, 0 to 4. makeReport also reports 0 for starting
    // Word before this point.
    stage("Подготовка данных", 0);
    if (Status s = placeholders(c); !s) return s;
    stage("Паспортные данные", 1);
    if (Status s = stateTable(c); !s) return s;
    if (Status s = assessmentTable(c); !s) return s;
    if (Status s = stateTexts(c); !s) return s;
    stage("Состояние", 2);
    if (Status s = recommendations(c); !s) return s;
    stage("Рекомендации", 3);
    if (Status s = statistics(c); !s) return s;
    stage("Статистика", 4);
    return save(output);
}

}  // namespace

Status fillReport(office::MSWordClass& word, const Content& content, const fs::path& templateFile,
                  const fs::path& output, const Progress& progress) {
    return Filler(word, progress).run(content, templateFile, output);
}

fs::path templatePath(const fs::path& workingFolder) {
    // The template lies in the Template subfolder, while the report is saved under the same name
    // directly in the working folder.
    return workingFolder / "Template" / "Ostrel.doc";
}

fs::path outputPath(const fs::path& workingFolder) {
    return workingFolder / "Ostrel.doc";
}

namespace {

// The inputs are read and checked before anything touches Word, so a missing patient, examination
// or table ends the run before Word is started.
Result<fs::path> makeReport(const Request& request, const Environment& env) {
    if (env.progress) env.progress("Запуск Microsoft Word", 0);
    auto inputs = readInputs(request, env.workingFolder);
    if (!inputs) return inputs.error();
    const Content content = makeContent(*inputs);
    // Missing texts are only reported, and the report is still made with those places left blank.
    if (!content.missingTexts.empty() && env.missingTexts) env.missingTexts(content.missingTexts);

    platform::automation::AutomationHost host;
    platform::wordserver::Options options;
    options.showDocument = env.showDocument;
    platform::wordserver::registerWordServer(host, options);
    office::MSWordClass word;
    word.WINDOW = &host;
    word.CONTROL = 1;
    // Both the template path and the output path are given to Word as absolute paths.
    const fs::path output = fs::absolute(outputPath(env.workingFolder));
    if (Status s = fillReport(word, content, fs::absolute(templatePath(env.workingFolder)), output,
                              env.progress);
        !s) {
        return s.error();
    }
    return output;
}

}  // namespace

Result<fs::path> runReport(const Request& request, const Environment& env) {
    // Memory that runs out anywhere in the making (a huge template, a huge text) ends this
    // report with the program's own message, not the whole process with an abort.
    try {
        return makeReport(request, env);
    } catch (const std::bad_alloc& e) {
        return Failure{Failure::Kind::OutOfMemory,
                       "Недостаточно памяти для построения отчета. Отчет не создан.",
                       std::string("out of memory while making the report (") + e.what() + ")"};
    }
}

}  // namespace ostrel
