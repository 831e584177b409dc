// The serial conversation: opening the port, sending, receiving and decoding, the
// receiver initialisation, the signal poll, the clock and the timed notice.
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <ctime>

#include "core/CMainWin.h"
#include "link/PortNames.h"
#include "model/ClockReadout.h"
#include "sim/VirtualReceiverHost.h"
#include "text/CNumbers.h"
#include "windows/CMonitorBar.h"

void CMainWin::SendToRadio(const void* bytes, int count) {
    m_Link->Send(bytes, count);
}

void CMainWin::OnCommNotify(const QByteArray& reply) {
    radiolink::ReplyHooks hooks;
    hooks.meterText = [this](const std::string& text) {
        AddToDataInWindow(QString::fromStdString(text));
    };
    hooks.showMeter = [this](int32_t signal, int32_t peak) {
        m_pSwlPanel->ShowSignal(signal, peak);
    };
    hooks.initializeRadio = [this] { InitializeRadio(); };
    hooks.sweepLevel = [this](double freq, int32_t level) {
        SignalLevel(freq, static_cast<unsigned int>(level));
    };
    const radiolink::ReplyClass kind =
        m_Decoder.HandleReply(m_State, reinterpret_cast<const uint8_t*>(reply.constData()),
                              static_cast<int>(reply.size()), hooks);
    if (kind.hasSignalValue) {
        m_Presence.NoteReading();  // the first after a silence ends it
    }
}

void CMainWin::InitializeCommPort() {
    const QString portName = QString::fromStdString(m_State.CommunicationsPort);
    QString devicePath;
    m_Link->Close();
    if (radiolink::IsSimulatorPort(portName)) {
        // The virtual receiver runs on a pseudo-terminal of its own, which is then opened
        // like any serial port.
        if (!m_Simulator) {
            sim::VirtualReceiverHost::Options options;
            options.pacing = m_Env.simulatorPacing;
            m_Simulator = std::make_unique<sim::VirtualReceiverHost>(options);
        }
        std::string error;
        if (!m_Simulator->running() && !m_Simulator->start(&error)) {
            m_Simulator.reset();
            m_Dialogs->ShowPortError(radiolink::OpenFailureMessage(
                radiolink::ISerialPort::OpenResult::Unavailable, portName));
            return;
        }
        devicePath = QString::fromStdString(m_Simulator->devicePath());
    } else {
        // Another port chosen: the virtual receiver is no longer needed.
        m_Simulator.reset();
    }
    const radiolink::SerialLink::OpenOutcome outcome = m_Link->Open(portName, devicePath);
    // A port opened (or chosen) anew ends the wait for a lost one: a failure is told
    // by its own message.
    m_Presence.SetLineLost(false);
    if (!outcome.ok()) {
        m_Dialogs->ShowPortError(outcome.message);
    }
}

void CMainWin::OnPortLost() {
    // The port is closed; the link looks for the same device to come back. Commands are
    // shown and logged meanwhile, as without a port.
    m_Presence.SetLineLost(true);
}

void CMainWin::OnPortReturned() {
    // As at start-up: the receiver is woken and gets the whole current state, and the
    // poll starts afresh (a silence noticed while the line was away is not the
    // receiver's).
    m_Presence.SetLineLost(false);
    m_State.g_dead = 0;
    m_State.g_sent_smeter = 0;
    WakeUpRadio();
}

void CMainWin::ShowLinkStatus(LinkStatus status) {
    if (m_ControlBarField) {
        m_ControlBarField->setText(QString::fromLatin1(LinkStatusText(status)));
    }
    if (m_pSwlPanel) {
        m_pSwlPanel->ShowLinkStatus(status);
    }
    if (status == LinkStatus::Answering) {
        // The station readout shows the station at the frequency again.
        FrequencyToIndex(m_State.radio_freq);
    } else {
        m_Decoder.DropMeter();
    }
}

void CMainWin::InitializeRadio() {
    m_SignalPollTimer.stop();
    BeginSweepReinitialize();
    if (!m_State.g_dead) {
        ShowTimedMessageWindow(QStringLiteral("Initializing Radio"));
    }
    m_Commander.SendInitializationSequence([this] { m_pSwlPanel->SetLineLevel(m_State.g_line); },
                                           [this] { m_pSwlPanel->SetVolume(m_State.Volume); });
    if (m_State.m_SMeterActive) {
        m_State.m_SMeterHoldOff = 0;
        m_SignalPollTimer.start(m_State.meter_time);
    }
    m_State.m_bRadioMode = 1;
    AfterSweepReinitialize();
}

