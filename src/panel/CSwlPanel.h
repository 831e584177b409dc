#pragma once
// The front panel: the on-screen face of the receiver. It keeps its own copy of
// everything the operator sees and changes and never talks to the receiver; after
// every change it emits changed() (the panel-change notification, command 1213) and
// the main window reads the panel back through the accessors and sends what differs.
//
// The class is split over several sources by concern:
//   SwlPanelLayout.cpp   creation, geometry, painting, colours, cursor, drag, focus,
//                        notification and the command map
//   SwlPanelSteps.cpp    tuning step, step buttons, step dialog, knob tuning
//   SwlPanelBands.cpp    band buttons, band registers, scratch pad, band bottom
//   SwlPanelModes.cpp    modes, manual mode, filter buttons, passband, AGC
//   SwlPanelOffsets.cpp  RIT, XIT, PBT, squelch, auxiliary offset, drag controls and
//                        dial scale, VFO A/B, lock, split
//   SwlPanelEntry.cpp    typed frequencies, pushed state, sliders, memory buttons,
//                        mute, toggles, meter selection, remote-knob keys
//   SwlPanelSettings.cpp what the settings file gives the panel and saves from it
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/IFrontPanel.h"
#include "panel/CTuneSel.h"
#include "settings/HamBands.h"
#include "widgets/CScale.h"

struct ReceiverState;
struct OperatingSettings;
class QLabel;
class QGroupBox;
class QPushButton;
class QMdiSubWindow;
class CFreqDisplay;
class CMeter;
class CEncoder;
class CSlider;
class CFilterControl;
class CFilterButton;
class CBiStateButton;
class CDragit;

class CSwlPanel : public QWidget, public IFrontPanel {
    Q_OBJECT
  public:
    // Everything the panel needs from outside besides the receiver state and the band
    // registers: the scale factors and fonts the main window created and a few settings
    // flags. ApplySettings fills in the ones the settings file gives later.
    struct Options {
        float scx = 1.0f;        // "RADIO WINDOW" "SCALEX"
        float scy = 1.0f;        // "RADIO WINDOW" "SCALEY"
        bool g_frscale = false;  // "VARIABLE FREQUENCY SCALE": the dial zoom follows the step
        bool g_QUOR = false;     // "QUOR": the second hand cursor over the clickable controls
        int g_rit_scale = 8;     // "RIT_SCALE", zoom of the RIT drag control
        int g_pbt_scale = 8;     // "PBT_SCALE", zoom of the PBT drag control
        QFont m_FreqFont, m_MiniFont, m_TimeFont, m_SmallFont, m_TinyFont, m_MicroFont;
        Options();
    };

    // state: the receiver state (step presets, OppFilter, g_current_band, g_line ...);
    // hamBands: the 33 band registers. Both must outlive the panel.
    CSwlPanel(ReceiverState& state, HamBandTable& hamBands, const Options& options,
              QWidget* parent = nullptr);
    ~CSwlPanel() override;

    static constexpr int lx = 44;  // design x of the panel's left edge
    static constexpr int kPanelId = 1213;

    // Design units to pixels.
    QRect crecta(int x1, int y1, int x2, int y2) const;
    QSize DesignClientSize() const;  // the client size the main window gives the panel

    // ---- settings (SwlPanelSettings.cpp) -----------------------------------------
    // Stage 2 of the start-up reading: the scale factors and the variable dial scale,
    // needed before the panel is created.
    static void ApplyWindowSettings(Options& options, const OperatingSettings& settings);
    // Stage 3: everything the settings file gives the panel (volume, meter shown, the
    // filter and step, AGC, attenuator, filter buttons, cursor, XIT offset, call sign,
    // meter selection, step captions from step1..step6, the RIT/PBT offsets, squelch
    // level, the switches, AUX and the drag-control zooms). Call it after the values
    // are in the receiver state and before ToOstrel; it sends no notification.
    void ApplySettings(const OperatingSettings& settings) override;
    // The exit: the values the settings file saves from the panel.
    void CaptureSettings(OperatingSettings& settings) const override;

    // ---- creation ----------------------------------------------------------------
    void ToOstrel(bool withTransferButton) override;  // drag controls, "To OSTREL"
    void SetSMeterActive(bool active);                // "SMETER ACTIVE" 0 hides the meter
    void SetCallsign(const QString& text);
    // The named ranges of the band file, drawn on the dial scale.
    void SetBandDefinitions(std::vector<ScaleBand> bands);  // "CALLSIGN"
    void CaptionStepButtons();                              // captions from step1 ... step6
    void SetHandCursors();  // hand cursor over the clickable controls (g_QUOR: the other)

