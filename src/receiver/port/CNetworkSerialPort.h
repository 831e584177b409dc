#pragma once
// A serial line on another machine, reached over TCP (a terminal server such as
// ser2net in front of the receiver's port). What the raw and the telnet form share:
// connecting without blocking (the name is resolved and the connection made in the
// background, given up after kConnectTimeoutMs), the receive queue and its event
// character, keep-alive, and the quiet return: a connection that fails, closes, is
// reset, stops answering keep-alives, or never carried an answer from a receiver that
// fell silent is reported once with portLost(); the same address is then tried again,
// first after kFirstRetryMs and then at a growing interval up to kLongestRetryMs
// (kRefusedRetryMs for a server that sends its own message and closes), and
// portReturned() tells when the line is back. Only a real receiver reply
// (receiverAnswered()) counts as the line working.
//
// open() takes the address ("tcp://HOST:PORT", "rfc2217://HOST:PORT") and returns at
// once: Ok when the address is well-formed and of this port's kind, and the port
// becomes open when the connection is made (portReturned()). Until then, and while
// the line is away, isOpen() is false.
//
// The socket takes any amount at once, so the line's pace is not felt here: the link
// paces by byteTimeNs() (the receiver's 1200 baud), and a server that reports
// clear-to-send held off makes the port keep the bytes (bytesToWrite() does not go
// down), as a local port would. The server's report comes a round trip late: what was
// sent in that time, and what the server's line had not yet carried, is held at the
// server, and counts as not yet on the wire while the hold lasts, so that a purge
// that throws it away shows it as never sent.
#include <netinet/tcp.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include "receiver/port/ISerialPort.h"
#include "receiver/port/PortNames.h"
#include "receiver/port/ReceiveQueue.h"

namespace radiolink {

class CNetworkSerialPort : public ISerialPort {
    Q_OBJECT
  public:
    explicit CNetworkSerialPort(NetworkAddress::Protocol protocol, QObject* parent = nullptr);
    ~CNetworkSerialPort() override;

    OpenResult open(const QString& address) override;
    void close() override;
    void drain(int timeoutMs) override;
    bool isOpen() const override;
    qint64 write(const char* data, qint64 count) override;
    QByteArray read(qint64 maxBytes) override;
    void flushReceive() override;
    void flushTransmit() override;
    qint64 bytesToWrite() const override;
    qint64 byteTimeNs() const override { return kLineByteTimeNs; }
    int takeErrorWord() override;
    bool takeEventFlag() override;
    bool reconnectsItself() const override { return true; }
    void dropConnection() override;
    int linkDelayMs() const override;
    void receiverAnswered() override;

    NetworkAddress::Protocol protocol() const { return protocol_; }
    // The address being used, written the standard way (empty while closed).
    QString address() const { return wanted_ ? Where() : QString(); }
    // The interval before the next attempt.
    int retryIntervalMs() const { return retryMs_; }

    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLongestRetryMs = 2000;
    // A server that answers each connection with a message of its own and closes it
    // (ser2net with its device missing) is tried less often, and a connection after
    // such a message is taken as the line's return only once it has lasted kSettleMs.
    static constexpr int kRefusedRetryMs = 8000;
    static constexpr int kSettleMs = 300;
    // The first answer on a connection waits for the server to set up its side (the
    // telnet negotiation takes a few round trips, the device is opened): a silence
    // this much longer is explained.
    static constexpr int kFirstAnswerGraceMs = 1500;
    // Keep-alive: probes after this many seconds of quiet, then every interval; the
    // connection counts as lost after this many unanswered ones (about 11 s), or when
    // sent bytes stay unacknowledged for kUnacknowledgedMs.
    static constexpr int kKeepAliveIdleS = 5;
    static constexpr int kKeepAliveIntervalS = 2;
    static constexpr int kKeepAliveProbes = 3;
    static constexpr int kUnacknowledgedMs = 10000;

  protected:
    // What the protocol adds. Called with the connection made, before any data.
    virtual QByteArray Greeting() { return {}; }
    // The receiver's bytes as they travel on the connection.
    virtual QByteArray Wrap(const char* data, qint64 count) { return QByteArray(data, count); }
    // Bytes from the connection: the receiver's bytes go to data, answers the protocol
    // owes the server to reply, and what the server told of its line to notices.
    virtual void Unwrap(const QByteArray& chunk, QByteArray& data, QByteArray& reply,
                        QStringList& notices) {
        (void)reply;
        (void)notices;
        data = chunk;
    }
    // True while the server says the receiver holds clear-to-send off (or asks the
    // client to stop sending).
    virtual bool LineHeldOff() const { return false; }
    // Asks the server to discard what it holds (1 received, 2 to send).
    virtual QByteArray PurgeRequest(int which) {
        (void)which;
        return {};
    }
    // A new connection starts with no agreement.
    virtual void ResetSession() {}

  private:
    void Connect();
    QString Where() const { return QString::fromStdString(address_.ToString()); }
    void OnConnected();
    void OnReadyRead();
    void OnSocketError(QAbstractSocket::SocketError error);
    void OnDisconnected();
    void OnConnectTimeout();
    // The connection failed or ended: tell once, and try again later.
    void Fail(const QString& reason);
    void ScheduleRetry();
    void Notice(const QString& text);
    // Tells why the line does not work, once for each new reason (empty: it works).
    void Trouble(const QString& reason);
    // Takes a terminal server's own message off the front of data received before the
    // receiver answered on this connection; true when there was one.
    bool TakeServerMessage(QByteArray& data);
    void TellReturned();
    void SendHeld();
    void ConfigureSocket();
    // The connection's smoothed round trip, by TCP's measure (0 when unknown).
    qint64 RoundTripNs() const;
    bool ReadTcpInfo(::tcp_info& info) const;
    qint64 NowNs() const { return clock_.nsecsElapsed(); }

    NetworkAddress::Protocol protocol_;
    NetworkAddress address_;
    QTcpSocket socket_;
    QTimer connectTimer_;
    QTimer retryTimer_;
    QTimer settleTimer_;
    QElapsedTimer clock_;
    ReceiveQueue received_;
    QByteArray held_;  // the receiver's bytes kept while the line is held off
    QString lastFailure_;
    QString troubleTold_;
    QString serverMessage_;  // the server's last message of its own
    bool answered_ = false;  // the receiver answered on this connection
    bool refused_ = false;   // the server's message ended the last connection
    int errorWord_ = 0;
    int retryMs_ = kFirstRetryMs;
    qint64 lineFreeAtNs_ = 0;
    // The receiver's bytes the server is holding by its own report (see above).
    qint64 heldAtServer_ = 0;
    quint64 generation_ = 0;
    quint64 attempt_ = 0;
    bool wanted_ = false;     // opened and not closed: keep the line up
    bool connected_ = false;  // the connection is made and usable
    bool lostTold_ = false;   // portLost() was emitted for the current absence
};

}  // namespace radiolink
