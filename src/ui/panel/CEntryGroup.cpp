/*
 * Builds and runs the panel's tuning displays, sliders, meter, clocks and transceiver switches. A
 * typed frequency passes through Enter, which checks it, and a dial gesture through TuneFromDial,
 * which limits it; both write the VFO in Values(), redraw and send a request. The functions that
 * show pushed values write and redraw without sending one. The link status decides whether the
 * station readout holds the station's name or the reason the receiver is away. The constructor
 * creates the widgets first, as nearly everything else here uses them without a null check.
 */
#include "ui/panel/CEntryGroup.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

#include "receiver/model/ReceiverState.h"
#include "receiver/model/TuningRules.h"
#include "services/settings/OperatingSettings.h"
#include "ui/panel/CBandGroup.h"
#include "ui/panel/CModeGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CFreqDisplay.h"
#include "ui/widgets/CMeter.h"
#include "ui/widgets/CSlider.h"
#include "ui/widgets/TextFit.h"

namespace {

using Id = ControlId;
using Group = CEntryGroup;

// The three meter rows share this function; the last number of the row, 1 to 3, arrives as meter.
void SelectMeterRow(CEntryGroup& g, int meter) {
    g.SelectMeter(meter);
}

// The memory buttons, mute, the commands of the readouts and of the transceiver
// switches that have no button on this layout, the companion transceiver's meter
// selector (1 SWR, 2 reflected, 3 forward) and the transfer button, which only a
// configured transfer file shows.
const CommandRow<CEntryGroup> kControls[] = {
    {Id::Mute, "Mute", {365, 210, 405, 227}, [](Group& g, int) { emit g.Panel().muteRequested(); }},
    {Id::MemoryStore, "Store", {65, 230, 121, 247}, [](Group& g, int) { g.AddStation(); }},
    {Id::MemoryRecall, "Recall", {127, 230, 181, 247}, [](Group& g, int) { g.RecallMemory(); }},
    {Id::VfoADisplay, nullptr, {}, [](Group& g, int) { g.EnterVfoA(); }},
    {Id::VfoBDisplay, nullptr, {}, [](Group& g, int) { g.EnterVfoB(); }},
    {Id::TimeStations, nullptr, {}, [](Group& g, int) { emit g.Panel().timeStationsRequested(); }},
    {Id::Attenuator, nullptr, {}, [](Group& g, int) { g.ToggleAttenuator(); }},
    {Id::NoiseReduction,
     nullptr,
     {},
     [](Group& g, int) { g.ToggleOneTest(&PanelValues::m_NoiseReduction); }},
    {Id::RfTune, nullptr, {}, [](Group& g, int) { g.TogglePlain(&PanelValues::m_RfTune); }},
    {Id::TxMonitor, nullptr, {}, [](Group& g, int) { g.TogglePlain(&PanelValues::m_TxMonitor); }},
    {Id::Vox, nullptr, {}, [](Group& g, int) { g.TogglePlain(&PanelValues::m_Vox); }},
    {Id::Spot, nullptr, {}, [](Group& g, int) { g.TogglePlain(&PanelValues::m_Spot); }},
    {Id::ManualTx, nullptr, {}, [](Group& g, int) { g.TogglePlain(&PanelValues::m_ManualTx); }},
    {Id::TxAudio, nullptr, {}, [](Group& g, int) { g.ToggleTxAudio(); }},
    {Id::MeterSwr, nullptr, {}, SelectMeterRow, 1},
    {Id::MeterReflected, nullptr, {}, SelectMeterRow, 2},
    {Id::MeterForward, nullptr, {}, SelectMeterRow, 3},
    {Id::ToOstrel,
     "To OSTREL",
     {411, 230, 527, 247},
     [](Group& g, int) { emit g.Panel().ostrelTransferRequested(); }},
};

// "plain": 0 becomes 1, anything else 0. "one-test": 1 becomes 0, anything else 1.
int PlainToggle(int v) {
    return v == 0 ? 1 : 0;
}
// The two toggles agree on 0 and 1 and differ on other values: 2 becomes 0 in PlainToggle but 1
// here.
int OneTestToggle(int v) {
    return v == 1 ? 0 : 1;
}

// The captions on the grey face.
struct CaptionRow {
    const char* text;
    DesignRect rect;
    Qt::Alignment align;
};
const CaptionRow kCaptions[] = {
    {"Vol", {534, 110, 564, 123}, Qt::AlignHCenter},
    {"Line", {566, 110, 596, 123}, Qt::AlignHCenter},
    {"CW", {605, 5, 635, 22}, Qt::AlignHCenter},
    {"SSB", {638, 5, 668, 22}, Qt::AlignLeft},
    {"SWL", {671, 5, 701, 22}, Qt::AlignLeft},
};

const QColor kPanelGrey(192, 192, 192), kYellow(255, 255, 0), kGreen(0, 255, 0),
    kDarkGreen(0, 192, 0), kCyan(0, 255, 255);
// The second place lies inside the signal meter's own rectangle (60 to 166 across, 10 to 65 down),
// so the clock may stand there only while the meter is hidden. SetSMeterActive changes both
// together.
const DesignRect kLocalClockRect{450, 40, 552, 57}, kLocalClockWithoutMeter{60, 25, 166, 42};

}  // namespace

