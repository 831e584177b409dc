// The web panel measured end to end, against varnel-sim paced like a 1200-baud line and
// tracing when each command had crossed it (--trace):
//
//   - a page's frequency request (over the panel's WebSocket, as the browser sends it)
//     to the last byte of the tuning command at the receiver, beside the same change
//     made by the desktop panel (its host's calls, as typing into the readout makes
//     them) in the same run, the two taking turns (goal: the same within one command
//     time, 66.7 ms);
//   - a change on the desktop to the page's "state" showing it (goal: 200 ms or less);
//   - the headless program serving the panel, idle: its CPU and memory with no page
//     open and with five.
//
// The page side is a WebSocket client speaking what panel.js speaks; the browser's own
// script adds well under a millisecond to either way.
//
// Usage: web_panel_measure [REPEATS]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "services/web/WebPanelServer.h"
#include "support/LineRateRig.h"

namespace {

using linerate::Now;
using linerate::Received;
using linerate::Simulator;
using linerate::Wait;
using linerate::WaitFor;

// A page's socket: the frequency of every "state" and when it came.
struct Page {
    explicit Page(quint16 port) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& m) {
            const QJsonObject o = QJsonDocument::fromJson(m.toUtf8()).object();
            const QString type = o["type"].toString();
            hello |= type == QLatin1String("hello");
            if (type == QLatin1String("state")) {
                states.push_back({Now(), o["freq"].toDouble()});
            }
        });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket").arg(port)));
        request.setRawHeader("Origin", QStringLiteral("http://127.0.0.1:%1").arg(port).toLatin1());
        socket.open(request);
    }
    // When the page first showed freq after t, or 0.
    double ShownAt(double freq, double t) const {
        for (const auto& [at, f] : states) {
            if (at >= t && f == freq) {
                return at;
            }
        }
        return 0;
    }
    QWebSocket socket;
    bool hello = false;
    std::vector<std::pair<double, double>> states;
};

struct Stats {
    double median = 0, max = 0, mean = 0;
};
Stats Of(std::vector<double> v) {
    Stats s;
    if (v.empty()) {
        return s;
    }
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.max = v.back();
    for (double x : v) {
        s.mean += x / static_cast<double>(v.size());
    }
    return s;
}

// The last byte of the last tuning command at the receiver from t on, once the line has
// been quiet of them for a while; 0 for none.
double LastTuneAt(const Simulator& sim, double t) {
    double last = 0;
    WaitFor([&] { return !sim.Since(t).empty(); }, 3000);
    for (int settle = 0; settle < 2; ++settle) {
        Wait(300);
        for (const Received& e : sim.Since(t)) {
            if (!e.bytes.isEmpty() && e.bytes.at(0) == 'N') {
                last = std::max(last, e.at);
            }
        }
    }
    return last;
}

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool WriteSettings(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// CPU seconds (user and system) and resident memory of a process, from /proc.
struct Usage {
    double cpu = 0;
    long rssKb = 0;
};
Usage UsageOf(qint64 pid) {
    Usage u;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The fields after the program's name, which is in parentheses.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        u.cpu = (f.value(11).toDouble() + f.value(12).toDouble()) / tick;
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : status.readAll().split('\n')) {
            if (l.startsWith("VmRSS:")) {
                u.rssKb = l.mid(6).trimmed().split(' ').value(0).toLong();
            }
        }
    }
    return u;
}

void PrintIdle(const char* what, qint64 pid, int seconds) {
    const Usage before = UsageOf(pid);
    const double t0 = Now();
    Wait(seconds * 1000);
    const Usage after = UsageOf(pid);
    std::printf("  %-14s CPU %5.2f %% of one core over %d s, resident %ld kB\n", what,
                100.0 * (after.cpu - before.cpu) / (Now() - t0), seconds, after.rssKb);
}

