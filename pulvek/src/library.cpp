/*
 * Drives one recording session. Setters write settings into the state block s_.
 * InitialKorvanLibrary opens the device, graphics, filters and the acquisition timer, then marks
 * the library loaded. completeTest runs the analysis and posts the result to the client window,
 * and releaseAll undoes the loading. The result groups live on the heap, and each Get call
 * rewrites a byte image of one group that the host reads through the returned pointer.
 */
#include "pulvek/library.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "pulvek/analysis.h"
#include "pulvek/norms.h"
#include "pulvek/numeric.h"

namespace pulvek {

namespace {
// Zeroes scalar arrays directly and recurses into arrays of arrays.
template <class T, std::size_t N>
void clearArray(Array1<T, N>& a) {
    if constexpr (std::is_arithmetic_v<T>)
        a.fill(T{});
    else
        for (auto& row : a) clearArray(row);
}

constexpr Long kDeviceInfoBytes = 28;
// Thread timers shorter than this run at this period.
constexpr Long kMinimumTimerPeriodMs = 10;
}  // namespace

// The byte buffers are sized once to the group images, so the addresses handed out stay fixed.
// errors_ and settings_ point at the library's own storage until Init replaces them.
Library::Library(Environment env)
    : env_(env),
      korvan_(std::make_unique<KorvanGroup>()),
      extremum_(std::make_unique<ExtremumGroup>()),
      norma_(std::make_unique<NormaGroup>()),
      korvanBytes_(kKorvanGroupBytes),
      extremumBytes_(kExtremumGroupBytes),
      normaBytes_(kNormaGroupBytes),
      errors_(&ownErrors_),
      settings_(&ownSettings_) {}

// Unloads only if loaded, which also kills the timers whose callbacks capture this.
Library::~Library() {
    KillKorvanLibrary();
}

void Library::post(std::uint32_t message, std::intptr_t lParam) {
    // Without a window system the message is dropped. The target is the client window stored at
    // load.
    if (env_.windows) env_.windows->postMessage(s_.WCHANDLE, message, 0, lParam);
}

// --- setters ---------------------------------------------------------------------------

void Library::SetTestingTime(Byte timeByte, Byte type) {
    s_.TESTINGTIMEBYTE = timeByte;
    s_.TESTINGTIME = timeByte == 1 ? 300000 : 120000;
    // An unknown type falls back to 0, the device recording. Any nonzero type imports its signal
    // at once.
    const bool known = type == 0 || type == 1 || type == 2 || type == 11 || type == 12;
    s_.TESTINGTYPE = known ? type : 0;
    if (s_.TESTINGTYPE > 0) importSignal();
}

void Library::SetStandart(Byte value) {
    s_.STANDARTBYTE = value;
}

void Library::SetTimerParam(Long periodMs, Long count) {
    // Ignored once loaded, because the acquisition timer has already started with these values.
    if (s_.LIBRARYISLOADED) return;
    s_.TIMERPERIOD = periodMs;
    s_.READCOUNT = count;
}

void Library::SetYdirection(Long mode) {
    s_.MODA_Y = mode;
    // Modes 1, 2 and 3 give FACTOR 1, 2 and 4. Other modes are stored in MODA_Y but leave FACTOR
    // unchanged.
    if (mode >= 1 && mode <= 3) s_.FACTOR = mode == 1 ? 1 : mode == 2 ? 2 : 4;
}

void Library::SetXdirection(Long mode) {
    // Modes 1, 2 and 3 give MODA 3, 7 and 12. While loaded the divider is recomputed at once.
    if (mode >= 1 && mode <= 3) s_.MODA = mode == 1 ? 3 : mode == 2 ? 7 : 12;
    if (s_.LIBRARYISLOADED) updateDivider();
}

void Library::SetTypeSignal(Long type) {
    s_.GTYPE = type;
    // EXTR keeps the low byte only: 0x102 gives 2.
    s_.EXTR = Byte(type & 0xFF);
}

void Library::SetHFParam(Byte on, double p3, double p4) {
    s_.HF_BYTE = on;
    s_.HF_PARAM3 = p3;
    s_.HF_PARAM4 = p4;
}

void Library::SetWFParam(Byte on, double p3, double p4) {
    s_.WF_BYTE = on;
    s_.WF_PARAM3 = p3;
    s_.WF_PARAM4 = p4;
}

void Library::SetAFParam(Byte on, double p3) {
    s_.AF_BYTE = on;
    s_.AF_PARAM3 = p3;
}

void Library::SetBFParam(Byte on, Long p2, Long p3, double p5, double p6) {
    s_.BF_BYTE = on;
    s_.BF_PARAM2 = p2;
    s_.BF_PARAM3 = p3;
    s_.BF_PARAM5 = p5;
    s_.BF_PARAM6 = p6;
}

void Library::SetCurrentChannel(Long lead) {
    s_.CURRENTCHANNEL = lead;
}

// --- loading and unloading ---------------------------------------------------------------

Byte Library::InitialKorvanLibrary(platform::Handle clientWindow, platform::Handle traceWindow,
                                   platform::Handle progressWindow, Byte sex, Long age) {
    // A second load returns kAlreadyLoaded and changes nothing.
    if (s_.LIBRARYISLOADED) return kAlreadyLoaded;
    s_.WCHANDLE = clientWindow;
    s_.PATIENTSEX = sex;
    s_.PATIENTAGE = age;

    platform::vasto2::Device* dev = env_.device;
    s_.VT2DEVICE_ID = dev ? dev->Vt2GetID(0) : 0;
    // A missing device is fatal only for a device recording; an imported signal loads without one.
    if (s_.VT2DEVICE_ID == 0 && s_.TESTINGTYPE == 0) return kNoDevice;
    if (s_.VT2DEVICE_ID != 0)
        s_.VT2ERRORCODE = dev->Vt2Info(s_.VT2DEVICE_ID, s_.VT2_DEVICEINFO, kDeviceInfoBytes);
    // A channel outside 1..6 falls back to 1.
    if (s_.CURRENTCHANNEL < 1 || s_.CURRENTCHANNEL > 6) s_.CURRENTCHANNEL = 1;

    initGraphics(clientWindow, traceWindow, progressWindow);
    drawGrid();

    if (dev) {
        const Long id = s_.VT2DEVICE_ID;
        // Each call overwrites VT2ERRORCODE, so only the last call's code remains.
        s_.VT2ERRORCODE = dev->Vt2Open(id);
        s_.VT2ERRORCODE = dev->Vt2Reset(id);
        s_.VT2ERRORCODE = dev->Vt2SetSampling(id, s_.FREQUENCY);
        s_.VT2ERRORCODE = dev->Vt2GetSampling(id, s_.VT2_SAMPLING);
        s_.VT2ERRORCODE = dev->Vt2GetResolution(id, s_.VT2_RESOLUTION);
    }
    // The filters are created after the sampling rate is set and get their parameters before the
    // device starts.
    CreateAllFilteres();
    if (dev) {
        const double rate = double(s_.FREQUENCY);
        dev->HFSet(s_.VT2HF_ID, rate, s_.HF_PARAM3, s_.HF_PARAM4);
        dev->WFSet(s_.VT2WF_ID, rate, s_.WF_PARAM3, s_.WF_PARAM4);
        dev->AFSetEx(s_.VT2AF_ID, rate, s_.AF_PARAM3);
        s_.VT2ERRORCODE = dev->Vt2Start(s_.VT2DEVICE_ID);
    }
    // The period is raised to at least 10 ms: a period of 5 runs at 10.
    if (env_.timers)
        s_.TIMERID = env_.timers->start(std::max(s_.TIMERPERIOD, kMinimumTimerPeriodMs),
                                        [this] { AcquisitionTimerProc(); });
    // Set only at the end, so an early return leaves the library unloaded.
    s_.LIBRARYISLOADED = 1;
    return kLoaded;
}

void Library::releaseAll() {
    releaseGraphics();
    // Both timers go before the device stops, so no callback runs against a closed device. The
    // filters are destroyed only after Vt2Stop.
    if (env_.timers && s_.TIMERID) env_.timers->kill(s_.TIMERID);
    s_.TIMERID = 0;
    killCheckSignalTimer();
    if (platform::vasto2::Device* dev = env_.device) {
        s_.VT2ERRORCODE = dev->Vt2Stop(s_.VT2DEVICE_ID);
        KillAllFilteres();
        s_.VT2ERRORCODE = dev->Vt2Close(s_.VT2DEVICE_ID);
    }
    s_.LIBRARYISLOADED = 0;
}

void Library::KillKorvanLibrary() {
    if (!s_.LIBRARYISLOADED) return;
    releaseAll();
}

void Library::deviceErrorTeardown() {
    // Posted before release, while the client window handle is still stored.
    post(kMsgDeviceError, 0);
    releaseAll();
}

void Library::Init(void* errors, void* settings) {
    if (initCalled_) return;
    initCalled_ = true;
    if (errors) errors_ = errors;
    if (settings) settings_ = settings;
}

void Library::Kill() {
    killed_ = true;
}

// --- test control ------------------------------------------------------------------------

void Library::StartTesting(Byte monitor) {
    // A nonzero monitor ends a recording's display (completeTest uses this path). Zero restarts
    // the test and its per-test state.
    s_.MONITOR = monitor;
    if (monitor) {
        clearProgressPanel();
        killCheckSignalTimer();
    } else {
        // A recording restarted while one runs must not leave its signal check running.
        killCheckSignalTimer();
        ResetTest();
    }
}

void Library::StartDevice(Byte on) {
    platform::vasto2::Device* dev = env_.device;
    if (!dev) return;
    if (on && s_.LIBRARYISLOADED) {
        // A host that stopped the device to change the filter settings restarts it with them:
        // the running filter objects take the parameters stored since, as loading gave them
        // the parameters stored before.
        const double rate = double(s_.FREQUENCY);
        // The filters are given the currently stored HF, WF and AF parameters again, using the
        // current sampling rate.
        dev->HFSet(s_.VT2HF_ID, rate, s_.HF_PARAM3, s_.HF_PARAM4);
        dev->WFSet(s_.VT2WF_ID, rate, s_.WF_PARAM3, s_.WF_PARAM4);
        dev->AFSetEx(s_.VT2AF_ID, rate, s_.AF_PARAM3);
    }
    s_.VT2ERRORCODE = on ? dev->Vt2Start(s_.VT2DEVICE_ID) : dev->Vt2Stop(s_.VT2DEVICE_ID);
}

void Library::CreateAllFilteres() {
    if (!env_.device) return;
    // The IDs stay in s_ until KillAllFilteres zeroes them.
    s_.VT2HF_ID = env_.device->HFCreate();
    s_.VT2WF_ID = env_.device->WFCreate();
    s_.VT2AF_ID = env_.device->AFCreate();
}

void Library::KillAllFilteres() {
    if (!env_.device) return;
    env_.device->HFDestroy(s_.VT2HF_ID);
    env_.device->WFDestroy(s_.VT2WF_ID);
    env_.device->AFDestroy(s_.VT2AF_ID);
    s_.VT2HF_ID = s_.VT2WF_ID = s_.VT2AF_ID = 0;
}

void Library::startCheckSignalTimer() {
    // Killing first keeps at most one signal-check timer running.
    killCheckSignalTimer();
    if (env_.timers)
        s_.CHECKSIGNAL_TIMERID =
            env_.timers->start(s_.CHECKSIGNAL_TIMERPERIOD, [this] { CheckSignalTimerProc(); });
}

void Library::killCheckSignalTimer() {
    if (s_.CHECKSIGNAL_TIMERID != 0 && env_.timers) env_.timers->kill(s_.CHECKSIGNAL_TIMERID);
    s_.CHECKSIGNAL_TIMERID = 0;
}

// --- groups ----------------------------------------------------------------------------

const std::uint8_t* Library::GetKorvanAddress() {
    // Refreshed on every call; the buffer itself never moves.
    writeBytes(*korvan_,
               std::span<std::uint8_t, kKorvanGroupBytes>(korvanBytes_.data(), kKorvanGroupBytes));
    return korvanBytes_.data();
}

const std::uint8_t* Library::GetExtremumAddress() {
    writeBytes(*extremum_, std::span<std::uint8_t, kExtremumGroupBytes>(extremumBytes_.data(),
                                                                        kExtremumGroupBytes));
    return extremumBytes_.data();
}

// The address must hold a full kKorvanGroupBytes image, and every field of the group is replaced.
void Library::SetKorvanGroup(const std::uint8_t* address) {
    readBytes(std::span<const std::uint8_t, kKorvanGroupBytes>(address, kKorvanGroupBytes),
              *korvan_);
}

const std::uint8_t* Library::GetNormaAddress(Byte sex, Long age) {
    // A result group the analysis cannot have made (set from damaged bytes) has no norms: the
    // group handed back is all zero.
    *norma_ = normaOf(*korvan_, sex, age, s_.STANDARTBYTE).value_or(NormaGroup{});
    writeBytes(*norma_,
               std::span<std::uint8_t, kNormaGroupBytes>(normaBytes_.data(), kNormaGroupBytes));
    return normaBytes_.data();
}

// --- the per-test reset and the end of a test ---------------------------------------------

void Library::ResetTest() {
    s_.TESTCOMPLETE = 0;
    t_.TIME2MIN = 0;
    s_.CHECKSIGNAL_TIMERPERIOD = 5 * s_.FREQUENCY;
    t_.FLSTART = 0;
    t_.COUNTERSIGNAL = 0;
    t_.importPosition = 0;
    g_.CALKDIV = 0;
    g_.SUMV2 = 0;
    g_.DOBTICK = 0.0;
    g_.SUMADCDATA = 0;
    // The detector restarts from the current IKVANT value.
    d_.reset(s_.IKVANT);

    // Every result field from N_RR to TIMEFIRSTRR; the ECG only for a device recording, so
    // that an imported signal survives.
    const bool keepCardio = s_.TESTINGTYPE != 0;
    // The field names carry the "KGT:" prefix. TESTINGTIME and VALIDTESTING keep their values
    // across the reset.
    forEachField(*korvan_, [keepCardio](std::string_view name, auto& field) {
        if (name == "KGT:TESTINGTIME" || name == "KGT:VALIDTESTING" ||
            (keepCardio && name == "KGT:CARDIO"))
            return;
        using T = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_arithmetic_v<T>)
            field = 0;
        else
            clearArray(field);
    });
}

