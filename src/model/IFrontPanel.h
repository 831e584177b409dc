#pragma once
// The front panel as the main window uses it. The panel keeps its own copy of what
// the operator sees; the main window reads it back after every change (Values) and
// pushes its own changes into it (keyboard tuning, memory recall, the meter, the
// clocks). The main window holds an IFrontPanel* that is null until a panel exists,
// and guards every call.
#include <QString>
#include <cstdint>

#include "model/PanelValues.h"

class QWidget;
struct OperatingSettings;

class IFrontPanel {
  public:
    virtual ~IFrontPanel() = default;

    // The panel's window; the main window puts it in a sub-window of its client area.
    virtual QWidget* Widget() = 0;

    // ---- read by the panel-change handler ----
    virtual PanelValues Values() const = 0;
    // The split switch m_Split (1: on).
    virtual bool SplitOn() const = 0;

    // ---- pushed by the main window ----
    // A zero argument leaves that value alone.
    virtual void UpdatePanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                                 char vfoBMode) = 0;
    // Makes step (Hz) the panel's tuning step; the panel notifies in turn.
    virtual void ShowStep(double step) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetLineLevel(int level) = 0;
    virtual void SetMute(int on) = 0;
    // The signal meter's signal and peak needles in the signal kind of reading; the
    // meter window is shown.
    virtual void ShowSignal(int32_t signal, int32_t peak) = 0;
    // The receiver's line is lost (true) or back (false): the panel says
    // "disconnected" and its signal meter drops to nothing.
    virtual void ShowDisconnected(bool disconnected) { (void)disconnected; }
    // The local and UTC clock readouts.
    virtual void SetClocks(const QString& local, const QString& utc) = 0;
    // Releases the band buttons and lights the one of g_current_band.
    virtual void ClearBandButtons() = 0;
    // The station-name readout, shown as it is.
    virtual void SetStationName(const QString& name) = 0;
    // Presses exactly the filter buttons that hold filterNumber.
    virtual void CheckFilterHighlite(int filterNumber) = 0;
    // The mode buttons: the panel changes its mode with the step and filter presets of
    // the mode, then notifies.
    virtual void SetModeAM() = 0;
    virtual void SetModeUSB() = 0;
    virtual void SetModeLSB() = 0;
    virtual void SetModeCW() = 0;
    virtual void SetModeFM() = 0;
    // Turns the tuning knob one notch: 3 up, 4 down.
    virtual void MoveEncoder(int direction) = 0;
    // Starts a typed frequency in the VFO A readout with ch (a digit or '.'): focus,
    // select all, then the character.
    virtual void StartFrequencyEntry(QChar ch) = 0;
    // Posts the split toggle (the panel's command 122).
    virtual void PostSplitToggle() = 0;

    // ---- settings ----
    // The panel's share of the effects of the settings file after it has been read
    // (see settings/OperatingSettings.h): volume control, signal meter shown or hidden,
    // step readout, AGC selection, attenuator, filter buttons, cursors, offsets and
    // switches, knob direction, call sign, meter selector, step captions, auxiliary
    // offset. Sends nothing: the receiver is not initialised yet.
    virtual void ApplySettings(const OperatingSettings& settings) = 0;
    // Stores what the panel's controls hold into the values the settings file saves:
    // attenuator, RIT/XIT/PBT offsets, squelch level, the four switches, the filter
    // button numbers and the auxiliary-offset text.
    virtual void CaptureSettings(OperatingSettings& settings) const = 0;

    // ---- start-up ----
    // Drag controls, and the "To OSTREL" button when the transfer file is configured.
    virtual void ToOstrel(bool withTransferButton) = 0;
    // Lights the squelch, RIT and PBT switches read from the settings file; the RIT and
    // PBT readouts are refreshed.
    virtual void SetSwitchButtons(bool sql, bool rit, bool pbt) = 0;
};

// What the front panel tells the main window.
class IFrontPanelHost {
  public:
    virtual ~IFrontPanelHost() = default;
    // Command 1213: the panel changed; reconcile it with the receiver.
    virtual void OnSwlPanelChanged() = 0;
    // Command 114 ("Mute").
    virtual void MuteAudio() = 0;
    // Gives the keyboard focus back to the main window (the arrow keys keep tuning).
    virtual void SetFocusToMain() = 0;
};
