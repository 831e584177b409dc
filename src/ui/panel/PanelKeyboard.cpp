/*
 * Gives the panel's controls their Tab order, tooltips, spoken names and matching caption sizes,
 * and adds two actions that open its dialogs. ApplyKeyboardAndTips drives it all on an existing
 * panel, looking each control up by id and passing over the missing ones in the Tab and tooltip
 * passes. The list from TabOrder serves three times: for chaining the focus, for collecting the
 * band buttons that share a caption size, and for giving those buttons their tooltips. It can run
 * again when the panel gains controls, since the actions are added once and the rest is set anew.
 */
#include "ui/panel/PanelKeyboard.h"

#include <QAction>
#include <QLabel>
#include <QWidget>

#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CFilterButton.h"
#include "ui/widgets/WidgetAccessibility.h"

namespace panelkeys {
namespace {

using Id = ControlId;

struct Tip {
    const char* text;
    ControlId id;
};

// What each control does, and its key where it has one.
const Tip kTips[] = {
    {"VFO A, the receive frequency in MHz: click it or type a digit, Enter tunes", Id::VfoADisplay},
    {"VFO B frequency in MHz: click it or type a digit to enter one", Id::VfoBDisplay},
    {"Dial: click or drag to tune to the frequency under the pointer", Id::DialScale},
    {"Signal meter, S units, with a peak-hold needle", Id::SignalMeter},
    {"The chosen filter's passband", Id::FilterGraph},
    {"Store the tuned station in the memories", Id::MemoryStore},
    {"Recall a station from the memories", Id::MemoryRecall},
    {"AM (Alt+A)", Id::ModeAM},
    {"Lower sideband (Alt+L)", Id::ModeLSB},
    {"Upper sideband (Alt+U)", Id::ModeUSB},
    {"CW (Alt+C)", Id::ModeCW},
    {"RTTY", Id::ModeRTTY},
    {"Synchronous AM", Id::ModeSAM},
    {"Tuning knob: drag it round, or Left and Right arrows, to tune by the step; "
     "right click, Menu key or Shift+F10: choose the step",
     Id::TuningKnob},
    {"Keep the frequency, mode and filter in the scratch pad", Id::StoreScratchPad},
    {"Lock the tuning knob; the dial, the keys and a typed frequency still tune", Id::KnobLock},
    {"Return to the scratch pad's frequency, mode and filter", Id::RecallScratchPad},
    {"Passband tuning on or off", Id::Pbt},
    {"Receive incremental tuning on or off", Id::Rit},
    {"Exchange VFO A and VFO B", Id::SwapVfos},
    {"Copy VFO A into VFO B", Id::VfoAEqualsB},
    {"Manual mode: a chosen mode keeps your own step and filter", Id::ManualMode},
    {"Mute the speaker and line output (Alt+M)", Id::Mute},
    {"Passband tuning offset in Hz: drag, or Left and Right arrows; Home sets 0", Id::PbtDrag},
    {"Receive offset in Hz: drag, or Left and Right arrows; Home sets 0", Id::RitDrag},
    {"Fast AGC", Id::AgcFast},
    {"Medium AGC", Id::AgcMed},
    {"Slow AGC", Id::AgcSlow},
    {"Speaker volume (Ctrl+Right, Ctrl+Left)", Id::VolumeSlider},
    {"Line output level", Id::LineSlider},
    {"The medium-wave broadcast band", Id::BandMediumWave},
    {"Tune to the lower edge of the band you are in", Id::BandBottom},
    {"General coverage: anywhere outside the named bands", Id::BandGeneral},
    {"Send the tuned frequency to the transceiver program", Id::ToOstrel},
};

// The display's readouts by what they show, so that a blank one still has a name.
const Tip kReadouts[] = {
    {"Station", Id::StationReadout},
    {"Mode", Id::ModeReadout},
    {"AGC", Id::AgcReadout},
    {"Tuning step", Id::StepReadout},
    {"VFO B mode", Id::VfoBModeReadout},
    {"RIT offset", Id::RitReadout},
    {"Transmit offset", Id::XitReadout},
};

constexpr const char* kFilterTip =
    "Select this filter; right click, Menu key or Shift+F10: assign another filter";
constexpr const char* kStepTip =
    "Tune by this step (Up and Down arrows go to the next step); right click on the knob, "
    "Menu key or Shift+F10 there: any step";
// %1 is replaced by the band button's spoken name.
constexpr const char* kBandTip = "Go to the %1 band where you left it";

// The order is written out by hand because the ids do not follow the face: Band10Cw is 40028 and
// Band15Cw 40029, yet Tab reaches 15 before 10. A control left out here gets no place in the
// chain, and a band button left out also loses its tooltip and its shared caption size.
std::vector<ControlId> MakeOrder() {
    std::vector<ControlId> order{Id::VfoADisplay, Id::VfoBDisplay};
    for (int n = 1; n <= 12; ++n)
        order.push_back(FilterButtonId(n));
    order.insert(
        order.end(),
        {Id::MemoryStore, Id::MemoryRecall,     Id::ModeAM,  Id::ModeLSB,    Id::ModeUSB,
         Id::ModeCW,      Id::ModeRTTY,         Id::ModeSAM, Id::TuningKnob, Id::StoreScratchPad,
         Id::KnobLock,    Id::RecallScratchPad, Id::Pbt,     Id::Rit,        Id::SwapVfos,
         Id::VfoAEqualsB, Id::ManualMode,       Id::Mute,    Id::PbtDrag,    Id::RitDrag,
         Id::AgcFast,     Id::AgcMed,           Id::AgcSlow});
    for (int n = 1; n <= 6; ++n)
        order.push_back(StepButtonId(n));
    order.insert(order.end(),
                 {Id::ToOstrel, Id::VolumeSlider, Id::LineSlider,
                  // the CW column, the SSB column, the broadcast column
                  Id::Band160Cw, Id::Band80Cw, Id::Band40Cw, Id::Band30, Id::Band20Cw, Id::Band17Cw,
                  Id::Band15Cw, Id::Band12Cw, Id::Band10Cw, Id::BandMediumWave, Id::BandBottom,
                  Id::Band160Ssb, Id::Band80Ssb, Id::Band40Ssb, Id::Band20Ssb, Id::Band17Ssb,
                  Id::Band15Ssb, Id::Band12Ssb, Id::Band10Ssb, Id::Band6Ssb, Id::Band6Fm,
                  Id::Band60, Id::Band49, Id::Band41, Id::Band31, Id::Band25, Id::Band22,
                  Id::Band19, Id::Band16, Id::Band13, Id::Band11, Id::BandGeneral});
    return order;
}

// The button with the panel's focus wins at once. Otherwise the first button found, normally 12,
// is kept as a fallback and a lit one replaces it; counting down makes the lowest lit button the
// last to do so. With 3 and 7 lit the result is 3, with none lit it is 12, and without filter
// buttons it is nullptr.
CFilterButton* FilterButtonToAssign(CSwlPanel& panel) {
    CFilterButton* lit = nullptr;
    for (int n = 12; n >= 1; --n) {
        auto* b = qobject_cast<CFilterButton*>(panel.Child(FilterButtonId(n)));
        if (b && panel.focusWidget() == b)
            return b;
        if (b && (b->GetSelected() || !lit))
            lit = b;
    }
    return lit;
}

void AddDialogActions(CSwlPanel& panel) {
    // A second run finds the step action by its name and stops, so the menu does not list both
    // actions twice.
    if (panel.findChild<QAction*>(QStringLiteral("PanelDialogStep")))
        return;
    auto* step = new QAction(QStringLiteral("Tuning St&ep..."), &panel);
    step->setObjectName(QStringLiteral("PanelDialogStep"));
    // Queued: the menu that triggered it closes (and whoever asked hears back) before the
    // dialog runs its own loop.
    QObject::connect(
        step, &QAction::triggered, &panel, [&panel] { panel.OnCommand(ControlId::QuickStepBox); },
        Qt::QueuedConnection);
    // The filter button is looked up when the action fires, not here, so the choice follows the
    // focus and the lit filter of that moment.
    auto* filter = new QAction(QStringLiteral("Filter for a &Button..."), &panel);
    filter->setObjectName(QStringLiteral("PanelDialogFilter"));
    QObject::connect(
        filter, &QAction::triggered, &panel,
        [&panel] {
            if (CFilterButton* b = FilterButtonToAssign(panel))
                b->Reassign();
        },
        Qt::QueuedConnection);
    panel.addAction(step);
    panel.addAction(filter);
}

// The band ids form two runs, 40022 to 40031 and 40122 to 40141. They are tested apart because the
// AGC buttons, 40034 to 40036, lie between them. BandMediumWave (40142), BandGeneral (40144) and
// BandBottom (40145) fall outside and count as no band here.
bool IsBand(ControlId id) {
    const int n = static_cast<int>(id);
    return (n >= int(Id::Band160Cw) && n <= int(Id::Band6Ssb)) ||
           (n >= int(Id::Band160Ssb) && n <= int(Id::Band11));
}

}  // namespace

const std::vector<ControlId>& TabOrder() {
    // Built on the first call and kept, so the returned reference stays good for later callers.
    static const std::vector<ControlId> order = MakeOrder();
    return order;
}

void ShareSiblingCaptions(CSwlPanel& panel) {
    // The loops below fill groups by position: the empty entry, index 3, takes the filter buttons
    // and the last, index 4, the bands. Inserting a group ahead of them means changing those
    // indexes too.
    std::vector<std::vector<ControlId>> groups = {
        // ManMD and Band Bottom are too long for their buttons in the regular face:
        // they alone take the narrow one rather than shrinking their neighbours.
        {Id::ModeAM, Id::ModeLSB, Id::ModeUSB, Id::ModeCW, Id::ModeRTTY, Id::ModeSAM, Id::Pbt,
         Id::Rit, Id::SwapVfos, Id::VfoAEqualsB, Id::Mute},
        {Id::AgcFast, Id::AgcMed, Id::AgcSlow},
        {Id::MemoryStore, Id::MemoryRecall, Id::StoreScratchPad, Id::KnobLock,
         Id::RecallScratchPad},
        {},
        {Id::BandMediumWave, Id::BandGeneral},
    };
    for (int n = 1; n <= 12; ++n)
        groups[3].push_back(FilterButtonId(n));
    // BandMediumWave and BandGeneral are listed in the group by hand because IsBand turns them
    // down. It turns BandBottom down as well, which keeps that button out of the shared size.
    for (ControlId id : TabOrder())
        if (IsBand(id))
            groups[4].push_back(id);
    for (const auto& ids : groups) {
        QVector<CBiStateButton*> buttons;
        for (ControlId id : ids)
            if (CBiStateButton* b = panel.Button(id))
                buttons.push_back(b);
        CBiStateButton::ShareCaptionSize(buttons, panel.PanelOptions().m_SmallFont);
    }
}

void ApplyKeyboardAndTips(CSwlPanel& panel) {
    AddDialogActions(panel);
    ShareSiblingCaptions(panel);
    for (const Tip& readout : kReadouts)
        widgets::SetSpokenCaption(qobject_cast<QLabel*>(panel.Child(readout.id)),
                                  QString::fromLatin1(readout.text));
    QWidget* previous = nullptr;
    // setTabOrder links two widgets at a time, so each control is tied to the last one that was
    // present and takes the focus. If VfoBDisplay is missing, VfoADisplay is linked straight to
    // filter button 1, and the chain stays whole.
    for (ControlId id : TabOrder()) {
        QWidget* w = panel.Child(id);
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (const Tip& tip : kTips)
        if (QWidget* w = panel.Child(tip.id))
            w->setToolTip(QString::fromLatin1(tip.text));
    // Filter and step buttons have no rows in kTips; each kind shares one text, set by number.
    for (int n = 1; n <= 12; ++n)
        if (QWidget* w = panel.Child(FilterButtonId(n)))
            w->setToolTip(QString::fromLatin1(kFilterTip));
    for (int n = 1; n <= 6; ++n)
        if (QWidget* w = panel.Child(StepButtonId(n)))
            w->setToolTip(QString::fromLatin1(kStepTip));
    // Only the ids IsBand accepts get the band text, so the medium-wave, general and band-bottom
    // buttons keep their own from kTips. A button without a spoken name is passed over, as the
    // text would have a gap where the band belongs.
    for (ControlId id : TabOrder()) {
        CBiStateButton* b = panel.Button(id);
        if (b && IsBand(id) && id != Id::BandMediumWave && !b->SpokenName().isEmpty())
            b->setToolTip(QString::fromLatin1(kBandTip).arg(b->SpokenName()));
    }
}

}  // namespace panelkeys
