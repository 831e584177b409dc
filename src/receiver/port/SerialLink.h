#pragma once
// The serial conversation with the receiver: the port, the communications log, the
// feed of the traffic monitor and the transmit scheduler in one place. Send() is the
// single exit point of every command; the port's carriage-return event becomes
// replyReceived().
//
// The scheduler keeps the commands in a queue of its own and hands the port one
// command at a time, paced by the line (the port's byte time, and what the driver
// still holds), so the driver never holds a backlog and the receiver follows the
// operator without lag. A waiting command that a later one makes redundant is
// dropped (see TransmitQueue). The monitor and the log show each command when it is
// handed to the port, and a dropped command once, with the marker " dropped".
//
// A block of commands (the receiver's initialisation, sent while a Block lives) goes to
// the port whole, as one transmission, once the line is free: the driver then carries
// it at the line's pace by itself, whatever the program is busy with meanwhile (a
// window being built), and the receiver gets it back to back as it would from a plain
// serial write. A command issued after the block waits until the line has carried it.
//
// While the receiver holds clear-to-send off the port takes nothing; after
// kCtsTimeoutMs the command is given up, the port's transmit queue and the waiting
// commands are discarded (the error word shows ErrorTransmitTimeout), so nothing stale
// goes out when the line comes back.
//
// When the open device goes away the link closes the port, reports portLost(), and
// then looks for the same device every kReturnCheckMs; once it can be opened again
// the link reports portReturned(), and the caller wakes and initialises the receiver.
// A network port makes its connection itself: after Open() the link is without a
// port (idCommDev -1) until the connection is up, reported with portReturned() as a
// return is, and the port tries again by itself after a loss. A receiver fallen
// silent on such a port (ReceiverSilent()) gives up a connection it never answered on
// and makes it anew, since a server that accepts and passes nothing on looks exactly
// like that; one it answered on is kept, TCP telling when it is dead.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "receiver/model/ReceiverState.h"
#include "receiver/port/CommLog.h"
#include "receiver/port/ISerialPort.h"
#include "receiver/port/TransmitQueue.h"

namespace radiolink {

class SerialLink : public QObject {
    Q_OBJECT
  public:
    struct OpenOutcome {
        ISerialPort::OpenResult result = ISerialPort::OpenResult::OtherError;
        QString message;  // the text for the operator's message box; empty when Ok
        QString logLine;  // the same as one line of a log
        bool ok() const { return result == ISerialPort::OpenResult::Ok; }
    };

    // The link keeps state.idCommDev in step with the port (0 while open, -1 when
    // closed) and reads nothing else of it.
    SerialLink(ISerialPort& port, ReceiverState& state, QObject* parent = nullptr);

    // Closes an open port, opens portName (as configured: "COM3", "/dev/ttyUSB0") and
    // configures it, then flushes the receive and the transmit queue. devicePath,
    // when given, is opened instead of the path derived from the name (the virtual
    // receiver's pseudo-terminal for "SIM"); messages always use portName. Stops
    // watching for a lost port.
    OpenOutcome Open(const QString& portName, const QString& devicePath = QString());
    void Close();
    bool isOpen() const;

    // Queues one command for the line. Without an open port it is shown and logged
    // at once and not written.
    void Send(const void* bytes, int count);

    // While one lives, the commands sent form one block; when the outermost ends, the
    // block is handed to the port (or waits for the line).
    class Block {
      public:
        explicit Block(SerialLink& link);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;

      private:
        SerialLink& link_;
    };

    // Blocks until every waiting command has been handed to the port and the port has
    // handed its bytes to the device, or timeoutMs have passed: the last commands
    // before a close (the mute at exit) reach the receiver.
    void Drain(int timeoutMs);

    // The traffic monitor's Clear: receive queue, then transmit queue (the waiting
    // commands with it).
    void FlushReceive();
    void FlushTransmit();

    // Hands the port what is due now; the link's timer runs it.
    void Pump();
    // Commands waiting for the line (not yet handed to the port).
    int queuedCommands() const { return queue_.size(); }
    // Nanoseconds of a monotonic clock; tests replace it to drive the pacing.
    void setClock(std::function<qint64()> nowNs);

    // True while a lost port is being looked for.
    bool watching() const { return returnTimer_.isActive() || (selfReturning_ && !port_.isOpen()); }
    void StopWatching() { returnTimer_.stop(); }

    // The signal poll finds the receiver silent (called on every silent tick).
    void ReceiverSilent();

    CommLog& log() { return log_; }
    ISerialPort& port() { return port_; }

