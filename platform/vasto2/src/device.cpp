// The device backends behind platform::vasto2::Device and the device setting text that picks one;
// their behaviour is described in platform/vasto2_sim.h.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <variant>

#include "platform/vasto2.h"
#include "platform/vasto2_filters.h"
#include "platform/vasto2_signal.h"
#include "platform/vasto2_sim.h"
#include "rounding.h"

namespace platform::vasto2 {

namespace {

// The only device id the streaming device answers to: Vt2GetID returns it for index 0, and every
// other call compares its id argument against it.
constexpr Long kDeviceId = 1;
// Rate a streaming device and its source start at, and keep until Vt2SetSampling succeeds.
constexpr Long kDefaultRate = 1000;
// Vt2SetSampling accepts rates from kMinRate to kMaxRate, both included, and answers
// kErrBadArgument for anything outside.
constexpr Long kMinRate = 100;
constexpr Long kMaxRate = 10000;
constexpr Long kNanovoltsPerCount = 1000;  // the resolution the device reports
// Reported as DEVICEMODEL by Vt2Info, so a caller can tell the simulator from playback.
constexpr Long kModelSimulator = 2001;
constexpr Long kModelPlayback = 2002;

// The error pointer may be null for callers that want no text, so every error path goes through
// here rather than writing to it directly.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The cast to unsigned char keeps std::isspace defined for bytes above 127. The result is a view
// into the caller's storage, so it must not outlive that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// --- filters shared by every backend ------------------------------------------------------

class FilterBank : public Device {
  public:
    // Handles for all three filter kinds come from one counter, so a high-pass and a
    // moving-average filter never share a handle.
    Long HFCreate() override { return create(HighPassFilter{}); }
    // An unknown handle gives kErrBadHandle; a filter that refuses the values gives
    // kErrBadArgument and keeps its old settings. A positive cutoff takes precedence over the time
    // constant, and neither positive makes the filter pass samples through.
    Long HFSet(Long handle, double rate, double timeConstantS, double cutoffHz) override {
        auto* f = find<HighPassFilter>(handle);
        if (!f) return kErrBadHandle;
        return f->set(rate, timeConstantS, cutoffHz) ? kOk : kErrBadArgument;
    }
    Long HFProcess32(Long handle, const Long* source, Long* destination, Long n) override {
        return process<HighPassFilter>(handle, source, destination, n);
    }
    Long HFDestroy(Long handle) override { return destroy<HighPassFilter>(handle); }

    Long WFCreate() override { return create(MovingAverageFilter{}); }
    // A positive firstNullHz takes precedence over windowS. For example, rate 1000 and firstNullHz
    // 50 give a 20-sample window. A window below 2 samples passes samples through, and one above
    // the filter's limit is refused.
    Long WFSet(Long handle, double rate, double firstNullHz, double windowS) override {
        auto* f = find<MovingAverageFilter>(handle);
        if (!f) return kErrBadHandle;
        return f->set(rate, firstNullHz, windowS) ? kOk : kErrBadArgument;
    }
    Long WFProcess32(Long handle, const Long* source, Long* destination, Long n) override {
        return process<MovingAverageFilter>(handle, source, destination, n);
    }
    Long WFDestroy(Long handle) override { return destroy<MovingAverageFilter>(handle); }

    Long AFCreate() override { return create(MainsCanceller{}); }
    // A suppression frequency at or above half the rate is refused. Zero makes the canceller pass
    // samples through.
    Long AFSetEx(Long handle, double rate, double suppressHz) override {
        auto* f = find<MainsCanceller>(handle);
        if (!f) return kErrBadHandle;
        return f->set(rate, suppressHz) ? kOk : kErrBadArgument;
    }
    Long AFProcess32(Long handle, const Long* source, Long* destination, Long n) override {
        return process<MainsCanceller>(handle, source, destination, n);
    }
    Long AFDestroy(Long handle) override { return destroy<MainsCanceller>(handle); }

  private:
    using Filter = std::variant<HighPassFilter, MovingAverageFilter, MainsCanceller>;

