/*
 * Serves the web panel: a few fixed HTTP paths, password sessions, and a WebSocket for each open
 * page that carries requests in and receiver state and lists out. A request enters at Handle; an
 * upgrade goes through AdmitSocket, which notes the peer in m_Upgrading, and TakeSocket later
 * pairs the finished socket with that note and makes a Client. OnMessage then acts on what the
 * page sends, while timers and change signals broadcast news to the clients. Start builds the
 * sessions and the HTTP server, Stop takes them down, and Drop removes a single client.
 */
#include "services/web/WebPanelServer.h"

#include "services/web/WebAudio.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>
#include <cmath>

#include "base/files/SafeFiles.h"
#include "services/logbook/OnAir.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationListLogic.h"
#include "services/memory/StationRecall.h"
#include "services/web/PageMessages.h"

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitWebResources() {
    Q_INIT_RESOURCE(web);
}

namespace web {

namespace {

using Status = QHttpServerResponse::StatusCode;

// Certificates and keys are small; anything larger is not one.
constexpr qint64 kMaxPemBytes = 1 << 20;

// A name that is not among the compiled-in resources gives empty bytes.
QByteArray Resource(const QString& name) {
    QFile f(QStringLiteral(":/web/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On a socket serving both protocols an IPv4 client can show up in IPv4-mapped IPv6 form. It is
// turned back into plain IPv4 before the test; a real IPv6 address is tested as it is.
bool IsLoopback(const QHostAddress& peer) {
    bool v4 = false;
    const quint32 ip4 = peer.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).isLoopback() : peer.isLoopback();
}

}  // namespace

// The HTTP side: Qt parses the requests; this answers them, and for a WebSocket says
// before the upgrade whether it takes place (a refused one never becomes a socket).
class WebPanelServer::Http : public QAbstractHttpServer {
  public:
    explicit Http(WebPanelServer& owner) : m_Owner(owner) {}
    using QAbstractHttpServer::makeResponder;

  protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        return m_Owner.Handle(request, socket);
    }
    // Called when Handle returned false. A request with an Upgrade header was turned away, hence
    // 403; anything else asked for a path or method that is not served.
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const bool upgrade = !request.value(QByteArrayLiteral("upgrade")).isEmpty();
        m_Owner.Refused(upgrade ? 403 : 404, upgrade ? "Refused." : "Not found.")
            .write(makeResponder(request, socket));
    }

  private:
    WebPanelServer& m_Owner;
};

// False means that nothing was written and missingHandler must answer. For a WebSocket upgrade
// true only lets the handshake go on; the socket itself arrives later in TakeSocket. Paths must
// match exactly and with the right method, so a GET of /login is not found.
bool WebPanelServer::Handle(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) ==
        0) {
        return AdmitSocket(request, socket);
    }
    const QString path = request.url().path();
    const bool get = request.method() == QHttpServerRequest::Method::Get;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    std::optional<QHttpServerResponse> response;
    if (get && path == QLatin1String("/")) {
        response.emplace(Page(request));
    } else if (get && path == QLatin1String("/panel.js")) {
        response.emplace(
            Asset(request, QStringLiteral("panel.js"), "text/javascript; charset=utf-8"));
    } else if (get && path == QLatin1String("/audio.js")) {
        response.emplace(
            Asset(request, QStringLiteral("audio.js"), "text/javascript; charset=utf-8"));
    } else if (get && path == QLatin1String("/panel.css")) {
        response.emplace(Asset(request, QStringLiteral("panel.css"), "text/css; charset=utf-8"));
    } else if (post && path == QLatin1String("/login")) {
        response.emplace(LogIn(request));
    } else if (post && path == QLatin1String("/logout")) {
        response.emplace(LogOut(request));
    } else {
        return false;
    }
    response->write(Http::makeResponder(request, socket));
    return true;
}

