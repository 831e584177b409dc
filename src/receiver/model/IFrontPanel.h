#pragma once
// The front panel as the receiver sees it: a view. The panel shows what the receiver
// tells it with small typed calls (a frequency, a mode, a step, the meter, the clocks)
// and asks for every change the operator makes with one receiver::Request per action;
// nothing it shows is read back as the base of a request.
// When there is no panel the receiver talks to NoFrontPanel, which does nothing.
#include <QString>
#include <cstdint>

#include "receiver/model/PanelValues.h"
#include "receiver/model/ReceiverPresence.h"
#include "receiver/model/Request.h"

class QWidget;
struct OperatingSettings;

// The front panel's share of a request (receiver/model/Request.h), by the names the
// panel's code has always used.
using PanelVfos = receiver::Vfos;
using PanelOffsets = receiver::Offsets;

class IFrontPanel {
  public:
    virtual ~IFrontPanel() = default;

    // The panel's window; the main window puts it in a sub-window of its client area.
    // Null when there is nothing to show.
    virtual QWidget* Widget() = 0;

    // ---- drawn from the receiver ----
    // The parts of the receiver that changed (whoever changed them), drawn from what it
    // now holds: the volume, the mute, the line level, the offsets, the manual-mode
    // switch and the step. VFO A's and VFO B's frequency, mode and filter and the AGC are
    // shown by the calls below, in the order the receiver takes them (while a sweep or
    // survey measures elsewhere the panel keeps showing the operator's own).
    virtual void Draw(const ReceiverState& now, receiver::ChangeSet changes) {
        (void)now;
        (void)changes;
    }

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
