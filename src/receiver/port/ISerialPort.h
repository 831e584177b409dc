#pragma once
// The serial port as the radio link uses it. The real port (CQtSerialPort) and the
// test double (FakeSerialPort) implement it.
#include <QByteArray>
#include <QObject>
#include <QString>

namespace radiolink {

class ISerialPort : public QObject {
    Q_OBJECT
  public:
    enum class OpenResult {
        Ok,
        Unavailable,  // the hardware is not available or failing
        AlreadyOpen,  // locked or in use by another program
        NoSuchPort,   // no such device
        OtherError,
    };

    // Bits of the error word (only ever printed in the communications log).
    enum ErrorBits : int {
        ErrorNone = 0,
        ErrorReceiveOverflow = 0x0001,  // bytes dropped: the receive queue was full
        ErrorTransmitFull = 0x0100,     // a command dropped: the transmit queue was full
        ErrorTransmitTimeout = 0x0200,  // clear-to-send stayed off: what waited was discarded
        ErrorIo = 0x0400,               // read or write failed, or the device went away
        ErrorOther = 0x8000,            // any other failure reported by the port
    };

    static constexpr int kQueueSize = 4096;
    // 1200 baud, 10 bits a byte (start, 8 data, stop).
    static constexpr qint64 kLineByteTimeNs = 10'000'000'000LL / 1200;

    using QObject::QObject;
    ~ISerialPort() override = default;

    // Opens and configures the device (1200 baud, 8N1, RTS/CTS, DTR and RTS raised).
    // An open port is closed first.
    virtual OpenResult open(const QString& devicePath) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues bytes for transmission without waiting; returns the number accepted, or
    // -1 when the port is not open or the write failed.
    virtual qint64 write(const char* data, qint64 count) = 0;
    // What the receive queue holds, at most maxBytes; never blocks.
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Discards received bytes not yet read / bytes not yet sent.
    virtual void flushReceive() = 0;
    virtual void flushTransmit() = 0;
    // Waits at most timeoutMs for the bytes still queued to be handed to the device
    // (closing a port discards them). Blocks; meant for the last commands before a close.
    virtual void drain(int timeoutMs) = 0;
    // Bytes handed over but not yet on the wire: the port's own buffer plus, where the
    // driver reports it, the driver's output queue. While the receiver holds
    // clear-to-send off this does not go down.
    virtual qint64 bytesToWrite() const = 0;
    // How long one byte occupies the line (0: the line takes bytes as fast as they
    // come). The transmit scheduler paces commands by it.
    virtual qint64 byteTimeNs() const = 0;
    // Reads and clears the error word (ErrorBits, 0 for none).
    virtual int takeErrorWord() = 0;
    // Reads and clears the event flag: true when a carriage return arrived since the
    // last call.
    virtual bool takeEventFlag() = 0;
    // True for a port that makes its line itself and makes it again after a loss (a
    // network port): open() may return Ok before the line is up, and portReturned()
    // tells when it is. Other ports are looked for again by their owner.
    virtual bool reconnectsItself() const { return false; }
    // How much longer than on a local line an answer may take now, in milliseconds: a
    // network's round trip, and its retransmissions while it loses packets. 0 for a
    // local port.
    virtual int linkDelayMs() const { return 0; }
    // A real reply of the receiver came in (not whatever else the line passed on): a
    // port that reconnects itself takes its connection as working.
    virtual void receiverAnswered() {}
    // The receiver has fallen silent: a port that reconnects itself gives up a line the
    // receiver never answered on (portLost()) and makes it again; other ports ignore
    // this.
    virtual void dropConnection() {}

  signals:
    // A carriage return has arrived. Emitted when the bytes come in from the line
    // (from the event loop of the thread that owns the port), never from inside a
    // call into the port.
    void eventCharacterReceived();
    // The open device went away or failed (a read or write error, a hang-up, the
    // device node removed, a USB adapter pulled); the port is closed. Emitted from the
    // event loop, never from inside a call into the port.
    void portLost();
    // A port that reconnects itself has its line (again). Emitted from the event loop.
    void portReturned();
    // A line for the communications log about the line itself (connected, refused,
    // the server's line settings), in the program's words.
    void notice(const QString& text);
    // Why the line does not work, in words for the operator ("closed by the server",
    // the server's own message); empty once it works again.
    void lineTrouble(const QString& reason);
};

}  // namespace radiolink