// The first check that fails names the reason, which goes to the log and not to the page. A
// missing Origin header is refused here, unlike in LogIn, because SameOrigin never matches an
// empty one. Admitted upgrades that have not yet become clients count towards kMaxClients, so
// several pages opening at once cannot pass the limit together.
bool WebPanelServer::AdmitSocket(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QHostAddress peer = socket->peerAddress();
    const QByteArray token =
        WebSessions::TokenInCookies(request.value(QByteArrayLiteral("cookie")));
    QString refusal;
    if (!Admitted(peer)) {
        refusal = QStringLiteral("this computer is not served");
    } else if (!SameOrigin(request.value(QByteArrayLiteral("origin")),
                           request.value(QByteArrayLiteral("host")))) {
        refusal = QStringLiteral("a page of another site");
    } else if (m_NeedsLogin && !m_Sessions->Valid(token)) {
        refusal = QStringLiteral("not logged in");
    } else if (Clients() + static_cast<int>(m_Upgrading.size()) >= kMaxClients) {
        refusal = QStringLiteral("too many pages open");
    } else if (request.url().path() != QLatin1String("/socket")) {
        refusal = QStringLiteral("no such socket");
    }
    if (!refusal.isEmpty()) {
        emit logLine(QStringLiteral("web panel: a page from %1 turned away: %2")
                         .arg(peer.toString(), refusal));
        return false;
    }
    // The socket that comes of this upgrade belongs to this session.
    m_Upgrading.push_back({peer, socket->peerPort(), token});
    return true;
}

// One open page. Signal handlers hold a plain pointer to it, so it lives behind a unique_ptr and
// keeps its address when m_Clients grows. token is the session cookie of the upgrade request,
// checked again at each message and tick.
struct WebPanelServer::Client {
    std::unique_ptr<QWebSocket> socket;
    QByteArray token;
    QString find;  // what the page's Find field holds
    // The messages of the current second, for the rate limit.
    WebSessions::Clock::time_point second{};
    int inSecond = 0;
};

// The timers are set up once here but run only between Start and Stop. now is the clock for the
// sessions and the message rate limit, passed in so that it can be replaced.
WebPanelServer::WebPanelServer(radio::ReceiverController& receiver,
                               std::function<WebSessions::Clock::time_point()> now, QObject* parent)
    : QObject(parent), m_Receiver(receiver), m_Now(std::move(now)) {
    InitWebResources();
    m_Meter.setInterval(kMeterMs);
    connect(&m_Meter, &QTimer::timeout, this, &WebPanelServer::Tick);
    m_OnAir.setInterval(kOnAirMs);
    connect(&m_OnAir, &QTimer::timeout, this, [this] {
        // Which stations are on the air depends on the time, so the list is worked out again at
        // each tick, but sent only when the message differs from the last one broadcast.
        const QByteArray onAir = OnAir();
        if (onAir != m_LastOnAir) {
            m_LastOnAir = onAir;
            Broadcast(onAir);
        }
    });
}

// The connection to the former memory list is cut first, so that its changes no longer reach
// ListChanged. The memory list is not owned and must outlive its use here.
void WebPanelServer::SetSources(PageSources sources) {
    QObject::disconnect(m_ListChanged);
    m_Sources = std::move(sources);
    if (m_Sources.memory) {
        m_ListChanged = connect(m_Sources.memory, &CMemoryDocument::listChanged, this,
                                &WebPanelServer::ListChanged);
    }
}

// Without a memory list the page gets an empty result, not an error.
QByteArray WebPanelServer::Memories(const QString& find) {
    if (!m_Sources.memory) {
        return MemoriesMessage({}, find);
    }
    const StationList& stations = m_Sources.memory->Stations();
    // The search texts are built at the first Find that is not blank and then kept for all pages.
    // The size test alone would miss an edit that leaves the number of stations the same, so
    // ListChanged must empty the cache.
    if (!find.trimmed().isEmpty() && m_SearchTexts.size() != stations.size()) {
        m_SearchTexts.clear();
        m_SearchTexts.reserve(stations.size());
        for (const CStation& st : stations) {
            m_SearchTexts.push_back(StationSearchText(st));
        }
    }
    return MemoriesMessage(stations, find, &m_SearchTexts);
}

