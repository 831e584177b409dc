// RIT, XIT, PBT and squelch with their switches, the auxiliary offset, the drag
// controls, VFO B (A = B, A / B), the knob lock and split.
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "model/ReceiverState.h"
#include "model/TuningRules.h"
#include "panel/CSwlPanel.h"
#include "text/CNumbers.h"
#include "widgets/CBiStateButton.h"
#include "widgets/CDragit.h"
#include "widgets/CEncoder.h"
#include "widgets/CFilterControl.h"
#include "widgets/CFreqDisplay.h"
#include "widgets/CScale.h"

namespace {

// Widget values are doubles; offsets are 16-bit and are truncated toward zero.
int TruncOffset(double v, int lo, int hi) {
    // NaN is the one value that does not equal itself. It becomes 0 here because the clamp would
    // pass it through, and converting NaN to an integer is undefined.
    if (!(v == v))
        return 0;
    // Clamping before the cast keeps the result inside the caller's limits. With limits of -2000
    // and 2000, 12.9 gives 12, -12.9 gives -12 and 2500.7 gives 2000.
    return static_cast<int>(std::trunc(std::clamp(v, double(lo), double(hi))));
}

// A click is not limited by the drag rules, but it still has to fit the 16-bit offset.
int16_t TruncClick(double v) {
    return static_cast<int16_t>(TruncOffset(v, -32768, 32767));
}

// A small offset is printed as a signed whole number, a large one in thousands with three
// decimals: 250 gives "+250" and 1500 gives "+1.500". The caller decides which form applies.
QString OffsetText(int offset, bool small) {
    if (small)
        return QString::fromStdString(text::c_format("%+3d", offset));
    return QString::fromStdString(text::c_format("%+4.3f", offset * 0.001));
}

}  // namespace

// Switches RIT over. Any state other than 1 counts as off. The offset itself is untouched, so
// switching on again brings back the old value.
void CSwlPanel::SelectRit() {
    if (m_RitOn == 1) {
        m_RitOn = 0;
        Light(164, false);
    } else {
        Light(164, true);
        m_RitOn = 1;
    }
    ChangeNotifyParent();
    UpdateRitDisplayPanel();
}

void CSwlPanel::SelectPbt() {
    if (m_PbtOn == 1) {
        m_PbtOn = 0;
        Light(169, false);
    } else {
        Light(169, true);
        m_PbtOn = 1;
    }
    // The flag has to be changed before this call, because the filter graph is centred on
    // m_PbtOffset only while m_PbtOn is 1 and on 0 otherwise.
    UpdatePbtDisplayPanel();
    ChangeNotifyParent();
}

void CSwlPanel::SelectXit() {
    m_XitOn = m_XitOn == 1 ? 0 : 1;  // its button is not on this layout
    UpdateXitDisplayPanel();
    ChangeNotifyParent();
}

void CSwlPanel::SelectSql() {
    // A press switches squelch off only when it is already on and also the selected auxiliary
    // function. With "BFO" selected and m_SqlOn at 1, the first press just selects "SQL" and
    // leaves squelch on; the second one switches it off.
    if (m_AuxFunction != QLatin1String("SQL") || m_SqlOn != 1) {
        m_SqlOn = 1;
        m_AuxFunction = QStringLiteral("SQL");
    } else {
        m_SqlOn = 0;
    }
    SetFocusToParent();
}

// SelectAuxOn, SelectAuxOff and SelectAuxClr have no branch for "BFO", so while it is selected
// they change no switch and no offset.
void CSwlPanel::SelectBfo() {
    m_AuxFunction = QStringLiteral("BFO");
}

// Only the lamps follow the arguments. The readouts are drawn from m_RitOn and m_PbtOn, which are
// not set here, so those fields must already hold the same states.
void CSwlPanel::SetSwitchButtons(bool /*sql: no squelch button on this layout*/, bool rit,
                                 bool pbt) {
    Light(164, rit);
    Light(169, pbt);
    UpdateRitDisplayPanel();
    UpdatePbtDisplayPanel();
}

void CSwlPanel::PostSplitToggle() {
    // The queued call runs from the event loop after the caller has returned. Passing the panel as
    // context drops a pending call if the panel is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { OnToggleSplit(); }, Qt::QueuedConnection);
}

