#include "services/memory/StationRecall.h"

#include "receiver/model/ReceiverState.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"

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

std::optional<receiver::Request> RecallRequest(const CurrentStation& station,
                                               const ReceiverState& now) {
    // A record with a frequency the receiver cannot tune (a damaged or foreign file, an
    // import) stays in the list but is not recalled.
    if (!tuning::ReceiverCanTune(station.m_CurFrequency))
        return std::nullopt;
    const RecallMode preset = RecallModeForText(station.m_CurMode, now);
    receiver::Request r;
    r.origin = receiver::Origin::Memory;
    r.vfoAFreq = station.m_CurFrequency;
    r.vfoAMode = preset.mode;
    r.filter = RecallFilterNumber(station.m_CurFilter);
    r.step = preset.step;
    r.stationName = station.m_CurName;
    return r;
}
