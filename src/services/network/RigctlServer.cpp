#include "services/network/RigctlServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <cerrno>

#include "services/network/RigctlSession.h"

namespace net {

namespace {

// At most this much of a client's input is taken from the system before it has been
// handled, so a flood stays in the client's own send queue.
constexpr qsizetype kReadBufferBytes = 16 * 1024;
// Input a closing connection still reads away, so that the system does not answer
// unread input with a reset that would discard the last answers.
constexpr int kDrainOnCloseBytes = 64 * 1024;

// The listening socket, handing each accepted connection's descriptor to the server.
class Listener : public QTcpServer {
  public:
    explicit Listener(QObject* parent) : QTcpServer(parent) {}
    std::function<void(qintptr)> onIncoming;

  protected:
    void incomingConnection(qintptr descriptor) override {
        if (onIncoming) {
            onIncoming(descriptor);
        } else {
            ::close(static_cast<int>(descriptor));
        }
    }
};

QHostAddress PeerOf(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return QHostAddress();
    }
    return QHostAddress(reinterpret_cast<const sockaddr*>(&peer));
}

// The peer as the log names it.
std::string PeerText(const QHostAddress& peer) {
    return peer.isNull() ? std::string("(unknown address)") : peer.toString().toStdString();
}

}  // namespace

struct RigctlServer::Client {
    Client(uint64_t i, int f, IRigHost& host, bool vfoMode, qint64 now)
        : id(i), fd(f), session(host, vfoMode), lastLineAt(now) {}
    uint64_t id;
    int fd;
    std::string peer;   // its address, for the log
    bool told = false;  // its arrival was logged, so its leaving is
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    RigctlSession session;
    QByteArray in;              // received and not yet handled: whole lines, then an unfinished one
    QByteArray out;             // answers the system has not taken yet
    qint64 lastLineAt;          // when the last complete line arrived (or the connection)
    qint64 lineStartedAt = -1;  // when the unfinished line began to arrive; -1: none
    bool inputEnded = false;    // the client has ended its side
    bool closing = false;       // the connection ends once the answers are out
    bool continuing = false;    // the next lines wait for the event loop
};

RigctlServer::RigctlServer(IRigHost& host, QObject* parent)
    : QObject(parent),
      m_host(host),
      m_summaryTimer(new QTimer(this)),
      m_server(new Listener(this)) {
    static_cast<Listener*>(m_server)->onIncoming = [this](qintptr d) { OnIncoming(d); };
    m_summaryTimer->setSingleShot(true);
    connect(m_summaryTimer, &QTimer::timeout, this, [this] { Tell(m_log.Expire(Now())); });
}

RigctlServer::~RigctlServer() {
    Stop();
}

void RigctlServer::SetClock(std::function<qint64()> nowMs) {
    m_now = std::move(nowMs);
}

