#pragma once
// Decoding of the receiver's replies. A reply starting with 'X' carries a signed
// 16-bit raw signal reading (high byte first); it becomes the logarithmic signal
// level (256 per doubling of the raw reading) and drives the meter's peak hold.
// Any other reply is text: "DSP" (the power-up banner) asks for a re-initialisation,
// "VER" (the version answer) releases the signal poll.
#include <cstdint>
#include <functional>
#include <string>

#include "receiver/model/ReceiverState.h"

namespace radiolink {

// What a reply is, looked at without reading past the bytes that arrived.
struct ReplyClass {
    bool isSignal = false;        // first byte 'X'
    bool hasSignalValue = false;  // 'X' followed by at least two data bytes
    int32_t raw = 0;              // the raw reading (valid when hasSignalValue)
    bool containsDsp = false;     // text reply containing "DSP" anywhere
    bool containsVer = false;     // text reply containing "VER" anywhere
};

// bytes may contain NULs; count may be 0. Text searches are done only for replies
// that do not start with 'X'.
ReplyClass ClassifyReply(const uint8_t* bytes, int count);

// The logarithmic level of a raw reading before it is raised to 1: raw 0 counts as 1
// (giving 0), raw 64 gives 1792, raw 100 gives 1936, a negative raw gives a negative
// level. sunit receives the number of doublings (g_sunit).
int32_t SignalLogarithm(int32_t raw, int32_t* sunit);

// Callbacks of the reply handling, all optional.
struct ReplyHooks {
    // The "METER= %d" line for the traffic monitor's "From Radio" list (always sent).
    std::function<void(const std::string& text)> meterText;
    // One sweep reading, called only while m_bSweepActive is set, after smeterval and
    // g_sunit are updated and before the hold-off is cleared.
    std::function<void(double freq, int32_t level)> sweepLevel;
    // The meter's signal and peak readings; called when the signal level is above 1.
    std::function<void(int32_t signal, int32_t peak)> showMeter;
    // The receiver announced itself ("DSP"): run the whole initialisation.
    std::function<void()> initializeRadio;
};

class SignalDecoder {
  public:
    // Meter state; the start values are those of a freshly started program.
    int32_t sigmeterval = 10;
    int32_t peaksmeter = 1;
    int16_t PeakHoldCount = 0;

    // Handles one reply exactly as read from the port. A signal reply updates
    // smeterval, g_sunit, g_sent_smeter, the peak hold and clears m_SMeterHoldOff. An
    // 'X' without two data bytes is not a reading: nothing is decoded and the poll's
    // own repeat asks again. A text reply runs initializeRadio for "DSP" and then,
    // independently, clears m_SMeterHoldOff for "VER".
    ReplyClass HandleReply(ReceiverState& state, const uint8_t* bytes, int count,
                           const ReplyHooks& hooks);

    // The signal-reply steps for one raw reading (used by HandleReply).
    void HandleSignal(ReceiverState& state, int32_t raw, const ReplyHooks& hooks);

    // The peak hold for one new signal level; returns true when the meter is to be
    // updated (sigmeterval above 1).
    bool UpdatePeakHold(int32_t level);

    // The meter has dropped to rest (no reading comes): the needles and the peak hold
    // start again from the bottom, so the first reading afterwards is not shown under
    // the peak of a signal heard before.
    void DropMeter();
};

}  // namespace radiolink
