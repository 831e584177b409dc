// The auxiliary windows as the main window conducts them: the settings panel and what
// its changes do to the receiver, the time-station dialog, and the call-sign lookup
// through the call-book library.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>

#include <QFileInfo>

#include "app/desktop/CMainWin.h"
#include "app/desktop/CommandIds.h"
#include "app/desktop/LogbookDesk.h"
#include "receiver/port/PortChoices.h"
#include "receiver/protocol/HexText.h"
#include "services/audio/CAudioInput.h"
#include "services/callbook/CallBookRecord.h"
#include "ui/windows/CLookupCallWnd.h"
#include "ui/windows/CMonitorBar.h"
#include "ui/windows/CTransOps.h"
#include "ui/windows/CWorldTime.h"

namespace {

// The settings page that holds the port list.
constexpr int kInterfacePage = 1;

// Port names as the operator sees them: "com1" and "COM1" are one port, device paths
// are compared as they stand.
bool SamePort(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    if (x.startsWith(QLatin1Char('/')) || y.startsWith(QLatin1Char('/'))) {
        return x == y;
    }
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- creation and the settings file ----

void CMainWin::CreateSettingsPanel() {
    m_Panels.settings = new CTransOps;
    m_Panels.settingsWindow = AddPanelWindow(
        m_Panels.settings, QRect(QPoint(100, 100), QPoint(479, 349)),
        m_Receiver->Settings().windows.txOptions.location, QStringLiteral("Transceiver Settings"));
    connect(m_Panels.settings, &CTransOps::changed, this, &CMainWin::OnTxOpsPanelChanged);
    connect(m_Panels.settings, &CTransOps::focusToMainRequested, this, &CMainWin::SetFocusToMain);
    connect(m_Panels.settings, &CTransOps::hidden, this, &CMainWin::UpdateCommandStates);
    // The sweep reads the check box when it starts.
    connect(m_Panels.settings->SweepMuteCheck(), &QCheckBox::toggled, this,
            [this](bool on) { m_Receiver->Settings().preference.bMuteDuringSweep = on ? 1 : 0; });
    // Adapters come and go: the list is taken afresh whenever the port page is shown.
    connect(m_Panels.settings->PageList(), &QListWidget::currentRowChanged, this, [this](int page) {
        if (page == kInterfacePage) {
            RefreshTxOpsPortList();
        }
    });
    if (m_Receiver->Settings().windows.txOptions.visible) {
        m_Panels.settingsWindow->show();
    }
}

void CMainWin::CreateLookupWindow() {
    m_Panels.lookup = new CLookupCallWnd;
    m_Panels.lookupWindow = AddPanelWindow(
        m_Panels.lookup,
        QRect(QPoint(100, 100),
              QSize(CLookupCallWnd::kDefaultWidth, CLookupCallWnd::kDefaultHeight)),
        m_Receiver->Settings().windows.lookup.location, QStringLiteral("Call Lookup"));
    connect(m_Panels.lookup, &CLookupCallWnd::lookupRequested, this, &CMainWin::LookupCall);
    connect(m_Panels.lookup, &CLookupCallWnd::hidden, this, &CMainWin::UpdateCommandStates);
    // Why "Call" is greyed, when it is.
    if (m_Bars.control) {
        if (auto* button =
                m_Bars.control->findChild<QPushButton*>(QStringLiteral("ControlBarCall"))) {
            if (!m_CallBook.Message().isEmpty()) {
                button->setToolTip(m_CallBook.Message());
            }
        }
    }
}

void CMainWin::CaptureWindowsSettings(OperatingSettings& settings) {
    if (m_Panels.settings) {
        m_Panels.settings->CaptureSettings(settings);
    }
    if (m_Panels.settingsWindow) {
        settings.windows.txOptions.location =
            settingsfmt::WindowCorner{m_Panels.settingsWindow->x(), m_Panels.settingsWindow->y()};
        settings.windows.txOptions.visible = !m_Panels.settingsWindow->isHidden();
    }
    // The log's windows keep their places too, once they were made.
    if (m_Logbook) {
        for (auto [window, section] :
             {std::pair{m_Logbook->LogWindow(), &settings.windows.receptionLog},
              std::pair{m_Logbook->OnAirWindow(), &settings.windows.onAir}}) {
            if (window) {
                section->location = settingsfmt::WindowCorner{window->x(), window->y()};
            }
        }
    }
}

// ---- the settings panel ----

void CMainWin::RefreshTxOpsPortList() {
    if (!m_Panels.settings) {
        return;
    }
    m_Panels.settings->LoadPortList(
        portchoices::BuildPortChoices(m_Receiver->Settings().interfaceSection.maxPort,
                                      QString::fromStdString(m_Receiver->Now().CommunicationsPort),
                                      portchoices::ScanSerialDevices(m_Env.serialByIdDirectory)));
}

void CMainWin::OnTxOpsPanelChanged() {
    if (!m_Panels.settings) {
        return;
    }
    // Only a port the operator picked moves the receiver; the port in use is left alone
    // unless it failed to open, when picking it again tries once more.
    if (const std::optional<QString> chosen = m_Panels.settings->TakeChosenPort()) {
        const bool same =
            SamePort(*chosen, QString::fromStdString(m_Receiver->Now().CommunicationsPort));
        if (!same || !m_Receiver->Link().isOpen()) {
            m_Receiver->UsePort(*chosen);
        }
    }
    receiver::Request choices;
    choices.origin = receiver::Origin::Settings;
    // A stored choice the list does not have stays as it is.
    choices.muteAtExit = m_Panels.settings->MuteChoice();
    // The panel holds the last correction that passed its check.
    choices.utcHourCorrection = m_Panels.settings->HourCorrection();
    m_Receiver->Submit(choices);
    // Network control starts afresh only when one of its own fields changed.
    const NetworkControlSettings network = m_Panels.settings->NetworkControl();
    if (network != m_Receiver->Network().Settings()) {
        m_Receiver->Network().Apply(network);
    }
    // Saved with the settings; the program serves it afresh.
    const WebPanelSettings web = m_Panels.settings->WebPanel();
    if (web != m_Receiver->Settings().web) {
        m_Receiver->Settings().web = web;
        emit webPanelSettingsChanged();
    }
    // Saved with the settings; the sound input takes it at once.
    const AudioSettings audioSettings = m_Panels.settings->Audio();
    if (audioSettings != m_Receiver->Settings().audio) {
        m_Receiver->Settings().audio = audioSettings;
        m_Recording->Audio().SetSettings(
            audioSettings, QFileInfo(m_Receiver->SettingsFile().Path()).absolutePath());
    }
}

// ---- the time stations ----

void CMainWin::ShowTimeDialog() {
    if (m_Panels.timeDialog) {
        return;
    }
    SetFocusToMain();
    using TS = receiver::Request::TimeStations;
    radio::ReceiverController* receiver = m_Receiver.get();
    auto submit = [receiver](TS step, std::optional<double> freq = std::nullopt) {
        receiver::Request r;
        r.origin = receiver::Origin::TimeStations;
        r.timeStations = step;
        r.vfoAFreq = freq;
        receiver->Submit(r);
    };
    submit(TS::Open);
    CWorldTime dialog(this);
    m_Panels.timeDialog = &dialog;
    connect(&dialog, &CWorldTime::stationChosen, this,
            [submit](double freq) { submit(TS::Tune, freq); });
    const int result = dialog.exec();
    m_Panels.timeDialog = nullptr;
    if (m_Exit.accepted) {
        return;  // the program ended while the dialog was open
    }
    submit(result == 1 ? TS::CloseKeeping : TS::CloseReturning);
}

// ---- the call-sign lookup ----

void CMainWin::LoadHamCallSupport() {
    const QString configured =
        QString::fromStdString(m_Receiver->Settings().preference.hamCallLibrary).trimmed();
    m_CallBook.Load(configured, m_Env.callBookDirectories.empty()
                                    ? callbook::CallBookLibrary::DefaultDirectories()
                                    : m_Env.callBookDirectories);
    if (QAction* call = Command(ID_VIEW_CALL)) {
        call->setEnabled(m_CallBook.Ready());
        call->setToolTip(m_CallBook.Message());
    }
    // No library at all is an ordinary installation; a library that is there (or was
    // named) but cannot serve is worth a word.
    using State = callbook::CallBookLibrary::State;
    const State state = m_CallBook.state();
    if (state == State::LoadFailed || state == State::NoEntryPoint ||
        (state == State::NotFound && !configured.isEmpty())) {
        m_Dialogs->ShowError(m_CallBook.Message());
    }
}

void CMainWin::LookupCall() {
    if (!m_CallBook.Ready() || !m_Panels.lookup) {
        SetFocusToMain();
        return;
    }
    const QString field =
        m_Panels.settings ? m_Panels.settings->HamCallPath()
                          : QString::fromStdString(m_Receiver->Settings().preference.hamCallPath);
    const QString location = callbook::DatabaseLocation(field);
    const QString call = m_Panels.lookup->Call();
    m_Panels.lookup->ClearCall();

    using Kind = callbook::LookupResult::Kind;
    const callbook::LookupResult result = m_CallBook.Lookup(location, call);
    m_Panels.lookup->ResetContent();
    switch (result.kind) {
        case Kind::Found: {
            const callbook::DecodedRecord decoded = callbook::DecodeRecord(result.record);
            if (m_Bars.monitorDock && m_Bars.monitorDock->isVisible()) {
                const std::string& record = result.record;
                const size_t end = record.find('\0');
                const std::string bytes = end == std::string::npos ? record : record.substr(0, end);
                m_Bars.monitor->AddToDataOutWindow(QString::fromLatin1(
                    radiolink::HexText(bytes.data(), static_cast<int>(bytes.size())).c_str()));
                m_Bars.monitor->AddToDataOutWindow(QString::fromLatin1(decoded.callSign.c_str()));
            }
            // The record's lines into the lookup window.
            for (const std::string& line : decoded.lines) {
                m_Panels.lookup->AddString(QString::fromLatin1(line.c_str()));
            }
            break;
        }
        case Kind::NotFound:
            m_Panels.lookup->AddString(call);
            m_Panels.lookup->AddString(QStringLiteral("Callsign Not Found!"));
            break;
        case Kind::NoDatabase:
            m_Panels.lookup->AddString(QStringLiteral("Database Not Found!"));
            break;
        case Kind::IndexError:
            m_Panels.lookup->AddString(QStringLiteral("Database Index Error!"));
            break;
        case Kind::MemoryError:
            m_Panels.lookup->AddString(QStringLiteral("Database Memory Error!"));
            break;
        case Kind::Refused:
            // A lookup that could not be made, or a reply that cannot be used, says so
            // instead of leaving the last lookup's lines as if they answered this call.
            m_Panels.lookup->AddString(result.message);
            break;
    }
    SetFocusToMain();
}
