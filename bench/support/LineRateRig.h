#pragma once
// What the line-rate measurements share: the event loop waits, varnel-sim as a child
// process whose trace (--trace) tells when each command had crossed the line, and
// dialogs that only report on stderr.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "app/desktop/IMainDialogs.h"
#include "services/memory/IMemoryDialogs.h"

namespace linerate {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() or timeoutMs; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        Wait(1);
    }
    return done();
}

struct Received {
    double at;  // when its last byte had crossed the line
    QByteArray bytes;
};

// varnel-sim as a child process, with its trace collected.
class Simulator {
  public:
    bool Start(const QString& program, const QString& link) {
        QObject::connect(&proc_, &QProcess::readyReadStandardError, [this] { Collect(); });
        proc_.start(program, {"--trace", "--link", link});
        if (!proc_.waitForStarted(5000) || !proc_.waitForReadyRead(5000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
            return false;
        }
        proc_.readAllStandardOutput();
        return true;
    }
    ~Simulator() {
        proc_.write("quit\n");
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
    // Sends a line and waits until the program confirms it.
    bool Say(const char* line, const char* confirmation) {
        saidOk_ = false;
        expected_ = confirmation;
        proc_.write(line);
        return WaitFor([this] { return saidOk_; }, 5000);
    }
    double confirmedAt() const { return confirmedAt_; }
    const std::vector<Received>& trace() const { return trace_; }
    // Commands at the receiver from t on (and before until, when given).
    std::vector<Received> Since(double t, double until = 1e300) const {
        std::vector<Received> r;
        for (const Received& e : trace_) {
            if (e.at >= t && e.at < until) {
                r.push_back(e);
            }
        }
        return r;
    }

  private:
    void Collect() {
        pending_ += proc_.readAllStandardError();
        for (qsizetype nl; (nl = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(nl).trimmed();
            pending_.remove(0, nl + 1);
            if (line.startsWith("command ")) {
                const QList<QByteArray> f = line.split(' ');
                Received r{f.value(1).toDouble(), {}};
                for (qsizetype i = 2; i < f.size(); ++i) {
                    r.bytes.append(static_cast<char>(f[i].toInt(nullptr, 16)));
                }
                trace_.push_back(r);
            } else if (!expected_.isEmpty() && line.contains(expected_)) {
                saidOk_ = true;
                confirmedAt_ = Now();
                expected_.clear();
            }
        }
    }

    QProcess proc_;
    QByteArray pending_;
    QByteArray expected_;
    bool saidOk_ = false;
    double confirmedAt_ = 0;
    std::vector<Received> trace_;
};

struct QuietDialogs : IMainDialogs {
    void ShowPortError(const QString& text) override {
        std::fprintf(stderr, "port error: %s\n", qPrintable(text));
    }
    void ShowError(const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    Answer AskMuteOnExit() override { return Answer::No; }
    std::optional<QString> AskExitPassword() override { return QString(); }
    void ShowAbout() override {}
};

struct QuietMemoryDialogs : IMemoryDialogs {
    QString GetOpenFileName(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::No; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

}  // namespace linerate
