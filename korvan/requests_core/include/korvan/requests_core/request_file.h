#pragma once
// A calling program's request: the `ini=<name>` flag on the command line names an INI file
// the caller wrote ("Request" for "Request.ini"); its [PastParam] section says what to do for
// which of its patients and where to send the reply, its [Config] section where the tables
// are. The program only reads that file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/records.h"
#include "dictionary/settings.h"

namespace korvan::requests {

// The request numbers and what each starts.
inline constexpr std::int32_t kRecord = 1;     // TESTING: record a new examination
inline constexpr std::int32_t kView = 2;       // VIEWREZULT: show one examination
inline constexpr std::int32_t kDelete = 3;     // TESTING in delete mode: delete one examination
inline constexpr std::int32_t kDeleteAll = 6;  // DELETEALLRECORDS: delete all of his examinations
inline constexpr std::int32_t kPreselect = 7;  // nothing starts; the search preselects him

struct ExternalRequest {
    std::filesystem::path file;  // GLO:EXTERNALINIFILE; empty when the command line names none
    bool fileFound = false;      // the named file exists (an absent one reads as all defaults)
    // Why a file that exists holds no request the program knows (it cannot be read, is empty,
    // is UTF-16 text, has no [PastParam] section or Request key, names an unknown request, or
    // gives a number that is not a whole number, such as "3420001abc" or "2.9": the request
    // number is then 0), for the log; empty when it holds one.
    std::string ignored;
    std::int32_t returnHandle = 0;  // RETURNHANDLE: where the reply goes; 0 = no reply
    std::int32_t number = 0;        // EXTERNALREQUEST
    std::string personNumber;       // PERSONNUMBER, as the caller wrote it
    std::int32_t resdate = 0;       // the examination's day number ([PastParam] Resdate)
    std::int32_t restime = 0;       // and clock value (Restime)
    // GLO:PARAM of the examination to record: read for request 1 only (FactorMode 1 when
    // absent); doctor and comment are not part of a request.
    dictionary::ExaminationAttributes param;
    // [Config] WorkDir and WorkDir1 of the request file: read for a non-zero request only;
    // blank when absent.
    dictionary::settings::DataFolders folders;

    bool active() const { return number != 0; }
    // The requests that concern one of the caller's patients.
    bool namesPatient() const {
        return number == kRecord || number == kView || number == kDelete || number == kDeleteAll ||
               number == kPreselect;
    }
};

// The value of the first `ini=` flag (letter case of "ini" ignored) among the arguments that
// follow the program's name; nullopt without one.
std::optional<std::string> iniFlag(const std::vector<std::string>& arguments);

// GLO:EXTERNALINIFILE: the flag's value with ".ini" appended (unless it already ends so),
// relative to the working folder unless it is an absolute path.
std::filesystem::path requestFilePath(std::string_view flag,
                                      const std::filesystem::path& workingFolder);

// Reads the request named on the command line. Without the flag, with an empty value, or
// when the file does not exist, the result is no request (number 0, no reply). The file may be
// UTF-8 or Windows-1251; one that holds no request says why in `ignored`.
ExternalRequest readRequest(const std::vector<std::string>& arguments,
                            const std::filesystem::path& workingFolder);

// The data folders while a request is active: each folder of the request file, or where the
// file leaves it blank the settings file's (its default name when that is blank too). The
// settings file is only read.
dictionary::settings::DataFolders requestFolders(const ExternalRequest& request,
                                                 const dictionary::settings::Settings& settings);

// The registration number the request names, as a key to look the patient up by: nullopt
// when it cannot name exactly one patient (blank, or longer than a registration number, whose
// first characters would name another).
std::optional<std::string> requestedPatient(const ExternalRequest& request);

}  // namespace korvan::requests
