#pragma once
// The serial port's life: opening the port the settings name (or the built-in virtual
// receiver for "SIM"), the link that paces commands over it, a lost line and its
// return. Optionally a port that could not be opened is looked for again every half
// second, as a lost line is, instead of being given up.
#include <QObject>
#include <QTimer>
#include <memory>

#include "receiver/control/Notice.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/port/ISerialPort.h"
#include "receiver/port/SerialLink.h"

namespace sim {
class VirtualReceiverHost;
}

namespace radio {

class PortKeeper : public QObject {
    Q_OBJECT
  public:
    PortKeeper(ReceiverState& state, std::unique_ptr<radiolink::ISerialPort> port,
               bool simulatorPacing);
    ~PortKeeper() override;

    radiolink::SerialLink& Link() { return *m_Link; }
    // Keep trying a port that did not open (a receiver's computer without a screen has
    // nobody to pick another port).
    void SetRetryUnopened(bool retry) { m_RetryUnopened = retry; }

    // Opens the port state.CommunicationsPort names; a failure is told as a notice.
    // True when the port is open.
    bool Open();
    // The commands still queued reach the receiver (within timeoutMs), then the port
    // and the virtual receiver close.
    void Close(int drainMs = 0);
    // True while the port was lost (or never opened, when retried) and is looked for.
    bool Disconnected() const { return m_Disconnected; }
    bool Retrying() const { return m_RetryTimer.isActive(); }

  signals:
    void notice(const radio::Notice& notice);
    // The line is away (true) or there again (false).
    void connectionChanged(bool disconnected);
    // The port is back after a loss, or opened at last: the receiver wants the whole
    // state again.
    void receiverReachable();
    // Why the line does not work, in words; empty once it does.
    void lineTrouble(const QString& reason);

  private:
    void SetDisconnected(bool disconnected);
    void OnLost();
    void OnReturned();
    void Retry();
    // On failure, *message is the message box's text and *logLine a log's.
    bool OpenQuietly(QString* message, QString* logLine);

    ReceiverState& m_State;
    std::unique_ptr<radiolink::ISerialPort> m_Port;
    std::unique_ptr<radiolink::SerialLink> m_Link;
    std::unique_ptr<sim::VirtualReceiverHost> m_Simulator;
    bool m_SimulatorPacing;
    bool m_RetryUnopened = false;
    bool m_Disconnected = false;
    QTimer m_RetryTimer;
};

}  // namespace radio
