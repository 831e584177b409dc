#pragma once
// The network control server: listens on a TCP address and answers each client through
// its own protocol session. Every answer comes from the program's state, never from the
// serial line.
//
// Bad input never harms the program: a line over kMaxLineBytes closes that connection,
// at most kMaxClients are served at once, only the loopback and the listed peers are
// served (others are closed at once), and a client that stops reading is not read from
// either until its answers have drained, so neither its input nor its output grows
// without bound. With every place taken, a newcomer takes the place of the connection
// that has been idle longest (see kIdleLineMs); while none is idle it is closed at once.
//
// A client that ends its side of the connection (as a shell pipeline into a network
// tool does) still gets everything it asked for: every complete line received is carried
// out, every answer is sent, and then the connection is closed. The sockets are handled
// here rather than by QTcpSocket, which closes both directions when the peer ends its
// sending side and so would lose those answers.
//
// Every client taken on, turned away (not allowed, no place) or leaving is told as a
// line for the log, at a rate that a client connecting in a loop cannot drive up (see
// ConnectionLog).
//
// Each command that changes the receiver is handled in an event-loop pass of its own,
// like each change the operator makes, so several tunes in one packet are coalesced
// on a busy line as the panel's are.
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "receiver/model/NetworkControlSettings.h"
#include "services/network/ConnectionLog.h"
#include "services/network/IRigHost.h"
#include "services/network/PeerAccess.h"

class QTcpServer;
class QTimer;

namespace net {

class RigctlServer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxLineBytes = 1024;
    static constexpr int kMaxClients = 16;
    // Answers waiting for a client beyond this stop the reading of its commands.
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;
    // With every place taken, a new client gets the place of the connection idle longest,
    // if one is idle: no complete line for this long, or a line left unfinished this long.
    static constexpr qint64 kIdleLineMs = 60 * 1000;
    static constexpr qint64 kUnfinishedLineMs = 10 * 1000;

    explicit RigctlServer(IRigHost& host, QObject* parent = nullptr);
    ~RigctlServer() override;

    // Listens on the settings' address and port and serves the loopback and the peers of
    // settings.allow, in VFO mode when settings.vfoMode says so; on failure returns false
    // with a message for the operator in error. An address is an IP address or
    // "localhost".
    bool Start(const NetworkControlSettings& settings, QString* error);
    // Closes every connection and stops listening.
    void Stop();

    bool Listening() const;
    // The port listened on (useful when 0 asked for any free port).
    quint16 Port() const;
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // The answers of all clients not yet handed to the system.
    qint64 PendingOutputBytes() const;
    // Milliseconds of a monotonic clock, for the idle times; tests replace it.
    void SetClock(std::function<qint64()> nowMs);

  signals:
    // A line for the log about a client: taken on, turned away or gone.
    void clientLog(const QString& line);

  private:
    struct Client;
    void OnIncoming(qintptr descriptor);
    Client* IdleLongest(qint64 now) const;
    void OnReadable(Client* client);
    void Pump(Client* client);
    // Carries out the client's whole lines while its answers fit; false when the
    // connection was ended.
    bool HandleLines(Client* client);
    bool Flush(Client* client);
    void UpdateNotifiers(Client* client);
    void ContinueLater(Client* client);
    Client* Find(uint64_t id) const;
    // Ends the connection at once (what is not yet sent is lost); reason, when not
    // empty, is told with its leaving.
    void Drop(Client* client, const std::string& reason = std::string());
    // Ends the connection after its answers: they are with the system, which sends them.
    void Finish(Client* client);
    // told: whether its leaving is told (not when the server itself stops).
    void Remove(Client* client, const std::string& reason, bool told = true);
    qint64 Now() const;
    // The lines for the log, and the timer for the next summary that will be due.
    void Tell(const std::vector<std::string>& lines);

    IRigHost& m_host;
    PeerAccess m_access;
    bool m_vfoMode = false;
    ConnectionLog m_log;
    QTimer* m_summaryTimer;
    QTcpServer* m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
    uint64_t m_nextId = 1;
    std::function<qint64()> m_now;
};

}  // namespace net
