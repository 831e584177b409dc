#pragma once
// The main window: the frame, its menus, keys, control bar and traffic monitor dock,
// the panels in its client area, the dialogs and the exit questions. The receiver
// itself (its state, the port, the poll, the sweep engine, the exchange files, network
// control and the settings file) is the ReceiverController's; the window shows what it
// signals and hands it the operator's requests.
//
// The class is split over several sources by concern:
//   CMainWin.cpp          construction, creation, frame, menu, bars, panels, help, keys
//   CMainWinRadio.cpp     what the receiver tells: notices, the line, the clocks
//   CMainWinSettings.cpp  the windows' share of the settings file, the exit
//   CMainWinSweep.cpp     the sweep panel and its window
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

#include "app/desktop/IMainDialogs.h"
#include "app/desktop/RecordingDesk.h"
#include "receiver/control/Notice.h"
#include "receiver/control/ReceiverController.h"
#include "receiver/model/IFrontPanel.h"
#include "receiver/port/ISerialPort.h"
#include "receiver/sweep/SweepEngine.h"
#include "services/callbook/CallBookLibrary.h"
#include "services/memory/IMemoryDialogs.h"
#include "services/settings/BandList.h"
#include "services/settings/HamBands.h"
#include "services/settings/OperatingSettings.h"
#include "ui/windows/CHelpWindow.h"

class PanelPlacement;
class QAction;
class QDockWidget;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class CMemoryDocument;
class CSweepPanel;
class CMonitorBar;
class CStationWnd;
class CTransOps;
class CLookupCallWnd;
class CWorldTime;
class LogbookDesk;
class QProgressBar;
namespace audio {
class CAudioInput;
}
namespace recordings {
class CScheduledRecorder;
class CRecordingScheduleWnd;
}  // namespace recordings
namespace logbook {
struct OnAirStation;
}

class CMainWin : public QMainWindow {
    Q_OBJECT
  public:
    // Creates the front panel once the main window's fonts, the receiver and its band
    // registers exist. Returns null when there is no panel.
    struct FrontPanelContext {
        const ReceiverState& state;
        HamBandTable& hamBands;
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
        // The panel's requests (origin panel), its "Mute" (114), its "To OSTREL" (556)
        // and the keyboard given back to the main window.
        std::function<bool(const receiver::Request&)> submit = {};
        std::function<void()> mute = {};
        std::function<void()> sendToCompanion = {};
        std::function<void()> focusToMain = {};
    };
    using FrontPanelFactory = std::function<IFrontPanel*(FrontPanelContext& context)>;

    // What the program takes from outside; tests replace the parts they control.
    struct Environment {
        // Directory of "varnel.ini", "comms.txt" and "bands.dat"; empty: the current
        // working directory.
        QString workingDirectory;
        // The receiver, already started (its settings read, its port opening); null:
        // the window makes one on `port` and starts it.
        std::unique_ptr<radio::ReceiverController> receiver;
        // The serial port of a receiver the window makes; null: the real port.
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
        // Called between the steps of building the window, so a receiver started
        // before it keeps getting its commands at the line's pace; empty: nothing.
        std::function<void()> yieldToReceiver;
    };

    static constexpr const char* MainProgramWindowName = radio::ReceiverController::kProgramName;

    CMainWin();
    explicit CMainWin(Environment environment);
    ~CMainWin() override;

    // Shows the frame maximised unless the settings file says "MAXIMIZE" "FALSE".
    void ShowFrame();

    // The receiver the window shows.
    radio::ReceiverController& Receiver() { return *m_Receiver; }
    // The front panel the factory made; null when there is none.
    IFrontPanel* FrontPanel() const { return m_pSwlPanel; }
    CMemoryDocument* MemoryDocument() const { return m_Memory.get(); }
    CMonitorBar* MonitorBar() const { return m_Bars.monitor; }
    QDockWidget* MonitorDock() const { return m_Bars.monitorDock; }
    QToolBar* ControlBar() const { return m_Bars.control; }
    QMdiArea* ClientArea() const { return m_ClientArea; }
    QLabel* TimedMessageBox() const { return m_TimedMessageBox; }
    // A command of the menu, the keys or the control bar by its id, or null.
    QAction* Command(int id) const;

    // ---- what the receiver tells ----
    void OnClockTimer();  // timer 206: the panel's clocks
    void ShowTimedMessageWindow(const QString& text);
    void RemoveTimedMessageWindow();
    QTimer& ClockTimer() { return m_ClockTimer; }

    // ---- the client area's panels, the dialogs and the help ----
    // Null until made, or when there is none.
    struct Panels {
        QMdiSubWindow* radio = nullptr;  // the front panel's sub-window
        CStationWnd* memory = nullptr;
        QMdiSubWindow* memoryWindow = nullptr;
        CSweepPanel* sweep = nullptr;
        QMdiSubWindow* sweepWindow = nullptr;
        CTransOps* settings = nullptr;
        QMdiSubWindow* settingsWindow = nullptr;
        CLookupCallWnd* lookup = nullptr;
        QMdiSubWindow* lookupWindow = nullptr;
        CWorldTime* timeDialog = nullptr;  // while it is open
        QPointer<CHelpWindow> help;
        QPointer<QMdiSubWindow> top;  // the panel raised last
    };
    const Panels& Windows() const { return m_Panels; }
    // Command 3231 ("Time/ UTC", the control bar's "Time", the panel's hidden button).
    void ShowTimeDialog();
    // Command 367: the settings panel changed.
    void OnTxOpsPanelChanged();
  signals:
    // The settings panel changed [WEB PANEL]: the web panel is to start afresh.
    void webPanelSettingsChanged();

