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

}  // namespace
