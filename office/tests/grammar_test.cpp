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
        (void)step.call();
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
        EXPECT_EQ(!host.transcript().empty(), step.sends) << step.name;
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

namespace {

struct Yes : Prompter {
    bool askYesNo(std::string_view, std::string_view) override { return true; }
    void inform(std::string_view, std::string_view) override {}
};

}  // namespace

TEST(Grammar, EveryExcelCommandParsesWhateverTextItCarries) {
    for (const std::string& text : nastyTexts()) {
        RecordingHost host;
        host.attachServer(1);
        host.setDefaultAnswer("-1");
        MSExcelClass excel;
        excel.WINDOW = &host;
        excel.CONTROL = 1;
        checkSteps(host, office::testing::excelSteps(excel, text), text);
    }
}

TEST(Grammar, EveryOutlookCommandParsesWhateverTextItCarries) {
    for (const std::string& text : nastyTexts()) {
        RecordingHost host;
        host.attachServer(1);
        host.setDefaultAnswer("#5");  // every read of an object gives a reference
        MSOutlookClass outlook;
        outlook.WINDOW = &host;
        outlook.CONTROL = 1;
        Yes yes;
        outlook.prompter = &yes;
        outlook.NAMESPACE = "#1";
        for (std::string* folder :
             {&outlook.CALENDAR, &outlook.CONTACTS, &outlook.INBOX, &outlook.JOURNAL,
              &outlook.NOTES, &outlook.OUTBOX, &outlook.SENTMAIL, &outlook.TASKS})
            *folder = "#2";
        outlook.OBJECT = "#3";
        checkSteps(host, office::testing::outlookSteps(outlook, text), text);
    }
}

// Excel and Outlook have no server here: creating them leaves the control empty, the
// running state stays 0, and every operation says it failed instead of carrying on.
TEST(WithoutServer, EveryOperationReportsThatNoApplicationAnswers) {
    platform::automation::AutomationHost host;
    MSExcelClass excel;
    MSOutlookClass outlook;
    MSWordClass word;  // no Word server registered on this host either
    const Status excelStarted = excel.Init(&host, 1, 1, 1, 1);
    ASSERT_FALSE(excelStarted.ok());
    EXPECT_EQ(excelStarted.error().code, ErrorCode::UnknownServer);
    const Status outlookStarted = outlook.Init(&host, 2, 1, 0, 0);
    ASSERT_FALSE(outlookStarted.ok());
    EXPECT_EQ(outlookStarted.error().code, ErrorCode::UnknownServer);
    EXPECT_TRUE(outlook.NAMESPACE.empty());
    word.WINDOW = &host;
    word.CONTROL = 3;
    EXPECT_EQ(word.Start().error().code, ErrorCode::UnknownServer);
    Yes yes;
    outlook.prompter = &yes;

    const std::string text = "Отчёт";
    std::vector<office::testing::Step> steps = office::testing::excelSteps(excel, text);
    for (auto& s : office::testing::outlookSteps(outlook, text)) steps.push_back(s);
    for (auto& s : office::testing::wordSteps(word, text)) steps.push_back(s);
    for (const auto& step : steps) {
        if (!step.sends) continue;  // nothing to refuse
        if (step.name == "IsRunning") {
            EXPECT_TRUE(step.call());  // not running is an answer
            continue;
        }
        EXPECT_FALSE(step.call()) << step.name << " reported success without a server";
    }
    for (MSOfficeClass* app : std::initializer_list<MSOfficeClass*>{&excel, &outlook, &word}) {
        EXPECT_EQ(app->IsRunning().value(), 0);
        EXPECT_EQ(app->GetFont().value(), fit255("0"));
    }
    EXPECT_FALSE(host.holdsServer(1));
    EXPECT_FALSE(host.holdsServer(2));
    EXPECT_FALSE(host.holdsServer(3));
}
