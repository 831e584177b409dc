#include "app/desktop/CMainWin.h"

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

#include "app/desktop/CommandIds.h"
#include "app/desktop/LogbookDesk.h"
#include "app/desktop/PanelPlacement.h"
#include "app/desktop/QtMainDialogs.h"
#include "services/audio/CAudioInput.h"
#include "services/memory/CMemoryDocument.h"
#include "services/recordings/CScheduledRecorder.h"
#include "ui/memory/CStationWnd.h"
#include "ui/memory/MemoryMenuBinding.h"
#include "ui/memory/QtMemoryDialogs.h"
#include "ui/widgets/ArialFont.h"
#include "ui/widgets/ControlLooks.h"
#include "ui/widgets/DialogUnits.h"
#include "ui/widgets/WidgetAccessibility.h"
#include "ui/windows/CHelpWindow.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CMonitorBar.h"
#include "ui/windows/CTransOps.h"

namespace {

// Called between the steps of building the window: a receiver started before it keeps
// its line's pace.
void YieldTo(const CMainWin::Environment& env) {
    if (env.yieldToReceiver)
        env.yieldToReceiver();
}

// The troubleshooting page of the help.
constexpr int kTroubleshootingTopic = 508;

}  // namespace

CMainWin::CMainWin() : CMainWin(Environment()) {}