CEntryGroup::CEntryGroup(CSwlPanel& panel) : CPanelGroup(panel) {
    CreateDisplays();
    // The transfer button's id is passed so that its row is left out here; AddTransferButton makes
    // that button later from the same row.
    AddButtons(kControls, ControlId::ToOstrel);
    CreateReadouts();
    CreateHiddenMemoryControls();
    CreateSlidersAndMeter();
    // The meter preference starts on SWR; the settings choose again.
    KeepMeter(3, State().g_meter);
}

// The readouts and the dial start from the frequencies already in Values(), so the values must be
// set up before this group is built.
void CEntryGroup::CreateDisplays() {
    const CSwlPanel::Options& o = m_Panel.PanelOptions();
    const double vfoA = Values().m_VfoAFreq;
    m_MainDisplay = new CFreqDisplay(&m_Panel);
    m_MainDisplay->Create(Rect({200, 32, 408, 70}), &m_Panel, int(ControlId::VfoADisplay), vfoA);
    m_MainDisplay->SetFont(&o.m_FreqFont);
    m_MainDisplay->SetColor(kYellow);
    m_MainDisplay->setAccessibleName(QStringLiteral("VFO A frequency"));
    m_Panel.Register(ControlId::VfoADisplay, m_MainDisplay);

    m_VfoBDisplay = new CFreqDisplay(&m_Panel);
    m_VfoBDisplay->Create(Rect({200, 7, 316, 30}), &m_Panel, int(ControlId::VfoBDisplay),
                          Values().m_VfoBFreq);
    m_VfoBDisplay->SetFont(&o.m_MiniFont);
    m_VfoBDisplay->SetColor(kDarkGreen);
    m_VfoBDisplay->setAccessibleName(QStringLiteral("VFO B frequency"));
    m_Panel.Register(ControlId::VfoBDisplay, m_VfoBDisplay);

    m_DialScale = new CScale(&m_Panel);
    m_DialScale->Create(Rect({100, 80, 500, 105}), &m_Panel, int(ControlId::DialScale), 200.0f);
    m_DialScale->SetFont(o.m_TinyFont);
    m_DialScale->SetIndicator(vfoA);
    m_Panel.Register(ControlId::DialScale, m_DialScale);

    // The panel is the context of these connections, so they end with it. The lambdas hold this
    // group, which must therefore live as long as the panel can still deliver their signals.
    QObject::connect(m_DialScale, &CScale::clicked, &m_Panel, [this] { ClickDial(); });
    // Queued, so SlideDial runs from the event loop after the scale has finished its own handling
    // of the drag, and can move the indicator without re-entering it. It reads the indicator's
    // position at that later moment.
    QObject::connect(
        m_DialScale, &CScale::slid, &m_Panel, [this] { SlideDial(); }, Qt::QueuedConnection);
    QObject::connect(m_MainDisplay, &CFreqDisplay::entered, &m_Panel, [this] { EnterVfoA(); });
    QObject::connect(m_VfoBDisplay, &CFreqDisplay::entered, &m_Panel, [this] { EnterVfoB(); });
}

