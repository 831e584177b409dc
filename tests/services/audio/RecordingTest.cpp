// Recordings from a capture device the test controls: their length, their tone, their
// names, a device that is not there, and a recording that outlives a killed program.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "ToneDevice.h"
#include "services/audio/AudioDevices.h"
#include "services/audio/CAudioInput.h"

namespace {

using audiotest::kToneHz;

// Records from ALSA devices that give a known tone, then decodes the files and compares length,
// rate, channels and tone with what the recorder reported. The fixture prepares the tone devices
// once for the suite and gives each test a fresh temporary folder. Most tests drive a CAudioInput
// in this process, pumping the Qt event loop while they wait; the kill test runs a separate probe
// program, because a killed process cannot check its own file. These rates are the ones devices
// are prepared for, so a test that records has to use one of them.
const std::vector<int> kRates = {8000, 22050, 48000};

class RecordingTest : public ::testing::Test {
  protected:
    // Runs once before the first test. It cannot fail a single test from here, so the problem is
    // kept as text and reported by SetUp.
    static void SetUpTestSuite() { s_Problem = audiotest::PrepareToneDevices(kRates); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing tone devices show
        // up as this message in each test.
        if (!s_Problem.isEmpty())
            GTEST_FAIL() << s_Problem.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    // The device is chosen by the same rate and channel count as the settings ask for, so the two
    // agree. Tests that need a missing input overwrite device afterwards.
    AudioSettings Settings(int rate, int channels, const char* format) const {
        AudioSettings s;
        s.device = audiotest::ToneDevice(rate, channels).toStdString();
        s.sampleRate = rate;
        s.channels = channels;
        s.format = format;
        s.folder = folder.path().toStdString();
        return s;
    }

    // Records until at least seconds are written, then stops; the file's path.
    static QString RecordFor(audio::CAudioInput& input, double seconds) {
        QString error;
        // The start time and station are fixed, so the file name is known in advance, and two
        // recordings into one folder compete for the same name.
        EXPECT_TRUE(input.StartRecording(
            {QDateTime(QDate(2027, 1, 4), QTime(3, 0), Qt::UTC), 9.58, QStringLiteral("Radio X")},
            &error))
            << error.toStdString();
        // IsRecording ends the wait if the recording stops by itself; otherwise the loop would
        // wait for seconds that never come. Processing events lets queued signals reach this
        // thread.
        while (input.IsRecording() && input.RecordedSeconds() < seconds) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        // Read before stopping, so the result does not depend on what the input reports once no
        // recording runs.
        const QString path = input.RecordingPath();
        input.StopRecording();
        return path;
    }

    static QString s_Problem;
    // Made anew for each test and deleted with its contents, so names taken in one test do not
    // affect another.
    QTemporaryDir folder;
};
QString RecordingTest::s_Problem;

struct Case {
    const char* format;
    int rate;
    int channels;
    int fileRate;  // Opus takes only some rates
    const char* extension;
};

TEST_F(RecordingTest, ARecordingHoldsEveryFrameCapturedAndTheTone) {
    const Case cases[] = {
        {"FLAC", 48000, 1, 48000, "flac"}, {"FLAC", 8000, 2, 8000, "flac"},
        {"OPUS", 48000, 1, 48000, "opus"}, {"OPUS", 8000, 2, 8000, "opus"},
        {"OPUS", 22050, 2, 48000, "opus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.rate) + " Hz, " +
                     std::to_string(c.channels) + " ch");
        audio::CAudioInput input;
        AudioSettings s = Settings(c.rate, c.channels, c.format);
        // The index of the case names a subfolder. The cases share start time and station, so in
        // one folder the second FLAC file would get a number and the name check below would fail.
        s.folder += "/" + std::to_string(&c - cases);
        input.SetSettings(s, QString());
        QString stoppedPath;
        double stoppedSeconds = 0.0;
        // Connected before the recording starts. No events are processed between StopRecording and
        // the checks, so the signal has to be delivered by the time that call returns.
        QObject::connect(&input, &audio::CAudioInput::recordingStopped,
                         [&](const QString& p, double s) {
                             stoppedPath = p;
                             stoppedSeconds = s;
                         });
        const QString path = RecordFor(input, 2.0);
        EXPECT_EQ(stoppedPath, path);
        EXPECT_EQ(QFileInfo(path).fileName(),
                  QStringLiteral("2027-01-04T0300Z_9580kHz_Radio_X.") + c.extension);

        const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        EXPECT_EQ(d.rate, c.fileRate);
        EXPECT_EQ(d.channels, c.channels);
        // RecordFor waits for 2.0 seconds, and what was captured up to the stop is added, so the
        // length is at least that but not exact.
        EXPECT_GE(stoppedSeconds, 2.0);
        // FLAC keeps every frame; Opus ends on whole 20 ms packets.
        const double seconds = static_cast<double>(d.Frames()) / d.rate;
        // One Opus packet is 20 ms, so the decoded length may differ by up to that, with 1 ms to
        // spare. FLAC has to match to the frame.
        EXPECT_NEAR(seconds, stoppedSeconds, std::string(c.format) == "FLAC" ? 0.0 : 0.021);
        for (int ch = 0; ch < c.channels; ++ch) {
            // Looks at the tone from one second in and again 50 ms before the end, in each
            // channel. At 48000 Hz that is frame 48000 and 2400 frames before the last, so a
            // damaged tail or a silent channel is noticed.
            EXPECT_NEAR(audiotest::DominantFrequency(d, d.rate, ch), kToneHz, 10.0);
            EXPECT_NEAR(audiotest::DominantFrequency(d, d.Frames() - d.rate / 20, ch), kToneHz,
                        10.0);
        }
        if (std::string(c.format) == "FLAC") {
            EXPECT_NEAR(audiotest::SoxSeconds(path), seconds, 1e-6);
        } else {
            // About 32 kbit/s a channel, not the encoder's default of several times that.
            const double kbits = QFileInfo(path).size() * 8.0 / seconds / 1000.0 / c.channels;
            // Two seconds at 32 kbit/s are 8000 bytes for one channel and 16000 for two; dividing
            // by the channels lets one range serve both. The margin leaves room for the container
            // and a varying bit rate.
            EXPECT_GT(kbits, 20.0);
            EXPECT_LT(kbits, 40.0);
        }
    }
}

TEST_F(RecordingTest, AnInputThatIsNotThereIsToldAndTheNextRecordingWorks) {
    audio::CAudioInput input;
    AudioSettings s = Settings(48000, 1, "OPUS");
    s.device = "nowhere";
    input.SetSettings(s, QString());
    QStringList told;
    QObject::connect(&input, &audio::CAudioInput::problem, [&](const QString& m) { told << m; });
    QString error;
    EXPECT_FALSE(input.StartRecording({}, &error));
    EXPECT_FALSE(input.IsRecording());
    EXPECT_TRUE(error.startsWith(QStringLiteral("There is no sound input \"nowhere\"")))
        << error.toStdString();
    // The list must hold exactly one entry, equal to the returned error: the signal and the return
    // value tell the same thing, once.
    EXPECT_EQ(told, QStringList{error});
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no file for a recording that never started";

    // The same minute twice: the second file gets a name of its own.
    input.SetSettings(Settings(48000, 1, "OPUS"), QString());
    // The same object is used after the failed start, which shows that the failure leaves nothing
    // behind that blocks the next recording.
    const QString first = RecordFor(input, 0.5);
    const QString second = RecordFor(input, 0.5);
    EXPECT_EQ(QFileInfo(second).fileName(),
              QStringLiteral("2027-01-04T0300Z_9580kHz_Radio_X-2.opus"));
    EXPECT_TRUE(audiotest::DecodeWithSndfile(first).ok);
    EXPECT_TRUE(audiotest::DecodeWithSndfile(second).ok);
}

TEST_F(RecordingTest, TheRecordingsFolderIsBesideTheSettingsUnlessNamed) {
    audio::CAudioInput input;
    AudioSettings s;
    input.SetSettings(s, QStringLiteral("/home/op/.varnel"));
    EXPECT_EQ(input.RecordingsFolder(), QStringLiteral("/home/op/.varnel/recordings"));
    // A relative folder is joined to the settings folder and then cleaned: .varnel/audio/../radio
    // becomes .varnel/radio. An absolute one, as below, is taken as it is.
    s.folder = "audio/../radio";
    input.SetSettings(s, QStringLiteral("/home/op/.varnel"));
    EXPECT_EQ(input.RecordingsFolder(), QStringLiteral("/home/op/.varnel/radio"));
    s.folder = "/srv/recordings";
    input.SetSettings(s, QStringLiteral("/home/op/.varnel"));
    EXPECT_EQ(input.RecordingsFolder(), QStringLiteral("/srv/recordings"));
}

// The program is killed while it records (or ends on its own): the file plays, with all
// but at most the last second of what was safe before the kill, and the tone to its end.
TEST_F(RecordingTest, ARecordingOutlivesAKilledProgram) {
    for (const char* format : {"FLAC", "OPUS"}) {
        for (const bool kill : {true, false}) {
            SCOPED_TRACE(std::string(format) + (kill ? " killed" : " ended"));
            QProcess probe;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The probe is a process of its own and finds the tone devices by name only if its
            // ALSA library reads the same configuration.
            env.insert("ALSA_CONFIG_PATH", audiotest::ToneConfigPath());
            probe.setProcessEnvironment(env);
            const QString sub = folder.filePath(QStringLiteral("%1-%2").arg(format).arg(kill));
            // A limit of 0 seconds lets the probe record until it is killed; with 3 it finishes
            // the file and exits by itself.
            probe.start(
                QStringLiteral(VARNEL_RECORD_PROBE),
                {audiotest::ToneDevice(48000, 1), "48000", "1", format, sub, kill ? "0" : "3"});
            ASSERT_TRUE(probe.waitForStarted());
            QString path;
            double synced = 0.0;
            // The run to be killed is left once 3 seconds are reported as synced; the other goes
            // on until the process has ended.
            while (probe.state() == QProcess::Running && (!kill || synced < 3.0)) {
                probe.waitForReadyRead(100);
                // Only whole lines are taken; a line that has arrived in part stays buffered for
                // the next round. Any line but path and synced, such as the probe's error line,
                // fails the test.
                while (probe.canReadLine()) {
                    const QString line = QString::fromUtf8(probe.readLine()).trimmed();
                    if (line.startsWith(QStringLiteral("path ")))
                        path = line.mid(5);
                    else if (line.startsWith(QStringLiteral("synced ")))
                        synced = line.mid(7).toDouble();
                    else
                        ADD_FAILURE() << line.toStdString();
                }
            }
            if (kill) {
                probe.kill();  // SIGKILL: nothing of the program runs after this
                probe.waitForFinished();
                EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
            } else {
                probe.waitForFinished();
                EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(probe.exitCode(), 0);
            }
            // Without a path line there is no file to decode, so the test stops here.
            ASSERT_FALSE(path.isEmpty());
            const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
            ASSERT_TRUE(d.ok) << d.error.toStdString();
            const double seconds = static_cast<double>(d.Frames()) / d.rate;
            // The last synced value read is the promise being tested. A kill comes at 3.0 or
            // later, so at least 2.0 seconds must play; the run that ends by itself must hold its
            // full 3.
            EXPECT_GE(seconds, synced - 1.0);
            EXPECT_GE(seconds, kill ? 2.0 : 3.0);
            // The tone to the end; after a kill, a frame or page cut short may end the file.
            const long long last = d.Frames() - (kill ? d.rate : d.rate / 20);
            EXPECT_NEAR(audiotest::DominantFrequency(d, last), kToneHz, 10.0);
            if (std::string(format) == "FLAC") {
                EXPECT_NEAR(audiotest::SoxSeconds(path), seconds, 0.1);
            }
        }
    }
}

}  // namespace

namespace {

// The inputs offered are ALSA's capture devices; a change of input in the settings moves
// an input heard only by listeners at once, and one a recording runs on when it ends
// (the file keeps the format it began with).
TEST_F(RecordingTest, InputsListedAndASettingsChangeMovesTheOpenInput) {
    const std::vector<audio::CaptureDevice> devices = audio::CaptureDevices();
    // Gives end() when no device has the name, so it serves both for the device that must be
    // listed and for the one that must not.
    const auto find = [&devices](const std::string& name) {
        return std::find_if(devices.begin(), devices.end(),
                            [&name](const audio::CaptureDevice& d) { return d.name == name; });
    };
    const auto tone = find(audiotest::ToneDevice(8000, 2).toStdString());
    ASSERT_NE(tone, devices.end());
    EXPECT_EQ(tone->description, "Tone 8000 Hz, channels 2");
    EXPECT_EQ(find("silent"), devices.end()) << "a device without a hint is not offered";

    // Written by the listener and read by the test, both under heardMutex. The two are declared
    // before input, so they are destroyed after it and outlive the listener that refers to them.
    audio::CaptureFormat heard;
    std::mutex heardMutex;
    const auto lastHeard = [&] {
        std::lock_guard<std::mutex> lock(heardMutex);
        return heard;
    };
    // Tries up to 5000 times with a pause of 1 ms, so a format that never arrives gives false
    // after some 5 seconds instead of hanging the test.
    const auto waitFor = [&](int rate, int channels) {
        for (int i = 0; i < 5000; ++i) {
            QCoreApplication::processEvents();
            const audio::CaptureFormat f = lastHeard();
            if (f.rate == rate && f.channels == channels)
                return true;
            QThread::msleep(1);
        }
        return false;
    };
    audio::CAudioInput input;
    QStringList told;
    QObject::connect(&input, &audio::CAudioInput::problem, [&](const QString& m) { told << m; });
    input.SetSettings(Settings(8000, 1, "FLAC"), QString());
    const int id = input.AddListener([&](const int16_t*, std::size_t, audio::CaptureFormat f) {
        std::lock_guard<std::mutex> lock(heardMutex);
        heard = f;
    });
    // An id of 0 would mean that the listener was not added; the id is needed again to remove it.
    ASSERT_NE(id, 0);
    EXPECT_TRUE(waitFor(8000, 1));
    // No recording runs, so the open input may change at once. The listener is not added again: it
    // has to be carried over to the new device.
    input.SetSettings(Settings(48000, 2, "FLAC"), QString());
    EXPECT_TRUE(waitFor(48000, 2)) << "the listener hears the input now named";

    // While a recording runs its input stays; the one named next is taken at its end.
    QString error;
    ASSERT_TRUE(input.StartRecording({}, &error)) << error.toStdString();
    // Changed in the middle of a recording at 48000 Hz with two channels. Both the open input and
    // the finished file must keep that format, and 22050 Hz is heard only after StopRecording.
    input.SetSettings(Settings(22050, 1, "FLAC"), QString());
    while (input.RecordedSeconds() < 0.5) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(input.InputFormat().rate, 48000);
    const QString path = input.RecordingPath();
    input.StopRecording();
    const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_EQ(d.rate, 48000);
    EXPECT_EQ(d.channels, 2);
    EXPECT_TRUE(waitFor(22050, 1));

    // An input that cannot be had is told; the listener stays for the next one.
    AudioSettings missing = Settings(22050, 1, "FLAC");
    missing.device = "nowhere";
    input.SetSettings(missing, QString());
    // Exactly one message in the whole test so far: the earlier changes of input must not have
    // reported a problem.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("nowhere")) << told[0].toStdString();
    // The listener added at the start hears this device too, so a failed change neither removes it
    // nor prevents a later one.
    input.SetSettings(Settings(8000, 2, "FLAC"), QString());
    EXPECT_TRUE(waitFor(8000, 2));
    input.RemoveListener(id);
}

}  // namespace
