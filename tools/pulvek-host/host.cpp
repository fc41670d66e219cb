/*
 * Command-line parsing and the two console runs of the test host. parseOptions turns the arguments
 * into Options and throws std::invalid_argument with a message on any bad value or combination;
 * main turns that into usage and an exit code. runConsole installs a virtual clock, in-memory
 * windows, a scripted UI and a device into the library, drives a recording in 10-ms steps and
 * reacts to the messages the library posts. runRrMode instead feeds a series of RR intervals
 * straight to the analysis. Both end in printResults and, on request, writeBlob, which read the
 * library's result groups back through its exported addresses.
 */
#include "host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/memory_windows.h"
#include "platform/text_file.h"
#include "platform/vasto2_sim.h"
#include "platform/virtual_time.h"
#include "pulvek/beat_score.h"
#include "pulvek/exports.h"
#include "pulvek/norms.h"
#include "pulvek/report.h"
#include "pulvek/rr_text.h"

namespace pulvek_host {

namespace {

// Parses the whole string as an int. stoi's own exceptions (no digits, out of range) and leftover
// characters all end in the same invalid_argument naming the option; for example "12x" stops with
// used 2 of 3 and is refused.
int toInt(const std::string& name, const std::string& v) {
    std::size_t used = 0;
    int x = 0;
    try {
        x = std::stoi(v, &used);
    } catch (...) {
        used = 0;
    }
    if (used != v.size() || v.empty())
        throw std::invalid_argument(name + " needs a whole number, not '" + v + "'");
    return x;
}

// Same rule as toInt for doubles, so "1.5s" or "" is refused with the option's name; "nan" and
// "inf" parse fully and are then refused by the finiteness check.
double toDouble(const std::string& name, const std::string& v) {
    std::size_t used = 0;
    double x = 0;
    try {
        x = std::stod(v, &used);
    } catch (...) {
        used = 0;
    }
    // "nan" and "inf" read as numbers but mean nothing as a time or a speed.
    if (used != v.size() || v.empty() || !std::isfinite(x))
        throw std::invalid_argument(name + " needs a number, not '" + v + "'");
    return x;
}

// The library's result group as its exported address holds it.
std::unique_ptr<pulvek::KorvanGroup> exportedKorvan() {
    // Reads kKorvanGroupBytes bytes at the library's exported address into a newly allocated
    // group, so the result reflects whatever the library holds at the time of the call.
    auto korvan = std::make_unique<pulvek::KorvanGroup>();
    // NOLINTBEGIN(performance-no-int-to-ptr): the interface hands addresses over as integers
    pulvek::readBytes(
        std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(
            reinterpret_cast<const std::uint8_t*>(GetKorvanAddress()), pulvek::kKorvanGroupBytes),
        *korvan);
    // NOLINTEND(performance-no-int-to-ptr)
    return korvan;
}

}  // namespace

std::string usage() {
    return "usage: pulvek-host [options]\n"
           "  --device DEVICE      sim[:key=value,...] | none | playback:FILE  (default sim;\n"
           "                       the environment variable KORVAN_DEVICE overrides it)\n"
           "  --unplug-at S        a simulated device is unplugged after S seconds\n"
           "  --minutes 2|5        test duration (default 2)\n"
           "  --sex 1|2 --age N    the patient (age in whole years)\n"
           "  --standart N         band convention (0 or other)\n"
           "  --lead 1..6          lead to derive (default 2, lead II)\n"
           "  --import FILE --type 1|2|11|12   record from a signal import file\n"
           "  --reference FILE     score the detected beats against a reference (ms, code)\n"
           "  --rr FILE            analyse a series of RR intervals (ms, one a line)\n"
           "  --blob FILE          write the examination's analysis BLOB\n"
           "  --norms              print the norms of the patient next to the indices\n"
           "  --real-time          run on the wall clock (default: as fast as possible)\n"
           "  --window [--speed X] [--screenshot PNG [--screenshot-at S]]  show the live trace\n"
           "  --second-init        call the initialisation twice, report the second status\n"
           "  --quiet              do not list every posted message\n";
}

// Walks argv from index 1, and value() consumes the next argument, so "--age 30" moves i past 30
// and a flag at the end without its value throws. --help throws an empty message, which main
// treats as a plain request for usage. Range and combination checks run only after the loop, so
// option order does not matter, and the first failing check is the one reported.
Options parseOptions(int argc, char** argv) {
    Options o;
    bool unplugGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--device")
            o.device = value();
        else if (a == "--unplug-at") {
            o.unplugAtS = toDouble(a, value());
            // Records that --unplug-at was given, so an explicit 0 is refused below while the
            // default 0 means no unplugging.
            unplugGiven = true;
        } else if (a == "--minutes")
            o.minutes = toInt(a, value());
        else if (a == "--sex")
            o.sex = toInt(a, value());
        else if (a == "--age")
            o.age = toInt(a, value());
        else if (a == "--standart")
            o.standart = toInt(a, value());
        else if (a == "--lead")
            o.lead = toInt(a, value());
        else if (a == "--type")
            o.testType = toInt(a, value());
        else if (a == "--import")
            o.importFile = value();
        else if (a == "--reference")
            o.referenceFile = value();
        else if (a == "--rr")
            o.rrFile = value();
        else if (a == "--blob")
            o.blobFile = value();
        else if (a == "--norms")
            o.printNorms = true;
        else if (a == "--real-time")
            o.realTime = true;
        else if (a == "--window")
            o.window = true;
        else if (a == "--speed")
            o.speed = toDouble(a, value());
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--screenshot-at")
            o.screenshotAtS = toDouble(a, value());
        else if (a == "--second-init")
            o.secondInit = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--help" || a == "-h")
            throw std::invalid_argument("");
        else
            throw std::invalid_argument("unknown option " + a);
    }
    if (o.minutes != 2 && o.minutes != 5) throw std::invalid_argument("--minutes is 2 or 5");
    if (o.testType != 0 && o.testType != 1 && o.testType != 2 && o.testType != 11 &&
        o.testType != 12)
        throw std::invalid_argument("--type is 1, 2, 11 or 12");
    // Exclusive pairing: a test type other than 0 needs --import, and --import needs a type. For
    // example, --type 11 alone gives true != false and throws.
    if ((o.testType != 0) != !o.importFile.empty())
        throw std::invalid_argument("--import and --type go together");
    // Checked even without --window; the default speed of 1.0 passes.
    if (o.speed <= 0) throw std::invalid_argument("--speed must be positive");
    if (unplugGiven && o.unplugAtS <= 0)
        throw std::invalid_argument("--unplug-at needs a time in seconds after the start");
    if (o.lead < 1 || o.lead > 6)
        throw std::invalid_argument("--lead is 1 to 6 (I, II, III, aVR, aVL, aVF)");
    if (o.sex != 1 && o.sex != 2) throw std::invalid_argument("--sex is 1 (male) or 2 (female)");
    if (o.age < 0) throw std::invalid_argument("--age is in whole years, 0 or more");
    if (o.screenshotAtS < 0) throw std::invalid_argument("--screenshot-at must not be negative");
    // The score is made only after a console recording, so --reference is refused together with
    // the RR mode or the window.
    if (!o.referenceFile.empty() && (!o.rrFile.empty() || o.window))
        throw std::invalid_argument(
            "--reference scores a recording; it goes with neither --rr "
            "nor --window");
    return o;
}

