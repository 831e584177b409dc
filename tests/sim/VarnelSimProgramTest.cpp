// The varnel-sim program, driven as a user would: started, its device path read from
// its first output line, the path opened as a serial port.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <string>

#include "sim/PtyClient.h"

namespace {

using namespace std::chrono_literals;
using simtest::PtyClient;

// Falls back to the current directory when VARNEL_BUILD_DIR is not set.
QString programPath() {
    const char* dir = std::getenv("VARNEL_BUILD_DIR");
    return QString::fromLocal8Bit(dir ? dir : ".") + "/varnel-sim";
}

// Each test gets its own fixture, and with it its own process object and error buffer. Within a
// test m_sim can be started again once the previous run has finished.
class VarnelSimProgram : public testing::Test {
  protected:
    void TearDown() override {
        // Still running when a failed ASSERT left the test early, or when the test never asks the
        // program to quit.
        if (m_sim.state() != QProcess::NotRunning) {
            m_sim.kill();
            m_sim.waitForFinished(5000);
        }
    }

    // Starts the program; returns the device path it printed.
    std::string start(const QStringList& args) {
        m_sim.start(programPath(), args);
        if (!m_sim.waitForStarted(10000))
            return {};
        // The line may arrive in pieces, so this waits for a whole one. The ten seconds apply to
        // each wait; the loop also ends when the program exits, and the path is then empty.
        while (!m_sim.canReadLine() && m_sim.waitForReadyRead(10000)) {
        }
        return m_sim.readLine().trimmed().toStdString();
    }

    // Sends a line and waits until the program confirms it on standard error.
    bool say(const char* line, const char* confirmation) {
        m_sim.write(line);
        m_sim.waitForBytesWritten(5000);
        // waitForReadyRead watches the current read channel only, so without the switch it would
        // miss what arrives on standard error.
        m_sim.setReadChannel(QProcess::StandardError);
        bool seen = false;
        for (;;) {
            // Reads before waiting, since the confirmation may already be buffered and no further
            // data would come. The text is accumulated because it may be split over several reads.
            m_errors += m_sim.readAllStandardError();
            seen = m_errors.contains(confirmation);
            if (seen || !m_sim.waitForReadyRead(10000))
                break;
        }
        // Put back before either return: the tests read device paths from standard output with
        // readLine.
        m_sim.setReadChannel(QProcess::StandardOutput);
        if (!seen)
            return false;
        // Keeps a confirmation from being matched again by a later call. After a failure the text
        // stays.
        m_errors.clear();
        return true;
    }

    QByteArray m_errors;

    QProcess m_sim;
};

TEST_F(VarnelSimProgram, ServesItsPseudoTerminalUntilQuit) {
    const std::string path = start({"--seed", "42"});
    ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;

    PtyClient port;
    ASSERT_TRUE(port.open(path));
    ASSERT_TRUE(port.write("X\r"));
    const std::string reply = port.read(4, 5s);
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply.front(), 'X');
    EXPECT_EQ(reply.back(), '\r');

    // Waiting for the confirmation makes sure that the power is off before the next requests are
    // written.
    ASSERT_TRUE(say("off\n", "receiver off"));
    ASSERT_TRUE(port.write("X\r?\r"));
    EXPECT_EQ(port.read(1, 500ms), "");

    ASSERT_TRUE(say("on\n", "receiver on"));
    // The banner is the first thing read, so the two requests sent while the receiver was off were
    // dropped, not held back for later.
    const std::string banner = port.readLine(5s);
    EXPECT_NE(banner.find("DSP"), std::string::npos) << banner;
    ASSERT_TRUE(port.write("?\r"));
    EXPECT_NE(port.readLine(5s).find("VER"), std::string::npos);

    m_sim.write("quit\n");
    ASSERT_TRUE(m_sim.waitForFinished(10000));
    EXPECT_EQ(m_sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_sim.exitCode(), 0);
}

