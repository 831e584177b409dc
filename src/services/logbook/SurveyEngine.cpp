/*
 * Walks a list of stations with each signal reply driving the next step: the reply is dropped as
 * stale or settling, or stored before the engine moves on. Start saves the operator's settings,
 * and both the last reading and Stop go through Finish, which puts them back.
 */
#include "services/logbook/SurveyEngine.h"

namespace logbook {

SurveyEngine::SurveyEngine(const ReceiverState& state, ISurveyHost& host)
    : m_State(state), m_Host(host) {}

bool SurveyEngine::Start(std::vector<SurveyPoint> points, bool muteDuringSurvey) {
    if (m_Active || points.empty()) {
        return false;
    }
    m_Points = std::move(points);
    m_Levels.assign(m_Points.size(), std::nullopt);
    m_SavedFreq = m_State.radio_freq;
    m_SavedMode = m_State.Mode;
    m_SavedFilter = m_State.m_FilterNumber;
    m_SavedAgc = m_State.AgcMode;
    m_Active = true;
    m_Index = 0;
    // Set once per survey, so later stations discard only the stale replies.
    m_Settling = kSettlingReadings;
    m_Muted = false;
    if (muteDuringSurvey && m_State.MuteStatus == 0) {
        OwnMuteToggle();
        m_Muted = true;
    }
    // The receiver is put in AM; Mode keeps the operator's mode for the restore.
    m_Host.SetMode('0');
    m_Host.SetAgcMode('3');
    TuneCurrent();
    m_Host.RequestReading();
    return true;
}

void SurveyEngine::TuneCurrent() {
    const SurveyPoint& p = m_Points[static_cast<size_t>(m_Index)];
    // The point goes into the state first, because TuneStation tunes from there.
    m_Host.SetPoint(p.frequencyMHz, p.filter);
    // Replies still due were asked for before this tune.
    m_StaleReplies = m_Host.RequestsInFlight();
    m_Host.TuneStation();
}

void SurveyEngine::SignalLevel(int level) {
    if (!m_Active) {
        return;
    }
    if (m_StaleReplies > 0) {
        --m_StaleReplies;
        m_Host.RequestReading();
        return;
    }
    if (m_Settling > 0) {
        --m_Settling;
        m_Host.RequestReading();
        return;
    }
    m_Levels[static_cast<size_t>(m_Index)] = level;
    m_Host.StationMeasured(m_Index, level);
    // StationMeasured may call Stop; Finish has then restored the receiver, and tuning on would
    // undo that.
    if (!m_Active) {
        return;  // the host stopped it
    }
    if (++m_Index >= Count()) {
        Finish(true, true);
        return;
    }
    TuneCurrent();
    m_Host.RequestReading();
}

void SurveyEngine::Stop(bool showOnPanel) {
    if (m_Active) {
        Finish(false, showOnPanel);
    }
}

void SurveyEngine::Finish(bool completed, bool showOnPanel) {
    // Cleared first, so a Stop or a reading arriving from within the host calls below does
    // nothing.
    m_Active = false;
    // The state goes back before the commands, which take their values from it.
    m_Host.PutBack(m_SavedFreq, m_SavedMode, m_SavedFilter);
    m_Host.SetMode(m_State.SplitMode == 1 ? m_State.OppMode : m_State.Mode);
    m_Host.SetFilter(m_State.m_FilterNumber);
    m_Host.SetAgcMode(static_cast<char>(m_SavedAgc));
    m_Host.SetRadioFrequencies();
    // Only a mute the survey made, and that nobody has lifted meanwhile, is lifted.
    if (m_Muted && m_State.MuteStatus == 1) {
        OwnMuteToggle();
    }
    m_Muted = false;
    if (showOnPanel) {
        m_Host.ShowPanelFrequency(m_State.radio_freq);
    }
    m_Host.SurveyEnded(completed);
}

void SurveyEngine::OwnMuteToggle() {
    // The flag is up only during the call, so OnMuteChanged can tell a toggle reported from inside
    // MuteAudio from anybody else's.
    m_OwnMute = true;
    m_Host.MuteAudio();
    m_OwnMute = false;
}

void SurveyEngine::OnMuteChanged() {
    if (!m_OwnMute) {
        m_Muted = false;
    }
}

}  // namespace logbook