    // ---- notification --------------------------------------------------------------
    void ChangeNotifyParent();
    void NotifyChanged();  // sends the notification whatever m_NotifyEnabled says
    void SetFocusToParent();
    // Runs the handler of a command id of the panel's command map; false when the id
    // is not one of the panel's commands.
    bool OnCommand(int id);

    // ---- what the main window reads (IFrontPanel) --------------------------------
    QWidget* Widget() override { return this; }
    PanelValues Values() const override;
    bool SplitOn() const override { return m_Split == 1; }
    int SqlLevel() const { return m_SqlLevel; }
    int AttenuatorOn() const { return m_Attenuator; }
    QString AuxFunction() const { return m_AuxFunction; }
    int AssignedFilter(int position) const;
    // The same values by the names the panel-change handler uses.
    double GetFrequency() const { return m_VfoAFreq; }
    char GetMode() const { return m_VfoAMode; }
    char GetOppMode() const { return m_VfoBMode; }
    double GetTuneStep() const { return m_Step; }
    int GetFilter() const { return m_Filter; }
    int GetVolume() const { return m_Volume; }

    // The main window's side: the host gets the change notification
    // (OnSwlPanelChanged, besides the changed() signal) and the focus hand-back
    // (SetFocusToMain). Mute, "Store", "To OSTREL" and the time stations are signals
    // only.
    void SetHost(IFrontPanelHost* host) { m_pHost = host; }

    // ---- steps (SwlPanelSteps.cpp) -----------------------------------------------
    void ShowStep(double step) override;
    void SetTuneButtons();
    void Step1H();
    void Step10H();
    void Step100H();
    void Step1K();
    void Step5K();
    void Step10K();
    void OnStepXPressed(int step);
    void ShowStepBox(int id);
    void ShowQuickStepBox();
    void OnEncoderMove(int id, int quadrant);
    void KeyTuneUp(int count);
    void KeyTuneDown(int count);
    void ShowFreq(double freq);
    void OnRepeatButtonPressed(int id);
    void ProgTuneUp(double hz);
    void ProgTuneDown(double hz);

    // ---- bands (SwlPanelBands.cpp) -----------------------------------------------
    void OnSelect160Meters();
    void OnSelect80Meters();
    void OnSelect40Meters();
    void OnSelect30Meters();
    void OnSelect20Meters();
    void OnSelect17Meters();
    void OnSelect15Meters();
    void OnSelect12Meters();
    void OnSelect10Meters();
    void OnSelectAMBrdCst();
    void OnSelect160Meters_ssb();
    void OnSelect80Meters_ssb();
    void OnSelect40Meters_ssb();
    void OnSelect20Meters_ssb();
    void OnSelect17Meters_ssb();
    void OnSelect15Meters_ssb();
    void OnSelect12Meters_ssb();
    void OnSelect10Meters_ssb();
    void OnSelect6Meters_ssb();
    void OnSelect6Meters_fm();
    void OnSelect60Meters();
    void OnSelect49Meters();
    void OnSelect41Meters();
    void OnSelect31Meters();
    void OnSelect25Meters();
    void OnSelect22Meters();
    void OnSelect19Meters();
    void OnSelect16Meters();
    void OnSelect13Meters();
    void OnSelect11Meters();
    void OnSelectGEN();
    void OnSelectSaveSP();
    void OnSelectRclSP();
    void BandBottom();
    void OnSelectHamBand(int index);
    void UpdateHamBandRegisters(double freq);
    void ClearBandButtons() override;

    // ---- modes, filters, AGC (SwlPanelModes.cpp) ---------------------------------
    void SetModeAM() override;
    void SetModeUSB() override;
    void SetModeLSB() override;
    void SetModeCW() override;
    void SetModeFM() override;
    void SetModeRTTY();
    void SetModeSAM();
    void SetModeButtons();
    static QString ModeCodeToString(char code);
    void ToggleManualMode();
    void SetFilter(int n);
    void SetFilter1();
    void SetFilter2();
    void SetFilter3();
    void SetFilter4();
    void SetFilter5();
    void SetFilter6();
    void SetFilter7();
    void SetFilter8();
    void SetFilter9();
    void SetFilter10();
    void SetFilter11();
    void SetFilter12();
    void SetFilterPosition(int position);
    void SetFilterX(int n) override;
    void ClearFilter();
    void CheckFilterHighlite(int n) override;
    static int FilterBandwidth(int n);
    static std::string FilterName(int n);  // the filter table's text for n
    void OnAgcFastSelect();
    void OnAgcMedSelect();
    void OnAgcSlowSelect();
    void SetAgcMode(int agc);
    // Filter buttons 1 ... 12: assign a filter number ("FILTER n" of the settings) and
    // read it back for saving.
    void ProgramFilterButton(int position, int filterNumber);

