// The web panel's server on the loopback, with the protocols a browser speaks (HTTP
// through QNetworkAccessManager, a QWebSocket), in front of a controller on the fake
// port: the login, the state arriving and following the receiver, requests giving the
// bytes the desktop panel's own controls give, and the refusals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QWebSocket>
#include <chrono>
#include <functional>
#include <memory>

#include "receiver/control/ReceiverController.h"
#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationRecall.h"
#include "services/settings/ExitPassword.h"
#include "services/web/PageMessages.h"
#include "services/web/WebPanelServer.h"
#include "support/FakeSerialPort.h"
#include "support/PanelRequests.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop until the condition holds. The server, the pages' sockets and the HTTP
// client get their events only while this runs, so a test that merely slept would see nothing
// arrive. The condition is asked before the clock: one that already holds gives true without
// handling a single event. A condition that is never true turns the call into a fixed pause, which
// the tests use with 20 and 50 ms.
bool RunUntil(const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() > end) {
            return false;
        }
        // The 5 ms is the longest one pass may take; with nothing pending it returns at once and
        // the loop asks again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A receiver on the fake port, started and initialised.
struct Rig {
    explicit Rig(const QString& dir) {
        radio::ReceiverController::Options options;
        options.workingDirectory = dir;
        auto fake = std::make_unique<radiolink::FakeSerialPort>();
        // The plain pointer is taken before the port moves into the options; afterwards the
        // controller's side owns it and `fake` is empty.
        port = fake.get();
        options.port = std::move(fake);
        rx = std::make_unique<radio::ReceiverController>(std::move(options));
        rx->ReadStartSettings();
        rx->ApplyOperatingStatus();
        rx->StartReceiver();
        // Starting writes to the port too. Clearing that here leaves just the bytes of a test's
        // own requests to compare.
        port->clearWritten();
    }
    // Not owned here: good as long as `rx` lives.
    radiolink::FakeSerialPort* port = nullptr;
    std::unique_ptr<radio::ReceiverController> rx;
};

// A page's socket: every message it got, and how it ended.
struct Page {
    // The handlers are connected before the socket opens, so neither a first message nor an early
    // refusal is missed. They hold `this`, so a page has to stay where it was made. The origin
    // goes to the socket's constructor, the cookie into the request by hand, which lets a test
    // give each of them wrongly on its own.
    Page(quint16 port, const QString& origin, const QByteArray& cookie = {}) : socket(origin) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& m) {
            got.push_back(QJsonDocument::fromJson(m.toUtf8()).object());
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        // A handshake that is refused may end in an error without a disconnect, so both set
        // `closed`. It therefore means "not connected any more", whether the page was ever let in
        // or not.
        QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                         [this] { closed = true; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket").arg(port)));
        if (!cookie.isEmpty()) {
            request.setRawHeader("Cookie", cookie);
        }
        socket.open(request);
    }
    // Messages are kept for the page's whole life, so the count only grows. A test waiting for a
    // fresh answer notes the count first and waits until it is exceeded.
    int Count(const QString& type) const {
        int n = 0;
        for (const QJsonObject& m : got) {
            n += m["type"].toString() == type;
        }
        return n;
    }
    QJsonObject Last(const QString& type) const {
        // Searched from the newest back. Without a message of that type the result is an empty
        // object, whose fields read as 0, an empty text or an empty array, so a wait on a value
        // simply goes on.
        for (auto it = got.rbegin(); it != got.rend(); ++it) {
            if ((*it)["type"].toString() == type) {
                return *it;
            }
        }
        return {};
    }
    void Send(const char* json) { socket.sendTextMessage(QString::fromUtf8(json)); }
    QWebSocket socket;
    std::vector<QJsonObject> got;
    bool closed = false;
};

