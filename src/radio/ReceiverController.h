#pragma once
// The receiver, whether or not a window shows it: its state and band registers, the
// command builder and the reply decoder, and the parts it conducts, each with one
// reason to change:
//   PortKeeper       the port and its link, a lost line and its return
//   PollConductor    the signal poll and the silence rule, on their own timer
//   StartUpSequence  the start-up and every re-initialisation
//   SweepConductor   the sweep engine, its request count and its guards
//   ExchangeWatcher  the exchange files of other programs, on their own timer
//   NetworkHost      network control
//   SettingsBinding  the settings file
// Every change, whoever asks for it, comes in through the tuning requests (ITuning and
// the operations below); what the views must show goes out through the view interface
// (IFrontPanel, nothing when there is none) and the signals. Problems are notices:
// nothing here opens a dialog or waits for an answer.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/ISerialPort.h"
#include "link/RadioCommander.h"
#include "link/SerialLink.h"
#include "link/SignalDecoder.h"
#include "memory/IMemoryHost.h"
#include "model/IFrontPanel.h"
#include "model/NoFrontPanel.h"
#include "model/ReceiverPresence.h"
#include "model/ReceiverState.h"
#include "model/TuningChange.h"
#include "radio/ExchangeWatcher.h"
#include "radio/ITuning.h"
#include "radio/NetworkHost.h"
#include "radio/Notice.h"
#include "radio/PollConductor.h"
#include "radio/PortKeeper.h"
#include "radio/SettingsBinding.h"
#include "radio/StartUpSequence.h"
#include "radio/SweepConductor.h"
#include "settings/HamBands.h"
#include "settings/OperatingSettings.h"

class CMemoryDocument;

