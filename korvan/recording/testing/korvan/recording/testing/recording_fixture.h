/*
 * Gives the recording window tests a fixture built on the shell fixture. It holds a LibraryHost
 * whose device factory makes the device named by deviceDescription on the fixture's clock,
 * optionally wrapped in a FilterSpy, and the Services that join the session to that host. The
 * constructor points the shell at its data folders, fixes the desktop's day and time, and writes a
 * knowledge base. Tests then add a patient, open a window and drive the recording with step, run
 * or runUntil. trueBeats and spy reach through the host to the device it made, so they have
 * something to show only after a window has loaded the library.
 */
#pragma once
// What the recording window tests share: the main program's window fixture (korvan/shell/testing)
// with its data folders and a knowledge base, today 14 March 2007 at 11:15:30, and the
// acquisition library on the same virtual clock with a simulated patient. The window's own timer
// and the library's timers run on that clock; moving it on and then delivering the posted
// messages is one step of a live recording.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/builder.h"
#include "dictionary/dates.h"
#include "dictionary/session.h"
#include "korvan/recording/services.h"
#include "korvan/recording/testing_window.h"
#include "korvan/shell/testing/shell_fixture.h"
#include "platform/memory_windows.h"
#include "platform/qt_windows.h"
#include "platform/vasto2_sim.h"
#include "pulvek/exports.h"

namespace korvan::recording::testing {

namespace fs = std::filesystem;
using shell::testing::app;

// A device that passes everything to another and notes how the library sets its filters.
class FilterSpy final : public platform::vasto2::Device {
  public:
    // Takes ownership of the wrapped device. Every call below forwards to it with its arguments
    // unchanged and returns its result as given.
    explicit FilterSpy(std::unique_ptr<platform::vasto2::Device> inner)
        : inner_(std::move(inner)) {}
    // Entries are kept in call order: "Start" and "Stop" for acquisition, and each filter setter
    // with its numbers, e.g. HFSet(h, 250, 0.5, 2) adds "HFSet 250 0.5 2". No other call leaves an
    // entry.
    std::vector<std::string> calls;
    // The wrapped device itself; trueBeats needs it because the simulator is looked up on that
    // device, not on the spy.
    platform::vasto2::Device& inner() { return *inner_; }

