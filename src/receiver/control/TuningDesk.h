#pragma once
// The one tuning path: every request to change what the receiver is tuned to and how
// it sounds, whoever asks (the front panel, the keys, a recalled memory, a band
// button, another program's exchange file, a network client, a time station), with
// the rules that go with it: the guards of the origins that tune on their own (the
// sweep, the survey), the mode presets and step rounding, the band registers and the
// station readout. It changes the state, has the commander send what the change calls
// for in the receiver's order, and tells the view what the receiver now holds. It
// builds no bytes and opens no dialog.
#include <functional>
#include <optional>

#include "receiver/control/SweepConductor.h"
#include "receiver/model/IFrontPanel.h"
#include "receiver/model/IStationIndex.h"
#include "receiver/model/MeasuringGuard.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"
#include "receiver/model/TuningChange.h"
#include "receiver/model/TuningPlan.h"
#include "receiver/protocol/RadioCommander.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"

namespace radio {

class TuningDesk {
  public:
    struct Hooks {
        // The volume keys give the keyboard back to the main window.
        std::function<void()> focusToView;
    };

    // `view` is the receiver's current view (never null: a panel or none).
    TuningDesk(ReceiverState& state, HamBandTable& hamBands, OperatingSettings& settings,
               radiolink::RadioCommander& commander, SweepConductor& sweep, IFrontPanel*& view,
               Hooks hooks);

    // Shows the whole state on the view; what the view reports meanwhile is its own
    // echo and changes nothing.
    void FillView();
    // The stored stations that name the station at the frequency (not owned); null:
    // none.
    void SetStationIndex(const receiver::IStationIndex* index) { m_StationIndex = index; }

    // Another origin that tunes the receiver on its own for a while, as the sweep does
    // (the survey). It holds the measuring session while it runs (and is ended through it
    // when the operator retunes or the receiver is initialised); here it sees an
    // operator's request first (true: it took care of it, the sweep's guard is not
    // asked) and hears of the mute.
    struct TuningOrigin {
        std::function<bool(PanelValues&)> guardPanelChange;
        std::function<void()> muteChanged;
        // What the operator had tuned when it took the receiver (the panel still shows
        // it): an operator's request is told from it, not from the origin's point.
        std::function<tuning::OperatorTuning()> operatorTuning;
    };
    void SetTuningOrigin(TuningOrigin origin);
    // The receiver is initialised: the origin gives it back to the operator.
    void EndOriginForInitialisation();

    // ---- requests ----
    // A request as a value, whoever asks. False when the receiver cannot take it yet (it
    // has not been initialised) or, from another program, when the frequency is one the
    // receiver cannot tune. A mode goes with its filter (none: the filter is kept).
    bool Submit(const receiver::Request& request);

    // ---- the other origins ----
    // The operator chooses a mode ('0' AM .. '6' SAM), with the step and filter it
    // brings along (unless manual mode is on).
    void ChooseMode(char code);
    // Another program's request (mode: tuning::kRequest...).
    void set_freq(double freq, int mode);
    // While the time-station list is open: the frequency, mode and filter it goes back to.
    const std::optional<receiver::TunedPoint>& TimeStationsReturn() const {
        return m_TimeStationsReturn;
    }
    // Names the stored station at freq (MHz) in the view's station readout; with no
    // stored stations the readout keeps what it shows.
    void FrequencyToIndex(double freq);
    // An operator's retune ends a running sweep or survey first.
    void EndSweepForOperator();
    // After every tuning command: the band register the frequency lies in and the
    // station readout.
    void AfterTune();

    // Command 114 ("Mute"): the mute switched over.
    void MuteAudio();

