#pragma once
// The acquisition and analysis library: one ECG test at a time, driven by a host window through
// the exported functions (exports.h). All of its state lives in one Library object; the
// exported functions work on the process-wide instance, tests build their own.
//
// Threading: every call, both timers and all drawing run on the thread that called
// InitialKorvanLibrary; nothing here locks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vasto2.h"
#include "platform/winsys.h"
#include "pulvek/array1.h"
#include "pulvek/detector.h"
#include "pulvek/groups.h"
#include "pulvek/interface.h"

namespace pulvek {

// One block of the acquisition tick and its smoothing state.
struct TickState {
    Array1<Long, 1000> COMDATA;
    Long COUNTDATA = 0;  // samples in COMDATA (raw values while the block is read)
    Long CHANNELDATA = 0;
    Long RAWCHANNELDATA = 0;
    Long TIME2MIN = 0;  // a count of samples since the recording started, not minutes
    Long FLSTART = 0;
    Array1<Long, 10> BUFSSR;
    Long ISSR = 0;
    Long SSREDN = 0;  // 10-sample moving mean
    Array1<Long, 500> ZEROBUF;
    Long IZERO = 0;
    Long ZERO = 0;  // 500-sample baseline
    Long SAVEADC = 0;
    Long COUNTERSIGNAL = 0;   // samples stored in KGT:CARDIO
    Long importPosition = 0;  // imported samples consumed (test types 11 and 12)
};

// The live trace: geometry, pens and the sweep.
struct TraceState {
    platform::DrawingContext* DC = nullptr;
    Long AX = 0, AY = 0, AX1 = 0, AY1 = 0;
    Long AXPANEL2 = 0, AYPANEL2 = 0, AX1PANEL2 = 0, AY1PANEL2 = 0;
    platform::ColorRef COLORFON = 0, COLORPROGRESSFON = 0;
    platform::ColorRef COLORPEN = 255, COLORPEN2 = 65280, COLORGRID = 32768, COLORERASE = 65535;
    platform::GdiObject HFON = 0, HPROGRESSFON = 0, HGRID = 0, HPEN = 0, HPEN2 = 0, HERASE = 0;
    platform::GdiObject HBRUSH = 0, HPROGRESSBRUSH = 0;
    double DIVIDER = 0;  // samples per pixel column
    Long DGRID = 0;      // pixels between the horizontal grid lines
    Long INDGR = 0;      // pixel column of the sweep inside the panel
    double SCNDR = 0;    // samples since the last vertical grid line
    Long CALKDIV = 0;    // samples gathered for the current pixel column
    double DOBTICK = 0;  // the fraction of a sample carried to the next column
    Long SUMADCDATA = 0, SUMV2 = 0;
    Long BFR = 0;
    Long VY = 0;  // pixel row of the trace's last point
    double VY1 = 0;
    Long XX = 0;  // pixel column of the last R mark
};

class Library {
  public:
    explicit Library(Environment env);
    ~Library();
    // Replaces the host services; only while the library is not loaded.
    void setEnvironment(const Environment& env) {
        if (!s_.LIBRARYISLOADED) env_ = env;
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The exported operations.
    void SetTestingTime(Byte timeByte, Byte type);
    void SetStandart(Byte value);
    void SetTimerParam(Long periodMs, Long count);
    void SetYdirection(Long mode);
    void SetXdirection(Long mode);
    void SetTypeSignal(Long type);
    void SetHFParam(Byte on, double p3, double p4);
    void SetWFParam(Byte on, double p3, double p4);
    void SetAFParam(Byte on, double p3);
    void SetBFParam(Byte on, Long p2, Long p3, double p5, double p6);
    void SetCurrentChannel(Long lead);
    Byte InitialKorvanLibrary(platform::Handle clientWindow, platform::Handle traceWindow,
                              platform::Handle progressWindow, Byte sex, Long age);
    void StartTesting(Byte monitor);
    void StartDevice(Byte on);
    void CreateAllFilteres();
    void KillAllFilteres();
    // The byte images of the groups, refreshed from the library's groups at each call.
    const std::uint8_t* GetKorvanAddress();
    const std::uint8_t* GetExtremumAddress();
    void SetKorvanGroup(const std::uint8_t* address);  // 780,665 readable bytes
    // All zero when the result group holds values no norm can be computed from.
    const std::uint8_t* GetNormaAddress(Byte sex, Long age);
    void KillKorvanLibrary();
    // The init and kill entries: the host's error and settings managers replace the library's
    // own on the first call only.
    void Init(void* errors, void* settings);
    void Kill();

    // The two timer procedures.
    void AcquisitionTimerProc();
    void CheckSignalTimerProc();

    // Runs the end-of-test analysis and the quality figure on the group as a completed
    // recording of this patient would (used for an RR series given from outside); returns
    // KGT:VALIDTESTING and posts nothing when no window was given.
    Long completeWithSeries(const std::vector<Long>& rrMs, Long testingTimeMs, Byte sex, Long age);

    const LibraryState& state() const { return s_; }
    const TickState& tick() const { return t_; }
    const QrsDetector& detector() const { return d_; }
    const TraceState& trace() const { return g_; }
    KorvanGroup& korvan() { return *korvan_; }
    const KorvanGroup& korvan() const { return *korvan_; }
    const ExtremumGroup& extremum() const { return *extremum_; }
    const NormaGroup& norma() const { return *norma_; }
    void* errorManager() const { return errors_; }
    void* settingsManager() const { return settings_; }
    bool shutDown() const { return killed_; }
    // The imported signal (values as stored), for test types 11 and 12.
    const std::vector<std::int16_t>& importedSignal() const { return imported_; }

  private:
    void ResetTest();
    void completeTest();
    void deviceErrorTeardown();
    void releaseAll();
    void startCheckSignalTimer();
    void killCheckSignalTimer();
    bool readBlock();
    void deriveLead();
    void processSample(Long x, bool& ended);
    void post(std::uint32_t message, std::intptr_t lParam);
    void importSignal();
    // Live trace.
    void initGraphics(platform::Handle client, platform::Handle trace, platform::Handle progress);
    void drawGrid();
    void drawStep();
    void drawRMark();
    void clearProgressPanel();
    void releaseGraphics();
    void updateDivider();

    Environment env_;
    LibraryState s_;
    TickState t_;
    QrsDetector d_;
    TraceState g_;
    std::unique_ptr<KorvanGroup> korvan_;
    std::unique_ptr<ExtremumGroup> extremum_;
    std::unique_ptr<NormaGroup> norma_;
    std::vector<std::uint8_t> korvanBytes_, extremumBytes_, normaBytes_;
    std::vector<std::int16_t> imported_;
    void* errors_ = nullptr;
    void* settings_ = nullptr;
    bool initCalled_ = false;
    bool killed_ = false;
    int ownErrors_ = 0, ownSettings_ = 0;  // stand-ins for the library's own managers
};

}  // namespace pulvek
