// Cost of one report written through the Word class and our Word server: open a two-page
// template, 200 replacements and 200 typed runs, a table grown to 49 rows by cell moves, two
// pictures, save. The target is under 200 ms.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "office/word_class.h"
#include "platform/testing/docx_fixture.h"
#include "platform/wordserver/word_server.h"

namespace {

// Builds "Ph" plus the index padded to three digits, e.g. 7 gives "Ph007"; the template and the
// replacement loop both call it, so the names match.
std::string placeholder(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Ph%03d", i);
    return buf;
}

struct Files {
    Files() {
        std::string body;
        // About two pages of 12-point text, with 200 placeholders among it.
        for (int i = 0; i < 100; ++i) {
            // Paragraph i holds placeholders 2i and 2i+1, so the 100 paragraphs hold Ph000 to
            // Ph199 once each, which is why each Replace below must report exactly 1.
            body += "<w:p><w:r><w:t xml:space=\"preserve\">Строка " + std::to_string(i) +
                    " шаблона отчёта, место для данных " + placeholder(2 * i) + " и ещё " +
                    placeholder(2 * i + 1) + " в тексте.</w:t></w:r></w:p>";
        }
        // The table starts with a single header row of three cells; its last cell, "Нормы", is
        // where the later Search puts the cursor.
        body += "<w:p><w:r><w:t>Статистика:</w:t></w:r></w:p><w:tbl><w:tr>";
        for (const char* h : {"Показатель", "Значение", "Нормы"})
            body += std::string("<w:tc><w:p><w:r><w:t>") + h + "</w:t></w:r></w:p></w:tc>";
        body += "</w:tr></w:tbl>";
        platform::testing::writeDocx(templ, body);
        platform::testing::writeFile(chart1, platform::testing::png(600, 300));
        platform::testing::writeFile(chart2, platform::testing::png(600, 300));
    }
    platform::testing::TempDir dir;
    std::filesystem::path templ = dir / "Template.doc", out = dir / "Report.doc";
    std::filesystem::path chart1 = dir / "Graph1.png", chart2 = dir / "Graph3.png";
};

void BM_WordReport(benchmark::State& state) {
    // Built on the first call, before the timed loop, so writing the template and pictures is not
    // measured, and later runs reuse the files.
    static Files files;
    for (auto _ : state) {
        // Each iteration builds a fresh host and registers the server again, so that setup is part
        // of the measured time.
        platform::automation::AutomationHost host;
        platform::wordserver::Options options;
        options.showDocument = [](const std::filesystem::path&) {};
        platform::wordserver::registerWordServer(host, options);
        office::MSWordClass word;
        word.WINDOW = &host;
        word.CONTROL = 1;
        // ok chains every step, and each later step and loop is guarded by it, so nothing runs
        // after the first failure.
        bool ok = word.Start().ok() && word.OpenDoc(files.templ.string(), 1).ok();
        for (int i = 0; i < 200 && ok; ++i)
            ok = word.Replace(placeholder(i), "Значение " + std::to_string(i), 0, 0).value() == 1;
        ok = ok && word.GoBottom().ok();
        for (int i = 0; i < 200 && ok; ++i)
            ok = word.SetFormat("Times New Roman", 12, i % 2 ? 255 : 0, 1, 0, 0).ok() &&
                 word.SendText("Набранный текст номер " + std::to_string(i) + "\r\n").ok();
        ok = ok && word.Search("Нормы", 0, 1, 1, 0, 0, 0, 0, 0).value() == 1;
        // 144 moves of one cell right, each expected to report 1, fill 48 rows of three cells
        // below the header.
        for (int cell = 0; cell < 48 * 3 && ok; ++cell)
            ok = word.CursorRight(1, 12, 0).value() == 1 &&
                 word.SendText("ячейка " + std::to_string(cell)).ok();
        ok = ok && word.GoBottom().ok() && word.InsertImage(files.chart1.string(), 0, 1).ok() &&
             word.InsertImage(files.chart2.string(), 0, 1).ok() &&
             word.Save(files.out.string()).ok();
        // A failed step marks the benchmark as an error and ends it instead of timing an
        // incomplete report.
        if (!ok) {
            state.SkipWithError("a step of the report failed");
            break;
        }
    }
}
BENCHMARK(BM_WordReport)->Unit(benchmark::kMillisecond);

}  // namespace
