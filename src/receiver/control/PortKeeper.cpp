#include "receiver/control/PortKeeper.h"

#include "receiver/port/CPortByName.h"
#include "receiver/port/PortNames.h"
#include "sim/VirtualReceiverHost.h"

namespace radio {

PortKeeper::PortKeeper(ReceiverState& state, std::unique_ptr<radiolink::ISerialPort> port,
                       bool simulatorPacing)
    : m_State(state),
      m_Port(port ? std::move(port) : std::make_unique<radiolink::CPortByName>()),
      m_Link(std::make_unique<radiolink::SerialLink>(*m_Port, m_State)),
      m_SimulatorPacing(simulatorPacing) {
    connect(m_Link.get(), &radiolink::SerialLink::portLost, this, &PortKeeper::OnLost);
    connect(m_Link.get(), &radiolink::SerialLink::portReturned, this, &PortKeeper::OnReturned);
    connect(m_Link.get(), &radiolink::SerialLink::lineTrouble, this, [this](const QString& reason) {
        if (!reason.isEmpty()) {
            emit notice({Notice::Kind::LineTrouble,
                         QStringLiteral("port %1: %2")
                             .arg(QString::fromStdString(m_State.CommunicationsPort), reason)});
        }
        emit lineTrouble(reason);
    });
    m_RetryTimer.setInterval(radiolink::SerialLink::kReturnCheckMs);
    connect(&m_RetryTimer, &QTimer::timeout, this, &PortKeeper::Retry);
}

PortKeeper::~PortKeeper() {
    m_RetryTimer.stop();
    m_Link->Close();
    m_Simulator.reset();
}

bool PortKeeper::OpenQuietly(QString* message, QString* logLine) {
    const QString portName = QString::fromStdString(m_State.CommunicationsPort);
    QString devicePath;
    m_Link->Close();
    if (radiolink::IsSimulatorPort(portName)) {
        // The virtual receiver runs on a pseudo-terminal of its own, which is then opened
        // like any serial port.
        if (!m_Simulator) {
            sim::VirtualReceiverHost::Options options;
            options.pacing = m_SimulatorPacing;
            m_Simulator = std::make_unique<sim::VirtualReceiverHost>(options);
        }
        std::string error;
        if (!m_Simulator->running() && !m_Simulator->start(&error)) {
            m_Simulator.reset();
            *message = radiolink::OpenFailureMessage(
                radiolink::ISerialPort::OpenResult::Unavailable, portName);
            *logLine = QStringLiteral("the virtual receiver (%1) cannot be started: %2")
                           .arg(portName.trimmed(), QString::fromLocal8Bit(error.c_str()));
            return false;
        }
        devicePath = QString::fromStdString(m_Simulator->devicePath());
    } else {
        // Another port chosen: the virtual receiver is no longer needed.
        m_Simulator.reset();
    }
    const radiolink::SerialLink::OpenOutcome outcome = m_Link->Open(portName, devicePath);
    if (!outcome.ok()) {
        *message = outcome.message;
        *logLine = outcome.logLine;
    }
    return outcome.ok();
}

bool PortKeeper::Open() {
    m_RetryTimer.stop();
    QString message;
    QString logLine;
    const bool opened = OpenQuietly(&message, &logLine);
    // A port opened (or chosen) anew ends the wait for a lost one: a failure is told
    // by its own message.
    SetDisconnected(false);
    const QString portName = QString::fromStdString(m_State.CommunicationsPort);
    if (opened) {
        emit notice({Notice::Kind::PortOpened, QStringLiteral("port %1 opened").arg(portName)});
        return true;
    }
    emit notice({Notice::Kind::PortError, message, logLine});
    if (m_RetryUnopened) {
        m_Disconnected = true;
        emit connectionChanged(true);
        emit notice({Notice::Kind::PortRetrying,
                     QStringLiteral("port %1 not open, trying again every %2 ms")
                         .arg(portName)
                         .arg(m_RetryTimer.interval())});
        m_RetryTimer.start();
    }
    return false;
}

void PortKeeper::Retry() {
    QString message;
    QString logLine;
    if (!OpenQuietly(&message, &logLine)) {
        return;
    }
    m_RetryTimer.stop();
    emit notice(
        {Notice::Kind::PortOpened,
         QStringLiteral("port %1 opened").arg(QString::fromStdString(m_State.CommunicationsPort))});
    SetDisconnected(false);
    emit receiverReachable();
}

void PortKeeper::Close(int drainMs) {
    m_RetryTimer.stop();
    if (drainMs > 0) {
        // Closing the serial port discards what it still holds for sending, and the last
        // commands (the mute) must reach the receiver: let the link hand them over first.
        m_Link->Drain(drainMs);
    }
    m_Link->Close();
    m_Simulator.reset();
}

void PortKeeper::SetDisconnected(bool disconnected) {
    if (disconnected == m_Disconnected) {
        return;
    }
    m_Disconnected = disconnected;
    emit connectionChanged(disconnected);
}

void PortKeeper::OnLost() {
    // The port is closed; the link looks for the same device to come back. Commands are
    // shown and logged meanwhile, as without a port.
    emit notice(
        {Notice::Kind::PortLost, QStringLiteral("port %1 lost, waiting for it to come back")
                                     .arg(QString::fromStdString(m_State.CommunicationsPort))});
    SetDisconnected(true);
}

void PortKeeper::OnReturned() {
    emit notice(
        {Notice::Kind::PortBack,
         QStringLiteral("port %1 back").arg(QString::fromStdString(m_State.CommunicationsPort))});
    SetDisconnected(false);
    emit receiverReachable();
}

}  // namespace radio
