#pragma once
// The front panel as the receiver sees it: a view. The panel shows what the receiver
// tells it with small typed calls (a frequency, a mode, a step, the meter, the clocks)
// and asks for every change the operator makes with one request per action
// (IFrontPanelHost); nothing it shows is read back and compared with the receiver.
// When there is no panel the receiver talks to NoFrontPanel, which does nothing.
#include <QString>
#include <cstdint>

#include "receiver/model/PanelValues.h"
#include "receiver/model/ReceiverPresence.h"

class QWidget;
struct OperatingSettings;

// Both VFOs as the front panel sets them: frequencies in MHz, mode codes and VFO A's
// filter (the receiver's).
struct PanelVfos {
    double vfoAFreq = 0.0, vfoBFreq = 0.0;
    char vfoAMode = 0, vfoBMode = 0;
    int filter = 0;

    static PanelVfos Of(const PanelValues& v) {
        return {v.m_VfoAFreq, v.m_VfoBFreq, v.m_VfoAMode, v.m_VfoBMode, v.m_Filter};
    }
};

// The receiver's offsets as the front panel sets them: the switches (1: on) and the
// offsets in Hz.
struct PanelOffsets {
    int ritOn = 0, xitOn = 0, pbtOn = 0, sqlOn = 0;
    int ritOffset = 0, xitOffset = 0, pbtOffset = 0;

    static PanelOffsets Of(const PanelValues& v) {
        return {v.m_RitOn,     v.m_XitOn,     v.m_PbtOn,    v.m_SqlOn,
                v.m_RitOffset, v.m_XitOffset, v.m_PbtOffset};
    }
};

class IFrontPanel {
  public:
    virtual ~IFrontPanel() = default;

    // The panel's window; the main window puts it in a sub-window of its client area.
    // Null when there is nothing to show.
    virtual QWidget* Widget() = 0;

    // ---- read as the base of a request ----
    // What the panel shows now; a request changes its own part of it.
    virtual PanelValues Values() const = 0;
    // The split switch m_Split (1: on).
    virtual bool SplitOn() const = 0;

    // ---- shown for the receiver ----
    // From the first fill on, the panel sends the operator's requests (before, the
    // settings are still being applied and the receiver is not initialised).
    virtual void EnableNotifications() = 0;
    // VFO A's frequency (MHz) in its readout and on the dial scale; sends nothing.
    virtual void ShowFrequency(double freq) = 0;
    // VFO A's mode in its readout and on the mode buttons (no step or filter presets).
    virtual void ShowMode(char mode) = 0;
    // The filter number and the passband graphic's width; the buttons stay as they are.
    virtual void ShowFilter(int filterNumber) = 0;
    // VFO B's frequency and mode readouts.
    virtual void ShowVfoBFrequency(double freq) = 0;
    virtual void ShowVfoBMode(char mode) = 0;
    // Step (Hz) in the step readout and on the step buttons.
    virtual void ShowStep(double step) = 0;
    virtual void SetVolume(int volume) = 0;
    virtual void SetLineLevel(int level) = 0;
    virtual void SetMute(int on) = 0;
    // The signal meter's signal and peak needles in the signal kind of reading; the
    // meter window is shown.
    virtual void ShowSignal(int32_t signal, int32_t peak) = 0;
    // The RIT, XIT and PBT switches and offsets and the squelch switch the receiver
    // holds now, in their readouts, buttons and drag controls; sends nothing.
    virtual void ShowOffsets(const PanelOffsets& offsets) { (void)offsets; }
    // Whether the receiver is there: while its line is lost ("disconnected") or it
    // does not answer ("no reply") the panel says so and its signal meter drops to
    // nothing; once it answers again the panel shows the station at the frequency.
    virtual void ShowLinkStatus(LinkStatus status) { (void)status; }
    // The local and UTC clock readouts.
    virtual void SetClocks(const QString& local, const QString& utc) = 0;
    // Releases the band buttons and lights the one of g_current_band.
    virtual void ClearBandButtons() = 0;
    // The station-name readout, shown as it is.
    virtual void SetStationName(const QString& name) = 0;
    // Presses exactly the filter buttons that hold filterNumber.
    virtual void CheckFilterHighlite(int filterNumber) = 0;
    // A mode's filter preset: filterNumber is the panel's filter and the filter button
    // at position (1 .. 12) alone is pressed.
    virtual void ShowFilterButton(int position, int filterNumber) = 0;
    // The manual-mode switch "ManMD" lit or not.
    virtual void ShowManualMode(bool on) = 0;
    // Turns the tuning knob one notch: 3 up, 4 down.
    virtual void MoveEncoder(int direction) = 0;
    // Starts a typed frequency in the VFO A readout with ch (a digit or '.'): focus,
    // select all, then the character.
    virtual void StartFrequencyEntry(QChar ch) = 0;
    // Posts the split toggle (the panel's command 122).
    virtual void PostSplitToggle() = 0;