// Nobody answers: the memory list is only read here.
struct QuietDialogs : IMemoryDialogs {
    QString GetOpenFileName(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

// The frequency is in MHz. The filter is not set and stays as CStation leaves it.
CStation Station(const char* name, double mhz, const char* mode, const char* notes = "") {
    CStation s;
    s.m_Name = name;
    s.m_Frequency = mhz;
    s.m_Mode = mode;
    s.m_Notes = notes;
    return s;
}

// A memory list that recalls into a receiver, as each program holds one.
std::unique_ptr<CMemoryDocument> MemoryOf(radio::ReceiverController& rx) {
    auto doc = std::make_unique<CMemoryDocument>(std::make_unique<QuietDialogs>());
    // The document is given the address of the receiver's state and a function holding a reference
    // to the receiver, so the receiver has to outlive it. Recalls go out through that function as
    // ordinary requests.
    doc->SetReceiver(&rx.Now(), [&rx](const receiver::Request& r) { return rx.Submit(r); });
    // The tests address these by position, so the order matters: 0 is Radio Alpha, the one entry
    // with a schedule, 1 is Beacon Bravo, and 3 lies at 40 MHz, out of the receiver's reach.
    doc->ReplaceStations({Station("Radio Alpha", 9.58, "AM", "0000-2400 UTC; daily; Europe"),
                          Station("Beacon Bravo", 7.0395, "CW"),
                          Station("Voice Charlie", 11.735, "USB"),
                          Station("Foreign Delta", 40.0, "AM")});
    return doc;
}

struct Reply {
    // Stays 0 when no HTTP answer came, for instance after a timeout.
    int status = 0;
    QByteArray body;
    QByteArray cookie;
    QByteArray location;
};

class WebPanelServerTest : public ::testing::Test {
  protected:
    void StartServer(const std::string& password = {}) {
        // The server asks this function for the time, and `now` stands still until a test adds to
        // it. A session's end or the next second is reached by moving `now`, without waiting.
        server = std::make_unique<web::WebPanelServer>(*rig.rx, [this] { return now; });
        // The sources are handed over here, so a test fills `sources` before it calls StartServer.
        // A later change needs its own SetSources call.
        server->SetSources(sources);
        QObject::connect(server.get(), &web::WebPanelServer::logLine,
                         [this](const QString& l) { log += l + '\n'; });
        WebPanelSettings s;
        s.enabled = true;
        // Port 0 lets the system choose a free one, so runs side by side do not collide; Port()
        // then tells which it was.
        s.port = 0;
        s.password = password;
        QString error;
        ASSERT_TRUE(server->Start(s, &error)) << error.toStdString();
        // Serves both as the base of the HTTP addresses and as the origin a page of this server
        // states, port included.
        origin = QStringLiteral("http://127.0.0.1:%1").arg(server->Port());
    }
    Reply Http(const QByteArray& method, const QString& path, const QByteArray& body = {},
               const QByteArray& cookie = {}, const QByteArray& requestOrigin = {}) {
        QNetworkRequest request(QUrl(origin + path));
        // Redirects are not followed, so a login's 303 and its Location and Set-Cookie headers can
        // be checked instead of the page behind them.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        // The login's body is a form, where a plus sign stands for a space: "copper+wire" is the
        // password "copper wire".
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        if (!cookie.isEmpty()) {
            request.setRawHeader("Cookie", cookie);
        }
        if (!requestOrigin.isEmpty()) {
            request.setRawHeader("Origin", requestOrigin);
        }
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        // An EXPECT rather than an ASSERT, because the function returns a value. After a timeout
        // the reply still goes back, and the test's own status check fails as well.
        EXPECT_TRUE(RunUntil([reply] { return reply->isFinished(); }));
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeader("Set-Cookie"), reply->rawHeader("Location")};
        // The caller owns the reply. Body and headers are already copied out, and the event loop
        // deletes it later.
        reply->deleteLater();
        return r;
    }
    // Logs in and gives the cookie to send.
    QByteArray LogIn(const QByteArray& password) {
        const Reply r = Http("POST", "/login", "password=" + password);
        EXPECT_EQ(r.status, 303) << r.body.toStdString();
        return r.cookie.left(r.cookie.indexOf(';'));
    }
    // A page that has the first state: hello, state and meter, in that order.
    bool Opened(Page& page) {
        // A page that is turned away ends the wait at once instead of after five seconds. The size
        // is then asked again, since the wait also succeeds on `closed` and the three entries are
        // read by index. Messages after the third, such as the lists, do not matter here.
        return RunUntil([&] { return page.got.size() >= 3 || page.closed; }) &&
               page.got.size() >= 3 && page.got[0]["type"] == "hello" &&
               page.got[1]["type"] == "state" && page.got[2]["type"] == "meter";
    }

    // Declared before the rig, which works in this directory: members are destroyed in reverse, so
    // the directory is removed after the receiver has gone.
    QTemporaryDir dir;
    Rig rig{dir.path()};
    web::WebSessions::Clock::time_point now = web::WebSessions::Clock::now();
    // Declared after the rig, so that it is destroyed before the receiver it refers to.
    std::unique_ptr<web::WebPanelServer> server;
    QNetworkAccessManager network;
    QString origin;
    QString log;
    web::PageSources sources;
};

TEST_F(WebPanelServerTest, WithoutAPasswordThisComputerGetsThePageAndTheLiveState) {
    StartServer();
    const Reply index = Http("GET", "/");
    EXPECT_EQ(index.status, 200);
    EXPECT_TRUE(index.body.contains("<label for=\"freq\">Frequency</label>"));
    EXPECT_TRUE(index.body.contains("role=\"meter\" aria-label=\"Signal\""));
    EXPECT_FALSE(index.body.contains("/logout")) << "no session, nothing to log out of";
    EXPECT_EQ(Http("GET", "/panel.js").status, 200);
    EXPECT_EQ(Http("GET", "/nothing").status, 404);

    // No cookie is given: without a password the page's own origin is enough.
    Page page(server->Port(), origin);
    ASSERT_TRUE(Opened(page));
    EXPECT_EQ(page.got[1]["freq"].toDouble(), rig.rx->Now().radio_freq);
    EXPECT_EQ(page.got[0]["bands"].toArray().size(), 31);

    // A change made elsewhere (a network client) reaches the page.
    receiver::Request r;
    r.origin = receiver::Origin::Network;
    r.vfoAFreq = 7.1;
    ASSERT_TRUE(rig.rx->Submit(r));
    // The wait is on the newest state's value rather than on a count, because other states may
    // arrive before the one with 7.1.
    ASSERT_TRUE(RunUntil([&] { return page.Last("state")["freq"].toDouble() == 7.1; }));

    // The meter follows the receiver's readings and its silence.
    rig.port->feed(QByteArray::fromHex("5802000d"));
    ASSERT_TRUE(RunUntil([&] { return page.Last("meter")["text"].toString() == "S9 +6 dB"; }))
        << page.Last("meter")["text"].toString().toStdString();
}

// Each change from the page against the same change made with the desktop panel's own
// host calls on a second receiver: the same bytes on the wire, and the same state.
TEST_F(WebPanelServerTest, APageRequestGivesThePanelsBytes) {
    // The cases run one after another on the same two receivers, each from the state the last one
    // left. Both sides therefore have to take every step together, and the order of the cases is
    // part of the test.
    StartServer();
    Page page(server->Port(), origin);
    ASSERT_TRUE(Opened(page));
    QTemporaryDir otherDir;
    Rig panel(otherDir.path());
    struct Case {
        const char* message;
        std::function<void(radio::ReceiverController&, const ReceiverState&)> asThePanelDoes;
    };
    const Case cases[] = {
        {R"({"freq": 9.41})",
         [](radio::ReceiverController& d, const ReceiverState& s) {
             // The readout's entry: the band being left stored, then the frequency.
             receiver::Request store = fromPanel::Panel();
             // The entry is filled from the state before the change and submitted first, so it
             // carries the frequency being left. The other way round it would store 9.41.
             store.storeBand =
                 receiver::BandRegisterEntry{-1, s.radio_freq, 0.0, s.Mode, s.m_FilterNumber};
             d.Submit(store);
             d.Submit(fromPanel::Frequency(9.41));
         }},
        {R"({"mode": "USB"})", [](radio::ReceiverController& d,
                                  const ReceiverState&) { d.Submit(fromPanel::Mode('1')); }},
        {R"({"filter": 7})", [](radio::ReceiverController& d,
                                const ReceiverState&) { d.Submit(fromPanel::Filter(7)); }},
        {R"({"agc": "Fast"})",
         [](radio::ReceiverController& d, const ReceiverState&) { d.Submit(fromPanel::Agc('3')); }},
        {R"({"band": 21})",
         [](radio::ReceiverController& d, const ReceiverState& s) {
             receiver::Request store = fromPanel::Panel();
             // Leaving by a band key stores the old place too, and again before the change, as
             // with a typed frequency.
             store.storeBand =
                 receiver::BandRegisterEntry{-1, s.radio_freq, 0.0, s.Mode, s.m_FilterNumber};
             d.Submit(store);
             d.Submit(fromPanel::Band(21));
         }},
        {R"({"volume": 40})", [](radio::ReceiverController& d,
                                 const ReceiverState&) { d.Submit(fromPanel::Volume(40)); }},
        {R"({"mute": true})",
         [](radio::ReceiverController& d, const ReceiverState&) {
             // The page names the state it wants, while the panel's key can only toggle. From an
             // unmuted receiver, `true` has to come out as exactly one toggle.
             receiver::Request muteKey;
             muteKey.toggleMute = true;
             d.Submit(muteKey);
         }},
        {R"({"mute": false})",
         [](radio::ReceiverController& d, const ReceiverState&) {
             // Relies on the case before it having muted both receivers. Run alone, the key would
             // mute the second one while the page asks for sound.
             receiver::Request muteKey;
             muteKey.toggleMute = true;
             d.Submit(muteKey);
         }},
        {R"({"vfoB": 9.5})",
         [](radio::ReceiverController& d, const ReceiverState& s) {
             // The panel's call takes both VFOs with their modes and the filter, though the page
             // sends only one frequency. The other values come from the current state, so nothing
             // but VFO B moves.
             d.Submit(fromPanel::Vfos({s.radio_freq, 9.5, s.Mode, s.OppMode, s.m_FilterNumber}));
         }},
    };
    for (const Case& c : cases) {
        rig.port->clearWritten();
        panel.port->clearWritten();
        // Noted before sending, so that a message from an earlier case cannot satisfy the wait
        // below.
        const size_t before = page.got.size();
        page.Send(c.message);
        c.asThePanelDoes(*panel.rx, panel.rx->Now());
        // The page's request travels through a socket, while the panel's calls above have already
        // been carried out. Both a message back and bytes on the port are awaited.
        ASSERT_TRUE(RunUntil([&] {
            return page.got.size() > before && !rig.port->written().isEmpty();
        })) << c.message;
        // The wait ends with the first bytes. This pause lets any further ones arrive, since a
        // surplus command would otherwise go unnoticed in the comparison.
        RunUntil([] { return false; }, std::chrono::milliseconds(20));
        // Compared as hex text so that a failure prints readable bytes.
        EXPECT_EQ(rig.port->written().toHex(' ').toStdString(),
                  panel.port->written().toHex(' ').toStdString())
            << c.message;
        // Zero parts means no difference between the two states, which also catches a change that
        // never shows on the wire.
        EXPECT_EQ(receiver::ChangesBetween(rig.rx->Now(), panel.rx->Now()).parts, 0u) << c.message;
        EXPECT_EQ(page.Last("state")["freq"].toDouble(), rig.rx->Now().radio_freq) << c.message;
    }
    // The step up and a larger step go as the keys do.
    receiver::Request keys;
    keys.origin = receiver::Origin::Keys;
    // A step names no frequency. Both receivers come out of the cases above in the same state, so
    // the same step has to end on the same frequency.
    keys.tuneSteps = 1;
    rig.port->clearWritten();
    panel.port->clearWritten();
    page.Send(R"({"tune": 1})");
    panel.rx->Submit(keys);
    ASSERT_TRUE(RunUntil([&] { return !rig.port->written().isEmpty(); }));
    EXPECT_EQ(rig.port->written(), panel.port->written());
    EXPECT_EQ(rig.rx->Now().radio_freq, panel.rx->Now().radio_freq);

    // A value out of range changes nothing and says why.
    rig.port->clearWritten();
    page.Send(R"({"freq": 35})");
    // Exactly one error, which also shows that none of the requests before it was answered with
    // one.
    ASSERT_TRUE(RunUntil([&] { return page.Count("error") == 1; }));
    EXPECT_TRUE(rig.port->written().isEmpty());
}

TEST_F(WebPanelServerTest, WithAPasswordEveryClientLogsInFirst) {
    // The settings hold the password's hash, while the login form sends the password itself.
    StartServer(HashExitPassword("copper wire", 1000));
    const Reply login = Http("GET", "/");
    EXPECT_EQ(login.status, 200);
    EXPECT_TRUE(login.body.contains("<label for=\"password\">Password</label>"));
    EXPECT_TRUE(login.body.contains(">Log in</button>"));
    EXPECT_FALSE(login.body.contains("Frequency"));

    // Only one letter more than the right password, so a comparison of the beginning alone would
    // be caught.
    const Reply wrong = Http("POST", "/login", "password=copper+wires");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_TRUE(wrong.body.contains("Wrong password"));
    EXPECT_TRUE(wrong.cookie.isEmpty());
    EXPECT_TRUE(log.contains("wrong password from 127.0.0.1"));
    // The log names the address but must not hold what was typed: a mistyped password is often
    // nearly the right one.
    EXPECT_FALSE(log.contains("copper")) << log.toStdString();

    const Reply right = Http("POST", "/login", "password=copper+wire");
    ASSERT_EQ(right.status, 303);
    EXPECT_EQ(right.location, "/");
    EXPECT_TRUE(right.cookie.startsWith("varnel_session="));
    EXPECT_TRUE(right.cookie.contains("; HttpOnly"));
    EXPECT_TRUE(right.cookie.contains("; SameSite=Strict"));
    // Max-Age counts seconds: 43200 / 3600 = 12 hours.
    EXPECT_TRUE(right.cookie.contains("; Max-Age=43200"));
    EXPECT_FALSE(right.cookie.contains("Secure")) << "plain HTTP";
    // A browser sends back only the name and value, so everything from the first semicolon on is
    // cut off.
    const QByteArray cookie = right.cookie.left(right.cookie.indexOf(';'));
    const Reply panelPage = Http("GET", "/", {}, cookie);
    EXPECT_TRUE(panelPage.body.contains("Frequency"));
    EXPECT_TRUE(panelPage.body.contains("/logout"));

    Page page(server->Port(), origin, cookie);
    ASSERT_TRUE(Opened(page));

    // The logout ends the session and closes its pages.
    EXPECT_EQ(Http("POST", "/logout", {}, cookie).status, 303);
    ASSERT_TRUE(RunUntil([&] { return page.closed; }));
    // The same cookie is sent again after the logout: the session has to be gone on the server,
    // not just forgotten by the browser.
    EXPECT_FALSE(Http("GET", "/", {}, cookie).body.contains("Frequency"));
}

TEST_F(WebPanelServerTest, SocketsWithoutTheSessionOrFromAnotherSiteGetNothing) {
    StartServer(HashExitPassword("copper wire", 1000));
    const Reply right = Http("POST", "/login", "password=copper+wire");
    const QByteArray cookie = right.cookie.left(right.cookie.indexOf(';'));
    struct Case {
        const char* what;
        QString origin;
        QByteArray cookie;
    };
    // Each case is wrong in one thing only. The first two have the right origin but no valid
    // session, the last three a valid session but a wrong or absent origin, so neither check can
    // stand in for the other. The port counts as part of the origin.
    const Case cases[] = {
        {"no cookie", origin, {}},
        {"a made-up session", origin, "varnel_session=" + QByteArray(64, 'a')},
        {"another site", QStringLiteral("http://example.com"), cookie},
        {"another port of this host", QStringLiteral("http://127.0.0.1:1"), cookie},
        {"no origin", QString(), cookie},
    };
    for (const Case& c : cases) {
        Page page(server->Port(), c.origin, c.cookie);
        ASSERT_TRUE(RunUntil([&] { return page.closed; })) << c.what;
        // Not even the hello may go out before the refusal.
        EXPECT_TRUE(page.got.empty()) << c.what;
    }
    for (const char* reason : {"not logged in", "a page of another site"}) {
        EXPECT_TRUE(log.contains(QLatin1String("turned away: ") + QLatin1String(reason))) << reason;
    }
    // A login posted by another site is refused, as are logins at speed.
    EXPECT_EQ(Http("POST", "/login", "password=copper+wire", {}, "http://example.com").status, 403);
    // The 401s show that these guesses were still examined. The next attempt gets 429 although its
    // password is right, so once the limit is reached the password no longer helps. No time is
    // added to `now` in between.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Http("POST", "/login", "password=guess").status, 401);
    }
    EXPECT_EQ(Http("POST", "/login", "password=copper+wire").status, 429);
    EXPECT_TRUE(log.contains("too many logins from 127.0.0.1"));

