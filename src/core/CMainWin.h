#pragma once
// The main window: owns the receiver state, the serial link, the timers, the settings
// and the panels, and is the only place where operator changes turn into receiver
// commands. It conducts; the logic lives in the classes it calls (the command
// builders and reply decoder of the radio link, the signal poll, the panel
// reconciliation, the tuning rules, the settings vocabulary, the memory document).
//
// The class is split over several sources by concern:
//   CMainWin.cpp          construction, creation, frame, menu, bars, panels, help, keys
//   CMainWinRadio.cpp     serial port, sending, replies, initialisation, timers
//   CMainWinTuning.cpp    panel changes, keyboard tuning, steps, volume, modes, set_freq,
//                         band registers, memory host
//   CMainWinSettings.cpp  reading and saving the settings file, the exit
//   CMainWinExchange.cpp  the frequency exchange files of other programs
//   CMainWinSweep.cpp     the spectrum sweep: its panel, its engine's receiver side and
//                         its guards against the rest of the program
//   CMainWinLogbook.cpp   the reception log, the on-air list and the survey
//   CMainWinWindows.cpp   the settings panel, the time-station dialog and the call-sign
//                         lookup with its call-book library
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/IMainDialogs.h"
#include "link/ISerialPort.h"
#include "link/RadioCommander.h"
#include "link/SerialLink.h"
#include "link/SignalDecoder.h"
#include "memory/IMemoryDialogs.h"
#include "memory/IMemoryHost.h"
#include "model/IFrontPanel.h"
#include "model/NetworkControlSettings.h"
#include "model/NoFrontPanel.h"
#include "model/ReceiverPresence.h"
#include "model/ReceiverState.h"
#include "model/SignalPoll.h"
#include "settings/BandList.h"
#include "settings/ExchangeCheck.h"
#include "settings/HamBands.h"
#include "settings/OperatingSettings.h"
#include "settings/ProfileStore.h"
#include "sweep/SignalRequests.h"
#include "sweep/SweepEngine.h"
#include "windows/CHelpWindow.h"
#include "windows/CallBookLibrary.h"

class QAction;
class QDockWidget;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolBar;
class CMemoryDocument;
class CSweepPanel;
class CMonitorBar;
class CStationWnd;
class NetworkControlHost;
class LogbookDesk;
struct CurrentStation;
namespace net {
class RigctlServer;
}
class CTransOps;
class CLookupCallWnd;
class CWorldTime;
namespace sim {
class VirtualReceiverHost;
}

class CMainWin : public QMainWindow, public IFrontPanelHost, public IMemoryHost {
    Q_OBJECT
  public:
    // Creates the front panel once the main window's fonts, state and band registers
    // exist. Returns null when there is no panel.
    struct FrontPanelContext {
        ReceiverState& state;
        HamBandTable& hamBands;
        IFrontPanelHost& host;
        const OperatingSettings& settings;  // stage 2 values (scale factors ...)
        const QFont &m_FreqFont, &m_MiniFont, &m_TimeFont, &m_SmallFont, &m_TinyFont, &m_MicroFont;
        QWidget* parent;
        // The memory panel (the front panel's "Recall" shows it) and the front panel's
        // "Store" (a new station pre-filled with frequency, mode name, filter name).
        QWidget* stationPanel;
        std::function<void(double, const QString&, const QString&)> addStation;
        // Set by the factory: the band definitions, once "bands.dat" has been read.
        std::function<void(const BandList&)> bandsLoaded = {};
        // The panel's hidden "Time" button: the time-station dialog.
        std::function<void()> timeStations = {};
    };
    using FrontPanelFactory = std::function<IFrontPanel*(FrontPanelContext& context)>;

