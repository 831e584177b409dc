/*
 * Checks the path from a configured port name to bytes on the line: the name becomes a device path
 * and a kind of port, a refused open becomes a message for the window and a line for the log, and
 * a command or reply passes through the link to the port, the signals and the log file. The early
 * tests call plain functions with tables of cases. The later ones drive SerialLink over the real
 * port or a fake one, with a ReceiverState whose idCommDev is 0 while the port is open and -1
 * after a failed open or a loss. Texts are compared character by character, trailing spaces and
 * carriage returns included.
 */
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include "receiver/port/CPortByName.h"
#include "receiver/port/CQtSerialPort.h"
#include "receiver/port/CommLog.h"
#include "receiver/port/PortFactory.h"
#include "receiver/port/PortNames.h"
#include "receiver/port/SerialLink.h"
#include "support/FakeSerialPort.h"

using namespace radiolink;
using OpenResult = ISerialPort::OpenResult;

namespace {

// A file that cannot be opened yields a marker text, so a missing file is not mistaken for an
// empty one.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// COMn maps to ttyS(n-1), whatever the case of the letters: com12 gives 12 - 1 = 11, so
// /dev/ttyS11. An empty path means that the name names no port, which is why COM0 and a bare ttyS0
// without its directory both give one.
TEST(PortNames, DevicePaths) {
    struct Row {
        const char* name;
        const char* path;
    };
    // An accepted network address comes back in one form: the scheme in lower case, outer spaces
    // and a final slash removed, the host's own capitals kept. The port number must lie in 1 to
    // 65535, so 65535 passes while 0 and 65536 are refused.
    const Row rows[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM3", "/dev/ttyS2"},
        {"com12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"COM0", ""},
        {"COM", ""},
        {"COMx", ""},
        {"COM1x", ""},
        {"COM-1", ""},
        {"LPT1", ""},
        {"", ""},
        {"SIM", ""},
        {"ttyS0", ""},
        // Network addresses, written the standard way.
        {"tcp://127.0.0.1:3000", "tcp://127.0.0.1:3000"},
        {"RFC2217://receiver-pi:3000", "rfc2217://receiver-pi:3000"},
        {" rfc2217://Radio.club_1.example.org:2000/ ", "rfc2217://Radio.club_1.example.org:2000"},
        {"tcp://[::1]:4000", "tcp://[::1]:4000"},
        {"tcp://[fe80::1:2]:65535", "tcp://[fe80::1:2]:65535"},
        {"tcp://::1:3000", ""},  // IPv6 needs its brackets
        {"tcp://[::1:3000", ""},
        {"tcp://[10.0.0.1]:3000", ""},
        {"tcp://host:0", ""},
        {"tcp://host:65536", ""},
        {"tcp://host:30a0", ""},
        {"tcp://host:", ""},
        {"tcp://host", ""},
        {"tcp://:3000", ""},
        {"tcp://ho st:3000", ""},
        {"tcp://host..x:3000", ""},
        {"tcp://host/dev:3000", ""},
        {"udp://host:3000", ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(DevicePathForPort(QString::fromLatin1(r.name)), QString::fromLatin1(r.path))
            << r.name;
    }
    // The simulator has no device path (SIM gives an empty one in the table), so it needs this
    // question of its own. The whole name must match, whatever its case: SIMX is not the
    // simulator.
    EXPECT_TRUE(IsSimulatorPort("SIM"));
    EXPECT_TRUE(IsSimulatorPort("sim"));
    EXPECT_FALSE(IsSimulatorPort("SIMX"));
    EXPECT_FALSE(IsSimulatorPort("COM1"));
    EXPECT_TRUE(IsNetworkPortName(QStringLiteral("TCP://x")));  // the form, even when broken
    // The scheme has to stand at the start; finding it further along in a device path does not
    // count.
    EXPECT_FALSE(IsNetworkPortName(QStringLiteral("/dev/tcp://x")));
}

TEST(PortFactory, TheNameChoosesThePort) {
    struct Row {
        const char* name;
        PortKind kind;
    };
    const Row rows[] = {{"/dev/ttyUSB0", PortKind::SerialDevice},
                        {"COM1", PortKind::SerialDevice},
                        {"tcp://host:1", PortKind::RawTcp},
                        {"Rfc2217://host:1", PortKind::Rfc2217},
                        {"tcp://broken", PortKind::RawTcp}};
    for (const Row& r : rows) {
        EXPECT_EQ(KindOfPort(QString::fromLatin1(r.name)), r.kind) << r.name;
    }
    // A name of another kind replaces the port; a malformed address opens nothing.
    CPortByName port;
    // The open fails because port 0 is out of range, yet kind() already follows the name that was
    // asked for.
    EXPECT_EQ(port.open("tcp://host:0"), OpenResult::NoSuchPort);
    EXPECT_EQ(port.kind(), PortKind::RawTcp);
    EXPECT_FALSE(port.isOpen());
    // The same object now gets a device path, so the network port chosen by the previous call has
    // to give way even though it never opened.
    EXPECT_EQ(port.open("/dev/varnel-no-such-port"), OpenResult::NoSuchPort);
    EXPECT_EQ(port.kind(), PortKind::SerialDevice);
}

// Without a device path the message is the window's wording alone, and a successful open gives an
// empty text. The line breaks inside are carriage return and line feed, except for the single
// carriage return in the NoSuchPort text.
TEST(PortNames, OpenFailureMessages) {
    EXPECT_EQ(OpenFailureMessage(OpenResult::Unavailable, "COM3"),
              "Communications port COM3 unavailable.\r\n\r\nThe port may be locked by another "
              "application.");
    EXPECT_EQ(OpenFailureMessage(OpenResult::AlreadyOpen, "COM3"),
              "Communications port COM3 already open.\r\n\r\nThe port may be locked by another "
              "application.");
    EXPECT_EQ(OpenFailureMessage(OpenResult::NoSuchPort, "COM3"),
              "Communications port COM3 is not a valid port assignment\r\non this "
              "system.\r\n\r\nPlease select another COMM Port.");
    EXPECT_EQ(OpenFailureMessage(OpenResult::OtherError, "COM3"), "Error accessing COM3.\r\n");
    EXPECT_EQ(OpenFailureMessage(OpenResult::Ok, "COM3"), "");
}

// The message names the device a port name opens and tells why it would not open.
TEST(PortNames, OpenFailureMessagesSayWhichDeviceAndWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("ttyS4");
    const QString present = dir.filePath("ttyUSB0");
    const QString locked = dir.filePath("ttyUSB1");
    // Just these two are created; ttyS4 stays absent so that it can serve as the device that does
    // not exist.
    for (const QString& p : {present, locked}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An empty permission set leaves the file unreadable and unwritable for an ordinary user,
    // which produces the permission case below.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const bool root = ::geteuid() == 0;  // root opens any device: no refusal to see
    const QString notValid = QStringLiteral(
        " is not a valid port assignment\r\non this system.\r\n\r\nPlease select another COMM "
        "Port.");
    const QString inUse =
        QStringLiteral(" already open.\r\n\r\nThe port may be locked by another application.");
    // When name and path differ, the added sentence shows both, as in "COM5 opens <path>: does not
    // exist."; when they are the same, the path is given once. The same AlreadyOpen result has two
    // explanations, because a permission error is mapped to it too: the device's own access rights
    // decide between "in use" and "permission denied".
    struct Case {
        OpenResult result;
        QString name, path, problem, message;
    } cases[] = {
        {OpenResult::NoSuchPort, "COM5", missing, "does not exist",
         "Communications port COM5" + notValid + "\r\n\r\nCOM5 opens " + missing +
             ": does not exist."},
        {OpenResult::AlreadyOpen, present, present, "in use by another program",
         "Communications port " + present + inUse + "\r\n\r\n" + present +
             ": in use by another program."},
        {OpenResult::AlreadyOpen, "COM2", locked,
         root ? "in use by another program" : "permission denied (join the dialout group)",
         "Communications port COM2" + inUse + "\r\n\r\nCOM2 opens " + locked + ": " +
             (root ? "in use by another program." : "permission denied (join the dialout group).")},
        // No device path known (a name that names no port): the words alone.
        {OpenResult::NoSuchPort, "COMX", "", "", "Communications port COMX" + notValid},
        // A failure the device node does not explain still says which device it was.
        {OpenResult::OtherError, "COM1", present, "",
         "Error accessing COM1.\r\n\r\nCOM1 opens " + present + "."},
        {OpenResult::Ok, "COM1", present, "", ""},
    };
    for (const Case& c : cases) {
        // The reason is checked alone first, then inside the whole message, so a failure shows
        // whether the diagnosis or the wording around it changed.
        EXPECT_EQ(DeviceProblem(c.result, c.path), c.problem) << c.name.toStdString();
        EXPECT_EQ(OpenFailureMessage(c.result, c.name, c.path), c.message) << c.name.toStdString();
    }
}

// A log gets the same failure as one line in its own words, from the real port's
// outcome; the message box keeps the window's.
TEST(PortNames, OpenFailureLogLinesSayWhichDeviceAndWhyInOneLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("ttyUSB0");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString byId = dir.filePath("usb-Corvane_Varnel");
    // The link's target ttyUSB9 is never created. The name is therefore present in the folder but
    // leads nowhere, and has to be reported as not existing, like an adapter that was unplugged.
    ASSERT_TRUE(QFile::link(dir.filePath("ttyUSB9"), byId));
    // This help is added when the name itself is unusable or empty. A well-formed path that fails
    // to open gets its specific reason instead.
    const QString names =
        ": COMPORT takes COMn (COM1 is /dev/ttyS0), a device path such as /dev/ttyUSB0, "
        "tcp://host:port or rfc2217://host:port for a receiver served over the network, or "
        "SIM for the virtual receiver";
    // An empty box means that the window's message is not checked for that case, not that the
    // message is expected to be empty.
    struct Case {
        QString name, line, box;
    } cases[] = {
        {dir.path(),
         "port " + dir.path() + " cannot be opened: it is a folder, not a serial device",
         "Error accessing " + dir.path() + ".\r\n"},
        {file, "port " + file + " cannot be opened: it is not a serial device",
         "Error accessing " + file + ".\r\n"},
        {byId, "port " + byId + " cannot be opened: does not exist", ""},
        {"/dev/null", "port /dev/null cannot be opened: the device does not work as a serial port",
         "Error accessing /dev/null.\r\n"},
        {"LPT1", "port LPT1 names no port" + names,
         "Communications port LPT1 is not a valid port assignment\r\non this "
         "system.\r\n\r\nPlease select another COMM Port."},
        {"", "no port is named ([INTERFACE] COMPORT is empty)" + names, ""},
    };
    for (const Case& c : cases) {
        // State, port and link are made anew for each case, so a failed open cannot influence the
        // next one.
        ReceiverState state;
        CQtSerialPort port;
        SerialLink link(port, state);
        const SerialLink::OpenOutcome o = link.Open(c.name);
        ASSERT_FALSE(o.ok()) << c.name.toStdString();
        EXPECT_EQ(o.logLine, c.line) << c.name.toStdString();
        if (!c.box.isEmpty()) {
            EXPECT_EQ(o.message, c.box) << c.name.toStdString();
        }
    }
    // Here the name and the device differ, so the line gives the path in brackets after the name.
    // The cases above open a path directly and show it once. The device number is chosen high so
    // that no such node is expected on the machine.
    EXPECT_EQ(OpenFailureLogLine(OpenResult::NoSuchPort, "COM9", "/dev/ttyS4711"),
              "port COM9 (/dev/ttyS4711) cannot be opened: does not exist");
    EXPECT_EQ(OpenFailureLogLine(OpenResult::Ok, "COM1", "/dev/ttyS0"), "");
}

// The mapping is a static function and can be checked without hardware. Of the errors tried, three
// have a result of their own and the other two fall to OtherError. The second half then opens real
// paths through the link to see the same results arrive in its outcome.
TEST(CQtSerialPort, OpenErrorMapping) {
    EXPECT_EQ(CQtSerialPort::MapOpenError(QSerialPort::ResourceError), OpenResult::Unavailable);
    EXPECT_EQ(CQtSerialPort::MapOpenError(QSerialPort::PermissionError), OpenResult::AlreadyOpen);
    EXPECT_EQ(CQtSerialPort::MapOpenError(QSerialPort::DeviceNotFoundError),
              OpenResult::NoSuchPort);
    EXPECT_EQ(CQtSerialPort::MapOpenError(QSerialPort::UnsupportedOperationError),
              OpenResult::OtherError);
    EXPECT_EQ(CQtSerialPort::MapOpenError(QSerialPort::UnknownError), OpenResult::OtherError);

    // Real devices: one that does not exist, and a file that is no terminal.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReceiverState state;
    CQtSerialPort port;
    SerialLink link(port, state);
    const SerialLink::OpenOutcome missing = link.Open(dir.filePath("ttyNOPE"));
    EXPECT_EQ(missing.result, OpenResult::NoSuchPort);
    EXPECT_EQ(missing.message, "Communications port " + dir.filePath("ttyNOPE") +
                                   " is not a valid port assignment\r\non this "
                                   "system.\r\n\r\nPlease select another COMM Port.\r\n\r\n" +
                                   dir.filePath("ttyNOPE") + ": does not exist.");
    EXPECT_EQ(state.idCommDev, -1);

    // An existing ordinary file takes another route than a missing one: the path is found, but it
    // cannot be set up as a terminal, so the result is OtherError and not NoSuchPort.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const SerialLink::OpenOutcome notTty = link.Open(dir.filePath("plain"));
    EXPECT_EQ(notTty.result, OpenResult::OtherError);
    EXPECT_FALSE(notTty.message.isEmpty());
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(state.idCommDev, -1);

    // A name that names no port never reaches the device layer.
    EXPECT_EQ(link.Open("COM0").message,
              "Communications port COM0 is not a valid port assignment\r\non this "
              "system.\r\n\r\nPlease select another COMM Port.");
}

// Opening replaces what the file held. Sent text is prefixed "R< " and received text "R> ", and
// each entry ends in two carriage returns and a line feed, while the heading line ends in one of
// each. The space after the last hex pair belongs to the entry and stays.
TEST(CommLog, BytesOnDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("comms.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents that must go\n");
    }
    CommLog log;
    ASSERT_TRUE(log.Open(path));
    log.AddOut("4E 5D BF 1A A9 55 4F 0D ");
    log.AddIn("CS: 0   ST: 2");
    // Switching logging off leaves the file open: the entry in between is dropped, and logging
    // resumes in the same file without a second heading.
    log.setLogging(false);
    log.AddOut("not logged");
    log.setLogging(true);
    log.Close();
    log.AddOut("after close");  // ignored
    EXPECT_EQ(
        ReadFile(path),
        QByteArray("Log File Begin\r\nR< 4E 5D BF 1A A9 55 4F 0D \r\r\nR> CS: 0   ST: 2\r\r\n"));
}

TEST(CommLog, AFileThatCannotBeCreatedMeansNoLogging) {
    CommLog log;
    // The parent folder does not exist, so creation fails even for root, which a mere permission
    // check would not ensure.
    EXPECT_FALSE(log.Open("/nonexistent-dir-for-varnel/comms.txt"));
    EXPECT_FALSE(log.isOpen());
    log.AddOut("nothing happens");
}

// A link on the fake port with its log in a temporary folder. Members are built in the order they
// are declared, so the link comes last, when the port and state it is given exist, and is
// destroyed first, before the folder with its log file is removed.
class LinkWithFake : public ::testing::Test {
  protected:
    LinkWithFake() : link(port, state) {
        // A constructor cannot use the ASSERT macros, since they return from the function; EXPECT
        // records the failure and goes on.
        EXPECT_TRUE(dir.isValid());
        logPath = dir.filePath("comms.txt");
        link.log().Open(logPath);
    }
    // Returns the entries after the 16 bytes of the heading line. It is called while the log is
    // still open, so it relies on each entry being on disk once it has been added. A missing file
    // gives an empty body, because the marker text is shorter than the heading.
    QByteArray LogBody() {
        const QByteArray all = ReadFile(logPath);
        return all.mid(QByteArray("Log File Begin\r\n").size());
    }

    QTemporaryDir dir;
    QString logPath;
    ReceiverState state;
    FakeSerialPort port;
    SerialLink link;
};

// One Send leaves three traces: the bytes at the port, the hex text in the signal, and in the log
// that text followed by the port's error word before and after the write.
TEST_F(LinkWithFake, SendShowsLogsAndWrites) {
    ASSERT_TRUE(link.Open("COM3").ok());
    EXPECT_EQ(port.lastOpenedPath(), "/dev/ttyS2");
    EXPECT_EQ(state.idCommDev, 0);
    QSignalSpy shown(&link, &SerialLink::sentText);
    const uint8_t tune[] = {0x4E, 0x5D, 0xBF, 0x1A, 0xA9, 0x55, 0x4F, 0x0D};
    // The length is passed separately because a command is binary and may contain a zero byte.
    link.Send(tune, 8);
    EXPECT_EQ(port.written(), QByteArray(reinterpret_cast<const char*>(tune), 8));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), "4E 5D BF 1A A9 55 4F 0D ");

    // The error waits in the port until the next Send. That Send logs it as 1024 in "Before" and,
    // having read it, finds 0 in "After"; the command itself is still logged as usual.
    port.injectError(ISerialPort::ErrorIo);
    link.Send("X\r", 2);
    EXPECT_EQ(LogBody(),
              "R< 4E 5D BF 1A A9 55 4F 0D \r\r\n"
              "R< Com Stat Before: 0\r\r\n"
              "R< Com Stat After : 0\r\r\n"
              "R< 58 0D \r\r\n"
              "R< Com Stat Before: 1024\r\r\n"
              "R< Com Stat After : 0\r\r\n");
}

TEST_F(LinkWithFake, WithoutAPortCommandsAreShownAndLoggedButNotWritten) {
    // The fake is told to refuse the open, as if another program held the device.
    port.setOpenResult(OpenResult::AlreadyOpen);
    const SerialLink::OpenOutcome o = link.Open("COM2");
    EXPECT_EQ(o.result, OpenResult::AlreadyOpen);
    EXPECT_TRUE(o.message.startsWith("Communications port COM2 already open."));
    QSignalSpy shown(&link, &SerialLink::sentText);
    link.Send("?\r", 2);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(port.written().isEmpty());
    EXPECT_EQ(LogBody(), "R< 3F 0D \r\r\nR< Com Stat Before: 0\r\r\nR< Com Stat After : 0\r\r\n");
}

TEST_F(LinkWithFake, ReceptionIsLoggedShownAndHandedOn) {
    ASSERT_TRUE(link.Open("/dev/ttyUSB0").ok());
    QSignalSpy replies(&link, &SerialLink::replyReceived);
    QSignalSpy shown(&link, &SerialLink::receivedText);
    // The length is given explicitly in both pieces; the second begins with a zero byte, which a
    // plain C string would end at.
    port.feed(QByteArray("X\x01", 2));  // no carriage return yet: nothing happens
    EXPECT_EQ(replies.count(), 0);
    port.feed(QByteArray("\x00\r", 2));
    ASSERT_EQ(replies.count(), 1);
    // Both pieces arrive as one reply of four bytes, with the zero byte and the closing carriage
    // return kept.
    EXPECT_EQ(replies[0][0].toByteArray(), QByteArray("X\x01\x00\r", 4));
    EXPECT_EQ(shown[0][0].toString(), "58 01 00 0D ");
    EXPECT_EQ(LogBody(), "R> CS: 0   ST: 2\r\r\nR> 58 01 00 0D \r\r\n");
}

TEST_F(LinkWithFake, AReceptionReadsAtMost255Bytes) {
    ASSERT_TRUE(link.Open("COM1").ok());
    QSignalSpy replies(&link, &SerialLink::replyReceived);
    // 301 bytes are queued. The first read takes 255, leaving 45 letters and the carriage return,
    // 46 bytes. The next carriage return makes that 47, which explains the two returns at the end
    // of the second reply.
    port.feed(QByteArray(300, 'A') + '\r');
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies[0][0].toByteArray(), QByteArray(255, 'A'));
    // The rest waits for the next carriage return.
    port.feed("\r");
    ASSERT_EQ(replies.count(), 2);
    EXPECT_EQ(replies[1][0].toByteArray(), QByteArray(45, 'A') + "\r\r");
}

