/*
 * Builds the main window and wires its parts together. The constructor connects the serial link,
 * timers and hooks, makes the menus and keys, and ends in OnCreate, which makes the bars and
 * panels, fills them and turns to the port near the end. Menu items, shortcuts and control bar
 * buttons share one table of actions keyed by command id, so an action has to be registered before
 * anything looks it up. Panels live in sub-windows that TogglePanel shows, raises or hides.
 * Without a front panel m_pSwlPanel points to a do-nothing one, so callers need no null test. The
 * destructor takes things down in a fixed order.
 */
#include "core/CMainWin.h"
#include "core/NetworkControlHost.h"
#include "net/RigctlServer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include "core/LogbookDesk.h"
#include "core/QtMainDialogs.h"
#include "link/CPortByName.h"
#include "memory/CMemoryDocument.h"
#include "memory/CStationWnd.h"
#include "memory/MemoryMenuBinding.h"
#include "memory/QtMemoryDialogs.h"
#include "sim/VirtualReceiverHost.h"
#include "widgets/ArialFont.h"
#include "widgets/ControlLooks.h"
#include "widgets/DialogUnits.h"
#include "windows/CHelpWindow.h"
#include "windows/CMonitorBar.h"

namespace {

// Command ids of the menu, the keys and the control bar.
enum Command : int {
    ID_FILE_NEW = 40016,
    ID_FILE_OPEN = 500,
    ID_FILE_CLOSE = 501,
    ID_FILE_SAVE = 502,
    ID_FILE_SAVEAS = 503,
    ID_FILE_IMPORT = 557,
    ID_FILE_EXPORT = 558,
    ID_FILE_QUIT = 505,
    ID_KEY_EXIT = 115,
    ID_VIEW_RADIO = 40010,
    ID_VIEW_MEMORIES = 40013,
    ID_VIEW_SPECTRUM = 40012,
    ID_VIEW_SETTINGS = 40021,
    ID_VIEW_SETTINGS_BAR = 513,
    ID_VIEW_TOPMOST = 40009,
    ID_VIEW_CONTROLBAR = 40015,
    ID_VIEW_MONITOR = 40017,
    ID_VIEW_TIME = 3231,
    ID_VIEW_CALL = 506,
    ID_VIEW_LOG = 40101,
    ID_VIEW_ONAIR = 40102,
    ID_LOG_NOW = 40103,
    ID_HELP_CONTENTS = 508,
    ID_HELP_TROUBLE = 510,
    ID_HELP_ABOUT = 511,
    ID_MUTE = 114,
    ID_VOLUME_UP = 223,
    ID_VOLUME_DOWN = 222,
    ID_STEP_UP = 128,
    ID_STEP_DOWN = 127,
    ID_TUNE_UP = 150,
    ID_TUNE_DOWN = 117,
    ID_MODE_AM = 100,
    ID_MODE_USB = 101,
    ID_MODE_LSB = 102,
    ID_MODE_CW = 103,
    ID_MODE_FM = 105,
};

// The troubleshooting page of the help.
constexpr int kTroubleshootingTopic = 508;

}  // namespace

// An empty Environment means the real port, the real dialogs and no front panel.
CMainWin::CMainWin() : CMainWin(Environment()) {}