    // What the program takes from outside; tests replace the parts they control.
    struct Environment {
        // Directory of "varnel.ini", "comms.txt" and "bands.dat"; empty: the current
        // working directory.
        QString workingDirectory;
        // The serial port; null: the real port.
        std::unique_ptr<radiolink::ISerialPort> port;
        // Message boxes and the exit password dialog; null: real dialogs.
        std::unique_ptr<IMainDialogs> dialogs;
        // The memory-file dialogs; null: real dialogs.
        std::unique_ptr<IMemoryDialogs> memoryDialogs;
        // The front panel; null: none.
        FrontPanelFactory frontPanel;
        // The built-in virtual receiver ("SIM") paces its side of the line like a real
        // 1200-baud line.
        bool simulatorPacing = true;
        // Where a call-book library given by file name is looked for (absolute
        // directories only); empty: next to the program, then the system's library
        // directories.
        std::vector<QString> callBookDirectories;
        // The directory of this machine's stable serial device names.
        QString serialByIdDirectory = QStringLiteral("/dev/serial/by-id");
    };

    static constexpr const char* MainProgramWindowName = "QUOR Varnel Control Panel V1.09";

    CMainWin();
    explicit CMainWin(Environment environment);
    ~CMainWin() override;

    // Shows the frame maximised unless the settings file says "MAXIMIZE" "FALSE".
    void ShowFrame();

    // ---- receiver state ----
    ReceiverState& State() { return m_State; }
    HamBandTable& HamBands() { return m_HamBands; }
    const BandList& BandDefinitions() const { return m_BandList; }
    const OperatingSettings& Settings() const { return m_Settings; }
    // The front panel the factory made; null when there is none.
    IFrontPanel* FrontPanel() const { return m_pSwlPanel == &m_NoPanel ? nullptr : m_pSwlPanel; }
    CMemoryDocument* MemoryDocument() const { return m_Memory.get(); }
    const radiolink::SignalDecoder& Decoder() const { return m_Decoder; }
    radiolink::SerialLink& Link() { return *m_Link; }
    CMonitorBar* MonitorBar() const { return m_MonitorBar; }
    QDockWidget* MonitorDock() const { return m_MonitorDock; }
    QToolBar* ControlBar() const { return m_ControlBar; }
    QMdiArea* ClientArea() const { return m_ClientArea; }
    QLabel* TimedMessageBox() const { return m_TimedMessageBox; }
    // A command of the menu, the keys or the control bar by its id, or null.
    QAction* Command(int id) const;
    QString SettingsPath() const;

    // ---- radio link (the receiver's command operations) ----
    void SendToRadio(const void* bytes, int count);
    void OnCommNotify(const QByteArray& reply);
    void InitializeCommPort();
    void InitializeRadio();
    void WakeUpRadio();
    // True while the receiver's port was lost and is being looked for.
    bool ReceiverDisconnected() const { return m_Presence.LineLost(); }
    // Whether the receiver is there (its line, its answers, its newest reading).
    const ReceiverPresence& Presence() const { return m_Presence; }
    void SetRadioFrequencies() override;
    void SetFilter(int filterNumber) override;
    void SetMode(char mode, char transmitMode) override;
    void SetAgcMode(char agc);
    void SetRadioVolume(int volume);
    void SetAuxCodecVolume(int level);
    void MuteAudio() override;
    void SMeterTrigger();
    void GetDSPVersion();

    // ---- traffic monitor and log ----
    void AddToDataOutWindow(const QString& text);
    void AddToDataInWindow(const QString& text);
    void OpenLogFile();
    void CloseLogFile();
    void OnClearMonitorWindow();

    // ---- timers ----
    void OnSignalPollTimer();  // timer 2
    void OnClockTimer();       // timer 206
    void ShowTimedMessageWindow(const QString& text);
    void RemoveTimedMessageWindow();
    QTimer& SignalPollTimer() { return m_SignalPollTimer; }
    QTimer& ClockTimer() { return m_ClockTimer; }
    QTimer& NoticeTimer() { return m_NoticeTimer; }