    // ---- offsets, VFOs, split (SwlPanelOffsets.cpp) ------------------------------
    void SelectRit();
    void SelectPbt();
    void SelectXit();
    void SelectSql();
    void SelectBfo();
    void SelectAuxOn();
    void SelectAuxOff();
    void SelectAuxClr();
    void AuxTuneUp();
    void AuxTuneDown();
    void UpdateRitDisplayPanel();
    void UpdateXitDisplayPanel();
    void UpdatePbtDisplayPanel();
    void VfoAEQB();
    void VfoSWAPAB();
    void ToggleEncoderLock();
    void OnToggleSplit();
    void OnRemoteSplitReverse();
    void OnRemoteSwapAB();
    // Start-up: lights the switches read from the settings file and refreshes the RIT
    // and PBT readouts (this layout has no squelch button).
    void SetSwitchButtons(bool sql, bool rit, bool pbt) override;
    void PostSplitToggle() override;  // command 122, queued

    // ---- entry, sliders, toggles, remote keys (SwlPanelEntry.cpp) ----------------
    void DirectFrequency();
    void DirectFrequency2();
    void OnClickToFrequency(int id);
    void OnSlideToFrequency(int id);
    void EnableNotifications() override;
    void ShowFrequency(double freq) override;
    void ShowMode(char mode) override;
    void ShowFilter(int filterNumber) override;
    void ShowVfoBFrequency(double freq) override;
    void ShowVfoBMode(char mode) override;
    void SetVolume(int v) override;
    void OnVolumeChange();
    void OnLineChange();
    void SetLineLevel(int level) override;
    void OnALCChange(int setting);
    void OnKSChange(int setting);
    void OnRFGainChange(int setting);
    void OnSquelchChange(int setting);
    void AddStation();
    void OnMemRecall();
    void MuteRequest();
    void SetMute(int on) override;
    void TuneToWWV();
    void OnAttnToggle();
    void ToggleNoiseReduction();
    void RFTuneRadio();
    void ToggleTxMonitor();
    void ToggleACC();
    void ToggleVoxMode();
    void ToggleSpotMode();
    void ToggleManualTx();
    void SetMeter_SWR();
    void SetMeter_REF();
    void SetMeter_FWD();
    void OnRemoteNextStep();
    void OnRemoteNextTune();
    void OnRemoteNextMode();
    void OnPHButtonDown();
    void OnPHButtonUp();
    void ToOstrelTransfer();

    // ---- readouts written by the main window ---------------------------------------
    void SetStationName(const QString& name) override;  // m_StationReadout
    void SetClocks(const QString& local, const QString& utc) override;
    void ShowSignal(int32_t signal, int32_t peak) override;  // the S-meter needles
    void MoveEncoder(int direction) override;                // the knob picture, 3 up 4 down
    void StartFrequencyEntry(QChar ch) override;             // typed digit or '.'

    void SetStationWindow(QWidget* stationPanel) { m_pStationPanel = stationPanel; }

    // ---- widgets, for the main window and for tests -------------------------------
    CFreqDisplay* MainDisplay() const { return m_MainDisplay; }
    CFreqDisplay* VfoBDisplay() const { return m_VfoBDisplay; }
    CScale* DialScale() const { return m_DialScale; }
    CMeter* SignalMeter() const { return m_SignalMeter; }
    CEncoder* TuningKnob() const { return m_TuningKnob; }
    CSlider* VolumeSlider() const { return m_VolumeSlider; }
    CSlider* LineSlider() const { return m_LineSlider; }
    CFilterControl* FilterGraph() const { return m_FilterGraph; }
    CDragit* RitDrag() const { return m_RitDrag; }
    CDragit* PbtDrag() const { return m_PbtDrag; }
    QWidget* Child(int id) const;  // any child by its control id, nullptr when absent
    CBiStateButton* Button(int id) const;
    QString ReadoutText(int id) const;
    CTuneSel& StepDialog() { return m_StepDialog; }