int MeasureHeadless(const QString& simProgram, const QString& headlessProgram) {
    QTemporaryDir dir(QDir::tempPath() + "/varnel-XXXXXX");
    Simulator sim;
    const QString link = dir.filePath("tty");
    if (!sim.Start(simProgram, link)) {
        return 1;
    }
    const quint16 port = FreePort();
    WriteSettings(dir.filePath("varnel.ini"),
                  "[INTERFACE]\nCOMPORT=" + link.toLocal8Bit() +
                      "\n[WEB PANEL]\nENABLED=1\nPORT=" + QByteArray::number(port) + "\n");
    QProcess headless;
    headless.setWorkingDirectory(dir.path());
    headless.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray log;
    QObject::connect(&headless, &QProcess::readyRead, [&] { log += headless.readAll(); });
    headless.start(headlessProgram, {});
    if (!WaitFor([&] { return log.contains("web panel: serving"); }, 10000)) {
        std::fprintf(stderr, "varnel-headless did not serve the web panel:\n%s\n", log.constData());
        return 1;
    }
    Wait(3000);  // the receiver's initialisation done
    std::printf("varnel-headless serving the web panel, receiver idle (signal poll on):\n");
    PrintIdle("no page open", headless.processId(), 10);
    std::vector<std::unique_ptr<Page>> pages;
    for (int i = 0; i < 5; ++i) {
        pages.push_back(std::make_unique<Page>(port));
    }
    WaitFor(
        [&] {
            return std::all_of(pages.begin(), pages.end(), [](const auto& p) { return p->hello; });
        },
        5000);
    Wait(2000);
    PrintIdle("5 pages open", headless.processId(), 10);
    headless.terminate();
    headless.waitForFinished(5000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir dir(QDir::tempPath() + "/varnel-XXXXXX");
    Simulator sim;
    const QString link = dir.filePath("tty");
    if (!dir.isValid() || !sim.Start(QStringLiteral(VARNEL_SIM_PROGRAM), link) ||
        !WriteSettings(dir.filePath("varnel.ini"),
                       "[INTERFACE]\nCOMPORT=" + link.toLocal8Bit() + "\n")) {
        return 1;
    }
    CMainWin::Environment env;
    env.workingDirectory = dir.path();
    env.dialogs = std::make_unique<linerate::QuietDialogs>();
    env.memoryDialogs = std::make_unique<linerate::QuietMemoryDialogs>();
    env.frontPanel = MakeFrontPanelFactory();
    CMainWin win(std::move(env));
    win.ShowFrame();
    if (!WaitFor(
            [&] {
                return std::any_of(sim.trace().begin(), sim.trace().end(), [](const Received& e) {
                    return !e.bytes.isEmpty() && e.bytes.at(0) == 'V';
                });
            },
            5000)) {
        std::fprintf(stderr, "the receiver was not initialised\n");
        return 1;
    }
    Wait(1000);
    radio::ReceiverController& rx = win.Receiver();
    web::WebPanelServer server(rx);
    WebPanelSettings settings;
    settings.enabled = true;
    settings.port = 0;
    QString error;
    if (!server.Start(settings, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Page page(server.Port());
    if (!WaitFor([&] { return page.hello; }, 5000)) {
        std::fprintf(stderr, "the page's socket did not open\n");
        return 1;
    }

    // The desktop panel's readout entry: a typed VFO A frequency, origin panel.
    const auto fromDesktop = [&rx](double f) {
        receiver::Request r;
        r.origin = receiver::Origin::Panel;
        r.vfoAFreq = f;
        rx.Submit(r);
    };
    std::vector<double> webToWire, desktopToWire, desktopToPage;
    for (int i = 0; i < repeats * 2; ++i) {
        const bool web = i % 2 == 0;
        const double f = 9.4 + 0.001 * (i + 1);
        const double t = Now();
        if (web) {
            page.socket.sendTextMessage(QStringLiteral("{\"freq\": %1}").arg(f, 0, 'f', 6));
        } else {
            fromDesktop(f);
        }
        const double last = LastTuneAt(sim, t);
        if (last > 0) {
            (web ? webToWire : desktopToWire).push_back((last - t) * 1000);
        }
        if (!web && WaitFor([&] { return page.ShownAt(f, t) > 0; }, 2000)) {
            desktopToPage.push_back((page.ShownAt(f, t) - t) * 1000);
        }
        Wait(137 + 41 * (i % 5));  // each request at another point of the poll's cycle
    }
    const Stats w = Of(webToWire), d = Of(desktopToWire), p = Of(desktopToPage);
    std::printf("varnel-sim at 1200 baud; one tuning command is 66.7 ms on the line\n");
    std::printf(
        "request to the tuning command's last byte at the receiver (%d each, taking turns):\n",
        repeats);
    std::printf("  from the page     median %6.1f ms  mean %6.1f ms  max %6.1f ms\n", w.median,
                w.mean, w.max);
    std::printf("  from the desktop  median %6.1f ms  mean %6.1f ms  max %6.1f ms\n", d.median,
                d.mean, d.max);
    std::printf("  difference of the medians %+.1f ms (goal: within 66.7 ms)\n",
                w.median - d.median);
    std::printf(
        "desktop change to the page's state (%zu): median %.1f ms  max %.1f ms (goal: <= "
        "200 ms)\n",
        desktopToPage.size(), p.median, p.max);
    server.Stop();
    return MeasureHeadless(QStringLiteral(VARNEL_SIM_PROGRAM),
                           QStringLiteral(VARNEL_HEADLESS_PROGRAM));
}