  public:
    // ---- reception log and survey ----
    // The log, its windows and the survey; null before the panels are made.
    LogbookDesk* Logbook() const { return m_Logbook.get(); }

    // ---- audio ----
    // Record/Stop, the input level and the scheduled recordings.
    RecordingDesk& Recording() const { return *m_Recording; }
    audio::CAudioInput& Audio() const { return m_Recording->Audio(); }
    // "Record This..." from On the Air: the window with the station filled in.
    void RecordThis(const logbook::OnAirStation& station) { m_Recording->RecordThis(station); }

    // ---- exit ----
    // Quit (Alt+X, File "&Quit"): closes the log, then asks the window to close.
    void OnExit();
    // The accepted-exit steps; false when the exit was abandoned. Without questions
    // (the system asks the program to end) no dialog is shown.
    bool RunExit(bool withQuestions);
    // SIGTERM and friends: the exit without questions, then the window closes.
    void OnTerminationRequest();
    bool ExitAccepted() const { return m_Exit.accepted; }

    // ---- shell ----
    void SetFocusToMain();
    // Escape with the focus in the panel hides it, as its close box does.
    void CloseOnEscape(QMdiSubWindow* panel);
    // A panel without a place in the settings goes, when first shown, where it does not
    // cover the front panel.
    void PlaceWhenFirstShown(QMdiSubWindow* panel);
    // A character typed while the main window has the focus.
    bool OnChar(QChar ch);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void OnCreate();
    void CreateMenus();
    void CreateKeys();
    void CreateDesktopKeys();  // the desktop's usual keys, once the panels are made
    void CreateControlBar();
    void CreateMonitorBar();
    void CreatePanels();
    void CreateFrontPanel();
    void ConnectReceiver();
    QAction* AddCommand(int id, const QString& text, std::function<void()> handler);
    void UpdateCommandStates();
    void TogglePanel(QMdiSubWindow* panel);
    QMdiSubWindow* AddPanelWindow(QWidget* widget, const QRect& defaultRect,
                                  const std::optional<settingsfmt::WindowCorner>& location,
                                  const QString& title);
    void OnNotice(const radio::Notice& notice);
    void ToggleTopMostSelection();
    void Help(int topic);
    // The panels' share of the settings file.
    void ApplyPanelSettings();
    void CapturePanelSettings(OperatingSettings& settings);
    // The sweep panel, its window and its share of the settings file.
    void CreateSweepPanel();
    void CaptureSweepSettings(OperatingSettings& settings);
    // The auxiliary windows' share of creation and the settings file.
    void CreateSettingsPanel();
    void CreateLookupWindow();
    void CaptureWindowsSettings(OperatingSettings& settings);
    void RefreshTxOpsPortList();
    void FillPortListAfterStartUp();
    void LoadHamCallSupport();
    // The exit password, the memory list's save question and the mute question: whether
    // the receiver is muted as the program ends, or nothing when the operator said no.
    std::optional<bool> AskExitQuestions(bool withQuestions);
    // Command 42000: one lookup of the call in the lookup window.
    void LookupCall();

    Environment m_Env;
    std::unique_ptr<radio::ReceiverController> m_Receiver;
    BandList m_BandList;  // obBandList
    std::unique_ptr<IMainDialogs> m_Dialogs;
    std::unique_ptr<CMemoryDocument> m_Memory;

    QTimer m_ClockTimer;   // timer 206
    QTimer m_NoticeTimer;  // timer 425

    // The frame's fonts, by the cell heights the panels were laid out for.
    struct Fonts {
        QFont freq, mini, time, small, tiny, micro;
    } m_Fonts;

    QMdiArea* m_ClientArea = nullptr;
    PanelPlacement* m_Placement = nullptr;
    // The frame's bars.
    struct Bars {
        QToolBar* control = nullptr;
        QLineEdit* controlField = nullptr;  // "disconnected" while the line is away
        QDockWidget* monitorDock = nullptr;
        CMonitorBar* monitor = nullptr;
    } m_Bars;
    QPointer<QLabel> m_TimedMessageBox;
    std::map<int, QAction*> m_Commands;

    // The front panel the factory made, or null.
    IFrontPanel* m_pSwlPanel = nullptr;
    std::function<void(const BandList&)> m_BandsLoaded;
    Panels m_Panels;
    callbook::CallBookLibrary m_CallBook;
    std::unique_ptr<LogbookDesk> m_Logbook;
    std::unique_ptr<RecordingDesk> m_Recording;

    bool m_bAlwaysOnTop = false;
    struct ExitFlags {
        bool quitRequested = false;  // Quit, not the close box, is closing the window
        bool running = false;        // an exit is asking its questions
        bool accepted = false;       // the exit has been carried out
    } m_Exit;
};