    // A page with its session: a message beyond the bound closes it.
    Page page(server->Port(), origin, cookie);
    ASSERT_TRUE(Opened(page));
    // Spaces take one byte each in UTF-8, so the message is exactly one byte over the bound.
    page.socket.sendTextMessage(QString(web::kMaxPageMessageBytes + 1, QLatin1Char(' ')));
    ASSERT_TRUE(RunUntil([&] { return page.closed; }));
    // The session ends while a page is open: the page is closed.
    Page second(server->Port(), origin, cookie);
    ASSERT_TRUE(Opened(second));
    // Time moves by exactly one lifetime, and the page sends nothing: the server has to notice the
    // end by itself.
    now += web::WebSessions::kLifetime;
    ASSERT_TRUE(RunUntil([&] { return second.closed; }));
}

TEST_F(WebPanelServerTest, ThePanelRefusesToStartWhereItWouldBeUnsafeOrCannot) {
    // One server object takes all the refusals in turn, so a failed start must leave nothing
    // behind that changes the next one's answer.
    web::WebPanelServer s(*rig.rx);
    struct Case {
        const char* address;
        std::string password, certificate, key;
        const char* says;
    };
    // The first two addresses stand for every interface, in IPv4 and IPv6. The third has a
    // password so that the address is what fails, 300 being beyond 255. The rest stay on the
    // loopback, where no password is asked, and fail on the certificate: one without its key,
    // files that do not exist, and a file that exists but is no PEM. The test counts on
    // /etc/hostname being there and readable.
    const Case cases[] = {
        {"0.0.0.0", "", "", "", "only with a PASSWORD"},
        {"::", "", "", "", "only with a PASSWORD"},
        {"192.168.1.300", "x", "", "", "is not an IP address"},
        {"127.0.0.1", "", "/etc/hostname", "", "both a CERTIFICATE and its KEY"},
        {"127.0.0.1", "", "/nonexistent/cert.pem", "/nonexistent/key.pem", "cannot be read"},
        {"127.0.0.1", "", "/etc/hostname", "/etc/hostname", "holds no PEM certificate"},
    };
    for (const Case& c : cases) {
        WebPanelSettings settings;
        settings.address = c.address;
        settings.port = 0;
        settings.password = c.password;
        settings.certificate = c.certificate;
        settings.key = c.key;
        QString error;
        EXPECT_FALSE(s.Start(settings, &error)) << c.address;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
        EXPECT_FALSE(s.Running());
    }
    // A port in use.
    StartServer();
    // The address is left at its default, as in StartServer, so both servers ask for the same
    // address and port.
    WebPanelSettings busy;
    busy.port = server->Port();
    QString error;
    EXPECT_FALSE(s.Start(busy, &error));
    EXPECT_TRUE(error.contains(QLatin1String("cannot listen"))) << error.toStdString();
}

