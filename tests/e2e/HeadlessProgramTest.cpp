// `varnel --headless` as a receiver's computer without a screen runs it: no display at
// all, the virtual receiver program on a pseudo-terminal behind a stable link name, a
// network client tuning it, the line pulled and plugged back, and SIGTERM at the end;
// one program per data folder, a log reader that goes away, and the log's own words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "e2e/ProgramFixture.h"
#include "services/logbook/ReceptionStore.h"

namespace {

QString SimPath() {
    return QFileInfo(e2e::ProgramPath()).dir().filePath(QStringLiteral("varnel-sim"));
}

// A program's output read as it comes, with a wait for a text to appear.
struct Output {
    QProcess& process;
    QProcess::ProcessChannel channel;
    QByteArray text;

    bool WaitFor(const QByteArray& wanted, int ms = 10000, qsizetype from = 0) {
        QDeadlineTimer deadline(ms);
        for (;;) {
            process.setReadChannel(channel);
            text += process.readAll();
            if (text.indexOf(wanted, from) >= 0)
                return true;
            if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
        }
    }
};

class HeadlessProgramTest : public e2e::ProgramTest {
  protected:
    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.kill();
            sim.waitForFinished(5000);
        }
        e2e::ProgramTest::TearDown();
    }

    // The virtual receiver's own state, as its "status" line tells it.
    QByteArray SimStatus() {
        const qsizetype from = simErr.text.size();
        Say("status\n");
        if (!simErr.WaitFor(" MHz", 5000, from))
            return {};
        simErr.WaitFor("\n", 1000, from);
        return simErr.text.mid(from);
    }

    // Commands the virtual receiver carried out other than signal requests.
    long long OtherCommands() {
        const QByteArray status = SimStatus();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("; (\\d+) commands, (\\d+) signal requests"))
                .match(QString::fromLatin1(status));
        return m.hasMatch() ? m.captured(1).toLongLong() - m.captured(2).toLongLong() : -1;
    }

    // A line on the virtual receiver's standard input (its operator's commands).
    void Say(const char* line) {
        sim.write(line);
        sim.waitForBytesWritten(5000);
    }

    // One request line to network control and its answer.
    QByteArray Ask(QTcpSocket& client, const QByteArray& line, int lines = 1) {
        client.write(line);
        QByteArray answer;
        QDeadlineTimer deadline(5000);
        while (answer.count('\n') < lines && !deadline.hasExpired()) {
            client.waitForReadyRead(50);
            answer += client.readAll();
        }
        return answer;
    }

    QProcess sim;
    Output simOut{sim, QProcess::StandardOutput, {}};
    Output simErr{sim, QProcess::StandardError, {}};
    Output log{program, QProcess::StandardError, {}};
};

TEST_F(HeadlessProgramTest, ServesAClientWithoutADisplayThroughALostLineAndSavesOnSigterm) {
    quint16 netPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        netPort = probe.serverPort();
    }
    const QString link = dir.filePath(QStringLiteral("receiver"));
    WriteSettings("[INTERFACE]\r\nCOMPORT=" + link.toLocal8Bit() +
                  "\r\n[NETWORK CONTROL]\r\nENABLED=1\r\nPORT=" + QByteArray::number(netPort) +
                  "\r\n");

    // No window system of any kind.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The receiver is not there yet: the program says so and waits for it.
    ASSERT_TRUE(log.WaitFor("trying again")) << log.text.toStdString();
    ASSERT_TRUE(
        log.WaitFor("network control listening on 127.0.0.1 port " + QByteArray::number(netPort)))
        << log.text.toStdString();
    sim.start(SimPath(), {QStringLiteral("--link"), link});
    ASSERT_TRUE(sim.waitForStarted(10000));
    ASSERT_TRUE(simOut.WaitFor("\n"));
    ASSERT_TRUE(log.WaitFor("opened")) << log.text.toStdString();

    // A client tunes it once it has been initialised.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, netPort);
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(log.WaitFor("client")) << log.text.toStdString();
    QDeadlineTimer ready(10000);
    QByteArray reply;
    while ((reply = Ask(client, "F 7100000\n")) != "RPRT 0\n" && !ready.hasExpired())
        QTest::qWait(100);
    ASSERT_EQ(reply, "RPRT 0\n");
    const auto simShows = [this](const QByteArray& text) {
        QDeadlineTimer deadline(5000);
        QByteArray status;
        while (!(status = SimStatus()).contains(text) && !deadline.hasExpired())
            QTest::qWait(100);
        return status.contains(text) ? testing::AssertionSuccess()
                                     : testing::AssertionFailure() << status.toStdString();
    };
    EXPECT_TRUE(simShows("on, 7.100000 MHz"));
    // USB with a 2.4 kHz filter: the receiver's carrier moves by its BFO offset.
    EXPECT_EQ(Ask(client, "M USB 2400\n"), "RPRT 0\n");
    EXPECT_TRUE(simShows("on, 7.101400 MHz, BFO +1400 Hz, filter 2400 Hz, mode 1"));

    // The line is pulled: the program says so; plugged back, the receiver (a new one
    // on the new device, told nothing yet) gets the whole state again.
    const long long beforeUnplug = OtherCommands();
    ASSERT_GT(beforeUnplug, 0);
    Say("unplug\n");
    ASSERT_TRUE(log.WaitFor("lost")) << log.text.toStdString();
    const qsizetype plugged = simOut.text.size();
    Say("plug\n");
    ASSERT_TRUE(simOut.WaitFor("/dev/", 5000, plugged));
    ASSERT_TRUE(log.WaitFor("back")) << log.text.toStdString();
    EXPECT_TRUE(simShows("on, 7.101400 MHz, BFO +1400 Hz, filter 2400 Hz, mode 1"));
    QDeadlineTimer resent(5000);
    while (OtherCommands() < beforeUnplug + 7 && !resent.hasExpired())
        QTest::qWait(100);
    EXPECT_GE(OtherCommands(), beforeUnplug + 7) << "the start-up sequence again";
    EXPECT_EQ(Ask(client, "f\n"), "7100000\n");
    client.disconnectFromHost();
    EXPECT_TRUE(log.WaitFor("network client 127.0.0.1 disconnected")) << log.text.toStdString();

    // SIGTERM: the accepted exit, the settings saved, status 0.
    Terminate();
    log.WaitFor("saved", 1000);
    EXPECT_TRUE(log.text.contains("settings saved")) << log.text.toStdString();
    const QByteArray ini = ReadFile("varnel.ini");
    EXPECT_TRUE(ini.contains("VFO-A FREQUENCY=07.100000")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("VFO-A MODE=USB"));
    EXPECT_TRUE(ini.contains("[NETWORK CONTROL]"));
    // One line per event.
    for (const QByteArray& line : log.text.trimmed().split('\n'))
        EXPECT_TRUE(line.startsWith("varnel: ")) << line.toStdString();
}

