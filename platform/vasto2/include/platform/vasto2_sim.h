#pragma once
// The simulated patient behind the "sim" device, and the hooks tests and hosts need around the
// device stand-in: the simulator's parameters as a description gives them, its true beats, and
// the environment override of the device setting.
//
// Devices (makeDevice): "sim[:key=value,...]" a simulated patient (keys below), "playback:<file>"
// a signal import file played on the electrodes R = 0, L = v / 2, F = v (lead II shows the
// recording as it is; at its end it starts again), "none" no device attached.
//
// How every device behaves:
// - Vt2GetID(0) names the one attached device (another index: none); Vt2Info works before
//   Vt2Open; every other device call needs the device opened and its identifier.
// - Acquisition runs from Vt2Start to Vt2Stop, Vt2Reset or Vt2Close. A read returns the frames
//   the clock says were received since Vt2Start and not yet read: the whole frames that fit
//   in its bytes, the rest stays queued. Stopping drops the queue. The patient (or recording)
//   advances only by the frames read, so the last value of a frame, its number since the
//   device was made, is patient time in samples.
// - Vt2SetSampling (100 to 10000 per second) works while stopped and is refused while
//   acquiring. Vt2GetResolution reports 1000 (nV per count).
// - After an injected unplug every device call fails with kErrDisconnected, except Vt2Close,
//   which releases, and Vt2GetID, which reports no device.
// - The filter calls belong to the library, not to the device: they work on every backend,
//   "none" included (an imported signal is filtered without a device).
// - The clock passed to makeDevice must outlive the device. Not thread-safe: one thread uses a
//   device.
//
// The ECG comes from a heart dipole in the frontal plane: each wave (P, Q, R, S, T) is a
// Gaussian in time along its own direction, projected on the limb leads (I at 0 degrees, II
// at 60, III at 120) and turned into the three electrode potentials R, L, F that sum to zero
// (the central terminal). One count is one microvolt.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vasto2.h"

namespace platform::vasto2 {

// Hosts read this environment variable and, when it is set and not blank, use it as the
// device description instead of their setting (tests and demonstrations pick a simulated patient or
// a recording without touching the settings file).
inline constexpr const char* kDeviceEnvVar = "KORVAN_DEVICE";
std::string deviceDescriptionFor(const std::string& setting);

// Parameters of the simulated patient and device. Description keys in brackets: "sim:hr=60,rsa=50".
// The defaults are a resting adult: breathing 15 times a minute with a respiratory arrhythmia
// that speeds the heart quickly on inspiration and lets it slow down gradually, slow (Mayer)
// waves near 0.1 Hz and very slow waves near 0.024 Hz with phases of their own, and a
// beat-to-beat scatter that each next beat partly undoes: an SDNN of about 45 ms whose
// spectrum the three bands share (about 23 % very low, 40 % low, 33 % high frequencies).
struct SimulatorParams {
    double heartRateBpm = 70.0;     // [hr] mean sinus rate, 30..220
    double rsaMs = 30.0;            // [rsa] amplitude of the respiratory RR modulation, ms, 0..300
    double rsaHarmonic = 0.8;       // [rsaHarmonic] its component at twice the breathing
                                    //   frequency, a share of rsa (0 = a sine), 0..1
    double respHz = 0.25;           // [respHz] breathing frequency, 0.05..1
    double slowMs = 34.0;           // [slow] amplitude of the slow-wave RR modulation, ms, 0..300
    double slowHz = 0.1;            // [slowHz] slow-wave frequency, 0.01..0.5
    double vlfMs = 32.0;            // [vlf] amplitude of the very slow RR modulation, ms, 0..300
    double vlfHz = 0.024;           // [vlfHz] very-slow-wave frequency, 0.005..0.1
    double jitterMs = 2.0;          // [jitter] SD of random beat-to-beat variation, ms, 0..200
    double alternationMs = 14.0;    // [alternation] SD of a random variation that the next
                                    //   beat undoes (each interval gets the difference of two
                                    //   draws): its power lies mostly above the breathing band,
                                    //   ms, 0..200
    double qrsUv = 1200.0;          // [qrs] R-wave amplitude along the QRS axis, uV, 0..5000
                                    //       (the lead-II R amplitude at the default axis)
    double axisDeg = 60.0;          // [axis] frontal QRS axis, degrees, -180..180
    double prematureFraction = 0;   // [premature] share of beats that come early, 0..0.5
    double couplingFraction = 0.6;  // [coupling] premature interval / sinus interval, 0.3..0.95
    double droppedFraction = 0;     // [dropped] share of sinus beats without a QRS, 0..0.5
    double noiseUv = 10.0;          // [noise] RMS white noise on each electrode, uV, 0..5000
    double wanderUv = 100.0;        // [wander] baseline wander amplitude in a lead, uV, 0..20000
    double humUv = 30.0;            // [hum] mains hum amplitude in lead II, uV, 0..20000
    double humHz = 50.0;            // [humHz] mains frequency, 1..400
    double leadsOffS = 0.0;         // [leadsOff] only noise during the first seconds, 0..86400
    double unplugAfterS = 0.0;      // [unplug] reads fail from this many seconds after the
                                    //          first Vt2Start on; 0 = never, 0..86400
    int channels = 3;               // [channels] CHANNELS of the device record, 1..3
    std::uint64_t seed = 1;         // [seed] the same seed gives the same signal; a description
                                    //        without one draws a fresh seed for every device
};

// The patient a description starts from ([preset], applied before the other keys wherever it
// stands): "rest", the resting adult of the defaults above, and "plain", the simpler patient
// that the demo folder's and the tests' recordings are made with: one breathing sine (rsa 40
// ms) and one slow sine (slow 20 ms), white scatter (jitter 10 ms), no very slow waves and no
// alternation. Nothing for another name.
std::optional<SimulatorParams> simulatorPreset(std::string_view name);

// Parses the "key=value,key=value" part of a "sim:" description (empty = all defaults, with a fresh
// seed). Unknown keys, repeated keys, values that are not numbers and values out of range are
// errors.
std::optional<SimulatorParams> parseSimulatorParams(std::string_view keyValues,
                                                    std::string* error = nullptr);

enum class BeatKind { Normal, Premature, Dropped };

// One beat of the simulated heart: the time of its R-wave peak in ms of patient time (sample
// n is at n * 1000 / rate ms, and the fourth value of a frame is n). A dropped beat has its
// P wave and no QRS; its time is where the QRS would have been. A premature beat is
// ventricular in form: no P wave, a wide QRS and a T wave opposite to it.
struct TrueBeat {
    double timeMs;
    BeatKind kind;
};

// The generator: three electrode potentials per sample, uV. Cheap per sample (a table of the
// Gaussian, oscillators by rotation); beats are scheduled about one interval ahead.
class EcgSimulator {
  public:
    explicit EcgSimulator(const SimulatorParams& params, double rateHz = 1000.0);