    // Handles start at 1 and only count up, so a destroyed handle is never given out again and
    // cannot reach a later filter.
    Long create(Filter filter) {
        const Long handle = nextHandle_++;
        filters_.emplace(handle, std::move(filter));
        return handle;
    }
    // A handle of another kind of filter is as unknown as a handle never given out.
    template <class T>
    T* find(Long handle) {
        // std::get_if yields null when the stored variant holds a different kind.
        auto it = filters_.find(handle);
        return it == filters_.end() ? nullptr : std::get_if<T>(&it->second);
    }
    template <class T>
    Long process(Long handle, const Long* source, Long* destination, Long n) {
        T* f = find<T>(handle);
        if (!f) return kErrBadHandle;
        // A count of zero is accepted even with null buffers, since nothing is touched. Because
        // each filter reads a sample before writing its output, source and destination may be the
        // same buffer.
        if (n < 0 || (n > 0 && (!source || !destination))) return kErrBadArgument;
        // The cast is sound only because the line above has ruled out a negative n.
        f->process(source, destination, std::size_t(n));
        return kOk;
    }
    template <class T>
    Long destroy(Long handle) {
        // The kind is checked before erasing, so WFDestroy on a high-pass handle fails and leaves
        // that filter in place.
        if (!find<T>(handle)) return kErrBadHandle;
        filters_.erase(handle);
        return kOk;
    }

    // Each filter keeps its state between process calls, so successive chunks are filtered as one
    // continuous stream.
    std::map<Long, Filter> filters_;
    Long nextHandle_ = 1;
};

// --- no device attached -------------------------------------------------------------------

class NoDevice final : public FilterBank {
  public:
    // Any index gives 0, the value the streaming device also returns when no device is there.
    Long Vt2GetID(Long) override { return 0; }
    Long Vt2Info(Long, DeviceInfo&, Long) override { return kErrNoDevice; }
    Long Vt2Open(Long) override { return kErrNoDevice; }
    Long Vt2Reset(Long) override { return kErrNoDevice; }
    Long Vt2SetSampling(Long, Long) override { return kErrNoDevice; }
    Long Vt2GetSampling(Long, Long&) override { return kErrNoDevice; }
    Long Vt2GetResolution(Long, Long&) override { return kErrNoDevice; }
    Long Vt2Start(Long) override { return kErrNoDevice; }
    Long Vt2Stop(Long) override { return kErrNoDevice; }
    // The byte count is cleared even on failure, so a caller that only looks at it sees no data.
    Long Vt2Read(Long, Long*, Long, Long& countBytes) override {
        countBytes = 0;
        return kErrNoDevice;
    }
    Long Vt2Close(Long) override { return kErrNoDevice; }
};

// --- sample sources -----------------------------------------------------------------------

class Source {
  public:
    virtual ~Source() = default;
    virtual void setRate(Long rateHz) = 0;
    // Fills R, L and F electrode values for one frame, in that order, and advances the source by
    // one sample.
    virtual void next(Long electrodes[3]) = 0;
};

class SimulatorSource final : public Source {
  public:
    // The simulator starts at the default rate to match a fresh StreamingDevice, which calls
    // setRate only when the rate is changed.
    explicit SimulatorSource(const SimulatorParams& params) : sim(params, kDefaultRate) {}
    void setRate(Long rateHz) override { sim.setRate(rateHz); }
    void next(Long electrodes[3]) override { sim.next(electrodes); }
    // Public so that simulatorOf can hand out the simulator of a running device.
    EcgSimulator sim;
};

// Plays the first value of a signal file on the electrodes R = 0, L = v / 2, F = v: lead II
// shows the recording as it is, lead I and III half of it, aVF three quarters, aVL nothing
// and aVR its negative, as for a heart with its axis at 60 degrees. At its end the recording
// starts again.
class PlaybackSource final : public Source {
  public:
    // The original points are kept so that each rate change resamples from them, not from an
    // earlier resampling.
    explicit PlaybackSource(std::vector<SignalPoint> points) : points_(std::move(points)) {
        samples_ = resampleUv(points_, kDefaultRate);
        rate_ = kDefaultRate;
    }
    void setRate(Long rateHz) override {
        if (rateHz == rate_) return;
        // The arithmetic is done in double to avoid overflowing position times rate. For example,
        // sample 500 at 1000 Hz becomes sample 125 at 250 Hz, half a second into the file in both
        // cases.
        position_ = std::size_t(double(position_) * rateHz / rate_);  // same time in the file
        samples_ = resampleUv(points_, rateHz);
        rate_ = rateHz;
        // Rounding in the resampling can leave the scaled position past the new end; the recording
        // then restarts.
        if (position_ >= samples_.size()) position_ = 0;
    }
    void next(Long electrodes[3]) override {
        const Long v = samples_[position_];
        if (++position_ == samples_.size()) position_ = 0;
        electrodes[0] = 0;
        // Rounded halving, so L stays half of F within one count.
        electrodes[1] = detail::roundDiv(v, 2);
        electrodes[2] = v;
    }