qint64 RigctlServer::Now() const {
    if (m_now) {
        return m_now();
    }
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

bool RigctlServer::Start(const NetworkControlSettings& settings, QString* error) {
    Stop();
    const QString text = QString::fromStdString(settings.address).trimmed();
    QHostAddress address;
    if (text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!address.setAddress(text)) {
        if (error) {
            *error =
                QStringLiteral("Network control is off: \"%1\" is not an IP address.").arg(text);
        }
        return false;
    }
    QString badEntry;
    if (!m_access.Parse(QString::fromStdString(settings.allow), &badEntry)) {
        if (error) {
            *error = QStringLiteral(
                         "Network control is off: \"%1\" is neither an IP address nor a subnet.")
                         .arg(badEntry);
        }
        return false;
    }
    if (settings.port < 0 || settings.port > 65535) {
        if (error) {
            *error =
                QStringLiteral("Network control is off: %1 is not a TCP port.").arg(settings.port);
        }
        return false;
    }
    m_vfoMode = settings.vfoMode;
    if (!m_server->listen(address, static_cast<quint16>(settings.port))) {
        if (error) {
            *error = QStringLiteral("Network control is off: cannot listen on %1 port %2 (%3).")
                         .arg(address.toString())
                         .arg(settings.port)
                         .arg(m_server->errorString());
        }
        return false;
    }
    return true;
}

void RigctlServer::Stop() {
    m_server->close();
    while (!m_clients.empty()) {
        Remove(m_clients.back().get(), std::string(), false);
    }
}

bool RigctlServer::Listening() const {
    return m_server->isListening();
}

quint16 RigctlServer::Port() const {
    return m_server->serverPort();
}

qint64 RigctlServer::PendingOutputBytes() const {
    qint64 total = 0;
    for (const auto& client : m_clients) {
        total += client->out.size();
    }
    return total;
}

void RigctlServer::OnIncoming(qintptr descriptor) {
    const int fd = static_cast<int>(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const QHostAddress peer = PeerOf(fd);
    const qint64 now = Now();
    if (!m_access.Allowed(peer)) {
        ::close(fd);
        Tell(m_log.Refused(PeerText(peer), ConnectionLog::Refusal::NotAllowed, kMaxClients, now));
        return;
    }
    if (static_cast<int>(m_clients.size()) >= kMaxClients) {
        Client* idle = IdleLongest(now);
        if (!idle) {
            ::close(fd);
            Tell(m_log.Refused(PeerText(peer), ConnectionLog::Refusal::NoPlace, kMaxClients, now));
            return;
        }
        Drop(idle, "it was idle and its place went to a new client");
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_clients.push_back(std::make_unique<Client>(m_nextId++, fd, m_host, m_vfoMode, now));
    Client* client = m_clients.back().get();
    client->peer = PeerText(peer);
    client->reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    client->writer = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    client->writer->setEnabled(false);
    const uint64_t id = client->id;
    connect(client->reader, &QSocketNotifier::activated, this, [this, id] {
        if (Client* c = Find(id)) {
            OnReadable(c);
        }
    });
    connect(client->writer, &QSocketNotifier::activated, this, [this, id] {
        if (Client* c = Find(id)) {
            Pump(c);
        }
    });
    Tell(m_log.Connected(client->peer, now, &client->told));
}

void RigctlServer::Tell(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        emit clientLog(QString::fromStdString(line));
    }
    // The summary of a window is due when it ends, whether or not anybody connects then.
    if (const std::optional<qint64> due = m_log.NextSummaryMs()) {
        m_summaryTimer->start(static_cast<int>(std::clamp<qint64>(*due - Now(), 0, 3600 * 1000)));
    } else {
        m_summaryTimer->stop();
    }
}

RigctlServer::Client* RigctlServer::IdleLongest(qint64 now) const {
    Client* longest = nullptr;
    for (const auto& c : m_clients) {
        const qint64 idleFor = now - c->lastLineAt;
        const bool idle = idleFor > kIdleLineMs ||
                          (c->lineStartedAt >= 0 && now - c->lineStartedAt > kUnfinishedLineMs);
        if (idle && (!longest || c->lastLineAt < longest->lastLineAt)) {
            longest = c.get();
        }
    }
    return longest;
}

RigctlServer::Client* RigctlServer::Find(uint64_t id) const {
    for (const auto& c : m_clients) {
        if (c->id == id) {
            return c.get();
        }
    }
    return nullptr;
}

void RigctlServer::OnReadable(Client* client) {
    char buffer[kReadBufferBytes];
    const qsizetype room = kReadBufferBytes - client->in.size();
    if (room <= 0) {
        UpdateNotifiers(client);
        return;
    }
    const ssize_t n = ::recv(client->fd, buffer, static_cast<size_t>(room), MSG_DONTWAIT);
    if (n > 0) {
        const qint64 now = Now();
        const char* begin = buffer;
        const char* end = buffer + n;
        const auto lastNewLine =
            std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), '\n');
        if (lastNewLine.base() != begin) {
            client->lastLineAt = now;
            client->lineStartedAt = lastNewLine.base() == end ? -1 : now;
        } else if (client->lineStartedAt < 0) {
            client->lineStartedAt = now;
        }
        client->in.append(buffer, static_cast<qsizetype>(n));
    } else if (n == 0) {
        client->inputEnded = true;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Drop(client);
        return;
    }
    Pump(client);
}

