// varnel-headless recording the sound input from start to end ([AUDIO] RECORD=1) on a
// capture device the test controls: the file named by time and frequency, finished at
// SIGTERM, playable after SIGKILL, and a sound input that is not there logged while the
// receiver is served all the same.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "e2e/ProgramFixture.h"
#include "services/audio/ToneDevice.h"
#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"

namespace {

class HeadlessRecordingTest : public e2e::ProgramTest {
  protected:
    void SetUp() override {
        e2e::ProgramTest::SetUp();
        const QString problem = audiotest::PrepareToneDevices({8000}, 900);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    void Start(const QByteArray& device) {
        WriteSettings(
            "[INTERFACE]\r\nCOMPORT=SIM\r\n[OPERATING STATUS]\r\nVFO-A "
            "FREQUENCY=09.580000\r\n[AUDIO]\r\nDEVICE=" +
            device + "\r\nFORMAT=FLAC\r\nRECORD=1\r\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ALSA_CONFIG_PATH", audiotest::ToneConfigPath());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        program.start(QFileInfo(e2e::ProgramPath()).dir().filePath("varnel-headless"), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Waits for a line of the log that matches pattern; its first capture.
    QString WaitForLog(const QString& pattern) {
        const QRegularExpression re(pattern);
        QDeadlineTimer deadline(15000);
        for (;;) {
            log += QString::fromLocal8Bit(program.readAllStandardError());
            const QRegularExpressionMatch m = re.match(log);
            if (m.hasMatch())
                return m.captured(1);
            if (deadline.hasExpired() || program.state() == QProcess::NotRunning)
                return {};
            program.waitForReadyRead(50);
        }
    }

    // Waits until the recording holds some seconds of audio (the tone device keeps no
    // time: they come fast).
    static bool Grows(const QString& path) {
        QDeadlineTimer deadline(15000);
        while (QFileInfo(path).size() < 100000 && !deadline.hasExpired())
            QThread::msleep(20);
        return QFileInfo(path).size() >= 100000;
    }

    QString log;
};

TEST_F(HeadlessRecordingTest, RecordsFromStartToEndAndTheFileOutlivesAKill) {
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "terminated");
        log.clear();
        Start("tone_8000_1\r\nSAMPLE RATE=8000");
        const QString path = WaitForLog(QStringLiteral("varnel: recording to (\\S+)\n"));
        ASSERT_FALSE(path.isEmpty()) << log.toStdString();
        EXPECT_EQ(QFileInfo(path).dir().path(), QDir(dir.path()).filePath("recordings"));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d{4}Z_9580kHz(-2)?\\.flac$"))
                .match(QFileInfo(path).fileName())
                .hasMatch())
            << path.toStdString();
        ASSERT_TRUE(Grows(path));
        double finished = -1.0;
        if (kill) {
            program.kill();
            ASSERT_TRUE(program.waitForFinished(5000));
        } else {
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            const QString seconds =
                WaitForLog(QStringLiteral("recording \\S+ finished \\(([0-9.]+) s\\)"));
            ASSERT_FALSE(seconds.isEmpty()) << log.toStdString();
            finished = seconds.toDouble();
            ASSERT_TRUE(program.waitForFinished(15000));
            EXPECT_EQ(program.exitCode(), 0);
        }
        const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        const double seconds = static_cast<double>(d.Frames()) / d.rate;
        EXPECT_GE(seconds, 2.0);
        if (!kill) {
            EXPECT_NEAR(seconds, finished, 0.05);
        }
        // The tone to the end; after a kill, a frame cut short may end the file.
        const long long last = d.Frames() - (kill ? d.rate : d.rate / 20);
        EXPECT_NEAR(audiotest::DominantFrequency(d, last), audiotest::kToneHz, 10.0);
        EXPECT_NEAR(audiotest::SoxSeconds(path), seconds, 0.1);
        QFile::remove(dir.filePath(".varnel.lock"));
    }
}

TEST_F(HeadlessRecordingTest, AnInputThatIsNotThereIsLoggedAndTheReceiverServed) {
    Start("nowhere");
    EXPECT_FALSE(
        WaitForLog(QStringLiteral("(error: There is no sound input \"nowhere\")")).isEmpty())
        << log.toStdString();
    EXPECT_FALSE(WaitForLog(QStringLiteral("(opened)")).isEmpty()) << log.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    Terminate();
    EXPECT_TRUE(QDir(dir.filePath("recordings")).isEmpty());
}

// A scheduled recording on varnel-sim: due as the program starts, it tunes the virtual
// receiver, records, is logged with its file and, at SIGTERM, finished and the receiver
// tuned back; one whose start passed while the program was not running is reported.
TEST_F(HeadlessRecordingTest, AScheduledRecordingTunesRecordsLogsAndTunesBack) {
    QProcess sim;
    const QString link = dir.filePath(QStringLiteral("receiver"));
    sim.start(QFileInfo(e2e::ProgramPath()).dir().filePath("varnel-sim"), {"--link", link});
    ASSERT_TRUE(sim.waitForStarted(10000));
    const auto simStatus = [&sim] {
        sim.readAllStandardError();
        sim.write("status\n");
        QByteArray text;
        QDeadlineTimer deadline(5000);
        while (!text.contains(" MHz") && !deadline.hasExpired()) {
            sim.waitForReadyRead(50);
            text += sim.readAllStandardError();
        }
        return text;
    };
    // Due this minute (made once before, yesterday), so that the program starts it at
    // once; a minute about to end is waited out so that it stays due.
    while (QDateTime::currentDateTimeUtc().time().second() > 45)
        QThread::msleep(200);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString start = now.toString(QStringLiteral("HH:mm"));
    const QString yesterday = now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    QFile schedule(dir.filePath("recordings.schedule"));
    ASSERT_TRUE(schedule.open(QIODevice::WriteOnly));
    schedule.write(
        QStringLiteral("{\"recordings\": [{\"id\": 1, \"days\": \"daily\", \"start\": \"%1\", "
                       "\"minutes\": 30, \"kHz\": 9580, \"mode\": \"AM\", \"filter\": 0, "
                       "\"label\": \"Radio X\", \"lastRun\": \"%2T%1:00Z\"},"
                       " {\"id\": 2, \"days\": \"once %2\", \"start\": \"%3\", \"minutes\": 5,"
                       " \"kHz\": 6070, \"mode\": \"AM\", \"filter\": 0, \"label\": \"CFRX\","
                       " \"lastRun\": \"%4T00:00:00Z\"}]}")
            .arg(start, yesterday, now.addSecs(-3600).toString(QStringLiteral("HH:mm")),
                 now.addDays(-2).toString(QStringLiteral("yyyy-MM-dd")))
            .toUtf8());
    schedule.close();
    WriteSettings("[INTERFACE]\r\nCOMPORT=" + link.toLocal8Bit() +
                  "\r\n[OPERATING STATUS]\r\nVFO-A FREQUENCY=07.100000\r\nVFO-A MODE=LSB\r\n"
                  "[AUDIO]\r\nDEVICE=tone_8000_1\r\nSAMPLE RATE=8000\r\nFORMAT=FLAC\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ALSA_CONFIG_PATH", audiotest::ToneConfigPath());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QFileInfo(e2e::ProgramPath()).dir().filePath("varnel-headless"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    EXPECT_FALSE(WaitForLog(QStringLiteral("(scheduled recording \"CFRX\" \\(6070.0 kHz\\) at "
                                           "\\S+ \\S+ UTC was missed)"))
                     .isEmpty())
        << log.toStdString();
    const QString path = WaitForLog(QStringLiteral("varnel: recording to (\\S+)\n"));
    ASSERT_FALSE(path.isEmpty()) << log.toStdString();
    EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QStringLiteral("Z_9580kHz_Radio_X.flac")));
    QDeadlineTimer tuned(10000);
    QByteArray status;
    while (!(status = simStatus()).contains("9.580000 MHz") && !tuned.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(status.contains("on, 9.580000 MHz, BFO +0 Hz")) << status.toStdString();
    EXPECT_TRUE(status.contains(", mode 0,")) << status.toStdString();
    ASSERT_TRUE(Grows(path));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitCode(), 0);
    // Tuned back to what it was before the recording: 7.1 MHz LSB, the carrier below
    // the BFO's offset.
    status = simStatus();
    EXPECT_TRUE(status.contains("on, 7.095800 MHz, BFO +4200 Hz")) << status.toStdString();
    EXPECT_TRUE(status.contains(", mode 2,")) << status.toStdString();
    EXPECT_TRUE(ReadFile("varnel.ini").contains("VFO-A FREQUENCY=07.100000"));
    logbook::ReceptionStore store;
    ASSERT_TRUE(
        store.Open(logbook::LogPathIn(dir.path()), logbook::ReceptionStore::Access::ReadOnly).ok());
    const std::vector<logbook::Reception> logged = store.All();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].station, QStringLiteral("Radio X"));
    EXPECT_EQ(logged[0].frequencyHz, 9580000);
    EXPECT_EQ(logbook::ReceptionRecordings(store).RecordingOf(logged[0].id), path);
    const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_NEAR(audiotest::DominantFrequency(d, d.rate), audiotest::kToneHz, 10.0);
    sim.kill();
    sim.waitForFinished(5000);
}

}  // namespace