  private:
    std::vector<SignalPoint> points_;
    std::vector<Long> samples_;  // never empty: a parsed file has at least one point
    Long rate_ = kDefaultRate;
    std::size_t position_ = 0;
};

// --- a streaming device over a source -----------------------------------------------------

class StreamingDevice final : public FilterBank {
  public:
    // The unplug delay is kept in whole milliseconds, so 1.5 s becomes 1500 ms. Zero or less never
    // unplugs.
    StreamingDevice(std::unique_ptr<Source> source, const platform::Clock& clock, Long channels,
                    Long model, double unplugAfterS)
        : source_(std::move(source)),
          clock_(clock),
          channels_(channels),
          model_(model),
          unplugAfterMs_(std::int64_t(std::llround(unplugAfterS * 1000.0))) {}

    const Source& source() const { return *source_; }

    // Even this query can trigger the unplug check, after which the device disappears from the
    // list.
    Long Vt2GetID(Long index) override { return index == 0 && !unplugged() ? kDeviceId : 0; }

    // Opening is not required. The size must equal the structure exactly. The structure is reset
    // to its defaults before the three fields are filled.
    Long Vt2Info(Long id, DeviceInfo& info, Long size) override {
        if (Long status = check(id, false)) return status;
        if (size != Long(sizeof(DeviceInfo))) return kErrBadArgument;
        info = DeviceInfo{};
        info.DEVICEMODEL = model_;
        info.SERIALNUMBER = 1;
        info.CHANNELS = channels_;
        return kOk;
    }

    // Opening an already open device succeeds again and changes nothing.
    Long Vt2Open(Long id) override {
        if (Long status = check(id, false)) return status;
        open_ = true;
        return kOk;
    }

    // Only stops acquisition. The rate, the open state and the running frame number are kept.
    Long Vt2Reset(Long id) override {
        if (Long status = check(id, true)) return status;
        acquiring_ = false;
        return kOk;
    }

    Long Vt2SetSampling(Long id, Long samplesPerSecond) override {
        if (Long status = check(id, true)) return status;
        // A rate change is refused during acquisition, because the frames owed since Vt2Start are
        // counted from the elapsed time at a single rate.
        if (samplesPerSecond < kMinRate || samplesPerSecond > kMaxRate || acquiring_)
            return kErrBadArgument;
        rate_ = samplesPerSecond;
        source_->setRate(rate_);
        return kOk;
    }

    Long Vt2GetSampling(Long id, Long& samplesPerSecond) override {
        if (Long status = check(id, true)) return status;
        samplesPerSecond = rate_;
        return kOk;
    }

    Long Vt2GetResolution(Long id, Long& resolution) override {
        if (Long status = check(id, true)) return status;
        resolution = kNanovoltsPerCount;
        return kOk;
    }

    // Starting while already acquiring changes nothing. A fresh start resets the time base and the
    // taken count, so frames not read before a stop are never delivered.
    Long Vt2Start(Long id) override {
        if (Long status = check(id, true)) return status;
        if (acquiring_) return kOk;
        acquiring_ = true;
        startMs_ = clock_.nowMs();
        taken_ = 0;
        // Set once per device: the unplug timer runs from the very first start and is not paused
        // by stops.
        if (!firstStartMs_) firstStartMs_ = startMs_;
        return kOk;
    }

    Long Vt2Stop(Long id) override {
        if (Long status = check(id, true)) return status;
        acquiring_ = false;
        return kOk;
    }

