/*
 * Turns presses on the band buttons, the scratch pad and band bottom into requests for the
 * receiver, which keeps the band registers. One table ties each control to its caption, place and
 * action; the constructor builds the buttons from it and Run looks presses up in it. A band press
 * goes through RecallRegister, which first submits what the panel shows for the band being left
 * and only then asks for the new register. The recalled values are not written here. Band bottom
 * is the exception: it sets VFO A itself and then asks for that frequency.
 */
#include "ui/panel/CBandGroup.h"

#include "receiver/model/ReceiverState.h"
#include "services/settings/HamBands.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CBiStateButton.h"

namespace {

using Id = ControlId;
using Group = CBandGroup;

// The band rows share this named function because the constructor and ClearBandButtons recognise a
// band row by comparing its action with it. A band row with a lambda instead would get no spoken
// name and no light.
void SelectBandRow(CBandGroup& g, int reg) {
    g.RecallRegister(reg);
}

// The band buttons with the band register each recalls (register 18, "10 Meters FM",
// has no button), band bottom and the scratch pad.
const CommandRow<CBandGroup> kControls[] = {
    // CW column
    {Id::Band160Cw, "160", {605, 24, 635, 41}, SelectBandRow, 0},
    {Id::Band80Cw, "80", {605, 43, 635, 60}, SelectBandRow, 1},
    {Id::Band40Cw, "40", {605, 62, 635, 79}, SelectBandRow, 2},
    {Id::Band30, "30", {605, 81, 635, 98}, SelectBandRow, 3},
    {Id::Band20Cw, "20", {605, 100, 635, 117}, SelectBandRow, 4},
    {Id::Band17Cw, "17", {605, 119, 635, 136}, SelectBandRow, 5},
    {Id::Band15Cw, "15", {605, 138, 635, 155}, SelectBandRow, 6},
    {Id::Band12Cw, "12", {605, 157, 635, 174}, SelectBandRow, 7},
    {Id::Band10Cw, "10", {605, 176, 635, 193}, SelectBandRow, 8},
    {Id::BandMediumWave, "M W", {605, 195, 635, 212}, SelectBandRow, 30},
    {Id::BandBottom, "Band Bottom", {605, 214, 668, 231}, [](Group& g, int) { g.BandBottom(); }},
    // SSB column
    {Id::Band160Ssb, "160", {638, 24, 668, 41}, SelectBandRow, 10},
    {Id::Band80Ssb, "80", {638, 43, 668, 60}, SelectBandRow, 11},
    {Id::Band40Ssb, "40", {638, 62, 668, 79}, SelectBandRow, 12},
    {Id::Band20Ssb, "20", {638, 81, 668, 98}, SelectBandRow, 13},
    {Id::Band17Ssb, "17", {638, 100, 668, 117}, SelectBandRow, 14},
    {Id::Band15Ssb, "15", {638, 119, 668, 136}, SelectBandRow, 15},
    {Id::Band12Ssb, "12", {638, 138, 668, 155}, SelectBandRow, 16},
    {Id::Band10Ssb, "10", {638, 157, 668, 174}, SelectBandRow, 17},
    {Id::Band6Ssb, "6", {638, 176, 668, 193}, SelectBandRow, 9},
    {Id::Band6Fm, "2", {638, 195, 668, 212}, SelectBandRow, 19},
    // broadcast column
    {Id::Band60, "60", {671, 24, 701, 41}, SelectBandRow, 20},
    {Id::Band49, "49", {671, 43, 701, 60}, SelectBandRow, 21},
    {Id::Band41, "41", {671, 62, 701, 79}, SelectBandRow, 22},
    {Id::Band31, "31", {671, 81, 701, 98}, SelectBandRow, 23},
    {Id::Band25, "25", {671, 100, 701, 117}, SelectBandRow, 24},
    {Id::Band22, "22", {671, 119, 701, 136}, SelectBandRow, 25},
    {Id::Band19, "19", {671, 138, 701, 155}, SelectBandRow, 26},
    {Id::Band16, "16", {671, 157, 701, 174}, SelectBandRow, 27},
    {Id::Band13, "13", {671, 176, 701, 193}, SelectBandRow, 28},
    {Id::Band11, "11", {671, 195, 701, 212}, SelectBandRow, 29},
    {Id::BandGeneral, "GEN", {671, 214, 701, 231}, SelectBandRow, kGeneralBand},
    // scratch pad
    {Id::StoreScratchPad,
     "Store SP",
     {195, 230, 270, 247},
     [](Group& g, int) { g.StoreScratchPad(); }},
    {Id::RecallScratchPad,
     "Recall SP",
     {330, 230, 405, 247},
     [](Group& g, int) { g.RecallScratchPad(); }},
};

}  // namespace

