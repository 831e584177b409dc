// The line at 1200 baud through the network, measured end to end beside a local
// pseudo-terminal in the same run: the whole program against varnel-sim (paced at
// 1200 baud, --trace tells when each command had crossed its line), once on the
// local device, once through Debian's ser2net on the loopback as raw TCP, once as
// telnet with the com-port option.
//
// For each: the Right key held 10 s at the auto-repeat rate (23 presses a second);
// the time from the release to the last tuning byte at the receiver, in ms and in
// command times (66.7 ms; goal: within two, as on a local port), and whether the last
// frequency on the wire is the one shown. For the network forms also: ser2net killed
// and started again, three times, and the time from its return to the last byte of
// the receiver's initialisation.
//
// Usage: link_remote_line_rate [PATH-OF-varnel-sim]
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/CMainWin.h"
#include "core/FrontPanelFactory.h"
#include "link/RadioCommands.h"
#include "memory/IMemoryDialogs.h"
#include "panel/CSwlPanel.h"
#include "support/LineRateRig.h"

namespace {

using linerate::Now;
using linerate::QuietDialogs;
using linerate::QuietMemoryDialogs;
using linerate::Received;
using linerate::Simulator;
using linerate::Wait;
using linerate::WaitFor;

constexpr double kCommandMs = 8 * 10 * 1000.0 / 1200;  // one tuning command on the wire

enum class Line { Local, RawTcp, Rfc2217 };

const char* NameOf(Line line) {
    switch (line) {
        case Line::Local:
            return "local pseudo-terminal";
        case Line::RawTcp:
            return "ser2net, raw TCP";
        case Line::Rfc2217:
            return "ser2net, RFC 2217";
    }
    return "";
}

// True while something listens on the loopback port (read from /proc/net/tcp, so that
// looking opens no connection).
bool Listening(quint16 port) {
    QFile f("/proc/net/tcp");
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray wanted =
        "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == wanted && fields[3] == "0A") {
            return true;
        }
    }
    return false;
}

// ser2net in the foreground on a generated configuration, ended by its process id.
// Start() returns once it listens: that moment is its return.
class Ser2net {
  public:
    ~Ser2net() { Stop(SIGTERM); }
    bool Start(const QString& dir, const QString& device, quint16 port, bool telnet) {
        const QString config = QDir(dir).filePath("ser2net.yaml");
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        f.write(QByteArray("connection: &receiver\n  accepter: ") +
                (telnet ? "telnet(rfc2217),tcp" : "tcp") + ",127.0.0.1," +
                QByteArray::number(port) + "\n  connector: serialdev," + device.toLocal8Bit() +
                ",1200n81,local\n  options:\n    kickolduser: true\n");
        f.close();
        proc_.setProcessChannelMode(QProcess::MergedChannels);
        proc_.setStandardOutputFile(QProcess::nullDevice());
        proc_.start(QStandardPaths::findExecutable("ser2net", {"/usr/sbin", "/usr/bin"}),
                    {"-n", "-u", "-c", config, "-P", QDir(dir).filePath("ser2net.pid")});
        if (!proc_.waitForStarted(5000)) {
            return false;
        }
        const double end = Now() + 5;
        while (!Listening(port)) {
            if (Now() > end || proc_.state() != QProcess::Running) {
                return false;
            }
            ::usleep(2000);
        }
        return true;
    }
    void Stop(int signal) {
        if (proc_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(proc_.processId()), signal);
            if (!proc_.waitForFinished(3000)) {
                proc_.kill();
                proc_.waitForFinished(3000);
            }
        }
    }

  private:
    QProcess proc_;
};

class Rig {
  public:
    Simulator sim;
    Ser2net server;
    QTemporaryDir dir{QDir::tempPath() + "/varnel-XXXXXX"};
    std::unique_ptr<CMainWin> win;
    CSwlPanel* panel = nullptr;
    Line line = Line::Local;
    quint16 port = 0;