Long Library::completeWithSeries(const std::vector<Long>& rrMs, Long testingTimeMs, Byte sex,
                                 Long age) {
    s_.TESTINGTIME = testingTimeMs;
    s_.PATIENTSEX = sex;
    s_.PATIENTAGE = age;
    ResetTest();
    // At most kMaxRR intervals are kept, stored 1-based so RR[0] is left as reset.
    d_.COUNTRR = Long(std::min(rrMs.size(), kMaxRR));
    for (Long i = 1; i <= d_.COUNTRR; ++i) korvan_->RR[std::size_t(i)] = rrMs[std::size_t(i - 1)];
    completeTest();
    // Returns the valid-testing share computed by completeTest.
    return korvan_->VALIDTESTING;
}

void Library::completeTest() {
    killCheckSignalTimer();
    s_.TESTCOMPLETE = 1;
    // Uses the monitor path of StartTesting to stop the signal check and clear the progress panel.
    StartTesting(1);
    KorvanGroup& k = *korvan_;
    k.TESTINGTIME = s_.TESTINGTIME;
    k.N_RR = d_.COUNTRR;
    k.N_CARDIO = s_.TESTINGTIME + 5 * s_.FREQUENCY;
    std::int64_t normalMs = 0;
    // Twenty or fewer intervals skip the analysis, so normalMs stays 0 and VALIDTESTING becomes
    // 100.
    if (k.N_RR > 20) {
        AnalysisParams params;
        params.standartByte = s_.STANDARTBYTE;
        params.sex = s_.PATIENTSEX;
        params.ageYears = s_.PATIENTAGE;
        analyzeRecord(k, *extremum_, params);
        // The analysis may adjust sex and age, and the state takes the adjusted values.
        s_.PATIENTSEX = params.sex;
        s_.PATIENTAGE = params.ageYears;
        // Clamped so a count from damaged results cannot index past the arrays.
        const Long n = std::clamp<Long>(k.N_RR_M, 0, Long(kMaxRR));
        for (Long i = 1; i <= n; ++i)
            if (k.TYPERR_M[std::size_t(i)] == kBeatNormal) normalMs += k.RR_M[std::size_t(i)];
    }
    // 100 - s * 100 / TESTINGTIME, evaluated exactly and truncated. A share of the test, so
    // never below 0: a series handed in from outside may last longer than the test.
    const std::int64_t t = std::max<std::int64_t>(s_.TESTINGTIME, 1);
    // Example: t=120000 and normalMs=90000 give (12000000 - 9000000) / 120000 = 25. A zero or
    // negative test time is treated as 1.
    k.VALIDTESTING =
        truncLong(double(std::clamp<std::int64_t>((100 * t - normalMs * 100) / t, 0, 100)));
    // The host receives the share in lParam of the test-complete message.
    post(kMsgTestComplete, k.VALIDTESTING);
}

}  // namespace pulvek
