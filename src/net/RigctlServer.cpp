/*
 * Serves a line-based text protocol over TCP, with one session object per connected client. Start
 * checks the settings and listens; new connections are filtered by count and address, and from
 * then on socket signals drive Pump, which cuts the input into lines, passes each to the session
 * and writes the answer. Pump stops when the input runs out, when too much output is waiting, or
 * after a line that changed something, and is called again by the next signal or a queued call.
 * Drop is the one place where a client is removed, and a Client pointer is dead after it.
 */
#include "net/RigctlServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include "net/RigctlSession.h"

namespace net {

namespace {

// Qt stops taking bytes from the system once this much is waiting to be read, so a
// flood stays in the client's own send queue.
constexpr qint64 kReadBufferBytes = 16 * 1024;

}  // namespace

struct RigctlServer::Client {
    Client(QTcpSocket* s, IRigHost& host) : socket(s), session(host) {}
    QTcpSocket* socket;
    RigctlSession session;
    QByteArray partial;  // a line not yet ended, at most kMaxLineBytes + 1 bytes
    // Set once a reply has asked for the end; lines still buffered are then not handled.
    bool closing = false;
    bool continuing = false;  // the next lines wait for the event loop
};

RigctlServer::RigctlServer(IRigHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_server(new QTcpServer(this)) {
    m_server->setMaxPendingConnections(kMaxClients);
    connect(m_server, &QTcpServer::newConnection, this, &RigctlServer::OnNewConnection);
}

// The clients are dropped while the list and the server still exist, so no socket signal can reach
// a half-destroyed object.
RigctlServer::~RigctlServer() {
    Stop();
}

// Stops first, so a failed start leaves the server off, even if it was listening before. Port 0
// lets the system choose a free port, which Port() then tells.
bool RigctlServer::Start(const NetworkControlSettings& settings, QString* error) {
    Stop();
    const QString text = QString::fromStdString(settings.address).trimmed();
    QHostAddress address;
    // QHostAddress reads only numeric addresses and looks up no names, so this one name is
    // translated by hand, to the IPv4 loopback.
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
    // Checked before the cast to 16 bits below, which would silently turn 70000 into 4464.
    if (settings.port < 0 || settings.port > 65535) {
        if (error) {
            *error =
                QStringLiteral("Network control is off: %1 is not a TCP port.").arg(settings.port);
        }
        return false;
    }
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
    // Each Drop takes its client out of the list, which is what ends this loop.
    while (!m_clients.empty()) {
        Drop(m_clients.back().get());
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
        total += client->socket->bytesToWrite();
    }
    return total;
}

void RigctlServer::OnNewConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (static_cast<int>(m_clients.size()) >= kMaxClients ||
            !m_access.Allowed(socket->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kReadBufferBytes);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Each client has its own allocation, so the pointer captured by the handlers below stays
        // valid when the vector grows or loses other entries.
        m_clients.push_back(std::make_unique<Client>(socket, m_host));
        Client* client = m_clients.back().get();
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { Pump(client); });
        // Resumes a client whose lines were held back because too much output was waiting; without
        // it they would stay until new input arrived.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, client] { Pump(client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] { Drop(client); });
        emit clientConnected(
            QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort()));
    }
}

void RigctlServer::Pump(Client* client) {
    QTcpSocket* socket = client->socket;
    bool tooLong = false;
    // A client that does not read its answers is not served further, which bounds the memory its
    // output can take.
    while (!client->closing && socket->bytesToWrite() < kMaxPendingOutput) {
        const qsizetype end = client->partial.indexOf('\n');
        if (end < 0) {
            if (client->partial.size() > kMaxLineBytes) {
                tooLong = true;
                break;
            }
            // Reads just enough to fill partial to kMaxLineBytes + 1 bytes. A line of exactly
            // kMaxLineBytes still fits with its line feed; that many bytes without one mean the
            // line is too long.
            const QByteArray more = socket->read(kMaxLineBytes + 1 - client->partial.size());
            if (more.isEmpty()) {
                return;
            }
            client->partial += more;
            continue;
        }
        if (end > kMaxLineBytes) {
            tooLong = true;
            break;
        }
        // Copied out because partial is shortened before Handle gets its view of the line. Only
        // the line feed is cut off; a carriage return before it is passed on.
        const QByteArray line = client->partial.left(end);
        client->partial.remove(0, end + 1);
        const RigReply reply =
            client->session.Handle(std::string_view(line.constData(), line.size()));
        if (!reply.text.empty()) {
            socket->write(reply.text.data(), static_cast<qint64>(reply.text.size()));
        }
        if (reply.close) {
            // The answers given so far still go out; then the connection ends.
            client->closing = true;
            // With nothing left to send, disconnected can be emitted within this call and Drop
            // then frees the client, so client must not be touched afterwards.
            socket->disconnectFromHost();
            return;
        }
        if (reply.changed) {
            // Each change is an operation of its own, as each of the operator's is: the
            // next line waits for the event loop, so the line scheduler can let a later
            // tune replace one still waiting for the wire.
            ContinueLater(client);
            return;
        }
    }
    if (tooLong) {
        // A line this long is no command: the connection ends.
        Drop(client);
    }
}

void RigctlServer::ContinueLater(Client* client) {
    // One queued call is enough, since Pump goes on with whatever is buffered by then.
    if (client->continuing) {
        return;
    }
    client->continuing = true;
    QPointer<QTcpSocket> socket = client->socket;
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            // The client may have gone meanwhile; its socket then has too.
            const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                         [&](const auto& c) { return c->socket == socket; });
            // Cleared before Pump, which may itself need to queue the next turn; were it still
            // set, that request would be ignored.
            if (socket && it != m_clients.end()) {
                (*it)->continuing = false;
                Pump(it->get());
            }
        },
        Qt::QueuedConnection);
}

void RigctlServer::Drop(Client* client) {
    // Looked up by address without using the pointer, so a second call for a client already
    // removed does nothing.
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const auto& c) { return c.get() == client; });
    if (it == m_clients.end()) {
        return;
    }
    std::unique_ptr<Client> owned = std::move(*it);
    m_clients.erase(it);
    // Disconnected first, because abort can emit disconnected, which would call Drop again. The
    // socket is deleted later, as this may be running inside one of its own signals.
    owned->socket->disconnect(this);
    owned->socket->abort();
    owned->socket->deleteLater();
}

}  // namespace net