    // Frames owed are elapsed ms × rate / 1000 minus those already taken. For example, 250 ms at
    // 1000 Hz with 100 taken leaves 150 owed. If the buffer holds only 100 frames, 100 are written
    // and the other 50 wait for the next read.
    Long Vt2Read(Long id, Long* buffer, Long bytes, Long& countBytes) override {
        countBytes = 0;
        if (Long status = check(id, true)) return status;
        if (bytes < 0 || (bytes > 0 && !buffer)) return kErrBadArgument;
        if (!acquiring_) return kOk;
        // Clamped at zero so a clock that reads earlier than the start owes no frames.
        const std::int64_t elapsedMs = std::max<std::int64_t>(0, clock_.nowMs() - startMs_);
        const std::int64_t received = elapsedMs * rate_ / 1000;
        // Each frame is channels_ electrode values followed by a frame number. With fewer than
        // three channels, the first electrodes in R, L, F order are taken.
        const Long frameValues = channels_ + 1;
        // Whole frames only: any bytes left over after the last complete frame are not written.
        const std::int64_t fit = bytes / Long(sizeof(Long)) / frameValues;
        const std::int64_t frames = std::clamp<std::int64_t>(received - taken_, 0, fit);
        Long electrodes[3];
        for (std::int64_t k = 0; k < frames; ++k) {
            source_->next(electrodes);
            Long* frame = buffer + k * frameValues;
            for (Long c = 0; c < channels_; ++c) frame[c] = electrodes[c];
            // Frame number modulo 2^32, as a LONG.
            frame[channels_] = static_cast<Long>(static_cast<std::uint32_t>(frameNumber_++));
        }
        taken_ += frames;
        countBytes = Long(frames * frameValues * Long(sizeof(Long)));
        return kOk;
    }

    // This call skips check, so an unplugged device can still be closed.
    Long Vt2Close(Long id) override {
        if (id != kDeviceId) return kErrNoDevice;
        if (!open_) return kErrNotOpen;
        acquiring_ = false;
        open_ = false;
        return kOk;
    }

  private:
    // Evaluated lazily on each guarded call. Once set, the flag never clears for this object, and
    // acquisition stops with it. A device that was never started never unplugs.
    bool unplugged() {
        if (!unplugged_ && unplugAfterMs_ > 0 && firstStartMs_ &&
            clock_.nowMs() - *firstStartMs_ >= unplugAfterMs_) {
            unplugged_ = true;
            acquiring_ = false;
        }
        return unplugged_;
    }
    // Order matters: a wrong id wins over disconnection, which wins over not-open.
    Long check(Long id, bool needsOpen) {
        if (id != kDeviceId) return kErrNoDevice;
        if (unplugged()) return kErrDisconnected;
        if (needsOpen && !open_) return kErrNotOpen;
        return kOk;
    }