    platform::vasto2::Long Vt2GetID(platform::vasto2::Long i) override {
        return inner_->Vt2GetID(i);
    }
    platform::vasto2::Long Vt2Info(platform::vasto2::Long id, platform::vasto2::DeviceInfo& info,
                                   platform::vasto2::Long size) override {
        return inner_->Vt2Info(id, info, size);
    }
    platform::vasto2::Long Vt2Open(platform::vasto2::Long id) override {
        return inner_->Vt2Open(id);
    }
    platform::vasto2::Long Vt2Reset(platform::vasto2::Long id) override {
        return inner_->Vt2Reset(id);
    }
    platform::vasto2::Long Vt2SetSampling(platform::vasto2::Long id,
                                          platform::vasto2::Long rate) override {
        return inner_->Vt2SetSampling(id, rate);
    }
    platform::vasto2::Long Vt2GetSampling(platform::vasto2::Long id,
                                          platform::vasto2::Long& rate) override {
        return inner_->Vt2GetSampling(id, rate);
    }
    platform::vasto2::Long Vt2GetResolution(platform::vasto2::Long id,
                                            platform::vasto2::Long& r) override {
        return inner_->Vt2GetResolution(id, r);
    }
    // The call is noted before it is forwarded, so it appears in calls even when the inner device
    // fails it.
    platform::vasto2::Long Vt2Start(platform::vasto2::Long id) override {
        calls.push_back("Start");
        return inner_->Vt2Start(id);
    }
    platform::vasto2::Long Vt2Stop(platform::vasto2::Long id) override {
        calls.push_back("Stop");
        return inner_->Vt2Stop(id);
    }
    platform::vasto2::Long Vt2Read(platform::vasto2::Long id, platform::vasto2::Long* b,
                                   platform::vasto2::Long bytes,
                                   platform::vasto2::Long& count) override {
        return inner_->Vt2Read(id, b, bytes, count);
    }
    platform::vasto2::Long Vt2Close(platform::vasto2::Long id) override {
        return inner_->Vt2Close(id);
    }
    platform::vasto2::Long HFCreate() override { return inner_->HFCreate(); }
    platform::vasto2::Long HFSet(platform::vasto2::Long h, double rate, double p3,
                                 double p4) override {
        calls.push_back("HFSet " + number(rate) + " " + number(p3) + " " + number(p4));
        return inner_->HFSet(h, rate, p3, p4);
    }
    platform::vasto2::Long HFProcess32(platform::vasto2::Long h, const platform::vasto2::Long* s,
                                       platform::vasto2::Long* d,
                                       platform::vasto2::Long n) override {
        return inner_->HFProcess32(h, s, d, n);
    }
    platform::vasto2::Long HFDestroy(platform::vasto2::Long h) override {
        return inner_->HFDestroy(h);
    }
    platform::vasto2::Long WFCreate() override { return inner_->WFCreate(); }
    platform::vasto2::Long WFSet(platform::vasto2::Long h, double rate, double p3,
                                 double p4) override {
        calls.push_back("WFSet " + number(rate) + " " + number(p3) + " " + number(p4));
        return inner_->WFSet(h, rate, p3, p4);
    }
    platform::vasto2::Long WFProcess32(platform::vasto2::Long h, const platform::vasto2::Long* s,
                                       platform::vasto2::Long* d,
                                       platform::vasto2::Long n) override {
        return inner_->WFProcess32(h, s, d, n);
    }
    platform::vasto2::Long WFDestroy(platform::vasto2::Long h) override {
        return inner_->WFDestroy(h);
    }
    platform::vasto2::Long AFCreate() override { return inner_->AFCreate(); }
    platform::vasto2::Long AFSetEx(platform::vasto2::Long h, double rate, double p3) override {
        calls.push_back("AFSetEx " + number(rate) + " " + number(p3));
        return inner_->AFSetEx(h, rate, p3);
    }
    platform::vasto2::Long AFProcess32(platform::vasto2::Long h, const platform::vasto2::Long* s,
                                       platform::vasto2::Long* d,
                                       platform::vasto2::Long n) override {
        return inner_->AFProcess32(h, s, d, n);
    }
    platform::vasto2::Long AFDestroy(platform::vasto2::Long h) override {
        return inner_->AFDestroy(h);
    }

  private:
    // %g drops trailing zeros, so 35.0 reads "35" and 0.5 reads "0.5"; it keeps at most six
    // significant digits and switches to exponent form for large values, 1e6 giving "1e+06".
    static std::string number(double x) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", x);
        return b;
    }
    std::unique_ptr<platform::vasto2::Device> inner_;
};

class RecordingFixture : public shell::testing::ShellFixture {
  public:
    // The lambda reads deviceDescription and spyOnFilters only when the host asks for a device. A
    // test may therefore change either after construction, as long as it does so before opening a
    // window.
    explicit RecordingFixture(
        std::string device = "sim:preset=plain,hr=72,rsa=45,slow=25,jitter=12,seed=11")
        : deviceDescription(std::move(device)),
          host(windows, timers, ui,
               [this](std::string* problem) -> std::unique_ptr<platform::vasto2::Device> {
                   // When makeDevice yields nothing or spying is off, the device goes to the host
                   // as made. Otherwise the host owns the spy, and spy_ keeps a non-owning pointer
                   // to it.
                   auto d = platform::vasto2::makeDevice(deviceDescription, clock, problem);
                   if (!d || !spyOnFilters) return d;
                   auto spy = std::make_unique<FilterSpy>(std::move(d));
                   spy_ = spy.get();
                   return spy;
               }),
          services(session, host) {
        useDataFolders();
        // With day and time fixed, anything the window stamps with the desktop's date is the same
        // in every run.
        desktop.todayValue = dictionary::dayNumber(2007, 3, 14);
        desktop.clockValue = dictionary::clockValue(11, 15, 30);
        writeKnowledge();
    }
    ~RecordingFixture() {
        // A test that left the library loaded must not hand it to the next one.
        KillKorvanLibrary();
    }