// The buttons must be added before the loop looks them up by id. Captions repeat between the
// columns ("160" stands for registers 0 and 10), so the spoken name is taken from the register
// number.
CBandGroup::CBandGroup(CSwlPanel& panel) : CPanelGroup(panel) {
    AddButtons(kControls);
    for (const auto& row : kControls)
        if (row.action == SelectBandRow)
            if (CBiStateButton* b = m_Panel.Button(row.id))
                b->SetSpokenName(QString::fromLatin1(BandButtonName(row.arg)));
}

bool CBandGroup::Run(ControlId id) {
    return RunRow(kControls, *this, id);
}

// An index outside the registers returns before anything is stored or asked for. The scratch pad
// is recalled through here too, so its index has to lie within the same range.
void CBandGroup::RecallRegister(int index) {
    if (index < 0 || index >= kHamBandCount)
        return;
    // The band being left records what the panel shows; the receiver recalls the
    // register and shows it here.
    UpdateHamBandRegisters(Values().m_VfoAFreq);
    // The store above is submitted whatever Request() answers; only the recall depends on it. The
    // store comes first because it reads the panel's values, which a recall may replace.
    if (Request()) {
        receiver::Request r;
        r.band = index;
        Submit(r);
    }
    FocusToMain();
}

void CBandGroup::UpdateHamBandRegisters(double freq) {
    // The receiver keeps the registers: the band left records what the panel shows.
    const PanelValues& v = Values();
    // The -1 names no register, leaving the receiver to find the band from freq. VFO B's frequency
    // goes along only when m_Split is 1, else 0.0 takes its place.
    receiver::Request r;
    r.storeBand = receiver::BandRegisterEntry{-1, freq, v.m_Split == 1 ? v.m_VfoBFreq : 0.0,
                                              v.m_VfoAMode, v.m_Filter};
    Submit(r);
}

// The register numbers differ from row to row, so at most one button lights: 4 lights the CW "20"
// and leaves the SSB "20", register 13, dark. Register 18 has no row, so it lights none.
void CBandGroup::ClearBandButtons() {
    const int current = State().g_current_band;
    for (const auto& row : kControls)
        if (row.action == SelectBandRow)
            Light(row.id, row.arg == current);
}

void CBandGroup::StoreScratchPad() {
    ClearBandButtons();
    const PanelValues& v = Values();
    receiver::Request r;
    r.storeBand = receiver::BandRegisterEntry{
        kScratchPadBand, v.m_VfoAFreq, v.m_Split ? v.m_VfoBFreq : 0.0, v.m_VfoAMode, v.m_Filter};
    Submit(r);
}

void CBandGroup::RecallScratchPad() {
    ClearBandButtons();
    RecallRegister(kScratchPadBand);
}

void CBandGroup::BandBottom() {
    // The check keeps the index within 0 to 30 before it is used on HamBands().
    const int current = State().g_current_band;
    if (current < 0 || current > 30)
        return;
    // The value is set before ShowFreq, which puts its argument in the readout but takes the
    // dial's position from Values().
    Values().m_VfoAFreq = m_Panel.HamBands()[current].LowEdge;
    m_Panel.Entry().ShowFreq(Values().m_VfoAFreq);
    RequestFrequency();
    FocusToMain();
}