void CEntryGroup::CreateReadouts() {
    const CSwlPanel::Options& o = m_Panel.PanelOptions();
    m_StationReadout = AddReadout(ControlId::StationReadout, QString(), Rect({316, 6, 395, 35}),
                                  o.m_SmallFont, Qt::AlignCenter, kPanelGrey, true);
    m_LocalClock = AddReadout(ControlId::LocalClock, QStringLiteral("LOC 00:00:00"),
                              Rect(kLocalClockRect), o.m_TimeFont, Qt::AlignCenter, kGreen, true);
    m_UtcClock = AddReadout(ControlId::UtcClock, QStringLiteral("UTC 00:00:00"),
                            Rect({450, 57, 552, 74}), o.m_TimeFont, Qt::AlignCenter, kCyan, true);
    for (const CaptionRow& c : kCaptions)
        AddCaption(QString::fromLatin1(c.text), Rect(c.rect), o.m_SmallFont, c.align, Qt::black,
                   false);
    // Holds a blank until ApplySettings puts the call sign in.
    m_CallsignLabel = AddCaption(QStringLiteral(" "), Rect({45, 85, 98, 105}), o.m_SmallFont,
                                 Qt::AlignHCenter, Qt::black, false);
}

void CEntryGroup::CreateHiddenMemoryControls() {
    // This layout keeps the memory box and its time-station button hidden.
    auto* group = new QGroupBox(QStringLiteral("Memory"), &m_Panel);
    group->setGeometry(Rect({10, 110, 82, 240}));
    group->hide();
    m_Panel.Register(ControlId::MemoryGroup, group);
    auto* time = new QPushButton(QStringLiteral("Time"), &m_Panel);
    time->setGeometry(Rect({13, 210, 79, 227}));
    time->hide();
    // The click takes the same way as the command: Run finds the TimeStations row, which has no
    // caption or place of its own.
    QObject::connect(time, &QPushButton::clicked, &m_Panel,
                     [this] { Run(ControlId::TimeStations); });
    m_Panel.Register(ControlId::TimeStations, time);
}

void CEntryGroup::CreateSlidersAndMeter() {
    // Both sliders run from 0 to 63 and start at 63. The callers connect settingChanged only after
    // this returns, so nothing set here is taken for a move by the operator.
    auto slider = [this](ControlId id, const DesignRect& r) {
        auto* s = new CSlider(&m_Panel);
        s->Create(Rect(r), &m_Panel, int(id), 0);
        s->SetSliderLimits(0, 63);
        s->SetSliderPos(63);
        m_Panel.Register(id, s);
        return s;
    };
    m_VolumeSlider = slider(ControlId::VolumeSlider, {540, 125, 560, 240});
    m_VolumeSlider->setAccessibleName(QStringLiteral("Volume"));
    QObject::connect(m_VolumeSlider, &CSlider::settingChanged, &m_Panel,
                     [this] { VolumeChanged(); });
    m_LineSlider = slider(ControlId::LineSlider, {570, 125, 590, 240});
    m_LineSlider->setAccessibleName(QStringLiteral("Line level"));
    QObject::connect(m_LineSlider, &CSlider::settingChanged, &m_Panel, [this] { LineChanged(); });

    m_SignalMeter = new CMeter(&m_Panel);
    m_SignalMeter->Create(Rect({60, 10, 166, 65}), &m_Panel, int(ControlId::SignalMeter), 0, 6500);
    // The last argument picks the scale. Scale 4, 0 to 6500, is the one ShowSignal and
    // ShowLinkStatus move; 1 to 3 get limits here but no readings from this group.
    m_SignalMeter->SetMeterLimits(0, 6500, 4);
    m_SignalMeter->SetMeterLimits(0, 150, 1);
    m_SignalMeter->SetMeterLimits(0, 150, 2);
    m_SignalMeter->SetMeterLimits(0, 50, 3);
    m_SignalMeter->SetIndicator(0, 4);
    m_SignalMeter->show();
    m_Panel.Register(ControlId::SignalMeter, m_SignalMeter);
}

bool CEntryGroup::Run(ControlId id) {
    return RunRow(kControls, *this, id);
}

// Does not store freq: the dial follows the VFO in Values(), so a caller that means to tune must
// write the value first, as CBandGroup::BandBottom does.
void CEntryGroup::ShowFreq(double freq) {
    m_MainDisplay->SetFrequency(freq);
    m_DialScale->SetIndicator(Values().m_VfoAFreq);
}

