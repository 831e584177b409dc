#pragma once
// A request to change the receiver, as a value: who asks and what is to change. Every
// origin (the front panel, the keys, a recalled memory, another program over the network
// or through the exchange file, the time-station list, the sweep plot, and later the web
// panel and the schedule) builds one and hands it to the receiver, which applies its
// guards once (an initialised receiver; a sweep or survey that holds it), its rules (the
// mode presets, the band registers) and sends the commands in the receiver's order.
// What changed comes back as a ChangeSet, for every view to redraw from the state.
#include <cstdint>
#include <optional>
#include <string>

#include "receiver/model/PanelValues.h"
#include "receiver/model/ReceiverState.h"

namespace receiver {

// Both VFOs as the front panel sets them with A / B, A = B or a typed VFO B frequency:
// frequencies in MHz, mode codes and VFO A's filter (the receiver's).
struct Vfos {
    double vfoAFreq = 0.0, vfoBFreq = 0.0;
    char vfoAMode = 0, vfoBMode = 0;
    int filter = 0;

    static Vfos Of(const PanelValues& v) {
        return {v.m_VfoAFreq, v.m_VfoBFreq, v.m_VfoAMode, v.m_VfoBMode, v.m_Filter};
    }
};

// The receiver's offsets as the front panel sets them: the switches (1: on) and the
// offsets in Hz.
struct Offsets {
    int ritOn = 0, xitOn = 0, pbtOn = 0, sqlOn = 0;
    int ritOffset = 0, xitOffset = 0, pbtOffset = 0;

    static Offsets Of(const PanelValues& v) {
        return {v.m_RitOn,     v.m_XitOn,     v.m_PbtOn,    v.m_SqlOn,
                v.m_RitOffset, v.m_XitOffset, v.m_PbtOffset};
    }
    static Offsets Of(const ReceiverState& s) {
        return {s.m_RitActive, s.m_XitActive, s.m_PbtActive, s.m_SqlActive,
                s.m_RitFreq,   s.m_XitFreq,   s.m_PbtFreq};
    }
};

// A band register written with what the panel shows (a band button's "store", the
// scratch pad's "Store SP"): the register (-1: the one freq lies in), VFO A's frequency,
// VFO B's (0.0 while split is off), the mode and the filter.
struct BandRegisterEntry {
    int band = -1;
    double freq = 0.0, vfoBFreq = 0.0;
    char mode = '0';
    int filter = 0;
};

// The companion transceiver's meter selector: the preference and the meter.
struct MeterChoice {
    int preference = 0, meter = 0;
};

// A filter button (1 .. 12) given another filter number.
struct FilterButton {
    int position = 0, filterNumber = 0;
};

enum class Origin {
    Panel,
    Keys,
    Memory,
    Network,
    Exchange,
    TimeStations,
    Plot,
    Web,
    Schedule,
    // The settings panel's choices the receiver keeps.
    Settings,
};

struct Request {
    Origin origin = Origin::Panel;

    // VFO A's frequency, MHz. The band register of the band being left remembers where
    // it was when storeLeftBand is set (a typed or requested frequency, not a knob step).
    std::optional<double> vfoAFreq;
    bool storeLeftBand = false;
    // VFO B is only remembered; the receiver has one tuner.
    std::optional<double> vfoBFreq;
    // A mode as it stands, without the step and filter the mode's buttons bring along
    // (a recalled memory, another program): '0' AM .. '6' SAM.
    std::optional<char> vfoAMode;
    std::optional<char> vfoBMode;
    // The filter number (1..34).
    std::optional<int> filter;
    // VFO B's filter, remembered until the VFOs are exchanged.
    std::optional<int> vfoBFilter;
    // The tuning step (Hz) the request brings: a recalled memory's mode preset, the
    // panel's step buttons and step box.
    std::optional<double> step;
    // The station's name for the panel's readout, in the memory's 8-bit text as it is
    // stored (a recalled memory).
    std::optional<std::string> stationName;
    // 0..63.
    std::optional<int> volume;
    std::optional<bool> muted;
    // The AGC as the panel's buttons set it: '1' slow, '2' medium, '3' fast.
    std::optional<char> agc;
    // A band button: the band register to recall (0 .. kHamBandCount - 1), the band
    // being left stored first.
    std::optional<int> band;

    // Another program's tuning by the band plan: the frequency with the mode the band
    // plan gives it, and that mode's step and filter.
    bool modeByBandPlan = false;

    // The keys' changes (and the web panel's, which has the same buttons), relative to
    // what the receiver holds: tuning steps up (1) or
    // down (-1) from the frequency shown, the next larger (1) or smaller (-1) tuning
    // step, the volume one notch up (1) or down (-1), the mute switched over, and a mode
    // with the step and filter its button brings along (unless manual mode is on).
    int tuneSteps = 0;
    int stepChange = 0;
    int volumeChange = 0;
    bool toggleMute = false;
    std::optional<char> chooseMode;

    // The time-station list: it opens (AM and filter 1, what the receiver was tuned to
    // kept), a station is tuned (vfoAFreq), or it closes keeping the station or going
    // back.
    enum class TimeStations { None, Open, Tune, CloseKeeping, CloseReturning };
    TimeStations timeStations = TimeStations::None;

    // The front panel's own controls (origin panel), one action each: a mode button is
    // chooseMode, a band button or the scratch pad's recall band, the knob, the dial or a
    // typed VFO A frequency vfoAFreq, a step button or the step box step, a filter button
    // or the passband graphic filter, an AGC button agc, the volume slider volume.
    // A / B, A = B or a typed VFO B frequency: both VFOs as the panel then shows them.
    std::optional<Vfos> vfos;
    std::optional<bool> manualMode;
    std::optional<bool> split;
    // The line slider: the auxiliary audio level.
    std::optional<int> lineLevel;
    // The RIT, XIT and PBT switches and offsets and the squelch switch, after a switch,
    // a drag, a click or AUX.
    std::optional<Offsets> offsets;
    // Values the receiver keeps without a command of their own.
    std::optional<MeterChoice> meter;
    std::optional<int> txAudio;
    std::optional<BandRegisterEntry> storeBand;
    std::optional<FilterButton> filterButton;
    // The settings panel's choices (origin settings): the mute at exit (m_MuteAlways:
    // 0 always, 1 never, 2 ask) and the hours the UTC clock is corrected by.
    std::optional<int> muteAtExit;
    std::optional<int> utcHourCorrection;
};

// What a request changed, for the views: each flag a part of the state to draw again.
struct ChangeSet {
    enum Part : uint32_t {
        None = 0,
        Frequency = 1u << 0,  // VFO A's frequency
        Mode = 1u << 1,
        Filter = 1u << 2,
        VfoB = 1u << 3,  // VFO B's frequency, mode or filter
        Step = 1u << 4,
        Agc = 1u << 5,
        Offsets = 1u << 6,  // RIT, XIT, PBT, squelch
        Volume = 1u << 7,
        Mute = 1u << 8,
        LineLevel = 1u << 9,
        Band = 1u << 10,  // the band register the frequency lies in
        Split = 1u << 11,
        ManualMode = 1u << 12,
    };
    uint32_t parts = None;

    bool Has(Part p) const { return (parts & p) != 0; }
    bool Empty() const { return parts == None; }
    ChangeSet& operator|=(const ChangeSet& other) {
        parts |= other.parts;
        return *this;
    }
};

// The parts in which `after` differs from `before`.
ChangeSet ChangesBetween(const ReceiverState& before, const ReceiverState& after);

}  // namespace receiver
