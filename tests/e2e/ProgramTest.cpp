// The real program, started in a temporary directory: on a pseudo-terminal with a
// scripted receiver on the other end, and on the built-in virtual receiver.
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <string>
#include <vector>

#include "e2e/ProgramFixture.h"
#include "sim/PseudoTerminal.h"
#include "support/StartupBytes.h"

namespace {

using e2e::Bytes;
using e2e::Clock;
using e2e::Ms;
using e2e::ProgramTest;

const QByteArray kDefaultStartup = QByteArray::fromStdString(testsupport::DefaultStartupBytes());

// The receiver's side of the line: everything the program wrote, with the time each
// byte arrived.
class ScriptedPeer {
  public:
    bool Open(std::string& error) { return m_pty.open(error); }
    std::string Path() const { return m_pty.slavePath(); }

    // Reads until pred holds for what has arrived or the time runs out.
    template <typename Pred>
    bool ReadUntil(Pred pred, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (!pred(m_in)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_pty.masterFd(), POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
            if (r > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(m_pty.masterFd(), buf, sizeof buf);
                const auto t = Clock::now();
                for (ssize_t i = 0; i < n; ++i) {
                    m_in.append(buf[i]);
                    m_times.push_back(t);
                }
            } else if (r > 0) {
                // Nobody has the port open (yet, or any more).
                ::usleep(10 * 1000);
            }
        }
        return true;
    }
    void Write(const QByteArray& bytes) {
        ASSERT_EQ(::write(m_pty.masterFd(), bytes.constData(), bytes.size()), bytes.size());
    }
    const QByteArray& In() const { return m_in; }
    // Arrival times of every "X\r" request from byte offset `from` on.
    std::vector<Clock::time_point> RequestTimes(int from) const {
        std::vector<Clock::time_point> times;
        for (int i = m_in.indexOf("X\r", from); i >= 0; i = m_in.indexOf("X\r", i + 2)) {
            times.push_back(m_times[i]);
        }
        return times;
    }

