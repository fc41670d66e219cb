/*
 * Stands in for the electrocardiograph. Vt2Read hands out as many frames as milliseconds have
 * passed on the injected clock since Vt2Start, minus those already delivered, and fills each frame
 * from the frame callback. Other calls append their name to log and return 0, except creation,
 * which returns fixed handles. The process calls copy input to output unchanged, so tests count
 * them with processCalls by exact log text. Reads before Vt2Start or after Vt2Stop give no data,
 * and failReads makes every read fail with the disconnected code.
 */
#pragma once
// A scripted electrocardiograph for the library's tests: frames come from a function of the
// frame number, one frame per millisecond of the clock since the device started; every call
// is logged; a read failure can be switched on.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/vasto2.h"

namespace pulvek::testing {

class FakeDevice final : public platform::vasto2::Device {
  public:
    using Long = platform::vasto2::Long;
    // The clock is held by reference and must outlive the device.
    explicit FakeDevice(const platform::Clock& clock) : clock_(clock) {}

    Long id = 7;
    Long channels = 3;
    bool failReads = false;
    bool attached = true;
    // Electrode values of frame n (n from 0); values past the frame's length are ignored.
    std::function<std::vector<Long>(std::int64_t)> frame = [](std::int64_t) {
        return std::vector<Long>{10, 20, 30, 0};
    };
    std::vector<std::string> log;

    // A detached device reports id 0.
    Long Vt2GetID(Long) override { return attached ? id : 0; }
    Long Vt2Info(Long i, platform::vasto2::DeviceInfo& info, Long) override {
        log.push_back("Info");
        info.CHANNELS = channels;
        // CHANNELS is filled for any index, but success is returned only for the matching id.
        return i == id ? 0 : 1;
    }
    Long Vt2Open(Long) override { return note("Open"); }
    Long Vt2Reset(Long) override { return note("Reset"); }
    Long Vt2SetSampling(Long, Long rate) override {
        return note("SetSampling " + std::to_string(rate));
    }
    Long Vt2GetSampling(Long, Long& rate) override {
        rate = 1000;
        return note("GetSampling");
    }
    Long Vt2GetResolution(Long, Long& r) override {
        r = 1;
        return note("GetResolution");
    }
    Long Vt2Start(Long) override {
        started_ = true;
        startMs_ = clock_.nowMs();
        // A restart numbers frames from 0 again.
        delivered_ = 0;
        return note("Start");
    }
    Long Vt2Stop(Long) override {
        started_ = false;
        return note("Stop");
    }
    Long Vt2Close(Long) override { return note("Close"); }
    Long Vt2Read(Long, Long* buffer, Long bytes, Long& count) override {
        count = 0;
        if (failReads) return platform::vasto2::kErrDisconnected;
        if (!started_) return 0;
        // Each frame holds one value per channel plus one more slot, which matches the four
        // default values for three channels.
        const Long frameLen = channels + 1;
        const std::int64_t due = clock_.nowMs() - startMs_ - delivered_;
        const std::int64_t fit = (bytes / 4) / frameLen;
        // Example: 10 ms after start with 4 frames delivered, 6 are due. A 64-byte buffer of
        // 4-value frames fits 4 frames, so 4 are written and count is 64.
        const std::int64_t n = std::min(due, fit);
        for (std::int64_t k = 0; k < n; ++k) {
            const auto values = frame(delivered_ + k);
            for (Long c = 0; c < frameLen; ++c)
                buffer[k * frameLen + c] = c < Long(values.size()) ? values[std::size_t(c)] : 0;
        }
        delivered_ += n;
        count = Long(n * frameLen * 4);
        return 0;
    }
    Long HFCreate() override { return created("HF", 101); }
    Long WFCreate() override { return created("WF", 102); }
    Long AFCreate() override { return created("AF", 103); }
    Long HFSet(Long h, double rate, double, double) override {
        return note("HFSet " + std::to_string(h) + " " + std::to_string(int(rate)));
    }
    Long WFSet(Long h, double, double, double) override {
        return note("WFSet " + std::to_string(h));
    }
    Long AFSetEx(Long h, double, double) override { return note("AFSetEx " + std::to_string(h)); }
    Long HFProcess32(Long, const Long* s, Long* d, Long n) override {
        return pass("HFProcess", s, d, n);
    }
    Long WFProcess32(Long, const Long* s, Long* d, Long n) override {
        return pass("WFProcess", s, d, n);
    }
    Long AFProcess32(Long, const Long* s, Long* d, Long n) override {
        return pass("AFProcess", s, d, n);
    }
    Long HFDestroy(Long h) override { return note("HFDestroy " + std::to_string(h)); }
    Long WFDestroy(Long h) override { return note("WFDestroy " + std::to_string(h)); }
    Long AFDestroy(Long h) override { return note("AFDestroy " + std::to_string(h)); }

    int processCalls(const std::string& name) const {
        return int(std::count(log.begin(), log.end(), name));
    }

  private:
    Long note(const std::string& s) {
        log.push_back(s);
        return 0;
    }
    Long created(const std::string& s, Long h) {
        log.push_back(s + "Create");
        return h;
    }
    Long pass(const std::string& s, const Long* src, Long* dst, Long n) {
        log.push_back(s);
        std::copy(src, src + n, dst);
        return 0;
    }
    const platform::Clock& clock_;
    bool started_ = false;
    std::int64_t startMs_ = 0, delivered_ = 0;
};

}  // namespace pulvek::testing