namespace radio {

class ReceiverController : public QObject,
                           public ITuning,
                           public IFrontPanelHost,
                           public IMemoryHost {
    Q_OBJECT
  public:
    static constexpr const char* kProgramName = "QUOR Varnel Control Panel V1.09";

    struct Options {
        // Directory of "varnel.ini", "comms.txt" and the exchange files; empty: the
        // current working directory.
        QString workingDirectory;
        // The serial port; null: the real port.
        std::unique_ptr<radiolink::ISerialPort> port;
        // The built-in virtual receiver ("SIM") paces its side like a 1200-baud line.
        bool simulatorPacing = true;
        // A port that does not open is looked for again, as a lost line is.
        bool retryUnopenedPort = false;
        // The monotonic clock the signal readings are timed by; null: the system's.
        std::function<ReceiverPresence::Clock::time_point()> clock;
    };

    explicit ReceiverController(Options options);
    ~ReceiverController() override;

    // ---- start-up ----
    // The settings the frame needs and the communications log.
    void ReadStartSettings();
    // The operating status into the state, the view, the band registers and the parts;
    // the exchange files are watched from here on.
    void ApplyOperatingStatus();
    // Opens the port, initialises the receiver and starts network control.
    void StartReceiver();
    // The operator picked a port: it is opened and the receiver initialised.
    void UsePort(const QString& portName);

    // ---- what the receiver is ----
    ReceiverState& State() { return m_State; }
    const ReceiverState& State() const { return m_State; }
    HamBandTable& HamBands() { return m_HamBands; }
    OperatingSettings& Settings() { return m_Settings; }
    const radiolink::SignalDecoder& Decoder() const { return m_Decoder; }
    // Whether the receiver is there: its line, its answers, its newest reading.
    const ReceiverPresence& Presence() const { return m_Presence; }
    radiolink::SerialLink& Link() { return m_Port.Link(); }
    PortKeeper& Port() { return m_Port; }
    PollConductor& Poll() { return m_Poll; }
    SweepConductor& Sweep() { return m_Sweep; }
    ExchangeWatcher& Exchange() { return m_Exchange; }
    NetworkHost& Network() { return m_Network; }
    SettingsBinding& SettingsFile() { return m_SettingsFile; }
    QString WorkingFile(const QString& name) const;
    QString SettingsPath() const { return m_SettingsFile.Path(); }
    // The transfer file's path as the check opens it, or "NONAME".
    QString TransferFilePath() const;

    // ---- views ----
    // The front panel, or null for none; the receiver shows its changes there.
    void SetView(IFrontPanel* view);
    IFrontPanel& View() { return *m_View; }
    bool HasView() const { return m_View != &m_NoView; }
    // Shows the whole state on the view; what the view reports meanwhile is its own
    // echo and changes nothing.
    void FillView();
    // The memory list that names the station at the frequency; null: none.
    void SetStationIndex(CMemoryDocument* memory) { m_Memory = memory; }

    // Another origin that tunes the receiver on its own for a while, as the sweep does
    // (the survey): it is ended when the operator retunes or the receiver is initialised,
    // sees a panel change first (true: it took care of it, the sweep's guard is not
    // asked), hears of the mute, holds the poll while it runs, and no sweep starts then.
    struct TuningOrigin {
        std::function<bool()> active;
        std::function<void()> endForOperator;
        std::function<bool(PanelValues&)> guardPanelChange;
        std::function<void()> muteChanged;
    };
    void SetTuningOrigin(TuningOrigin origin);

    // ---- the receiver's commands ----
    void SendToRadio(const void* bytes, int count);
    void OnCommNotify(const QByteArray& reply);
    void InitializeRadio() { m_StartUp.InitializeRadio(); }
    void WakeUpRadio() { m_StartUp.WakeUpRadio(); }
    void SetRadioFrequencies() override { m_Commander.SetRadioFrequencies(); }
    void SetFilter(int filterNumber) override { m_Commander.SetFilter(filterNumber); }
    void SetMode(char mode, char transmitMode) override { m_Commander.SetMode(mode, transmitMode); }
    void SetAgcMode(char agc) { m_Commander.SetAgcMode(agc); }
    void SetRadioVolume(int volume) { m_Commander.SetRadioVolume(volume); }
    void SetAuxCodecVolume(int level) { m_Commander.SetAuxCodecVolume(level); }
    void SMeterTrigger() { m_Commander.SMeterTrigger(); }
    void GetDSPVersion() { m_Commander.GetDSPVersion(); }
    void MuteAudio() override;

    // ---- tuning requests ----
    bool Tune(double freqMHz, bool storeLeftBand) override;
    bool TuneVfoB(double freqMHz) override;
    bool SetModeAndFilter(char mode, int filterNumber) override;
    bool SetVfoBModeAndFilter(char mode, int filterNumber) override;
    bool SetVolume(int volume) override;
    bool SetMuted(bool on) override;
    void KeyTuneUp();
    void KeyTuneDown();
    void IncreaseStep();
    void DecreaseStep();
    void IncreaseVolume();
    void DecreaseVolume();
    // The operator chooses a mode ('0' AM .. '6' SAM), with the step and filter it
    // brings along (unless manual mode is on).
    void ChooseMode(char code);
    void SetModeAM() { ChooseMode('0'); }
    void SetModeUSB() { ChooseMode('1'); }
    void SetModeLSB() { ChooseMode('2'); }
    void SetModeCW() { ChooseMode('3'); }
    void SetModeFM() { ChooseMode('4'); }
    // Another program's request (mode: tuning::kRequest...).
    void set_freq(double freq, int mode);
    // A time station's button.
    void TuneTimeStation(double freq);
    // A 'Y' record: the frequency, then the mode and filter given.
    bool ApplyExchangeTune(double freq, std::optional<char> mode, std::optional<int> filter);
    // Band registers: in-band test, store, g_current_band, band buttons.
    void UpdateHamBandRegisters(double freq, bool store);
    // Names the stored station at freq.
    int FrequencyToIndex(double freq);
    // An operator's retune ends a running sweep first.
    void EndSweepForOperator();
    // Command 556: the frequency and mode to the companion transceiver's file.
    void SendFreqToOstrel() override;

    // ---- the front panel's host ----
    void SetFocusToMain() override { emit focusToViewRequested(); }
    void OnPanelVfoBFilter(int filterNumber) override;
    void RequestMode(char mode) override;
    void RequestManualMode(int on) override;
    void RequestBand(int band) override;
    void RequestFrequency(double freq) override;
    void RequestStep(double step) override;
    void RequestFilter(int filterNumber) override;
    void RequestAgc(int agc) override;
    void RequestVfos(const PanelVfos& vfos) override;
    void RequestSplit(int on) override;
    void RequestVolume(int volume) override;
    void RequestLineLevel(int level) override;
    void RequestOffsets(const PanelOffsets& offsets) override;
    void OnPanelMeterSelected(int preference, int meter) override;
    void OnPanelTxAudio(int on) override;
    void OnPanelStoreBandRegister(int band, double freq, double vfoBFreq, char mode,
                                  int filter) override;
    void OnPanelFilterButton(int position, int filterNumber) override;

    // ---- the memory list's host ----
    ReceiverState& MemoryReceiverState() override { return m_State; }
    void StoreBandRegister() override;
    void ShowStationReadout(const QString& text) override { m_View->SetStationName(text); }
    bool PanelSplitOn() const override { return m_View->SplitOn(); }
    void PostPanelSplitToggle() override { m_View->PostSplitToggle(); }
    void CheckFilterHighlite(int filterNumber) override {
        m_View->CheckFilterHighlite(filterNumber);
    }
    void PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                       char vfoBMode) override;
    void ShowPanelStep(double step) override { ShowStep(step); }