// The memory list and On the Air now as the page sees them; a recall from either goes
// the desktop memory list's way, with its bytes; a recall of a place whose station has
// changed tunes nothing.
TEST_F(WebPanelServerTest, MemoriesAndOnTheAirRecallAsTheDesktopMemoryListDoes) {
    const std::unique_ptr<CMemoryDocument> memory = MemoryOf(*rig.rx);
    // Set before StartServer, which passes the sources on.
    sources.memory = memory.get();
    // A fixed time keeps the On the Air list the same on every run. At 06:00 UTC Radio Alpha's
    // daily 0000-2400 is on, and the other entries have no schedule in their notes.
    sources.utcNow = [] { return QDateTime(QDate(2027, 1, 4), QTime(6, 0), Qt::UTC); };
    StartServer();
    Page page(server->Port(), origin);
    ASSERT_TRUE(Opened(page));
    // The two lists come after the three messages Opened waits for, so they need a wait of their
    // own.
    ASSERT_TRUE(RunUntil([&] { return page.Count("memories") && page.Count("onAir"); }));
    const QJsonArray all = page.Last("memories")["stations"].toArray();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[1].toObject()["name"].toString(), "Beacon Bravo");
    EXPECT_FALSE(all[3].toObject()["tunable"].toBool()) << "40 MHz is beyond the receiver";
    const QJsonArray onAir = page.Last("onAir")["stations"].toArray();
    ASSERT_EQ(onAir.size(), 1);
    EXPECT_EQ(onAir[0].toObject()["name"].toString(), "Radio Alpha");

    const std::pair<const char*, std::vector<std::string>> finds[] = {
        {R"({"find": "bravo"})", {"Beacon Bravo"}},
        {R"({"find": "11735"})", {"Voice Charlie"}},       // the frequency in kHz
        {R"({"find": "radio europe"})", {"Radio Alpha"}},  // every word, notes too
        {R"({"find": "zulu"})", {}},
        {R"({"find": ""})", {"Radio Alpha", "Beacon Bravo", "Voice Charlie", "Foreign Delta"}},
    };
    for (const auto& [message, names] : finds) {
        // Each search is answered with a new list, even an empty one as for "zulu", so the wait is
        // for one more than before.
        const int before = page.Count("memories");
        page.Send(message);
        ASSERT_TRUE(RunUntil([&] { return page.Count("memories") > before; })) << message;
        std::vector<std::string> got;
        for (const QJsonValue& v : page.Last("memories")["stations"].toArray()) {
            got.push_back(v.toObject()["name"].toString().toStdString());
        }
        EXPECT_EQ(got, names) << message;
    }

    QTemporaryDir otherDir;
    Rig desktop(otherDir.path());
    const std::unique_ptr<CMemoryDocument> desktopMemory = MemoryOf(*desktop.rx);
    struct Recall {
        const char* message;
        int position;
    };
    // The page names a place in the list and the frequency it shows there. Both are needed: the
    // frequency tells whether the place still holds the same station.
    for (const Recall& c : {Recall{R"({"recall": {"at": 1, "freq": 7.0395}})", 1},
                            Recall{R"({"recall": {"at": 0, "freq": 9.58}})", 0}}) {
        rig.port->clearWritten();
        desktop.port->clearWritten();
        page.Send(c.message);
        // A reference into the second list, which is not altered while it is in use.
        const CStation& st = desktopMemory->Stations()[static_cast<size_t>(c.position)];
        ASSERT_TRUE(
            desktopMemory->OnMemorySelect({st.m_Name, st.m_Frequency, st.m_Mode, st.m_Filter}));
        ASSERT_TRUE(RunUntil([&] { return rig.rx->Now().radio_freq == st.m_Frequency; }))
            << c.message;
        // The frequency can be in place before the last bytes are written, hence the pause before
        // comparing.
        RunUntil([] { return false; }, std::chrono::milliseconds(20));
        EXPECT_EQ(rig.port->written().toHex(' ').toStdString(),
                  desktop.port->written().toHex(' ').toStdString())
            << c.message;
        EXPECT_EQ(receiver::ChangesBetween(rig.rx->Now(), desktop.rx->Now()).parts, 0u)
            << c.message;
    }

    // The list changed under the page: what it shows is sent again, and the old place
    // recalls nothing.
    memory->DeleteStation(0);
    ASSERT_TRUE(RunUntil([&] { return page.Last("memories")["stations"].toArray().size() == 3; }));
    EXPECT_TRUE(page.Last("onAir")["stations"].toArray().isEmpty());
    // Place 0 now holds Beacon Bravo at 7.0395, which does not match 9.58, and place 7 lies beyond
    // the three that are left. Both have to end in an error with nothing written.
    for (const char* stale :
         {R"({"recall": {"at": 0, "freq": 9.58}})", R"({"recall": {"at": 7, "freq": 9.58}})"}) {
        rig.port->clearWritten();
        const int errors = page.Count("error");
        page.Send(stale);
        ASSERT_TRUE(RunUntil([&] { return page.Count("error") > errors; })) << stale;
        EXPECT_TRUE(rig.port->written().isEmpty()) << stale;
    }
}