    // ---- the panel's state (names as the rest of the program uses them) ----------
    double m_VfoAFreq = 0.0;  // MHz
    double m_Step = 0.0;      // Hz
    char m_VfoAMode = 0;
    int16_t m_Volume = 0;
    int16_t m_Filter = 0;
    int16_t m_Agc = 0;
    double m_VfoBFreq = 0.0;
    char m_VfoBMode = 0;
    int16_t m_RitOffset = 0, m_XitOffset = 0, m_PbtOffset = 0;
    int16_t m_SqlLevel = 0;
    int16_t m_RitOn = 0, m_XitOn = 0, m_PbtOn = 0, m_SqlOn = 0;
    QString m_AuxFunction;
    int16_t m_Mute = 0;
    int16_t m_Split = 0;
    int16_t m_Attenuator = 0;
    int16_t m_TxMonitor = 0, m_RfTune = 0, m_NoiseReduction = 0, m_ManualTx = 0, m_Vox = 0,
            m_Spot = 0;
    int16_t m_RfGain = 0, m_Squelch = 0;
    int16_t m_NotifyEnabled = 0;
    int16_t g_manual_mode = 0;       // manual mode: a mode change keeps step and filter
    uint8_t cRemoteTuneControl = 1;  // what the auxiliary knob tunes (nothing sets it)
    Options m_Options;

  signals:
    void changed();                  // 1213: reconcile the panel with the receiver
    void muteRequested();            // 114
    void ostrelTransferRequested();  // 556
    void timeStationsRequested();    // 3231
    // "Store": the station sheet is to be opened pre-filled with these values.
    void addStationRequested(double frequency, const QString& modeName, const QString& filterName);
    void memoryWindowRequested();  // "Recall"

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using Handler = void (CSwlPanel::*)();
    void OnCreate();
    void create_cont();
    CBiStateButton* AddButton(int id, const char* caption, int x1, int y1, int x2, int y2);
    QLabel* AddReadout(int id, const QString& text, QRect rect, const QFont& font,
                       Qt::Alignment align, const QColor& color, bool blackBackground);
    void SetReadout(QLabel* label, const QString& text);
    void Light(int id, bool on);
    void SelectMode(char code, int step, int filterPosition);
    void SelectFilterButton(int position);
    void SelectBandButton(int index);
    void SetAgcButtons(int agc);
    bool AcceptEntry(double& f) const;
    void RejectEntry();
    QWidget* DragTarget();
    void RefreshPbt();

    ReceiverState& m_State;
    HamBandTable& m_HamBands;

    CFreqDisplay* m_MainDisplay = nullptr;
    CFreqDisplay* m_VfoBDisplay = nullptr;
    CScale* m_DialScale = nullptr;
    CMeter* m_SignalMeter = nullptr;
    CEncoder* m_TuningKnob = nullptr;
    CEncoder* m_AuxKnob = nullptr;
    CSlider* m_VolumeSlider = nullptr;
    CSlider* m_LineSlider = nullptr;
    CFilterControl* m_FilterGraph = nullptr;
    std::array<CFilterButton*, 12> m_FilterButtons{};
    std::array<CBiStateButton*, 6> m_StepButtons{};
    CDragit* m_RitDrag = nullptr;
    CDragit* m_PbtDrag = nullptr;
    CBiStateButton* m_OstrelButton = nullptr;
    QLabel* m_ModeReadout = nullptr;
    QLabel* m_VfoBModeReadout = nullptr;
    QLabel* m_StationReadout = nullptr;
    QLabel* m_AgcReadout = nullptr;
    QLabel* m_StepReadout = nullptr;
    QLabel* m_RitReadout = nullptr;
    QLabel* m_XitReadout = nullptr;
    QLabel* m_LocalClock = nullptr;
    QLabel* m_UtcClock = nullptr;
    QLabel* m_CallsignLabel = nullptr;
    QGroupBox* m_MemoryGroup = nullptr;
    QPushButton* m_TimeButton = nullptr;
    std::map<int, QWidget*> m_Children;        // control id -> child
    std::map<int, CBiStateButton*> m_Buttons;  // two-state buttons by id
    std::map<int, Handler> m_Commands;         // the command map
    QWidget* m_pStationPanel = nullptr;
    IFrontPanelHost* m_pHost = nullptr;

    CTuneSel m_StepDialog;
    int16_t m_OtherVfoLock = 1;  // knob lock that belongs to the VFO not shown
    bool m_EntryErrorOpen = false;
    bool m_Dragging = false;
    QPoint m_DragStartGlobal;
    QPoint m_DragStartPos;
    QMdiSubWindow* m_SubWindow = nullptr;
};
