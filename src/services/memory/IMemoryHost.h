#pragma once
// What the memory code needs from the main window to tune the receiver to a stored
// station and to name the station on the front panel. CMainWin implements it; a test
// implements it with a recorder. Every method runs on the user-interface thread.
#include <QString>

struct ReceiverState;

class IMemoryHost {
  public:
    virtual ~IMemoryHost() = default;

    // The receiver state the recall writes (radio_freq, Mode, m_FilterNumber) and
    // reads (the step presets amstep .. samstep, Opp_radio_freq).
    virtual ReceiverState& MemoryReceiverState() = 0;

    // Called before radio_freq changes: store the receiver state in the band register
    // of the band radio_freq lies in (CMainWin::UpdateHamBandRegisters(radio_freq, 1))
    // and refresh the front panel's band buttons (CSwlPanel::ClearBandButtons).
    virtual void StoreBandRegister() = 0;

    // Shows text in the front panel's station-name readout m_StationReadout as it is.
    virtual void ShowStationReadout(const QString& text) = 0;

    // The front panel's split switch m_Split: true when it is 1.
    virtual bool PanelSplitOn() const = 0;
    // Posts (queued) the front panel's split toggle, command 122 (CSwlPanel::OnToggleSplit).
    virtual void PostPanelSplitToggle() = 0;

    // CMainWin::SetRadioFrequencies(): the tuning command from the current state.
    virtual void SetRadioFrequencies() = 0;
    // CMainWin::SetMode(mode, transmitMode): sends 'M' for mode (Mode is already set).
    virtual void SetMode(char mode, char transmitMode) = 0;
    // CMainWin::SetFilter(filterNumber): m_FilterNumber, tuning command, then 'W'.
    virtual void SetFilter(int filterNumber) = 0;
    // CMainWin::CheckFilterHighlite(filterNumber): presses exactly the front panel's
    // filter buttons that hold filterNumber.
    virtual void CheckFilterHighlite(int filterNumber) = 0;

    // Pushes these values into the front panel; a zero argument leaves that value
    // alone.
    virtual void PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                               char vfoBMode) = 0;
    // CSwlPanel::ShowStep(step): makes step (Hz) the front panel's tuning step.
    virtual void ShowPanelStep(double step) = 0;
};