    // The receive buffer: each reception reads at most this many bytes.
    static constexpr int kReceiveBufferSize = 255;
    // The longest a transmission waits for clear-to-send.
    static constexpr int kCtsTimeoutMs = 255;
    // How often a lost port is looked for.
    static constexpr int kReturnCheckMs = 500;
    // How often the driver is looked at while it holds more than the line could have
    // taken (clear-to-send off).
    static constexpr int kStallCheckMs = 5;
    // After a hold of clear-to-send, how long the commands it kept from the receiver wait
    // for another command to go out with before they are tried again on their own.
    static constexpr int kResendMs = 300;
    // The marker of a command that never went on the wire.
    static constexpr const char* kDroppedMarker = " dropped";
    // The port's own lines (a network server's word on its line) logged and shown at most
    // this many a second, the same line again not at all: a hostile or broken server
    // toggling its options must not fill the disk. What is left out is counted and
    // told once a second.
    static constexpr int kNoticesPerSecond = 10;
    // A hold of clear-to-send this long is told as the line's trouble.
    static constexpr int kCtsTroubleMs = 5000;

  signals:
    // Hex text of a command, for the monitor's "To Radio" list.
    void sentText(const QString& text);
    // The bytes of a command as they were handed to the open port.
    void commandWritten(const QByteArray& command);
    // Hex text of a reception, for the monitor's "From Radio" list.
    void receivedText(const QString& text);
    // The bytes of one reception, for decoding (may be empty).
    void replyReceived(const QByteArray& bytes);
    // The device went away while open (USB adapter pulled); the port is now closed.
    void portLost();
    // The lost device is back and open again (queues flushed); for a network port
    // also the first connection after Open().
    void portReturned();
    // Why the line does not work, in words ("closed by the server", "clear-to-send has
    // been low for 5 s"); empty once it works again.
    void lineTrouble(const QString& reason);

  private:
    void OnCommNotify();
    void OnPortLost();
    // A /dev/pts/N named as such, not reached through a link.
    static bool IsNumberedPseudoTerminal(const QString& path);
    void LookForReturn();
    void OnPortBack();
    void OnPortNotice(const QString& text);
    void Write(const QByteArray& command);
    void ShowDropped(const QByteArray& command);
    void DropWaiting();
    void OnTransmitTimeout();
    // The commands a hold of clear-to-send kept from the receiver, kept to be sent again,
    // and put back in the queue.
    void RememberMissing(const QList<QByteArray>& givenUp);
    void RequeueMissing();
    void Arm(qint64 delayNs);
    void StartTurn();
    qint64 Now() const;
    int TakeErrorWord();

    ISerialPort& port_;
    ReceiverState& state_;
    CommLog log_;

    TransmitQueue queue_;
    QTimer pacer_;
    QTimer returnTimer_;
    // What the receiver is owed after a hold of clear-to-send, and the retry that sends it
    // when no other command comes.
    QList<QByteArray> missing_;
    QTimer resendTimer_;
    QElapsedTimer clock_;
    std::function<qint64()> now_;
    uint64_t turn_ = 0;
    bool turnOpen_ = false;
    // The block being sent (0 when none), and how deeply Blocks are nested.
    uint64_t block_ = 0;
    uint64_t lastBlock_ = 0;
    int blockDepth_ = 0;
    // The commands last handed to the port, and when the line will have carried them.
    bool lineBusy_ = false;
    QList<QByteArray> inFlight_;
    // The commands handed to the port last, newest at the back (inFlight_ among them): a
    // network server that held the line reports it a round trip late, and what it
    // still held when the wait was given up can be older than the command in flight.
    QList<QByteArray> recent_;
    static constexpr int kRecentCommands = 64;
    qint64 lineFreeAt_ = 0;
    qint64 ctsDeadline_ = 0;
    int linkErrors_ = 0;
    // Since when clear-to-send has kept commands back (0: it has not), and whether that
    // was told.
    qint64 ctsLowSince_ = 0;
    bool ctsTroubleTold_ = false;
    void CtsCleared();
    // The port's lines left out in the current second, and the summary of them.
    qint64 noticeSecond_ = 0;
    int noticesThisSecond_ = 0;
    int noticesLeftOut_ = 0;
    QString lastNotice_;
    QTimer noticeSummary_;
    void TellLeftOutNotices();
    // The device opened last, looked for when it is lost.
    QString lastPortName_;
    QString lastDevicePath_;
    // The port opened last makes its connection itself.
    bool selfReturning_ = false;
};

}  // namespace radiolink