void CMainWin::WakeUpRadio() {
    m_Link->FlushTransmit();
    ShowTimedMessageWindow(QStringLiteral("Checking Radio Connection"));
    InitializeRadio();
}

void CMainWin::SetRadioFrequencies() {
    m_Commander.SetRadioFrequencies();
}

void CMainWin::AfterTune() {
    // Outside a sweep: which band register the frequency lies in, and, when it moved
    // into another 500 Hz cell, the stored station there.
    UpdateHamBandRegisters(m_State.radio_freq, false);
    const int32_t cell = radiolink::FrequencyCell(m_State.radio_freq);
    if (cell != m_LastMemoryCell) {
        FrequencyToIndex(m_State.radio_freq);
        m_LastMemoryCell = cell;
    }
}

void CMainWin::SetFilter(int filterNumber) {
    m_Commander.SetFilter(filterNumber);
}

void CMainWin::SetMode(char mode, char transmitMode) {
    m_Commander.SetMode(mode, transmitMode);
}

void CMainWin::SetAgcMode(char agc) {
    m_Commander.SetAgcMode(agc);
}

void CMainWin::SetRadioVolume(int volume) {
    m_Commander.SetRadioVolume(volume);
}

void CMainWin::SetAuxCodecVolume(int level) {
    m_Commander.SetAuxCodecVolume(level);
}

void CMainWin::SMeterTrigger() {
    m_Commander.SMeterTrigger();
}

void CMainWin::GetDSPVersion() {
    m_Commander.GetDSPVersion();
}

void CMainWin::MuteAudio() {
    if (m_State.MuteStatus == 0) {
        SetRadioVolume(0);
        SetAuxCodecVolume(0);
        m_pSwlPanel->SetMute(1);
        m_State.MuteStatus = 1;
    } else {
        m_State.MuteStatus = 0;
        SetRadioVolume(m_State.Volume);
        SetAuxCodecVolume(m_State.g_line);
        m_pSwlPanel->SetMute(0);
    }
    SweepMuteChanged();
}

// ---- traffic monitor and log ----

void CMainWin::AddToDataOutWindow(const QString& text) {
    m_MonitorBar->AddToDataOutWindow(text);
}

void CMainWin::AddToDataInWindow(const QString& text) {
    m_MonitorBar->AddToDataInWindow(text);
}

void CMainWin::OpenLogFile() {
    m_Link->log().setLogging(true);
    m_Link->log().Open(WorkingFile(QStringLiteral("comms.txt")));
}

void CMainWin::CloseLogFile() {
    m_Link->log().Close();
}

void CMainWin::OnClearMonitorWindow() {
    m_Link->FlushReceive();
    m_Link->FlushTransmit();
    m_MonitorBar->ClearLists();
}

// ---- timers ----

void CMainWin::OnSignalPollTimer() {
    HoldPollForSweep();
    m_Poll.Tick();
    if (m_State.g_dead) {
        m_Link->ReceiverSilent();  // a network line that passes nothing on is made anew
    }
}

void CMainWin::OnClockTimer() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const ClockTexts texts =
        FormatClockReadouts(local, m_State.m_iUtcHours, m_State.m_iUtcMinutes, m_State.g_UTC);
    m_pSwlPanel->SetClocks(QString::fromStdString(texts.local), QString::fromStdString(texts.utc));
    check_file();
}

void CMainWin::ShowTimedMessageWindow(const QString& text) {
    RemoveTimedMessageWindow();
    auto* notice = new QLabel(text, this);
    notice->setObjectName(QStringLiteral("TimedMessageBox"));
    notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    notice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    notice->setAutoFillBackground(true);
    notice->setFont(m_SmallFont);
    // Placed in the client area, below the menu.
    const int top = menuWidget() ? menuWidget()->height() : 0;
    notice->setGeometry(50, top + 50, 250, 25);
    notice->show();
    notice->raise();
    m_TimedMessageBox = notice;
    m_NoticeTimer.start(2000);
}

void CMainWin::RemoveTimedMessageWindow() {
    if (m_TimedMessageBox) {
        delete m_TimedMessageBox.data();
    }
    m_NoticeTimer.stop();
}
