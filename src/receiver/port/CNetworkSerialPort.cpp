#include "receiver/port/CNetworkSerialPort.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace radiolink {

CNetworkSerialPort::CNetworkSerialPort(NetworkAddress::Protocol protocol, QObject* parent)
    : ISerialPort(parent), protocol_(protocol), socket_(this) {
    clock_.start();
    connect(&socket_, &QTcpSocket::connected, this, &CNetworkSerialPort::OnConnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &CNetworkSerialPort::OnReadyRead);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &CNetworkSerialPort::OnSocketError);
    connect(&socket_, &QTcpSocket::disconnected, this, &CNetworkSerialPort::OnDisconnected);
    connectTimer_.setSingleShot(true);
    connectTimer_.setInterval(kConnectTimeoutMs);
    connect(&connectTimer_, &QTimer::timeout, this, &CNetworkSerialPort::OnConnectTimeout);
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &CNetworkSerialPort::Connect);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, [this] {
        if (connected_) {
            TellReturned();
        }
    });
}

CNetworkSerialPort::~CNetworkSerialPort() {
    // The socket's signals must not reach a half-destroyed port.
    disconnect(&socket_, nullptr, this, nullptr);
    close();
}

ISerialPort::OpenResult CNetworkSerialPort::open(const QString& address) {
    close();
    const std::optional<NetworkAddress> parsed = ParseNetworkAddress(address);
    if (!parsed || parsed->protocol != protocol_) {
        return OpenResult::NoSuchPort;
    }
    address_ = *parsed;
    wanted_ = true;
    lostTold_ = false;
    lastFailure_.clear();
    troubleTold_.clear();
    serverMessage_.clear();
    refused_ = false;
    retryMs_ = kFirstRetryMs;
    errorWord_ = 0;
    Connect();
    return OpenResult::Ok;
}

void CNetworkSerialPort::close() {
    ++generation_;  // a loss still on its way is not told
    ++attempt_;
    wanted_ = false;
    connected_ = false;
    connectTimer_.stop();
    retryTimer_.stop();
    settleTimer_.stop();
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        socket_.abort();
    }
    held_.clear();
    received_.Clear();
}

void CNetworkSerialPort::Connect() {
    if (!wanted_) {
        return;
    }
    ++attempt_;
    connected_ = false;
    answered_ = false;
    settleTimer_.stop();
    held_.clear();
    heldAtServer_ = 0;
    received_.Clear();
    ResetSession();
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        socket_.abort();
    }
    // Resolution and connecting run in the background; connected() or errorOccurred()
    // tells how it went.
    connectTimer_.start();
    socket_.connectToHost(QString::fromStdString(address_.host), address_.port);
}

void CNetworkSerialPort::ConfigureSocket() {
    // Every command goes out as soon as it is handed over.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket_.socketDescriptor();
    if (fd < 0) {
        return;
    }
    // A server that vanished without closing (power cut, cable pulled) is noticed by
    // keep-alive probes when the line is quiet, and by unacknowledged data otherwise.
    const int idle = kKeepAliveIdleS, interval = kKeepAliveIntervalS, probes = kKeepAliveProbes;
    const unsigned int unacknowledged = kUnacknowledgedMs;
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged,
                 sizeof unacknowledged);
}

void CNetworkSerialPort::OnConnected() {
    connectTimer_.stop();
    if (!wanted_) {
        socket_.abort();
        return;
    }
    ConfigureSocket();
    connected_ = true;
    lineFreeAtNs_ = 0;
    const QByteArray greeting = Greeting();
    if (!greeting.isEmpty()) {
        socket_.write(greeting);
    }
    if (refused_) {
        // The server turned the last connection away with a message: this one counts
        // once it has lasted, so that a server doing so again and again is not a line
        // lost and back every few seconds.
        settleTimer_.start();
        return;
    }
    TellReturned();
}

void CNetworkSerialPort::TellReturned() {
    lostTold_ = false;
    lastFailure_.clear();
    Notice(QStringLiteral("%1: connected").arg(Where()));
    emit portReturned();
}

void CNetworkSerialPort::OnReadyRead() {
    const QByteArray chunk = socket_.readAll();
    if (!connected_ || chunk.isEmpty()) {
        return;
    }
    QByteArray data;
    QByteArray reply;
    QStringList notices;
    const bool heldBefore = LineHeldOff();
    Unwrap(chunk, data, reply, notices);
    if (!heldBefore && LineHeldOff()) {
        // The server held the line a round trip ago: what its line had not carried by
        // then waits there.
        const qint64 now = NowNs();
        const qint64 notCarriedNs = lineFreeAtNs_ + RoundTripNs() - now;
        heldAtServer_ = notCarriedNs > 0 ? (notCarriedNs + byteTimeNs() - 1) / byteTimeNs() : 0;
    } else if (heldBefore && !LineHeldOff()) {
        heldAtServer_ = 0;
    }
    if (!reply.isEmpty()) {
        socket_.write(reply);
    }
    for (const QString& n : notices) {
        Notice(QStringLiteral("%1: %2").arg(Where(), n));
        // A line the server set otherwise than asked is why the receiver does not
        // understand; the line set as asked ends that.
        if (n.startsWith(QLatin1String("the server set")) ||
            n.startsWith(QLatin1String("the server's answer"))) {
            Trouble(n);
        }
    }
    if (heldBefore && !LineHeldOff()) {
        SendHeld();
    }
    if (!answered_ && TakeServerMessage(data)) {
        refused_ = true;
    }
    if (data.isEmpty()) {
        return;
    }
    const bool complete = received_.Append(data);
    if (received_.TakeOverflow()) {
        errorWord_ |= ErrorReceiveOverflow;
    }
    if (complete) {
        emit eventCharacterReceived();
    }
}

