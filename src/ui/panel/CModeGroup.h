#pragma once
// The mode buttons and manual mode, the twelve filter buttons, the passband graphic's
// bandwidth and the AGC buttons. A mode's step and filter presets are the receiver's:
// the buttons ask for the mode and show what the receiver then holds.
#include <QString>
#include <array>
#include <string>

#include "ui/panel/CPanelGroup.h"

class CFilterButton;
class CFilterControl;
class QLabel;
struct OperatingSettings;

class CModeGroup : public CPanelGroup {
  public:
    explicit CModeGroup(CSwlPanel& panel);
    bool Run(ControlId id) override;

    // A mode button: asks the receiver for the mode (codes that are no mode do nothing).
    void SelectMode(char code);
    // Shows a mode without its presets (the main window's push, a VFO swap).
    void ShowMode(char code);
    void SetModeButtons();
    // The remote mode key: AM, LSB, USB, CW, FM and round again (SAM and RTTY stay).
    void NextMode();

    // Takes filter n as the panel's filter and shows its passband; the buttons stay.
    void SetFilter(int n);
    // Filter button 1 ... 12: its filter, only that button lit; notifies.
    void SelectFilterButton(int position);
    // A mode's filter preset as the receiver took it: filter n, only button position lit.
    void ShowFilterButton(int position, int n);
    // The passband graphic's choice: the filter, its buttons lit; asks the receiver.
    void SetFilterX(int n);
    void CheckFilterHighlite(int n);
    void ProgramFilterButton(int position, int filterNumber);
    int AssignedFilter(int position) const;

    // The settings' AGC ('1' slow, '2' medium, '3' fast): buttons and readout, silent.
    void SetAgcMode(int agc);
    // An AGC button ('1' slow, '2' medium, '3' fast): selects it and notifies.
    void SelectAgc(int agc);
    // Manual mode (a mode change keeps step and filter): asks the receiver to switch it.
    void ToggleManualMode();
    // "ManMD" lit while manual mode is on.
    void ShowManualMode(bool on);
    // The settings' filter, AGC and filter button assignments; silent.
    void ApplySettings(const OperatingSettings& settings);

    CFilterControl* FilterGraph() const { return m_FilterGraph; }

    static QString ModeCodeToString(char code);

  private:
    // The filter the panel now shows, asked of the receiver.
    void RequestFilter();
    void ClearFilter();
    void CreateFilterButtons();

    std::array<CFilterButton*, 12> m_FilterButtons{};
    CFilterControl* m_FilterGraph = nullptr;
    QLabel* m_ModeReadout = nullptr;
    QLabel* m_AgcReadout = nullptr;
};

// The filter table's text for filter n (empty outside the table).
std::string FilterName(int n);