QByteArray WebPanelServer::OnAir() const {
    if (!m_Sources.memory) {
        return OnAirMessage({});
    }
    return OnAirMessage(
        logbook::StationsOnAir(m_Sources.memory->Stations(), BrokenDownUtc(m_Sources.utcNow())));
}

// Asks the log hook anew each time. A reason it gives travels in the message, so the page can show
// why the list is empty.
QByteArray WebPanelServer::Log() const {
    if (!m_Sources.log.latest) {
        return LogMessage({}, QStringLiteral("This program keeps no reception log."));
    }
    QString problem;
    const std::vector<logbook::Reception> latest =
        m_Sources.log.latest(kLatestReceptions, &problem);
    return LogMessage(latest, problem);
}

// The search texts are cleared even while the server is stopped, or a later Find would use the old
// ones. Each page gets its own result, because each has its own Find words.
void WebPanelServer::ListChanged() {
    m_SearchTexts.clear();
    if (!Running()) {
        return;
    }
    for (const auto& c : m_Clients) {
        Send(c.get(), Memories(c->find));
    }
    // Remembered as sent, so that the next on-air tick does not repeat it.
    m_LastOnAir = OnAir();
    Broadcast(m_LastOnAir);
}

// With no page open the log is not read at all; a new page gets it in TakeSocket.
void WebPanelServer::LogChanged() {
    if (Running() && !m_Clients.empty()) {
        Broadcast(Log());
    }
}

void WebPanelServer::Send(Client* client, const QByteArray& message) {
    client->socket->sendTextMessage(QString::fromUtf8(message));
}

WebPanelServer::~WebPanelServer() {
    Stop();
}

// May be called at any time, also when nothing runs: Start calls it first, and again if listening
// fails. All sessions end with it, so listeners must log in again after a restart.
void WebPanelServer::Stop() {
    m_Meter.stop();
    m_OnAir.stop();
    m_LastOnAir.clear();
    QObject::disconnect(m_Changed);
    // The sockets tell of their end as they go; nobody listens by then.
    std::vector<std::unique_ptr<Client>> clients = std::move(m_Clients);
    m_Clients.clear();
    for (const auto& c : clients) {
        c->socket->disconnect(this);
    }
    clients.clear();
    m_Upgrading.clear();
    m_Http.reset();
    m_Sessions.reset();
    m_Port = 0;
    // Emptied so that the first tick after a restart sends the meter even if its reading is the
    // same as before.
    m_LastMeter.clear();
}

