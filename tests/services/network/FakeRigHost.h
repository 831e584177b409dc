/*
 * Keeps two VFO sides and the shared values in plain public fields and answers the getters
 * straight from them. Each tune, mode, volume or mute request first adds a line of text to
 * changes, then alters the fields if ready is set, and returns ready. So a test can set the
 * fields, let the protocol run, and read back both what was asked and what took effect; a refused
 * request is still recorded.
 */
#pragma once
// A receiver state for the protocol to answer from, recording the operator changes
// asked of it.
#include <optional>
#include <string>
#include <vector>

#include "services/network/IRigHost.h"

struct FakeRigHost : net::IRigHost {
    struct Side {
        double freq = 15.0;
        char mode = '0';
        int filter = 17;
    };
    Side a;
    Side b{9.58, '1', 13};
    int32_t signal = 2304;
    std::optional<int64_t> signalAgeMs = 100;  // read a moment ago
    bool answering = true;
    int volume = 32;
    bool muted = false;
    bool ready = true;
    std::vector<std::string> changes;

    Side& Of(net::Vfo v) { return v == net::Vfo::A ? a : b; }
    const Side& Of(net::Vfo v) const { return v == net::Vfo::A ? a : b; }

    double FrequencyMHz(net::Vfo v) const override { return Of(v).freq; }
    char Mode(net::Vfo v) const override { return Of(v).mode; }
    int FilterNumber(net::Vfo v) const override { return Of(v).filter; }
    int32_t SignalLevel() const override { return signal; }
    std::optional<int64_t> SignalAgeMs() const override { return signalAgeMs; }
    bool Answering() const override { return answering; }
    int Volume() const override { return volume; }
    bool Muted() const override { return muted; }
    std::string Identification() const override { return "Test receiver"; }

    bool Tune(net::Vfo v, double f) override {
        // The entry does not say which VFO was meant. std::to_string gives six decimals, so 7.1 is
        // recorded as "tune 7.100000".
        changes.push_back("tune " + std::to_string(f));
        if (ready)
            Of(v).freq = f;
        return ready;
    }
    bool SetModeAndFilter(net::Vfo v, char mode, int filter) override {
        changes.push_back(std::string("mode ") + mode + " " + std::to_string(filter));
        if (ready) {
            Of(v).mode = mode;
            // A filter of 0 or less keeps the side's filter, though the number is still recorded,
            // as in "mode 1 0".
            if (filter > 0)
                Of(v).filter = filter;
        }
        return ready;
    }
    bool SetVolume(int v) override {
        changes.push_back("volume " + std::to_string(v));
        if (ready)
            volume = v;
        return ready;
    }
    bool SetMuted(bool on) override {
        changes.push_back(std::string("mute ") + (on ? "1" : "0"));
        if (ready)
            muted = on;
        return ready;
    }
};