    std::unique_ptr<Source> source_;
    const platform::Clock& clock_;
    Long channels_;
    Long model_;
    std::int64_t unplugAfterMs_;
    Long rate_ = kDefaultRate;
    bool open_ = false;
    bool acquiring_ = false;
    bool unplugged_ = false;
    std::int64_t startMs_ = 0;
    // Empty until the first Vt2Start; the unplug timer runs from it.
    std::optional<std::int64_t> firstStartMs_;
    std::int64_t taken_ = 0;        // frames read since Vt2Start
    std::int64_t frameNumber_ = 0;  // frames delivered since the device was made
};

// --- simulator parameters -----------------------------------------------------------------

struct KeyRule {
    const char* key;
    // Inclusive bounds checked against the parsed value.
    double min, max;
    // If set, the value must also have no fractional part.
    bool whole;
};

// The keys parseSimulatorParams checks against ranges. "preset" and "seed" are not listed because
// they are parsed separately.
constexpr KeyRule kRules[] = {
    {"hr", 30, 220, false},         {"rsa", 0, 300, false},         {"respHz", 0.05, 1, false},
    {"rsaHarmonic", 0, 1, false},   {"slow", 0, 300, false},        {"slowHz", 0.01, 0.5, false},
    {"vlf", 0, 300, false},         {"vlfHz", 0.005, 0.1, false},   {"jitter", 0, 200, false},
    {"alternation", 0, 200, false}, {"qrs", 0, 5000, false},        {"axis", -180, 180, false},
    {"premature", 0, 0.5, false},   {"coupling", 0.3, 0.95, false}, {"dropped", 0, 0.5, false},
    {"noise", 0, 5000, false},      {"wander", 0, 20000, false},    {"hum", 0, 20000, false},
    {"humHz", 1, 400, false},       {"leadsOff", 0, 86400, false},  {"unplug", 0, 86400, false},
    {"channels", 1, 3, true},
};

// Lists the keys in table order, separated by commas, for the unknown-key message.
std::string validKeys() {
    std::string keys;
    for (const KeyRule& r : kRules) keys += std::string(keys.empty() ? "" : ", ") + r.key;
    return keys + ", preset, seed";
}

// Relies on the caller having checked the key against kRules; a key not matched here is ignored.
// The whole-number rule makes the int conversion for channels exact.
void assign(SimulatorParams& p, std::string_view key, double v) {
    if (key == "hr")
        p.heartRateBpm = v;
    else if (key == "rsa")
        p.rsaMs = v;
    else if (key == "respHz")
        p.respHz = v;
    else if (key == "slow")
        p.slowMs = v;
    else if (key == "slowHz")
        p.slowHz = v;
    else if (key == "rsaHarmonic")
        p.rsaHarmonic = v;
    else if (key == "vlf")
        p.vlfMs = v;
    else if (key == "vlfHz")
        p.vlfHz = v;
    else if (key == "alternation")
        p.alternationMs = v;
    else if (key == "jitter")
        p.jitterMs = v;
    else if (key == "qrs")
        p.qrsUv = v;
    else if (key == "axis")
        p.axisDeg = v;
    else if (key == "premature")
        p.prematureFraction = v;
    else if (key == "coupling")
        p.couplingFraction = v;
    else if (key == "dropped")
        p.droppedFraction = v;
    else if (key == "noise")
        p.noiseUv = v;
    else if (key == "wander")
        p.wanderUv = v;
    else if (key == "hum")
        p.humUv = v;
    else if (key == "humHz")
        p.humHz = v;
    else if (key == "leadsOff")
        p.leadsOffS = v;
    else if (key == "unplug")
        p.unplugAfterS = v;
    else if (key == "channels")
        p.channels = int(v);
}

}  // namespace

// "rest" is the default parameter set; "plain" starts from the defaults and overrides the listed
// fields. Any other name gives nullopt.
std::optional<SimulatorParams> simulatorPreset(std::string_view name) {
    if (name == "rest") return SimulatorParams{};
    if (name == "plain") {
        SimulatorParams p;
        p.heartRateBpm = 70.0;
        p.rsaMs = 40.0;
        p.rsaHarmonic = 0.0;
        p.respHz = 0.25;
        p.slowMs = 20.0;
        p.slowHz = 0.1;
        p.vlfMs = 0.0;
        p.jitterMs = 10.0;
        p.alternationMs = 0.0;
        return p;
    }
    return std::nullopt;
}

// Works in three passes: split the text into trimmed key=value items and reject repeated keys,
// then apply any preset, then apply every other key on top of it. An item without '=' fails the
// whole parse.
std::optional<SimulatorParams> parseSimulatorParams(std::string_view keyValues,
                                                    std::string* error) {
    std::vector<std::pair<std::string, std::string_view>> items;
    keyValues = trim(keyValues);
    while (!keyValues.empty()) {
        const std::size_t comma = keyValues.find(',');
        const std::string_view item = trim(keyValues.substr(0, comma));
        keyValues =
            comma == std::string_view::npos ? std::string_view{} : keyValues.substr(comma + 1);
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            setError(error, "simulator setting \"" + std::string(item) + "\" is not key=value");
            return std::nullopt;
        }
        std::string key(trim(item.substr(0, eq)));
        // The linear scan also catches a repeated "preset", so only one preset can ever apply.
        for (const auto& seen : items)
            if (seen.first == key) {
                setError(error, "simulator setting \"" + key + "\" is given twice");
                return std::nullopt;
            }
        items.emplace_back(std::move(key), trim(item.substr(eq + 1)));
    }