CMainWin::CMainWin(Environment environment)
    : m_Env(std::move(environment)),
      m_Commander(m_State, [this](const uint8_t* bytes, int count) { SendToRadio(bytes, count); }),
      m_Poll(
          m_State, [this] { InitializeRadio(); }, [this] { SMeterTrigger(); }) {
    // Parts supplied by the environment are moved out of m_Env, which holds null in their place
    // afterwards; whatever was left empty gets the real implementation.
    m_Port = m_Env.port ? std::move(m_Env.port) : std::make_unique<radiolink::CPortByName>();
    // The link works on *m_Port, so the port is made first. m_Link is also declared after m_Port,
    // so it is destroyed before it.
    m_Link = std::make_unique<radiolink::SerialLink>(*m_Port, m_State);
    m_Dialogs = m_Env.dialogs ? std::move(m_Env.dialogs) : std::make_unique<QtMainDialogs>(this);
    std::unique_ptr<IMemoryDialogs> memoryDialogs = m_Env.memoryDialogs
                                                        ? std::move(m_Env.memoryDialogs)
                                                        : std::make_unique<QtMemoryDialogs>(this);
    m_Memory = std::make_unique<CMemoryDocument>(std::move(memoryDialogs));
    m_Memory->SetHost(this);

    // Silence noticed by the poll goes to m_Presence, whose status hook leads to ShowLinkStatus;
    // neither class has to know the window.
    m_Poll.SetSilenceHook([this] { m_Presence.NoteSilence(); });
    m_Presence.SetHook([this](LinkStatus status) { ShowLinkStatus(status); });
    m_Commander.setAfterTuneHook([this] { AfterTune(); });
    m_Commander.setMuteToggleHook([this] { MuteAudio(); });
    connect(m_Link.get(), &radiolink::SerialLink::sentText, this, [this](const QString& text) {
        // The dock is null until OnCreate has made it, hence the pointer test. Text that arrives
        // while the monitor is hidden is not passed on, so it is missing when the monitor opens
        // later.
        if (m_MonitorDock && m_MonitorDock->isVisible()) {
            AddToDataOutWindow(text);
        }
    });
    connect(m_Link.get(), &radiolink::SerialLink::receivedText, this, [this](const QString& text) {
        if (m_MonitorDock && m_MonitorDock->isVisible()) {
            AddToDataInWindow(text);
        }
    });
    connect(m_Link.get(), &radiolink::SerialLink::replyReceived, this, &CMainWin::OnCommNotify);
    connect(m_Link.get(), &radiolink::SerialLink::portLost, this, &CMainWin::OnPortLost);
    connect(m_Link.get(), &radiolink::SerialLink::portReturned, this, &CMainWin::OnPortReturned);

    // Qt's default timer type may drift by some percent of the interval; the signal poll asks for
    // millisecond accuracy.
    m_SignalPollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_SignalPollTimer, &QTimer::timeout, this, &CMainWin::OnSignalPollTimer);
    connect(&m_ClockTimer, &QTimer::timeout, this, &CMainWin::OnClockTimer);
    // One timeout removes the notice, so this timer must not repeat.
    m_NoticeTimer.setSingleShot(true);
    connect(&m_NoticeTimer, &QTimer::timeout, this, &CMainWin::RemoveTimedMessageWindow);

    // Construction: fonts, the settings path, the frame.
    CreateFonts();
    // The settings are read in two stages. Stage 1 gives the frame its place before anything is
    // put into it; OnCreate loads the same file again for stage 2.
    CProfileStore store;
    store.Load(SettingsPath());
    m_Settings.ReadStage1(store);

    setWindowTitle(QString::fromLatin1(MainProgramWindowName));
    setFocusPolicy(Qt::StrongFocus);
    if (m_Settings.windows.main.location) {
        const settingsfmt::FrameRect& r = *m_Settings.windows.main.location;
        // The stored right and bottom edges lie just outside the window, while QRect's second
        // corner is inside it. Left 100 and right 900 thus cover pixels 100 to 899, a width of
        // 800.
        setGeometry(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    } else {
        resize(1024, 720);
    }
    m_ClientArea = new QMdiArea(this);
    m_ClientArea->setObjectName(QStringLiteral("ClientArea"));
    m_ClientArea->setBackground(QBrush(Qt::black));
    m_ClientArea->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(m_ClientArea);
    // Both sets of actions must exist before OnCreate: the control bar dereferences the action of
    // each of its buttons, and Mute is registered only by CreateKeys.
    CreateMenus();
    CreateKeys();

    OnCreate();
}

CMainWin::~CMainWin() {
    // Clients are served from the state and the panel, which go below.
    m_NetServer.reset();
    m_Logbook.reset();
    // Timers stop and the link closes before the windows are deleted, so that no tick or reply
    // reaches a panel that is going.
    m_SignalPollTimer.stop();
    m_ClockTimer.stop();
    m_NoticeTimer.stop();
    m_Link->Close();
    m_Simulator.reset();
    // The panels hold references to the state and the memory document, which are
    // members: they go first.
    m_pSwlPanel = &m_NoPanel;
    // These panels are deleted with the client area below. Null pointers make handlers that test
    // them, such as OnMemorySelect, skip their work in the meantime.
    m_StationPanel = nullptr;
    m_SweepPanel = nullptr;
    m_TxOpsPanel = nullptr;
    m_CallLookupPanel = nullptr;
    // Tearing the sub-windows down moves the keyboard focus, which would take over a
    // half-typed frequency and report it (a question, a retune) from windows that are
    // going: nothing they emit from here on is heard.
    if (m_ClientArea) {
        // findChildren descends through all levels by default, so the entry fields inside the
        // panels are silenced too, not only the sub-windows.
        for (QObject* child : m_ClientArea->findChildren<QObject*>()) {
            child->blockSignals(true);
        }
    }
    // Deleted here and not left to the base class, whose destructor runs after this class's
    // members are gone; the panels would then outlive the state they refer to.
    delete m_ClientArea;
    m_ClientArea = nullptr;
}