bool CNetworkSerialPort::TakeServerMessage(QByteArray& data) {
    // The receiver ends each reply with a carriage return alone; a terminal server's own
    // words ("Device open failure: ...") are a line of text ended by CR LF.
    const qsizetype end = data.indexOf("\r\n");
    if (end <= 0) {
        return false;
    }
    for (qsizetype i = 0; i < end; ++i) {
        const char c = data.at(i);
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    const QString text = QString::fromLatin1(data.left(end)).trimmed();
    data.remove(0, end + 2);
    if (text != serverMessage_) {
        serverMessage_ = text;
        Notice(QStringLiteral("%1: the server says \"%2\"").arg(Where(), text));
    }
    Trouble(QStringLiteral("the server says \"%1\"").arg(text));
    return true;
}

void CNetworkSerialPort::receiverAnswered() {
    if (!connected_) {
        return;
    }
    answered_ = true;
    if (refused_) {
        // The server's message is over: the line is there.
        refused_ = false;
        serverMessage_.clear();
        if (settleTimer_.isActive()) {
            settleTimer_.stop();
            TellReturned();
        }
    }
    // The line works, and a later loss starts the retries afresh.
    retryMs_ = kFirstRetryMs;
    Trouble(QString());
}

void CNetworkSerialPort::Trouble(const QString& reason) {
    if (reason == troubleTold_) {
        return;
    }
    troubleTold_ = reason;
    emit lineTrouble(reason);
}

void CNetworkSerialPort::OnSocketError(QAbstractSocket::SocketError error) {
    if (!wanted_) {
        return;
    }
    QString reason = socket_.errorString();
    if (error == QAbstractSocket::RemoteHostClosedError) {
        reason = QStringLiteral("closed by the server");
    }
    Fail(reason);
}

void CNetworkSerialPort::OnDisconnected() {
    if (wanted_ && connected_) {
        Fail(QStringLiteral("closed by the server"));
    }
}

void CNetworkSerialPort::OnConnectTimeout() {
    if (!wanted_ || connected_) {
        return;
    }
    Fail(QStringLiteral("no answer within %1 s").arg(kConnectTimeoutMs / 1000));
}

void CNetworkSerialPort::dropConnection() {
    // A connection the receiver has answered on is kept through its silence: TCP says
    // when it is dead (keep-alive, unacknowledged data, an error), and a new one would
    // only re-initialise a receiver that is merely slow to reach. One that never
    // carried an answer is a server passing nothing on, and is made anew.
    if (wanted_ && connected_ && !answered_) {
        Fail(QStringLiteral("the receiver does not answer"));
    }
}

bool CNetworkSerialPort::ReadTcpInfo(tcp_info& info) const {
    socklen_t size = sizeof info;
    const qintptr fd = socket_.socketDescriptor();
    return fd >= 0 && ::getsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_INFO, &info, &size) == 0;
}

qint64 CNetworkSerialPort::RoundTripNs() const {
    tcp_info info{};
    return ReadTcpInfo(info) ? static_cast<qint64>(info.tcpi_rtt) * 1000 : 0;
}

