// The receiver first, measured on the real line: the whole program, with its window
// (offscreen) and with --headless, started as a user starts it against varnel-sim,
// which paces its side like a 1200-baud line and reports when every command had
// crossed it (--trace).
//
//   - start-up: from the process start to the first and to the last byte of the
//     initialisation, each way, several runs (goal: the first byte within 60 ms, the
//     last within 1.02 times the sequence's wire time after the first);
//   - idle: both programs side by side for a while (60 s by default): resident memory,
//     the memory of the process alone (private pages, without the shared libraries'
//     pages other programs use too) and the CPU time they used;
//   - network control: a client tuning the headless program 20 times a second for 10 s;
//     for every request the time until a tuning command at least as new had crossed
//     the line, in milliseconds and in command times (one tuning command is 8 bytes,
//     66.7 ms at 1200 baud).
//
// The start-up also names the longest wait between two initialisation commands at
// the receiver (the line idle while the program had more to send), median and max.
//
// --startup-only measures the start-up alone; --load N keeps N busy processes running
// during it (a loaded machine, every core busy), stopped after. --xvfb shows the window
// on an X server of its own (Xvfb, started for the bench and stopped after), --display
// NAME on that X display, instead of offscreen: the platform's connection to the
// display is part of what a user waits for, and offscreen has none.
//
// The bench holds the line's far end open from before the program starts, so that the
// virtual receiver reads the first byte the moment it is written: with nobody on the
// line it only looks for somebody every 10 ms, which would round every start-up up to
// its next look.
//
// Usage: radio_receiver_first [--runs N] [--idle-seconds S] [--startup-only] [--load N]
//                             [--xvfb | --display NAME] [PATH-OF-varnel]
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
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
#include <string>
#include <vector>

#include "sim/TuningDecoder.h"
#include "support/LineRateRig.h"

namespace {

using linerate::Now;
using linerate::Received;
using linerate::Wait;
using linerate::WaitFor;

constexpr double kByteSeconds = 10.0 / 1200.0;
constexpr int kStartupCommands = 7;  // version, mode twice, tune, filter, line, volume
constexpr double kTuneCommandMs = 8 * kByteSeconds * 1000.0;

// The X display for the windowed program; empty: offscreen.
QString g_display;

struct Program {
    QTemporaryDir dir;
    linerate::Simulator sim;
    QProcess process;
    QString link;
    double startedAt = 0;
    int farEnd = -1;  // the line held open beside the program (never read)

