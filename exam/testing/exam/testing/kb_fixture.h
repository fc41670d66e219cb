/*
 * Writes a small knowledge-base file for tests and keeps it in a temporary folder. buildKnowledge
 * creates the file through a builder, adds rubric, indicator, sub-item, grade-text,
 * functional-system and spectral records, then finishes it. KnowledgeFolder makes the DataBase and
 * DataBase1 folders inside a QTemporaryDir and derives the table paths from them. build() writes
 * the knowledge file at those paths, and tables() opens one session on its first call and keeps it
 * for later calls.
 */
#pragma once
// A small knowledge base in a temporary folder for the examination library's tests: three
// rubrics (one without indicators), indicators with and without sub-items, an indicator
// numbered outside the five criteria, grade texts with gaps, the texts of the twelve functional
// systems and a spectral grid.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "dictionary/builder.h"
#include "dictionary/session.h"

namespace exam::testing {

inline dictionary::SpocRecord spocText(std::int16_t r, std::int16_t o, std::int16_t s,
                                       const std::string& text) {
    dictionary::SpocRecord x;
    x.NUM_R = r, x.NUM_O = o, x.NUM_S = s;
    x.MEM = text;
    return x;
}

inline dictionary::PncOcenkaRecord subItem(std::int16_t r, std::int16_t o, std::int16_t p,
                                           const std::string& name) {
    dictionary::PncOcenkaRecord x;
    x.NUM_R = r, x.NUM_O = o, x.NUM_PNC = p;
    x.NAME_PNC = name;
    // The five MEMO texts are the name with grades 1 to 5 appended, for example "HF 1" through "HF
    // 5".
    for (int m = 0; m < 5; ++m) x.MEMO[std::size_t(m)] = name + " " + std::to_string(m + 1);
    return x;
}

// Writes the knowledge-base file of the fixture.
inline void buildKnowledge(const std::filesystem::path& file) {
    auto b = dictionary::DatabaseBuilder::create(file, dictionary::FileKind::Knowledge);
    // ASSERT_TRUE returns from this void function on failure, so no later record is added after a
    // failed step.
    ASSERT_TRUE(b) << b.error().message;
    auto& kb = **b;
    ASSERT_TRUE(kb.add(dictionary::RubrRecord{1, "Функциональное состояние", ""}));
    ASSERT_TRUE(kb.add(dictionary::RubrRecord{2, "Рекомендации", ""}));
    ASSERT_TRUE(kb.add(dictionary::RubrRecord{3, "Третья рубрика", ""}));
    // Indicators and sub-items are added out of numeric order, so any ordering the tests see comes
    // from the reader, not from insertion.
    ASSERT_TRUE(kb.add(dictionary::OcenkaRecord{1, 7, "Лишний показатель", ""}));
    ASSERT_TRUE(kb.add(dictionary::OcenkaRecord{1, 5, "Подкорковые центры", ""}));
    ASSERT_TRUE(kb.add(dictionary::OcenkaRecord{1, 1, "Суммарный эффект", ""}));
    ASSERT_TRUE(kb.add(dictionary::OcenkaRecord{3, 2, "Автоматизм", ""}));
    ASSERT_TRUE(kb.add(subItem(1, 5, 3, "HF")));
    ASSERT_TRUE(kb.add(subItem(1, 5, 1, "VLF")));
    ASSERT_TRUE(kb.add(subItem(1, 5, 2, "LF")));
    ASSERT_TRUE(kb.add(subItem(3, 2, 4, "Прочее")));
    ASSERT_TRUE(kb.add(spocText(1, 0, 7, "Состояние 7")));
    ASSERT_TRUE(kb.add(spocText(2, 0, 7, "Рекомендации 7")));
    for (std::int16_t g = 1; g <= 5; ++g) {
        ASSERT_TRUE(kb.add(spocText(1, 1, g, "Эффект " + std::to_string(g))));
    }
    ASSERT_TRUE(kb.add(spocText(3, 2, 3, "Автоматизм 3")));
    for (std::int32_t k = 1; k <= 12; ++k) {
        dictionary::FsysRecord f;
        f.NUMBERCHANELL = k;
        const std::string n = std::to_string(k);
        f.MEMTXTMP = "гипер м" + n;
        f.MEMTXTMM = "гипо м" + n;
        f.MEMTXTWP = "гипер ж" + n;
        f.MEMTXTWM = "гипо ж" + n;
        ASSERT_TRUE(kb.add(f));
    }
    // The spectral grid of 0.005 Hz, each point on one channel, with its three texts.
    for (int i = 1; i <= 80; ++i) {
        dictionary::SpectrRecord r;
        // Point i lies at i * 0.005 Hz, so the grid runs from 0.005 to 0.4 Hz.
        r.FREQUENCY = i * 0.005;
        // Channels cycle 1 to 12. For example, i = 13 gives (12 % 12) + 1 = 1. Only the first of
        // the four slots is used, with weight 1.
        r.NUMBERCHANELL = {(i - 1) % 12 + 1, 0, 0, 0};
        r.VALUECHANELL = {1, 0, 0, 0};
        for (int m = 0; m < 3; ++m) {
            r.MEMTXT[std::size_t(m)] = "точка " + std::to_string(i) + " м" + std::to_string(m + 1);
            r.MEMTXTW[std::size_t(m)] = "точка " + std::to_string(i) + " ж" + std::to_string(m + 1);
        }
        ASSERT_TRUE(kb.add(r));
    }
    ASSERT_TRUE(kb.finish(true));
}

class KnowledgeFolder {
  public:
    KnowledgeFolder() {
        const std::filesystem::path root = dir_.path().toStdString();
        std::filesystem::create_directories(root / "DataBase");
        std::filesystem::create_directories(root / "DataBase1");
        paths = dictionary::tablePaths((root / "DataBase").string(), (root / "DataBase1").string());
    }

    void build() { buildKnowledge(paths.knowledge); }

    dictionary::Session& tables() {
        // The session is opened only once, and every later call returns the same one.
        if (!session_) {
            auto s = dictionary::Session::open(paths);
            if (!s) ADD_FAILURE() << s.error().message;
            session_ = std::move(*s);
        }
        return *session_;
    }

    // Public so that tests can reach single table files, such as the inspection file they damage.
    dictionary::TablePaths paths;

  private:
    // Declared before session_, so members are destroyed in reverse order and the session closes
    // before the folder is removed.
    QTemporaryDir dir_;
    std::unique_ptr<dictionary::Session> session_;
};

}  // namespace exam::testing
