#pragma once
// The VFO A and VFO B frequency readouts with their typed entry, the dial scale, the
// volume and line sliders, the memory buttons, mute, the transceiver toggles and
// meter selector, the signal meter, the clocks, the station and call-sign readouts,
// and the "To OSTREL" transfer button.
#include <QString>
#include <cstdint>
#include <vector>

#include "receiver/model/ReceiverPresence.h"
#include "ui/panel/CPanelGroup.h"
#include "ui/widgets/CScale.h"

class CFreqDisplay;
class CMeter;
class CSlider;
class QLabel;
struct OperatingSettings;

class CEntryGroup : public CPanelGroup {
  public:
    explicit CEntryGroup(CSwlPanel& panel);
    bool Run(ControlId id) override;

    // freq in the VFO A readout, VFO A's frequency on the dial scale.
    void ShowFreq(double freq);
    // The main window's pushes: the frequency becomes the VFO's and is shown.
    void ShowFrequency(double freq);
    void ShowVfoBFrequency(double freq);

    // A typed frequency (kHz from 1000 on, else MHz) within 0-30, 50-54 or 144-148 MHz
    // (not 0) tunes the VFO and is always reported; anything else is refused with a
    // message and the readout shows the VFO again. Typing on VFO A first stores the
    // frequency left in its band register.
    void EnterVfoA();
    void EnterVfoB();
    // The dial scale: a click or a drag tunes VFO A (upward within the tuning windows).
    void ClickDial();
    void SlideDial();

    void SetVolume(int volume);
    void SetLineLevel(int level);
    // The sliders moved: the volume is the panel's, the line level is reported.
    void VolumeChanged();
    void LineChanged();

    // "Store": the station sheet opens pre-filled (SAM and the rest store as AM).
    void AddStation();
    // "Recall": the memory panel comes forward.
    void RecallMemory();
    void SetMute(int on);
    // The transceiver switches, then a notification. The attenuator and the noise
    // reduction are "one-test" (1 becomes 0, anything else 1), the others "plain" (0
    // becomes 1, anything else 0); the audio input switch is the receiver state's.
    void ToggleAttenuator();
    void TogglePlain(int PanelValues::*value);
    void ToggleOneTest(int PanelValues::*value);
    void ToggleTxAudio();
    // The companion transceiver's meter selector: 1 SWR, 2 reflected, 3 forward.
    void SelectMeter(int meter);

    void SetStationName(const QString& name);
    void SetClocks(const QString& local, const QString& utc);
    void ShowSignal(int32_t signal, int32_t peak);
    // While the receiver is not there the station readout says why and the meter rests;
    // the station named meanwhile is shown once it answers again.
    void ShowLinkStatus(LinkStatus status);
    // "SMETER ACTIVE" 0 hides the meter; the local clock takes its place.
    void SetSMeterActive(bool active);
    void SetBandDefinitions(std::vector<ScaleBand> bands);
    void AddTransferButton();
    void ApplySettings(const OperatingSettings& settings);

    CFreqDisplay* MainDisplay() const { return m_MainDisplay; }
    CFreqDisplay* VfoBDisplay() const { return m_VfoBDisplay; }
    CScale* DialScale() const { return m_DialScale; }
    CMeter* SignalMeter() const { return m_SignalMeter; }
    CSlider* VolumeSlider() const { return m_VolumeSlider; }
    CSlider* LineSlider() const { return m_LineSlider; }

  private:
    // The companion transceiver's meter selector, which the receiver keeps.
    void KeepMeter(int preference, int meter);
    void CreateDisplays();
    void CreateReadouts();
    void CreateSlidersAndMeter();
    void CreateHiddenMemoryControls();
    bool Enter(CFreqDisplay* display, double& vfo);
    void TuneFromDial(double freq);
    void ShowInReadout(const QString& text);

    CFreqDisplay* m_MainDisplay = nullptr;
    CFreqDisplay* m_VfoBDisplay = nullptr;
    CScale* m_DialScale = nullptr;
    CMeter* m_SignalMeter = nullptr;
    CSlider* m_VolumeSlider = nullptr;
    CSlider* m_LineSlider = nullptr;
    QLabel* m_StationReadout = nullptr;
    QLabel* m_LocalClock = nullptr;
    QLabel* m_UtcClock = nullptr;
    QLabel* m_CallsignLabel = nullptr;
    QString m_StationName;
    LinkStatus m_LinkStatus = LinkStatus::Answering;
    bool m_EntryErrorOpen = false;
};