TEST_F(VarnelSimProgram, EndOfInputDoesNotStopItButTerminateDoes) {
    const std::string path = start({"--no-pacing"});
    ASSERT_FALSE(path.empty());
    m_sim.closeWriteChannel();
    // Standard input has ended, and the program must still be running after 300 ms.
    EXPECT_FALSE(m_sim.waitForFinished(300));

    PtyClient port;
    ASSERT_TRUE(port.open(path));
    ASSERT_TRUE(port.write("X\r"));
    EXPECT_EQ(port.read(4, 5s).size(), 4u);

    m_sim.terminate();  // SIGTERM
    ASSERT_TRUE(m_sim.waitForFinished(10000));
    // A process ended by the signal itself would be reported as a crash. A normal exit with code 0
    // shows that the program handles SIGTERM and leaves in order.
    EXPECT_EQ(m_sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_sim.exitCode(), 0);
}

TEST_F(VarnelSimProgram, TheLineCanBeUnpluggedAndPluggedBackAtItsLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath("by-id-varnel");
    const std::string first = start({"--no-pacing", "--link", link});
    ASSERT_EQ(QFileInfo(link).symLinkTarget().toStdString(), first);
    {
        PtyClient port;
        ASSERT_TRUE(port.open(link.toStdString()));
        ASSERT_TRUE(port.write("X\r"));
        EXPECT_EQ(port.read(4, 5s).size(), 4u);
        // The line is pulled while the client still has the port open.
        ASSERT_TRUE(say("unplug\n", "line unplugged"));
        EXPECT_FALSE(QFileInfo::exists(link));
        // exists() follows the link and would also be false for one left dangling; isSymLink()
        // looks at the link itself, so together they show that it is gone.
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
    ASSERT_TRUE(say("plug\n", "line plugged"));
    // Plugging in prints a device path again, as at the start. The link must point to this path,
    // whether or not it equals the first.
    while (!m_sim.canReadLine() && m_sim.waitForReadyRead(10000)) {
    }
    const std::string second = m_sim.readLine().trimmed().toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget().toStdString(), second);
    PtyClient port;
    ASSERT_TRUE(port.open(link.toStdString()));
    ASSERT_TRUE(port.write("?\r"));
    EXPECT_EQ(port.readLine(5s), "VARNEL VER 1.0 SIM\r");

    m_sim.terminate();
    ASSERT_TRUE(m_sim.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo(link).isSymLink());  // the program's own link goes with it

    // A file that is not a link is never replaced.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_sim.start(programPath(), {"--link", dir.filePath("plain")});
    ASSERT_TRUE(m_sim.waitForFinished(10000));
    EXPECT_EQ(m_sim.exitCode(), 1);
    EXPECT_EQ(QFileInfo(dir.filePath("plain")).size(), 0);
}

