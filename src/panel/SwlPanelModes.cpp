// Modes with their step and filter presets, manual mode, the twelve filter buttons,
// the passband graphic's bandwidth and the AGC buttons.
#include <QLabel>
#include <cstring>
#include <string>

#include "link/FilterTable.h"
#include "model/ReceiverState.h"
#include "panel/CSwlPanel.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CFilterButton.h"
#include "widgets/CFilterControl.h"

namespace {

// Mode buttons: code -> command id.
struct ModeButton {
    char code;
    int id;
};
// Code '4', FM, has no row, so choosing FM turns all these lamps off.
const ModeButton kModeButtons[] = {{'0', 100}, {'1', 101}, {'2', 102},
                                   {'3', 103}, {'5', 106}, {'6', 109}};

}  // namespace

// Code '0' has no case of its own: it reaches the default, as does an unknown code, and both read
// "AM".
QString CSwlPanel::ModeCodeToString(char code) {
    switch (code) {
        case '1':
            return QStringLiteral("USB");
        case '2':
            return QStringLiteral("LSB");
        case '3':
            return QStringLiteral("CW");
        case '4':
            return QStringLiteral("FM");
        case '5':
            return QStringLiteral("RTTY");
        case '6':
            return QStringLiteral("SAM");
        default:
            return QStringLiteral("AM");
    }
}

// The common path of the mode commands. The mode is stored before SetModeButtons, which compares
// against it. In manual mode the step and filter stay as they are and only the change is
// announced.
void CSwlPanel::SelectMode(char code, int step, int filterPosition) {
    SetReadout(m_ModeReadout, ModeCodeToString(code));
    m_VfoAMode = code;
    SetModeButtons();
    if (g_manual_mode) {
        ChangeNotifyParent();
        return;
    }
    OnStepXPressed(step);
    // Position 0 means the mode has no filter preset, as with FM, and the current filter is kept.
    if (filterPosition != 0)
        SetFilterPosition(filterPosition);
}

void CSwlPanel::SetModeAM() {
    SelectMode('0', m_State.amstep, m_State.amfilter);
}
void CSwlPanel::SetModeUSB() {
    SelectMode('1', m_State.ssbstep, m_State.ssbfilter);
}
void CSwlPanel::SetModeLSB() {
    SelectMode('2', m_State.ssbstep, m_State.ssbfilter);
}
void CSwlPanel::SetModeCW() {
    SelectMode('3', m_State.cwstep, m_State.cwfilter);
}
void CSwlPanel::SetModeFM() {
    SelectMode('4', m_State.fmstep, 0);
}
void CSwlPanel::SetModeRTTY() {
    SelectMode('5', m_State.rttystep, m_State.rttyfilter);
}
void CSwlPanel::SetModeSAM() {
    // SAM has its own step but shares the AM filter preset.
    SelectMode('6', m_State.samstep, m_State.amfilter);
}

void CSwlPanel::SetModeButtons() {
    for (const ModeButton& b : kModeButtons)
        Light(b.id, b.code == m_VfoAMode);
}

// Only flips the flag and its lamp. Presets are not applied on switching back; that happens at the
// next mode selection.
void CSwlPanel::ToggleManualMode() {
    g_manual_mode = g_manual_mode ? 0 : 1;
    Light(238, g_manual_mode != 0);
}

// Stores the filter and updates the graphic, but neither lights a button nor notifies.
// SelectFilterButton and SetFilterX each do that in their own way.
void CSwlPanel::SetFilter(int n) {
    m_Filter = static_cast<int16_t>(n);
    if (m_FilterGraph) {
        m_FilterGraph->SetFilterNumber(n);  // where its right-click steps start
        m_FilterGraph->SetBandwidth(FilterBandwidth(n));
    }
}

// The position counts from 1 and must be 1 to 12, as it indexes the array directly.
// SetFilterPosition checks the range for values that are not constants.
void CSwlPanel::SelectFilterButton(int position) {
    CFilterButton* button = m_FilterButtons[position - 1];
    if (!button)
        return;
    SetFilter(button->m_AssignedFilter);
    // All lamps go off before one goes on, so only the chosen button lights even if another holds
    // the same filter. CheckFilterHighlite, by contrast, lights each button holding it.
    ClearFilter();
    button->SetSelected(1);
    ChangeNotifyParent();
}