// "Log now" through the program's one store: the reception with its notes, told to the
// page that asked and shown to every page; a log that cannot be used is said.
TEST_F(WebPanelServerTest, LogNowWritesTheProgramsLogAndEveryPageSeesIt) {
    const std::unique_ptr<CMemoryDocument> memory = MemoryOf(*rig.rx);
    logbook::ReceptionStore store;
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    // The page log gets the test's own store, so what a page logs can be read back from `store`
    // directly. Its clock is fixed, down to the seconds checked below.
    web::StorePageLog pageLog(*rig.rx, memory.get(), store, path,
                              [] { return QDateTime(QDate(2027, 1, 4), QTime(6, 1, 2), Qt::UTC); });
    sources.memory = memory.get();
    sources.log = pageLog.Hooks();
    StartServer();
    Page page(server->Port(), origin);
    Page other(server->Port(), origin);
    ASSERT_TRUE(Opened(page));
    ASSERT_TRUE(Opened(other));
    ASSERT_TRUE(RunUntil([&] { return page.Count("log") && other.Count("log"); }));
    EXPECT_TRUE(page.Last("log")["receptions"].toArray().isEmpty());

    receiver::Request r;
    r.origin = receiver::Origin::Network;
    // On Radio Alpha's frequency, so the reception gets its station's name from the memory list.
    r.vfoAFreq = 9.58;
    ASSERT_TRUE(rig.rx->Submit(r));
    // The spaces around the notes are dropped and those inside kept. The accented letter checks
    // that the text survives UTF-8 on the way in and back.
    page.Send(R"({"logNow": "  fair, fading é  "})");
    // The second page already had one list from its opening, so the new reception makes it two.
    ASSERT_TRUE(RunUntil([&] { return page.Count("logged") && other.Count("log") == 2; }));
    EXPECT_TRUE(page.Last("logged")["ok"].toBool())
        << page.Last("logged")["text"].toString().toStdString();
    EXPECT_EQ(other.Count("logged"), 0) << "the answer goes to the page that asked";
    const QJsonObject shown = other.Last("log")["receptions"].toArray()[0].toObject();
    EXPECT_EQ(shown["kHz"].toString(), "9580.000");
    EXPECT_EQ(shown["station"].toString(), "Radio Alpha");
    EXPECT_EQ(shown["notes"].toString(), QStringLiteral("fair, fading \u00e9"));
    EXPECT_EQ(shown["utc"].toString(), "2027-01-04T06:01:02Z");
    // In the program's one store, without a recording to link to.
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(store.Latest(1)[0].notes, QStringLiteral("fair, fading \u00e9"));
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(store.Latest(1)[0].id), QString());

    // Logged while the program records: linked to the recording.
    const QString recording =
        dir.filePath(QStringLiteral("2027-01-04T0601Z_9580kHz_Radio_Alpha.opus"));
    // Asked when a reception is logged. Only the path is linked; the test never makes such a file.
    pageLog.SetRecordingNow([&] { return recording; });
    page.Send(R"({"logNow": "recorded"})");
    ASSERT_TRUE(RunUntil([&] { return page.Count("logged") == 2; }));
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(store.Latest(1)[0].id), recording);
    pageLog.SetRecordingNow(nullptr);

    // Too long notes are refused before anything is logged.
    page.Send(("{\"logNow\": \"" + std::string(web::kMaxNotesChars + 1, 'x') + "\"}").c_str());
    ASSERT_TRUE(RunUntil([&] { return page.Count("error") == 1; }));
    EXPECT_EQ(store.Count(), 2);

    // A log the program cannot open: said on the page, nothing else happens.
    store.Close();
    const std::string notAFile = (dir.path() + "/nothere/receptions.db").toStdString();
    web::StorePageLog broken(*rig.rx, memory.get(), store, QString::fromStdString(notAFile));
    // The sources are exchanged while the server runs; the page stays connected and its next
    // request goes to the new log.
    server->SetSources({memory.get(), broken.Hooks()});
    const int logged = page.Count("logged");
    page.Send(R"({"logNow": ""})");
    ASSERT_TRUE(RunUntil([&] { return page.Count("logged") > logged; }));
    EXPECT_FALSE(page.Last("logged")["ok"].toBool());
    EXPECT_TRUE(page.Last("logged")["text"].toString().startsWith("Not logged"));
}

