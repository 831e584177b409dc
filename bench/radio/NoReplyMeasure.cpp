// A receiver switched off and on again, measured on the real line: the headless
// program with network control against varnel-sim (paced like a 1200-baud line), and a
// network client asking "\get_powerstat" and "l STRENGTH" every 20 ms.
//
//   - off: from varnel-sim's confirmation that the receiver is off to the first answer
//     of power status 0, and to the first strength answered "RPRT -11" (the newest
//     reading two seconds old);
//   - on: from the confirmation that it is on again (its banner goes out) to the first
//     power status 1 and the first strength answered again.
//
// Usage: radio_no_reply [--runs N] [PATH-OF-varnel]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/LineRateRig.h"

namespace {

using linerate::Now;
using linerate::Wait;
using linerate::WaitFor;

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The client's view: each answer pair with the time it arrived.
struct Client {
    QTcpSocket socket;
    QByteArray pending;
    double lastAsked = 0;
    bool powered = true;
    bool strength = true;
    double poweredChangedAt = 0;
    double strengthChangedAt = 0;

    void Pump() {
        const double now = Now();
        if (now - lastAsked >= 0.02) {
            socket.write("\\get_powerstat\nl STRENGTH\n");
            socket.flush();
            lastAsked = now;
        }
        pending += socket.readAll();
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            // Power status answers "0" or "1"; a strength is any other number or a report.
            if (line == "0" || line == "1") {
                const bool on = line == "1";
                if (on != powered) {
                    powered = on;
                    poweredChangedAt = now;
                }
            } else {
                const bool has = !line.startsWith("RPRT");
                if (has != strength) {
                    strength = has;
                    strengthChangedAt = now;
                }
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../varnel"));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            path = QString::fromLocal8Bit(argv[i]);
        }
    }
    std::printf("program %s --headless, varnel-sim paced at 1200 baud\n", qPrintable(path));

    QTemporaryDir dir;
    linerate::Simulator sim;
    const QString link = dir.filePath(QStringLiteral("receiver"));
    if (!sim.Start(QStringLiteral(VARNEL_SIM_PROGRAM), link)) {
        return 1;
    }
    const quint16 port = FreePort();
    QFile ini(dir.filePath(QStringLiteral("varnel.ini")));
    if (!ini.open(QIODevice::WriteOnly)) {
        return 1;
    }
    ini.write("[INTERFACE]\r\nCOMPORT=" + link.toLocal8Bit() +
              "\r\n[NETWORK CONTROL]\r\nENABLED=1\r\nPORT=" + QByteArray::number(port) + "\r\n");
    ini.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(path, {QStringLiteral("--headless")});
    if (!program.waitForStarted(10000)) {
        return 1;
    }
    Wait(2000);
    Client client;
    client.socket.connectToHost(QHostAddress::LocalHost, port);
    if (!client.socket.waitForConnected(5000)) {
        std::fprintf(stderr, "network control does not answer\n");
        return 1;
    }
    const auto run = [&](double seconds) {
        const double until = Now() + seconds;
        WaitFor(
            [&] {
                client.Pump();
                return Now() >= until;
            },
            static_cast<int>(seconds * 1000) + 1000);
    };

    std::vector<double> offPower, offStrength, onPower, onStrength;
    for (int i = 0; i < runs; ++i) {
        run(2.0);
        if (!client.powered || !client.strength) {
            std::fprintf(stderr, "the receiver is not answering before the run\n");
            return 1;
        }
        if (!sim.Say("off\n", "receiver off")) {
            return 1;
        }
        const double off = sim.confirmedAt();
        run(3.0);
        if (client.powered || client.strength) {
            std::fprintf(stderr, "still reported on after 3 s off\n");
            return 1;
        }
        offPower.push_back((client.poweredChangedAt - off) * 1000);
        offStrength.push_back((client.strengthChangedAt - off) * 1000);
        if (!sim.Say("on\n", "receiver on")) {
            return 1;
        }
        const double on = sim.confirmedAt();
        run(2.0);
        if (!client.powered || !client.strength) {
            std::fprintf(stderr, "still reported off 2 s after it was switched on\n");
            return 1;
        }
        onPower.push_back((client.poweredChangedAt - on) * 1000);
        onStrength.push_back((client.strengthChangedAt - on) * 1000);
    }
    std::printf(
        "switched off: power status 0 after %.0f ms (median of %d, max %.0f), strength not "
        "available after %.0f ms (max %.0f)\n",
        Median(offPower), runs, Max(offPower), Median(offStrength), Max(offStrength));
    std::printf(
        "switched on: power status 1 after %.0f ms (max %.0f), strength again after %.0f ms "
        "(max %.0f)\n",
        Median(onPower), Max(onPower), Median(onStrength), Max(onStrength));
    program.terminate();
    program.waitForFinished(15000);
    return 0;
}