    // ---- tuning and control operations ----
    void OnSwlPanelChanged() override;
    void OnPanelBandSelected(int band) override;
    void OnPanelVfoBFilter(int filterNumber) override;
    void OnPanelLineLevel(int level) override;
    void OnPanelMeterSelected(int preference, int meter) override;
    void OnPanelTxAudio(int on) override;
    void KeyTuneUp();
    void KeyTuneDown();
    void IncreaseStep();
    void DecreaseStep();
    void IncreaseVolume();
    void DecreaseVolume();
    void SetModeAM();
    void SetModeUSB();
    void SetModeLSB();
    void SetModeCW();
    void SetModeFM();
    void set_freq(double freq, int mode);
    void CheckFilterHighlite(int filterNumber) override;
    // Band registers: in-band test, store, g_current_band, band buttons.
    void UpdateHamBandRegisters(double freq, bool store);
    // Names the stored station at freq on the front panel.
    int FrequencyToIndex(double freq);

    // ---- frequency exchange files ----
    // One check of the transfer file (on the clock tick, never nested).
    void check_file();
    // Command 556: the receiver's frequency and mode to the companion transceiver's file.
    void SendFreqToOstrel() override;
    const exchange::ExchangeCheck& Exchange() const { return m_Exchange; }
    // The transfer file's path as the check opens it (relative names in the working
    // directory), or "NONAME".
    QString TransferFilePath() const;

    // ---- spectrum sweep ----
    // Command 1224: starts a sweep with the panel's choices.
    void SpectrumSweep(const sweep::SweepParameters& parameters);
    // Command 1225: ends a running sweep and restores the receiver (once).
    void StopSpectrumSweep();
    // One signal reading while a sweep runs (from the reply decoder).
    void SignalLevel(double freq, unsigned int level);
    // Command 1401: tunes to the frequency picked in the plot.
    void OnSweepClickFrequency();
    void OnViewSweepPanel();
    sweep::SweepEngine& Sweep() { return *m_Sweep; }
    // Signal requests of the running sweep not yet answered.
    int SweepRequestsInFlight();
    CSweepPanel* SweepPanel() const { return m_SweepPanel; }
    QMdiSubWindow* SweepWindow() const { return m_SweepWindow; }

    // ---- reception log and survey ----
    // The log, its windows and the survey; null before the panels are made.
    LogbookDesk* Logbook() const { return m_Logbook.get(); }
    // Tunes the receiver to a stored station as the memory panel's recall does.
    void TuneStoredStation(const CurrentStation& station);

    // ---- auxiliary windows ----
    // Command 3231 ("Time/ UTC", the control bar's "Time", the panel's hidden button).
    void ShowTimeDialog();
    // Command 1214: a time-station button tuned freq (MHz).
    void OnTimeFreqChange(double freq);
    // Commands 40021 and 513 (View "&Settings", "Settings"): the settings panel.
    void ViewTransmitOptions();
    // Command 367: the settings panel changed.
    void OnTxOpsPanelChanged();
    void InitializeTXOpsWindow();
    // Command 506 ("Call"): the call-sign lookup window.
    void OnViewCallLookup();
    // Command 42000: one lookup of the call in the lookup window.
    void OnLookupCall();
    void HamCallTest();
    // The record's lines into the lookup window (and the traffic monitor).
    void decode_response(const std::string& record);
    void LoadHamCallSupport();
    const callbook::CallBookLibrary& CallBook() const { return m_CallBook; }
    CTransOps* TxOpsPanel() const { return m_TxOpsPanel; }
    QMdiSubWindow* TxOpsWindow() const { return m_TxOpsWindow; }
    CLookupCallWnd* CallLookupPanel() const { return m_CallLookupPanel; }
    QMdiSubWindow* CallLookupWindow() const { return m_CallLookupWindow; }
    // The time-station dialog while it is open, else null.
    CWorldTime* TimeDialog() const { return m_TimeDialog; }

