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

void TuningDesk::SetFocusToMain() {
    if (m_Hooks.focusToView) {
        m_Hooks.focusToView();
    }
}

void TuningDesk::SendFreqToOstrel() {
    if (m_Hooks.sendToCompanion) {
        m_Hooks.sendToCompanion();
    }
}

void TuningDesk::EndOriginForInitialisation() {
    if (m_Origin.endForOperator) {
        m_Origin.endForOperator();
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
        SetRadioVolume(0);
        SetAuxCodecVolume(0);
        m_View->SetMute(1);
        m_State.MuteStatus = 1;
    } else {
        m_State.MuteStatus = 0;
        SetRadioVolume(m_State.Volume);
        SetAuxCodecVolume(m_State.g_line);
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
    UpdateHamBandRegisters(m_State.radio_freq, false);
    const int32_t cell = radiolink::FrequencyCell(m_State.radio_freq);
    if (cell != m_LastMemoryCell) {
        FrequencyToIndex(m_State.radio_freq);
        m_LastMemoryCell = cell;
    }
}

void TuningDesk::SetTuningOrigin(TuningOrigin origin) {
    m_Origin = std::move(origin);
    m_Sweep.SetOtherOrigin(m_Origin.active);
}

void TuningDesk::EndSweepForOperator() {
    if (m_Origin.endForOperator) {
        m_Origin.endForOperator();
    }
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

bool TuningDesk::Submit(const receiver::Request& r) {
    using receiver::Origin;
    switch (r.origin) {
        case Origin::Exchange:
            return SubmitFromExchange(r);
        case Origin::Memory:
        case Origin::Schedule:  // tunes as a recalled station does
            return SubmitFromMemory(r);
        case Origin::Keys:
            SubmitFromKeys(r);
            return true;
        case Origin::TimeStations:
            SubmitFromTimeStations(r);
            return true;
        case Origin::Web:
            return SubmitFromWeb(r);
        case Origin::Plot:
            // A click or drag in the sweep plot: during a sweep it moves the sweep's
            // measuring point; otherwise it is the operator's retune, which ends a survey.
            if (r.vfoAFreq) {
                if (!m_Sweep.Active() && m_Origin.active && m_Origin.active() &&
                    m_Origin.endForOperator) {
                    m_Origin.endForOperator();
                }
                m_Sweep.TuneFromPlot(*r.vfoAFreq);
            }
            return true;
        default:
            break;
    }
    // Another program's requests wait for an initialised receiver.
    if (!m_State.m_bRadioMode) {
        return false;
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
        SetVolume(*r.volume);
    }
    if (r.muted) {
        SetMuted(*r.muted);
    }
    return true;
}

void TuningDesk::SubmitFromKeys(const receiver::Request& r) {
    if (r.tuneSteps != 0) {
        KeyTune(r.tuneSteps > 0);
    }
    ChangeStep(r.stepChange);
    if (r.volumeChange > 0) {
        KeyVolume(tuning::VolumeUp(m_State.Volume));
    } else if (r.volumeChange < 0) {
        KeyVolume(tuning::VolumeDown(m_State.Volume));
    }
    if (r.toggleMute) {
        MuteAudio();
    }
    if (r.chooseMode) {
        ChooseMode(*r.chooseMode);
    }
}

void TuningDesk::SubmitFromTimeStations(const receiver::Request& r) {
    using TS = receiver::Request::TimeStations;
    switch (r.timeStations) {
        case TS::Open:
            BeginTimeStations();
            break;
        case TS::Tune:
            if (r.vfoAFreq) {
                TuneTimeStation(*r.vfoAFreq);
            }
            break;
        case TS::CloseKeeping:
        case TS::CloseReturning:
            EndTimeStations(r.timeStations == TS::CloseKeeping);
            break;
        case TS::None:
            break;
    }
}

bool TuningDesk::SubmitFromWeb(const receiver::Request& r) {
    if (!m_State.m_bRadioMode) {
        return false;
    }
    // The browser is not trusted: every value is checked before anything changes.
    const auto tunable = [](const std::optional<double>& f) {
        return !f || tuning::ReceiverCanTune(*f);
    };
    if (!tunable(r.vfoAFreq) || !tunable(r.vfoBFreq) ||
        (r.filter && (*r.filter < 1 || *r.filter >= radiolink::kFilterRows)) ||
        (r.agc && (*r.agc < '1' || *r.agc > '3')) ||
        (r.band && (*r.band < 0 || *r.band >= kHamBandCount)) ||
        (r.volume && (*r.volume < 0 || *r.volume >= radiolink::kVolumeLevels)) ||
        (r.chooseMode && (*r.chooseMode < '0' || *r.chooseMode > '6'))) {
        return false;
    }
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
        PanelVfos vfos = PanelVfos::Of(m_View->Values());
        vfos.vfoBFreq = *r.vfoBFreq;  // also without a panel to show it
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

bool TuningDesk::SubmitFromExchange(const receiver::Request& r) {
    if (!r.vfoAFreq || !tuning::ReceiverCanTune(*r.vfoAFreq)) {
        return false;
    }
    if (r.modeByBandPlan) {
        set_freq(*r.vfoAFreq, tuning::kRequestByBandPlan);
        return true;
    }
    return ApplyExchangeTune(*r.vfoAFreq, r.vfoAMode, r.filter);
}

bool TuningDesk::SubmitFromMemory(const receiver::Request& r) {
    if (!r.vfoAFreq || !tuning::ReceiverCanTune(*r.vfoAFreq)) {
        return false;
    }
    // A recall is the operator's retune: a sweep or survey gives the receiver back.
    EndSweepForOperator();
    // The band being left remembers where it was, before the frequency changes.
    StoreLeftBand();
    m_State.radio_freq = *r.vfoAFreq;
    if (r.vfoAMode) {
        m_State.Mode = *r.vfoAMode;
    }
    // Shown before the tuning command, whose station index may name another station
    // stored within 500 Hz.
    if (r.stationName) {
        m_View->SetStationName(StationTextToQString(*r.stationName));
    }
    // A recalled station is always listened to on VFO A alone.
    if (m_View->SplitOn()) {
        m_View->PostSplitToggle();
    }
    // The tuning words go out first, then the mode, then the filter with its own
    // tuning command: the order the memory list has always sent.
    SetRadioFrequencies();
    SetMode(m_State.Mode, m_State.Mode);
    if (r.filter) {
        m_State.m_FilterNumber = static_cast<int16_t>(*r.filter);
        SetFilter(*r.filter);
        m_View->CheckFilterHighlite(*r.filter);
    }
    PushPanelData(m_State.radio_freq, m_State.Mode, 0.0, m_State.m_FilterNumber,
                  m_State.Opp_radio_freq, 0);
    if (r.step) {
        ShowStep(*r.step);
    }
    return true;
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
    PanelValues values = m_View->Values();
    values.m_VfoBFreq = freqMHz;
    if (AdmitOperatorRequest(values)) {
        // VFO B is only remembered; the receiver has one tuner.
        m_State.Opp_radio_freq = values.m_VfoBFreq;
    }
}

void TuningDesk::SetModeAndFilter(char mode, int filterNumber) {
    PanelValues values = m_View->Values();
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
        OnPanelVfoBFilter(filterNumber);
    }
    PanelValues values = m_View->Values();
    values.m_VfoBMode = mode;
    m_View->ShowVfoBMode(mode);
    if (AdmitOperatorRequest(values)) {
        TuningChange change;
        change.vfoBMode = values.m_VfoBMode;
        Carry(change);
    }
}

void TuningDesk::SetVolume(int volume) {
    m_View->SetVolume(volume);
    RequestVolume(volume);
}

void TuningDesk::SetMuted(bool on) {
    if (on != (m_State.MuteStatus != 0)) {
        MuteAudio();
    }
}

void TuningDesk::KeyTune(bool up) {
    EndSweepForOperator();
    // The panel's frequency is the base, so a tuning step in progress there is not lost.
    const double base = m_View->Values().m_VfoAFreq;
    m_State.radio_freq = tuning::TunedBySteps(base, m_State.TuneStep, up ? 1 : -1);
    m_View->MoveEncoder(up ? 3 : 4);
    SetRadioFrequencies();
    m_View->ShowFrequency(m_State.radio_freq);
}

void TuningDesk::KeyVolume(int volume) {
    m_State.Volume = static_cast<int16_t>(volume);
    SetRadioVolume(m_State.Volume);
    m_View->SetVolume(m_State.Volume);
    SetFocusToMain();
}

void TuningDesk::set_freq(double freq, int mode) {
    EndSweepForOperator();
    // The band being left remembers where it was, even when the request is ignored.
    UpdateHamBandRegisters(m_State.radio_freq, true);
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
    SetRadioFrequencies();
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
    if (!PlanMode(code, m_View->Values().m_VfoAFreq, &m)) {
        return;
    }
    PanelValues values = m_View->Values();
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
    PanelValues values = m_View->Values();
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

void TuningDesk::RequestMode(char mode) {
    ChooseMode(mode);
}

void TuningDesk::RequestManualMode(int on) {
    m_State.g_manual_mode = static_cast<int16_t>(on ? 1 : 0);
    m_View->ShowManualMode(on != 0);
}

void TuningDesk::OnPanelFilterButton(int position, int filterNumber) {
    if (position >= 1 && position <= 12) {
        m_Settings.preference.filterButtons[static_cast<size_t>(position - 1)] =
            static_cast<int16_t>(filterNumber);
    }
}

void TuningDesk::ShowTuning() {
    PushPanelData(m_State.radio_freq, m_State.Mode, m_State.TuneStep, m_State.m_FilterNumber, 0.0,
                  0);
    // The filter buttons show the filter in use.
    m_View->CheckFilterHighlite(m_State.m_FilterNumber);
}

void TuningDesk::BeginTimeStations() {
    // The list and a sweep both retune and then restore what they found: the sweep
    // gives the receiver back first.
    EndSweepForOperator();
    m_TimeStationsReturn = Tuned{m_State.radio_freq, m_State.Mode, m_State.m_FilterNumber};
    SetFilter(1);
    m_State.Mode = '0';
    SetMode(m_State.Mode, m_State.Mode);
    SetRadioFrequencies();
    ShowTuning();
}

void TuningDesk::EndTimeStations(bool keep) {
    if (!m_TimeStationsReturn) {
        return;
    }
    const Tuned back = *m_TimeStationsReturn;
    m_TimeStationsReturn.reset();
    if (!keep) {
        m_State.radio_freq = back.freq;
        m_State.Mode = back.mode;
        m_State.m_FilterNumber = static_cast<int16_t>(back.filter);
    }
    SetMode(m_State.Mode, m_State.Mode);
    SetFilter(m_State.m_FilterNumber);
    SetRadioFrequencies();
    ShowTuning();
}

void TuningDesk::TuneTimeStation(double freq) {
    m_State.radio_freq = freq;
    m_View->ShowFrequency(freq);
    SetRadioFrequencies();
}

bool TuningDesk::ApplyExchangeTune(double freq, std::optional<char> mode,
                                   std::optional<int> filter) {
    if (!tuning::ReceiverCanTune(freq)) {
        return false;
    }
    // The band being left is stored first, with the mode it had.
    set_freq(freq, tuning::kRequestCallerTunes);
    if (mode) {
        m_State.Mode = *mode;
    }
    m_View->ShowMode(m_State.Mode);
    m_View->ShowFrequency(m_State.radio_freq);
    if (filter) {
        m_State.m_FilterNumber = static_cast<int16_t>(*filter);
        m_View->ShowFilter(*filter);
        m_View->CheckFilterHighlite(*filter);
    }
    // The receiver gets the mode, the filter and the tuning words here.
    if (mode) {
        SetMode(m_State.Mode, m_State.Mode);
    }
    if (filter) {
        SetFilter(m_State.m_FilterNumber);
    }
    SetRadioFrequencies();
    return true;
}

void TuningDesk::StoreLeftBand() {
    UpdateHamBandRegisters(m_State.radio_freq, true);
    m_View->ClearBandButtons();
}

void TuningDesk::UpdateHamBandRegisters(double freq, bool store) {
    if (::UpdateHamBandRegisters(m_HamBands, m_State, freq, store)) {
        m_View->ClearBandButtons();
    }
}

void TuningDesk::FrequencyToIndex(double freq) {
    if (!m_StationIndex) {
        return;
    }
    if (const std::optional<QString> readout = m_StationIndex->StationReadoutAt(freq)) {
        m_View->SetStationName(*readout);
    }
}

// ---- the front panel's host ----

void TuningDesk::OnPanelVfoBFilter(int filterNumber) {
    m_State.OppFilter = static_cast<uint8_t>(filterNumber & 0xFF);
}

bool TuningDesk::AdmitOperatorRequest(PanelValues& values, bool* held) {
    if (m_FillingView) {
        return false;
    }
    if (!(m_Origin.guardPanelChange && m_Origin.guardPanelChange(values))) {
        m_Sweep.GuardPanelChange(values);
    }
    if (held) {
        *held = m_Sweep.Active() || (m_Origin.active && m_Origin.active());
    }
    return m_State.m_bRadioMode != 0;
}

void TuningDesk::RequestFrequency(double freq) {
    PanelValues values = m_View->Values();
    values.m_VfoAFreq = freq;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The view already shows it; during a sweep that goes on the sweep keeps its point.
    if (values.m_VfoAFreq != m_State.radio_freq) {
        m_State.radio_freq = values.m_VfoAFreq;
        SetRadioFrequencies();
    }
}

void TuningDesk::RequestStep(double step) {
    PanelValues values = m_View->Values();
    values.m_Step = step;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The step is the receiver side's alone: nothing goes out.
    m_State.TuneStep = step;
}

void TuningDesk::RequestFilter(int filterNumber) {
    PanelValues values = m_View->Values();
    values.m_Filter = filterNumber;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // During a sweep that goes on, the sweep's filter stays.
    if (values.m_Filter != m_State.m_FilterNumber) {
        SetFilter(values.m_Filter);
    }
}

void TuningDesk::RequestAgc(int agc) {
    PanelValues values = m_View->Values();
    values.m_Agc = agc;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    if (values.m_Agc != m_State.AgcMode) {
        SetAgcMode(static_cast<char>(values.m_Agc));
    }
}

void TuningDesk::RequestVfos(const PanelVfos& vfos) {
    PanelValues values = m_View->Values();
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

void TuningDesk::RequestSplit(int on) {
    PanelValues values = m_View->Values();
    values.m_Split = on;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    // The split switch: VFO B goes into a band register only while it is on.
    m_State.SplitMode = static_cast<int16_t>(on == 1 ? 1 : 0);
}

void TuningDesk::RequestVolume(int volume) {
    PanelValues values = m_View->Values();
    values.m_Volume = volume;
    if (!AdmitOperatorRequest(values)) {
        return;
    }
    if (volume != m_State.Volume) {
        m_State.Volume = static_cast<int16_t>(volume);
        SetRadioVolume(m_State.Volume);
    }
    m_View->SetVolume(m_State.Volume);
}

void TuningDesk::RequestLineLevel(int level) {
    m_State.g_line = static_cast<int16_t>(level);
    PanelValues values = m_View->Values();
    if (!AdmitOperatorRequest(values)) {
        // Kept: the receiver's initialisation hands it the line level.
        m_State.g_line_changed = 1;
        return;
    }
    SetAuxCodecVolume(m_State.g_line);
    m_State.g_line_changed = 0;
    m_View->SetLineLevel(m_State.g_line);
}

void TuningDesk::RequestOffsets(const PanelOffsets& o) {
    PanelValues values = m_View->Values();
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
        SetRadioFrequencies();
    }
    m_View->ShowOffsets({s.m_RitActive, s.m_XitActive, s.m_PbtActive, s.m_SqlActive, s.m_RitFreq,
                         s.m_XitFreq, s.m_PbtFreq});
}

void TuningDesk::OnPanelMeterSelected(int preference, int meter) {
    m_State.m_MeterPreference = static_cast<int16_t>(preference);
    m_State.g_meter = static_cast<int16_t>(meter);
}

void TuningDesk::OnPanelTxAudio(int on) {
    m_State.g_TxAudio = static_cast<int16_t>(on);
}

void TuningDesk::OnPanelStoreBandRegister(int band, double freq, double vfoBFreq, char mode,
                                          int filter) {
    ::StoreBandRegister(m_HamBands, band, freq, vfoBFreq, mode, static_cast<int16_t>(filter));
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
