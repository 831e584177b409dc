#include "services/memory/StationRecall.h"

#include "receiver/model/ReceiverState.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"
#include "services/memory/IMemoryHost.h"
#include "services/memory/StationText.h"

RecallMode RecallModeForText(const std::string& m, const ReceiverState& s) {
    if (m == "AM")
        return {'0', static_cast<double>(s.amstep)};
    if (m == "CW")
        return {'3', static_cast<double>(s.cwstep)};
    if (m == "USB")
        return {'1', static_cast<double>(s.ssbstep)};
    if (m == "LSB")
        return {'2', static_cast<double>(s.ssbstep)};
    if (m == "SAM")
        return {'6', static_cast<double>(s.samstep)};
    if (m == "RTTY")
        return {'5', static_cast<double>(s.rttystep)};
    if (m == "FM")
        return {'4', static_cast<double>(s.fmstep)};
    return {'0', 10.0};
}

int RecallFilterNumber(const std::string& filterText) {
    // The table's texts hold no NUL, so a text with one cannot match any of them.
    if (filterText.find('\0') != std::string::npos)
        return 1;
    const int n = radiolink::FilterTextToFilterNumber(filterText.c_str());
    return n == 0 ? 1 : n;
}

void RecallStation(IMemoryHost& host, const CurrentStation& station) {
    // A record with a frequency the receiver cannot tune (a damaged or foreign file, an
    // import) stays in the list but is not recalled.
    if (!tuning::ReceiverCanTune(station.m_CurFrequency))
        return;
    ReceiverState& state = host.MemoryReceiverState();

    host.StoreBandRegister();  // still at the frequency being left
    state.radio_freq = station.m_CurFrequency;

    const RecallMode preset = RecallModeForText(station.m_CurMode, state);
    state.Mode = preset.mode;

    host.ShowStationReadout(StationTextToQString(station.m_CurName));

    // A recalled station is always listened to on VFO A alone.
    if (host.PanelSplitOn())
        host.PostPanelSplitToggle();

    host.SetRadioFrequencies();
    host.SetMode(state.Mode, state.Mode);

    const int filter = RecallFilterNumber(station.m_CurFilter);
    state.m_FilterNumber = static_cast<int16_t>(filter);
    host.SetFilter(filter);
    host.CheckFilterHighlite(filter);

    host.PushPanelData(state.radio_freq, state.Mode, 0.0, state.m_FilterNumber,
                       state.Opp_radio_freq, 0);
    host.ShowPanelStep(preset.step);
}