    // ---- settings and exit ----
    void GetOperatingStatus();
    // Writes the settings file; false with the reason when it could not be replaced.
    bool SaveOperatingStatus(QString* error = nullptr);
    // Quit (Alt+X, File "&Quit"): closes the log, then asks the window to close.
    void OnExit();
    // The accepted-exit steps; false when the exit was abandoned. Without questions
    // (the system asks the program to end) no dialog is shown.
    bool RunExit(bool withQuestions);
    // The exit password and the memory list's save question; false when either says no.
    bool ExitQuestionsAgreed();
    // Whether the receiver is muted as the program ends; nothing when the operator
    // cancelled the exit at the mute question.
    std::optional<bool> MuteAtExit(bool withQuestions);
    // Saves the settings file; a failure is reported and the exit goes on.
    void SaveSettingsAtExit(bool withQuestions);
    // SIGTERM and friends: the exit without questions, then the window closes.
    void OnTerminationRequest();
    bool ExitAccepted() const { return m_ExitAccepted; }

    // ---- network control ----
    const NetworkControlSettings& NetworkControl() const { return m_NetworkControl; }
    // Takes new settings and restarts the server with them (unchanged settings leave a
    // running server and its clients alone).
    void SetNetworkControl(const NetworkControlSettings& settings);
    // The running server, or null when network control is off or could not start.
    net::RigctlServer* NetworkServer() const;

    // ---- shell ----
    void SetFocusToMain() override;
    void OnViewShortWave();
    void OnViewStationPanel();
    void OnViewControlBar();
    void OnViewMonitorBar();
    void ToggleTopMostSelection();
    void ReceiverHelp();
    void TroubleShootingHelp();
    void OnAbout();
    // A character typed while the main window has the focus.
    bool OnChar(QChar ch);
    CHelpWindow* HelpWindow() const { return m_HelpWindow; }
    bool AlwaysOnTop() const { return m_bAlwaysOnTop; }

    // ---- memory host ----
    ReceiverState& MemoryReceiverState() override { return m_State; }
    void StoreBandRegister() override;
    void ShowStationReadout(const QString& text) override;
    bool PanelSplitOn() const override;
    void PostPanelSplitToggle() override;
    void PushPanelData(double freq, char mode, double step, int filter, double vfoBFreq,
                       char vfoBMode) override;
    void ShowPanelStep(double step) override;
    void OnMemorySelect();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void OnCreate();
    void CreateFonts();
    void CreateMenus();
    void CreateKeys();
    void CreateControlBar();
    void CreateMonitorBar();
    void CreatePanels();
    QAction* AddCommand(int id, const QString& text, std::function<void()> handler);
    void UpdateCommandStates();
    void TogglePanel(QMdiSubWindow* panel);
    QMdiSubWindow* AddPanelWindow(QWidget* widget, const QRect& defaultRect,
                                  const std::optional<settingsfmt::WindowCorner>& location,
                                  const QString& title);
    void AfterTune();
    void OnPortLost();
    void OnPortReturned();
    void ShowLinkStatus(LinkStatus status);
    // The sweep's share of creation, the settings file and the receiver's traffic.
    void CreateSweepPanel();
    void CreateLogbook();
    void ApplySweepSettings();
    void CaptureSweepSettings();
    void UpdateSweepStationMarks();
    // An operator's retune (keys, memory recall, another tuning request, the exit)
    // ends a running sweep first, so neither breaks the other.
    void EndSweepForOperator();
    // A front panel change during a sweep: one that would retune, change the mode,
    // filter, AGC or offsets ends the sweep; any other leaves the sweep's own
    // frequency, filter and AGC out of the comparison.
    void GuardSweepPanelChange(PanelValues& values);
    void SweepMuteChanged();
    // Before each poll tick: while a sweep waits for a reply, the poll sends no other
    // request (its own repeat for a lost reply aside).
    void HoldPollForSweep();
    void BeginSweepReinitialize();
    void AfterSweepReinitialize();
    // The auxiliary windows' share of creation, the settings file and the commands.
    void CreateSettingsPanel();
    void CreateLookupWindow();
    void ApplyWindowsSettings();
    void CaptureWindowsSettings();
    void UpdateWindowsCommandStates();
    void RefreshTxOpsPortList();
    void RefreshPanelForTimeDialog();
    void CloseAndFree();
    void DrainPort();
    bool VerifyExitPassword(const QString& entered) const;
    void SetModeThroughPanel(void (IFrontPanel::*setMode)());
    QString WorkingFile(const QString& name) const;
    void StartNetworkControl();

