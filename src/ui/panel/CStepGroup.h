#pragma once
// The tuning step: its readout, the six step buttons, the step dialog, the remote
// step key, and tuning VFO A with the knob.
#include <QFont>
#include <array>

#include "ui/panel/CPanelGroup.h"
#include "ui/panel/CTuneSel.h"

class CEncoder;
class QLabel;
struct OperatingSettings;

class CStepGroup : public CPanelGroup {
  public:
    explicit CStepGroup(CSwlPanel& panel);
    bool Run(ControlId id) override;

    // Step (Hz, at least 1) in its readout, buttons and the dial's zoom when it follows
    // the step; asks nothing.
    void ShowStep(double step);
    // The operator's step: shown, then asked of the receiver.
    void ChooseStep(double step);
    // Step button 1 ... 6: its preset becomes the step.
    void SelectPreset(int preset);
    // Lights the first step button whose preset is the step.
    void SetTuneButtons();
    // The step dialog; its choice becomes the step, and the step is shown either way.
    void ShowQuickStepBox();
    // The remote step key: the next smaller step of a fixed cycle.
    void NextStep();
    // The tuning knob turned into a zone: 1 ... 3 tune up by 100, 10 and 1 steps,
    // 4 ... 6 down by 1, 10 and 100.
    void TurnKnob(int zone);
    // Captions the step buttons from the presets step1 ... step6.
    void CaptionStepButtons();
    // The settings' step, knob direction and cursor, and the step captions; silent.
    void ApplySettings(const OperatingSettings& settings);

    CEncoder* TuningKnob() const { return m_TuningKnob; }
    CTuneSel& StepDialog() { return m_StepDialog; }

  private:
    void TuneUp(int count);
    void TuneDown(int count);

    std::array<CBiStateButton*, 6> m_StepButtons{};
    QFont m_StepCaptionFont;  // the step buttons' face before their captions share a size
    CEncoder* m_TuningKnob = nullptr;
    CEncoder* m_AuxKnob = nullptr;
    QLabel* m_StepReadout = nullptr;
    CTuneSel m_StepDialog;
};
