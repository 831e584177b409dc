#pragma once
// A distant receiver on the loopback: varnel-sim on a pseudo-terminal, paced at
// 1200 baud and telling when each command had crossed its line (--trace), served by
// Debian's ser2net with a configuration of its own (raw TCP or telnet with the
// com-port option). Both are started here and stopped by their process ids.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

inline QString BuildFile(const char* name) {
    const QByteArray dir = qgetenv("VARNEL_BUILD_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(dir))
        .filePath(QString::fromLatin1(name));
}

inline double SteadySeconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// A loopback port nobody listens on at the moment of asking.
inline quint16 FreeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// True while something listens on the loopback port (from /proc/net/tcp, so that
// finding out opens no connection).
inline bool Listening(quint16 port) {
    QFile f(QStringLiteral("/proc/net/tcp"));
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray wanted =
        QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == wanted && fields[3] == "0A") {
            return true;
        }
    }
    return false;
}

// varnel-sim as a child process.
class SimProcess {
  public:
    struct Command {
        double at;  // steady-clock seconds when its last byte had crossed the line
        QByteArray bytes;
    };
    ~SimProcess() { Stop(); }
    bool Start() {
        proc_.start(BuildFile("varnel-sim"), {QStringLiteral("--trace")});
        if (!proc_.waitForStarted(5000)) {
            return false;
        }
        while (!proc_.canReadLine() && proc_.waitForReadyRead(5000)) {
        }
        device_ = proc_.readLine().trimmed().toStdString();
        return !device_.empty();
    }
    void Stop() {
        if (proc_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(proc_.processId()), SIGTERM);
            if (!proc_.waitForFinished(3000)) {
                proc_.kill();
                proc_.waitForFinished(3000);
            }
        }
    }
    const std::string& device() const { return device_; }
    // Takes in what the simulator told so far.
    void Collect(int waitMs = 0) {
        if (waitMs > 0) {
            proc_.waitForReadyRead(waitMs);
        }
        pending_ += proc_.readAllStandardError();
        for (qsizetype nl; (nl = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(nl).trimmed();
            pending_.remove(0, nl + 1);
            if (!line.startsWith("command ")) {
                continue;
            }
            const QList<QByteArray> f = line.split(' ');
            Command c{f.value(1).toDouble(), {}};
            for (qsizetype i = 2; i < f.size(); ++i) {
                c.bytes.append(static_cast<char>(f[i].toInt(nullptr, 16)));
            }
            trace_.push_back(c);
        }
    }
    // Collects until done() holds or the time is up.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Collect();
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            Collect(20);
        }
        return true;
    }
    const std::vector<Command>& trace() const { return trace_; }
    // The index in the trace where commands appear one after another, searching
    // from `from`; -1 when they do not.
    int Find(const std::vector<QByteArray>& commands, size_t from = 0) const {
        for (size_t i = from; i + commands.size() <= trace_.size(); ++i) {
            bool all = true;
            for (size_t k = 0; k < commands.size() && all; ++k) {
                all = trace_[i + k].bytes == commands[k];
            }
            if (all) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::string Dump(size_t from = 0) const {
        std::string s;
        for (size_t i = from; i < trace_.size(); ++i) {
            s += trace_[i].bytes.toHex(' ').toStdString() + " | ";
        }
        return s;
    }

  private:
    QProcess proc_;
    QByteArray pending_;
    std::string device_;
    std::vector<Command> trace_;
};

// Debian's ser2net in the foreground with a generated configuration: one accepter on
// a loopback port, the connector on the simulator's pseudo-terminal at 1200 8N1.
// UUCP locking is off and the pid file is in the test's directory, so it runs as
// root and as an ordinary user alike.
class Ser2net {
  public:
    enum class Kind { Raw, Telnet };
    explicit Ser2net(const QString& dir) : dir_(dir) {}
    ~Ser2net() { Stop(SIGTERM); }

    static QString Program() {
        return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                              {"/usr/sbin", "/usr/bin", "/sbin"});
    }

    bool Start(const std::string& device, quint16 port, Kind kind) {
        const QString config = QDir(dir_).filePath(QStringLiteral("ser2net.yaml"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        const QByteArray accepter = kind == Kind::Telnet ? "telnet(rfc2217),tcp" : "tcp";
        f.write(
            "connection: &receiver\n"
            "  accepter: " +
            accepter + ",127.0.0.1," + QByteArray::number(port) +
            "\n"
            "  connector: serialdev," +
            QByteArray::fromStdString(device) +
            ",1200n81,local\n"
            "  options:\n"
            "    kickolduser: true\n");
        f.close();
        proc_.setProcessChannelMode(QProcess::MergedChannels);
        proc_.setStandardOutputFile(QProcess::nullDevice());
        proc_.start(Program(),
                    {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config,
                     QStringLiteral("-P"), QDir(dir_).filePath(QStringLiteral("ser2net.pid"))});
        if (!proc_.waitForStarted(5000)) {
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Listening(port)) {
            if (std::chrono::steady_clock::now() > end || proc_.state() == QProcess::NotRunning) {
                return false;
            }
            ::usleep(10 * 1000);
        }
        return true;
    }
    // Ends it by its process id: SIGKILL for a server that dies, SIGTERM to stop.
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
    QString dir_;
    QProcess proc_;
};

}  // namespace e2e