  private:
    sim::PseudoTerminal m_pty;
    QByteArray m_in;
    std::vector<Clock::time_point> m_times;
};

TEST_F(ProgramTest, ScriptedReceiverSeesStartupPollTimingRecoveryAndExit) {
    ScriptedPeer peer;
    std::string error;
    ASSERT_TRUE(peer.Open(error)) << error;
    WriteSettings(QByteArray("[INTERFACE]\nCOMPORT=") + peer.Path().c_str() +
                  "\n[OPERATING STATUS]\nVFO-B FREQUENCY=09.580000\nUNKNOWN KEY=kept\n");
    Launch();

    // The start-up sequence, exactly.
    ASSERT_TRUE(peer.ReadUntil([](const QByteArray& in) { return in.size() >= 27; },
                               std::chrono::seconds(20)))
        << peer.In().toHex(' ').toStdString();
    EXPECT_EQ(peer.In().left(27), kDefaultStartup) << peer.In().toHex(' ').toStdString();

    // A silent receiver: a request, one repeat, then one request a second.
    ASSERT_TRUE(peer.ReadUntil([](const QByteArray& in) { return in.count("X\r") >= 4; },
                               std::chrono::seconds(10)));
    const std::vector<Clock::time_point> t = peer.RequestTimes(27);
    ASSERT_GE(t.size(), 4u);
    const long repeat = Ms(t[1] - t[0]);
    const long silent = Ms(t[2] - t[1]);
    const long slow = Ms(t[3] - t[2]);
    // Nominally 400 ms, 700 ms and 1000 ms (ticks 1, 5, 12 and 22 of a 100 ms poll).
    EXPECT_GE(repeat, 250);
    EXPECT_LE(repeat, 900);
    EXPECT_GE(silent, 500);
    EXPECT_LE(silent, 1300);
    EXPECT_GE(slow, 800);
    EXPECT_LE(slow, 1600);

    // The receiver answers again: it is initialised once more, then polled.
    const int before = peer.In().size();
    peer.Write(Bytes({'X', 0x01, 0x00, 0x0D}));
    ASSERT_TRUE(peer.ReadUntil(
        [before](const QByteArray& in) { return in.indexOf(kDefaultStartup, before) >= 0; },
        std::chrono::seconds(5)))
        << peer.In().mid(before).toHex(' ').toStdString();

    // An accepted exit mutes the receiver and writes the settings file.
    const int beforeExit = peer.In().size();
    Terminate();
    peer.ReadUntil([](const QByteArray&) { return false; }, std::chrono::milliseconds(200));
    const QByteArray tail = peer.In().mid(beforeExit);
    EXPECT_TRUE(tail.contains(Bytes({'V', 0x00, 0x3F, 0x0D, 'A', 0x00, 0x3F, 0x0D})))
        << tail.toHex(' ').toStdString();
    const QByteArray ini = ReadFile("varnel.ini");
    EXPECT_TRUE(ini.contains("VFO-A FREQUENCY=15.000000"));
    EXPECT_TRUE(ini.contains("VFO-B FREQUENCY=09.580000"));
    EXPECT_TRUE(ini.contains(QByteArray("COMPORT=") + peer.Path().c_str()));
    EXPECT_TRUE(ini.contains("UNKNOWN KEY=kept"));
    EXPECT_TRUE(ini.contains("[20 Meters SSB]"));
}

TEST_F(ProgramTest, VirtualReceiverAnswersAndFeedsTheMeter) {
    WriteSettings("[INTERFACE]\nCOMPORT=SIM\n[SPECIAL]\nCOMMLOG=1\n");
    Launch();
    // The log shows the replies: the version text and signal readings.
    const auto end = Clock::now() + std::chrono::seconds(20);
    QByteArray log;
    while (Clock::now() < end) {
        log = ReadFile("comms.txt");
        if (log.count("R> 58 ") >= 3 && log.contains("56 45 52")) {
            break;
        }
        ::usleep(100 * 1000);
    }
    Terminate();
    log = ReadFile("comms.txt");
    EXPECT_TRUE(log.startsWith("Log File Begin\r\n"));
    // The start-up sequence went out ...
    for (const std::string& command : testsupport::DefaultStartupCommands()) {
        const std::string line = "R< " + command + "\r\r\n";
        EXPECT_TRUE(log.contains(line.c_str())) << line;
    }
    // ... and was answered: the version reply ("VER" is 56 45 52) and signal readings.
    EXPECT_TRUE(log.contains("56 45 52")) << log.left(2000).toStdString();
    EXPECT_GE(log.count("R> 58 "), 3) << log.left(2000).toStdString();
    EXPECT_TRUE(log.contains("R> CS: 0   ST: 2\r\r\n"));
    EXPECT_TRUE(ReadFile("varnel.ini").contains("COMPORT=SIM"));
}

TEST_F(ProgramTest, TerminationWhileAStartupMessageIsOpenEndsAsQuitDoes) {
    // No such port: the start-up stops at the port error message.
    WriteSettings("[INTERFACE]\nCOMPORT=/dev/varnel-no-such-port\n");
    Launch();
    ::usleep(1500 * 1000);
    ASSERT_EQ(program.state(), QProcess::Running);
    Terminate();
    // The accepted exit saved the settings (the reader's defaults written back).
    const QByteArray saved = ReadFile("varnel.ini");
    EXPECT_TRUE(saved.contains("COMPORT=/dev/varnel-no-such-port")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("VFO-A FREQUENCY")) << saved.toStdString();
}

// A folder named varnel.ini stands for any settings file that cannot be read. Both
// programs say so on standard error; the one without a window does not start at all,
// the window runs on and says at exit that nothing was saved. The folder is left alone.
TEST_F(ProgramTest, AnUnreadableSettingsFileIsSaidAndLeftAlone) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("varnel.ini"));
    struct Case {
        const char* what;
        QStringList args;
        QByteArray said;
        int exitCode;
    } cases[] = {
        {"without a window",
         {QStringLiteral("--headless")},
         "error: the settings file " + dir.filePath("varnel.ini").toLocal8Bit() +
             " could not be read (is a folder); the receiver is not started",
         1},
        {"with a window",
         {},
         "Unable to save the settings file " + dir.filePath("varnel.ini").toLocal8Bit() +
             ": the file could not be read at start (is a folder), so the settings were not saved",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(e2e::ProgramPath(), c.args);
        ASSERT_TRUE(p.waitForStarted(10000));
        if (c.exitCode == 0) {
            // The window is up, its message about the file on screen.
            ::usleep(1500 * 1000);
            ASSERT_EQ(p.state(), QProcess::Running);
            ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        }
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QByteArray said = p.readAllStandardError();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_TRUE(QFileInfo(dir.filePath("varnel.ini")).isDir());
    }
}

}  // namespace
