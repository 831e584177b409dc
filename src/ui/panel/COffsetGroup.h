#pragma once
// RIT, XIT, PBT and squelch with their switches, the auxiliary offset (AUX), the drag
// controls, VFO B's mode (A = B, A / B), the knob lock and split.
#include <QString>

#include "ui/panel/CPanelGroup.h"

class CDragit;
class QLabel;
struct OperatingSettings;

class COffsetGroup : public CPanelGroup {
  public:
    explicit COffsetGroup(CSwlPanel& panel);
    bool Run(ControlId id) override;

    // The switches: each toggles its offset on or off and refreshes what shows it.
    void ToggleRit();
    void TogglePbt();
    void ToggleXit();
    // Squelch becomes what AUX acts on and on; pressed again while it is, off.
    void SelectSql();
    void SelectBfo();
    // What AUX names: on, off, or its offset cleared (only while on; the readouts keep
    // the old value until their next refresh).
    void AuxOn();
    void AuxOff();
    void AuxClear();
    // The auxiliary knob: one notch up (+1) or down (-1) of what it tunes.
    void AuxTune(int direction);

    // What the receiver holds now: the offsets' values, buttons and readouts.
    void ShowOffsets(const PanelOffsets& offsets);
    void UpdateRitDisplayPanel();
    void UpdateXitDisplayPanel();
    void UpdatePbtDisplayPanel();
    // Puts the PBT drag control back on the offset when they differ.
    void RefreshPbt();

    // The drag controls and the passband graphic. A click takes the value as it is
    // (within the 16-bit offset); a drag switches the offset on and stays within its
    // limits (RIT 9999 Hz, PBT 2000 Hz). The graphic's drag leaves PBT as it is.
    void ClickRit();
    void ClickPbt();
    void SlideRit();
    void SlidePbt();
    void SlidePassband();

    // A = B: VFO B takes VFO A's frequency, mode and filter.
    void CopyAToB();
    // A / B: the VFOs trade frequency, mode, filter and knob lock.
    void SwapVfos();
    // With split on, the VFOs trade places (the remote split key, the hold button).
    void SwapIfSplit();
    void ToggleKnobLock();
    void ToggleSplit();

    void ShowVfoBMode(char mode);
    // Start-up: lights the RIT and PBT switches (this layout has no squelch button).
    void SetSwitchButtons(bool rit, bool pbt);
    // The RIT and PBT drag controls, once.
    void CreateDragControls();
    void ApplySettings(const OperatingSettings& settings);

    CDragit* RitDrag() const { return m_RitDrag; }
    CDragit* PbtDrag() const { return m_PbtDrag; }

  private:
    // VFO B's filter after A = B or a swap: the receiver keeps it until the VFOs are
    // exchanged again.
    void KeepVfoBFilter(int filterNumber);
    // The switches and offsets the panel now shows, asked of the receiver.
    void RequestOffsets();
    // Both VFOs and the filter the panel now shows, asked of the receiver.
    void RequestVfos();
    CDragit* AddDrag(ControlId id, const DesignRect& r, int limit, int zoom);
    bool AuxIs(const char* name) const;
    // The on/off value of the offset AUX names, or null.
    int* AuxSwitch();

    CDragit* m_RitDrag = nullptr;
    CDragit* m_PbtDrag = nullptr;
    QLabel* m_RitReadout = nullptr;
    QLabel* m_XitReadout = nullptr;
    QLabel* m_VfoBModeReadout = nullptr;
    int m_OtherVfoLock = 1;       // knob lock that belongs to the VFO not shown
    int m_RemoteTuneControl = 1;  // what the auxiliary knob tunes: 2 PBT, 3 RIT, else nothing
};
