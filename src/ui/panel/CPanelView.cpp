// What the receiver pushes to the front panel, handed to the control group that shows
// it.
#include "ui/panel/CPanelView.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "receiver/model/ReceiverState.h"
#include "services/settings/OperatingSettings.h"
#include "ui/panel/CBandGroup.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/COffsetGroup.h"
#include "ui/panel/CStepGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/panel/PanelKeyboard.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CFreqDisplay.h"

// CSwlPanel derives from both QWidget and CPanelView, so this pointer leads back to the object the
// view is part of. The caller gets no separate widget to own.
QWidget* CPanelView::Widget() {
    return &m_Panel;
}

// ---- settings ----------------------------------------------------------------------

void CPanelView::ApplySettings(const OperatingSettings& settings) {
    // Values read while notifications are still off: nothing reaches the main window.
    m_Panel.PanelOptions().g_QUOR = settings.preference.g_QUOR != 0;
    // g_QUOR has to be set by now: Steps().ApplySettings() hands it to the tuning knob, and
    // SetHandCursors() below picks the cursor of the dragged controls by it.
    m_Panel.Entry().ApplySettings(settings);
    m_Panel.Modes().ApplySettings(settings);
    m_Panel.Steps().ApplySettings(settings);
    m_Panel.Offsets().ApplySettings(settings);
    m_Panel.SetHandCursors();
    panelkeys::ShareSiblingCaptions(m_Panel);  // the filter captions came with the settings
}

void CPanelView::CaptureSettings(OperatingSettings& settings) const {
    OperatingStatusSection& status = settings.status;
    // Values() returns a copy, so the fields written below all come from one snapshot of the
    // panel.
    const PanelValues v = m_Panel.Values();
    // A value other than 1 is stored as 0.
    status.m_Attenuator = v.m_Attenuator == 1 ? 1 : 0;
    status.m_RitFreq = static_cast<int16_t>(v.m_RitOffset);
    status.m_XitFreq = static_cast<int16_t>(v.m_XitOffset);
    status.m_PbtFreq = static_cast<int16_t>(v.m_PbtOffset);
    status.m_SqlLevel = static_cast<int16_t>(v.m_SqlLevel);
    status.m_RitActive = static_cast<int16_t>(v.m_RitOn);
    status.m_XitActive = static_cast<int16_t>(v.m_XitOn);
    status.m_PbtActive = static_cast<int16_t>(v.m_PbtOn);
    status.m_SqlActive = static_cast<int16_t>(v.m_SqlOn);
    // The settings array counts from 0 and the button positions from 1: filterButtons[0] takes
    // position 1, filterButtons[11] position 12.
    for (int i = 0; i < 12; ++i)
        settings.preference.filterButtons[i] =
            static_cast<int16_t>(m_Panel.Modes().AssignedFilter(i + 1));
    settings.windows.aux = v.m_AuxFunction;
}

// ---- what the main window pushes ----------------------------------------------------

void CPanelView::EnableNotifications() {
    // From here on the panel's BeginRequest() returns true and ChangeNotifyParent() emits
    // changed(); until then both stay silent. Nothing here sets the flag back to false.
    m_NotifyEnabled = true;
    RefreshPbt();
}

// The group takes the new value first and the PBT controls are refreshed after it, because they
// follow it; refreshed earlier, they would still be drawn for the old one. The mode, filter and
// VFO B calls below keep the same order.
void CPanelView::ShowFrequency(double freq) {
    m_Panel.Entry().ShowFrequency(freq);
    RefreshPbt();
}

void CPanelView::ShowMode(char mode) {
    m_Panel.Modes().ShowMode(mode);
    RefreshPbt();
}

void CPanelView::ShowFilter(int filterNumber) {
    m_Panel.Modes().SetFilter(filterNumber);
    RefreshPbt();
}

void CPanelView::ShowVfoBFrequency(double freq) {
    m_Panel.Entry().ShowVfoBFrequency(freq);
    RefreshPbt();
}

void CPanelView::ShowVfoBMode(char mode) {
    m_Panel.Offsets().ShowVfoBMode(mode);
    RefreshPbt();
}

void CPanelView::RefreshPbt() {
    m_Panel.Offsets().RefreshPbt();
}