// Starts from the setting, which KORVAN_DEVICE may override. Only a description that begins with
// "sim" (rfind at 0 is a prefix test) can take an unplug time, appended as one more key: "sim"
// with 30 becomes "sim:unplug=30.000000", and "sim:seed=3" becomes "sim:seed=3,unplug=30.000000".
// The throw reaches main, which exits 2.
std::string deviceDescription(const Options& opt) {
    std::string description = platform::vasto2::deviceDescriptionFor(opt.device);
    if (opt.unplugAtS > 0) {
        if (description.rfind("sim", 0) != 0)
            throw std::invalid_argument("--unplug-at needs a simulated device");
        description += (description == "sim" ? ":" : ",") + std::string("unplug=") +
                       std::to_string(opt.unplugAtS);
    }
    return description;
}

// Reads at most 64 MiB through readInputFile, whose message explains refused files such as
// folders, pipes or devices. Each non-blank line must hold exactly a non-negative integer time and
// one code word; a bad time or a third field rejects the whole file.
std::optional<std::vector<std::int64_t>> readReference(const std::string& path,
                                                       std::string& error) {
    platform::text::InputError why;
    const auto text = platform::text::readInputFile(path, 64 * 1024 * 1024, &why);
    if (!text) {
        error = "--reference: " + why.message;
        return std::nullopt;
    }
    std::vector<std::int64_t> reference;  // sample numbers: sample 1 is time 0
    std::istringstream lines(*text);
    std::string line;
    // The line number counts blank lines too, so an error names the line as it appears in the
    // file.
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        // Drops a trailing CR so that a blank line in a CR LF file is still seen as blank below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream fields(line);
        std::int64_t ms = 0;
        std::string code, rest;
        if (!(fields >> ms >> code) || ms < 0 || (fields >> rest)) {
            error = "--reference: line " + std::to_string(number) + " of " + path +
                    " is not a time in ms and a beat code";
            return std::nullopt;
        }
        // Time 0 ms becomes sample 1, so "12 N" is stored as 13; each millisecond is taken as one
        // sample.
        reference.push_back(ms + 1);
    }
    // A file that is empty or all blank is an error rather than an empty score.
    if (reference.empty()) {
        error = "--reference: " + path + " holds no beats";
        return std::nullopt;
    }
    return reference;
}