    // ---- the end ----
    // Whether the receiver is muted at an exit nobody is asked about.
    bool MuteWhenNobodyAsks() const;
    // The receiver's share of the accepted exit: a sweep ends, the receiver is muted
    // when asked, the settings are saved (every capture included), the last commands
    // reach the receiver and the port closes. False with the reason when the settings
    // could not be saved (the exit goes on; the old file is kept).
    bool FinishExit(bool mute, QString* saveError);

    // The notices given while nobody listened (before the window was built), once.
    std::vector<Notice> TakeUnheardNotices();

  signals:
    void notice(const radio::Notice& notice);
    // The receiver answers, does not answer ("no reply") or its line is away
    // ("disconnected").
    void linkStatusChanged(LinkStatus status);
    // A decoded text from the receiver for the traffic monitor.
    void meterText(const QString& text);
    // The receiver is about to be tuned to freq (the sweep plot's marker follows).
    void tuning(double freq);
    // The front panel gave the keyboard away.
    void focusToViewRequested();

  private:
    class ExchangeTuning;
    void Tell(const radio::Notice& notice);
    // What an operator's request passes first: nothing while the view is being filled
    // (what it reports then is its own echo), the guards of the origins that tune on
    // their own, and nothing before the receiver is initialised. `values` are the
    // view's with the request in them: a change that retunes ends a sweep or survey,
    // otherwise the guards put back the frequency, filter and AGC the sweep holds.
    // True: the request is carried out, as `values` then say; `held` tells whether a
    // sweep or survey goes on and keeps the receiver's frequency, filter and AGC.
    bool AdmitOperatorRequest(PanelValues& values, bool* held = nullptr);
    // A change of frequency, modes or filter in the receiver's order.
    void Carry(const TuningChange& change);
    // The step on the view, and the receiver's step unless the view is being filled.
    void ShowStep(double step);
    // A mode chosen from freq (MHz) on, with its presets unless manual mode is on:
    // the frequency rounded to the mode's step, the step (0: none), the mode's filter
    // button (0: none) and the filter it holds.
    struct ModeSelection {
        char mode;
        double freq;
        double step;
        int filterPosition;
        int filter;
    };
    bool PlanMode(char code, double freq, ModeSelection* m) const;
    void CarryMode(const ModeSelection& m, bool held);
    void AfterTune();
    void OnLinkStatus(LinkStatus status);
    void OnReceiverReachable();

    QString m_WorkingDirectory;
    ReceiverState m_State;
    HamBandTable m_HamBands = BuiltInHamBands();
    OperatingSettings m_Settings;
    NoFrontPanel m_NoView{m_State};
    IFrontPanel* m_View = &m_NoView;
    CMemoryDocument* m_Memory = nullptr;
    int32_t m_LastMemoryCell = 0;
    bool m_FillingView = false;

    radiolink::RadioCommander m_Commander;
    radiolink::SignalDecoder m_Decoder;
    ReceiverPresence m_Presence;
    PortKeeper m_Port;
    PollConductor m_Poll;
    SweepConductor m_Sweep;
    StartUpSequence m_StartUp;
    std::unique_ptr<ExchangeTuning> m_ExchangeTuning;
    ExchangeWatcher m_Exchange;
    NetworkHost m_Network;
    SettingsBinding m_SettingsFile;
    std::vector<Notice> m_Unheard;
    TuningOrigin m_Origin;
};

}  // namespace radio