CMainWin::CMainWin(Environment environment) : m_Env(std::move(environment)) {
    if (m_Env.receiver) {
        m_Receiver = std::move(m_Env.receiver);
    } else {
        // The receiver first: its port opens and its initialisation starts as soon as
        // the settings are read, before anything is drawn.
        radio::ReceiverController::Options options;
        options.workingDirectory = m_Env.workingDirectory;
        options.port = std::move(m_Env.port);
        options.simulatorPacing = m_Env.simulatorPacing;
        m_Receiver = std::make_unique<radio::ReceiverController>(std::move(options));
        m_Receiver->ReadStartSettings();
        m_Receiver->ApplyOperatingStatus();
        m_Receiver->StartReceiver();
    }
    m_Dialogs = m_Env.dialogs ? std::move(m_Env.dialogs) : std::make_unique<QtMainDialogs>(this);
    std::unique_ptr<IMemoryDialogs> memoryDialogs = m_Env.memoryDialogs
                                                        ? std::move(m_Env.memoryDialogs)
                                                        : std::make_unique<QtMemoryDialogs>(this);
    m_Memory = std::make_unique<CMemoryDocument>(std::move(memoryDialogs));
    // A recall is a request like any other origin's, read against what the receiver
    // now is.
    radio::ReceiverController* rx = m_Receiver.get();
    m_Memory->SetReceiver(&rx->Now(), [rx](const receiver::Request& r) { return rx->Submit(r); });

    connect(&m_ClockTimer, &QTimer::timeout, this, &CMainWin::OnClockTimer);
    m_NoticeTimer.setSingleShot(true);
    connect(&m_NoticeTimer, &QTimer::timeout, this, &CMainWin::RemoveTimedMessageWindow);

    // Construction: fonts, the frame.
    auto font = [](int cellHeight, int weight) {
        return widgets::ArialFont(cellHeight, weight > 0 ? weight : -1);
    };
    m_Fonts = {font(48, 0), font(25, 0),          font(17, QFont::Normal), font(14, QFont::Normal),
               font(14, 0), font(12, QFont::Bold)};
    const OperatingSettings& settings = m_Receiver->Settings();
    setWindowTitle(QString::fromLatin1(MainProgramWindowName));
    setFocusPolicy(Qt::StrongFocus);
    if (settings.windows.main.location) {
        const settingsfmt::FrameRect& r = *settings.windows.main.location;
        setGeometry(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    } else {
        resize(1024, 720);
    }
    m_ClientArea = new QMdiArea(this);
    m_ClientArea->setObjectName(QStringLiteral("ClientArea"));
    m_ClientArea->setBackground(QBrush(Qt::black));
    m_ClientArea->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(m_ClientArea);
    CreateMenus();
    YieldTo(m_Env);
    CreateKeys();
    m_Recording = std::make_unique<RecordingDesk>(
        *this, *m_Dialogs, AddCommand(ID_RECORD, QStringLiteral("Record"), [this] {
            m_Recording->ToggleRecording();
        }));
    YieldTo(m_Env);

    OnCreate();
}

CMainWin::~CMainWin() {
    // The receiver stops showing anything here and hearing from the panels before they
    // go: its views live in the client area.
    m_Receiver->disconnect(this);
    m_Receiver->SetView(nullptr);
    m_Receiver->SetStationIndex(nullptr);
    m_Receiver->SetTuningOrigin({});
    // A scheduled recording still running is logged and the tuning put back first.
    m_Recording->EndSchedule();
    m_Logbook.reset();
    // A recording still running is finished, its file whole, before the bar it shows on goes.
    m_Recording.reset();
    m_ClockTimer.stop();
    m_NoticeTimer.stop();
    m_pSwlPanel = nullptr;
    m_Panels = Panels();
    // Tearing the sub-windows down moves the keyboard focus, which would take over a
    // half-typed frequency and report it (a question, a retune) from windows that are
    // going: nothing they emit from here on is heard.
    if (m_ClientArea) {
        for (QObject* child : m_ClientArea->findChildren<QObject*>()) {
            child->blockSignals(true);
        }
    }
    delete m_ClientArea;
    m_ClientArea = nullptr;
    // Network clients are served from the receiver's state until here.
    m_Receiver.reset();
}

void CMainWin::ShowFrame() {
    if (m_Receiver->Settings().windows.main.maximize) {
        showMaximized();
    } else {
        showNormal();
    }
    SetFocusToMain();
}

void CMainWin::ConnectReceiver() {
    radio::ReceiverController& r = *m_Receiver;
    radiolink::SerialLink& link = r.Link();
    connect(&link, &radiolink::SerialLink::sentText, this, [this](const QString& text) {
        if (m_Bars.monitorDock && m_Bars.monitorDock->isVisible()) {
            m_Bars.monitor->AddToDataOutWindow(text);
        }
    });
    connect(&link, &radiolink::SerialLink::receivedText, this, [this](const QString& text) {
        if (m_Bars.monitorDock && m_Bars.monitorDock->isVisible()) {
            m_Bars.monitor->AddToDataInWindow(text);
        }
    });
    connect(&r, &radio::ReceiverController::meterText, this,
            [this](const QString& text) { m_Bars.monitor->AddToDataInWindow(text); });
    connect(&r, &radio::ReceiverController::notice, this, &CMainWin::OnNotice);
    // The control bar says so while the line is away or the receiver does not answer.
    connect(&r, &radio::ReceiverController::linkStatusChanged, this, [this](LinkStatus status) {
        if (m_Bars.controlField) {
            (void)status;
            m_Bars.controlField->setText(
                QString::fromStdString(m_Receiver->Presence().StatusText()));
        }
    });
    connect(&r, &radio::ReceiverController::focusToViewRequested, this, &CMainWin::SetFocusToMain);
    connect(&r.Network(), &radio::NetworkHost::settingsChanged, this,
            [this](const NetworkControlSettings& settings) {
                if (m_Panels.settings) {
                    m_Panels.settings->SetNetworkControl(settings);
                }
            });
}

void CMainWin::OnCreate() {
    LoadHamCallSupport();
    YieldTo(m_Env);
    CreateControlBar();
    YieldTo(m_Env);
    CreateMonitorBar();
    YieldTo(m_Env);
    CreatePanels();
    CreateDesktopKeys();
    YieldTo(m_Env);
    // The reception log, the on-air list and the survey.
    // The log lives next to the settings file.
    m_Logbook = std::make_unique<LogbookDesk>(
        *this, m_Receiver->SettingsFile().FileBeside(QStringLiteral("receptions.db")));
    // The survey tunes the receiver on its own, as the sweep does.
    LogbookDesk* desk = m_Logbook.get();
    m_Receiver->SetTuningOrigin(
        {[desk](PanelValues& values) { return desk->GuardPanelChange(values); },
         [desk] { desk->MuteChanged(); }, [desk] { return desk->OperatorTuning(); }});

    ConnectReceiver();
    ApplyPanelSettings();
    m_Recording->StartSchedule();
    YieldTo(m_Env);

    m_Receiver->SetStationIndex(m_Memory.get());
    m_Memory->RecallMemFile();
    YieldTo(m_Env);
    load_band_definitions(m_BandList,
                          m_Receiver->SettingsFile().FileBeside(QStringLiteral("bands.dat")));
    if (m_BandsLoaded) {
        m_BandsLoaded(m_BandList);
    }
    m_Receiver->ShowStationAtFrequency();
    UpdateCommandStates();
    // What the receiver said before there was a window to show it.
    for (const radio::Notice& notice : m_Receiver->TakeUnheardNotices()) {
        OnNotice(notice);
    }
    m_Bars.controlField->setText(QString::fromStdString(m_Receiver->Presence().StatusText()));
    // The poll keeps its rhythm from here: the ticks due while the window was being
    // built are not made up in a burst.
    m_Receiver->Poll().RestartRhythm();
}

QAction* CMainWin::AddCommand(int id, const QString& text, std::function<void()> handler) {
    auto* action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    m_Commands[id] = action;
    return action;
}

QAction* CMainWin::Command(int id) const {
    const auto it = m_Commands.find(id);
    return it == m_Commands.end() ? nullptr : it->second;
}

void CMainWin::CreateMenus() {
    // Alt+F tunes FM, so the File menu has no mnemonic of its own.
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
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
    BindMemoryMenuActions(*m_Memory, Command(ID_FILE_SAVE), Command(ID_FILE_SAVEAS));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // Adapters come and go: the port list is taken afresh whenever the panel opens.
    const auto viewSettings = [this] {
        if (m_Panels.settingsWindow && m_Panels.settingsWindow->isHidden()) {
            RefreshTxOpsPortList();
        }
        TogglePanel(m_Panels.settingsWindow);
    };
    view->addAction(AddCommand(ID_VIEW_RADIO, QStringLiteral("&Radio"),
                               [this] { TogglePanel(m_Panels.radio); }));
    view->addAction(AddCommand(ID_VIEW_MEMORIES, QStringLiteral("&Memories"),
                               [this] { TogglePanel(m_Panels.memoryWindow); }));
    view->addAction(AddCommand(ID_VIEW_SPECTRUM, QStringLiteral("S&pectrum"),
                               [this] { TogglePanel(m_Panels.sweepWindow); }));
    view->addAction(AddCommand(ID_VIEW_SETTINGS, QStringLiteral("&Settings"), viewSettings));
    AddCommand(ID_VIEW_SETTINGS_BAR, QStringLiteral("Settings"), viewSettings);
    view->addSeparator();
    view->addAction(AddCommand(ID_VIEW_TOPMOST, QStringLiteral("Al&ways On Top"),
                               [this] { ToggleTopMostSelection(); }));
    view->addAction(AddCommand(ID_VIEW_CONTROLBAR, QStringLiteral("&Control Bar"), [this] {
        m_Bars.control->setVisible(!m_Bars.control->isVisible());
        UpdateCommandStates();
    }));
    QAction* monitor = AddCommand(ID_VIEW_MONITOR, QStringLiteral("&Traffic Monitor"), [this] {
        m_Bars.monitorDock->setVisible(!m_Bars.monitorDock->isVisible());
    });
    monitor->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    monitor->setShortcutContext(Qt::WindowShortcut);
    addAction(monitor);  // the key works with the menu bar hidden too
    view->addAction(monitor);
    view->addSeparator();
    view->addAction(
        AddCommand(ID_VIEW_TIME, QStringLiteral("Time/ UTC"), [this] { ShowTimeDialog(); }));
    view->addSeparator();
    view->addAction(AddCommand(ID_VIEW_LOG, QStringLiteral("Reception &Log"), [this] {
        if (m_Logbook) {
            m_Logbook->ToggleLogWindow();
        }
    }));
    view->addAction(AddCommand(ID_VIEW_ONAIR, QStringLiteral("On the &Air"), [this] {
        if (m_Logbook) {
            m_Logbook->ToggleOnAirWindow();
        }
    }));
    view->addAction(AddCommand(ID_VIEW_SCHEDULE, QStringLiteral("Scheduled &Recordings..."),
                               [this] { m_Recording->ShowSchedule(); }));
    // The call sign lookup has no menu item; the control bar's "Call" toggles it.
    AddCommand(ID_VIEW_CALL, QStringLiteral("Call"), [this] {
        if (!m_CallBook.Ready() || !m_Panels.lookupWindow) {
            return;
        }
        TogglePanel(m_Panels.lookupWindow);
        if (!m_Panels.lookupWindow->isHidden() && m_Panels.top == m_Panels.lookupWindow) {
            m_ClientArea->setActiveSubWindow(m_Panels.lookupWindow);
            m_Panels.lookup->FocusCallField();
        }
    });
    for (int id :
         {ID_VIEW_RADIO, ID_VIEW_MEMORIES, ID_VIEW_SPECTRUM, ID_VIEW_SETTINGS, ID_VIEW_TOPMOST,
          ID_VIEW_CONTROLBAR, ID_VIEW_MONITOR, ID_VIEW_LOG, ID_VIEW_ONAIR}) {
        Command(id)->setCheckable(true);
    }
    connect(view, &QMenu::aboutToShow, this, &CMainWin::UpdateCommandStates);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(
        AddCommand(ID_HELP_CONTENTS, QStringLiteral("&Receiver Controls"), [this] { Help(0); }));
    help->addAction(AddCommand(ID_HELP_TROUBLE, QStringLiteral("&Troubleshooting"),
                               [this] { Help(kTroubleshootingTopic); }));
    help->addSeparator();
    help->addAction(
        AddCommand(ID_HELP_ABOUT, QStringLiteral("&About"), [this] { m_Dialogs->ShowAbout(); }));
    Command(ID_HELP_CONTENTS)->setShortcut(QKeySequence(Qt::Key_F1));
    Command(ID_HELP_CONTENTS)->setShortcutContext(Qt::WindowShortcut);
}

void CMainWin::CreateKeys() {
    // The keys work wherever the focus is inside the main window, so the arrow keys keep
    // tuning after a click on a panel; a text field that edits with them keeps them.
    radio::ReceiverController* r = m_Receiver.get();
    struct Key {
        int id;
        QKeySequence key;
        std::function<void()> handler;
    };
    // Each key is a request of the keys' own, relative to what the receiver holds.
    auto key = [r](std::function<void(receiver::Request&)> fill) {
        return [r, fill] {
            receiver::Request request;
            request.origin = receiver::Origin::Keys;
            fill(request);
            r->Submit(request);
        };
    };
    auto mode = [key](char code) { return key([code](auto& q) { q.chooseMode = code; }); };
    const Key keys[] = {
        {ID_KEY_EXIT, QKeySequence(Qt::ALT | Qt::Key_X), [this] { OnExit(); }},
        {ID_MUTE, QKeySequence(Qt::ALT | Qt::Key_M), key([](auto& q) { q.toggleMute = true; })},
        {ID_VOLUME_UP, QKeySequence(Qt::CTRL | Qt::Key_Right),
         key([](auto& q) { q.volumeChange = 1; })},
        {ID_VOLUME_DOWN, QKeySequence(Qt::CTRL | Qt::Key_Left),
         key([](auto& q) { q.volumeChange = -1; })},
        {ID_STEP_UP, QKeySequence(Qt::Key_Up), key([](auto& q) { q.stepChange = 1; })},
        {ID_STEP_DOWN, QKeySequence(Qt::Key_Down), key([](auto& q) { q.stepChange = -1; })},
        {ID_TUNE_UP, QKeySequence(Qt::Key_Right), key([](auto& q) { q.tuneSteps = 1; })},
        {ID_TUNE_DOWN, QKeySequence(Qt::Key_Left), key([](auto& q) { q.tuneSteps = -1; })},
        {ID_MODE_AM, QKeySequence(Qt::ALT | Qt::Key_A), mode('0')},
        {ID_MODE_USB, QKeySequence(Qt::ALT | Qt::Key_U), mode('1')},
        {ID_MODE_LSB, QKeySequence(Qt::ALT | Qt::Key_L), mode('2')},
        {ID_MODE_CW, QKeySequence(Qt::ALT | Qt::Key_C), mode('3')},
        {ID_MODE_FM, QKeySequence(Qt::ALT | Qt::Key_F), mode('4')},
    };
    // Ctrl+L logs the reception now, wherever the focus is in the program.
    QAction* logNow = AddCommand(ID_LOG_NOW, QStringLiteral("Log Reception"), [this] {
        if (m_Logbook) {
            m_Logbook->LogReceptionNow();
        }
    });
    logNow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    logNow->setShortcutContext(Qt::ApplicationShortcut);
    addAction(logNow);
    for (const Key& k : keys) {
        QAction* action = AddCommand(k.id, QString(), k.handler);
        action->setShortcut(k.key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void CMainWin::CreateControlBar() {
    m_Bars.control = new QToolBar(QStringLiteral("Control Bar"), this);
    m_Bars.control->setObjectName(QStringLiteral("ControlBar"));
    m_Bars.control->setMovable(false);
    m_Bars.control->setFloatable(false);
    auto* bar = new QWidget(m_Bars.control);
    bar->setFixedSize(dlu::X(382), dlu::Y(25));
    // The bar's layout was made for an 8-point dialog font.
    QFont barFont = bar->font();
    barFont.setPixelSize(11);
    bar->setFont(barFont);
    struct Button {
        const char* text;
        int x, width, command;
        const char* tip;
    };
    const Button buttons[] = {
        {"Radio", 5, 30, ID_VIEW_RADIO, "Show or hide the front panel"},
        {"Sweep", 37, 30, ID_VIEW_SPECTRUM, "Show or hide the sweep panel"},
        {"Memory", 69, 30, ID_VIEW_MEMORIES, "Show or hide the station memories"},
        {"Settings", 101, 30, ID_VIEW_SETTINGS_BAR, "Show or hide the settings panel"},
        {"Time", 133, 25, ID_VIEW_TIME, "Tune the time stations"},
        {"Mute", 160, 25, ID_MUTE, "Mute or un-mute the receiver (Alt+M)"},
        {"Call", 187, 25, ID_VIEW_CALL, "Look up a call sign"},
        {"Exit", 214, 25, ID_FILE_QUIT, "Quit the program (Alt+X, Ctrl+Q)"},
        {"Log", 241, 20, ID_VIEW_LOG, "Show or hide the reception log (Ctrl+L logs now)"},
    };
    QVector<QWidget*> barButtons;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), bar);
        button->setObjectName(QStringLiteral("ControlBar") + QString::fromLatin1(b.text));
        button->setGeometry(dlu::Rect(b.x, 5, b.width, 15));
        // Reached by Tab; a click leaves the focus where the arrow keys tune.
        button->setFocusPolicy(Qt::TabFocus);
        button->setToolTip(QString::fromLatin1(b.tip));
        barButtons.push_back(button);
        QAction* action = Command(b.command);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
    }
    // The row of buttons in one face and size.
    widgets::ShareControlFont(barButtons, barFont);
    m_Bars.controlField = new QLineEdit(bar);
    m_Bars.controlField->setObjectName(QStringLiteral("ControlBarField"));
    m_Bars.controlField->setAccessibleName(QStringLiteral("Receiver status"));
    // A status text: read (and reached by Tab), not typed into.
    m_Bars.controlField->setReadOnly(true);
    widgets::SetSpokenCaption(m_Bars.controlField, QStringLiteral("Receiver status"));
    m_Bars.controlField->setFocusPolicy(Qt::TabFocus);
    {
        QPalette pal = m_Bars.controlField->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        m_Bars.controlField->setPalette(pal);
    }
    m_Bars.controlField->setGeometry(dlu::Rect(263, 9, 110, 12));
    m_Bars.control->addWidget(bar);
    m_Recording->AddControls();
    addToolBar(Qt::TopToolBarArea, m_Bars.control);
}

void CMainWin::CreateMonitorBar() {
    m_Bars.monitorDock = new QDockWidget(QStringLiteral("Traffic Monitor"), this);
    m_Bars.monitorDock->setObjectName(QStringLiteral("MonitorDock"));
    m_Bars.monitor = new CMonitorBar(m_Bars.monitorDock);
    m_Bars.monitorDock->setWidget(m_Bars.monitor);
    addDockWidget(Qt::LeftDockWidgetArea, m_Bars.monitorDock);
    m_Bars.monitorDock->hide();
    // The panels sit at fixed places in the client area: a docked monitor would push
    // them all aside, so it opens floating, and the operator may dock it by its caption.
    CMonitorBar::MakeFloating(*m_Bars.monitorDock);
    connect(m_Bars.monitorDock, &QDockWidget::visibilityChanged, this,
            &CMainWin::UpdateCommandStates);
    connect(m_Bars.monitor, &CMonitorBar::clearRequested, this, [this] {
        m_Receiver->Link().FlushReceive();
        m_Receiver->Link().FlushTransmit();
        m_Bars.monitor->ClearLists();
    });
}

QMdiSubWindow* CMainWin::AddPanelWindow(QWidget* widget, const QRect& defaultRect,
                                        const std::optional<settingsfmt::WindowCorner>& location,
                                        const QString& title) {
    widget->setFont(m_Fonts.small);
    QMdiSubWindow* sub = m_ClientArea->addSubWindow(widget, Qt::SubWindow);
    sub->setWindowTitle(title);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The rectangle is the panel's client area; the sub-window's frame and caption come
    // on top of it.
    const QStyle* style = sub->style();
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    widget->resize(defaultRect.size());
    sub->resize(defaultRect.width() + 2 * frame, defaultRect.height() + caption + frame);
    sub->move(location ? QPoint(location->left, location->top) : defaultRect.topLeft());
    sub->hide();
    if (!location && !(m_pSwlPanel && m_pSwlPanel->Widget() == widget)) {
        PlaceWhenFirstShown(sub);
    }
    return sub;
}

void CMainWin::PlaceWhenFirstShown(QMdiSubWindow* panel) {
    if (!m_Placement) {
        m_Placement = new PanelPlacement(
            m_ClientArea, [this] { return m_Panels.radio; }, this);
    }
    m_Placement->PlaceOnFirstShow(panel);
}

void CMainWin::CreatePanels() {
    const OperatingSettings& settings = m_Receiver->Settings();
    CreateSweepPanel();
    YieldTo(m_Env);
    CreateSettingsPanel();
    YieldTo(m_Env);

    // The memory panel.
    m_Panels.memory =
        new CStationWnd(*m_Memory, settings.status.g_station_sort, settings.status.g_auto_tune);
    // The panel names itself ("Radio Memory", with the file name when there is one) as
    // it is created; its frame shows that caption.
    m_Panels.memoryWindow =
        AddPanelWindow(m_Panels.memory, QRect(QPoint(100, 100), QPoint(549, 339)),
                       settings.windows.memory.location, m_Panels.memory->windowTitle());
    connect(m_Panels.memory, &CStationWnd::memorySelect, this, [this] {
        if (m_Panels.memory) {
            m_Memory->OnMemorySelect(m_Panels.memory->CurrentStationData());
        }
    });
    connect(m_Panels.memory, &CStationWnd::focusToMainRequested, this, &CMainWin::SetFocusToMain);
    if (settings.windows.memory.visible) {
        m_Panels.memoryWindow->show();
    }

    CreateLookupWindow();
    YieldTo(m_Env);
    CreateFrontPanel();
}

void CMainWin::CreateFrontPanel() {
    const OperatingSettings& settings = m_Receiver->Settings();
    if (m_Env.frontPanel) {
        auto addStation = [this](double freq, const QString& mode, const QString& filter) {
            if (m_Panels.memory) {
                m_Panels.memory->AddStationFromPanel(freq, mode, filter);
            }
        };
        FrontPanelContext context{m_Receiver->Now(), m_Receiver->HamBands(), settings,
                                  m_Fonts.freq,      m_Fonts.mini,           m_Fonts.time,
                                  m_Fonts.small,     m_Fonts.tiny,           m_Fonts.micro,
                                  m_ClientArea,      m_Panels.memory,        addStation};
        context.timeStations = [this] { ShowTimeDialog(); };
        context.submit = [this](const receiver::Request& r) { return m_Receiver->Submit(r); };
        context.mute = [this] {
            receiver::Request mute;
            mute.origin = receiver::Origin::Panel;
            mute.toggleMute = true;
            m_Receiver->Submit(mute);
        };
        context.sendToCompanion = [this] { m_Receiver->SendFreqToOstrel(); };
        context.focusToMain = [this] { SetFocusToMain(); };
        m_pSwlPanel = m_Env.frontPanel(context);
        m_BandsLoaded = context.bandsLoaded;
    }
    if (m_pSwlPanel && m_pSwlPanel->Widget()) {
        const double scx = settings.windows.scx;
        const double scy = settings.windows.scy;
        const QRect rect(
            QPoint(0, static_cast<int>(100 * scy)),
            QPoint(static_cast<int>((703 - 44) * scx) - 1, static_cast<int>(350 * scy) - 1));
        m_Panels.radio =
            AddPanelWindow(m_pSwlPanel->Widget(), rect, settings.windows.radio.location,
                           QStringLiteral("Radio Window"));
        if (settings.windows.radio.visible) {
            m_Panels.radio->show();
        }
        m_Panels.radio->raise();
        m_Panels.top = m_Panels.radio;
    }
    Command(ID_VIEW_RADIO)->setEnabled(m_Panels.radio != nullptr);
}

void CMainWin::UpdateCommandStates() {
    Command(ID_VIEW_RADIO)->setChecked(m_Panels.radio && m_Panels.radio->isVisible());
    Command(ID_VIEW_MEMORIES)
        ->setChecked(m_Panels.memoryWindow && m_Panels.memoryWindow->isVisible());
    Command(ID_VIEW_SPECTRUM)
        ->setChecked(m_Panels.sweepWindow && m_Panels.sweepWindow->isVisible());
    Command(ID_VIEW_TOPMOST)->setChecked(m_bAlwaysOnTop);
    Command(ID_VIEW_CONTROLBAR)->setChecked(m_Bars.control && m_Bars.control->isVisible());
    Command(ID_VIEW_SETTINGS)
        ->setChecked(m_Panels.settingsWindow && !m_Panels.settingsWindow->isHidden());
    Command(ID_VIEW_MONITOR)->setChecked(m_Bars.monitorDock && !m_Bars.monitorDock->isHidden());
    Command(ID_VIEW_LOG)
        ->setChecked(m_Logbook && m_Logbook->LogWindow() && m_Logbook->LogWindow()->isVisible());
    Command(ID_VIEW_ONAIR)
        ->setChecked(m_Logbook && m_Logbook->OnAirWindow() &&
                     m_Logbook->OnAirWindow()->isVisible());
}

void CMainWin::TogglePanel(QMdiSubWindow* panel) {
    SetFocusToMain();
    if (!panel) {
        return;
    }
    if (panel->isHidden()) {
        panel->show();
        panel->raise();
        m_Panels.top = panel;
    } else if (m_Panels.top == panel) {
        panel->hide();
    } else {
        panel->raise();
        m_Panels.top = panel;
    }
    UpdateCommandStates();
}

void CMainWin::ToggleTopMostSelection() {
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    const QRect frame = geometry();
    const bool wasVisible = isVisible();
    const Qt::WindowStates states = windowState();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_bAlwaysOnTop);
    // Changing the flag hides the window; it comes back where it was.
    if (wasVisible) {
        setWindowState(states);
        if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setGeometry(frame);
        }
        show();
    }
    UpdateCommandStates();
}

