#include "receiver/sweep/SweepEngine.h"

#include <algorithm>
#include <cmath>

namespace sweep {

SweepEngine::SweepEngine(ReceiverState& state, ISweepHost& host) : m_State(state), m_Host(host) {}

void SweepEngine::SetWindow(const SweepParameters& p) {
    if (Active()) {
        return;
    }
    m_Data.hasWindow = false;
    m_Data.m_SweepStepFreq = p.stepHz;
    m_Data.g_pix = p.pix > 0 ? p.pix : 5;
    m_SweepFilter = p.filter;
    const double span = m_Data.Points() * (p.stepHz * 0.000001);
    m_Data.m_SweepStartFreq = ClampWindowStart(p.startFreq, span, p.stepHz * 0.000001);
    m_Data.m_SweepEndFreq = m_Data.m_SweepStartFreq + span;
}

void SweepEngine::Start(const SweepParameters& p, bool muteDuringSweep) {
    if (Active()) {
        return;
    }
    SetWindow(p);
    m_Data.hasWindow = true;
    m_Data.Sarray.fill(0);
    m_Data.SarrayIndex = 0;
    m_Data.fullindex = 0;
    g_deadcount = 0;
    m_Point = 0;
    m_DiscardNext = false;
    m_ReadingWanted = false;
    m_Saved = {m_State.radio_freq, m_State.Mode, m_State.m_FilterNumber, m_State.AgcMode};
    m_SweepFreq = m_Data.m_SweepStartFreq;
    g_sweep_muted = false;
    if (muteDuringSweep && m_State.MuteStatus == 0) {
        OwnMuteToggle();
        g_sweep_muted = true;
    }
    m_Host.SetFilter(m_SweepFilter);
    m_State.m_bSweepActive = 1;
    m_State.radio_freq = m_SweepFreq;
    // The receiver is put in AM; Mode keeps the operator's mode for the restore.
    m_Host.SetMode('0');
    m_Host.SetAgcMode('3');
    TuneMeasuringPoint();
    m_Host.RequestReading();
}

void SweepEngine::TuneMeasuringPoint() {
    m_StaleReplies = m_Host.RequestsInFlight();
    m_Host.TuneMeasuringPoint();
}

void SweepEngine::TunePoint() {
    m_SweepFreq = m_Data.PointFrequency(m_Point);
    m_State.radio_freq = m_SweepFreq;
    TuneMeasuringPoint();
    m_ReadingWanted = true;
}

void SweepEngine::ReplyHandled() {
    if (!m_ReadingWanted) {
        return;
    }
    m_ReadingWanted = false;
    // With a request still out its reply comes first (and is not this point's); the
    // poll then asks as before.
    if (Active() && m_Host.RequestsInFlight() == 0) {
        m_Host.RequestReading();
    }
}

void SweepEngine::StoreReading(unsigned int level) {
    // Columns by point number: point k owns columns k * pix to k * pix + pix - 1.
    const uint16_t value = static_cast<uint16_t>(std::min(level, 0xFFFFu));
    const int first = m_Point * m_Data.g_pix;
    for (int j = 0; j < m_Data.g_pix && first + j < kColumns; ++j) {
        m_Data.Sarray[first + j] = value;
    }
    m_Data.SarrayIndex = std::min(first + m_Data.g_pix, kColumns);
    m_Data.fullindex = std::max(m_Data.fullindex, m_Data.SarrayIndex);
}

void SweepEngine::SignalLevel(double /*freq*/, unsigned int level) {
    if (!Active()) {
        return;
    }
    if (m_StaleReplies > 0) {
        // Asked for before the receiver was tuned here.
        --m_StaleReplies;
        return;
    }
    // The first readings after a start (or a re-initialisation) come while the
    // receiver and its AGC settle.
    if (++g_deadcount < kSettlingReadings) {
        return;
    }
    g_deadcount = kSettlingReadings;
    if (m_DiscardNext) {
        // Taken where the plot click tuned, not at the sweep point: measure it again.
        m_DiscardNext = false;
        TunePoint();
        return;
    }
    const int selection = m_Host.ThresholdSelection();
    m_ContSweep = selection != 0;
    const int32_t threshold = ThresholdOf(selection).threshold;
    if (m_State.g_sunit >= threshold) {
        // A signal: the restore leaves the receiver on it. The reading is not plotted.
        m_Saved.freq = m_SweepFreq;
        Stop();
        return;
    }
    StoreReading(level);
    ++m_Point;
    if (m_Point < m_Data.Points()) {
        TunePoint();
        return;
    }
    if (m_ContSweep) {
        // The next pass overwrites from the left; the rest of this one stays drawn.
        m_Point = 0;
        m_Data.SarrayIndex = 0;
        TunePoint();
        return;
    }
    Stop();
}

void SweepEngine::Stop(bool showOnPanel) {
    if (!Active()) {
        return;
    }
    m_State.m_bSweepActive = 0;
    m_DiscardNext = false;
    m_ReadingWanted = false;
    m_State.radio_freq = m_Saved.freq;
    m_State.Mode = m_Saved.mode;
    m_State.m_FilterNumber = static_cast<int16_t>(m_Saved.filter);
    // The receiver has one tuner, on VFO A: it gets VFO A's mode back, split or not.
    m_Host.SetMode(m_State.Mode);
    m_Host.SetFilter(m_State.m_FilterNumber);
    m_State.AgcMode = static_cast<int16_t>(m_Saved.agc);
    m_Host.SetAgcMode(static_cast<char>(m_State.AgcMode));
    m_Host.SetRadioFrequencies();
    // Only a mute the sweep made, and that nobody has lifted meanwhile, is lifted.
    if (g_sweep_muted && m_State.MuteStatus == 1) {
        OwnMuteToggle();
    }
    g_sweep_muted = false;
    if (showOnPanel) {
        m_Host.ShowPanelFrequency(m_State.radio_freq);
    }
    m_Host.SweepEnded();
}

void SweepEngine::TuneFromPlot(double freq) {
    if (!m_Data.hasWindow || !std::isfinite(freq)) {
        return;
    }
    freq = ClampToCoverage(freq);
    m_State.radio_freq = freq;
    if (!Active()) {
        m_Host.SetRadioFrequencies();
        m_Host.ShowPanelFrequency(freq);
        return;
    }
    TuneMeasuringPoint();
    // The next reading may have been taken here rather than at the sweep point: it
    // is not stored, and the point is measured again.
    m_DiscardNext = true;
}

void SweepEngine::OwnMuteToggle() {
    m_OwnMute = true;
    m_Host.MuteAudio();
    m_OwnMute = false;
}

void SweepEngine::OnMuteChanged() {
    if (!m_OwnMute && !m_Reinitializing) {
        g_sweep_muted = false;
    }
}

void SweepEngine::BeginReinitialize() {
    m_Reinitializing = true;
}

void SweepEngine::AfterReinitialize() {
    m_Reinitializing = false;
    if (!Active()) {
        return;
    }
    m_Host.SetMode('0');
    m_Host.SetAgcMode('3');
    TuneMeasuringPoint();
    if (g_sweep_muted && m_State.MuteStatus == 0) {
        OwnMuteToggle();
    }
    // The receiver was set up afresh: let it settle again at the same point.
    g_deadcount = 0;
    m_DiscardNext = false;
}

}  // namespace sweep
