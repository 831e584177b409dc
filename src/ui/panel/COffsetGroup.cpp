/*
 * Keeps the offsets and their switches, VFO B's mode readout, the knob lock and split in step
 * between the panel's shared values, its widgets and the receiver. Operator actions arrive as
 * command ids through Run or as widget signals; a typical one changes Values(), redraws from it
 * and submits a request built from it. What the receiver holds comes back through ShowOffsets,
 * which writes the same values and redraws without submitting. The mode group and its passband
 * graphic must exist before this group is constructed; the drag controls come later, so the shared
 * redraw methods test them for null.
 */
#include "ui/panel/COffsetGroup.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/text/CNumbers.h"
#include "receiver/model/ReceiverState.h"
#include "services/settings/OperatingSettings.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CDragit.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFilterControl.h"
#include "ui/widgets/CFreqDisplay.h"

namespace {

using Id = ControlId;
using Group = COffsetGroup;

// Rows with a caption become buttons in the constructor; the others are reached only through Run.
// The hold button has a row for press and one for release, both swapping, so with split on the
// press exchanges the VFOs and the release puts them back.
const CommandRow<COffsetGroup> kControls[] = {
    {Id::KnobLock, "LOCK", {271, 230, 329, 247}, [](Group& g, int) { g.ToggleKnobLock(); }},
    {Id::Pbt, "PBT", {365, 110, 405, 127}, [](Group& g, int) { g.TogglePbt(); }},
    {Id::Rit, "RIT", {365, 130, 405, 147}, [](Group& g, int) { g.ToggleRit(); }},
    {Id::SwapVfos, "A / B", {365, 150, 405, 167}, [](Group& g, int) { g.SwapVfos(); }},
    {Id::VfoAEqualsB, "A = B", {365, 170, 405, 187}, [](Group& g, int) { g.CopyAToB(); }},
    {Id::Xit, nullptr, {}, [](Group& g, int) { g.ToggleXit(); }},
    {Id::Sql, nullptr, {}, [](Group& g, int) { g.SelectSql(); }},
    {Id::Bfo, nullptr, {}, [](Group& g, int) { g.SelectBfo(); }},
    {Id::AuxOn, nullptr, {}, [](Group& g, int) { g.AuxOn(); }},
    {Id::AuxOff, nullptr, {}, [](Group& g, int) { g.AuxOff(); }},
    {Id::AuxClear, nullptr, {}, [](Group& g, int) { g.AuxClear(); }},
    {Id::Split, nullptr, {}, [](Group& g, int) { g.ToggleSplit(); }},
    {Id::RemoteSplitReverse, nullptr, {}, [](Group& g, int) { g.SwapIfSplit(); }},
    {Id::RemoteSwap, nullptr, {}, [](Group& g, int) { g.SwapVfos(); }},
    {Id::HoldButtonDown, nullptr, {}, [](Group& g, int) { g.SwapIfSplit(); }},
    {Id::HoldButtonUp, nullptr, {}, [](Group& g, int) { g.SwapIfSplit(); }},
};

// The offsets AUX can name: the switch that turns each on and the value it clears.
struct AuxRow {
    const char* name;
    int PanelValues::*on;
    int PanelValues::*value;
};
// The names are compared as text with m_AuxFunction, which is set by SelectSql, SelectBfo and the
// settings. A name without a row here, such as BFO, has no switch and no value for AUX to act on.
const AuxRow kAuxOffsets[] = {
    {"RIT", &PanelValues::m_RitOn, &PanelValues::m_RitOffset},
    {"XIT", &PanelValues::m_XitOn, &PanelValues::m_XitOffset},
    {"SQL", &PanelValues::m_SqlOn, &PanelValues::m_SqlLevel},
    {"PBT", &PanelValues::m_PbtOn, &PanelValues::m_PbtOffset},
};

const QColor kGreen(0, 255, 0), kXitGreen(0, 220, 0);

// Widget values are doubles; offsets are 16-bit and are truncated toward zero.
int TruncOffset(double v, int lo, int hi) {
    // Only NaN differs from itself. It would pass through clamp unchanged, and converting it to
    // int is undefined, so it becomes 0 here.
    if (!(v == v))
        return 0;
    // Clamping comes before the cast so that the value is sure to fit an int. With limits of 2000,
    // 2345.9 gives 2000, 150.9 gives 150 and -12.7 gives -12.
    return static_cast<int>(std::trunc(std::clamp(v, double(lo), double(hi))));
}

// A click is not limited by the drag rules, but it still has to fit the 16-bit offset.
int TruncClick(double v) {
    return TruncOffset(v, -32768, 32767);
}

// The small form is whole hertz with a sign, the other is thousandths with three decimals: 250
// gives "+250" when small, 2500 gives "+2.500" otherwise.
QString OffsetText(int offset, bool small) {
    if (small)
        return QString::fromStdString(text::c_format("%+3d", offset));
    return QString::fromStdString(text::c_format("%+4.3f", offset * 0.001));
}

}  // namespace