void CMainWin::Help(int topic) {
    if (!m_Panels.help) {
        m_Panels.help = new CHelpWindow(this);
    }
    if (topic == 0) {
        // "Receiver Controls" (F1) opens the page it names.
        m_Panels.help->Show(QUrl(QStringLiteral("qrc:/help/controls.html")));
    } else {
        m_Panels.help->ShowTopic(topic);
    }
}

void CMainWin::SetFocusToMain() {
    setFocus(Qt::OtherFocusReason);
}

bool CMainWin::OnChar(QChar ch) {
    if (!(ch.isDigit() && ch.unicode() < 128) && ch != QLatin1Char('.')) {
        return false;
    }
    if (m_pSwlPanel) {
        m_pSwlPanel->StartFrequencyEntry(ch);
    }
    return true;
}

void CMainWin::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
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
    if (event->type() == QEvent::WindowStateChange && !m_Receiver->Now().ExitPassword.empty()) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = windowState();
        const bool restored =
            (old & Qt::WindowMaximized) && !(now & (Qt::WindowMaximized | Qt::WindowFullScreen));
        if ((now & Qt::WindowMinimized) || restored) {
            QTimer::singleShot(0, this,
                               [this, old] { setWindowState(old & ~Qt::WindowMinimized); });
        }
    }
    QMainWindow::changeEvent(event);
}