void RigctlServer::Pump(Client* client) {
    // Lines are handled while the answers fit; once the system has taken them all, the
    // lines still waiting are handled at once, not at the next event.
    do {
        if (!HandleLines(client) || !Flush(client)) {
            return;
        }
    } while (client->out.isEmpty() && !client->closing && !client->continuing &&
             client->in.contains('\n'));
    UpdateNotifiers(client);
}

bool RigctlServer::HandleLines(Client* client) {
    while (!client->closing && !client->continuing && client->out.size() < kMaxPendingOutput) {
        const qsizetype end = client->in.indexOf('\n');
        if (end < 0 ? client->in.size() > kMaxLineBytes : end > kMaxLineBytes) {
            // A line this long is no command: the connection ends.
            Drop(client, "it sent a line of more than " + std::to_string(kMaxLineBytes) + " bytes");
            return false;
        }
        if (end < 0) {
            if (client->inputEnded) {
                // Every whole line is carried out; an unfinished last one is no command.
                client->in.clear();
                client->closing = true;
            }
            break;
        }
        const RigReply reply =
            client->session.Handle(std::string_view(client->in.constData(), end));
        client->in.remove(0, end + 1);
        client->out.append(reply.text.data(), static_cast<qsizetype>(reply.text.size()));
        if (reply.close) {
            // The answers given so far still go out; then the connection ends.
            client->closing = true;
            break;
        }
        if (reply.changed) {
            // Each change is an operation of its own, as each of the operator's is: the
            // next line waits for the event loop, so the line scheduler can let a later
            // tune replace one still waiting for the wire.
            ContinueLater(client);
            break;
        }
    }
    return true;
}

bool RigctlServer::Flush(Client* client) {
    while (!client->out.isEmpty()) {
        const ssize_t n =
            ::send(client->fd, client->out.constData(), static_cast<size_t>(client->out.size()),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            client->out.remove(0, static_cast<qsizetype>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            Drop(client);
            return false;
        }
    }
    if (client->out.isEmpty() && client->closing) {
        Finish(client);
        return false;
    }
    return true;
}

void RigctlServer::UpdateNotifiers(Client* client) {
    client->reader->setEnabled(!client->inputEnded && !client->closing &&
                               client->in.size() < kReadBufferBytes &&
                               client->out.size() < kMaxPendingOutput);
    client->writer->setEnabled(!client->out.isEmpty());
}

void RigctlServer::ContinueLater(Client* client) {
    client->continuing = true;
    const uint64_t id = client->id;
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // The client may have gone meanwhile.
            if (Client* c = Find(id)) {
                c->continuing = false;
                Pump(c);
            }
        },
        Qt::QueuedConnection);
}

void RigctlServer::Finish(Client* client) {
    ::shutdown(client->fd, SHUT_WR);
    // Input still unread when the descriptor closes makes the system reset the
    // connection, which could discard answers not yet delivered.
    char buffer[4096];
    for (int drained = 0; drained < kDrainOnCloseBytes;) {
        const ssize_t n = ::recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
            break;
        }
        drained += static_cast<int>(n);
    }
    Remove(client, std::string());
}

void RigctlServer::Drop(Client* client, const std::string& reason) {
    Remove(client, reason);
}

void RigctlServer::Remove(Client* client, const std::string& reason, bool told) {
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const auto& c) { return c.get() == client; });
    if (it == m_clients.end()) {
        return;
    }
    std::unique_ptr<Client> owned = std::move(*it);
    m_clients.erase(it);
    // The notifiers may be the very ones being handled now.
    for (QSocketNotifier* n : {owned->reader, owned->writer}) {
        n->setEnabled(false);
        n->disconnect(this);
        n->deleteLater();
    }
    ::close(owned->fd);
    if (told && owned->told) {
        Tell({ConnectionLog::Disconnected(owned->peer, reason)});
    }
}

}  // namespace net