// A page that floods the program: what comes beyond the second's allowance is not carried
// out, said once, and the next second serves it again.
TEST_F(WebPanelServerTest, APageIsHeardAtMostFiftyTimesASecond) {
    // The memory list is there so that each search that is carried out can be counted by its
    // answer.
    const std::unique_ptr<CMemoryDocument> memory = MemoryOf(*rig.rx);
    sources.memory = memory.get();
    StartServer();
    Page page(server->Port(), origin);
    ASSERT_TRUE(Opened(page));
    ASSERT_TRUE(RunUntil([&] { return page.Count("memories") == 1; }));
    // `now` does not move during the burst, so however slow the machine, all of it falls within
    // one second. With an allowance of 50, 80 searches and the one for "bravo" would go out, 50 be
    // answered and 31 dropped.
    const int sent = web::WebPanelServer::kMaxMessagesPerSecond + 30;
    for (int i = 0; i < sent; ++i) {
        page.Send(R"({"find": "radio"})");
    }
    page.Send(R"({"find": "bravo"})");
    ASSERT_TRUE(RunUntil([&] { return page.Count("error") == 1; }));
    // Gives late answers or a second error time to show up before the counts are checked.
    RunUntil([] { return false; }, std::chrono::milliseconds(50));
    // The 1 is the list sent when the page opened.
    EXPECT_EQ(page.Count("memories"), 1 + web::WebPanelServer::kMaxMessagesPerSecond);
    EXPECT_EQ(page.Count("error"), 1) << "said once";
    now += std::chrono::seconds(1);
    page.Send(R"({"find": "bravo"})");
    // The "bravo" sent in the burst was dropped, so a list for it can only be the answer to the
    // one sent after the second had passed.
    ASSERT_TRUE(RunUntil([&] { return page.Last("memories")["find"].toString() == "bravo"; }));
}

}  // namespace
