#pragma once
// The serial conversation with the receiver: the port, the communications log and
// the feed of the traffic monitor in one place. Send() is the single exit point of
// every command; the port's carriage-return event becomes replyReceived().
#include <QByteArray>
#include <QObject>
#include <QString>

#include "link/CommLog.h"
#include "link/ISerialPort.h"
#include "model/ReceiverState.h"

namespace radiolink {

class SerialLink : public QObject {
    Q_OBJECT
  public:
    struct OpenOutcome {
        ISerialPort::OpenResult result = ISerialPort::OpenResult::OtherError;
        QString message;  // the text for the operator's message box; empty when Ok
        bool ok() const { return result == ISerialPort::OpenResult::Ok; }
    };

    // The link keeps state.idCommDev in step with the port (0 while open, -1 when
    // closed) and reads nothing else of it.
    SerialLink(ISerialPort& port, ReceiverState& state, QObject* parent = nullptr);

    // Closes an open port, opens portName (as configured: "COM3", "/dev/ttyUSB0") and
    // configures it, then flushes the receive and the transmit queue. devicePath,
    // when given, is opened instead of the path derived from the name (the virtual
    // receiver's pseudo-terminal for "SIM"); messages always use portName.
    OpenOutcome Open(const QString& portName, const QString& devicePath = QString());
    void Close();
    bool isOpen() const;

    // Shows, logs and writes one command (written only while the port is open).
    void Send(const void* bytes, int count);

    // The traffic monitor's Clear: receive queue, then transmit queue.
    void FlushReceive();
    void FlushTransmit();

    CommLog& log() { return log_; }
    ISerialPort& port() { return port_; }

    // The receive buffer: each reception reads at most this many bytes.
    static constexpr int kReceiveBufferSize = 255;

  signals:
    // Hex text of a command, for the monitor's "To Radio" list.
    void sentText(const QString& text);
    // Hex text of a reception, for the monitor's "From Radio" list.
    void receivedText(const QString& text);
    // The bytes of one reception, for decoding (may be empty).
    void replyReceived(const QByteArray& bytes);
    // The device went away while open (USB adapter pulled); the port is now closed.
    void portLost();

  private:
    void OnCommNotify();
    void OnPortLost();

    ISerialPort& port_;
    ReceiverState& state_;
    CommLog log_;
};

}  // namespace radiolink