    // Inserts a fixed patient. On a failed insert the test is marked failed and the returned id is
    // 0, while the record is still returned.
    dictionary::Stored<dictionary::PersonRecord> addPatient(
        const std::string& number = "00001/07/П",
        std::int32_t birthday = dictionary::dayNumber(1970, 5, 20)) {
        dictionary::PersonRecord p;
        p.NUMBER = number;
        p.FIRSTNAME = "Иванов";
        p.SECONDNAME = "Иван";
        p.LASTNAME = "Петрович";
        p.BIRTHDAY = birthday;
        p.SEX = 1;
        p.THEME = "Спорт";
        p.FACTORMODE = 1;
        auto id = tables().persons().insert(p);
        if (!id) ADD_FAILURE() << id.error().message;
        return {id ? *id : 0, p};
    }

    // The recording window of a patient, shown: its library is loaded (or refused).
    std::unique_ptr<TestingWindow> openWindow(const dictionary::PersonRecord& patient) {
        auto w = std::make_unique<TestingWindow>(services, tables(), patient);
        w->show();
        return w;
    }

    // One step of a live recording: the clock moves on 10 ms, the library's timers run and
    // its messages reach the window.
    void step() {
        // The timers fire first and post their messages, and sendPostedEvents then delivers them.
        // After a step, the window has therefore seen everything those 10 ms produced.
        timers.advance(10);
        QCoreApplication::sendPostedEvents();
    }
    void run(std::int64_t ms) {
        // Rounds up to whole steps: run(25) steps at 0, 10 and 20, moving the clock 30 ms.
        for (std::int64_t t = 0; t < ms; t += 10) step();
    }
    // Runs until the predicate holds or the limit has passed; true when it held.
    bool runUntil(const std::function<bool()>& done, std::int64_t limitMs) {
        // The predicate is checked before each step and once after the last. A limit of 0 only
        // checks it, and a predicate already true costs no step.
        for (std::int64_t t = 0; t < limitMs; t += 10) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // The simulated patient's true beat times, ms of patient time.
    std::vector<double> trueBeats() {
        platform::vasto2::Device* d = host.device();
        // With spying on, the host holds the spy, so the simulator is looked up on the device
        // inside it.
        if (spy_ && d == spy_) d = &spy_->inner();
        // With no device yet, or one that simulatorOf does not recognise, the list stays empty.
        const platform::vasto2::EcgSimulator* sim = d ? platform::vasto2::simulatorOf(*d) : nullptr;
        std::vector<double> out;
        // Beats of kind Dropped are left out; the others keep the simulator's order.
        if (sim)
            for (const auto& b : sim->beats())
                if (b.kind != platform::vasto2::BeatKind::Dropped) out.push_back(b.timeMs);
        return out;
    }
    // Null unless a device was made with spyOnFilters set. It points into the host's device and is
    // valid only while the host holds that device.
    FilterSpy* spy() { return spy_; }

  private:
    // The conclusions the summary names: rubric 1, grade 0, one text per conclusion number.
    void writeKnowledge() {
        // A fatal ASSERT here returns from this function only. The constructor still finishes, and
        // the failure is reported against the test.
        auto b =
            dictionary::DatabaseBuilder::create(paths().knowledge, dictionary::FileKind::Knowledge);
        ASSERT_TRUE(b) << b.error().message;
        ASSERT_TRUE((*b)->add(dictionary::RubrRecord{1, "Заключение", ""}));
        ASSERT_TRUE((*b)->add(dictionary::OcenkaRecord{1, 0, "Общее", ""}));
        // Twelve conclusions, numbered 1 to 12, each under rubric 1 and grade 0, with text
        // "Заключение №k".
        for (std::int16_t k = 1; k <= 12; ++k) {
            dictionary::SpocRecord s;
            s.NUM_R = 1;
            s.NUM_O = 0;
            s.NUM_S = k;
            s.SUBNAM_O = "Заключение №" + std::to_string(k);
            ASSERT_TRUE((*b)->add(s));
        }
        ASSERT_TRUE((*b)->finish(true));
    }

  public:
    std::string deviceDescription;
    bool spyOnFilters = false;

  private:
    // Set by the device factory; not owned.
    FilterSpy* spy_ = nullptr;

  public:
    platform::QtWindowSystem windows;
    platform::ScriptedUi ui;
    // Declared after windows and ui, which it is built from, and before services, which is built
    // from it. Member order, not the initializer list, decides this, so reordering these
    // declarations would pass unbuilt members.
    LibraryHost host;
    Services services;
};

}  // namespace korvan::recording::testing
