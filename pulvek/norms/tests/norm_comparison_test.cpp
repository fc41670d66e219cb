#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pulvek/norms.h"

namespace pulvek {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The line of one norm field ("NGT:MATO").
std::string lineOf(const std::string& text, const std::string& field) {
    for (const std::string& line : lines(text)) {
        if (line.rfind(field + " ", 0) == 0) return line;
    }
    return {};
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class NormComparison : public ::testing::Test {
  protected:
    // Age 20, sex 1, 2-minute test: NGT:MATO 782.22..1173.33 ms, NGT:NN 102..153,
    // NGT:ES 4, NGT:IVR 30..400.
    NormaGroup norma = computeNorma(NormaInputs{.sex = 1,
                                                .ageYears = 20,
                                                .testingTimeMs = 120000,
                                                .moS = 0.8,
                                                .skoMs = 50,
                                                .standartByte = 0})
                           .value();
    std::unique_ptr<KorvanGroup> g = std::make_unique<KorvanGroup>();
};

TEST_F(NormComparison, OneLinePerNormFieldInStoredOrder) {
    std::vector<std::string> fields;
    forEachField(norma, [&](const char* name, const auto&) { fields.push_back(name); });
    const std::vector<std::string> text = lines(formatNormComparison(*g, norma));
    ASSERT_EQ(text.size(), fields.size() + 1);  // and the column heading
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(text[i + 1].rfind(fields[i] + " ", 0), 0u) << text[i + 1];
    }
}

TEST_F(NormComparison, MarksEachIndexAgainstItsNorm) {
    g->MATO = 782.3;    // ms, inside
    g->SKO = 90;        // outside 40..80
    g->RR_NORMA = 120;  // normal intervals, inside 102..153
    g->NTRUE = 5;       // not what NGT:NN bounds
    g->IVR = 30;        // open range: a bound is outside
    g->ES = 4;          // as many as the bound: outside
    g->GRES = 0;        // fewer than 1: inside
    g->RRMIN = 0.79;    // s: 790 ms > 782.22 ms, inside
    g->RRMAX = 1.18;    // s: 1180 ms >= 1173.33 ms, outside
    g->K_30_15 = 1.5;   // > 1.42, inside
    const std::string text = formatNormComparison(*g, norma);
    struct Case {
        const char* field;
        const char* mark;
        const char* value;
    };
    const Case cases[] = {
        {"NGT:MATO", "inside", "782.3"},  {"NGT:SKO", "OUTSIDE", "90"},
        {"NGT:NN", "inside", "120"},      {"NGT:IVR", "OUTSIDE", "30"},
        {"NGT:ES", "OUTSIDE", "4"},       {"NGT:GRES", "inside", "0"},
        {"NGT:RRMIN", "inside", "790"},   {"NGT:RRMAX", "OUTSIDE", "1180"},
        {"NGT:K_30_15", "inside", "1.5"},
    };
    for (const Case& c : cases) {
        const std::string line = lineOf(text, c.field);
        EXPECT_TRUE(endsWith(line, c.mark)) << line;
        EXPECT_NE(line.find(std::string(" ") + c.value + " "), std::string::npos) << line;
    }
    // Norms with no stored index of their own carry no mark.
    for (const char* field : {"NGT:TINN", "NGT:GISTNORMA"}) {
        const std::string line = lineOf(text, field);
        EXPECT_FALSE(endsWith(line, "inside") || endsWith(line, "OUTSIDE")) << line;
    }
}

}  // namespace
}  // namespace pulvek