// Sets the flag of the selected function directly instead of toggling it, so repeated calls leave
// it on.
void CSwlPanel::SelectAuxOn() {
    if (m_AuxFunction == QLatin1String("RIT"))
        m_RitOn = 1;
    if (m_AuxFunction == QLatin1String("XIT"))
        m_XitOn = 1;
    if (m_AuxFunction == QLatin1String("SQL"))
        m_SqlOn = 1;
    if (m_AuxFunction == QLatin1String("PBT"))
        m_PbtOn = 1;
}

// Offsets and levels are kept, so SelectAuxOn resumes with the value that was in use.
void CSwlPanel::SelectAuxOff() {
    if (m_AuxFunction == QLatin1String("RIT"))
        m_RitOn = 0;
    if (m_AuxFunction == QLatin1String("XIT"))
        m_XitOn = 0;
    if (m_AuxFunction == QLatin1String("SQL"))
        m_SqlOn = 0;
    if (m_AuxFunction == QLatin1String("PBT"))
        m_PbtOn = 0;
}

void CSwlPanel::SelectAuxClr() {
    // The readouts keep the old value until their next refresh.
    if (m_AuxFunction == QLatin1String("RIT") && m_RitOn == 1)
        m_RitOffset = 0;
    if (m_AuxFunction == QLatin1String("XIT") && m_XitOn == 1)
        m_XitOffset = 0;
    if (m_AuxFunction == QLatin1String("SQL") && m_SqlOn == 1)
        m_SqlLevel = 0;
    if (m_AuxFunction == QLatin1String("PBT") && m_PbtOn == 1)
        m_PbtOffset = 0;
    // Sent even when nothing was cleared, which is the case when the selected function is switched
    // off.
    ChangeNotifyParent();
}

// cRemoteTuneControl chooses what moves: 2 is the PBT offset, 3 the RIT offset, and other values
// move neither. The sum is formed as an int, so it cannot overflow 16 bits before it is limited: a
// PBT offset of 1995 goes to 2000, not 2005.
void CSwlPanel::AuxTuneUp() {
    if (cRemoteTuneControl == 2) {
        m_PbtOffset = static_cast<int16_t>(std::min(m_PbtOffset + 10, 2000));
        if (m_FilterGraph)
            m_FilterGraph->SetCenter(m_PbtOffset);
    } else if (cRemoteTuneControl == 3) {
        m_RitOffset = static_cast<int16_t>(std::min(m_RitOffset + 10, 9999));
        if (m_RitDrag)
            m_RitDrag->SetIndicator(m_RitOffset);
        UpdateRitDisplayPanel();
    }
    ChangeNotifyParent();
    // This comes last and decides what the filter graph shows: with PBT off it is centred on 0
    // again, although m_PbtOffset has moved.
    UpdatePbtDisplayPanel();
}

// Mirror of AuxTuneUp with the lower limits: a RIT offset of -9995 stops at -9999.
void CSwlPanel::AuxTuneDown() {
    if (cRemoteTuneControl == 2) {
        m_PbtOffset = static_cast<int16_t>(std::max(m_PbtOffset - 10, -2000));
        if (m_FilterGraph)
            m_FilterGraph->SetCenter(m_PbtOffset);
    } else if (cRemoteTuneControl == 3) {
        m_RitOffset = static_cast<int16_t>(std::max(m_RitOffset - 10, -9999));
        if (m_RitDrag)
            m_RitDrag->SetIndicator(m_RitOffset);
        UpdateRitDisplayPanel();
    }
    ChangeNotifyParent();
    UpdatePbtDisplayPanel();
}

void CSwlPanel::UpdateRitDisplayPanel() {
    if (m_RitOn == 1 || m_XitOn == 1) {
        // The switch to thousands is symmetrical: 999 shows as "+999", 1000 as "+1.000" and -1000
        // as "-1.000".
        const QString text = OffsetText(m_RitOffset, m_RitOffset > -1000 && m_RitOffset < 1000);
        if (m_RitDrag)
            m_RitDrag->SetIndicator(m_RitOffset);
        SetReadout(m_RitReadout, text);
    } else {
        SetReadout(m_RitReadout, QStringLiteral("  "));
    }
}