// Unknown message numbers print as "?" next to the number.
std::string messageName(std::uint32_t message) {
    switch (message) {
        case pulvek::kMsgTestComplete:
            return "TESTCOMPLETE";
        case pulvek::kMsgDeviceError:
            return "DEVICEERROR";
        case pulvek::kMsgNewRR:
            return "NEWRR";
        case pulvek::kMsgLowQuality:
            return "LOWQUALITY";
        case pulvek::kMsgDetectionArmed:
            return "DETECTIONARMED";
        default:
            return "?";
    }
}

// Builds the BLOB from the library's current result and extremum groups, both read at their
// exported addresses.
bool writeBlob(const std::string& path, std::ostream& err) {
    // NOLINTBEGIN(performance-no-int-to-ptr): the interface hands addresses over as integers
    const auto* korvan = reinterpret_cast<const std::uint8_t*>(GetKorvanAddress());
    const auto* extremum = reinterpret_cast<const std::uint8_t*>(GetExtremumAddress());
    // NOLINTEND(performance-no-int-to-ptr)
    const auto blob = pulvek::makeAnalysisBlob(
        std::span<const std::uint8_t, pulvek::kKorvanGroupBytes>(korvan, pulvek::kKorvanGroupBytes),
        std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(extremum,
                                                                   pulvek::kExtremumGroupBytes));
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(blob.data()), std::streamsize(blob.size()));
    f.close();
    // A failed open, write or close each leaves the stream failed, so this one check after close
    // covers all three.
    if (!f) {
        err << "cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Prints the index report from both result groups read back from the library. With --norms it also
// fetches the norm group for the patient's sex and age and prints the comparison.
void printResults(const Options& opt, std::ostream& out) {
    const std::unique_ptr<pulvek::KorvanGroup> korvan = exportedKorvan();
    const pulvek::KorvanGroup& k = *korvan;
    pulvek::ExtremumGroup e;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the interface hands addresses over as integers
    const auto* eb = reinterpret_cast<const std::uint8_t*>(GetExtremumAddress());
    pulvek::readBytes(
        std::span<const std::uint8_t, pulvek::kExtremumGroupBytes>(eb, pulvek::kExtremumGroupBytes),
        e);
    pulvek::writeIndexReport(out, k, e);
    if (opt.printNorms) {
        // The band convention is set before GetNormaAddress is called, so the norm lookup follows
        // --standart.
        SetStandart(std::uint8_t(opt.standart));
        // NOLINTBEGIN(performance-no-int-to-ptr): the interface hands addresses over as integers
        const auto* nb =
            reinterpret_cast<const std::uint8_t*>(GetNormaAddress(std::uint8_t(opt.sex), opt.age));
        // NOLINTEND(performance-no-int-to-ptr)
        pulvek::NormaGroup n;
        pulvek::readBytes(
            std::span<const std::uint8_t, pulvek::kNormaGroupBytes>(nb, pulvek::kNormaGroupBytes),
            n);
        out << "\nNorms for sex " << opt.sex << ", age " << opt.age << ":\n"
            << pulvek::formatNormComparison(k, n);
    }
}

// Takes the detected peaks from the result group up to the library's last peak sample and scores
// them against the reference sample numbers. The percentages print with two decimals in a fixed
// phrase that the host's test reads back with sscanf.
void scoreAgainstReference(const std::string& path, const std::vector<std::int64_t>& reference,
                           std::ostream& out) {
    const auto korvan = exportedKorvan();
    const auto peaks = pulvek::detectedPeaks(*korvan, GetLastPeakSample());
    const pulvek::BeatScore s = pulvek::scoreBeats(peaks, reference, 150);
    out << std::fixed << std::setprecision(2) << "Detector against " << path << ": "
        << s.truePositive << " beats found, " << s.falseNegative << " missed, " << s.falsePositive
        << " extra (delay " << s.delay << " ms); sensitivity " << s.sensitivity()
        << " %, positive predictivity " << s.positivePredictivity() << " %\n";
}

bool importSucceeded(const Options& opt) {
    // Type 0 is a device recording with nothing to import; any other type needs the import to have
    // loaded more than zero items, as GetImportedCount reports.
    return opt.testType == 0 || GetImportedCount() > 0;
}

// Needs no device or windows: the series goes straight to completeWithSeries, whose value is
// printed as KGT:VALIDTESTING. Exits 2 for an unreadable series, 1 when the BLOB cannot be
// written, and 0 otherwise.
int runRrMode(const Options& opt, std::ostream& out, std::ostream& err) {
    const pulvek::RRTextResult series = pulvek::readRRTextFile(opt.rrFile);
    if (!series.ok()) {
        err << "pulvek-host: " << series.error->message << "\n";
        return 2;
    }
    const std::vector<std::int32_t>& rr = series.rrMs;
    SetStandart(std::uint8_t(opt.standart));
    // Test length in ms: 300000 for five minutes, and 120000 otherwise (parseOptions allows only 2
    // besides 5).
    const std::int32_t testMs = opt.minutes == 5 ? 300000 : 120000;
    const auto valid = pulvek::completeWithSeries(rr, testMs, std::uint8_t(opt.sex), opt.age);
    out << "RR series of " << rr.size() << " intervals from " << opt.rrFile << "; KGT:VALIDTESTING "
        << valid << "\n";
    // Summed in 64 bits. For example, 160 intervals of 800 ms give 128000 ms, over the 120000-ms
    // two-minute test, so the note is printed; with --minutes 5 it is not.
    const std::int64_t seriesMs = std::accumulate(rr.begin(), rr.end(), std::int64_t(0));
    if (seriesMs > testMs) {
        out << "The series lasts " << seriesMs << " ms, longer than the " << testMs
            << "-ms test: the test counts as fully covered (KGT:VALIDTESTING " << valid << ")\n";
    }
    printResults(opt, out);
    if (!opt.blobFile.empty() && !writeBlob(opt.blobFile, err)) return 1;
    return 0;
}

// The order of steps matters. The reference file and the device are checked first, so bad input
// ends with exit 2 before the library is touched. The environment is installed before any library
// call, and the test type is set before the import check and InitialKorvanLibrary.
int runConsole(const Options& opt, std::ostream& out, std::ostream& err) {
    platform::VirtualClock clock;
    platform::VirtualTimerService timers(clock);
    platform::MemoryWindowSystem windows;
    platform::ScriptedUi ui;
    // The scripted UI answers the library's file dialog with the import file.
    if (!opt.importFile.empty()) ui.fileAnswers.push_back(opt.importFile);

    std::vector<std::int64_t> reference;
    if (!opt.referenceFile.empty()) {
        std::string why;
        auto beats = readReference(opt.referenceFile, why);
        if (!beats) {
            err << "pulvek-host: " << why << "\n";
            return 2;
        }
        reference = std::move(*beats);
    }
    // May throw invalid_argument for --unplug-at on a device that is not simulated; main reports
    // that with exit 2.
    const std::string description = deviceDescription(opt);
    std::string problem;
    auto device = platform::vasto2::makeDevice(description, clock, &problem);
    if (!device) {
        err << "pulvek-host: " << problem << "\n";
        return 2;
    }
    // A recording window of the usual size: the client area with its trace and progress panels.
    const platform::Handle client =
        windows.createWindow({0, 0, 800, 420}, platform::rgb(240, 240, 240));
    const platform::Handle trace =
        windows.createWindow({10, 10, 790, 330}, platform::rgb(0, 0, 0), client);
    const platform::Handle progress =
        windows.createWindow({10, 350, 790, 370}, platform::rgb(192, 192, 192), client);
    // The environment gets plain pointers, so windows, timers, ui and device must outlive every
    // library call below, which they do as locals of this function.
    pulvek::installEnvironment(pulvek::Environment{&windows, &timers, &ui, device.get()});

    // 1 selects the five-minute test and 0 the two-minute one. Any message boxes shown up to this
    // point, such as those of an import, are printed next.
    SetTestingTime(opt.minutes == 5 ? 1 : 0, std::uint8_t(opt.testType));
    for (const auto& box : ui.boxes) out << "[" << box.caption << "] " << box.text << "\n";
    if (!importSucceeded(opt)) {
        err << "pulvek-host: the signal import failed; no test is run\n";
        return 2;
    }
    SetStandart(std::uint8_t(opt.standart));
    SetTimerParam(10, 25);
    SetYdirection(1);
    SetXdirection(1);
    SetTypeSignal(1);
    SetHFParam(0, 0, 0);
    SetWFParam(0, 0, 0);
    SetAFParam(0, 0);
    SetBFParam(0, 0, 0, 0, 0);
    SetCurrentChannel(opt.lead);
    const auto status =
        InitialKorvanLibrary(client, trace, progress, std::uint8_t(opt.sex), opt.age);
    out << "InitialKorvanLibrary: status " << int(status) << "\n";
    // Status kNoDevice (1) ends the run with exit 3 before any testing.
    if (status == pulvek::kNoDevice) {
        err << "pulvek-host: no electrocardiograph found (status 1); connect the device or choose "
               "--device sim\n";
        return 3;
    }
    // The second call's status is only printed; the run goes on either way.
    if (opt.secondInit) {
        const auto again =
            InitialKorvanLibrary(client, trace, progress, std::uint8_t(opt.sex), opt.age);
        out << "InitialKorvanLibrary again: status " << int(again) << "\n";
    }
    StartTesting(0);

    bool complete = false, deviceError = false;
    // Allows one minute past the test length: a two-minute test stops at 180000 virtual ms.
    const std::int64_t limitMs = std::int64_t(opt.minutes) * 60000 + 60000;
    auto started = std::chrono::steady_clock::now();
    while (!complete && !deviceError && clock.nowMs() < limitMs) {
        // Virtual time moves in 10-ms steps. In real-time mode the loop sleeps until the wall
        // clock catches up with the virtual clock; otherwise it runs as fast as it can.
        timers.advance(10);
        if (opt.realTime)
            std::this_thread::sleep_until(started + std::chrono::milliseconds(clock.nowMs()));
        // Messages posted during each step are drained and printed; --quiet hides only the NEWRR
        // lines. TESTCOMPLETE or DEVICEERROR ends the loop after this batch.
        for (const auto& m : windows.takeMessages()) {
            if (!opt.quiet || m.message != pulvek::kMsgNewRR)
                out << std::fixed << std::setprecision(3) << "t=" << clock.nowMs() / 1000.0 << "s "
                    << m.message << " " << messageName(m.message) << " lParam=" << m.lParam << "\n";
            complete |= m.message == pulvek::kMsgTestComplete;
            deviceError |= m.message == pulvek::kMsgDeviceError;
        }
    }
    int code = 0;
    // A device error takes precedence if both messages arrived; the line shows whether the library
    // still counts itself loaded.
    if (deviceError) {
        out << "Device error: the library closed itself (loaded "
            << int(pulvek::processState().LIBRARYISLOADED) << ")\n";
        code = 4;
    } else if (!complete) {
        err << "pulvek-host: the test did not complete\n";
        code = 5;
    } else {
        printResults(opt, out);
        if (!reference.empty()) scoreAgainstReference(opt.referenceFile, reference, out);
        if (!opt.blobFile.empty() && !writeBlob(opt.blobFile, err)) code = 1;
    }
    // Reached on every path after the loop, whatever the exit code.
    KillKorvanLibrary();
    return code;
}

}  // namespace pulvek_host