// Stores and shows without submitting a request, so a frequency pushed to the panel is not sent
// back as a new tuning command.
void CEntryGroup::ShowFrequency(double freq) {
    Values().m_VfoAFreq = freq;
    m_DialScale->SetIndicator(freq);
    m_MainDisplay->SetFrequency(freq);
}

void CEntryGroup::ShowVfoBFrequency(double freq) {
    Values().m_VfoBFreq = freq;
    m_VfoBDisplay->SetFrequency(freq);
}

// vfo refers to the field in Values() that belongs to display, so assigning it changes the panel's
// value directly. The pair must match, because the request for VFO B is built by reading Values()
// again. Returns false, with vfo untouched, when the entry is refused.
bool CEntryGroup::Enter(CFreqDisplay* display, double& vfo) {
    double f = display->GetFrequency();
    // 7200 becomes 7.2 MHz, while 999 is taken as MHz and then refused.
    if (f >= 1000.0)
        f *= 0.001;  // typed in kHz
    // The two bracketed pairs cut the gaps out of 0 to 148: 40 fails the second pair (30 to 50)
    // and 100 the first (54 to 144), while 146 passes both. The edges 30, 50, 54, 144 and 148 are
    // accepted. A value that is not a number fails the first comparison.
    const bool accepted =
        f <= 148.0 && f >= 0.0 && (f <= 54.0 || f >= 144.0) && (f <= 30.0 || f >= 50.0) && f != 0.0;
    if (accepted) {
        // Assigned before the signal and the request, so whoever reads Values() from either finds
        // the new frequency.
        vfo = f;
        display->SetFrequency(vfo);
        m_DialScale->SetIndicator(vfo);
        // A typed frequency is always asked for, even before the panel reports its
        // other changes.
        emit m_Panel.changed();
        // VFO A's frequency travels alone; an entry on VFO B sends the VFO settings together,
        // taken from Values().
        receiver::Request r;
        if (display == m_MainDisplay)
            r.vfoAFreq = vfo;
        else
            r.vfos = receiver::Vfos::Of(Values());
        Submit(r);
        return true;
    }
    // The message box runs its own event loop until it is closed, and in that time the readout can
    // report the entry again. The flag must be set before the box opens and cleared after it
    // closes, or EnterVfoA and EnterVfoB would open a second one.
    m_EntryErrorOpen = true;
    QApplication::beep();
    QMessageBox::warning(&m_Panel, QStringLiteral("ENTRY ERROR"),
                         QStringLiteral("INVALID FREQUENCY ENTERED!"), QMessageBox::Ok);
    m_EntryErrorOpen = false;
    // The refused text is replaced by the VFO's unchanged frequency.
    display->SetFrequency(vfo);
    return false;
}

void CEntryGroup::EnterVfoA() {
    // The readout reports an entry again when the focus moves while the message box
    // is up; one box at a time.
    if (m_EntryErrorOpen)
        return;
    // The register must be stored before Enter, which overwrites the frequency being left. It is
    // stored even when the new entry is then refused.
    CBandGroup& bands = m_Panel.Bands();
    bands.ClearBandButtons();
    bands.UpdateHamBandRegisters(Values().m_VfoAFreq);  // the frequency being left
    Enter(m_MainDisplay, Values().m_VfoAFreq);
}

// No band register is stored here, since VFO A's frequency is not being left.
void CEntryGroup::EnterVfoB() {
    if (!m_EntryErrorOpen)
        Enter(m_VfoBDisplay, Values().m_VfoBFreq);
}

// Both dial gestures end here, with freq in MHz. Unlike a typed entry it stores no band register
// and cannot be refused; it is only limited.
void CEntryGroup::TuneFromDial(double freq) {
    // A value that is not a number is unequal to itself, so it becomes 0.0, as a negative one
    // does: -0.5 gives 0.0, while 7.1 goes to the limit as it is.
    const double f = tuning::LimitUpwardTuning(!(freq == freq) || freq < 0.0 ? 0.0 : freq);
    Values().m_VfoAFreq = f;
    m_DialScale->SetIndicator(f);
    m_MainDisplay->SetFrequency(f);
    RequestFrequency();
}

// The clicked point is given in kHz and the VFO is kept in MHz: 7100 becomes 7.1.
void CEntryGroup::ClickDial() {
    TuneFromDial(m_DialScale->GetPointFrequency() * 0.001);
}

