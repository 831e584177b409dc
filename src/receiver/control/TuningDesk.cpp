#include "receiver/control/TuningDesk.h"

#include <algorithm>

#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
#include "receiver/protocol/TuningWords.h"
#include "services/memory/StationText.h"

namespace radio {

TuningDesk::TuningDesk(ReceiverState& state, HamBandTable& hamBands, OperatingSettings& settings,
                       radiolink::RadioCommander& commander, SweepConductor& sweep,
                       IFrontPanel*& view, Hooks hooks)
    : m_State(state),
      m_HamBands(hamBands),
      m_Settings(settings),
      m_Commander(commander),
      m_Sweep(sweep),
      m_View(view),
      m_Hooks(std::move(hooks)) {}

void TuningDesk::EndOriginForInitialisation() {
    // The sweep goes on across a re-initialisation (it sends its set-up again); the
    // survey gives the receiver back.
    if (m_Sweep.Session().HeldBy(MeasuringKind::Survey)) {
        m_Sweep.Session().EndForOperator();
    }
}

void TuningDesk::FillView() {
    m_FillingView = true;
    PushPanelData(m_State.radio_freq, m_State.Mode, m_State.TuneStep, m_State.m_FilterNumber,
                  m_State.Opp_radio_freq, m_State.OppMode);
    m_FillingView = false;
}

void TuningDesk::MuteAudio() {
    if (m_State.MuteStatus == 0) {
        m_Commander.SetRadioVolume(0);
        m_Commander.SetAuxCodecVolume(0);
        m_View->SetMute(1);
        m_State.MuteStatus = 1;
    } else {
        m_State.MuteStatus = 0;
        m_Commander.SetRadioVolume(m_State.Volume);
        m_Commander.SetAuxCodecVolume(m_State.g_line);
        m_View->SetMute(0);
    }
    if (m_Origin.muteChanged) {
        m_Origin.muteChanged();
    }
    m_Sweep.MuteChanged();
}

void TuningDesk::AfterTune() {
    // Outside a sweep: which band register the frequency lies in, and, when it moved
    // into another 500 Hz cell, the stored station there.
    if (::UpdateHamBandRegisters(m_HamBands, m_State, m_State.radio_freq, false)) {
        m_View->ClearBandButtons();
    }
    const int32_t cell = radiolink::FrequencyCell(m_State.radio_freq);
    if (cell != m_LastMemoryCell) {
        FrequencyToIndex(m_State.radio_freq);
        m_LastMemoryCell = cell;
    }
}

void TuningDesk::SetTuningOrigin(TuningOrigin origin) {
    m_Origin = std::move(origin);
}

void TuningDesk::EndSweepForOperator() {
    m_Sweep.EndForOperator();
}

void TuningDesk::Carry(const TuningChange& change) {
    CarryTuningChange(m_State, change, m_Commander);
}

void TuningDesk::ShowStep(double step) {
    m_View->ShowStep(step);
    if (!m_FillingView) {
        // A step below one hertz (or none at all) tunes by one hertz, as the panel shows.
        m_State.TuneStep = step >= 1.0 ? step : 1.0;
    }
}

bool TuningDesk::Refuses(const receiver::Request& r) const {
    using receiver::Origin;
    using TS = receiver::Request::TimeStations;
    // A closing time-station list always gives back what it found.
    if (r.origin == Origin::TimeStations &&
        (r.timeStations == TS::CloseKeeping || r.timeStations == TS::CloseReturning)) {
        return false;
    }
    // A mute switched over alone is taken whenever it comes, as the panel's Mute button.
    if (OnlyTogglesMute(r)) {
        return false;
    }
    // Nothing goes to a receiver that has not been initialised.
    if (!m_State.m_bRadioMode) {
        return true;
    }
    const auto tunable = [](const std::optional<double>& f) {
        return !f || tuning::ReceiverCanTune(*f);
    };
    switch (r.origin) {
        case Origin::Exchange:
        case Origin::Memory:
        case Origin::Schedule:  // a scheduled recording tunes as a recalled station does
            // Another program's or a stored station's frequency the receiver cannot tune.
            return !r.vfoAFreq || !tuning::ReceiverCanTune(*r.vfoAFreq);
        case Origin::Web:
            // The browser is not trusted: every value is checked before anything changes.
            return !tunable(r.vfoAFreq) || !tunable(r.vfoBFreq) ||
                   (r.filter && (*r.filter < 1 || *r.filter >= radiolink::kFilterRows)) ||
                   (r.agc && (*r.agc < '1' || *r.agc > '3')) ||
                   (r.band && (*r.band < 0 || *r.band >= kHamBandCount)) ||
                   (r.volume && (*r.volume < 0 || *r.volume >= radiolink::kVolumeLevels)) ||
                   (r.chooseMode && (*r.chooseMode < '0' || *r.chooseMode > '6'));
        default:
            return false;
    }
}

bool TuningDesk::OnlyTogglesMute(const receiver::Request& r) {
    return r.toggleMute && !r.vfoAFreq && !r.vfoBFreq && !r.vfoAMode && !r.vfoBMode && !r.filter &&
           !r.volume && !r.muted && !r.agc && !r.band && !r.step && r.tuneSteps == 0 &&
           r.stepChange == 0 && r.volumeChange == 0 && !r.chooseMode &&
           r.timeStations == receiver::Request::TimeStations::None && !r.vfos && !r.offsets &&
           !r.lineLevel && !r.split && !r.manualMode;
}

bool TuningDesk::EndsMeasuring(const receiver::Request& r) {
    using receiver::Origin;
    using TS = receiver::Request::TimeStations;
    // The origins that retune without comparing values: a sweep or survey gives the
    // receiver back first. The panel's, the web panel's and another program's changes
    // are told from the operator's own tuning by the guards instead (a volume change
    // lets a sweep go on).
    switch (r.origin) {
        case Origin::Memory:
        case Origin::Schedule:
        case Origin::Exchange:
            return true;
        case Origin::Keys:
        case Origin::Web:
            return r.tuneSteps != 0;
        case Origin::TimeStations:
            return r.timeStations == TS::Open;
        default:
            return false;
    }
}

bool TuningDesk::Submit(const receiver::Request& r) {
    using receiver::Origin;
    // What the receiver keeps without a command of its own is taken whenever it comes.
    KeepPanelValues(r);
    if (Refuses(r)) {
        if (r.lineLevel) {
            // Kept: the receiver's initialisation hands it the line level.
            m_State.g_line = static_cast<int16_t>(*r.lineLevel);
            m_State.g_line_changed = 1;
        }
        return false;
    }
    if (OnlyTogglesMute(r)) {
        MuteAudio();
        return true;
    }
    if (EndsMeasuring(r)) {
        EndSweepForOperator();
    }
    if (receiver::IsPlanned(r)) {
        CarryPlan(r, receiver::PlanRequest(m_State, r, m_TimeStationsReturn));
        if (r.origin == Origin::Keys) {
            // The mute and a mode with its presets after the plan, in the keys' order.
            if (r.toggleMute) {
                MuteAudio();
            }
            if (r.chooseMode) {
                ChooseMode(*r.chooseMode);
            }
        }
        return true;
    }
    switch (r.origin) {
        case Origin::Exchange:
            // Another program's tuning by the band plan: the mode with its presets.
            set_freq(*r.vfoAFreq, tuning::kRequestByBandPlan);
            return true;
        case Origin::Web:
            return SubmitFromWeb(r);
        case Origin::Panel:
            return SubmitFromPanel(r);
        case Origin::Plot:
            // A click or drag in the sweep plot: during a sweep it moves the sweep's
            // measuring point; otherwise it is the operator's retune, which ends a survey.
            if (r.vfoAFreq) {
                if (m_Sweep.Session().HeldBy(MeasuringKind::Survey)) {
                    m_Sweep.Session().EndForOperator();
                }
                m_Sweep.TuneFromPlot(*r.vfoAFreq);
            }
            return true;
        default:
            break;
    }
    if (r.vfoAFreq) {
        Tune(*r.vfoAFreq, r.storeLeftBand);
    }
    if (r.vfoBFreq) {
        TuneVfoB(*r.vfoBFreq);
    }
    if (r.vfoAMode) {
        SetModeAndFilter(*r.vfoAMode, r.filter.value_or(0));
    }
    if (r.vfoBMode) {
        SetVfoBModeAndFilter(*r.vfoBMode, r.vfoBFilter.value_or(0));
    }
    if (r.volume) {
        m_View->SetVolume(*r.volume);
        RequestVolume(*r.volume);
    }
    if (r.muted) {
        if (*r.muted != (m_State.MuteStatus != 0)) {
            MuteAudio();
        }
    }
    return true;
}

bool TuningDesk::SubmitFromWeb(const receiver::Request& r) {
    if (r.band) {
        // A band button: the band being left keeps where it was, then the register.
        StoreLeftBand();
        RequestBand(*r.band);
    }
    if (r.vfoAFreq) {
        // A typed frequency: the band being left is stored, as the readout's entry does.
        Tune(*r.vfoAFreq, true);
    }
    if (r.vfoBFreq) {
        // A typed VFO B frequency goes with both VFOs, as the panel's VFO B readout asks.
        m_View->ShowVfoBFrequency(*r.vfoBFreq);
        receiver::Vfos vfos = receiver::Vfos::Of(OperatorBase());
        vfos.vfoBFreq = *r.vfoBFreq;
        RequestVfos(vfos);
    }
    if (r.chooseMode) {
        ChooseMode(*r.chooseMode);
    }
    if (r.filter) {
        m_View->ShowFilter(*r.filter);
        m_View->CheckFilterHighlite(*r.filter);
        RequestFilter(*r.filter);
    }
    if (r.agc) {
        RequestAgc(*r.agc);
    }
    if (r.volume) {
        m_View->SetVolume(*r.volume);
        RequestVolume(*r.volume);
    }
    if (r.muted && *r.muted != (m_State.MuteStatus != 0)) {
        MuteAudio();
    }
    if (r.toggleMute) {
        MuteAudio();
    }
    if (r.tuneSteps != 0) {
        KeyTune(r.tuneSteps > 0);
    }
    ChangeStep(r.stepChange);
    return true;
}

void TuningDesk::ChangeStep(int by) {
    if (by > 0) {
        ShowStep(tuning::NextLargerStep(m_State.TuneStep));
    } else if (by < 0) {
        ShowStep(tuning::NextSmallerStep(m_State.TuneStep));
    }
}

void TuningDesk::Tune(double freqMHz, bool storeLeftBand) {
    if (storeLeftBand) {
        StoreLeftBand();
    }
    m_View->ShowFrequency(freqMHz);
    RequestFrequency(freqMHz);
}

void TuningDesk::TuneVfoB(double freqMHz) {
    m_View->ShowVfoBFrequency(freqMHz);
    PanelValues values = OperatorBase();
    values.m_VfoBFreq = freqMHz;
    if (AdmitOperatorRequest(values)) {
        // VFO B is only remembered; the receiver has one tuner.
        m_State.Opp_radio_freq = values.m_VfoBFreq;
    }
}

void TuningDesk::SetModeAndFilter(char mode, int filterNumber) {
    PanelValues values = OperatorBase();
    values.m_VfoAMode = mode;
    m_View->ShowMode(mode);
    if (filterNumber > 0) {
        values.m_Filter = filterNumber;
        m_View->ShowFilter(filterNumber);
        m_View->CheckFilterHighlite(filterNumber);
    }
    if (AdmitOperatorRequest(values)) {
        TuningChange change;
        change.vfoAMode = values.m_VfoAMode;
        change.filter = values.m_Filter;
        Carry(change);
    }
}

void TuningDesk::SetVfoBModeAndFilter(char mode, int filterNumber) {
    // VFO B's filter is only remembered until the VFOs are exchanged.
    if (filterNumber > 0) {
        m_State.OppFilter = static_cast<uint8_t>(filterNumber & 0xFF);
    }
    PanelValues values = OperatorBase();
    values.m_VfoBMode = mode;
    m_View->ShowVfoBMode(mode);
    if (AdmitOperatorRequest(values)) {
        TuningChange change;
        change.vfoBMode = values.m_VfoBMode;
        Carry(change);
    }
}

void TuningDesk::KeyTune(bool up) {
    // The panel's frequency is the base, so a tuning step in progress there is not lost.
    const double base = OperatorBase().m_VfoAFreq;
    m_State.radio_freq = tuning::TunedBySteps(base, m_State.TuneStep, up ? 1 : -1);
    m_View->MoveEncoder(up ? 3 : 4);
    m_Commander.SetRadioFrequencies();
    m_View->ShowFrequency(m_State.radio_freq);
}

void TuningDesk::set_freq(double freq, int mode) {
    EndSweepForOperator();
    // The band being left remembers where it was, even when the request is ignored.
    if (::UpdateHamBandRegisters(m_HamBands, m_State, m_State.radio_freq, true)) {
        m_View->ClearBandButtons();
    }
    if (!tuning::ReceiverCanTune(freq)) {
        return;
    }
    m_State.radio_freq = freq;
    m_View->ClearBandButtons();
    if (mode == tuning::kRequestCallerTunes) {
        return;
    }
    m_View->ShowFrequency(m_State.radio_freq);
    if (mode == tuning::kRequestByBandPlan) {
        mode = tuning::BandPlanMode(freq);
    }
    if (const char code = tuning::RequestedModeCode(mode)) {
        ChooseMode(code);
    }
    m_Commander.SetRadioFrequencies();
}

bool TuningDesk::PlanMode(char code, double freq, ModeSelection* m) const {
    tuning::ModePreset preset;
    if (!tuning::ModePresetOf(m_State, code, &preset)) {
        return false;
    }
    *m = ModeSelection{code, freq, 0.0, 0, 0};
    if (m_State.g_manual_mode) {
        return true;
    }
    const int step = std::max(preset.stepHz, 1);
    m->freq = tuning::RoundToStep(freq, step);
    m->step = step;
    if (preset.filterPosition >= 1 && preset.filterPosition <= 12) {
        m->filterPosition = preset.filterPosition;
        m->filter = m_Settings.preference.filterButtons[preset.filterPosition - 1];
    }
    return true;
}

void TuningDesk::CarryMode(const ModeSelection& m, bool held) {
    // The mode with the frequency on the mode's step first, then the step, then the
    // filter of the mode's button, each sent as it is taken. While a sweep or a survey
    // holds the receiver the frequency and the filter stay its own.
    m_View->ShowMode(m.mode);
    TuningChange change;
    change.vfoAFreq = held ? m_State.radio_freq : m.freq;
    change.vfoAMode = m.mode;
    Carry(change);
    if (m.step == 0.0) {
        return;  // manual mode: nothing else changes
    }
    m_View->ShowFrequency(m.freq);
    ShowStep(m.step);
    if (m.filterPosition != 0) {
        m_View->ShowFilterButton(m.filterPosition, m.filter);
        TuningChange filter;
        filter.filter = held ? m_State.m_FilterNumber : m.filter;
        Carry(filter);
    }
}

void TuningDesk::ChooseMode(char code) {
    ModeSelection m;
    if (!PlanMode(code, OperatorBase().m_VfoAFreq, &m)) {
        return;
    }
    PanelValues values = OperatorBase();
    values.m_VfoAMode = m.mode;
    values.m_VfoAFreq = m.freq;
    if (m.filterPosition != 0) {
        values.m_Filter = m.filter;
    }
    bool held = false;
    if (AdmitOperatorRequest(values, &held)) {
        CarryMode(m, held);
    }
}

void TuningDesk::RequestBand(int band) {
    if (band < 0 || band >= kHamBandCount) {
        return;
    }
    if (band != kScratchPadBand) {
        m_State.g_current_band = static_cast<int16_t>(band);
    }
    m_View->ClearBandButtons();
    const Bands reg = m_HamBands[static_cast<size_t>(band)];
    ModeSelection m;
    const bool known = PlanMode(reg.Mode, reg.Frequency, &m);
    PanelValues values = OperatorBase();
    values.m_VfoAFreq = known ? m.freq : reg.Frequency;
    values.m_VfoAMode = reg.Mode;
    values.m_Filter = reg.Filter;
    bool held = false;
    if (!AdmitOperatorRequest(values, &held)) {
        return;
    }
    m_View->ShowFrequency(reg.Frequency);
    if (known) {
        CarryMode(m, held);
    } else {
        m_View->ShowMode(reg.Mode);
    }
    // The register's own filter wins over the mode's.
    m_View->ShowFilter(reg.Filter);
    m_View->CheckFilterHighlite(reg.Filter);
    TuningChange change;
    change.vfoAFreq = held ? m_State.radio_freq : values.m_VfoAFreq;
    change.vfoAMode = reg.Mode;
    change.filter = held ? m_State.m_FilterNumber : reg.Filter;
    Carry(change);
}

void TuningDesk::CarryPlan(const receiver::Request& r, const receiver::Plan& plan) {
    using receiver::Origin;
    using Op = receiver::PlannedCommand::Op;
    if (plan.storeLeftBand) {
        StoreLeftBand();
    }
    if (r.origin == Origin::Memory) {
        // Shown before the tuning command, whose station index may name another station
        // stored within 500 Hz.
        if (r.stationName) {
            m_View->SetStationName(StationTextToQString(*r.stationName));
        }
        // A recalled station is always listened to on VFO A alone.
        if (m_State.SplitMode == 1) {
            m_View->PostSplitToggle();
        }
    }
    if (r.origin == Origin::Keys && r.tuneSteps != 0) {
        m_View->MoveEncoder(r.tuneSteps > 0 ? 3 : 4);
    }
    for (const receiver::PlannedCommand& c : plan.commands) {
        receiver::CopyTuning(m_State, c.at);
        switch (c.op) {
            case Op::Tune:
                m_Commander.SetRadioFrequencies();
                break;
            case Op::Mode:
                m_Commander.SetMode(static_cast<char>(c.arg), static_cast<char>(c.arg));
                break;
            case Op::Filter:
                m_Commander.SetFilter(c.arg);
                break;
            case Op::Volume:
                m_Commander.SetRadioVolume(c.arg);
                break;
        }
    }
    // The commander has taken the filter (within the receiver's filters) as it sent it.
    const int16_t filter = m_State.m_FilterNumber;
    receiver::CopyTuning(m_State, plan.next);
    m_State.m_FilterNumber = filter;
    m_TimeStationsReturn = plan.timeStationsReturn;
    ShowPlanned(r);
}

void TuningDesk::ShowPlanned(const receiver::Request& r) {
    using receiver::Origin;
    const ReceiverState& s = m_State;
    switch (r.origin) {
        case Origin::Memory:
        case Origin::Schedule:
            if (r.filter) {
                m_View->CheckFilterHighlite(s.m_FilterNumber);
            }
            PushPanelData(s.radio_freq, s.Mode, 0.0, s.m_FilterNumber, s.Opp_radio_freq, 0);
            if (r.step) {
                m_View->ShowStep(*r.step);
            }
            break;
        case Origin::Exchange:
            m_View->ClearBandButtons();
            m_View->ShowMode(s.Mode);
            m_View->ShowFrequency(s.radio_freq);
            if (r.filter) {
                m_View->ShowFilter(s.m_FilterNumber);
                m_View->CheckFilterHighlite(s.m_FilterNumber);
            }
            break;
        case Origin::TimeStations:
            if (r.timeStations == receiver::Request::TimeStations::Tune) {
                m_View->ShowFrequency(s.radio_freq);
            } else {
                ShowTuning();
            }
            break;
        case Origin::Keys:
            if (r.tuneSteps != 0) {
                m_View->ShowFrequency(s.radio_freq);
            }
            // The step and the volume the view draws from the receiver (Draw).
            if (r.volumeChange != 0) {
                if (m_Hooks.focusToView) {
                    m_Hooks.focusToView();
                }
            }
            break;
        default:
            break;
    }
}

void TuningDesk::ShowTuning() {
    PushPanelData(m_State.radio_freq, m_State.Mode, m_State.TuneStep, m_State.m_FilterNumber, 0.0,
                  0);
    // The filter buttons show the filter in use.
    m_View->CheckFilterHighlite(m_State.m_FilterNumber);
}

void TuningDesk::StoreLeftBand() {
    ::UpdateHamBandRegisters(m_HamBands, m_State, m_State.radio_freq, true);
    m_View->ClearBandButtons();
}

void TuningDesk::FrequencyToIndex(double freq) {
    if (!m_StationIndex) {
        return;
    }
    if (const std::optional<QString> readout = m_StationIndex->StationReadoutAt(freq)) {
        m_View->SetStationName(*readout);
    }
}

// ---- the front panel ----

bool TuningDesk::SubmitFromPanel(const receiver::Request& r) {
    // One action of the operator's each; what the state merely keeps has been taken.
    if (r.band) {
        RequestBand(*r.band);
    }
    if (r.chooseMode) {
        ChooseMode(*r.chooseMode);
    }
    if (r.vfos) {
        RequestVfos(*r.vfos);
    } else if (r.vfoAFreq) {
        RequestFrequency(*r.vfoAFreq);
    }
    if (r.step || r.split) {
        // The step and the split switch are the receiver side's alone: nothing goes out.
        PanelValues values = OperatorBase();
        if (AdmitOperatorRequest(values)) {
            if (r.step) {
                m_State.TuneStep = *r.step;
            }
            // VFO B goes into a band register only while split is on.
            if (r.split) {
                m_State.SplitMode = static_cast<int16_t>(*r.split ? 1 : 0);
            }
        }
    }
    if (r.filter) {
        RequestFilter(*r.filter);
    }
    if (r.agc) {
        RequestAgc(*r.agc);
    }
    if (r.volume) {
        RequestVolume(*r.volume);
    }
    if (r.lineLevel) {
        RequestLineLevel(*r.lineLevel);
    }
    if (r.offsets) {
        RequestOffsets(*r.offsets);
    }
    return true;
}

void TuningDesk::KeepPanelValues(const receiver::Request& r) {
    if (r.vfoBFilter) {
        m_State.OppFilter = static_cast<uint8_t>(*r.vfoBFilter & 0xFF);
    }
    if (r.meter) {
        m_State.m_MeterPreference = static_cast<int16_t>(r.meter->preference);
        m_State.g_meter = static_cast<int16_t>(r.meter->meter);
    }
    if (r.txAudio) {
        m_State.g_TxAudio = static_cast<int16_t>(*r.txAudio);
    }
    if (r.storeBand) {
        const receiver::BandRegisterEntry& e = *r.storeBand;
        ::StoreBandRegister(m_HamBands, e.band, e.freq, e.vfoBFreq, e.mode,
                            static_cast<int16_t>(e.filter));
    }
    if (r.muteAtExit) {
        m_State.m_MuteAlways = static_cast<int16_t>(*r.muteAtExit);
    }
    if (r.utcHourCorrection) {
        m_State.m_iUtcHours = static_cast<int16_t>(*r.utcHourCorrection);
    }
    if (r.manualMode) {
        m_State.g_manual_mode = static_cast<int16_t>(*r.manualMode ? 1 : 0);
    }
    if (r.filterButton) {
        // A mode's filter preset takes this button's filter from now on.
        const int position = r.filterButton->position;
        if (position >= 1 && position <= 12) {
            m_Settings.preference.filterButtons[static_cast<size_t>(position - 1)] =
                static_cast<int16_t>(r.filterButton->filterNumber);
        }
    }
}

PanelValues TuningDesk::OperatorBase() const {
    PanelValues values = PanelValuesOf(m_State);
    std::optional<tuning::OperatorTuning> own = m_Sweep.OperatorTuning();
    if (!own && m_Sweep.Session().HeldBy(MeasuringKind::Survey) && m_Origin.operatorTuning) {
        own = m_Origin.operatorTuning();
    }
    if (own) {
        values.m_VfoAFreq = own->freq;
        values.m_Filter = own->filter;
        values.m_Agc = own->agc;
    }
    return values;
}

bool TuningDesk::AdmitOperatorRequest(PanelValues& values, bool* held) {
    if (m_FillingView) {
        return false;
    }
    if (!(m_Origin.guardPanelChange && m_Origin.guardPanelChange(values))) {
        m_Sweep.GuardPanelChange(values);
    }
    if (held) {
        *held = m_Sweep.Active() || m_Sweep.Session().HeldBy(MeasuringKind::Survey);
    }
    return m_State.m_bRadioMode != 0;
}

void TuningDesk::RequestFrequency(double freq) {
    PanelValues values = OperatorBase();
    values.m_VfoAFreq = freq;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The view already shows it; during a sweep that goes on the sweep keeps its point.
    if (values.m_VfoAFreq != m_State.radio_freq) {
        m_State.radio_freq = values.m_VfoAFreq;
        m_Commander.SetRadioFrequencies();
    }
}

void TuningDesk::RequestFilter(int filterNumber) {
    PanelValues values = OperatorBase();
    values.m_Filter = filterNumber;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // During a sweep that goes on, the sweep's filter stays.
    if (values.m_Filter != m_State.m_FilterNumber) {
        m_Commander.SetFilter(values.m_Filter);
    }
}

void TuningDesk::RequestAgc(int agc) {
    PanelValues values = OperatorBase();
    values.m_Agc = agc;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    if (values.m_Agc != m_State.AgcMode) {
        m_Commander.SetAgcMode(static_cast<char>(values.m_Agc));
    }
}

void TuningDesk::RequestVfos(const receiver::Vfos& vfos) {
    PanelValues values = OperatorBase();
    values.m_VfoAFreq = vfos.vfoAFreq;
    values.m_VfoBFreq = vfos.vfoBFreq;
    values.m_VfoAMode = vfos.vfoAMode;
    values.m_VfoBMode = vfos.vfoBMode;
    values.m_Filter = vfos.filter;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // VFO B is only remembered; the receiver has one tuner.
    m_State.Opp_radio_freq = values.m_VfoBFreq;
    TuningChange change;
    change.vfoAFreq = values.m_VfoAFreq;
    change.vfoAMode = values.m_VfoAMode;
    change.vfoBMode = values.m_VfoBMode;
    change.filter = values.m_Filter;
    Carry(change);
}

void TuningDesk::RequestVolume(int volume) {
    PanelValues values = OperatorBase();
    values.m_Volume = volume;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    if (volume != m_State.Volume) {
        m_State.Volume = static_cast<int16_t>(volume);
        m_Commander.SetRadioVolume(m_State.Volume);
    }
}

void TuningDesk::RequestLineLevel(int level) {
    m_State.g_line = static_cast<int16_t>(level);
    PanelValues values = OperatorBase();
    if (!AdmitOperatorRequest(values)) {
        // Kept: the receiver's initialisation hands it the line level.
        m_State.g_line_changed = 1;
        return;
    }
    m_Commander.SetAuxCodecVolume(m_State.g_line);
    m_State.g_line_changed = 0;
}

void TuningDesk::RequestOffsets(const receiver::Offsets& o) {
    PanelValues values = OperatorBase();
    values.m_RitOn = o.ritOn;
    values.m_XitOn = o.xitOn;
    values.m_PbtOn = o.pbtOn;
    values.m_SqlOn = o.sqlOn;
    values.m_RitOffset = o.ritOffset;
    values.m_XitOffset = o.xitOffset;
    values.m_PbtOffset = o.pbtOffset;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    ReceiverState& s = m_State;
    // The offsets and the RIT, XIT and PBT switches are part of the tuning command;
    // the squelch switch is only remembered.
    const bool retune = o.pbtOffset != s.m_PbtFreq || o.ritOffset != s.m_RitFreq ||
                        o.xitOffset != s.m_XitFreq || o.ritOn != s.m_RitActive ||
                        o.xitOn != s.m_XitActive || o.pbtOn != s.m_PbtActive;
    s.m_PbtFreq = static_cast<int16_t>(o.pbtOffset);
    s.m_RitFreq = static_cast<int16_t>(o.ritOffset);
    s.m_XitFreq = static_cast<int16_t>(o.xitOffset);
    s.m_RitActive = static_cast<int16_t>(o.ritOn);
    s.m_XitActive = static_cast<int16_t>(o.xitOn);
    s.m_PbtActive = static_cast<int16_t>(o.pbtOn);
    s.m_SqlActive = static_cast<int16_t>(o.sqlOn);
    if (retune) {
        m_Commander.SetRadioFrequencies();
    }
}

void TuningDesk::PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                               char vfoBMode) {
    // A zero leaves that value alone (an empty VFO B, a recall without a step).
    m_View->EnableNotifications();
    if (mode != 0) {
        m_View->ShowMode(mode);
    }
    if (vfoBMode != 0) {
        m_View->ShowVfoBMode(vfoBMode);
    }
    if (freq != 0.0) {
        m_View->ShowFrequency(freq);
    }
    if (filter != 0) {
        m_View->ShowFilter(filter);
    }
    if (step != 0.0) {
        ShowStep(step);
    }
    if (vfoBFreq != 0.0) {
        m_View->ShowVfoBFrequency(vfoBFreq);
    }
}

}  // namespace radio
