#pragma once
// The web panel: the receiver in a browser, served by the program itself. The page,
// its script and style come from the program's resources; the live state goes over a
// WebSocket on the same port. The browser is one more view of the receiver: it draws
// Now(), redraws on `changed` and gets the meter about ten times a second; what it asks
// for is a request of origin Web handed to Submit.
//
// Who is served: without a PASSWORD only this computer's loopback, and the server
// refuses to listen on any other address; with one, every client logs in first and
// other computers also need the network-control ALLOW rule. The WebSocket needs the
// session cookie and an Origin that is the page's own host: anything else is closed
// before the upgrade, so no state ever reaches it. Messages and clients are bounded.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "receiver/control/ReceiverController.h"
#include "services/network/PeerAccess.h"
#include "services/settings/WebPanelSettings.h"
#include "services/web/PageMessages.h"
#include "services/web/PageSources.h"
#include "services/web/WebSessions.h"

class QTcpSocket;
class QHttpServerRequest;
class QHttpServerResponse;
class QWebSocket;
namespace audio {
class CAudioInput;
}

namespace web {
class WebAudio;

class WebPanelServer : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxClients = 8;
    static constexpr int kMeterMs = 100;
    static constexpr qint64 kMaxBodyBytes = 1024;
    // On the Air now is read again this often (its minutes left, who came on the air).
    static constexpr int kOnAirMs = 30000;
    // A page sends at most this many messages a second (a held key, a fast wheel); what
    // comes beyond is not carried out.
    static constexpr int kMaxMessagesPerSecond = 50;

    explicit WebPanelServer(
        radio::ReceiverController& receiver,
        std::function<WebSessions::Clock::time_point()> now = WebSessions::Clock::now,
        QObject* parent = nullptr);
    ~WebPanelServer() override;

    // The memory list and the reception log the page shows, before Start.
    void SetSources(PageSources sources);
    // The log changed elsewhere (the window's Ctrl+L): every page gets the latest.
    void LogChanged();

    // Listens as settings say (a port of 0 takes any free one). False with the reason
    // when it cannot: no password on an address beyond the loopback, an address that
    // is none, a certificate without its key, a port in use.
    bool Start(const WebPanelSettings& settings, QString* error);
    void Stop();
    bool Running() const { return m_Http != nullptr; }
    quint16 Port() const { return m_Port; }
    int Clients() const { return static_cast<int>(m_Clients.size()); }
    // The sound input a logged-in page may listen to (null: none).
    void SetAudioInput(audio::CAudioInput* input);
    WebAudio* Audio() const { return m_Audio.get(); }

  signals:
    // One line for the log: a login refused (never with the password), a client taken
    // on or turned away.
    void logLine(const QString& text);

  private:
    class Http;
    struct Client;
    // A socket admitted before its upgrade, known by the client's address and port.
    struct Upgrade {
        QHostAddress peer;
        quint16 port;
        QByteArray token;
    };
    bool Handle(const QHttpServerRequest& request, QTcpSocket* socket);
    bool AdmitSocket(const QHttpServerRequest& request, QTcpSocket* socket);
    bool Admitted(const QHostAddress& peer) const;
    bool LoggedIn(const QHttpServerRequest& request) const;
    QHttpServerResponse Page(const QHttpServerRequest& request);
    QHttpServerResponse Asset(const QHttpServerRequest& request, const QString& file,
                              const QByteArray& type);
    QHttpServerResponse LogIn(const QHttpServerRequest& request);
    QHttpServerResponse LogOut(const QHttpServerRequest& request);
    QHttpServerResponse Refused(int status, const QByteArray& text) const;
    QHttpServerResponse Finished(QHttpServerResponse response) const;
    bool SameOrigin(const QByteArray& origin, const QByteArray& host) const;
    void TakeSocket();
    void OnMessage(Client* client, const QString& message);
    void Recall(Client* client, const PageMessage& message);
    void LogNow(Client* client, const QString& notes);
    void Send(Client* client, const QByteArray& message);
    QByteArray Memories(const QString& find);
    QByteArray OnAir() const;
    QByteArray Log() const;
    void ListChanged();
    void Broadcast(const QByteArray& message);
    void Drop(Client* client);
    void Tick();

    radio::ReceiverController& m_Receiver;
    std::function<WebSessions::Clock::time_point()> m_Now;
    std::unique_ptr<Http> m_Http;
    std::unique_ptr<WebSessions> m_Sessions;
    net::PeerAccess m_Allow;
    bool m_NeedsLogin = false;
    bool m_Secure = false;
    quint16 m_Port = 0;
    std::vector<std::unique_ptr<Client>> m_Clients;
    std::vector<Upgrade> m_Upgrading;
    QTimer m_Meter;
    QTimer m_OnAir;
    QByteArray m_LastOnAir;
    // The memory list's search texts, made at the first Find after each change.
    std::vector<QString> m_SearchTexts;
    PageSources m_Sources;
    QMetaObject::Connection m_ListChanged;
    std::unique_ptr<WebAudio> m_Audio;
    QByteArray m_LastMeter;
    QMetaObject::Connection m_Changed;
};

}  // namespace web
