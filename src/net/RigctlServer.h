#pragma once
// The network control server: listens on a TCP address and answers each client through
// its own protocol session. Every answer comes from the program's state, never from the
// serial line.
//
// Bad input never harms the program: a line over kMaxLineBytes closes that connection,
// at most kMaxClients are served at once (more are closed at once), only the loopback
// and the listed peers are served (others are closed at once), and a client that
// stops reading is not read from either until its answers have drained, so neither its
// input nor its output grows without bound.
//
// Each command that changes the receiver is handled in an event-loop pass of its own,
// like each change the operator makes, so several tunes in one packet are coalesced
// on a busy line as the panel's are.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "model/NetworkControlSettings.h"
#include "net/IRigHost.h"
#include "net/PeerAccess.h"

class QTcpServer;
class QTcpSocket;

namespace net {

class RigctlServer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxLineBytes = 1024;
    static constexpr int kMaxClients = 16;
    // Answers waiting for a client beyond this stop the reading of its commands.
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;

    explicit RigctlServer(IRigHost& host, QObject* parent = nullptr);
    ~RigctlServer() override;

    // Listens on the settings' address and port and serves the loopback and the peers of
    // settings.allow; on failure returns false with a message for the operator in error.
    // An address is an IP address or "localhost".
    bool Start(const NetworkControlSettings& settings, QString* error);
    // Closes every connection and stops listening.
    void Stop();

    bool Listening() const;
    // The port listened on (useful when 0 asked for any free port).
    quint16 Port() const;
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // The answers of all clients not yet handed to the system.
    qint64 PendingOutputBytes() const;

  signals:
    // A client was taken on (peer: its address and port).
    void clientConnected(const QString& peer);

  private:
    struct Client;
    void OnNewConnection();
    void Pump(Client* client);
    void ContinueLater(Client* client);
    void Drop(Client* client);

    IRigHost& m_host;
    PeerAccess m_access;
    QTcpServer* m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
};

}  // namespace net