TEST_F(HeadlessProgramTest, OneProgramUsesADataFolderAtATimeWhileTheLogCanBeExported) {
    WriteSettings("[INTERFACE]\r\nCOMPORT=SIM\r\n");
    {
        logbook::ReceptionStore store;
        ASSERT_TRUE(store.Open(logbook::LogPathIn(dir.path())).ok());
        logbook::Reception r;
        r.utc = QStringLiteral("2026-12-26T19:30:05Z");
        r.frequencyHz = 9580000;
        r.mode = QStringLiteral("AM");
        r.station = QStringLiteral("Radio Australia");
        ASSERT_TRUE(store.Add(r).ok());
    }
    // The folder under a second name is the same folder.
    QTemporaryDir elsewhere;
    const QString alias = elsewhere.filePath(QStringLiteral("radio"));
    ASSERT_TRUE(QFile::link(dir.path(), alias));
    const QString host = QSysInfo::machineHostName();
    const auto holds = [this](qint64 pid) {
        QDeadlineTimer deadline(10000);
        while (!ReadFile(".varnel.lock").contains("pid=" + QByteArray::number(pid) + "\n") &&
               !deadline.hasExpired())
            QTest::qWait(20);
        return ReadFile(".varnel.lock").contains("pid=" + QByteArray::number(pid) + "\n");
    };
    struct Run {
        int status = -1;
        QByteArray out, err;
    };
    const auto run = [](const QString& folder, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.start(e2e::ProgramPath(), args);
        Run r;
        if (p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit)
            r.status = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    };

    // The window holds the folder: a headless program there says who does and ends.
    Launch();
    ASSERT_TRUE(holds(program.processId()));
    const QByteArray window = "in use by varnel (process " +
                              QByteArray::number(program.processId()) + " on " + host.toUtf8() +
                              ", started ";
    for (const QString& folder : {dir.path(), alias}) {
        const Run second = run(folder, {QStringLiteral("--headless")});
        EXPECT_EQ(second.status, 1) << folder.toStdString();
        EXPECT_TRUE(second.err.startsWith("varnel: ")) << second.err.toStdString();
        EXPECT_TRUE(second.err.contains(window)) << second.err.toStdString();
        EXPECT_FALSE(second.err.contains("opened")) << "the receiver is left alone";
    }
    // The log is only read: it is exported beside the running program.
    const Run exported =
        run(dir.path(), {QStringLiteral("--export-log"), QStringLiteral("log.adi")});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(ReadFile("log.adi").contains("Radio Australia"));
    Terminate();

    // A headless program killed outright leaves the folder free for the next one.
    QProcess killed;
    killed.setWorkingDirectory(dir.path());
    killed.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
    ASSERT_TRUE(killed.waitForStarted(10000));
    ASSERT_TRUE(holds(killed.processId()));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(5000));

    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setWorkingDirectory(dir.path());
    program.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(log.WaitFor("port SIM opened")) << log.text.toStdString();
    // A window started there now says so in a box (closed by SIGTERM here) and ends.
    QProcess refused;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    refused.setProcessEnvironment(env);
    refused.setWorkingDirectory(alias);
    refused.start(e2e::ProgramPath(), {});
    Output refusal{refused, QProcess::StandardError, {}};
    ASSERT_TRUE(refusal.WaitFor("in use by varnel-headless (process " +
                                QByteArray::number(program.processId()) + " on " + host.toUtf8()))
        << refusal.text.toStdString();
    ::kill(static_cast<pid_t>(refused.processId()), SIGTERM);
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_EQ(refused.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(refused.exitCode(), 1);

    Terminate();
    log.WaitFor("saved", 1000);
    EXPECT_TRUE(log.text.contains("settings saved")) << log.text.toStdString();
}