void CMainWin::ShowFrame() {
    if (m_Settings.windows.main.maximize) {
        showMaximized();
    } else {
        showNormal();
    }
    // With the focus on the window itself, digits typed right after the start reach keyPressEvent
    // and begin a frequency entry.
    SetFocusToMain();
}

// An empty working directory stands for the process's current one, looked up at each call. The
// slash is added only where it is missing, so "/tmp/v" and "/tmp/v/" both lead to
// "/tmp/v/bands.dat". The name has to be relative, as it is appended without a test.
QString CMainWin::WorkingFile(const QString& name) const {
    const QString dir =
        m_Env.workingDirectory.isEmpty() ? QDir::currentPath() : m_Env.workingDirectory;
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

QString CMainWin::SettingsPath() const {
    return WorkingFile(QStringLiteral("varnel.ini"));
}

void CMainWin::CreateFonts() {
    // Weight 0 is turned into -1, the value QFont's own constructor uses for an unspecified
    // weight; the micro font passes its bold weight through unchanged.
    auto make = [](int cellHeight, int weight) {
        return widgets::ArialFont(cellHeight, weight > 0 ? weight : -1);
    };
    m_FreqFont = make(48, 0);
    m_MiniFont = make(25, 0);
    m_TimeFont = make(17, QFont::Normal);
    m_SmallFont = make(14, QFont::Normal);
    m_TinyFont = make(14, 0);
    m_MicroFont = make(12, QFont::Bold);
}

// Runs once, as the last step of the constructor. Stage 2 of the settings comes first because
// CreatePanels takes the scale factors from it, and the panels come before the calls that fill
// them.
void CMainWin::OnCreate() {
    CProfileStore store;
    store.Load(SettingsPath());
    m_Settings.ReadStage2(store);
    LoadHamCallSupport();
    if (m_Settings.special.m_bCommLogging == 1) {
        OpenLogFile();
    }
    CreateControlBar();
    CreateMonitorBar();
    CreatePanels();
    CreateLogbook();

    GetOperatingStatus();

    m_pSwlPanel->ToOstrel(!m_Settings.status.OstrelFileName.empty());
    m_pSwlPanel->SetSwitchButtons(m_State.m_SqlActive != 0, m_State.m_RitActive != 0,
                                  m_State.m_PbtActive != 0);
    // The first fill: from here on the panel reports its changes.
    PushPanelData(m_State.radio_freq, m_State.Mode, m_State.TuneStep, m_State.m_FilterNumber,
                  m_State.Opp_radio_freq, m_State.OppMode);
    m_Memory->RecallMemFile();
    // Read after CreatePanels, because the front panel's factory may have left a callback there
    // that wants the list. The callback is tested first, since calling an empty std::function
    // throws; it is empty when there is no front panel.
    load_band_definitions(m_BandList, WorkingFile(QStringLiteral("bands.dat")));
    if (m_BandsLoaded) {
        m_BandsLoaded(m_BandList);
    }
    InitializeTXOpsWindow();

    // The port follows once the panels, the memory file and the bands are in place, so that
    // replies and port notices find a finished window.
    InitializeCommPort();
    WakeUpRadio();
    FrequencyToIndex(m_State.radio_freq);
    UpdateCommandStates();
    // Network clients are served from the state and the panel, so the server starts when both are
    // complete, and the destructor takes it down first.
    StartNetworkControl();
}

// Makes an action owned by the window and files it under its id. The lambda drops the checked flag
// that triggered carries, as handlers take no argument. The caller still has to add the action to
// a menu or to the window; a shortcut has no effect until then.
QAction* CMainWin::AddCommand(int id, const QString& text, std::function<void()> handler) {
    auto* action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    // A second registration under the same id would replace this entry while the older action
    // lived on, so ids must be distinct.
    m_Commands[id] = action;
    return action;
}

// Gives null for an unknown id. Callers that dereference the result at once rely on CreateMenus
// and CreateKeys having registered it.
QAction* CMainWin::Command(int id) const {
    const auto it = m_Commands.find(id);
    return it == m_Commands.end() ? nullptr : it->second;
}

void CMainWin::CreateMenus() {
    // Alt+F tunes FM, so the File menu has no mnemonic of its own.
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    // New has no step of its own: it runs CloseFile just as Close does, so a change there alters
    // both.
    file->addAction(
        AddCommand(ID_FILE_NEW, QStringLiteral("New"), [this] { m_Memory->CloseFile(); }));
    file->addAction(
        AddCommand(ID_FILE_OPEN, QStringLiteral("Open"), [this] { m_Memory->OpenFile(); }));
    file->addAction(
        AddCommand(ID_FILE_CLOSE, QStringLiteral("&Close"), [this] { m_Memory->CloseFile(); }));
    file->addAction(
        AddCommand(ID_FILE_SAVE, QStringLiteral("&Save"), [this] { m_Memory->SaveFile(); }));
    file->addAction(
        AddCommand(ID_FILE_SAVEAS, QStringLiteral("Save &As"), [this] { m_Memory->SaveAsFile(); }));
    file->addSeparator();
    file->addAction(
        AddCommand(ID_FILE_IMPORT, QStringLiteral("&Import"), [this] { m_Memory->ImportFile(); }));
    file->addAction(
        AddCommand(ID_FILE_EXPORT, QStringLiteral("&Export"), [this] { m_Memory->ExportFile(); }));
    file->addSeparator();
    file->addAction(AddCommand(ID_FILE_QUIT, QStringLiteral("&Quit"), [this] { OnExit(); }));
    // Both save actions have to be registered by now, since their pointers are looked up here and
    // handed to the binding.
    BindMemoryMenuActions(*m_Memory, Command(ID_FILE_SAVE), Command(ID_FILE_SAVEAS));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(
        AddCommand(ID_VIEW_RADIO, QStringLiteral("&Radio"), [this] { OnViewShortWave(); }));
    view->addAction(AddCommand(ID_VIEW_MEMORIES, QStringLiteral("&Memories"),
                               [this] { OnViewStationPanel(); }));
    view->addAction(
        AddCommand(ID_VIEW_SPECTRUM, QStringLiteral("S&pectrum"), [this] { OnViewSweepPanel(); }));
    view->addAction(AddCommand(ID_VIEW_SETTINGS, QStringLiteral("&Settings"),
                               [this] { ViewTransmitOptions(); }));
    // Left out of the menu: the control bar's Settings button triggers this one. It runs the same
    // handler as the menu item but is not made checkable below.
    AddCommand(ID_VIEW_SETTINGS_BAR, QStringLiteral("Settings"), [this] { ViewTransmitOptions(); });
    view->addSeparator();
    view->addAction(AddCommand(ID_VIEW_TOPMOST, QStringLiteral("Al&ways On Top"),
                               [this] { ToggleTopMostSelection(); }));
    view->addAction(AddCommand(ID_VIEW_CONTROLBAR, QStringLiteral("&Control Bar"),
                               [this] { OnViewControlBar(); }));
    QAction* monitor = AddCommand(ID_VIEW_MONITOR, QStringLiteral("&Traffic Monitor"),
                                  [this] { OnViewMonitorBar(); });
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    monitor->setShortcutContext(Qt::WindowShortcut);
    addAction(monitor);  // the key works with the menu bar hidden too
    view->addAction(monitor);
    view->addSeparator();
    view->addAction(
        AddCommand(ID_VIEW_TIME, QStringLiteral("Time/ UTC"), [this] { ShowTimeDialog(); }));
    view->addSeparator();
    view->addAction(AddCommand(ID_VIEW_LOG, QStringLiteral("Reception &Log"), [this] {
        // The action is made before CreateLogbook runs, so the logbook can still be null here.
        if (m_Logbook) {
            m_Logbook->ToggleLogWindow();
        }
    }));
    view->addAction(AddCommand(ID_VIEW_ONAIR, QStringLiteral("On the &Air"), [this] {
        if (m_Logbook) {
            m_Logbook->ToggleOnAirWindow();
        }
    }));
    // The call sign lookup has no menu item; the control bar's "Call" toggles it.
    AddCommand(ID_VIEW_CALL, QStringLiteral("Call"), [this] { OnViewCallLookup(); });
    // Qt flips the mark of a checkable action before its handler runs. UpdateCommandStates then
    // sets the mark to what the windows really show, so a command that changed nothing does not
    // leave a wrong mark.
    for (int id :
         {ID_VIEW_RADIO, ID_VIEW_MEMORIES, ID_VIEW_SPECTRUM, ID_VIEW_SETTINGS, ID_VIEW_TOPMOST,
          ID_VIEW_CONTROLBAR, ID_VIEW_MONITOR, ID_VIEW_LOG, ID_VIEW_ONAIR}) {
        Command(id)->setCheckable(true);
    }
    // A sub-window can also be closed by its own caption, without any of these commands, so the
    // marks are refreshed whenever the menu opens.
    connect(view, &QMenu::aboutToShow, this, &CMainWin::UpdateCommandStates);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(AddCommand(ID_HELP_CONTENTS, QStringLiteral("&Receiver Controls"),
                               [this] { ReceiverHelp(); }));
    help->addAction(AddCommand(ID_HELP_TROUBLE, QStringLiteral("&Troubleshooting"),
                               [this] { TroubleShootingHelp(); }));
    help->addSeparator();
    help->addAction(AddCommand(ID_HELP_ABOUT, QStringLiteral("&About"), [this] { OnAbout(); }));
    Command(ID_HELP_CONTENTS)->setShortcut(QKeySequence(Qt::Key_F1));
    Command(ID_HELP_CONTENTS)->setShortcutContext(Qt::WindowShortcut);
}

void CMainWin::CreateKeys() {
    // The keys work wherever the focus is inside the main window, so the arrow keys keep
    // tuning after a click on a panel; a text field that edits with them keeps them.
    struct Key {
        int id;
        QKeySequence key;
        void (CMainWin::*handler)();
    };
    const Key keys[] = {
        {ID_KEY_EXIT, QKeySequence(Qt::ALT | Qt::Key_X), &CMainWin::OnExit},
        {ID_MUTE, QKeySequence(Qt::ALT | Qt::Key_M), &CMainWin::MuteAudio},
        {ID_VOLUME_UP, QKeySequence(Qt::CTRL | Qt::Key_Right), &CMainWin::IncreaseVolume},
        {ID_VOLUME_DOWN, QKeySequence(Qt::CTRL | Qt::Key_Left), &CMainWin::DecreaseVolume},
        {ID_STEP_UP, QKeySequence(Qt::Key_Up), &CMainWin::IncreaseStep},
        {ID_STEP_DOWN, QKeySequence(Qt::Key_Down), &CMainWin::DecreaseStep},
        {ID_TUNE_UP, QKeySequence(Qt::Key_Right), &CMainWin::KeyTuneUp},
        {ID_TUNE_DOWN, QKeySequence(Qt::Key_Left), &CMainWin::KeyTuneDown},
        {ID_MODE_AM, QKeySequence(Qt::ALT | Qt::Key_A), &CMainWin::SetModeAM},
        {ID_MODE_USB, QKeySequence(Qt::ALT | Qt::Key_U), &CMainWin::SetModeUSB},
        {ID_MODE_LSB, QKeySequence(Qt::ALT | Qt::Key_L), &CMainWin::SetModeLSB},
        {ID_MODE_CW, QKeySequence(Qt::ALT | Qt::Key_C), &CMainWin::SetModeCW},
        {ID_MODE_FM, QKeySequence(Qt::ALT | Qt::Key_F), &CMainWin::SetModeFM},
    };
    // Ctrl+L logs the reception now, wherever the focus is in the program.
    QAction* logNow = AddCommand(ID_LOG_NOW, QStringLiteral("Log Reception"), [this] {
        if (m_Logbook) {
            m_Logbook->LogReceptionNow();
        }
    });
    logNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    logNow->setShortcutContext(Qt::ApplicationShortcut);
    // The action sits in no menu, so it is added to the window itself; otherwise its shortcut
    // would not work.
    addAction(logNow);
    for (const Key& k : keys) {
        // The lambda keeps its own copy of the member pointer. A reference to k would dangle, as
        // the array goes when this method returns.
        auto handler = k.handler;
        QAction* action = AddCommand(k.id, QString(), [this, handler] { (this->*handler)(); });
        action->setShortcut(k.key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void CMainWin::CreateControlBar() {
    m_ControlBar = new QToolBar(QStringLiteral("Control Bar"), this);
    m_ControlBar->setObjectName(QStringLiteral("ControlBar"));
    m_ControlBar->setMovable(false);
    m_ControlBar->setFloatable(false);
    auto* bar = new QWidget(m_ControlBar);
    bar->setFixedSize(dlu::X(382), dlu::Y(25));
    // The bar's layout was made for an 8-point dialog font.
    QFont barFont = bar->font();
    barFont.setPixelSize(11);
    bar->setFont(barFont);
    struct Button {
        const char* text;
        int x, width, command;
    };
    // Positions and widths are in dialog units, with a gap of 2 between neighbours: Radio starts
    // at 5, is 30 wide and ends at 35, so Sweep starts at 37. Log ends at 261 and the status field
    // starts at 263, so another button means moving the field and widening the bar.
    const Button buttons[] = {
        {"Radio", 5, 30, ID_VIEW_RADIO},      {"Sweep", 37, 30, ID_VIEW_SPECTRUM},
        {"Memory", 69, 30, ID_VIEW_MEMORIES}, {"Settings", 101, 30, ID_VIEW_SETTINGS_BAR},
        {"Time", 133, 25, ID_VIEW_TIME},      {"Mute", 160, 25, ID_MUTE},
        {"Call", 187, 25, ID_VIEW_CALL},      {"Exit", 214, 25, ID_FILE_QUIT},
        {"Log", 241, 20, ID_VIEW_LOG},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), bar);
        button->setObjectName(QStringLiteral("ControlBar") + QString::fromLatin1(b.text));
        button->setGeometry(dlu::Rect(b.x, 5, b.width, 15));
        // A click leaves the keyboard focus where it was, so the digit and arrow keys go on
        // working as before.
        button->setFocusPolicy(Qt::NoFocus);
        widgets::FitControlText(button);
        QAction* action = Command(b.command);
        // The button triggers the action instead of calling the handler, so it behaves exactly
        // like the menu item or key with the same id.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        button->setEnabled(action->isEnabled());
        // The enabled state can change later: CreatePanels runs after this and disables the Radio
        // action when there is no radio window. The button follows through this signal.
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
    }
    m_ControlBarField = new QLineEdit(bar);
    m_ControlBarField->setObjectName(QStringLiteral("ControlBarField"));
    // No visible label names the field, so a screen reader gets a name for it here.
    m_ControlBarField->setAccessibleName(QStringLiteral("Receiver status"));
    m_ControlBarField->setGeometry(dlu::Rect(263, 9, 110, 12));
    m_ControlBar->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, m_ControlBar);
}

void CMainWin::CreateMonitorBar() {
    m_MonitorDock = new QDockWidget(QStringLiteral("Traffic Monitor"), this);
    m_MonitorDock->setObjectName(QStringLiteral("MonitorDock"));
    m_MonitorBar = new CMonitorBar(m_MonitorDock);
    m_MonitorDock->setWidget(m_MonitorBar);
    addDockWidget(Qt::LeftDockWidgetArea, m_MonitorDock);
    m_MonitorDock->hide();
    // The panels sit at fixed places in the client area: a docked monitor would push
    // them all aside, so it opens floating, and the operator may dock it by its caption.
    CMonitorBar::MakeFloating(*m_MonitorDock);
    // This signal also comes when the operator closes the monitor by its caption. OnViewMonitorBar
    // relies on it too, as it does not update the marks itself.
    connect(m_MonitorDock, &QDockWidget::visibilityChanged, this, &CMainWin::UpdateCommandStates);
    connect(m_MonitorBar, &CMonitorBar::clearRequested, this, &CMainWin::OnClearMonitorWindow);
}

// Puts a panel into a sub-window of the client area and returns it hidden; the caller decides
// whether to show it. A saved corner replaces only the default position, while the size still
// comes from defaultRect.
QMdiSubWindow* CMainWin::AddPanelWindow(QWidget* widget, const QRect& defaultRect,
                                        const std::optional<settingsfmt::WindowCorner>& location,
                                        const QString& title) {
    widget->setFont(m_SmallFont);
    QMdiSubWindow* sub = m_ClientArea->addSubWindow(widget, Qt::SubWindow);
    sub->setWindowTitle(title);
    // Closing must only hide the window, because the main window keeps plain pointers to it and
    // TogglePanel shows it again.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The rectangle is the panel's client area; the sub-window's frame and caption come
    // on top of it.
    const QStyle* style = sub->style();
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    widget->resize(defaultRect.size());
    // The width gains a frame on both sides, the height the caption and the bottom frame. With a
    // frame of 4 and a caption of 24, the memory panel's 450 by 240 becomes 458 by 268.
    sub->resize(defaultRect.width() + 2 * frame, defaultRect.height() + caption + frame);
    sub->move(location ? QPoint(location->left, location->top) : defaultRect.topLeft());
    sub->hide();
    return sub;
}

// The memory panel has to be made before the front panel, whose context carries a pointer to it.
void CMainWin::CreatePanels() {
    CreateSweepPanel();
    CreateSettingsPanel();

    // The memory panel.
    m_StationPanel =
        new CStationWnd(*m_Memory, m_Settings.status.g_station_sort, m_Settings.status.g_auto_tune);
    // The panel names itself ("Radio Memory", with the file name when there is one) as
    // it is created; its frame shows that caption.
    m_StationWindow =
        AddPanelWindow(m_StationPanel, QRect(QPoint(100, 100), QPoint(549, 339)),
                       m_Settings.windows.memory.location, m_StationPanel->windowTitle());
    connect(m_StationPanel, &CStationWnd::memorySelect, this, &CMainWin::OnMemorySelect);
    connect(m_StationPanel, &CStationWnd::focusToMainRequested, this, &CMainWin::SetFocusToMain);
    if (m_Settings.windows.memory.visible) {
        m_StationWindow->show();
    }

    CreateLookupWindow();

    // The front panel.
    if (m_Env.frontPanel) {
        // m_StationPanel is looked up at the time of the call, because the destructor sets it to
        // null while the front panel may still hold this function.
        auto addStation = [this](double freq, const QString& mode, const QString& filter) {
            if (m_StationPanel) {
                m_StationPanel->AddStationFromPanel(freq, mode, filter);
            }
        };
        FrontPanelContext context{m_State,    m_HamBands,  *this,        m_Settings,
                                  m_FreqFont, m_MiniFont,  m_TimeFont,   m_SmallFont,
                                  m_TinyFont, m_MicroFont, m_ClientArea, m_StationPanel,
                                  addStation};
        context.timeStations = [this] { ShowTimeDialog(); };
        // A factory that returns null leaves the do-nothing panel in place.
        if (IFrontPanel* panel = m_Env.frontPanel(context)) {
            m_pSwlPanel = panel;
        }
        // The context is a local that the factory fills through a reference, so its callback is
        // copied out here for OnCreate to call once the bands are read.
        m_BandsLoaded = context.bandsLoaded;
    }
    if (m_pSwlPanel->Widget()) {
        const double scx = m_Settings.windows.scx;
        const double scy = m_Settings.windows.scy;
        // With both scale factors at 1 the corners are (0, 100) and (658, 349), which makes 659 by
        // 250 pixels. One is subtracted because the second corner of a QRect still belongs to it.
        const QRect rect(
            QPoint(0, static_cast<int>(100 * scy)),
            QPoint(static_cast<int>((703 - 44) * scx) - 1, static_cast<int>(350 * scy) - 1));
        m_SwlWindow = AddPanelWindow(m_pSwlPanel->Widget(), rect, m_Settings.windows.radio.location,
                                     QStringLiteral("Radio Window"));
        if (m_Settings.windows.radio.visible) {
            m_SwlWindow->show();
        }
        // The radio window is made last, raised over the others and recorded as TopWnd. While it
        // is showing, the first Radio command therefore hides it instead of raising it.
        m_SwlWindow->raise();
        TopWnd = m_SwlWindow;
    }
    Command(ID_VIEW_RADIO)->setEnabled(m_SwlWindow != nullptr);
}

// Sets each check mark from the window it stands for, testing pointers because some windows may
// not exist. When OnCreate calls this the frame is not shown yet, so its children count as
// invisible; the View menu sets their marks right when it opens.
void CMainWin::UpdateCommandStates() {
    Command(ID_VIEW_RADIO)->setChecked(m_SwlWindow && m_SwlWindow->isVisible());
    Command(ID_VIEW_MEMORIES)->setChecked(m_StationWindow && m_StationWindow->isVisible());
    Command(ID_VIEW_SPECTRUM)->setChecked(m_SweepWindow && m_SweepWindow->isVisible());
    Command(ID_VIEW_TOPMOST)->setChecked(m_bAlwaysOnTop);
    Command(ID_VIEW_CONTROLBAR)->setChecked(m_ControlBar && m_ControlBar->isVisible());
    // isHidden tells whether the dock itself was hidden, whereas isVisible also depends on whether
    // its parents are on screen.
    Command(ID_VIEW_MONITOR)->setChecked(m_MonitorDock && !m_MonitorDock->isHidden());
    Command(ID_VIEW_LOG)
        ->setChecked(m_Logbook && m_Logbook->LogWindow() && m_Logbook->LogWindow()->isVisible());
    Command(ID_VIEW_ONAIR)
        ->setChecked(m_Logbook && m_Logbook->OnAirWindow() &&
                     m_Logbook->OnAirWindow()->isVisible());
    UpdateWindowsCommandStates();
}

// A hidden panel is shown and raised, the topmost one is hidden, and one that is visible but not
// topmost is only raised. A covered panel thus takes two presses to hide. The focus goes to the
// main window in each case, even when there is no such panel.
void CMainWin::TogglePanel(QMdiSubWindow* panel) {
    SetFocusToMain();
    if (!panel) {
        return;
    }
    if (panel->isHidden()) {
        panel->show();
        panel->raise();
        TopWnd = panel;
    } else if (TopWnd == panel) {
        // TopWnd may go on naming the hidden panel, because the next toggle tests isHidden first.
        panel->hide();
    } else {
        panel->raise();
        TopWnd = panel;
    }
    UpdateCommandStates();
}

void CMainWin::OnViewShortWave() {
    TogglePanel(m_SwlWindow);
}

void CMainWin::OnViewStationPanel() {
    TogglePanel(m_StationWindow);
}

void CMainWin::OnViewControlBar() {
    m_ControlBar->setVisible(!m_ControlBar->isVisible());
    UpdateCommandStates();
}

void CMainWin::OnViewMonitorBar() {
    m_MonitorDock->setVisible(!m_MonitorDock->isVisible());
}

void CMainWin::ToggleTopMostSelection() {
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    // Geometry, visibility and state are read before the flag changes, since hiding the window
    // would falsify the second.
    const QRect frame = geometry();
    const bool wasVisible = isVisible();
    const Qt::WindowStates states = windowState();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_bAlwaysOnTop);
    // Changing the flag hides the window; it comes back where it was.
    if (wasVisible) {
        setWindowState(states);
        // A maximised or full-screen window gets its size from its state. Setting the large
        // rectangle as its geometry would lose the size it should return to.
        if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setGeometry(frame);
        }
        show();
    }
    UpdateCommandStates();
}