// Stops a running server before looking at the settings, so a failed Start leaves the panel off
// and not on its old settings. Every failure returns false with the reason in error, if the caller
// gave one.
bool WebPanelServer::Start(const WebPanelSettings& settings, QString* error) {
    Stop();
    const auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (const std::optional<std::string> problem = WebPanelProblem(settings)) {
        return fail(QString::fromStdString(*problem));
    }
    const QString addressText = QString::fromStdString(settings.address);
    QHostAddress address;
    if (!address.setAddress(addressText)) {
        return fail(
            QStringLiteral("the web panel's ADDRESS \"%1\" is not an IP address").arg(addressText));
    }
    // An empty password means no login, and Admitted then takes only this computer.
    m_NeedsLogin = !settings.password.empty();
    QSslCertificate certificate;
    QSslKey key;
    // Naming a certificate is what turns on HTTPS; the key is read only in that case.
    m_Secure = !settings.certificate.empty();
    if (m_Secure) {
        QByteArray pem;
        const QString certPath = QString::fromStdString(settings.certificate);
        const safefile::FileStatus c = safefile::ReadRegularFile(certPath, kMaxPemBytes, pem);
        if (!c.ok()) {
            return fail(QStringLiteral("the web panel's CERTIFICATE %1 cannot be read: %2")
                            .arg(certPath, c.reason));
        }
        certificate = QSslCertificate(pem, QSsl::Pem);
        if (certificate.isNull()) {
            return fail(QStringLiteral("the web panel's CERTIFICATE %1 holds no PEM certificate")
                            .arg(certPath));
        }
        const QString keyPath = QString::fromStdString(settings.key);
        const safefile::FileStatus k = safefile::ReadRegularFile(keyPath, kMaxPemBytes, pem);
        if (!k.ok()) {
            return fail(
                QStringLiteral("the web panel's KEY %1 cannot be read: %2").arg(keyPath, k.reason));
        }
        // QSslKey must be told the algorithm, which is not known beforehand, so each is tried
        // until one reads the key. A key that needs a passphrase stays null with all of them, as
        // none is given.
        for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
            key = QSslKey(pem, algorithm, QSsl::Pem);
            if (!key.isNull()) {
                break;
            }
        }
        if (key.isNull()) {
            return fail(
                QStringLiteral("the web panel's KEY %1 holds no unencrypted PEM key").arg(keyPath));
        }
    }
    // The list of admitted peers is the one of the network control, not a setting of the panel. A
    // list that cannot be read is logged but does not keep the panel from starting.
    m_Allow = net::PeerAccess();
    QString allowError;
    if (!m_Allow.Parse(QString::fromStdString(m_Receiver.Network().Settings().allow),
                       &allowError)) {
        emit logLine(QStringLiteral("web panel: ALLOW in [NETWORK CONTROL] is not understood (%1); "
                                    "only this computer is served")
                         .arg(allowError));
    }

    // The sessions come before the HTTP server, because its handlers use them as soon as a request
    // arrives.
    m_Sessions = std::make_unique<WebSessions>(settings.password, m_Now);
    m_Http = std::make_unique<Http>(*this);
    connect(m_Http.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &WebPanelServer::TakeSocket);
    // TLS is set up before listen, so that no connection is accepted in plain HTTP.
    if (m_Secure) {
        m_Http->sslSetup(certificate, key);
    }
    m_Port = m_Http->listen(address, static_cast<quint16>(settings.port));
    // Port 0 is how listen reports failure. Stop then removes the sessions and server just made.
    if (m_Port == 0) {
        Stop();
        return fail(QStringLiteral("the web panel cannot listen on %1 port %2 (in use, or not this "
                                   "computer's address)")
                        .arg(addressText)
                        .arg(settings.port));
    }
    // This is also how a page learns that its own request took effect: a successful Submit gets no
    // answer of its own in OnMessage. The connection is kept so that Stop can cut it.
    m_Changed = connect(&m_Receiver, &radio::ReceiverController::changed, this,
                        [this](receiver::ChangeSet) { Broadcast(StateMessage(m_Receiver.Now())); });
    m_Meter.start();
    m_OnAir.start();
    emit logLine(
        QStringLiteral("web panel: serving %1://%2:%3/%4")
            .arg(m_Secure ? QStringLiteral("https") : QStringLiteral("http"), addressText)
            .arg(m_Port)
            .arg(m_NeedsLogin ? QString() : QStringLiteral(" (no password: this computer only)")));
    return true;
}

// This computer is admitted whatever the allow list says. Another one needs both a password to be
// set and a place on the list; without a password the list is not even asked.
bool WebPanelServer::Admitted(const QHostAddress& peer) const {
    if (IsLoopback(peer)) {
        return true;
    }
    return m_NeedsLogin && m_Allow.Allowed(peer);
}

// True for everyone when no password is set. This says nothing about the peer's address, so
// callers check Admitted first.
bool WebPanelServer::LoggedIn(const QHttpServerRequest& request) const {
    return !m_NeedsLogin || m_Sessions->Valid(WebSessions::TokenInCookies(
                                request.value(QByteArrayLiteral("cookie"))));
}