  private:
    // The guards every request passes once: true when it is not taken (a receiver not
    // yet initialised; a frequency another program or a memory names that the receiver
    // cannot tune; a web panel's value out of range).
    bool Refuses(const receiver::Request& request) const;
    // A request that only switches the mute over (the keys', another program's).
    static bool OnlyTogglesMute(const receiver::Request& request);
    // True for a request that ends a running sweep or survey before it is carried out.
    static bool EndsMeasuring(const receiver::Request& request);
    // The front panel's request: one action of the operator each, through the guards.
    bool SubmitFromPanel(const receiver::Request& request);
    // What the operator's request starts from: what the receiver holds, with the
    // operator's own frequency, filter and AGC while a sweep or survey measures
    // elsewhere.
    PanelValues OperatorBase() const;
    // The panel's requests, each from the operator's base with its own part changed.
    void RequestBand(int band);
    void RequestFrequency(double freq);
    void RequestFilter(int filterNumber);
    void RequestAgc(int agc);
    void RequestVfos(const receiver::Vfos& vfos);
    void RequestVolume(int volume);
    void RequestLineLevel(int level);
    void RequestOffsets(const receiver::Offsets& offsets);
    // What the state keeps without a command of its own.
    void KeepPanelValues(const receiver::Request& request);
    // What Submit carries out, one part of the request each.
    void Tune(double freqMHz, bool storeLeftBand);
    void TuneVfoB(double freqMHz);
    void SetModeAndFilter(char mode, int filterNumber);
    void SetVfoBModeAndFilter(char mode, int filterNumber);
    // The band register of the band being left remembers where it was (before a typed or
    // requested frequency, a band button or a recall), and the band buttons follow.
    void StoreLeftBand();
    // The next larger (by > 0) or smaller (by < 0) tuning step.
    void ChangeStep(int by);
    // A planned request (receiver::PlanRequest) carried out on the commander, then
    // shown on the view as its origin has always shown it.
    void CarryPlan(const receiver::Request& request, const receiver::Plan& plan);
    void ShowPlanned(const receiver::Request& request);
    // The web panel: each part carried out as the desktop panel's own control asks for
    // it, so the receiver gets the same bytes. False when the receiver is not
    // initialised or a value is out of range (nothing is then changed).
    bool SubmitFromWeb(const receiver::Request& request);
    // The web panel's tuning step up or down, as the arrow keys tune.
    void KeyTune(bool up);
    // What an operator's request passes first: nothing while the view is being filled
    // (what it reports then is its own echo), the guards of the origins that tune on
    // their own, and nothing before the receiver is initialised. `values` are the
    // operator's base (OperatorBase) with the request in them: a change that retunes
    // ends a sweep or survey, otherwise the guards put back the frequency, filter and
    // AGC the sweep holds.
    // True: the request is carried out, as `values` then say; `held` tells whether a
    // sweep or survey goes on and keeps the receiver's frequency, filter and AGC.
    bool AdmitOperatorRequest(PanelValues& values, bool* held = nullptr);
    // A change of frequency, modes or filter in the receiver's order.
    void Carry(const TuningChange& change);
    // The step on the view, and the receiver's step unless the view is being filled.
    void ShowStep(double step);
    // Pushes these values into the view; a zero argument leaves that value alone.
    void PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                       char vfoBMode);
    // A mode chosen from freq (MHz) on, with its presets unless manual mode is on:
    // the frequency rounded to the mode's step, the step (0: none), the mode's filter
    // button (0: none) and the filter it holds.
    struct ModeSelection {
        char mode;
        double freq;
        double step;
        int filterPosition;
        int filter;
    };
    bool PlanMode(char code, double freq, ModeSelection* m) const;
    void CarryMode(const ModeSelection& m, bool held);
    // The view shows the frequency, mode, step and filter the receiver holds.
    void ShowTuning();

    ReceiverState& m_State;
    HamBandTable& m_HamBands;
    OperatingSettings& m_Settings;
    radiolink::RadioCommander& m_Commander;
    SweepConductor& m_Sweep;
    IFrontPanel*& m_View;
    Hooks m_Hooks;
    TuningOrigin m_Origin;
    const receiver::IStationIndex* m_StationIndex = nullptr;
    int32_t m_LastMemoryCell = 0;
    bool m_FillingView = false;
    std::optional<receiver::TunedPoint> m_TimeStationsReturn;
};

}  // namespace radio