// The trace tells which commands reached the receiver and when: framed by the command
// set, not at a carriage return (a tuning word may hold 0x0D), garbage left out, the
// moment on the same monotonic clock as ours and paced by the line.
TEST_F(VarnelSimProgram, TraceListsEachCommandWhenItHasCrossedTheLine) {
    const std::string path = start({"--trace"});
    ASSERT_FALSE(path.empty());
    PtyClient port;
    ASSERT_TRUE(port.open(path));
    // Taken before the write, so the time measured can only be too long, never too short, and the
    // lower bound below holds.
    const auto sent = std::chrono::steady_clock::now();
    // A tuning command with 0x0D as its first parameter, then an unknown letter, then a signal
    // request: three pieces on the line, of which two belong in the trace.
    ASSERT_TRUE(port.write(std::string("N\x0D\x01\x02\x03\x04\x05\r", 8) + "Q\rX\r"));
    EXPECT_EQ(port.read(4, 5s).size(), 4u);
    m_sim.setReadChannel(QProcess::StandardError);
    while (m_errors.count("command ") < 2 && m_sim.waitForReadyRead(5000))
        m_errors += m_sim.readAllStandardError();
    m_errors += m_sim.readAllStandardError();
    const QList<QByteArray> lines = m_errors.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << m_errors.toStdString();
    const QList<QByteArray> tune = lines[0].split(' ');
    const QList<QByteArray> signal = lines[1].split(' ');
    // Skips the first two fields and the space after each, leaving the command's bytes in hex. The
    // second field is the time in seconds.
    EXPECT_EQ(lines[0].mid(tune[0].size() + tune[1].size() + 2), "4E 0D 01 02 03 04 05 0D");
    EXPECT_EQ(lines[1].mid(signal[0].size() + signal[1].size() + 2), "58 0D");
    const double start = std::chrono::duration<double>(sent.time_since_epoch()).count();
    // 8 bytes at 1200 baud take 66.7 ms; "Q\r" and "X\r" 33.3 ms more.
    EXPECT_GE(tune[1].toDouble() - start, 0.066);
    EXPECT_LT(tune[1].toDouble() - start, 2.0);
    // "Q\r" is missing from the trace but still takes its time on the line: 4 bytes * 8.33 ms =
    // 33.3 ms between the two commands. Both times come from the program, so the delay in starting
    // the write cancels out.
    EXPECT_NEAR(signal[1].toDouble() - tune[1].toDouble(), 0.0333, 0.005);
}

// --listen serves the same line as raw TCP, one client at a time, the newest first.
TEST_F(VarnelSimProgram, ServesTheLineOnATcpPort) {
    quint16 port = 0;
    {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of the block, so that the program can take the port over.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    ASSERT_FALSE(start({"--listen", QString::number(port)}).empty());
    const auto ask = [port](QTcpSocket& s) {
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(5000))
            return QByteArray("<no connection>");
        s.write("?\r");
        QByteArray in;
        // The reply may arrive in pieces, so it is collected up to its return, or until nothing
        // comes for five seconds.
        while (!in.endsWith('\r') && s.waitForReadyRead(5000))
            in += s.readAll();
        return in;
    };
    QTcpSocket first;
    EXPECT_EQ(ask(first), "VARNEL VER 1.0 SIM\r");
    QTcpSocket second;
    EXPECT_EQ(ask(second), "VARNEL VER 1.0 SIM\r");
    // The state is checked first because waitForDisconnected returns false on a socket that is
    // already disconnected.
    EXPECT_TRUE(first.state() == QAbstractSocket::UnconnectedState ||
                first.waitForDisconnected(5000));

    // An address it cannot serve ends it at once.
    QProcess bad;
    // A process of its own, since m_sim is still serving the port.
    bad.start(programPath(), {"--listen", "10.1.2.3.4:3000"});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 1);
}

TEST_F(VarnelSimProgram, HelpAndBadArguments) {
    m_sim.start(programPath(), {"--help"});
    ASSERT_TRUE(m_sim.waitForFinished(10000));
    EXPECT_EQ(m_sim.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(m_sim.readAllStandardOutput());
    for (const char* word : {"--no-pacing", "--seed", "--link", "--listen", "--trace", "quit",
                             "off", "on", "unplug", "plug", "SIGTERM"})
        EXPECT_TRUE(help.contains(word)) << word;

    // A missing value, a seed that is not a number, an unknown option, and a missing address.
    for (const QStringList& args : {QStringList{"--seed"}, QStringList{"--seed", "x1"},
                                    QStringList{"--frobnicate"}, QStringList{"--listen"}}) {
        m_sim.start(programPath(), args);
        ASSERT_TRUE(m_sim.waitForFinished(10000));
        // Code 2 marks a command line that cannot be understood; an address or link path that
        // cannot be used gives 1 in the tests above.
        EXPECT_EQ(m_sim.exitCode(), 2) << args.join(' ').toStdString();
    }
}

}  // namespace
