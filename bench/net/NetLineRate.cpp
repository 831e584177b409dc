// Network control measured at the real line rate: the whole program (main window,
// front panel, serial link, the real serial port) with network control on, against
// varnel-sim, which paces its side like a real 1200-baud line and reports every
// command the receiver carried out (--trace). Clients are TCP sockets on the loopback,
// served by the program's own event loop:
//
//   - 10 s without clients (the baseline: the signal poll alone);
//   - 10 s with three clients each polling f, m and l STRENGTH ten times a second;
//   - 10 s of a client tuning 20 times a second, 1 kHz up each time (a scanner).
//
// For each it prints the commands at the receiver by kind, the longest gap between
// signal requests, the re-initialisations, the answer times (from the request to the
// last line of its answer) and, for the tuning, the tunes asked, put on the wire and
// dropped, the time from the last request to the last tuning command on the wire and
// whether that command is the last frequency asked.
//
// Usage: net_line_rate [PATH-OF-varnel-sim]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "receiver/model/NetworkControlSettings.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/memory/IMemoryDialogs.h"
#include "services/network/RigctlServer.h"
#include "support/LineRateRig.h"

namespace {

using linerate::Now;
using linerate::QuietDialogs;
using linerate::QuietMemoryDialogs;
using linerate::Received;
using linerate::Simulator;
using linerate::Wait;
using linerate::WaitFor;

// A client that times each request until the last line of its answer.
class TimedClient {
  public:
    bool Connect(quint16 port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Collect(); });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        return WaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // Sends text, whose answer is `lines` lines.
    void Ask(const QByteArray& text, int lines) {
        waiting_.push_back({Now(), lines});
        socket_.write(text);
    }
    const std::vector<double>& Times() const { return times_; }
    int Open() const { return static_cast<int>(waiting_.size()); }
    const QByteArray& Answers() const { return answers_; }

  private:
    void Collect() {
        const QByteArray in = socket_.readAll();
        answers_ += in;
        for (char c : in) {
            if (c != '\n' || waiting_.empty()) {
                continue;
            }
            if (--waiting_.front().lines == 0) {
                times_.push_back((Now() - waiting_.front().sent) * 1000);
                waiting_.pop_front();
            }
        }
    }
    struct Pending {
        double sent;
        int lines;
    };
    QTcpSocket socket_;
    std::deque<Pending> waiting_;
    std::vector<double> times_;
    QByteArray answers_;
};

class Rig {
  public:
    Simulator sim;
    QTemporaryDir dir{QDir::tempPath() + "/varnel-XXXXXX"};
    std::unique_ptr<CMainWin> win;
    int tunesHanded = 0;
    int tunesDropped = 0;

    bool Start(const QString& simProgram) {
        const QString link = dir.filePath("tty");
        if (!sim.Start(simProgram, link)) {
            return false;
        }
        QFile ini(dir.filePath("varnel.ini"));
        if (!ini.open(QIODevice::WriteOnly)) {
            return false;
        }
        ini.write("[INTERFACE]\nCOMPORT=" + link.toLocal8Bit() + "\n");
        ini.close();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        env.dialogs = std::make_unique<QuietDialogs>();
        env.memoryDialogs = std::make_unique<QuietMemoryDialogs>();
        env.frontPanel = MakeFrontPanelFactory();
        win = std::make_unique<CMainWin>(std::move(env));
        win->ShowFrame();
        QObject::connect(&win->Receiver().Link(), &radiolink::SerialLink::sentText,
                         [this](const QString& t) {
                             if (t.left(2).toInt(nullptr, 16) == 'N') {
                                 (t.endsWith(QLatin1String(radiolink::SerialLink::kDroppedMarker))
                                      ? tunesDropped
                                      : tunesHanded)++;
                             }
                         });
        NetworkControlSettings network;
        network.enabled = true;
        QTcpServer probe;  // a free port
        if (!probe.listen(QHostAddress::LocalHost)) {
            return false;
        }
        network.port = probe.serverPort();
        probe.close();
        win->Receiver().Network().Apply(network);
        if (!win->Receiver().Network().Server()) {
            std::fprintf(stderr, "network control did not start\n");
            return false;
        }
        if (!WaitFor([this] { return !sim.Since(0).empty() && Count('V', sim.Since(0)) > 0; },
                     5000)) {
            std::fprintf(stderr, "the receiver was not initialised\n");
            return false;
        }
        Wait(1000);
        return true;
    }
    quint16 Port() const { return win->Receiver().Network().Server()->Port(); }

    static int Count(char letter, const std::vector<Received>& r) {
        return static_cast<int>(std::count_if(r.begin(), r.end(), [letter](const Received& e) {
            return !e.bytes.isEmpty() && e.bytes.at(0) == letter;
        }));
    }
};