int CNetworkSerialPort::linkDelayMs() const {
    tcp_info info{};
    if (!isOpen() || !ReadTcpInfo(info)) {
        return 0;
    }
    // The round trip with its spread, as TCP measures it on this connection.
    qint64 us = static_cast<qint64>(info.tcpi_rtt) + 4 * static_cast<qint64>(info.tcpi_rttvar);
    if (info.tcpi_unacked > 0 || info.tcpi_total_retrans > 0) {
        // Packets are being lost: a request or its answer may wait for a retransmission,
        // and one not yet acknowledged waits for every back-off still to come.
        const int backoff = std::min<int>(info.tcpi_backoff, 4);
        us += static_cast<qint64>(info.tcpi_rto) * (info.tcpi_unacked > 0 ? (1 << backoff) : 1);
    }
    us += static_cast<qint64>(socket_.bytesToWrite()) * byteTimeNs() / 1000;
    if (!answered_) {
        us += static_cast<qint64>(kFirstAnswerGraceMs) * 1000;
    }
    return static_cast<int>(std::min<qint64>(us / 1000, 60'000));
}

void CNetworkSerialPort::Fail(const QString& reason) {
    if (!wanted_ || retryTimer_.isActive()) {
        return;  // already given up; the next attempt is due
    }
    // A connection counts as made once the receiver answered on it, or the line was
    // told back: one the server closed straight after its message is another refusal.
    const bool wasConnected = connected_ && (answered_ || !lostTold_) && !refused_;
    connected_ = false;
    connectTimer_.stop();
    settleTimer_.stop();
    held_.clear();
    received_.Clear();
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        // Not from inside the socket's own signal: abort() there would re-enter it.
        const quint64 attempt = attempt_;
        QMetaObject::invokeMethod(
            this,
            [this, attempt] {
                if (attempt == attempt_ && !connected_) {
                    socket_.abort();
                }
            },
            Qt::QueuedConnection);
    }
    // Quietly: the same failure again and again is told once.
    if (wasConnected || reason != lastFailure_) {
        Notice(QStringLiteral("%1: %2").arg(Where(), reason));
        lastFailure_ = reason;
    }
    if (wasConnected) {
        errorWord_ |= ErrorIo;
    }
    if (!refused_) {
        Trouble(reason);
    }
    if (!lostTold_) {
        lostTold_ = true;
        const quint64 generation = generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_ && !connected_) {
                    emit portLost();
                }
            },
            Qt::QueuedConnection);
    }
    ScheduleRetry();
}

void CNetworkSerialPort::ScheduleRetry() {
    retryTimer_.start(retryMs_);
    retryMs_ = std::min(retryMs_ * 2, refused_ ? kRefusedRetryMs : kLongestRetryMs);
}

void CNetworkSerialPort::Notice(const QString& text) {
    emit notice(text);
}

bool CNetworkSerialPort::isOpen() const {
    return wanted_ && connected_;
}

qint64 CNetworkSerialPort::write(const char* data, qint64 count) {
    if (!isOpen() || count < 0 || (data == nullptr && count > 0)) {
        return -1;
    }
    // The same limit as a local port's transmit queue: while the receiver holds the
    // line off, commands beyond it are dropped rather than sent long after their time.
    if (bytesToWrite() + count > kQueueSize) {
        errorWord_ |= ErrorTransmitFull;
        return -1;
    }
    const qint64 now = NowNs();
    lineFreeAtNs_ = std::max(lineFreeAtNs_, now) + count * byteTimeNs();
    if (LineHeldOff() || !held_.isEmpty()) {
        held_.append(data, count);
        return count;
    }
    const QByteArray wire = Wrap(data, count);
    if (socket_.write(wire) != wire.size()) {
        errorWord_ |= ErrorIo;
        return -1;
    }
    return count;
}

void CNetworkSerialPort::SendHeld() {
    if (held_.isEmpty() || !isOpen()) {
        return;
    }
    const QByteArray bytes = held_;
    held_.clear();
    socket_.write(Wrap(bytes.constData(), bytes.size()));
}

qint64 CNetworkSerialPort::bytesToWrite() const {
    if (!isOpen()) {
        return 0;
    }
    return held_.size() + socket_.bytesToWrite() + (LineHeldOff() ? heldAtServer_ : 0);
}

void CNetworkSerialPort::drain(int timeoutMs) {
    // The server puts the bytes on its line at the line's pace; closing before it has
    // would cut off the last command (the mute at exit).
    QElapsedTimer waited;
    waited.start();
    while (isOpen() && held_.isEmpty() && waited.elapsed() < timeoutMs) {
        const int left = static_cast<int>(timeoutMs - waited.elapsed());
        if (socket_.bytesToWrite() > 0) {
            socket_.waitForBytesWritten(std::min(left, 50));
            continue;
        }
        const qint64 lineLeftMs = (lineFreeAtNs_ - NowNs()) / 1'000'000;
        if (lineLeftMs <= 0) {
            return;
        }
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(lineLeftMs, left) + 1));
    }
}

QByteArray CNetworkSerialPort::read(qint64 maxBytes) {
    return received_.Take(maxBytes);
}

void CNetworkSerialPort::flushReceive() {
    received_.Clear();
    if (isOpen()) {
        const QByteArray purge = PurgeRequest(1);
        if (!purge.isEmpty()) {
            socket_.write(purge);
        }
    }
}

void CNetworkSerialPort::flushTransmit() {
    held_.clear();
    heldAtServer_ = 0;
    lineFreeAtNs_ = 0;
    if (isOpen()) {
        const QByteArray purge = PurgeRequest(2);
        if (!purge.isEmpty()) {
            socket_.write(purge);
        }
    }
}

int CNetworkSerialPort::takeErrorWord() {
    const int w = errorWord_;
    errorWord_ = 0;
    return w;
}

bool CNetworkSerialPort::takeEventFlag() {
    return received_.TakeEventFlag();
}

}  // namespace radiolink
