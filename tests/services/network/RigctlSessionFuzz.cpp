// libFuzzer entry for what network clients send (built only with clang and
// -DVARNEL_FUZZ=ON): any bytes, cut into lines at each '\n' as the server does, go to one
// session; an unfinished last line is no command, as when a client ends its input. Whatever a line
// says, the receiver may only be asked for what it can take: a finite frequency it can tune, a mode
// it knows, a filter of the table and a volume of the volume table; and every answer is whole
// lines.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
#include "services/network/IRigHost.h"
#include "services/network/RigctlSession.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

struct CheckingHost : net::IRigHost {
    double freq[2] = {15.0, 9.58};
    char mode[2] = {'0', '1'};
    int filter[2] = {17, 13};
    int volume = 32;
    bool muted = false;
    bool ready = true;

    static int Side(net::Vfo v) { return v == net::Vfo::A ? 0 : 1; }
    double FrequencyMHz(net::Vfo v) const override { return freq[Side(v)]; }
    char Mode(net::Vfo v) const override { return mode[Side(v)]; }
    int FilterNumber(net::Vfo v) const override { return filter[Side(v)]; }
    int32_t SignalLevel() const override { return 2304; }
    std::optional<int64_t> SignalAgeMs() const override { return 100; }
    bool Answering() const override { return true; }
    int Volume() const override { return volume; }
    bool Muted() const override { return muted; }
    std::string Identification() const override { return "Fuzzed receiver"; }

    bool Tune(net::Vfo v, double f) override {
        Require(std::isfinite(f) && tuning::ReceiverCanTune(f));
        freq[Side(v)] = f;
        return ready;
    }
    bool SetModeAndFilter(net::Vfo v, char m, int n) override {
        Require(m >= '0' && m <= '6');
        Require(n >= 0 && n < radiolink::kFilterRows);
        mode[Side(v)] = m;
        if (n > 0)
            filter[Side(v)] = n;
        return ready;
    }
    bool SetVolume(int v) override {
        Require(v >= 0 && v < radiolink::kVolumeLevels);
        volume = v;
        return ready;
    }
    bool SetMuted(bool on) override {
        muted = on;
        return ready;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckingHost host;
    host.ready = size > 0 && (data[0] & 1);
    // The second bit chooses the protocol's VFO mode, in which the VFO comes first.
    net::RigctlSession session(host, size > 0 && (data[0] & 2));
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (size_t end; (end = input.find('\n', start)) != std::string_view::npos;) {
        const net::RigReply reply = session.Handle(input.substr(start, end - start));
        Require(reply.text.empty() || reply.text.back() == '\n');
        if (reply.close)
            break;
        start = end + 1;
    }
    return 0;
}
