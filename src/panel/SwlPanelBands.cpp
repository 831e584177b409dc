// The band buttons, the band registers they recall, the scratch pad and band bottom.
#include "model/ReceiverState.h"
#include "panel/CSwlPanel.h"
#include "settings/HamBands.h"
#include "widgets/CBiStateButton.h"

namespace {

constexpr int kRegisterCount = kHamBandCount;
constexpr int kScratchPad = kScratchPadBand;
constexpr int kGenBand = kGeneralBand;

// Band button id -> band register. Register 18 ("10 Meters FM") has no button.
struct BandButton {
    int id;
    int reg;
};
// The register cannot be computed from the id: 40029 is register 6 but 40028 is register 8. This
// table serves the lighting in ClearBandButtons; the handlers below carry their own register
// numbers, and the two must agree or a button would recall one band and light another.
const BandButton kBandButtons[] = {
    {40022, 0},  {40023, 1},  {40024, 2},  {40025, 3},  {40026, 4},  {40027, 5},  {40029, 6},
    {40030, 7},  {40028, 8},  {40142, 30}, {40122, 10}, {40123, 11}, {40124, 12}, {40126, 13},
    {40127, 14}, {40129, 15}, {40130, 16}, {40128, 17}, {40031, 9},  {40131, 19}, {40132, 20},
    {40133, 21}, {40134, 22}, {40135, 23}, {40136, 24}, {40137, 25}, {40138, 26}, {40139, 27},
    {40140, 28}, {40141, 29}, {40144, 32},
};

}  // namespace

void CSwlPanel::OnSelect160Meters() {
    SelectBandButton(0);
}
void CSwlPanel::OnSelect80Meters() {
    SelectBandButton(1);
}
void CSwlPanel::OnSelect40Meters() {
    SelectBandButton(2);
}
void CSwlPanel::OnSelect30Meters() {
    SelectBandButton(3);
}
void CSwlPanel::OnSelect20Meters() {
    SelectBandButton(4);
}
void CSwlPanel::OnSelect17Meters() {
    SelectBandButton(5);
}
void CSwlPanel::OnSelect15Meters() {
    SelectBandButton(6);
}
void CSwlPanel::OnSelect12Meters() {
    SelectBandButton(7);
}
void CSwlPanel::OnSelect10Meters() {
    SelectBandButton(8);
}
void CSwlPanel::OnSelectAMBrdCst() {
    SelectBandButton(30);
}
void CSwlPanel::OnSelect160Meters_ssb() {
    SelectBandButton(10);
}
void CSwlPanel::OnSelect80Meters_ssb() {
    SelectBandButton(11);
}
void CSwlPanel::OnSelect40Meters_ssb() {
    SelectBandButton(12);
}
void CSwlPanel::OnSelect20Meters_ssb() {
    SelectBandButton(13);
}
void CSwlPanel::OnSelect17Meters_ssb() {
    SelectBandButton(14);
}
void CSwlPanel::OnSelect15Meters_ssb() {
    SelectBandButton(15);
}
void CSwlPanel::OnSelect12Meters_ssb() {
    SelectBandButton(16);
}
void CSwlPanel::OnSelect10Meters_ssb() {
    SelectBandButton(17);
}
void CSwlPanel::OnSelect6Meters_ssb() {
    SelectBandButton(9);
}
void CSwlPanel::OnSelect6Meters_fm() {
    SelectBandButton(19);
}
void CSwlPanel::OnSelect60Meters() {
    SelectBandButton(20);
}
void CSwlPanel::OnSelect49Meters() {
    SelectBandButton(21);
}
void CSwlPanel::OnSelect41Meters() {
    SelectBandButton(22);
}
void CSwlPanel::OnSelect31Meters() {
    SelectBandButton(23);
}
void CSwlPanel::OnSelect25Meters() {
    SelectBandButton(24);
}
void CSwlPanel::OnSelect22Meters() {
    SelectBandButton(25);
}
void CSwlPanel::OnSelect19Meters() {
    SelectBandButton(26);
}
void CSwlPanel::OnSelect16Meters() {
    SelectBandButton(27);
}
void CSwlPanel::OnSelect13Meters() {
    SelectBandButton(28);
}
void CSwlPanel::OnSelect11Meters() {
    SelectBandButton(29);
}
void CSwlPanel::OnSelectGEN() {
    SelectBandButton(kGenBand);
}