void CMainWin::SetFocusToMain() {
    setFocus(Qt::OtherFocusReason);
}

void CMainWin::ReceiverHelp() {
    // m_HelpWindow is a QPointer, which turns null when the window is deleted, so a new one is
    // made after that and an existing one is reused.
    if (!m_HelpWindow) {
        m_HelpWindow = new CHelpWindow(this);
    }
    m_HelpWindow->ShowContents();
}

void CMainWin::TroubleShootingHelp() {
    if (!m_HelpWindow) {
        m_HelpWindow = new CHelpWindow(this);
    }
    m_HelpWindow->ShowTopic(kTroubleshootingTopic);
}

void CMainWin::OnAbout() {
    m_Dialogs->ShowAbout();
}

// Takes only ASCII digits and the point: '7' and '.' start a frequency entry, '-' gives false. The
// limit of 128 is needed because isDigit also accepts digits of other scripts. True tells
// keyPressEvent that the character was used.
bool CMainWin::OnChar(QChar ch) {
    if (!(ch.isDigit() && ch.unicode() < 128) && ch != QLatin1Char('.')) {
        return false;
    }
    m_pSwlPanel->StartFrequencyEntry(ch);
    return true;
}

void CMainWin::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Keys without text and combinations with Ctrl or Alt go on to the base class. Shift and the
    // keypad modifier are not excluded, so digits from the number pad count as well.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        OnChar(text.at(0))) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainWin::changeEvent(QEvent* event) {
    // While an exit password is set the window can be neither minimised out of the way
    // nor restored from its maximised size (moving and maximising still work); only Quit
    // (with the password) ends the program.
    if (event->type() == QEvent::WindowStateChange && !m_State.ExitPassword.empty()) {
        // The event carries the state before the change, while windowState() already gives the one
        // after it.
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        // Going from maximised to full screen does not count as restoring; going from maximised to
        // a normal window does.
        const bool restored =
            (old & Qt::WindowMaximized) && !(now & (Qt::WindowMaximized | Qt::WindowFullScreen));
        if ((now & Qt::WindowMinimized) || restored) {
            // The state goes back from the event loop, not from inside its own change event. The
            // minimised bit is cleared so that the window cannot be put back out of sight.
            // Returning to maximised is not a restore in the sense above, so this does not set off
            // another round.
            QTimer::singleShot(0, this,
                               [this, old] { setWindowState(old & ~Qt::WindowMinimized); });
        }
    }
    QMainWindow::changeEvent(event);
}

void CMainWin::OnMemorySelect() {
    if (m_StationPanel) {
        // Ending a sweep restores the receiver, so it comes before the recall; in the other order
        // the restored frequency could replace the recalled one.
        EndSweepForOperator();
        m_Memory->OnMemorySelect(m_StationPanel->CurrentStationData());
    }
}
