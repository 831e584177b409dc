#pragma once
// The survey: tunes the receiver to each station of a list in turn and takes one
// signal reading there, so the listener sees which of the stations on the air the
// receiver actually hears. Like the sweep it has no timer: each signal reply is one
// reading, and the next request goes out with the next tune, so it runs at the pace of
// the line. While it runs the receiver is in the measuring set-up (AM without the
// operator's RIT and PBT, the station's filter, fast AGC, optionally muted); the end,
// by itself or by a stop, puts back the operator's frequency, mode, filter, AGC and
// mute.
#include <cstdint>
#include <optional>
#include <vector>

#include "receiver/model/ReceiverState.h"

namespace logbook {

class ISurveyHost {
  public:
    virtual ~ISurveyHost() = default;
    virtual void MuteAudio() = 0;  // toggles the mute
    virtual void SetMode(char mode) = 0;
    virtual void SetAgcMode(char agc) = 0;
    // m_FilterNumber = filter, then the tuning and the filter command.
    virtual void SetFilter(int filter) = 0;
    // radio_freq and m_FilterNumber of the state, nothing sent.
    virtual void SetPoint(double freq, int filter) = 0;
    // radio_freq, Mode and m_FilterNumber of the state back to the operator's, nothing
    // sent.
    virtual void PutBack(double freq, char mode, int filter) = 0;
    // The station as the receiver measures: radio_freq and m_FilterNumber of the
    // state, in AM and without RIT or PBT, then the filter command.
    virtual void TuneStation() = 0;
    // The operator's tuning command for radio_freq.
    virtual void SetRadioFrequencies() = 0;
    // A signal request now, unless one is out already.
    virtual void RequestReading() = 0;
    // Signal requests sent and not yet answered.
    virtual int RequestsInFlight() const = 0;
    virtual void ShowPanelFrequency(double freq) = 0;
    // Station index has its reading.
    virtual void StationMeasured(int index, int level) = 0;
    // The survey is over; completed when every station was measured.
    virtual void SurveyEnded(bool completed) = 0;
};

struct SurveyPoint {
    double frequencyMHz = 0.0;
    int filter = 1;
};

class SurveyEngine {
  public:
    // Readings discarded after the start while the receiver and its AGC settle.
    static constexpr int kSettlingReadings = 4;

    SurveyEngine(const ReceiverState& state, ISurveyHost& host);

    // Starts a survey of the points; false (and nothing sent) when the list is empty
    // or a survey runs.
    bool Start(std::vector<SurveyPoint> points, bool muteDuringSurvey);
    // Ends a running survey and restores the receiver once; nothing when idle.
    // showOnPanel false: the front panel already shows what the operator wants.
    void Stop(bool showOnPanel = true);
    // One signal reading taken at radio_freq (meter unit).
    void SignalLevel(int level);
    // The mute was toggled; unless the survey did it, the end leaves the mute alone.
    void OnMuteChanged();

    bool Active() const { return m_Active; }
    int Current() const { return m_Index; }
    int Count() const { return static_cast<int>(m_Points.size()); }
    const std::vector<std::optional<int>>& Levels() const { return m_Levels; }
    // The operator's receiver as saved at the start.
    double SavedFrequency() const { return m_SavedFreq; }
    char SavedMode() const { return m_SavedMode; }
    int SavedFilter() const { return m_SavedFilter; }
    int SavedAgc() const { return m_SavedAgc; }

  private:
    void TuneCurrent();
    void Finish(bool completed, bool showOnPanel);
    void OwnMuteToggle();

    const ReceiverState& m_State;
    ISurveyHost& m_Host;
    std::vector<SurveyPoint> m_Points;
    std::vector<std::optional<int>> m_Levels;
    bool m_Active = false;
    int m_Index = 0;
    int m_Settling = 0;
    int m_StaleReplies = 0;
    bool m_Muted = false;
    bool m_OwnMute = false;
    double m_SavedFreq = 0.0;
    char m_SavedMode = '0';
    int m_SavedFilter = 0;
    int m_SavedAgc = 0;
};

}  // namespace logbook
