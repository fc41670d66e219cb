/*
 * Tests AutomationHost through a small fake server, and RecordingHost through its script.
 * HostFixture registers one factory under "Counter.Application" that counts how often it runs, and
 * it collects every error passed to the exception sink. Each test creates the server on numbered
 * controls, calls get and set with path texts, and checks the text replies, the faults and which
 * errors were reported. Together the tests expect values to come back as text, controls to share
 * one running application until it quits, and refused paths never to reach the server.
 */
#include "platform/automation/host.h"

#include <gtest/gtest.h>

#include "platform/automation/recording_host.h"

using namespace platform::automation;

namespace {

// A small object model: a counter, a truth value, one object with a name, a member that
// raises, and Quit.
class CounterServer : public Server {
  public:
    std::string name() const override { return "Counter"; }
    // Answers by the first member only. A path that starts with a reference is understood only as
    // "#3.Name", matching the reference that Obj hands out.
    Value get(const Path& path) override {
        if (!path.reference.empty()) {
            if (path.reference == "#3" && path.members.size() == 1 &&
                path.members[0].name == "Name")
                return Value::ofText("three");
            // The messages of thrown Exceptions become the error descriptions that the tests
            // compare.
            throw Exception("unknown object " + path.reference);
        }
        const std::string& m = path.members.at(0).name;
        // Pre-increment: the first Next answers 1, and after Count is set to 41 it answers 42.
        if (m == "Next") return Value::ofInt(++count);
        if (m == "Yes") return Value::ofBool(true);
        if (m == "No") return Value::ofBool(false);
        if (m == "Half") return Value::ofReal(0.5);
        if (m == "Obj") return Value::ofObject(3);
        if (m == "Nothing") return Value::empty();
        if (m == "Quit") {
            // hasQuit reports this flag; the attach test expects the host to detach every control
            // once it is set.
            quit = true;
            return Value::empty();
        }
        throw Exception("unknown member " + m);
    }
    void set(const Path& path, std::string_view value) override {
        // Count is the only writable member; std::stoi throws on a value that does not start with
        // a number.
        if (path.members.at(0).name != "Count") throw Exception("read-only");
        count = std::stoi(std::string(value));
    }
    bool hasQuit() const override { return quit; }

    int count = 0;
    bool quit = false;
};

struct HostFixture : ::testing::Test {
    HostFixture() {
        // The factory runs once per start of the application, so started counts starts, not Create
        // calls.
        host.registerServer("Counter.Application", [this] {
            ++started;
            return std::make_shared<CounterServer>();
        });
        // Every reported error is kept in order, for the reporting test to count and inspect.
        host.setExceptionSink([this](const Error& e) { reported.push_back(e); });
    }
    AutomationHost host;
    int started = 0;
    std::vector<Error> reported;
};

}  // namespace

// Control 1 was never given a server, so get and set both fail with NoServer and get still answers
// the kNoInterface text.
TEST_F(HostFixture, AControlWithoutServerAnswersNoInterface) {
    Reply r = host.get(1, "Application.Version");
    EXPECT_EQ(r.text, kNoInterface);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->fault, Fault::NoServer);
    r = host.set(1, "Visible", "1");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->fault, Fault::NoServer);
    EXPECT_FALSE(host.holdsServer(1));
}

TEST_F(HostFixture, CreateByIdentifierWithoutRegardToCase) {
    // The identifier is given in lower case and still matches the registration.
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "counter.application").ok());
    EXPECT_TRUE(host.holdsServer(1));
    EXPECT_EQ(host.get(1, "Next").text, "1");
    EXPECT_EQ(host.get(1, "Next").text, "2");

    // An identifier that was never registered fails with UnknownProgId and leaves control 2
    // without a server.
    const Reply unknown = host.setControl(2, ControlProperty::Create, "Sheets.Application");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error->fault, Fault::UnknownProgId);
    EXPECT_FALSE(host.holdsServer(2));
    EXPECT_EQ(host.get(2, "Next").text, kNoInterface);
}

TEST_F(HostFixture, ValuesComeBackAsText) {
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Counter.Application").ok());
    // Each member with the text its value must come back as: true as -1, false as 0, an object as
    // its reference, nothing as empty text, and a reference used as the start of a path.
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"Yes", "-1"}, {"No", "0"},     {"Half", "0.5"},
        {"Obj", "#3"}, {"Nothing", ""}, {"#3.Name", "three"},
    };
    for (const Case& c : cases) {
        const Reply r = host.get(1, c.path);
        EXPECT_TRUE(r.ok()) << c.path;
        EXPECT_EQ(r.text, c.text) << c.path;
    }
    // Setting Count to 41 makes the pre-incrementing Next answer 42.
    ASSERT_TRUE(host.set(1, "Count", "41").ok());
    EXPECT_EQ(host.get(1, "Next").text, "42");
}

