#pragma once
// The sweep engine: steps the receiver across a window of points, takes one signal
// reading at each and fills the plot's 300 columns. It has no timer: every signal
// reply that arrives while it runs is one reading (SignalLevel), so it goes at the
// pace of the signal poll. While it runs the receiver is in a fixed measuring set-up
// (AM without the operator's offsets, the sweep filter, fast AGC, optionally muted);
// the end puts back what the operator had.
//
// The engine reads and writes the receiver state and asks its host for everything
// that reaches the receiver or the screen.
#include <array>
#include <cstdint>

#include "receiver/model/ReceiverState.h"
#include "receiver/sweep/SweepTables.h"

namespace sweep {

class ISweepHost {
  public:
    virtual ~ISweepHost() = default;
    // Mute toggle (the main window's MuteAudio).
    virtual void MuteAudio() = 0;
    // m_FilterNumber = filter, then the tuning and the filter command.
    virtual void SetFilter(int filter) = 0;
    virtual void SetMode(char mode) = 0;
    virtual void SetAgcMode(char agc) = 0;
    // Tuning command for radio_freq as the receiver measures: AM, no RIT or PBT.
    virtual void TuneMeasuringPoint() = 0;
    // Tuning command for radio_freq with the operator's mode and offsets.
    virtual void SetRadioFrequencies() = 0;
    // A signal request now ("X\r", hold-off set), unless one is already out.
    virtual void RequestReading() = 0;
    // Signal requests sent and not yet answered. Replies come in the order of the
    // requests, so this many replies after a tune answer requests made before it.
    virtual int RequestsInFlight() const { return 0; }
    // The threshold list's selection, read at every reading.
    virtual int ThresholdSelection() const = 0;
    // The front panel shows freq (a restore, or a tune from the plot outside a sweep).
    virtual void ShowPanelFrequency(double freq) = 0;
    // The sweep has ended (by itself or by a stop): the panel goes back to idle.
    virtual void SweepEnded() = 0;
};

// What the plot draws, and the window it stands for.
struct SweepData {
    std::array<uint16_t, kColumns> Sarray{};
    int SarrayIndex = 0;              // next column to write
    int fullindex = 0;                // columns from 0 that hold data to draw
    double m_SweepStartFreq = 0.0;    // MHz
    double m_SweepEndFreq = 0.0;      // MHz
    double m_SweepStepFreq = 1000.0;  // Hz
    int g_pix = 5;
    // The axis stands for a real window (a sweep was set up); before that the plot
    // ignores clicks.
    bool hasWindow = false;

    double ColumnSpacing() const { return m_SweepStepFreq / (g_pix * 1000000.0); }
    double ColumnFrequency(double column) const {
        return m_SweepStartFreq + column * ColumnSpacing();
    }
    int Points() const { return PointsPerPass(g_pix); }
    double PointFrequency(int k) const {
        return m_SweepStartFreq + k * (m_SweepStepFreq * 0.000001);
    }
};

struct SweepParameters {
    double startFreq = 0.0;  // MHz, first point
    double stepHz = 5000.0;
    int pix = 5;
    int filter = 5;
};

// What the sweep saved at its start and puts back at its end.
struct SavedReceiver {
    double freq = 0.0;
    char mode = '0';
    int filter = 0;
    int agc = 0;
};

class SweepEngine {
  public:
    static constexpr int kSettlingReadings = 5;

    SweepEngine(ReceiverState& state, ISweepHost& host);

    // The window the plot shows before any sweep (no clicks until one starts).
    void SetWindow(const SweepParameters& parameters);
    // Starts a sweep; the window is kept inside the receiver's coverage.
    void Start(const SweepParameters& parameters, bool muteDuringSweep);
    // Ends a running sweep and restores the receiver once; does nothing when idle.
    // showOnPanel false: the front panel already shows what the operator wants (a
    // change made there ended the sweep) and is not given the restored frequency.
    void Stop(bool showOnPanel = true);
    // One signal reading taken at radio_freq (level in the decoder's unit; g_sunit of
    // the state holds its doublings).
    void SignalLevel(double freq, unsigned int level);
    // The reception that carried a reading has been handled (the poll's hold-off is
    // lifted again). When that reading moved the sweep to a new point, the reading of
    // that point is asked for now, right behind its tuning command, instead of at the
    // poll's next tick: the tick comes every 100 ms while a point takes about 117 ms on
    // the wire, so every few points the tick would fall just after the tune had gone
    // out and the request would wait up to a third of a poll period.
    void ReplyHandled();
    // A click or drag in the plot picked freq (kept inside the receiver's coverage).
    // Ignored until a sweep has given the plot its axis.
    void TuneFromPlot(double freq);
    // The mute was toggled; unless the sweep did it, the end leaves the mute alone.
    void OnMuteChanged();
    // Around a receiver re-initialisation (which sends the operator's mode and
    // un-mutes): afterwards the measuring set-up goes out again.
    void BeginReinitialize();
    void AfterReinitialize();

    bool Active() const { return m_State.m_bSweepActive != 0; }
    const SweepData& Data() const { return m_Data; }
    const SavedReceiver& Saved() const { return m_Saved; }
    double SweepFrequency() const { return m_SweepFreq; }
    int Point() const { return m_Point; }
    int DeadCount() const { return g_deadcount; }
    bool SweepMuted() const { return g_sweep_muted; }
    bool ContinuousSweep() const { return m_ContSweep; }

  private:
    void TunePoint();
    void TuneMeasuringPoint();
    void OwnMuteToggle();
    void StoreReading(unsigned int level);

    ReceiverState& m_State;
    ISweepHost& m_Host;
    SweepData m_Data;
    SavedReceiver m_Saved;
    double m_SweepFreq = 0.0;
    int m_SweepFilter = 0;
    int m_Point = 0;
    int g_deadcount = 0;
    bool m_ContSweep = false;
    bool g_sweep_muted = false;
    bool m_OwnMute = false;
    bool m_Reinitializing = false;
    bool m_DiscardNext = false;
    // A new point was tuned by a reading; its own reading is asked for once that
    // reply has been handled.
    bool m_ReadingWanted = false;
    // Replies still due to requests sent before the latest tune: none of them was
    // measured at the point now tuned.
    int m_StaleReplies = 0;
};

}  // namespace sweep
