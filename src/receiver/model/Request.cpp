/*
 * Compares two state snapshots and gathers the differences as one bit per part. The order of the
 * arguments does not matter, and fields not compared here, such as m_SqlLevel or smeterval, never
 * mark a change.
 */
#include "receiver/model/Request.h"

namespace receiver {

ChangeSet ChangesBetween(const ReceiverState& a, const ReceiverState& b) {
    ChangeSet c;
    // Adds bits without clearing earlier ones: a new frequency (1) and a new mode (2) together
    // give parts 3.
    auto mark = [&c](bool differs, ChangeSet::Part part) {
        if (differs) {
            c.parts |= part;
        }
    };
    mark(a.radio_freq != b.radio_freq, ChangeSet::Frequency);
    mark(a.Mode != b.Mode, ChangeSet::Mode);
    mark(a.m_FilterNumber != b.m_FilterNumber, ChangeSet::Filter);
    mark(a.Opp_radio_freq != b.Opp_radio_freq || a.OppMode != b.OppMode ||
             a.OppFilter != b.OppFilter,
         ChangeSet::VfoB);
    mark(a.TuneStep != b.TuneStep, ChangeSet::Step);
    mark(a.AgcMode != b.AgcMode, ChangeSet::Agc);
    // Several fields share one bit, so a view learns that some offset or switch differs, not
    // which, and has to redraw the group.
    mark(a.m_RitActive != b.m_RitActive || a.m_RitFreq != b.m_RitFreq ||
             a.m_XitActive != b.m_XitActive || a.m_XitFreq != b.m_XitFreq ||
             a.m_PbtActive != b.m_PbtActive || a.m_PbtFreq != b.m_PbtFreq ||
             a.m_SqlActive != b.m_SqlActive,
         ChangeSet::Offsets);
    mark(a.Volume != b.Volume, ChangeSet::Volume);
    mark(a.MuteStatus != b.MuteStatus, ChangeSet::Mute);
    mark(a.g_line != b.g_line, ChangeSet::LineLevel);
    mark(a.g_current_band != b.g_current_band, ChangeSet::Band);
    mark(a.SplitMode != b.SplitMode, ChangeSet::Split);
    mark(a.g_manual_mode != b.g_manual_mode, ChangeSet::ManualMode);
    return c;
}

}  // namespace receiver
