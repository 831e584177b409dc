/*
 * Copies the sweep's values between SweepSettings and the status, windows and preference parts of
 * OperatingSettings. The two functions mirror each other field by field, so a field added to one
 * needs its line in the other or it is lost on the way.
 */
#include "services/settings/SweepSettings.h"

namespace sweep {

SweepSettings ReadSweepSettings(const OperatingSettings& settings) {
    SweepSettings s;
    const OperatingStatusSection& st = settings.status;
    s.thresh = st.sweepThresh;
    s.range = st.sweepRange;
    s.style = st.sweepStyle;
    s.freq = st.sweepFreq;
    s.center = st.sweepCenter;
    s.format = st.sweepFormat;
    s.location = settings.windows.sweep.location;
    s.visible = settings.windows.sweep.visible;
    s.muteDuringSweep = settings.preference.bMuteDuringSweep != 0;
    return s;
}

void WriteSweepSettings(const SweepSettings& s, OperatingSettings& settings) {
    OperatingStatusSection& st = settings.status;
    st.sweepThresh = s.thresh;
    st.sweepRange = s.range;
    st.sweepStyle = s.style;
    st.sweepFreq = s.freq;
    st.sweepCenter = s.center;
    st.sweepFormat = s.format;
    settings.windows.sweep.location = s.location;
    settings.windows.sweep.visible = s.visible;
    // Stored as 1 or 0, so another nonzero number read as true goes back as 1.
    settings.preference.bMuteDuringSweep = s.muteDuringSweep ? 1 : 0;
}

}  // namespace sweep
