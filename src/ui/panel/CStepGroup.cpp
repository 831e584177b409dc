/*
 * Keeps the tuning step and turns the operator's step choices and knob movements into requests to
 * the receiver. A step from a button, the dialog or the remote key goes through ChooseStep(),
 * which shows it and then submits it; settings and receiver pushes use ShowStep() alone and so ask
 * nothing. The current step and VFO A's frequency live in the panel's shared values, while the six
 * presets are read from the receiver state through kPresets whenever they are needed. Knob turns
 * arrive as zones and become a count of steps up or down.
 */
#include "ui/panel/CStepGroup.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/text/CNumbers.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/TuningRules.h"
#include "services/settings/OperatingSettings.h"
#include "ui/panel/CEntryGroup.h"
#include "ui/panel/COffsetGroup.h"
#include "ui/panel/CSwlPanel.h"
#include "ui/widgets/CBiStateButton.h"
#include "ui/widgets/CEncoder.h"
#include "ui/widgets/CScale.h"

namespace {

using Id = ControlId;
using Group = CStepGroup;

// Gives SelectPreset() the signature the command table calls: the group and the number that ends
// the row.
void SelectPresetRow(CStepGroup& g, int preset) {
    g.SelectPreset(preset);
}

// The step buttons with the preset (step1 ... step6) each selects; their captions
// become the presets' values once the settings are read.
const CommandRow<CStepGroup> kControls[] = {
    {Id::Step1, " ", {411, 190, 449, 207}, SelectPresetRow, 1},
    {Id::Step2, " ", {450, 190, 488, 207}, SelectPresetRow, 2},
    {Id::Step3, " ", {489, 190, 527, 207}, SelectPresetRow, 3},
    {Id::Step4, " ", {411, 210, 449, 227}, SelectPresetRow, 4},
    {Id::Step5, " ", {450, 210, 488, 227}, SelectPresetRow, 5},
    {Id::Step6, " ", {489, 210, 527, 227}, SelectPresetRow, 6},
    {Id::QuickStepBox, nullptr, {}, [](Group& g, int) { g.ShowQuickStepBox(); }},
    {Id::RemoteNextStep, nullptr, {}, [](Group& g, int) { g.NextStep(); }},
};

// The presets behind step buttons 1 ... 6.
int16_t ReceiverState::*const kPresets[6] = {&ReceiverState::step1, &ReceiverState::step2,
                                             &ReceiverState::step3, &ReceiverState::step4,
                                             &ReceiverState::step5, &ReceiverState::step6};

const QColor kPanelGrey(192, 192, 192), kCyan(0, 255, 255);

// The step readout and the dialog's current-step line share this format.
QString StepText(const char* prefix, double step) {
    // The number is padded to three places, so 50 gives " 50 Hz"; 2500 gives "2.5 kHz".
    if (step < 1000.0)
        return QString::fromStdString(text::c_format("%s%3.0f Hz", prefix, step));
    return QString::fromStdString(text::c_format("%s%3.1f kHz", prefix, step * 0.001));
}

// Conversion toward zero to a signed 32-bit integer; values beyond its range saturate
// instead of being undefined.
int32_t Trunc32(double v) {
    // Only NaN differs from itself. It would pass both range checks below and reach the cast,
    // which is undefined for it.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Conversion toward zero to a 16-bit integer, as the layout arithmetic expects.
int Trunc16(double v) {
    if (!(v == v))
        return 0;
    // Clamping comes before the cast, so 40000 gives 32767 and does not wrap; -3.7 gives -3.
    return static_cast<int16_t>(std::trunc(std::clamp(v, -32768.0, 32767.0)));
}

}  // namespace

CStepGroup::CStepGroup(CSwlPanel& panel) : CPanelGroup(panel), m_StepDialog(&panel) {
    // The buttons must exist before the loop looks them up, since Button() returns nullptr for an
    // id that is not registered.
    AddButtons(kControls);
    for (int i = 0; i < 6; ++i) {
        m_StepButtons[i] = m_Panel.Button(StepButtonId(i + 1));
        // Named until its step gives it a caption.
        m_StepButtons[i]->setAccessibleName(QStringLiteral("Tuning step %1").arg(i + 1));
    }
    // Taken before CaptionStepButtons() first fits the captions, so that each later fit starts
    // from the original face and not from an already fitted one.
    m_StepCaptionFont = m_StepButtons[0]->font();
    m_StepReadout = AddReadout(
        ControlId::StepReadout, QString(), Rect({450, 18, 510, 35}).adjusted(2, 2, -2, -2),
        m_Panel.PanelOptions().m_SmallFont, Qt::AlignLeft | Qt::AlignVCenter, kCyan, true);

    // The tuning knob, placed around its centre, and a small auxiliary knob that this
    // layout keeps hidden.
    const CSwlPanel::Options& o = m_Panel.PanelOptions();
    // Scales a centre and radius from design units to a pixel square. At scale 1, (300, 165, 55)
    // has its centre at x = 300 - 44 = 256 and runs from (201, 110) to (310, 219), 110 pixels each
    // way; the - 1 is there because QRect's corners are inclusive.
    auto around = [&o](int x, int y, int r) {
        const int cx = Trunc16(o.scx * (x - CSwlPanel::lx)), cy = Trunc16(o.scy * y);
        const int rx = Trunc16(o.scx * r), ry = Trunc16(o.scy * r);
        return QRect(QPoint(cx - rx, cy - ry), QPoint(cx + rx - 1, cy + ry - 1));
    };
    m_TuningKnob = new CEncoder(&m_Panel);
    m_TuningKnob->Create(around(300, 165, 55), &m_Panel, int(ControlId::TuningKnob), 18,
                         kPanelGrey);
    m_TuningKnob->SetEncoderState(1);
    // A screen reader hears the frequency the knob tunes and the step it tunes by.
    m_TuningKnob->SetReadingSource([this] {
        // The frequency is in MHz, so rounding at six decimals keeps whole hertz. simplified()
        // removes the padding StepText() puts before short numbers.
        const PanelValues& v = Values();
        return CEncoder::Reading{std::round(v.m_VfoAFreq * 1e6) / 1e6, 0.0, 148.0,
                                 QString::fromStdString(text::c_format("%.6f MHz", v.m_VfoAFreq)) +
                                     StepText(", step ", v.m_Step).simplified()};
    });
    QObject::connect(m_TuningKnob, &CEncoder::turned, &m_Panel,
                     [this](int, int zone) { TurnKnob(zone); });
    QObject::connect(m_TuningKnob, &CEncoder::rightClicked, &m_Panel,
                     [this](int) { ShowQuickStepBox(); });
    m_Panel.Register(ControlId::TuningKnob, m_TuningKnob);

    m_AuxKnob = new CEncoder(&m_Panel);
    m_AuxKnob->Create(around(477, 172, 22), &m_Panel, int(ControlId::AuxKnob), 18, kPanelGrey);
    m_AuxKnob->SetEncoderState(1);
    m_AuxKnob->hide();
    m_AuxKnob->setAccessibleName(QStringLiteral("Second tuning knob"));
    // Only the two innermost zones act: 3 tunes up by one, 4 down by one. Offsets() is called when
    // the knob turns, not now, because the panel builds that group after this one.
    QObject::connect(m_AuxKnob, &CEncoder::turned, &m_Panel, [this](int, int zone) {
        if (zone == 3 || zone == 4)
            m_Panel.Offsets().AuxTune(zone == 3 ? 1 : -1);
    });
    m_Panel.Register(ControlId::AuxKnob, m_AuxKnob);
}

bool CStepGroup::Run(ControlId id) {
    return RunRow(kControls, *this, id);
}

// preset must be 1 ... 6; it is not checked before it indexes the table.
void CStepGroup::SelectPreset(int preset) {
    ChooseStep(State().*kPresets[preset - 1]);
}

void CStepGroup::ChooseStep(double step) {
    ShowStep(step);
    if (Request()) {
        receiver::Request r;
        // Reads the stored step, not the argument, because ShowStep() may have raised it: 0.5 is
        // submitted as 1.
        r.step = Values().m_Step;
        Submit(r);
    }
}

void CStepGroup::ShowStep(double step) {
    if (!(step >= 1.0))
        step = 1.0;  // also catches NaN from a garbled settings value
    Values().m_Step = step;
    m_StepReadout->setText(StepText("", step));
    SetTuneButtons();
    if (m_Panel.PanelOptions().g_frscale) {
        CScale* dial = m_Panel.Entry().DialScale();
        // The finer the step, the larger the zoom: 50 Hz gives 100, 500 Hz gives 10 and 5000 Hz
        // gives 1.
        dial->SetZoom(step < 100.0 ? 100 : step < 1000.0 ? 10 : 1);
    }
}

void CStepGroup::SetTuneButtons() {
    // The fraction is dropped for the comparison, so 100.5 lights a preset of 100. The presets are
    // 16-bit, so a step above 32767 lights no button.
    const int32_t step = Trunc32(Values().m_Step);
    bool lit = false;
    for (int i = 0; i < 6; ++i) {
        // When two presets are equal only the first is lit; the others are deselected in the same
        // pass.
        const bool match = !lit && State().*kPresets[i] == step;
        m_StepButtons[i]->SetSelected(match ? 1 : 0);
        lit = lit || match;
    }
}

void CStepGroup::ShowQuickStepBox() {
    m_StepDialog.m_CurrentText = StepText("Current Step = ", Values().m_Step);
    // exec() blocks until the dialog closes. After a cancel m_Step is unchanged, and ChooseStep()
    // below shows and requests that same step again.
    if (m_StepDialog.exec() == QDialog::Accepted)
        Values().m_Step = m_StepDialog.m_SelectedStep;
    ChooseStep(Values().m_Step);
}

void CStepGroup::NextStep() {
    double& step = Values().m_Step;
    step = tuning::NextStepInCycle(step);
    ChooseStep(step);
}

void CStepGroup::TurnKnob(int zone) {
    static const int kCounts[] = {100, 10, 1, -1, -10, -100};
    // Rejects other zones before zone - 1 is used as an index. Zone 2 gives 10 and calls
    // TuneUp(10); zone 5 gives -10 and calls TuneDown(10), as both take a positive count.
    if (zone < 1 || zone > 6)
        return;
    const int count = kCounts[zone - 1];
    if (count > 0)
        TuneUp(count);
    else
        TuneDown(-count);
}

void CStepGroup::TuneUp(int count) {
    PanelValues& v = Values();
    // The new frequency is stored and shown at once, without waiting for the receiver's answer,
    // and requested last.
    v.m_VfoAFreq = tuning::TunedBySteps(v.m_VfoAFreq, v.m_Step, count);
    m_Panel.Entry().ShowFreq(v.m_VfoAFreq);
    m_TuningKnob->MoveEncoder(3);
    RequestFrequency();
}

void CStepGroup::TuneDown(int count) {
    PanelValues& v = Values();
    v.m_VfoAFreq = tuning::TunedBySteps(v.m_VfoAFreq, v.m_Step, -count);
    m_Panel.Entry().ShowFreq(v.m_VfoAFreq);
    m_TuningKnob->MoveEncoder(4);
    RequestFrequency();
}

void CStepGroup::CaptionStepButtons() {
    for (int i = 0; i < 6; ++i) {
        const int v = State().*kPresets[i];
        // Whole kHz by integer division: 500 reads "500 Hz" and 5000 reads "5 kHz".
        const std::string caption =
            v < 1000 ? text::c_format("%d Hz", v) : text::c_format("%d kHz", v / 1000);
        m_StepButtons[i]->setText(QString::fromStdString(caption));
    }
    // The six captions side by side in one size.
    CBiStateButton::ShareCaptionSize(
        QVector<CBiStateButton*>(m_StepButtons.begin(), m_StepButtons.end()), m_StepCaptionFont);
}

void CStepGroup::ApplySettings(const OperatingSettings& settings) {
    const OperatingStatusSection& status = settings.status;
    // ShowStep() and not ChooseStep(), so loading the settings sends no request.
    ShowStep(status.TuneStep);
    m_TuningKnob->SetLeftRightKnob(status.g_leftRightKnob != 0);
    m_TuningKnob->SetSecondHand(m_Panel.PanelOptions().g_QUOR);
    // The presets come from the receiver state and not from settings, so the state must have been
    // filled before this call.
    CaptionStepButtons();  // from step1 ... step6 of the receiver state
    SetTuneButtons();
}