void CSwlPanel::SetFilter1() {
    SelectFilterButton(1);
}
void CSwlPanel::SetFilter2() {
    SelectFilterButton(2);
}
void CSwlPanel::SetFilter3() {
    SelectFilterButton(3);
}
void CSwlPanel::SetFilter4() {
    SelectFilterButton(4);
}
void CSwlPanel::SetFilter5() {
    SelectFilterButton(5);
}
void CSwlPanel::SetFilter6() {
    SelectFilterButton(6);
}
void CSwlPanel::SetFilter7() {
    SelectFilterButton(7);
}
void CSwlPanel::SetFilter8() {
    SelectFilterButton(8);
}
void CSwlPanel::SetFilter9() {
    SelectFilterButton(9);
}
void CSwlPanel::SetFilter10() {
    SelectFilterButton(10);
}
void CSwlPanel::SetFilter11() {
    SelectFilterButton(11);
}
void CSwlPanel::SetFilter12() {
    SelectFilterButton(12);
}

void CSwlPanel::SetFilterPosition(int position) {
    if (position >= 1 && position <= 12)
        SelectFilterButton(position);
}

// Selects by filter number rather than button position, so it may light no button at all.
void CSwlPanel::SetFilterX(int n) {
    SetFilter(n);
    CheckFilterHighlite(n);
    ChangeNotifyParent();
}

void CSwlPanel::ClearFilter() {
    for (CFilterButton* b : m_FilterButtons)
        if (b)
            b->SetSelected(0);
}

void CSwlPanel::CheckFilterHighlite(int n) {
    for (CFilterButton* b : m_FilterButtons)
        if (b)
            b->SetSelected(b->m_AssignedFilter == n ? 1 : 0);
}

int CSwlPanel::FilterBandwidth(int n) {
    return radiolink::FilterBandwidth(n);
}

std::string CSwlPanel::FilterName(int n) {
    const radiolink::filter& row = radiolink::FilterRow(n);
    // The length is bounded by the field size, because a name that fills the whole field may have
    // no terminating zero.
    return std::string(row.text, strnlen(row.text, sizeof(row.text)));
}

void CSwlPanel::ProgramFilterButton(int position, int filterNumber) {
    if (position < 1 || position > 12 || !m_FilterButtons[position - 1])
        return;
    // Only the button changes. The filter in use, m_Filter, stays until the button is chosen
    // again.
    m_FilterButtons[position - 1]->ProgramFilterButton(filterNumber);
}

int CSwlPanel::AssignedFilter(int position) const {
    // Returns 0 when there is no such button, a value below the first named filter.
    if (position < 1 || position > 12 || !m_FilterButtons[position - 1])
        return 0;
    return m_FilterButtons[position - 1]->m_AssignedFilter;
}

// Expects the character codes '1' to '3', not the numbers 1 to 3. Any other value turns all three
// lamps off and blanks the readout.
void CSwlPanel::SetAgcButtons(int agc) {
    Light(40034, agc == '3');
    Light(40035, agc == '2');
    Light(40036, agc == '1');
    switch (agc) {
        case '3':
            SetReadout(m_AgcReadout, QStringLiteral("Fast"));
            break;
        case '2':
            SetReadout(m_AgcReadout, QStringLiteral("Med"));
            break;
        case '1':
            SetReadout(m_AgcReadout, QStringLiteral("Slow"));
            break;
        default:
            SetReadout(m_AgcReadout, QString());
            break;
    }
}

// The setting and its display are updated before the notification, so listeners see the new state.
// The keyboard then goes back to the main window.
void CSwlPanel::OnAgcFastSelect() {
    m_Agc = '3';
    SetAgcButtons(m_Agc);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::OnAgcMedSelect() {
    m_Agc = '2';
    SetAgcButtons(m_Agc);
    ChangeNotifyParent();
    SetFocusToParent();
}

void CSwlPanel::OnAgcSlowSelect() {
    m_Agc = '1';
    SetAgcButtons(m_Agc);
    ChangeNotifyParent();
    SetFocusToParent();
}

// Sets the AGC from code: unlike the button handlers it neither notifies nor moves the focus.
void CSwlPanel::SetAgcMode(int agc) {
    m_Agc = static_cast<int16_t>(agc);
    SetAgcButtons(agc);
}