void CSwlPanel::UpdateXitDisplayPanel() {
    if (m_XitOn == 1) {
        const QString text = OffsetText(m_XitOffset, m_XitOffset < 1000);
        // The XIT drag control is not on this layout; the PBT one follows its value.
        if (m_PbtDrag)
            m_PbtDrag->SetIndicator(m_PbtOffset);
        SetReadout(m_XitReadout, text);
    } else {
        SetReadout(m_XitReadout, QStringLiteral("+0"));
    }
}

// The drag control shows the stored offset even with PBT off, the filter graph only the offset in
// effect. With 300 stored and PBT off, the indicator stands at 300 and the graph at 0.
void CSwlPanel::UpdatePbtDisplayPanel() {
    if (m_PbtDrag)
        m_PbtDrag->SetIndicator(m_PbtOffset);
    if (m_FilterGraph)
        m_FilterGraph->SetCenter(m_PbtOn == 1 ? m_PbtOffset : 0);
}

// Takes the value at the clicked point of the control named by id. Unlike a drag, a click does not
// switch RIT or PBT on. If the control does not exist, the method returns without changing or
// notifying anything.
void CSwlPanel::OnClickToFrequency(int id) {
    switch (id) {
        case 358: {
            if (!m_DialScale)
                return;
            // The point value is in kHz while m_VfoAFreq is in MHz, so 7100 becomes 7.1.
            double f = m_DialScale->GetPointFrequency() * 0.001;
            f = tuning::LimitUpwardTuning(f < 0.0 ? 0.0 : f);
            m_VfoAFreq = f;
            m_DialScale->SetIndicator(f);
            if (m_MainDisplay)
                m_MainDisplay->SetFrequency(f);
            ChangeNotifyParent();
            break;
        }
        case 382:
            if (!m_RitDrag)
                return;
            m_RitOffset = TruncClick(m_RitDrag->GetPointFrequency());
            // Set here as well because UpdateRitDisplayPanel moves the indicator only while RIT or
            // XIT is on.
            m_RitDrag->SetIndicator(m_RitOffset);
            UpdateRitDisplayPanel();
            ChangeNotifyParent();
            break;
        case 386:
            if (!m_PbtDrag)
                return;
            m_PbtOffset = TruncClick(m_PbtDrag->GetPointFrequency());
            UpdatePbtDisplayPanel();
            ChangeNotifyParent();
            break;
        default:
            break;  // 400, the XIT control, is never created
    }
}

// Works from the indicator or centre of the control instead of a clicked point, and keeps RIT
// within 9999 and PBT within 2000 either way. Dragging the RIT or PBT control while its function
// is off also switches it on.
void CSwlPanel::OnSlideToFrequency(int id) {
    switch (id) {
        case 358: {
            if (!m_DialScale)
                return;
            double f = m_DialScale->GetIndicatorFrequency();
            // The whole "or" expression is the condition: NaN and negative values both become 0
            // before the tuning rule sees them.
            f = tuning::LimitUpwardTuning(!(f == f) || f < 0.0 ? 0.0 : f);
            m_VfoAFreq = f;
            m_DialScale->SetIndicator(f);
            if (m_MainDisplay)
                m_MainDisplay->SetFrequency(f);
            ChangeNotifyParent();
            break;
        }
        case 382:
            if (!m_RitDrag)
                return;
            if (m_RitOn == 0)
                SelectRit();
            m_RitOffset =
                static_cast<int16_t>(TruncOffset(m_RitDrag->GetIndicatorFrequency(), -9999, 9999));
            m_RitDrag->SetIndicator(m_RitOffset);
            UpdateRitDisplayPanel();
            ChangeNotifyParent();
            break;
        case 386:
            if (!m_PbtDrag)
                return;
            if (m_PbtOn == 0)
                SelectPbt();
            m_PbtOffset =
                static_cast<int16_t>(TruncOffset(m_PbtDrag->GetIndicatorFrequency(), -2000, 2000));
            m_PbtDrag->SetIndicator(m_PbtOffset);
            UpdatePbtDisplayPanel();
            ChangeNotifyParent();
            break;
        case 166: {
            if (!m_FilterGraph)
                return;
            // Unlike the PBT drag control, the filter graph leaves the PBT switch as it is, so the
            // update below shows the new centre only while PBT is on.
            const int v = TruncOffset(m_FilterGraph->GetCenter(), -2000, 2000);
            m_PbtOffset = static_cast<int16_t>(v);
            m_FilterGraph->SetCenter(v);
            UpdatePbtDisplayPanel();
            ChangeNotifyParent();
            break;
        }
        default:
            break;
    }
}