// Adds the headers the panel's answers share. Page, Asset, LogIn, LogOut and Refused all return
// through it; a new handler must do so too, or its answer goes out without them.
QHttpServerResponse WebPanelServer::Finished(QHttpServerResponse response) const {
    // Nothing but the program's own page, script, style and socket; never in a frame of
    // another site; nothing cached (the state changes, and a login page must not linger).
    response.setHeader(
        "Content-Security-Policy",
        "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
        "img-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("X-Frame-Options", "DENY");
    // Not "no-referrer": under it a browser sends "Origin: null" with the login form's
    // POST, which the origin check must then refuse. "same-origin" still tells other
    // sites nothing.
    response.setHeader("Referrer-Policy", "same-origin");
    response.setHeader("Cache-Control", "no-store");
    return response;
}

QHttpServerResponse WebPanelServer::Refused(int status, const QByteArray& text) const {
    return Finished(
        QHttpServerResponse("text/plain; charset=utf-8", text + '\n', static_cast<Status>(status)));
}

// A peer without a session gets the login form at the same address with status 200, so after
// logging in the browser simply returns to this path.
QHttpServerResponse WebPanelServer::Page(const QHttpServerRequest& request) {
    if (!Admitted(request.remoteAddress())) {
        return Refused(403, "This computer is not served (see ALLOW in [NETWORK CONTROL]).");
    }
    if (!LoggedIn(request)) {
        QByteArray page = Resource(QStringLiteral("login.html"));
        return Finished(QHttpServerResponse("text/html; charset=utf-8", page));
    }
    QByteArray page = Resource(QStringLiteral("index.html"));
    if (!m_NeedsLogin) {
        // No session, so nothing to log out of.
        const int from = page.indexOf("<!--logout-->");
        const int to = page.indexOf("<!--/logout-->");
        if (from >= 0 && to > from) {
            // Cuts from the start of the opening marker to the end of the closing one. sizeof
            // counts the terminating zero, hence the - 1: with from 100, to 140 and a closing
            // marker of 14 characters, 140 + 14 - 100 = 54 bytes go. If either marker is missing,
            // the page stays whole.
            page.remove(from, to + int(sizeof("<!--/logout-->")) - 1 - from);
        }
    }
    return Finished(QHttpServerResponse("text/html; charset=utf-8", page));
}

// Checks the peer but not the session, so these files are also served before a login and must hold
// nothing private.
QHttpServerResponse WebPanelServer::Asset(const QHttpServerRequest& request, const QString& file,
                                          const QByteArray& type) {
    if (!Admitted(request.remoteAddress())) {
        return Refused(403, "This computer is not served.");
    }
    return Finished(QHttpServerResponse(type, Resource(file)));
}

// Builds the origin this server's own page would have from its scheme and the Host header, and
// compares without regard to case. The port is part of the Host text, so a page from another port
// of the same machine does not match. An empty origin never matches.
bool WebPanelServer::SameOrigin(const QByteArray& origin, const QByteArray& host) const {
    // The browser names the page's scheme, host and port; the page's own host is the
    // one the browser asked this server for.
    if (host.isEmpty()) {
        return false;
    }
    const QByteArray expected = QByteArray(m_Secure ? "https://" : "http://") + host;
    return origin.compare(expected, Qt::CaseInsensitive) == 0;
}

// The checks run from the peer to the password, so a refused peer, a foreign origin or an overlong
// body never reaches the sessions and is not counted there as an attempt.
QHttpServerResponse WebPanelServer::LogIn(const QHttpServerRequest& request) {
    const QHostAddress peer = request.remoteAddress();
    if (!Admitted(peer)) {
        return Refused(403, "This computer is not served.");
    }
    if (!m_NeedsLogin) {
        return Refused(404, "No password is set: there is nothing to log in to.");
    }
    // A form another site posts would log the browser in to a session of its choosing.
    const QByteArray origin = request.value(QByteArrayLiteral("origin"));
    // A missing Origin is let through here, since not every client sends one with a form; one that
    // is present must match.
    if (!origin.isEmpty() && !SameOrigin(origin, request.value(QByteArrayLiteral("host")))) {
        emit logLine(QStringLiteral("web panel: a login from %1 with a foreign origin refused")
                         .arg(peer.toString()));
        return Refused(403, "A login from another site is refused.");
    }
    QByteArray body = request.body();
    if (body.size() > kMaxBodyBytes) {
        return Refused(413, "Too long.");
    }
    // Forms send a space as a plus sign, which QUrlQuery leaves alone. Replacing it before the
    // decoding keeps a plus that was typed, because that one arrives as %2B.
    body.replace('+', ' ');
    const QUrlQuery form(QString::fromUtf8(body));
    const QByteArray password =
        form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded).toUtf8();
    QByteArray token;
    switch (m_Sessions->LogIn(peer, password, &token)) {
        case WebSessions::Outcome::LoggedIn: {
            emit logLine(QStringLiteral("web panel: %1 logged in").arg(peer.toString()));
            // 303 makes the browser fetch the page with a GET, so reloading it does not post the
            // password again.
            QHttpServerResponse r = Finished(QHttpServerResponse(Status::SeeOther));
            r.setHeader("Location", "/");
            const qint64 seconds =
                std::chrono::duration_cast<std::chrono::seconds>(WebSessions::kLifetime).count();
            // Max-Age matches the lifetime of the session. HttpOnly keeps the token from scripts,
            // and SameSite=Strict keeps the browser from sending it with requests that other sites
            // start.
            QByteArray cookie =
                QByteArray(WebSessions::kCookieName) + '=' + token +
                "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(seconds);
            // Only over HTTPS: a browser does not return a Secure cookie over plain HTTP, and the
            // login would seem not to work.
            if (m_Secure) {
                cookie += "; Secure";
            }
            r.setHeader("Set-Cookie", cookie);
            return r;
        }
        case WebSessions::Outcome::Wrong: {
            emit logLine(
                QStringLiteral("web panel: a wrong password from %1").arg(peer.toString()));
            // The form comes again with the message in place of its marker, and with status 401.
            QByteArray page = Resource(QStringLiteral("login.html"));
            page.replace("<!--message-->", "<p id=\"message\" role=\"alert\">Wrong password.</p>");
            return Finished(
                QHttpServerResponse("text/html; charset=utf-8", page, Status::Unauthorized));
        }
        case WebSessions::Outcome::TooMany:
            emit logLine(QStringLiteral("web panel: too many logins from %1, refused for a minute")
                             .arg(peer.toString()));
            return Refused(429, "Too many attempts: wait a minute.");
    }
    return Refused(500, "");
}

