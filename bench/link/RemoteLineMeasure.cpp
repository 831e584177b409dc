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

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "e2e/Ser2netRig.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/memory/IMemoryDialogs.h"
#include "support/LineRateRig.h"
#include "ui/panel/CSwlPanel.h"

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

class Rig {
  public:
    Simulator sim;
    QTemporaryDir dir{QDir::tempPath() + "/varnel-XXXXXX"};
    // ser2net as the remote-receiver tests run it (their configuration, ended by pid).
    e2e::Ser2net server{dir.path()};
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
        return server.Start(
            dir.filePath("tty").toStdString(), port,
            line == Line::Rfc2217 ? e2e::Ser2net::Kind::Telnet : e2e::Ser2net::Kind::Raw);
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