    // Later samples come at the new rate; patient time runs on continuously.
    void setRate(double rateHz);
    double rateHz() const { return rateHz_; }

    // The next sample: right-arm, left-arm and left-leg potentials, uV (rounded).
    void next(Long electrodes[3]);

    std::int64_t samples() const { return sampleCount_; }
    double timeS() const { return timeS_; }
    const SimulatorParams& params() const { return params_; }
    // Every beat scheduled so far, in time order; beats during the leads-off start (which the
    // signal does not show) are left out. The last entries may lie ahead of timeS().
    const std::vector<TrueBeat>& beats() const { return beats_; }

  private:
    struct Wave {
        double centreS, invSigma, halfWidthS;
        double amplitude[3];  // on R, L, F, uV
    };
    struct Beat {
        double startS, endS;
        Wave waves[5];
        int waveCount;
    };
    struct Oscillator {
        double c = 1.0, s = 0.0, stepC = 1.0, stepS = 0.0;
        void tune(double hz, double rateHz);
        void advance();
    };

    void scheduleUntil(double tS);
    void addBeat(double rS, double rrS, BeatKind kind);
    static double uniform(std::mt19937_64& engine);
    static std::pair<double, double> gaussianPair(std::mt19937_64& engine);
    double noise();  // standard normal from the noise stream

    SimulatorParams params_;
    double rateHz_;
    double baseTimeS_ = 0.0;
    std::int64_t baseSample_ = 0;
    std::int64_t sampleCount_ = 0;
    double timeS_ = 0.0;

    std::mt19937_64 beatEngine_;   // rhythm draws: separate from the noise so the beats
    std::mt19937_64 noiseEngine_;  // do not change with the noise level
    // The very slow waves' phase and the alternation: a stream of their own, so that a patient
    // without them keeps the rhythm his seed always gave.
    std::mt19937_64 extraEngine_;
    double spareGaussian_ = 0.0;
    bool haveSpare_ = false;
    double respPhase_ = 0.0, slowPhase_ = 0.0, vlfPhase_ = 0.0;
    double lastAlternationDraw_ = 0.0;
    double lastSinusS_ = 0.0;
    bool lastWasNormal_ = true;

    std::vector<Beat> active_;  // beats whose waves may still reach the current sample
    std::vector<TrueBeat> beats_;
    Oscillator wander_[3];
    Oscillator hum_;
    std::uint32_t sinceRenormalise_ = 0;
};

// The simulated patient behind a "sim" device; null for any other device.
const EcgSimulator* simulatorOf(const Device& device);

}  // namespace platform::vasto2