// The current band is set first because ClearBandButtons takes the button to light from it.
void CSwlPanel::SelectBandButton(int index) {
    m_State.g_current_band = static_cast<int16_t>(index);
    ClearBandButtons();
    OnSelectHamBand(index);
}

// Leaves one band and enters another: the present VFO A settings are saved, then the register's
// frequency, mode and filter are taken over, shown and reported. An index outside the table
// changes nothing.
void CSwlPanel::OnSelectHamBand(int index) {
    if (index < 0 || index >= kRegisterCount)
        return;
    // Must run while the VFO A frequency, mode and filter still belong to the band being left. If
    // that frequency falls in the very register being recalled, the recall gives back what was
    // just saved and the tuning stays put.
    UpdateHamBandRegisters(m_VfoAFreq);
    const Bands& reg = m_HamBands[index];
    m_VfoAFreq = reg.Frequency;
    m_VfoAMode = reg.Mode;
    const int filter = reg.Filter;
    ShowFreq(m_VfoAFreq);
    switch (reg.Mode) {
        case '0':
            SetModeAM();
            break;
        case '1':
            SetModeUSB();
            break;
        case '2':
            SetModeLSB();
            break;
        case '3':
            SetModeCW();
            break;
        case '4':
            SetModeFM();
            break;
        case '5':
            SetModeRTTY();
            break;
        case '6':
            SetModeSAM();
            break;
        // An unknown mode code presses no mode button, but m_VfoAMode has already taken it and the
        // filter below still applies.
        default:
            break;
    }
    // The register's own filter overrides the mode's default.
    m_Filter = static_cast<int16_t>(filter);
    SetFilter(filter);
    CheckFilterHighlite(filter);
    ChangeNotifyParent();
    SetFocusToParent();
}

// Saves into the first register whose range holds freq, so with overlapping ranges the lowest
// index wins. The low edge is inside and the high edge outside: for 7.0 to 7.3, 7.0 matches and
// 7.3 does not. Without a match nothing is saved. Mode and filter come from the panel's current
// values, not from freq.
void CSwlPanel::UpdateHamBandRegisters(double freq) {
    for (int i = 0; i < kRegisterCount; ++i) {
        Bands& reg = m_HamBands[i];
        if (reg.LowEdge <= freq && freq < reg.HighEdge) {
            reg.Frequency = freq;
            // 0.0 marks a register saved without split.
            reg.OppFrequency = m_Split == 1 ? m_VfoBFreq : 0.0;
            reg.Mode = m_VfoAMode;
            reg.Filter = m_Filter;
            return;
        }
    }
}

// Despite its name it also lights: the button of the current band goes on and the others off.
// Registers 18 and 31 have no row in the table, so all buttons go dark when one of them is
// current.
void CSwlPanel::ClearBandButtons() {
    const int current = m_State.g_current_band;
    for (const BandButton& b : kBandButtons)
        Light(b.id, b.reg == current);
}

// Unlike UpdateHamBandRegisters, this stores the VFO A settings without comparing the frequency
// with any band edges.
void CSwlPanel::OnSelectSaveSP() {
    ClearBandButtons();
    Bands& pad = m_HamBands[kScratchPad];
    pad.Frequency = m_VfoAFreq;
    pad.OppFrequency = m_Split ? m_VfoBFreq : 0.0;
    pad.Mode = m_VfoAMode;
    pad.Filter = m_Filter;
}

// The current band number is not changed, so the lit button stays that of the band chosen before.
void CSwlPanel::OnSelectRclSP() {
    ClearBandButtons();
    OnSelectHamBand(kScratchPad);
}

// Works for registers 0 to 30 only; with 31 or 32 current the request is ignored. Mode and filter
// stay as they are.
void CSwlPanel::BandBottom() {
    const int current = m_State.g_current_band;
    if (current < 0 || current > 30)
        return;
    m_VfoAFreq = m_HamBands[current].LowEdge;
    ShowFreq(m_VfoAFreq);
    ChangeNotifyParent();
    SetFocusToParent();
}