// Ends the login on both sides: the session is removed here and the browser is told to discard its
// cookie. A request without a token closes no page.
QHttpServerResponse WebPanelServer::LogOut(const QHttpServerRequest& request) {
    if (!Admitted(request.remoteAddress())) {
        return Refused(403, "This computer is not served.");
    }
    const QByteArray token =
        WebSessions::TokenInCookies(request.value(QByteArrayLiteral("cookie")));
    if (m_Sessions) {
        m_Sessions->LogOut(token);
    }
    // Its pages close with the session.
    for (const auto& c : m_Clients) {
        if (c->token == token && !token.isEmpty()) {
            c->socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("logged out"));
        }
    }
    QHttpServerResponse r = Finished(QHttpServerResponse(Status::SeeOther));
    r.setHeader("Location", "/");
    // Max-Age=0 deletes the cookie. Name and path must be those LogIn set, or the browser would
    // keep the old one beside it.
    r.setHeader("Set-Cookie", QByteArray(WebSessions::kCookieName) +
                                  "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0" +
                                  (m_Secure ? "; Secure" : ""));
    return r;
}

// One signal may stand for several finished upgrades, so the loop runs until none is pending.
void WebPanelServer::TakeSocket() {
    while (m_Http && m_Http->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> s = m_Http->nextPendingWebSocketConnection();
        if (!s) {
            continue;
        }
        // The finished socket no longer tells which session it belongs to, so it is found again by
        // the peer's address and port, which together name one connection. A socket without such a
        // note was not admitted and is cut off.
        const auto admitted =
            std::find_if(m_Upgrading.begin(), m_Upgrading.end(), [&](const Upgrade& u) {
                return u.peer == s->peerAddress() && u.port == s->peerPort();
            });
        if (admitted == m_Upgrading.end()) {
            s->abort();
            continue;
        }
        auto client = std::make_unique<Client>();
        client->token = admitted->token;
        m_Upgrading.erase(admitted);
        // Set before any message is handled, so a page cannot make the server gather more than
        // kMaxPageMessageBytes for one message.
        s->setMaxAllowedIncomingFrameSize(kMaxPageMessageBytes);
        s->setMaxAllowedIncomingMessageSize(kMaxPageMessageBytes);
        client->socket = std::move(s);
        Client* c = client.get();
        connect(c->socket.get(), &QWebSocket::textMessageReceived, this,
                [this, c](const QString& m) { OnMessage(c, m); });
        // The page speaks only in text, so a binary message ends the connection.
        connect(c->socket.get(), &QWebSocket::binaryMessageReceived, this,
                [this, c](const QByteArray&) { Drop(c); });
        connect(c->socket.get(), &QWebSocket::disconnected, this, [this, c] { Drop(c); });
        m_Clients.push_back(std::move(client));
        emit logLine(QStringLiteral("web panel: a page opened from %1")
                         .arg(c->socket->peerAddress().toString()));
        // Hello goes first, as it carries the modes, bands and filters the page offers. The rest
        // brings a new page up to date at once, since the broadcasts come only when something
        // changes. Its Find is still empty here.
        c->socket->sendTextMessage(QString::fromUtf8(HelloMessage()));
        c->socket->sendTextMessage(QString::fromUtf8(StateMessage(m_Receiver.Now())));
        c->socket->sendTextMessage(
            QString::fromUtf8(MeterMessage(m_Receiver.Now(), m_Receiver.Presence().Status())));
        Send(c, Memories(c->find));
        Send(c, OnAir());
        Send(c, Log());
    }
}

