#pragma once
// Options and the console run of the library's test host.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pulvek_host {

struct Options {
    std::string device = "sim";  // device description; KORVAN_DEVICE overrides it
    double unplugAtS = 0;        // appended to a simulated device
    int minutes = 2;             // 2 or 5
    int sex = 1;
    int age = 40;      // whole years
    int standart = 0;  // band convention
    int lead = 2;
    int testType = 0;           // 0 device; 1, 2, 11, 12 imported signal
    std::string importFile;     // the signal import file for test types above 0
    std::string rrFile;         // RR mode: analyse a series of intervals
    std::string blobFile;       // write the analysis BLOB here
    std::string referenceFile;  // beat reference (time in ms, code) to score the detector
    bool realTime = false;      // run on the wall clock instead of as fast as possible
    bool window = false;        // show the live trace
    double speed = 1.0;         // window mode on the virtual clock: times real time
    std::string screenshot;     // window mode: save the window at the end (or at screenshotAtS)
    double screenshotAtS = 0;
    bool secondInit = false;  // call the initialisation twice and report the second status
    bool quiet = false;       // do not print every posted message
    bool printNorms = false;
};

// Returns the process exit code; usage errors throw std::invalid_argument.
Options parseOptions(int argc, char** argv);
std::string usage();

int runConsole(const Options& opt, std::ostream& out, std::ostream& err);
int runRrMode(const Options& opt, std::ostream& out, std::ostream& err);
int runWindow(const Options& opt, int argc, char** argv);

// Pieces both modes share.
std::string messageName(std::uint32_t message);
void printResults(const Options& opt, std::ostream& out);
bool writeBlob(const std::string& path, std::ostream& err);
// The device description of the options: the setting (or KORVAN_DEVICE) with the unplug time of a
// simulated device.
std::string deviceDescription(const Options& opt);
// The beats of a reference file, one "time in ms<blank>code" a line, as sample numbers; nothing,
// with the reason, for a file that is not a regular file, holds no beat or a line of another
// shape.
std::optional<std::vector<std::int64_t>> readReference(const std::string& path, std::string& error);
// False when the options ask for an imported signal and the import loaded none.
bool importSucceeded(const Options& opt);
// The score of the beats the detector found in the last recording against the reference.
void scoreAgainstReference(const std::string& path, const std::vector<std::int64_t>& reference,
                           std::ostream& out);

}  // namespace pulvek_host