COffsetGroup::COffsetGroup(CSwlPanel& panel) : CPanelGroup(panel) {
    AddButtons(kControls);
    const CSwlPanel::Options& o = m_Panel.PanelOptions();
    m_VfoBModeReadout = AddReadout(ControlId::VfoBModeReadout, QStringLiteral("CW"),
                                   Rect({167, 12, 200, 35}).adjusted(2, 2, -2, -2), o.m_SmallFont,
                                   Qt::AlignLeft | Qt::AlignVCenter, kGreen, true);
    m_RitReadout = AddReadout(ControlId::RitReadout, QString(), Rect({410, 40, 450, 55}),
                              o.m_MicroFont, Qt::AlignLeft | Qt::AlignVCenter, kGreen, true);
    m_XitReadout = AddReadout(ControlId::XitReadout, QString(), Rect({507, 6, 552, 22}),
                              o.m_MicroFont, Qt::AlignLeft | Qt::AlignVCenter, kXitGreen, true);
    // The panel is the connection's context, so the connection does not end with this group; the
    // group has to live as long as the graphic can emit.
    QObject::connect(m_Panel.Modes().FilterGraph(), &CFilterControl::slid, &m_Panel,
                     [this] { SlidePassband(); });
    UpdatePbtDisplayPanel();
}

bool COffsetGroup::Run(ControlId id) {
    return RunRow(kControls, *this, id);
}

// Any value but 1 counts as off and turns to 1. The offset itself is kept while the switch is off,
// so switching on again brings the old value back.
void COffsetGroup::ToggleRit() {
    Values().m_RitOn = Values().m_RitOn == 1 ? 0 : 1;
    Light(ControlId::Rit, Values().m_RitOn == 1);
    RequestOffsets();
    UpdateRitDisplayPanel();
}

void COffsetGroup::TogglePbt() {
    Values().m_PbtOn = Values().m_PbtOn == 1 ? 0 : 1;
    Light(ControlId::Pbt, Values().m_PbtOn == 1);
    UpdatePbtDisplayPanel();
    RequestOffsets();
}

void COffsetGroup::ToggleXit() {
    Values().m_XitOn = Values().m_XitOn == 1 ? 0 : 1;  // its button is not on this layout
    UpdateXitDisplayPanel();
    RequestOffsets();
}

bool COffsetGroup::AuxIs(const char* name) const {
    return Values().m_AuxFunction == name;
}

// The first press takes AUX over even when squelch is already on: with AUX at RIT and squelch on,
// it stays on and AUX becomes SQL. The next press switches it off, and AUX stays at SQL.
void COffsetGroup::SelectSql() {
    PanelValues& v = Values();
    if (!AuxIs("SQL") || v.m_SqlOn != 1) {
        v.m_SqlOn = 1;
        v.m_AuxFunction = "SQL";
    } else {
        v.m_SqlOn = 0;
    }
    FocusToMain();
}

void COffsetGroup::SelectBfo() {
    Values().m_AuxFunction = "BFO";
}

// The pointer leads into the panel's shared values, so writing through it changes the switch
// itself. Null means that AUX names nothing with a switch, and the callers then do nothing.
int* COffsetGroup::AuxSwitch() {
    for (const AuxRow& row : kAuxOffsets)
        if (AuxIs(row.name))
            return &(Values().*row.on);
    return nullptr;
}

// Only the shared value changes here; neither a button, a readout nor a request follows from this
// call.
void COffsetGroup::AuxOn() {
    if (int* on = AuxSwitch())
        *on = 1;
}

void COffsetGroup::AuxOff() {
    if (int* on = AuxSwitch())
        *on = 0;
}

// An offset that is switched off keeps its value. The request goes out even when nothing was
// cleared.
void COffsetGroup::AuxClear() {
    PanelValues& v = Values();
    for (const AuxRow& row : kAuxOffsets)
        if (AuxIs(row.name) && v.*row.on == 1)
            v.*row.value = 0;
    RequestOffsets();
}

