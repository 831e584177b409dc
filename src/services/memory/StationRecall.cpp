#include "services/memory/StationRecall.h"

#include "receiver/model/ReceiverState.h"
#include "receiver/model/TuningRules.h"
#include "receiver/protocol/FilterTable.h"

RecallMode RecallModeForText(const std::string& m, const ReceiverState& s) {
    struct Text {
        const char* text;
        char code;
    };
    static const Text kTexts[] = {{"AM", '0'},  {"CW", '3'},   {"USB", '1'}, {"LSB", '2'},
                                  {"SAM", '6'}, {"RTTY", '5'}, {"FM", '4'}};
    for (const Text& t : kTexts) {
        tuning::ModePreset preset;
        // The mode's preset step, the one rule the mode buttons use too.
        if (m == t.text && tuning::ModePresetOf(s, t.code, &preset))
            return {t.code, static_cast<double>(preset.stepHz)};
    }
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