// Uses the group's ShowStep() and not ChooseStep(), which would send the step the receiver has
// just pushed back to it as a request.
void CPanelView::ShowStep(double step) {
    m_Panel.Steps().ShowStep(step);
}
void CPanelView::SetVolume(int volume) {
    m_Panel.Entry().SetVolume(volume);
}
void CPanelView::SetLineLevel(int level) {
    m_Panel.Entry().SetLineLevel(level);
}
void CPanelView::SetMute(int on) {
    m_Panel.Entry().SetMute(on);
}
void CPanelView::ShowSignal(int32_t signal, int32_t peak) {
    m_Panel.Entry().ShowSignal(signal, peak);
}
void CPanelView::ShowOffsets(const PanelOffsets& offsets) {
    m_Panel.Offsets().ShowOffsets(offsets);
}
void CPanelView::ShowLinkStatus(LinkStatus status) {
    m_Panel.Entry().ShowLinkStatus(status);
}
void CPanelView::SetClocks(const QString& local, const QString& utc) {
    m_Panel.Entry().SetClocks(local, utc);
}
void CPanelView::ClearBandButtons() {
    m_Panel.Bands().ClearBandButtons();
}
void CPanelView::SetStationName(const QString& name) {
    m_Panel.Entry().SetStationName(name);
}
void CPanelView::CheckFilterHighlite(int filterNumber) {
    m_Panel.Modes().CheckFilterHighlite(filterNumber);
}
void CPanelView::ShowFilterButton(int position, int filterNumber) {
    m_Panel.Modes().ShowFilterButton(position, filterNumber);
    RefreshPbt();
}
// Redraws just the parts flagged in changes, each from the matching field of now, so an unflagged
// part keeps what it shows even if its field differs. With Volume and Step flagged, for example,
// only SetVolume() and ShowStep() run. Frequency, mode and filter are not drawn here; they come
// through their own calls.
void CPanelView::Draw(const ReceiverState& now, receiver::ChangeSet changes) {
    using Part = receiver::ChangeSet;
    if (changes.Has(Part::Volume))
        SetVolume(now.Volume);
    if (changes.Has(Part::Mute))
        SetMute(now.MuteStatus);
    if (changes.Has(Part::LineLevel))
        SetLineLevel(now.g_line);
    if (changes.Has(Part::Offsets))
        ShowOffsets(receiver::Offsets::Of(now));
    if (changes.Has(Part::ManualMode))
        ShowManualMode(now.g_manual_mode != 0);
    if (changes.Has(Part::Step))
        ShowStep(now.TuneStep);
}
void CPanelView::ShowManualMode(bool on) {
    m_Panel.Modes().ShowManualMode(on);
}
// Goes straight to the knob widget, past CStepGroup::TurnKnob(). TuneUp() and TuneDown() pass 3
// and 4 to the same call.
void CPanelView::MoveEncoder(int direction) {
    m_Panel.Steps().TuningKnob()->MoveEncoder(direction);
}

void CPanelView::PostSplitToggle() {
    CSwlPanel* panel = &m_Panel;
    // The queued call returns at once, and the toggle runs later from the event loop of the
    // panel's thread. With the panel as context object, Qt drops the call if the panel is
    // destroyed first.
    QMetaObject::invokeMethod(
        panel, [panel] { panel->Offsets().ToggleSplit(); }, Qt::QueuedConnection);
}

void CPanelView::ToOstrel(bool withTransferButton) {
    m_Panel.Offsets().CreateDragControls();
    if (withTransferButton)
        m_Panel.Entry().AddTransferButton();
    // SetHandCursors() skips controls that are not registered, so it runs again once the drag
    // controls exist. The keyboard and tooltip set-up likewise comes after the last new widget.
    m_Panel.SetHandCursors();
    panelkeys::ApplyKeyboardAndTips(m_Panel);
}

void CPanelView::SetSwitchButtons(bool /*sql: no squelch button on this layout*/, bool rit,
                                  bool pbt) {
    m_Panel.Offsets().SetSwitchButtons(rit, pbt);
}

// Expects an ASCII digit or a point, which keyPressEvent() checks before calling; for another
// character digitValue() gives -1 and the key code would be wrong.
void CPanelView::StartFrequencyEntry(QChar ch) {
    CFreqDisplay* display = m_Panel.Entry().MainDisplay();
    // The readout opens its own entry and takes the character as the first one.
    display->setFocus(Qt::OtherFocusReason);
    // Qt numbers the digit keys in sequence, so '7' becomes Key_0 + 7, which is Key_7.
    const int key = ch == QLatin1Char('.') ? int(Qt::Key_Period) : int(Qt::Key_0) + ch.digitValue();
    // Posted, not sent: the key is handled after this call returns, with the focus already
    // requested, and several typed characters keep their order. The event must come from new, as
    // the queue takes ownership and deletes it.
    QCoreApplication::postEvent(display,
                                new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(ch)));
}