void COffsetGroup::AuxTune(int direction) {
    PanelValues& v = Values();
    if (m_RemoteTuneControl == 2) {
        // One notch is 10 Hz and stops at the drag limit: 1995 and one notch up give 2005, held to
        // 2000.
        v.m_PbtOffset = std::clamp(v.m_PbtOffset + 10 * direction, -2000, 2000);
        m_Panel.Modes().FilterGraph()->SetCenter(v.m_PbtOffset);
    } else if (m_RemoteTuneControl == 3) {
        v.m_RitOffset = std::clamp(v.m_RitOffset + 10 * direction, -9999, 9999);
        if (m_RitDrag)
            m_RitDrag->SetIndicator(v.m_RitOffset);
        UpdateRitDisplayPanel();
    }
    RequestOffsets();
    // Runs last and so decides what the graphic shows: with PBT off, the centre set above goes
    // back to 0 while the new offset stays stored.
    UpdatePbtDisplayPanel();
}

// Each request carries the whole set of switches and offsets, not just the one that changed, so
// Values() must be up to date before the call.
void COffsetGroup::RequestOffsets() {
    if (Request()) {
        receiver::Request r;
        r.offsets = receiver::Offsets::Of(Values());
        Submit(r);
    }
}

void COffsetGroup::RequestVfos() {
    if (Request()) {
        receiver::Request r;
        r.vfos = receiver::Vfos::Of(Values());
        Submit(r);
    }
}

// Unlike the other requests here, this one is submitted without asking Request() first.
void COffsetGroup::KeepVfoBFilter(int filterNumber) {
    receiver::Request r;
    r.vfoBFilter = filterNumber;
    Submit(r);
}

// The values are written before the redraws because those read Values(), not the argument. Nothing
// is submitted, so showing the receiver's state does not ask for it again.
void COffsetGroup::ShowOffsets(const PanelOffsets& o) {
    PanelValues& v = Values();
    v.m_RitOn = o.ritOn;
    v.m_XitOn = o.xitOn;
    v.m_PbtOn = o.pbtOn;
    v.m_SqlOn = o.sqlOn;
    v.m_RitOffset = o.ritOffset;
    v.m_XitOffset = o.xitOffset;
    v.m_PbtOffset = o.pbtOffset;
    Light(ControlId::Rit, o.ritOn == 1);
    Light(ControlId::Pbt, o.pbtOn == 1);
    UpdateRitDisplayPanel();
    UpdateXitDisplayPanel();
    UpdatePbtDisplayPanel();
}

void COffsetGroup::UpdateRitDisplayPanel() {
    const PanelValues& v = Values();
    // The readout shows RIT's offset while either RIT or XIT is on. With both off it goes blank
    // and the drag control is not moved.
    if (v.m_RitOn == 1 || v.m_XitOn == 1) {
        const int offset = v.m_RitOffset;
        if (m_RitDrag)
            m_RitDrag->SetIndicator(offset);
        m_RitReadout->setText(OffsetText(offset, offset > -1000 && offset < 1000));
    } else {
        m_RitReadout->setText(QStringLiteral("  "));
    }
}

void COffsetGroup::UpdateXitDisplayPanel() {
    const PanelValues& v = Values();
    if (v.m_XitOn == 1) {
        // The XIT drag control is not on this layout; the PBT one follows its value.
        if (m_PbtDrag)
            m_PbtDrag->SetIndicator(v.m_PbtOffset);
        m_XitReadout->setText(OffsetText(v.m_XitOffset, v.m_XitOffset < 1000));
    } else {
        m_XitReadout->setText(QStringLiteral("+0"));
    }
}

void COffsetGroup::UpdatePbtDisplayPanel() {
    const PanelValues& v = Values();
    if (m_PbtDrag)
        m_PbtDrag->SetIndicator(v.m_PbtOffset);
    // The graphic shows the shift in effect: with an offset of 300 it is centred on 300 while PBT
    // is on and on 0 while it is off. The drag control above keeps showing 300 either way.
    m_Panel.Modes().FilterGraph()->SetCenter(v.m_PbtOn == 1 ? v.m_PbtOffset : 0);
}

void COffsetGroup::RefreshPbt() {
    // A cleared offset shows on the drag control at the next push.
    if (m_PbtDrag && m_PbtDrag->GetIndicatorFrequency() != Values().m_PbtOffset)
        UpdatePbtDisplayPanel();
}