void CSwlPanel::VfoAEQB() {
    m_VfoBFreq = m_VfoAFreq;
    m_VfoBMode = m_VfoAMode;
    // The filter is kept in one byte and VfoSWAPAB reads it back with its sign: -1 is stored as
    // 255 and returns as -1. Numbers outside -128 to 127 would not survive the trip.
    m_State.OppFilter = static_cast<uint8_t>(m_Filter & 0xFF);
    SetReadout(m_VfoBModeReadout, ModeCodeToString(m_VfoBMode));
    if (m_VfoBDisplay)
        m_VfoBDisplay->SetFrequency(m_VfoBFreq);
    if (m_MainDisplay)
        m_MainDisplay->SetFrequency(m_VfoAFreq);
    SetFocusToParent();
    ChangeNotifyParent();
}

void CSwlPanel::VfoSWAPAB() {
    std::swap(m_VfoAMode, m_VfoBMode);
    std::swap(m_VfoAFreq, m_VfoBFreq);
    // Without a knob the state counts as 1, which is unlocked.
    const int knobState = m_TuningKnob ? m_TuningKnob->GetEncoderState() : 1;
    // Each VFO has its own knob lock, and m_OtherVfoLock holds that of the VFO not in use. The
    // comparison must come before the overwrite. With the knob at 1 and the other at 0, 1 is
    // stored and the toggle at the end sets the knob to 0.
    const bool lockChanged = knobState != m_OtherVfoLock;
    m_OtherVfoLock = static_cast<int16_t>(knobState);
    // OppFilter is one byte, widened with its sign.
    const int16_t oppFilter = static_cast<int8_t>(m_State.OppFilter);
    // The old byte was read above, since this line overwrites it with the filter of the VFO being
    // left.
    m_State.OppFilter = static_cast<uint8_t>(m_Filter & 0xFF);
    m_Filter = oppFilter;
    SetFilter(m_Filter);
    CheckFilterHighlite(m_Filter);
    SetReadout(m_VfoBModeReadout, ModeCodeToString(m_VfoBMode));
    SetReadout(m_ModeReadout, ModeCodeToString(m_VfoAMode));
    SetModeButtons();
    if (m_VfoBDisplay)
        m_VfoBDisplay->SetFrequency(m_VfoBFreq);
    if (m_MainDisplay)
        m_MainDisplay->SetFrequency(m_VfoAFreq);
    // Needed besides the main display because it also moves the dial scale's indicator.
    ShowFreq(m_VfoAFreq);
    if (lockChanged)
        ToggleEncoderLock();
    SetFocusToParent();
    ChangeNotifyParent();
}

// Knob state 1 is unlocked and 0 is locked; lamp 107 is lit while locked.
void CSwlPanel::ToggleEncoderLock() {
    if (!m_TuningKnob)
        return;
    if (m_TuningKnob->GetEncoderState() == 1) {
        m_TuningKnob->SetEncoderState(0);
        Light(107, true);
    } else {
        m_TuningKnob->SetEncoderState(1);
        Light(107, false);
    }
    SetFocusToParent();
}

void CSwlPanel::OnToggleSplit() {
    m_Split = m_Split == 1 ? 0 : 1;  // the split button is not on this layout
    ChangeNotifyParent();
}

// Swaps the VFOs only in split operation. The split flag stays set, so a second call swaps them
// back.
void CSwlPanel::OnRemoteSplitReverse() {
    if (m_Split)
        VfoSWAPAB();
}

void CSwlPanel::OnRemoteSwapAB() {
    VfoSWAPAB();
}