    // The preset first, so that the keys beside it change it wherever they stand.
    SimulatorParams params;
    for (const auto& [key, text] : items)
        if (key == "preset") {
            const auto preset = simulatorPreset(text);
            if (!preset) {
                setError(error, "simulator setting \"preset\": \"" + std::string(text) +
                                    "\" is not rest or plain");
                return std::nullopt;
            }
            params = *preset;
        }
    bool seeded = false;
    for (const auto& [key, text] : items) {
        if (key == "preset") continue;
        if (key == "seed") {
            std::uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            // std::from_chars accepts no sign or spaces, and trailing text is caught by the end
            // check. For example, "12x" and "-1" are both rejected.
            if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) {
                setError(error, "simulator setting \"seed\": \"" + std::string(text) +
                                    "\" is not a whole number from 0 to 18446744073709551615");
                return std::nullopt;
            }
            params.seed = seed;
            seeded = true;
            continue;
        }
        const KeyRule* rule = nullptr;
        for (const KeyRule& r : kRules)
            if (key == r.key) rule = &r;
        if (!rule) {
            setError(error,
                     "unknown simulator setting \"" + key + "\" (known: " + validKeys() + ")");
            return std::nullopt;
        }
        double v = 0.0;
        // std::from_chars also accepts forms such as "1e2", "inf" and "nan"; the finiteness check
        // rejects the last two.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        const bool number = ec == std::errc{} && end == text.data() + text.size() &&
                            !text.empty() && std::isfinite(v);
        if (!number || v < rule->min || v > rule->max || (rule->whole && v != std::floor(v))) {
            // Uses default stream formatting for the message, e.g. "0.05 to 1".
            std::ostringstream range;
            range << rule->min << " to " << rule->max;
            setError(error, "simulator setting \"" + key + "\": \"" + std::string(text) +
                                "\" is not " + (rule->whole ? "a whole number" : "a number") +
                                " from " + range.str());
            return std::nullopt;
        }
        assign(params, key, v);
    }
    // Every recording of a patient without a fixed seed is a recording of its own.
    if (!seeded) {
        std::random_device entropy;
        // Combines two draws from std::random_device, the first shifted into the upper 32 bits.
        params.seed = (std::uint64_t(entropy()) << 32) ^ entropy();
    }
    return params;
}

// Dispatches on the trimmed text. For example, "sim:hr=80" passes "hr=80" to the parser, while
// "sim" or empty text passes nothing. "simx" matches no form and is reported as unknown. On
// failure, null is returned and any error text is set.
std::unique_ptr<Device> makeDevice(const std::string& description, const platform::Clock& clock,
                                   std::string* error) {
    const std::string_view text = trim(description);
    if (text == "none") return std::make_unique<NoDevice>();
    if (text.empty() || text == "sim" || text.starts_with("sim:")) {
        const auto params = parseSimulatorParams(text.size() > 4 ? text.substr(4) : "", error);
        if (!params) return nullptr;
        return std::make_unique<StreamingDevice>(std::make_unique<SimulatorSource>(*params), clock,
                                                 params->channels, kModelSimulator,
                                                 params->unplugAfterS);
    }
    if (text.starts_with("playback:")) {
        // Skips the nine characters of "playback:".
        const std::string path(trim(text.substr(9)));
        if (path.empty()) {
            setError(error, "playback needs a file: playback:<file>");
            return nullptr;
        }
        auto points = readSignalFile(path, error);
        if (!points) return nullptr;
        // Playback always has three channels and never unplugs.
        return std::make_unique<StreamingDevice>(
            std::make_unique<PlaybackSource>(std::move(*points)), clock, 3, kModelPlayback, 0.0);
    }
    setError(error, "unknown device \"" + std::string(text) +
                        "\": expected sim[:key=value,...], playback:<file> or none");
    return nullptr;
}

// Null for NoDevice and for playback. The pointer refers into the device and is valid only while
// that device lives.
const EcgSimulator* simulatorOf(const Device& device) {
    const auto* streaming = dynamic_cast<const StreamingDevice*>(&device);
    if (!streaming) return nullptr;
    const auto* sim = dynamic_cast<const SimulatorSource*>(&streaming->source());
    return sim ? &sim->sim : nullptr;
}

std::string deviceDescriptionFor(const std::string& setting) {
    // A set variable overrides the setting unless it is empty or only whitespace. It is returned
    // untrimmed, since makeDevice trims it.
    const char* value = std::getenv(kDeviceEnvVar);
    if (value && !trim(value).empty()) return value;
    return setting;
}

}  // namespace platform::vasto2