    bool Start(const QString& simProgram, Line kind) {
        line = kind;
        const QString link = dir.filePath("tty");
        if (!sim.Start(simProgram, link)) {
            return false;
        }
        QByteArray comport = link.toLocal8Bit();
        if (line != Line::Local) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
            probe.close();
            if (!StartServer()) {
                std::fprintf(stderr, "cannot start ser2net\n");
                return false;
            }
            comport = (line == Line::Rfc2217 ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") +
                      QByteArray::number(port);
        }
        QFile ini(dir.filePath("varnel.ini"));
        if (!ini.open(QIODevice::WriteOnly)) {
            return false;
        }
        ini.write("[INTERFACE]\nCOMPORT=" + comport + "\n");
        ini.close();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        env.dialogs = std::make_unique<QuietDialogs>();
        env.memoryDialogs = std::make_unique<QuietMemoryDialogs>();
        env.frontPanel = MakeFrontPanelFactory();
        win = std::make_unique<CMainWin>(std::move(env));
        win->ShowFrame();
        panel = dynamic_cast<CSwlPanel*>(win->FrontPanel());
        if (!WaitFor([this] { return LastInitialisedSince(0) > 0; }, 8000) || !panel) {
            std::fprintf(stderr, "%s: the receiver was not initialised\n", NameOf(line));
            return false;
        }
        Wait(1000);
        return true;
    }
    bool StartServer() {
        return server.Start(dir.path(), dir.filePath("tty"), port, line == Line::Rfc2217);
    }
    // When the last command of an initialisation (the volume after a version request)
    // crossed the line, counting from t; 0 when there is none yet.
    double LastInitialisedSince(double t) const {
        bool version = false;
        for (const Received& e : sim.Since(t)) {
            version = version || e.bytes.startsWith('?');
            if (version && e.bytes.startsWith('V')) {
                return e.at;
            }
        }
        return 0;
    }
    QAction* Shortcut(const QKeySequence& key) const {
        for (QAction* a : win->actions()) {
            if (a->shortcut() == key) {
                return a;
            }
        }
        return nullptr;
    }
};

// The Right key held holdMs at periodMs a press; the release->last tuning byte in ms,
// and whether the last frequency on the wire is the one shown.
std::pair<double, bool> HoldRight(Rig& rig, int holdMs, int periodMs) {
    QAction* right = rig.Shortcut(QKeySequence(Qt::Key_Right));
    const double start = Now();
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < holdMs) {
        right->trigger();
        Wait(periodMs);
    }
    const double released = Now();
    Wait(3000);
    double last = released;
    QByteArray lastBytes;
    for (const Received& e : rig.sim.Since(start)) {
        if (e.bytes.startsWith('N')) {
            last = std::max(last, e.at);
            lastBytes = e.bytes;
        }
    }
    ReceiverState s = rig.win->Receiver().State();
    s.radio_freq = rig.panel->Values().m_VfoAFreq;
    const radiolink::RadioCommand c = radiolink::TuneCommand(s);
    const QByteArray shown(reinterpret_cast<const char*>(c.data()), c.size());
    return {(last - released) * 1000, shown == lastBytes};
}

std::vector<double> ServerReturns(Rig& rig, int rounds) {
    std::vector<double> ms;
    for (int round = 0; round < rounds; ++round) {
        rig.server.Stop(SIGKILL);
        Wait(1500);
        if (!rig.StartServer()) {
            break;
        }
        const double back = Now();
        double last = 0;
        WaitFor([&] { return (last = rig.LastInitialisedSince(back)) > 0; }, 10000);
        ms.push_back(last > 0 ? (last - back) * 1000 : -1);
        Wait(1000);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QString simProgram =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VARNEL_SIM_PROGRAM);
    std::printf(
        "varnel-sim paced at 1200 baud; one tuning command %.1f ms; goal for "
        "release->last: two command times\n",
        kCommandMs);
    for (Line line : {Line::Local, Line::RawTcp, Line::Rfc2217}) {
        Rig rig;
        if (!rig.dir.isValid() || !rig.Start(simProgram, line)) {
            return 1;
        }
        const auto [lagMs, lastIsShown] = HoldRight(rig, 10000, 43);
        std::printf(
            "%-24s Right key 10 s, 23/s: release->last tuning byte %6.1f ms = %.2f "
            "command times; last on the wire = shown: %s\n",
            NameOf(line), lagMs, lagMs / kCommandMs, lastIsShown ? "yes" : "NO");
        if (line != Line::Local) {
            std::printf("%-24s server's return -> last initialisation byte:", NameOf(line));
            for (double ms : ServerReturns(rig, 3)) {
                std::printf(" %7.1f", ms);
            }
            std::printf(" ms\n");
        }
        std::fflush(stdout);
        rig.win.reset();
    }
    return 0;
}