    // ---- settings ----
    // The panel's share of the effects of the settings file after it has been read
    // (see services/settings/OperatingSettings.h): volume control, signal meter shown or hidden,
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

// What the front panel tells the receiver. The panel never writes the receiver
// state: an action of the operator is a request below, and the few values the state
// keeps without a command of their own are reported here at once.
class IFrontPanelHost {
  public:
    virtual ~IFrontPanelHost() = default;
    // Command 114 ("Mute").
    virtual void MuteAudio() = 0;
    // Gives the keyboard focus back to the main window (the arrow keys keep tuning).
    virtual void SetFocusToMain() = 0;
    // Command 556 ("To OSTREL"): the tuned frequency to the companion transceiver.
    virtual void SendFreqToOstrel() = 0;

    // VFO B's filter after A = B or a swap (OppFilter, one byte).
    virtual void OnPanelVfoBFilter(int filterNumber) = 0;
    // The meter selector of the companion transceiver (m_MeterPreference, g_meter).
    virtual void OnPanelMeterSelected(int preference, int meter) = 0;
    // The transceiver's audio input switch (g_TxAudio).
    virtual void OnPanelTxAudio(int on) = 0;
    // A band button, the scratch pad's recall or "Store SP": the register `band` (-1:
    // the band freq lies in) records what the panel shows (vfoBFreq 0.0 while split is
    // off).
    virtual void OnPanelStoreBandRegister(int band, double freq, double vfoBFreq, char mode,
                                          int filter) = 0;
    // The operator gave the filter button at position (1 .. 12) another filter; a
    // mode's filter preset takes it from now on.
    virtual void OnPanelFilterButton(int position, int filterNumber) = 0;

    // ---- the operator's requests ----
    // One call per action on the panel. The receiver carries it out (or not: before it
    // is initialised, while a sweep holds it) and the view shows what it then holds.
    // A mode button or the next-mode key: the mode ('0' AM .. '6' SAM) with the step
    // and filter it brings along, unless manual mode is on.
    virtual void RequestMode(char mode) = 0;
    // The manual-mode switch (1: on).
    virtual void RequestManualMode(int on) = 0;
    // A band button or the scratch pad's recall: the band register is recalled (its
    // frequency, its mode with the mode's presets, then its own filter); a band button
    // also makes its band the current one.
    virtual void RequestBand(int band) = 0;
    // VFO A to the frequency the tuning knob or the dial reached (MHz).
    virtual void RequestFrequency(double freq) = 0;
    // A tuning step (Hz) chosen with a step button, the step box or the next-step key.
    virtual void RequestStep(double step) = 0;
    // A filter chosen with a filter button or on the passband graphic.
    virtual void RequestFilter(int filterNumber) = 0;
    // An AGC button: '1' slow, '2' medium, '3' fast.
    virtual void RequestAgc(int agc) = 0;
    // A / B or A = B: both VFOs' frequencies (MHz) and modes and the filter, as the
    // panel shows them after the exchange or the copy.
    virtual void RequestVfos(const PanelVfos& vfos) = 0;
    // The split switch (1: on).
    virtual void RequestSplit(int on) = 0;
    // The volume slider.
    virtual void RequestVolume(int volume) = 0;
    // The line slider: the auxiliary audio level.
    virtual void RequestLineLevel(int level) = 0;
    // The RIT, XIT and PBT switches and offsets and the squelch switch, as the panel
    // shows them after a switch, a drag, a click or AUX.
    virtual void RequestOffsets(const PanelOffsets& offsets) = 0;
};