    bool Start(const QString& path, bool headless, quint16 networkPort = 0) {
        link = dir.filePath(QStringLiteral("receiver"));
        if (!sim.Start(QStringLiteral(VARNEL_SIM_PROGRAM), link)) {
            return false;
        }
        farEnd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (farEnd < 0) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(link));
            return false;
        }
        // Raw, as the program sets it: no echo of the receiver's bytes back to it
        // before the program has the line.
        termios raw{};
        if (tcgetattr(farEnd, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(farEnd, TCSANOW, &raw);
        }
        // Past the virtual receiver's next look for an open line.
        Wait(30);
        QFile ini(dir.filePath(QStringLiteral("varnel.ini")));
        if (!ini.open(QIODevice::WriteOnly)) {
            return false;
        }
        QByteArray text = "[INTERFACE]\r\nCOMPORT=" + link.toLocal8Bit() + "\r\n";
        if (networkPort) {
            text += "[NETWORK CONTROL]\r\nENABLED=1\r\nPORT=" + QByteArray::number(networkPort) +
                    "\r\n";
        }
        ini.write(text);
        ini.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (headless) {
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        } else if (g_display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), g_display);
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        QStringList args;
        if (headless) {
            args << QStringLiteral("--headless");
        }
        startedAt = Now();
        process.start(path, args);
        return process.waitForStarted(10000);
    }
    void Stop() {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(15000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
        if (farEnd >= 0) {
            ::close(farEnd);
            farEnd = -1;
        }
    }
    ~Program() { Stop(); }
};

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Processes that only spin, to load the machine; stopped when this ends.
class BusyLoad {
  public:
    explicit BusyLoad(int processes) {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Ends with this program, however this program ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() == 1) {
                    _exit(0);
                }
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            if (pid > 0) {
                pids_.push_back(pid);
            }
        }
    }
    ~BusyLoad() {
        for (const pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

  private:
    std::vector<pid_t> pids_;
};

// An X server of the bench's own (Xvfb on the first free display), stopped when this ends.
class VirtualDisplay {
  public:
    // The display's name (":N"), or empty when Xvfb did not start.
    QString Start() {
        int fds[2];
        if (pipe(fds) != 0) {
            return {};
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number once it accepts clients.
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        return number.empty() ? QString() : QStringLiteral(":") + QString::fromStdString(number);
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    pid_t pid_ = -1;
};

// Process start to the first and the last initialisation byte, and the longest time the
// line stood idle between two of its commands, in ms.
bool MeasureStartup(const QString& path, bool headless, double* first, double* last, double* wire,
                    double* longestGap) {
    Program p;
    if (!p.Start(path, headless)) {
        return false;
    }
    if (!WaitFor([&] { return p.sim.trace().size() >= kStartupCommands; }, 10000)) {
        std::fprintf(stderr, "no start-up sequence\n");
        return false;
    }
    const std::vector<Received>& t = p.sim.trace();
    const double firstByte = t[0].at - static_cast<double>(t[0].bytes.size()) * kByteSeconds;
    int bytes = 0;
    for (int i = 0; i < kStartupCommands; ++i) {
        bytes += static_cast<int>(t[static_cast<size_t>(i)].bytes.size());
    }
    *first = (firstByte - p.startedAt) * 1000;
    *last = (t[kStartupCommands - 1].at - p.startedAt) * 1000;
    *wire = bytes * kByteSeconds * 1000;
    *longestGap = 0;
    for (int i = 1; i < kStartupCommands; ++i) {
        const Received& c = t[static_cast<size_t>(i)];
        const double began = c.at - static_cast<double>(c.bytes.size()) * kByteSeconds;
        *longestGap = std::max(*longestGap, (began - t[static_cast<size_t>(i - 1)].at) * 1000);
    }
    return true;
}

struct Usage {
    long rssKb = 0;
    long privateKb = 0;  // pages of this process alone (resident counts shared libraries whole)
    double cpuSeconds = 0;
};

Usage UsageOf(qint64 pid) {
    Usage u;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                u.rssKb = line.mid(6).trimmed().split(' ').value(0).toLong();
            }
        }
    }
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:")) {
                u.privateKb +=
                    line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
            }
        }
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        u.cpuSeconds = (f.value(11).toDouble() + f.value(12).toDouble()) / ticks;
    }
    return u;
}

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 5;
    int idleSeconds = 60;
    int load = 0;
    bool startupOnly = false;
    bool xvfb = false;
    QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../varnel"));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
            idleSeconds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
            load = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--xvfb") == 0) {
            xvfb = true;
        } else if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
            g_display = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--startup-only") == 0) {
            startupOnly = true;
        } else {
            path = QString::fromLocal8Bit(argv[i]);
        }
    }
    VirtualDisplay display;
    if (xvfb) {
        g_display = display.Start();
        if (g_display.isEmpty()) {
            std::fprintf(stderr, "Xvfb does not start\n");
            return 1;
        }
    }
    std::printf("program %s, varnel-sim paced at 1200 baud%s, window %s\n", qPrintable(path),
                load > 0 ? qPrintable(QStringLiteral(", %1 busy processes").arg(load)) : "",
                g_display.isEmpty() ? "offscreen" : qPrintable("on display " + g_display));

    {
        const BusyLoad busy(load);
        for (const bool headless : {false, true}) {
            std::vector<double> firsts, lasts, afterFirst, gaps;
            double wire = 0;
            for (int run = 0; run < runs; ++run) {
                double first = 0, last = 0, gap = 0;
                if (!MeasureStartup(path, headless, &first, &last, &wire, &gap)) {
                    return 1;
                }
                firsts.push_back(first);
                lasts.push_back(last);
                afterFirst.push_back(last - first);
                gaps.push_back(gap);
            }
            std::printf(
                "start-up %-10s first byte %6.1f ms (median of %d, max %6.1f)  last byte %6.1f "
                "ms  last after first %6.1f ms = %.3f x the %.1f ms wire time (max %.3f x)  "
                "longest idle line between its commands %.1f ms (max %.1f)\n",
                headless ? "headless" : "windowed", Median(firsts), runs,
                *std::max_element(firsts.begin(), firsts.end()), Median(lasts), Median(afterFirst),
                Median(afterFirst) / wire, wire,
                *std::max_element(afterFirst.begin(), afterFirst.end()) / wire, Median(gaps),
                *std::max_element(gaps.begin(), gaps.end()));
        }
    }
    if (startupOnly) {
        return 0;
    }

    // Both side by side, idle.
    {
        Program windowed, headless;
        if (!windowed.Start(path, false) || !headless.Start(path, true)) {
            return 1;
        }
        Wait(3000);  // past the start-up
        const Usage w0 = UsageOf(windowed.process.processId());
        const Usage h0 = UsageOf(headless.process.processId());
        Wait(idleSeconds * 1000);
        const Usage w1 = UsageOf(windowed.process.processId());
        const Usage h1 = UsageOf(headless.process.processId());
        std::printf(
            "idle %d s  windowed: resident %ld kB, private %ld kB, CPU %.2f s (%.2f %%)  "
            "headless: resident %ld kB (%.0f %% of windowed), private %ld kB (%.0f %%), CPU "
            "%.2f s (%.2f %%)\n",
            idleSeconds, w1.rssKb, w1.privateKb, w1.cpuSeconds - w0.cpuSeconds,
            100.0 * (w1.cpuSeconds - w0.cpuSeconds) / idleSeconds, h1.rssKb,
            100.0 * static_cast<double>(h1.rssKb) / static_cast<double>(std::max(1L, w1.rssKb)),
            h1.privateKb,
            100.0 * static_cast<double>(h1.privateKb) /
                static_cast<double>(std::max(1L, w1.privateKb)),
            h1.cpuSeconds - h0.cpuSeconds, 100.0 * (h1.cpuSeconds - h0.cpuSeconds) / idleSeconds);
    }

    // A client tuning the headless program 20 times a second.
    {
        const quint16 port = FreePort();
        Program p;
        if (!p.Start(path, true, port)) {
            return 1;
        }
        Wait(2000);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, port);
        if (!client.waitForConnected(5000)) {
            std::fprintf(stderr, "network control does not answer\n");
            return 1;
        }
        std::vector<std::pair<double, long long>> asked;  // when, Hz
        long long hz = 7000000;
        const double start = Now();
        for (int i = 0; i < 200; ++i) {
            const double due = start + i * 0.05;
            while (Now() < due) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                client.readAll();
            }
            asked.push_back({Now(), hz});
            client.write("F " + QByteArray::number(hz) + "\n");
            client.flush();
            hz += 1000;
        }
        Wait(2000);
        // Every tuning command on the wire after the start, with the frequency it carries.
        std::vector<std::pair<double, long long>> tuned;
        for (const Received& e : p.sim.Since(start)) {
            if (e.bytes.size() == 8 && e.bytes.at(0) == 'N') {
                auto word = [&](int i) {
                    return static_cast<uint16_t>((static_cast<uint8_t>(e.bytes.at(i)) << 8) |
                                                 static_cast<uint8_t>(e.bytes.at(i + 1)));
                };
                const sim::DecodedTuning d = sim::decodeTuningWords(word(1), word(3), word(5));
                tuned.push_back({e.at, static_cast<long long>(d.centreMHz * 1e6 + 0.5)});
            }
        }
        std::vector<double> lags;
        for (const auto& [at, want] : asked) {
            for (const auto& [on, carried] : tuned) {
                if (on >= at && carried >= want) {
                    lags.push_back((on - at) * 1000);
                    break;
                }
            }
        }
        std::printf(
            "network tuning 20/s for 10 s: %zu asked, %zu tuning commands on the wire, %zu "
            "reached; request to a tuning command at least as new on the wire: median %.0f ms "
            "(%.2f command times), 95th %.0f ms (%.2f), max %.0f ms (%.2f)\n",
            asked.size(), tuned.size(), lags.size(), Median(lags), Median(lags) / kTuneCommandMs,
            Percentile(lags, 0.95), Percentile(lags, 0.95) / kTuneCommandMs,
            lags.empty() ? 0.0 : *std::max_element(lags.begin(), lags.end()),
            (lags.empty() ? 0.0 : *std::max_element(lags.begin(), lags.end())) / kTuneCommandMs);
    }
    return 0;
}
