// Every command the classes can emit is a sentence of the automation language, whatever the
// texts they carry: quotes, commas, blanks, parentheses and line breaks; and a text argument
// arrives as the text it was.

#include <gtest/gtest.h>

#include <algorithm>

#include "grammar_steps.h"
#include "platform/automation/recording_host.h"

using namespace office;
using platform::automation::Argument;
using platform::automation::parsePath;
using platform::automation::Path;
using platform::automation::RecordingHost;

namespace {

const std::vector<std::string>& nastyTexts() {
    static const std::vector<std::string> texts = {
        "Say \"hi\", (then) leave",
        "строка 1\r\nстрока 2\r\n",
        "  blanks around  ",
        "a,b)c(d",
        "C:\\Мои документы\\Отчёт \"2024\".doc",
        std::string(300, '"'),
        "#12.Text",
        "True",
        "=SUM(A1:A3)",
    };
    return texts;
}

// Runs each step alone against a fresh transcript: every path it sent parses, and the texts
// it must carry are among its text arguments.
void checkSteps(RecordingHost& host, const std::vector<office::testing::Step>& steps,
                const std::string& text) {
    for (const auto& step : steps) {
        host.clearTranscript();
        step.call();
        std::vector<std::string> carried;
        for (const std::string& line : host.transcript()) {
            std::string path;
            if (line.rfind("get ", 0) == 0)
                path = line.substr(4);
            else if (line.rfind("set ", 0) == 0)
                path = line.substr(4, line.find(" = ") - 4);
            else
                continue;
            auto parsed = parsePath(path);
            if (!std::holds_alternative<Path>(parsed)) {
                ADD_FAILURE() << step.name << " sent what does not parse: " << path;
                continue;
            }
            for (const auto& m : std::get<Path>(parsed).members)
                for (const Argument& a : m.arguments)
                    if (a.kind == Argument::Kind::Text) carried.push_back(a.text);
        }
        EXPECT_FALSE(host.transcript().empty()) << step.name << " sent nothing";
        for (const std::string& expected : step.carries)
            EXPECT_NE(std::find(carried.begin(), carried.end(), expected), carried.end())
                << step.name << " did not carry \"" << expected << "\"";
    }
    EXPECT_TRUE(host.syntaxErrors().empty()) << text;
}

}  // namespace

TEST(Grammar, EveryWordCommandParsesWhateverTextItCarries) {
    for (const std::string& text : nastyTexts()) {
        RecordingHost host;
        host.attachServer(1);
        host.setDefaultAnswer("-1");
        host.answer("Selection.Find.Execute", "-1");  // one turn of the merge loop
        for (int i = 0; i < 4; ++i) host.answer("Selection.Find.Execute", "0");
        host.answer("Selection.Range", "#12");
        host.answer("ActiveDocument.Range(-1,5)", "#3");
        MSWordClass word;
        word.WINDOW = &host;
        word.CONTROL = 1;
        checkSteps(host, office::testing::wordSteps(word, text), text);
    }
}
