#include "core/NetworkControlHost.h"

#include "core/CMainWin.h"

namespace {

char ShownMode(char mode) {
    return (mode >= '0' && mode <= '6') ? mode : '0';
}

}  // namespace

double NetworkControlHost::FrequencyMHz(net::Vfo vfo) const {
    const ReceiverState& s = m_main.State();
    return vfo == net::Vfo::A ? s.radio_freq : s.Opp_radio_freq;
}

char NetworkControlHost::Mode(net::Vfo vfo) const {
    const ReceiverState& s = m_main.State();
    return ShownMode(vfo == net::Vfo::A ? s.Mode : s.OppMode);
}

int NetworkControlHost::FilterNumber(net::Vfo vfo) const {
    const ReceiverState& s = m_main.State();
    return vfo == net::Vfo::A ? s.m_FilterNumber : s.OppFilter;
}

int32_t NetworkControlHost::SignalLevel() const {
    return m_main.State().smeterval;
}

std::optional<int64_t> NetworkControlHost::SignalAgeMs() const {
    return m_main.Presence().ReadingAgeMs();
}

bool NetworkControlHost::Answering() const {
    return m_main.Presence().Answering();
}

int NetworkControlHost::Volume() const {
    return m_main.State().Volume;
}

bool NetworkControlHost::Muted() const {
    return m_main.State().MuteStatus != 0;
}

std::string NetworkControlHost::Identification() const {
    return std::string("Corvane Varnel receiver, ") + CMainWin::MainProgramWindowName;
}

IFrontPanel* NetworkControlHost::Panel() const {
    return m_main.State().m_bRadioMode != 0 ? m_main.FrontPanel() : nullptr;
}

bool NetworkControlHost::Tune(net::Vfo vfo, double freqMHz) {
    IFrontPanel* panel = Panel();
    if (!panel) {
        return false;
    }
    if (vfo == net::Vfo::B) {
        panel->ShowVfoBFrequency(freqMHz);
        m_main.OnSwlPanelChanged();
        return true;
    }
    // As with a frequency typed on the panel, the band being left remembers where it was.
    m_main.UpdateHamBandRegisters(m_main.State().radio_freq, true);
    panel->ClearBandButtons();
    panel->ShowFrequency(freqMHz);
    m_main.OnSwlPanelChanged();
    return true;
}

bool NetworkControlHost::SetModeAndFilter(net::Vfo vfo, char mode, int filterNumber) {
    IFrontPanel* panel = Panel();
    if (!panel) {
        return false;
    }
    if (vfo == net::Vfo::B) {
        // VFO B's filter is only remembered until the VFOs are exchanged.
        if (filterNumber > 0) {
            m_main.OnPanelVfoBFilter(filterNumber);
        }
        panel->ShowVfoBMode(mode);
        m_main.OnSwlPanelChanged();
        return true;
    }
    // The mode goes in as a recalled memory's does (without the mode's step and filter
    // presets): the filter stays unless a passband was asked for.
    panel->ShowMode(mode);
    if (filterNumber > 0) {
        panel->ShowFilter(filterNumber);
        panel->CheckFilterHighlite(filterNumber);
    }
    m_main.OnSwlPanelChanged();
    return true;
}

bool NetworkControlHost::SetVolume(int volume) {
    IFrontPanel* panel = Panel();
    if (!panel) {
        return false;
    }
    // As if the volume control had been moved.
    panel->SetVolume(volume);
    m_main.OnSwlPanelChanged();
    return true;
}

bool NetworkControlHost::SetMuted(bool on) {
    if (!Panel()) {
        return false;
    }
    if (on != Muted()) {
        m_main.MuteAudio();
    }
    return true;
}
