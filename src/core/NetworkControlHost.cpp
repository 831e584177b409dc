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

int NetworkControlHost::Volume() const {
    return m_main.State().Volume;
}

bool NetworkControlHost::Muted() const {
    return m_main.State().MuteStatus != 0;
}

std::string NetworkControlHost::Identification() const {
    return std::string("Corvane Varnel receiver, ") + CMainWin::MainProgramWindowName;
}

bool NetworkControlHost::Ready() const {
    return m_main.State().m_bRadioMode != 0;
}

bool NetworkControlHost::Tune(net::Vfo vfo, double freqMHz) {
    if (!Ready()) {
        return false;
    }
    ReceiverState& s = m_main.State();
    IFrontPanel* panel = m_main.FrontPanel();
    if (vfo == net::Vfo::B) {
        if (panel) {
            panel->UpdatePanelData(0.0, 0, 0.0, 0, freqMHz, 0);
            m_main.OnSwlPanelChanged();
        } else {
            s.Opp_radio_freq = freqMHz;
        }
        return true;
    }
    // As with a frequency typed on the panel, the band being left remembers where it was.
    m_main.UpdateHamBandRegisters(s.radio_freq, true);
    if (panel) {
        panel->ClearBandButtons();
        panel->UpdatePanelData(freqMHz, 0, 0.0, 0, 0.0, 0);
        m_main.OnSwlPanelChanged();
    } else {
        s.radio_freq = freqMHz;
        m_main.SetRadioFrequencies();
    }
    return true;
}

bool NetworkControlHost::SetModeAndFilter(net::Vfo vfo, char mode, int filterNumber) {
    if (!Ready()) {
        return false;
    }
    ReceiverState& s = m_main.State();
    IFrontPanel* panel = m_main.FrontPanel();
    if (vfo == net::Vfo::B) {
        if (filterNumber > 0) {
            s.OppFilter = static_cast<uint8_t>(filterNumber);
        }
        if (panel) {
            panel->UpdatePanelData(0.0, 0, 0.0, 0, 0.0, mode);
            m_main.OnSwlPanelChanged();
        } else {
            s.OppMode = mode;
        }
        return true;
    }
    // The mode goes in as a recalled memory's does: the filter stays unless a passband
    // was asked for.
    if (panel) {
        panel->UpdatePanelData(0.0, mode, 0.0, filterNumber, 0.0, 0);
        if (filterNumber > 0) {
            panel->CheckFilterHighlite(filterNumber);
        }
        m_main.OnSwlPanelChanged();
        return true;
    }
    if (mode != s.Mode) {
        s.Mode = mode;
        m_main.SetMode(s.Mode, s.Mode);
        m_main.SetRadioFrequencies();
    }
    if (filterNumber > 0 && filterNumber != s.m_FilterNumber) {
        m_main.SetFilter(filterNumber);
    }
    return true;
}

bool NetworkControlHost::SetVolume(int volume) {
    if (!Ready()) {
        return false;
    }
    ReceiverState& s = m_main.State();
    if (IFrontPanel* panel = m_main.FrontPanel()) {
        // As if the volume control had been moved.
        panel->SetVolume(volume);
        m_main.OnSwlPanelChanged();
    } else {
        s.Volume = static_cast<int16_t>(volume);
        m_main.SetRadioVolume(volume);
    }
    return true;
}

bool NetworkControlHost::SetMuted(bool on) {
    if (!Ready()) {
        return false;
    }
    if (on != Muted()) {
        m_main.MuteAudio();
    }
    return true;
}