// The indicator is set in MHz, so its frequency needs no conversion.
void CEntryGroup::SlideDial() {
    TuneFromDial(m_DialScale->GetIndicatorFrequency());
}

// Sets the value and the slider without asking the receiver for anything; ApplySettings loads the
// saved volume this way. The slider's limits are 0 to 63.
void CEntryGroup::SetVolume(int volume) {
    Values().m_Volume = static_cast<int16_t>(volume);
    m_VolumeSlider->SetSliderPos(volume);
}

void CEntryGroup::SetLineLevel(int level) {
    m_LineSlider->SetSliderPos(level);
}

void CEntryGroup::VolumeChanged() {
    // The panel keeps the new volume even when Request() says no; only the sending is left out.
    Values().m_Volume = static_cast<int16_t>(m_VolumeSlider->GetSetting());
    if (Request()) {
        receiver::Request r;
        r.volume = Values().m_Volume;
        Submit(r);
    }
}

void CEntryGroup::LineChanged() {
    // The level is handed over even before the panel reports its changes: the receiver
    // keeps it until it can send it.
    Request();
    receiver::Request r;
    // Unlike the volume, the line level has no copy in Values() here, so the slider itself is
    // read.
    r.lineLevel = static_cast<int16_t>(m_LineSlider->GetSetting());
    Submit(r);
}

void CEntryGroup::AddStation() {
    const PanelValues& v = Values();
    const char code = v.m_VfoAMode;
    // The codes are listed because ModeCodeToString would name '6' "SAM". AM's own code '0' needs
    // no entry, as it gets "AM" from the other branch.
    const QString mode = (code == '3' || code == '1' || code == '2' || code == '4' || code == '5')
                             ? CModeGroup::ModeCodeToString(code)
                             : QStringLiteral("AM");  // SAM and anything else store as AM
    emit m_Panel.addStationRequested(v.m_VfoAFreq, mode,
                                     QString::fromStdString(FilterName(v.m_Filter)));
}

void CEntryGroup::RecallMemory() {
    if (QWidget* stations = m_Panel.StationWindow()) {
        QWidget* frame = stations;
        // Inside a multi-document area the panel's parent is its sub-window, and that is what has
        // to come forward; otherwise the panel itself serves as the frame.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(stations->parentWidget()))
            frame = sub;
        // Both are shown, because a child widget stays out of sight while the sub-window around it
        // is hidden.
        stations->show();
        frame->show();
        frame->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
            sub->setFocus();
    }
    // Sent even when there is no station window yet.
    emit m_Panel.memoryWindowRequested();
}

// The Mute button only emits muteRequested; the value and the light change here, when the mute
// state is handed back. Any value but 0 lights the button.
void CEntryGroup::SetMute(int on) {
    Values().m_Mute = static_cast<int16_t>(on);
    Light(ControlId::Mute, on != 0);
}

void CEntryGroup::ToggleAttenuator() {
    ToggleOneTest(&PanelValues::m_Attenuator);
}

// The member pointer picks the switch, so one function serves several rows: the Vox row passes
// m_Vox. The value changes before Notify, so that listeners read the new one.
void CEntryGroup::TogglePlain(int PanelValues::*value) {
    Values().*value = PlainToggle(Values().*value);
    Notify();
    FocusToMain();
}

void CEntryGroup::ToggleOneTest(int PanelValues::*value) {
    Values().*value = OneTestToggle(Values().*value);
    Notify();
    FocusToMain();
}

void CEntryGroup::ToggleTxAudio() {
    receiver::Request r;
    // The present setting comes from the receiver's state and no copy is changed here; the request
    // alone carries the new one.
    r.txAudio = PlainToggle(State().g_TxAudio);
    Submit(r);
    Notify();
    FocusToMain();
}

void CEntryGroup::SelectMeter(int meter) {
    // The meter preference runs the other way: 3 SWR, 2 reflected, 1 forward.
    KeepMeter(4 - meter, meter);
    FocusToMain();
}

// Submitted without testing Request(). The constructor calls this directly, which leaves the
// keyboard focus alone, whereas SelectMeter moves it.
void CEntryGroup::KeepMeter(int preference, int meter) {
    receiver::Request r;
    r.meter = receiver::MeterChoice{preference, meter};
    Submit(r);
}