// Checks the session first, then the rate, and only then reads the message, so neither an ended
// session nor a flood costs any parsing.
void WebPanelServer::OnMessage(Client* client, const QString& message) {
    if (m_NeedsLogin && !m_Sessions->Valid(client->token)) {
        client->socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                              QStringLiteral("session ended"));
        return;
    }
    const WebSessions::Clock::time_point now = m_Now();
    // A window opens with the first message that comes a second or more after the last window
    // began; it is not tied to the clock's full seconds.
    if (now - client->second >= std::chrono::seconds(1)) {
        client->second = now;
        client->inSecond = 0;
    }
    if (++client->inSecond > kMaxMessagesPerSecond) {
        // Only the first message over the limit is answered. The others in that second are dropped
        // silently, so that the answers do not become a flood themselves.
        if (client->inSecond == kMaxMessagesPerSecond + 1) {
            Send(client, ErrorMessage(QStringLiteral("too many requests at once: some were "
                                                     "not carried out")));
        }
        return;
    }
    QString error;
    // Listen messages are picked out first, because they concern this one socket's sound and
    // neither the receiver nor the lists. Their errors have a message type of their own.
    if (const std::optional<bool> listen = ListenMessage(message.toUtf8())) {
        if (!m_Audio) {
            error = QStringLiteral("this program has no sound input for the page");
        } else if (*listen) {
            m_Audio->Listen(client->socket.get(), &error);
        } else {
            m_Audio->Stop(client->socket.get());
        }
        if (!error.isEmpty()) {
            client->socket->sendTextMessage(QString::fromUtf8(
                QJsonDocument(QJsonObject{{"type", "audio-error"}, {"text", error}})
                    .toJson(QJsonDocument::Compact)));
        }
        return;
    }
    const std::optional<PageMessage> m = ReadPageMessage(message.toUtf8(), &error);
    if (!m) {
        Send(client, ErrorMessage(error));
        return;
    }
    switch (m->kind) {
        case PageMessage::Kind::Receiver:
            // Submit may refuse even a well-formed request, and only then does the page get an
            // answer from here.
            if (!m_Receiver.Submit(m->request)) {
                Send(client, ErrorMessage(QStringLiteral("the receiver cannot take that now")));
            }
            return;
        case PageMessage::Kind::Find:
            // Kept with the client, so that ListChanged can run the same search again when the
            // memory list changes.
            client->find = m->text;
            Send(client, Memories(client->find));
            return;
        case PageMessage::Kind::Recall:
            Recall(client, *m);
            return;
        case PageMessage::Kind::LogNow:
            LogNow(client, m->text);
            return;
    }
}