    Environment m_Env;
    ReceiverState m_State;
    HamBandTable m_HamBands = BuiltInHamBands();
    BandList m_BandList;  // obBandList
    OperatingSettings m_Settings;

    std::unique_ptr<radiolink::ISerialPort> m_Port;
    std::unique_ptr<radiolink::SerialLink> m_Link;
    radiolink::RadioCommander m_Commander;
    radiolink::SignalDecoder m_Decoder;
    SignalPoll m_Poll;
    ReceiverPresence m_Presence;
    std::unique_ptr<sim::VirtualReceiverHost> m_Simulator;
    std::unique_ptr<IMainDialogs> m_Dialogs;
    std::unique_ptr<CMemoryDocument> m_Memory;
    std::unique_ptr<sweep::ISweepHost> m_SweepHost;
    std::unique_ptr<sweep::SweepEngine> m_Sweep;
    // The sweep runs the signal poll itself when polling is off, for its own readings.
    bool m_SweepRunsPoll = false;
    sweep::SignalRequests m_SweepRequests;

    QTimer m_SignalPollTimer;  // timer 2
    QTimer m_ClockTimer;       // timer 206
    QTimer m_NoticeTimer;      // timer 425

    QFont m_FreqFont, m_MiniFont, m_TimeFont, m_SmallFont, m_TinyFont, m_MicroFont;

    QMdiArea* m_ClientArea = nullptr;
    QToolBar* m_ControlBar = nullptr;
    QLineEdit* m_ControlBarField = nullptr;
    QDockWidget* m_MonitorDock = nullptr;
    CMonitorBar* m_MonitorBar = nullptr;
    QPointer<QLabel> m_TimedMessageBox;
    QPointer<CHelpWindow> m_HelpWindow;
    std::map<int, QAction*> m_Commands;

    // The front panel, or the one that does nothing while there is none.
    NoFrontPanel m_NoPanel{m_State};
    IFrontPanel* m_pSwlPanel = &m_NoPanel;
    std::function<void(const BandList&)> m_BandsLoaded;
    QMdiSubWindow* m_SwlWindow = nullptr;
    CStationWnd* m_StationPanel = nullptr;
    QMdiSubWindow* m_StationWindow = nullptr;
    CSweepPanel* m_SweepPanel = nullptr;
    QMdiSubWindow* m_SweepWindow = nullptr;
    CTransOps* m_TxOpsPanel = nullptr;
    QMdiSubWindow* m_TxOpsWindow = nullptr;
    CLookupCallWnd* m_CallLookupPanel = nullptr;
    QMdiSubWindow* m_CallLookupWindow = nullptr;
    CWorldTime* m_TimeDialog = nullptr;
    // What the time-station dialog puts back when it ends without keeping its station.
    struct TimeDialogReturn {
        double freq = 0.0;
        char mode = '0';
        int16_t filter = 1;
    } m_TimeDialogReturn;
    callbook::CallBookLibrary m_CallBook;
    QPointer<QMdiSubWindow> TopWnd;

    bool m_bAlwaysOnTop = false;
    bool m_QuitRequested = false;
    bool m_ExitAccepted = false;
    bool m_ExitRunning = false;
    int32_t m_LastMemoryCell = 0;

    NetworkControlSettings m_NetworkControl;
    std::unique_ptr<NetworkControlHost> m_NetHost;
    std::unique_ptr<LogbookDesk> m_Logbook;
    std::unique_ptr<net::RigctlServer> m_NetServer;

    class ExchangeReceiver;
    friend class ExchangeReceiver;
    bool ApplyExchangeTune(double freq, std::optional<char> mode, std::optional<int> filter);
    exchange::ExchangeCheck m_Exchange;
    bool m_ExchangeCheckRunning = false;
};