// Runs from the drag control's own signal, so the pointer is set. A click does not switch RIT on,
// and 40000 would be held to 32767.
void COffsetGroup::ClickRit() {
    Values().m_RitOffset = TruncClick(m_RitDrag->GetPointFrequency());
    // Set here as well because the update below moves the indicator only while RIT or XIT is on.
    m_RitDrag->SetIndicator(Values().m_RitOffset);
    UpdateRitDisplayPanel();
    RequestOffsets();
}

void COffsetGroup::ClickPbt() {
    Values().m_PbtOffset = TruncClick(m_PbtDrag->GetPointFrequency());
    UpdatePbtDisplayPanel();
    RequestOffsets();
}

void COffsetGroup::SlideRit() {
    // Going through the toggle also lights the button and makes a request of its own, so a drag
    // that starts with RIT off asks the receiver twice.
    if (Values().m_RitOn == 0)
        ToggleRit();
    Values().m_RitOffset = TruncOffset(m_RitDrag->GetIndicatorFrequency(), -9999, 9999);
    m_RitDrag->SetIndicator(Values().m_RitOffset);
    UpdateRitDisplayPanel();
    RequestOffsets();
}

void COffsetGroup::SlidePbt() {
    if (Values().m_PbtOn == 0)
        TogglePbt();
    Values().m_PbtOffset = TruncOffset(m_PbtDrag->GetIndicatorFrequency(), -2000, 2000);
    m_PbtDrag->SetIndicator(Values().m_PbtOffset);
    UpdatePbtDisplayPanel();
    RequestOffsets();
}

// Stores the graphic's centre as the PBT offset. With PBT off the offset is still kept and
// requested, but the update below puts the graphic back on 0.
void COffsetGroup::SlidePassband() {
    CFilterControl* graph = m_Panel.Modes().FilterGraph();
    const int v = TruncOffset(graph->GetCenter(), -2000, 2000);
    Values().m_PbtOffset = v;
    graph->SetCenter(v);
    UpdatePbtDisplayPanel();
    RequestOffsets();
}

void COffsetGroup::CopyAToB() {
    PanelValues& v = Values();
    v.m_VfoBFreq = v.m_VfoAFreq;
    v.m_VfoBMode = v.m_VfoAMode;
    // VFO A's filter is handed over separately, since VFO B's filter is held by the receiver and
    // not in the panel's values.
    KeepVfoBFilter(v.m_Filter);
    m_VfoBModeReadout->setText(CModeGroup::ModeCodeToString(v.m_VfoBMode));
    CEntryGroup& entry = m_Panel.Entry();
    entry.VfoBDisplay()->SetFrequency(v.m_VfoBFreq);
    entry.MainDisplay()->SetFrequency(v.m_VfoAFreq);
    FocusToMain();
    RequestVfos();
}

// The order matters: VFO B's old filter is read from the receiver's state before the panel's
// present one is submitted in its place, and the final request is built only when all values have
// been exchanged.
void COffsetGroup::SwapVfos() {
    PanelValues& v = Values();
    std::swap(v.m_VfoAMode, v.m_VfoBMode);
    std::swap(v.m_VfoAFreq, v.m_VfoBFreq);
    const int knobState = m_Panel.Steps().TuningKnob()->GetEncoderState();
    // Knob state 1 is free and 0 is locked. With the knob locked (0) and the other VFO free (1),
    // the states differ: 0 is remembered for the VFO leaving the display and the toggle below
    // frees the knob. Equal states need no change.
    const bool lockChanged = knobState != m_OtherVfoLock;
    m_OtherVfoLock = knobState;
    // VFO B's filter is one byte, widened with its sign.
    const int vfoBFilter = static_cast<int8_t>(State().OppFilter);
    // Has to come before SetFilter, which replaces the panel's filter; afterwards VFO B would be
    // given its own old filter back.
    KeepVfoBFilter(v.m_Filter);
    CModeGroup& modes = m_Panel.Modes();
    modes.SetFilter(vfoBFilter);
    modes.CheckFilterHighlite(vfoBFilter);
    m_VfoBModeReadout->setText(CModeGroup::ModeCodeToString(v.m_VfoBMode));
    // Shows the mode without its presets, so the filter just taken over from VFO B is not replaced
    // by the mode's own.
    modes.ShowMode(v.m_VfoAMode);
    m_Panel.Entry().VfoBDisplay()->SetFrequency(v.m_VfoBFreq);
    m_Panel.Entry().ShowFreq(v.m_VfoAFreq);
    if (lockChanged)
        ToggleKnobLock();
    FocusToMain();
    RequestVfos();
}

void COffsetGroup::SwapIfSplit() {
    if (Values().m_Split)
        SwapVfos();
}