// Plays step(i) every periodMs for holdMs; returns the time of the last step.
double Play(int holdMs, int periodMs, const std::function<void(int)>& step) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer held;
    int i = 0;
    double last = Now();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (held.elapsed() >= holdMs) {
            timer.stop();
            loop.quit();
            return;
        }
        step(i++);
        last = Now();
    });
    held.start();
    step(i++);
    timer.start(periodMs);
    loop.exec();
    return last;
}

void PrintLine(const char* name, const std::vector<Received>& trace, double start, double end) {
    std::map<char, int> kinds;
    double lastSignal = start;
    double gap = 0;
    for (const Received& e : trace) {
        const char k = e.bytes.isEmpty() ? '-' : e.bytes.at(0);
        ++kinds[k];
        if (k == 'X') {
            gap = std::max(gap, e.at - lastSignal);
            lastSignal = e.at;
        }
    }
    gap = std::max(gap, end - lastSignal);
    std::printf("%-34s commands at the receiver:", name);
    for (const auto& [k, n] : kinds) {
        std::printf(" %c %d", k, n);
    }
    std::printf("  longest signal gap %.1f ms  re-initialisations %d\n", gap * 1000,
                kinds.count('?') ? kinds['?'] : 0);
}

void PrintTimes(const char* name, std::vector<double> times, int open) {
    if (times.empty()) {
        std::printf("%-34s no answers\n", name);
        return;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    std::printf(
        "%-34s %zu answers  mean %.3f ms  median %.3f ms  99%% %.3f ms  max %.3f ms  "
        "unanswered %d\n",
        name, times.size(), sum / times.size(), times[times.size() / 2],
        times[std::min(times.size() - 1, times.size() * 99 / 100)], times.back(), open);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString simProgram =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VARNEL_SIM_PROGRAM);
    Rig rig;
    if (!rig.dir.isValid() || !rig.Start(simProgram)) {
        return 1;
    }
    std::printf("varnel-sim paced at 1200 baud; one tuning command 66.7 ms\n");

    // The signal poll alone.
    double start = Now();
    Wait(10000);
    double end = Now();
    PrintLine("10 s, no clients", rig.sim.Since(start, end), start, end);

    // Three pollers.
    {
        std::vector<std::unique_ptr<TimedClient>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<TimedClient>());
            if (!clients.back()->Connect(rig.Port())) {
                std::fprintf(stderr, "cannot connect\n");
                return 1;
            }
        }
        start = Now();
        Play(10000, 100, [&](int) {
            for (auto& c : clients) {
                c->Ask("f\nm\nl STRENGTH\n", 4);
            }
        });
        end = Now();
        WaitFor([&] { return clients.back()->Open() == 0; }, 2000);
        PrintLine("10 s, 3 clients polling 10/s", rig.sim.Since(start, end), start, end);
        std::vector<double> times;
        int open = 0;
        for (auto& c : clients) {
            times.insert(times.end(), c->Times().begin(), c->Times().end());
            open += c->Open();
        }
        PrintTimes("  f + m + l STRENGTH", times, open);
    }

    // A scanner.
    {
        TimedClient scanner;
        if (!scanner.Connect(rig.Port())) {
            return 1;
        }
        rig.tunesHanded = rig.tunesDropped = 0;
        long long hz = 7000000;
        long long lastAsked = hz;
        start = Now();
        const double lastRequest = Play(10000, 50, [&](int) {
            lastAsked = hz;
            scanner.Ask("F " + QByteArray::number(hz) + "\n", 1);
            hz += 1000;
        });
        end = Now();
        Wait(3000);  // long enough for any backlog to show
        const std::vector<Received> trace = rig.sim.Since(start);
        PrintLine("10 s, one client tuning 20/s", rig.sim.Since(start, end), start, end);
        PrintTimes("  F (answered RPRT 0)", scanner.Times(), scanner.Open());
        double lastTune = lastRequest;
        QByteArray lastBytes;
        int onWire = 0;
        for (const Received& e : trace) {
            if (e.bytes.startsWith('N')) {
                ++onWire;
                lastTune = e.at;
                lastBytes = e.bytes;
            }
        }
        ReceiverState s = rig.win->Receiver().State();
        s.radio_freq = lastAsked * 1e-6;
        const radiolink::RadioCommand expected = radiolink::TuneCommand(s);
        std::printf(
            "  tunes asked %lld  issued %d  on the wire %d  dropped %d  last request->last "
            "tune on the wire %.1f ms  last on the wire = last asked (%.6f MHz): %s  all "
            "answered RPRT 0: %s\n",
            (hz - 7000000) / 1000, rig.tunesHanded + rig.tunesDropped, onWire, rig.tunesDropped,
            (lastTune - lastRequest) * 1000, s.radio_freq,
            lastBytes == QByteArray(reinterpret_cast<const char*>(expected.data()), expected.size())
                ? "yes"
                : "NO",
            scanner.Answers().count("RPRT 0\n") == (hz - 7000000) / 1000 ? "yes" : "NO");
    }
    rig.win.reset();
    return 0;
}