TEST_F(LinkWithFake, ClearDiscardsQueuedBytes) {
    ASSERT_TRUE(link.Open("COM1").ok());
    // While writes are stalled the command stays in the port's transmit queue, so there is
    // something for FlushTransmit to discard.
    port.setWritesStalled(true);
    link.Send("X\r", 2);
    port.feed("X");
    // The X already received is the head of a reply whose remainder comes later. Once it is
    // discarded, that remainder is delivered alone as if it were a whole reply.
    link.FlushReceive();
    link.FlushTransmit();
    port.setWritesStalled(false);
    EXPECT_TRUE(port.written().isEmpty());
    QSignalSpy replies(&link, &SerialLink::replyReceived);
    port.feed(QByteArray("\x10\x00\r", 3));
    ASSERT_EQ(replies.count(), 1);
    EXPECT_EQ(replies[0][0].toByteArray(), QByteArray("\x10\x00\r", 3));  // split reply lost
}

TEST_F(LinkWithFake, UnpluggedDeviceStopsWritingUntilReopened) {
    ASSERT_TRUE(link.Open("COM1").ok());
    QSignalSpy lost(&link, &SerialLink::portLost);
    QSignalSpy shown(&link, &SerialLink::sentText);
    // Unplugging reports the loss at once and once, and sets idCommDev to -1. A later Send is then
    // shown and logged but does not reach the port, and its "Before" word carries the I/O error,
    // 1024.
    port.setUnplugged(true);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(state.idCommDev, -1);
    link.Send("X\r", 2);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(port.written().isEmpty());
    EXPECT_TRUE(LogBody().contains("R< Com Stat Before: 1024\r\r\n"));
    EXPECT_EQ(link.Open("COM1").result, OpenResult::NoSuchPort);

    port.setUnplugged(false);
    ASSERT_TRUE(link.Open("COM1").ok());
    link.Send("X\r", 2);
    // One command and not two: what was sent while the device was gone is not kept and written
    // after the reopening.
    EXPECT_EQ(port.written(), "X\r");
}

}  // namespace