TEST_F(HostFixture, ExceptionsAreReturnedAndReportedOnlyWhenAskedFor) {
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Counter.Application").ok());
    // With reporting off the error is still returned, with the server's name as its source, but
    // the sink receives nothing.
    Reply r = host.get(1, "Missing");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->fault, Fault::Exception);
    EXPECT_EQ(r.error->source, "Counter");
    EXPECT_EQ(r.error->description, "unknown member Missing");
    EXPECT_TRUE(reported.empty());

    ASSERT_TRUE(host.setControl(1, ControlProperty::ReportException, "1").ok());
    EXPECT_TRUE(host.reportsExceptions(1));
    // The three failures are an exception from get, one from set and a syntax error, and all three
    // are expected at the sink in that order.
    EXPECT_FALSE(host.get(1, "Missing").ok());
    EXPECT_FALSE(host.set(1, "Name", "x").ok());
    EXPECT_FALSE(host.get(1, "Next(").ok());  // syntax
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[1].description, "read-only");
    EXPECT_EQ(reported[2].fault, Fault::Syntax);

    // Turning reporting off again stops further reports, though the calls still fail.
    ASSERT_TRUE(host.setControl(1, ControlProperty::ReportException, "0").ok());
    EXPECT_FALSE(host.get(1, "Missing").ok());
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(HostFixture, APathThatDoesNotParseNeverReachesTheServer) {
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Counter.Application").ok());
    // The trailing dot is refused; the next Next answering 1 shows that the server's counter was
    // never touched.
    const Reply r = host.get(1, "Next.");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->fault, Fault::Syntax);
    EXPECT_EQ(host.get(1, "Next").text, "1");
}

TEST_F(HostFixture, ControlsAttachToTheRunningApplicationUntilItQuits) {
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Counter.Application").ok());
    ASSERT_TRUE(host.setControl(2, ControlProperty::Create, "Counter.Application").ok());
    // The second Create attaches to the running application instead of starting another, so the
    // factory has run once and both controls share one counter.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(host.get(1, "Next").text, "1");
    EXPECT_EQ(host.get(2, "Next").text, "2");  // the same application

    // Quitting through control 2 detaches control 1 as well; the next Create starts a fresh
    // application whose counter begins again at 1.
    EXPECT_TRUE(host.get(2, "Quit").ok());
    EXPECT_FALSE(host.holdsServer(1));
    EXPECT_EQ(host.get(1, "Next").text, kNoInterface);
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Counter.Application").ok());
    EXPECT_EQ(started, 2);
    EXPECT_EQ(host.get(1, "Next").text, "1");
}

TEST_F(HostFixture, DeactivateLetsGoAndLanguageIsKept) {
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "Counter.Application").ok());
    // Language takes a number; a value that is not a number is refused and the earlier 1033 stays.
    ASSERT_TRUE(host.setControl(1, ControlProperty::Language, "1033").ok());
    EXPECT_EQ(host.language(1), 1033);
    EXPECT_FALSE(host.setControl(1, ControlProperty::Language, "English").ok());
    EXPECT_EQ(host.language(1), 1033);
    // After Deactivate the control holds no server; Create cannot be executed and Deactivate
    // cannot be set.
    ASSERT_TRUE(host.executeControl(1, ControlProperty::Deactivate).ok());
    EXPECT_FALSE(host.holdsServer(1));
    EXPECT_FALSE(host.executeControl(1, ControlProperty::Create).ok());
    EXPECT_FALSE(host.setControl(1, ControlProperty::Deactivate, "1").ok());
}

// Walks a RecordingHost through its script and then compares the whole transcript, which holds
// refused calls as well as successful ones.
TEST(RecordingHost, RecordsCallsAndAnswersFromItsScript) {
    RecordingHost host;
    host.acceptServer("Word.Application");
    EXPECT_EQ(host.get(1, "Application.Version").text, kNoInterface);
    // This identifier was never accepted, so the Create fails and the control stays without a
    // server; the accepted one in lower case then succeeds.
    EXPECT_FALSE(host.setControl(1, ControlProperty::Create, "Excel.Application").ok());
    EXPECT_FALSE(host.holdsServer(1));
    ASSERT_TRUE(host.setControl(1, ControlProperty::Create, "word.application").ok());
    // The two scripted answers are used in order, then the default 7 for every later get.
    host.answer("Selection.Find.Execute", "-1");
    host.answer("Selection.Find.Execute", "0");
    host.setDefaultAnswer("7");
    EXPECT_EQ(host.get(1, "Selection.Find.Execute").text, "-1");
    EXPECT_EQ(host.get(1, "Selection.Find.Execute").text, "0");
    EXPECT_EQ(host.get(1, "Selection.Find.Execute").text, "7");
    // The raised exception fails only the first set; the second set of the same path succeeds.
    host.raise("Selection.Font.Bold", "refused");
    EXPECT_EQ(host.set(1, "Selection.Font.Bold", "1").error->fault, Fault::Exception);
    EXPECT_TRUE(host.set(1, "Selection.Font.Bold", "1").ok());
    // The double dot is a syntax error, and it is the one entry that syntaxErrors holds at the
    // end.
    EXPECT_EQ(host.get(1, "Selection..Bold").error->fault, Fault::Syntax);
    ASSERT_TRUE(host.executeControl(1, ControlProperty::Deactivate).ok());

    const std::vector<std::string> expected = {
        "get Application.Version",
        "control Create = Excel.Application",
        "control Create = word.application",
        "get Selection.Find.Execute",
        "get Selection.Find.Execute",
        "get Selection.Find.Execute",
        "set Selection.Font.Bold = 1",
        "set Selection.Font.Bold = 1",
        "get Selection..Bold",
        "execute Deactivate",
    };
    EXPECT_EQ(host.transcript(), expected);
    ASSERT_EQ(host.syntaxErrors().size(), 1u);
    // Deactivate has released control 1.
    EXPECT_FALSE(host.holdsServer(1));
}