void COffsetGroup::ToggleKnobLock() {
    CEncoder* knob = m_Panel.Steps().TuningKnob();
    // State 1 means the knob turns freely, so a free knob gets locked and the button is lit; a
    // locked one is freed and the button goes dark.
    const bool lock = knob->GetEncoderState() == 1;
    knob->SetEncoderState(lock ? 0 : 1);
    Light(ControlId::KnobLock, lock);
    FocusToMain();
}

void COffsetGroup::ToggleSplit() {
    Values().m_Split = Values().m_Split == 1 ? 0 : 1;  // the split button is not on this layout
    if (Request()) {
        receiver::Request r;
        r.split = Values().m_Split == 1;
        Submit(r);
    }
}

void COffsetGroup::ShowVfoBMode(char mode) {
    m_VfoBModeReadout->setText(CModeGroup::ModeCodeToString(mode));
    FocusToMain();
    Values().m_VfoBMode = mode;
}

// The arguments only light the buttons; the readouts follow Values(), so the settings should be
// applied before this call.
void COffsetGroup::SetSwitchButtons(bool rit, bool pbt) {
    Light(ControlId::Rit, rit);
    Light(ControlId::Pbt, pbt);
    UpdateRitDisplayPanel();
    UpdatePbtDisplayPanel();
}

// The panel is the parent and so owns the control. The limits are symmetric: 2000 allows -2000 to
// 2000.
CDragit* COffsetGroup::AddDrag(ControlId id, const DesignRect& r, int limit, int zoom) {
    auto* drag = new CDragit(&m_Panel);
    drag->Create(Rect(r), &m_Panel, int(id), 200.0f);
    drag->SetLimits(-limit, limit);
    drag->SetZoom(zoom);
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    drag->show();
    m_Panel.Register(id, drag);
    return drag;
}

// Calling it again does nothing for a control that exists, so neither widgets nor connections are
// doubled.
void COffsetGroup::CreateDragControls() {
    const CSwlPanel::Options& o = m_Panel.PanelOptions();
    if (!m_PbtDrag) {
        m_PbtDrag = AddDrag(ControlId::PbtDrag, {411, 110, 527, 139}, 2000, o.g_pbt_scale);
        m_PbtDrag->setAccessibleName(QStringLiteral("PBT, passband tuning"));
        m_PbtDrag->SetIndicator(0.0);
        QObject::connect(m_PbtDrag, &CDragit::clicked, &m_Panel, [this] { ClickPbt(); });
        // Queued, so the handler runs from the event loop after the control has finished emitting.
        // The signal's value is not passed on; the handler reads the indicator when it runs.
        QObject::connect(
            m_PbtDrag, &CDragit::slid, &m_Panel, [this] { SlidePbt(); }, Qt::QueuedConnection);
    }
    if (!m_RitDrag) {
        m_RitDrag = AddDrag(ControlId::RitDrag, {411, 140, 527, 169}, 9999, o.g_rit_scale);
        m_RitDrag->setAccessibleName(QStringLiteral("RIT, receiver offset"));
        m_RitDrag->SetIndicator(Values().m_RitOffset);
        QObject::connect(m_RitDrag, &CDragit::clicked, &m_Panel, [this] { ClickRit(); });
        QObject::connect(
            m_RitDrag, &CDragit::slid, &m_Panel, [this] { SlideRit(); }, Qt::QueuedConnection);
    }
}

// Fills values and zooms only: no button is lit, no readout redrawn and nothing submitted.
// SetSwitchButtons does the lighting and redraws RIT and PBT.
void COffsetGroup::ApplySettings(const OperatingSettings& settings) {
    const OperatingStatusSection& status = settings.status;
    PanelValues& v = Values();
    v.m_XitOffset = status.m_XitFreq;
    v.m_RitOffset = status.m_RitFreq;
    v.m_PbtOffset = status.m_PbtFreq;
    v.m_SqlLevel = status.m_SqlLevel;
    v.m_RitOn = status.m_RitActive;
    v.m_PbtOn = status.m_PbtActive;
    v.m_SqlOn = status.m_SqlActive;
    v.m_AuxFunction = settings.windows.aux;
    CSwlPanel::Options& o = m_Panel.PanelOptions();
    o.g_rit_scale = status.g_rit_scale;
    o.g_pbt_scale = status.g_pbt_scale;
    if (m_RitDrag)  // normally created afterwards with these zooms
        m_RitDrag->SetZoom(o.g_rit_scale);
    if (m_PbtDrag)
        m_PbtDrag->SetZoom(o.g_pbt_scale);
}