TEST_F(HeadlessProgramTest, ALogReaderThatGoesAwayCostsNeitherTheMuteNorTheSettings) {
    WriteSettings("[INTERFACE]\r\nCOMPORT=SIM\r\n");
    // Standard error into a pipe of its own, as `varnel --headless 2>&1 | head` has it;
    // started as a shell starts it, not with this test's own handling of a broken pipe.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    program.setChildProcessModifier([&pipe] {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(pipe[1], STDERR_FILENO);
    });
    program.setWorkingDirectory(dir.path());
    program.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
    ASSERT_TRUE(program.waitForStarted(10000));
    ::close(pipe[1]);
    QByteArray seen;
    char buffer[256];
    ssize_t n = 0;
    while (!seen.contains("Initializing Radio") && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, n);
    ASSERT_TRUE(seen.contains("Initializing Radio")) << seen.toStdString();
    // The reader goes (a pager quit, a log collector died): every later line meets a
    // pipe nobody reads.
    ::close(pipe[0]);
    Terminate();
    EXPECT_TRUE(ReadFile("varnel.ini").contains("VFO-A FREQUENCY=")) << "settings saved";
}

TEST_F(HeadlessProgramTest, TheLogSaysWhatKeepsThePortShutInItsOwnWords) {
    struct Case {
        QByteArray port;
        QByteArray says;
    };
    const QByteArray folder = dir.path().toLocal8Bit();
    const Case cases[] = {
        {folder, "varnel: error: port " + folder +
                     " cannot be opened: it is a folder, not a serial device\n"},
        {"COM4711",
         "varnel: error: port COM4711 (/dev/ttyS4710) cannot be opened: does not exist\n"},
        {"LPT1", "varnel: error: port LPT1 names no port: COMPORT takes COMn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        WriteSettings("[INTERFACE]\r\nCOMPORT=" + c.port + "\r\n");
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
        Output out{p, QProcess::StandardError, {}};
        ASSERT_TRUE(out.WaitFor("trying again")) << out.text.toStdString();
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(10000));
        out.text += p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(out.text.contains(c.says)) << out.text.toStdString();
        // Nothing of the window's boxes: no advice to choose in a window, no box breaks.
        for (const char* boxWords :
             {"Please select", "Error accessing", "Communications port", "\r"})
            EXPECT_FALSE(out.text.contains(boxWords)) << boxWords;
        for (const QByteArray& line : out.text.trimmed().split('\n'))
            EXPECT_TRUE(line.startsWith("varnel: ")) << line.toStdString();
    }
}

// Network control is what the program serves: a port another program holds ends it with
// status 1 after saying why, the receiver and the settings ended as at any exit, so the
// service manager's restart rule applies (a missing serial port is waited for instead).
TEST_F(HeadlessProgramTest, NetworkControlOnAPortThatIsTakenEndsWithAnError) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    WriteSettings("[INTERFACE]\r\nCOMPORT=SIM\r\n[NETWORK CONTROL]\r\nENABLED=1\r\nPORT=" +
                  QByteArray::number(holder.serverPort()) + "\r\n");
    program.setWorkingDirectory(dir.path());
    program.start(e2e::ProgramPath(), {QStringLiteral("--headless")});
    ASSERT_TRUE(program.waitForFinished(15000)) << "still running with nothing to serve";
    const QByteArray log = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("varnel: error: network control cannot be served"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QByteArray::number(holder.serverPort()))) << "names the port";
    EXPECT_TRUE(log.contains("settings saved")) << log.toStdString();
    EXPECT_TRUE(ReadFile("varnel.ini").contains("VFO-A FREQUENCY="));
    for (const QByteArray& line : log.trimmed().split('\n'))
        EXPECT_TRUE(line.startsWith("varnel: ")) << line.toStdString();
}

TEST_F(HeadlessProgramTest, HelpAndVersionSayWhatTheyShould) {
    struct Case {
        QStringList args;
        QByteArray contains;
        int exitCode;
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, "--headless", 0},
        {{QStringLiteral("--version")}, "varnel ", 0},
        {{QStringLiteral("--frobnicate")}, "unknown option --frobnicate", 2},
        // A folder after --home is not taken silently for another one.
        {{QStringLiteral("--headless"), QStringLiteral("--home"), QStringLiteral("/srv/radio")},
         "--home takes no folder (/srv/radio)",
         2},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(e2e::ProgramPath(), c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        const QByteArray out = p.readAllStandardOutput() + p.readAllStandardError();
        EXPECT_TRUE(out.contains(c.contains))
            << c.args.join(' ').toStdString() << ": " << out.toStdString();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    }
}

}  // namespace
