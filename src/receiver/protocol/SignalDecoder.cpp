/*
 * Turns reply bytes into signal levels, meter values and state changes. A reply is classified
 * first; a reading then passes through the logarithm, the state, the sweep hook and the peak hold,
 * and the poll's hold-off is released last. Text replies leave the meter alone.
 */
#include "receiver/protocol/SignalDecoder.h"

#include <cstring>

#include "base/text/CNumbers.h"

namespace radiolink {

namespace {

bool Contains(const uint8_t* bytes, int count, const char* needle) {
    const int n = static_cast<int>(std::strlen(needle));
    // A needle longer than the reply never enters the loop, so nothing beyond count is read.
    for (int i = 0; i + n <= count; ++i) {
        if (std::memcmp(bytes + i, needle, static_cast<size_t>(n)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

ReplyClass ClassifyReply(const uint8_t* bytes, int count) {
    ReplyClass c;
    if (bytes == nullptr || count <= 0) {
        return c;
    }
    if (bytes[0] == 'X') {
        c.isSignal = true;
        if (count >= 3) {
            c.hasSignalValue = true;
            // Joined as unsigned and then taken as signed 16-bit: the bytes FF FE give -2.
            c.raw = static_cast<int16_t>(static_cast<uint16_t>((bytes[1] << 8) | bytes[2]));
        }
        return c;
    }
    c.containsDsp = Contains(bytes, count, "DSP");
    c.containsVer = Contains(bytes, count, "VER");
    return c;
}

int32_t SignalLogarithm(int32_t raw, int32_t* sunit) {
    int32_t value = raw == 0 ? 1 : raw;
    // The raw reading is a 16-bit number, so v never exceeds 2^15.
    int32_t v = 1;
    int32_t n = 0;
    // Finds the smallest power of two not below value. Raw 100 gives v = 128, n = 7 and h = 64, so
    // g = 36 * 256 / 64 = 144 and the level is 1792 + 144 = 1936. An exact power such as 64 gives
    // n = 6 and g = 256.
    while (v < value) {
        v *= 2;
        ++n;
    }
    int32_t h = v / 2;
    // For values of 1 or less v stays 1 and h would be 0, a division by zero below.
    if (h == 0) {
        h = 1;
    }
    const int32_t g = ((value - h) * 256) / h;
    if (sunit != nullptr) {
        *sunit = n;
    }
    return 256 * n + g;
}

// A new peak survives ten readings that do not exceed it. After that each such reading cuts it to
// 80 percent, so 1936 falls to 1548 and then 1238, until a higher level restarts the hold.
bool SignalDecoder::UpdatePeakHold(int32_t level) {
    sigmeterval = level;
    if (sigmeterval > peaksmeter) {
        peaksmeter = sigmeterval;
        PeakHoldCount = 10;
    } else if (PeakHoldCount == 0) {
        peaksmeter = static_cast<int16_t>(static_cast<uint16_t>(
            static_cast<int32_t>(static_cast<double>(peaksmeter) * 0.8) & 0xFFFF));
    } else {
        --PeakHoldCount;
    }
    if (peaksmeter < 1) {
        peaksmeter = 1;
    }
    if (sigmeterval < 1) {
        sigmeterval = 1;
    }
    return sigmeterval > 1;
}

void SignalDecoder::DropMeter() {
    sigmeterval = 1;
    peaksmeter = 1;
    PeakHoldCount = 0;
}

void SignalDecoder::HandleSignal(ReceiverState& state, int32_t raw, const ReplyHooks& hooks) {
    state.smeterval = raw;
    if (hooks.meterText) {
        hooks.meterText(text::c_format("METER= %d", raw));
    }
    int32_t sunit = 0;
    state.smeterval = SignalLogarithm(state.smeterval, &sunit);
    state.g_sunit = sunit;
    state.g_sent_smeter = 0;
    if (state.smeterval < 1) {
        state.smeterval = 1;
    }
    if (state.m_bSweepActive && hooks.sweepLevel) {
        hooks.sweepLevel(state.radio_freq, state.smeterval);
    }
    // UpdatePeakHold stands first in the condition so that the peak keeps moving even without a
    // showMeter hook.
    if (UpdatePeakHold(state.smeterval) && hooks.showMeter) {
        hooks.showMeter(sigmeterval, peaksmeter);
    }
    state.m_SMeterHoldOff = 0;
}

ReplyClass SignalDecoder::HandleReply(ReceiverState& state, const uint8_t* bytes, int count,
                                      const ReplyHooks& hooks) {
    const ReplyClass c = ClassifyReply(bytes, count);
    if (c.isSignal) {
        if (c.hasSignalValue) {
            HandleSignal(state, c.raw, hooks);
        }
        return c;
    }
    if (c.containsDsp && hooks.initializeRadio) {
        hooks.initializeRadio();
    }
    if (c.containsVer) {
        state.m_SMeterHoldOff = 0;
    }
    return c;
}

}  // namespace radiolink