void CEntryGroup::SetStationName(const QString& name) {
    // While the receiver is not there the readout keeps saying so; the name waits.
    m_StationName = name;
    if (m_LinkStatus == LinkStatus::Answering)
        ShowInReadout(name);
}

void CEntryGroup::ShowInReadout(const QString& text) {
    // A name wider than the readout is cut at its end (in the narrow face first); the
    // whole name is its tooltip and what a screen reader reads.
    QLabel* r = m_StationReadout;
    const int room = r->contentsRect().width() - 2;
    // A receiver that is away or silent ("disconnected", "no reply") is said in bold
    // amber, not in the grey of a station's name.
    const bool problem = m_LinkStatus != LinkStatus::Answering;
    // The bold face is set before the width is measured, because bold text is usually wider. The
    // test uses m_LinkStatus, so that has to be up to date before this is called.
    QFont font = m_Panel.PanelOptions().m_SmallFont;
    font.setBold(problem || font.bold());
    // The narrow face is tried only for text that does not fit; what is still too wide after that
    // is cut by elidedText below.
    if (QFontMetrics(font).horizontalAdvance(text) > room)
        font = widgets::NarrowFace(font);
    QPalette pal = r->palette();
    pal.setColor(QPalette::WindowText, problem ? QColor(255, 176, 0) : kPanelGrey);
    r->setPalette(pal);
    r->setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
    r->setText(shown);
    // elidedText returns a text that fits unchanged, so a tooltip appears only when something was
    // cut.
    r->setToolTip(shown == text ? QString() : text);
    r->setAccessibleName(text);
}

void CEntryGroup::SetClocks(const QString& local, const QString& utc) {
    m_LocalClock->setText(local);
    m_UtcClock->setText(utc);
}

void CEntryGroup::ShowSignal(int32_t signal, int32_t peak) {
    m_SignalMeter->SetIndicator(signal, 4);
    m_SignalMeter->SetPeakIndicator(peak, 4);
    m_SignalMeter->show();
}

void CEntryGroup::ShowLinkStatus(LinkStatus status) {
    if (status == m_LinkStatus)
        return;
    // Set before ShowInReadout, which takes the colour and weight from it. On the way back to
    // answering the name kept by SetStationName returns, and the meter waits for the next
    // ShowSignal.
    m_LinkStatus = status;
    if (status == LinkStatus::Answering) {
        ShowInReadout(m_StationName);
        return;
    }
    // The needles drop, as no reading comes: a frozen reading would pass for a signal.
    ShowInReadout(QString::fromLatin1(LinkStatusText(status)));
    m_SignalMeter->SetIndicator(1, 4);
    m_SignalMeter->SetPeakIndicator(1, 4);
}

void CEntryGroup::SetSMeterActive(bool active) {
    m_SignalMeter->setVisible(active);
    m_LocalClock->setGeometry(Rect(active ? kLocalClockRect : kLocalClockWithoutMeter));
}

void CEntryGroup::SetBandDefinitions(std::vector<ScaleBand> bands) {
    m_DialScale->SetBands(std::move(bands));
}

void CEntryGroup::AddTransferButton() {
    // A second call finds the button registered and does nothing.
    if (m_Panel.Child(ControlId::ToOstrel))
        return;
    // A two-state button like the others, only in the small bold face.
    const CommandRow<CEntryGroup>& row = *FindRow(kControls, ControlId::ToOstrel);
    CBiStateButton* button = AddButton(row.id, row.caption, row.rect);
    button->setFont(m_Panel.PanelOptions().m_MicroFont);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
}

void CEntryGroup::ApplySettings(const OperatingSettings& settings) {
    const OperatingStatusSection& status = settings.status;
    SetVolume(status.Volume);
    SetSMeterActive(status.m_SMeterActive != 0);
    // This is a toggle and not a set, so it expects the attenuator still off in Values(): 0
    // becomes 1.
    if (status.m_Attenuator != 0)
        ToggleAttenuator();
    m_MainDisplay->SetNoExtraDecimal(status.g_noextra_decimal != 0);
    m_VfoBDisplay->SetNoExtraDecimal(status.g_noextra_decimal != 0);
    m_CallsignLabel->setText(QString::fromStdString(status.CallSign));
    // Any other saved number leaves the choice made in the constructor; 0, for example, would turn
    // into preference 4.
    if (status.g_meter >= 1 && status.g_meter <= 3)
        SelectMeter(status.g_meter);
}