// The page names a station by its position and the frequency it showed, and both must still agree.
// On a mismatch it gets the reason and then a fresh list for its current Find words.
void WebPanelServer::Recall(Client* client, const PageMessage& message) {
    CMemoryDocument* memory = m_Sources.memory;
    const CStation* station = memory ? memory->StationAt(message.position) : nullptr;
    // The list may have changed since the page drew it: only the station it showed is
    // recalled, never whichever now stands at that place.
    if (!station || std::abs(station->m_Frequency - message.frequency) > 0.5e-6) {
        Send(client, ErrorMessage(QStringLiteral("the memory list has changed: find it again")));
        Send(client, Memories(client->find));
        return;
    }
    // As the desktop's memory list recalls: the station's frequency, mode, filter and
    // the mode's preset step, by the receiver's one request path (origin Memory).
    CurrentStation current;
    current.m_CurName = station->m_Name;
    current.m_CurFrequency = station->m_Frequency;
    current.m_CurMode = station->m_Mode;
    current.m_CurFilter = station->m_Filter;
    if (!memory->OnMemorySelect(current)) {
        Send(client, ErrorMessage(QStringLiteral("the receiver cannot tune that station now")));
    }
}

// The page that asked gets the outcome either way, and the text also goes to the program's log.
// When it succeeded, every page gets the new list of receptions, the asking one included.
void WebPanelServer::LogNow(Client* client, const QString& notes) {
    if (!m_Sources.log.logNow) {
        Send(client, LoggedMessage(false, QStringLiteral("This program keeps no reception log.")));
        return;
    }
    QString said;
    const bool ok = m_Sources.log.logNow(notes, &said);
    emit logLine(QStringLiteral("web panel: %1").arg(said));
    Send(client, LoggedMessage(ok, said));
    if (ok) {
        Broadcast(Log());
    }
}

// Does not look at sessions: Tick is what closes the pages whose session has run out.
void WebPanelServer::Broadcast(const QByteArray& message) {
    const QString text = QString::fromUtf8(message);
    for (const auto& c : m_Clients) {
        c->socket->sendTextMessage(text);
    }
}

// Null takes the sound away, and OnMessage then answers a listen message with an error. The input
// is not owned and must outlive the WebAudio made here, whose destructor still uses it. A new one
// starts without listeners, so pages must ask again.
void WebPanelServer::SetAudioInput(audio::CAudioInput* input) {
    m_Audio = input ? std::make_unique<WebAudio>(*input) : nullptr;
}

// Removes one page, whether it left by itself or sent something it may not. A client no longer in
// the list is ignored, so a second call does no harm. After it the pointer is invalid.
void WebPanelServer::Drop(Client* client) {
    const auto it = std::find_if(m_Clients.begin(), m_Clients.end(),
                                 [client](const auto& c) { return c.get() == client; });
    if (it == m_Clients.end()) {
        return;
    }
    // Must come before the socket goes, because WebAudio keeps a plain pointer to it and would go
    // on sending.
    if (m_Audio) {
        m_Audio->Stop((*it)->socket.get());
    }
    // Not deleted inside its own signal.
    QWebSocket* socket = (*it)->socket.release();
    // Disconnected before abort, or the disconnected signal that abort can raise would call Drop
    // again for a client half removed.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_Clients.erase(it);
}

// Ends the pages whose session has run out even if they send nothing, then sends the meter
// reading.
void WebPanelServer::Tick() {
    if (m_NeedsLogin) {
        // Gathered first and closed afterwards, because closing a socket can lead to Drop, which
        // erases from m_Clients and would upset a loop over it.
        std::vector<Client*> ended;
        for (const auto& c : m_Clients) {
            if (!m_Sessions->Valid(c->token)) {
                ended.push_back(c.get());
            }
        }
        for (Client* c : ended) {
            c->socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                             QStringLiteral("session ended"));
        }
    }
    const QByteArray meter = MeterMessage(m_Receiver.Now(), m_Receiver.Presence().Status());
    // An unchanged reading is not sent again, so a steady signal costs no traffic.
    if (meter != m_LastMeter) {
        m_LastMeter = meter;
        Broadcast(meter);
    }
}

}  // namespace web
