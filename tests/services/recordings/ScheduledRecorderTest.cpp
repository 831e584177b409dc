// Scheduled recordings made on the controller (the fake port) from a capture device the
// test controls, on a clock the test sets: the receiver tuned at the start through the
// request path, the file, the reception logged with it, the tuning put back (or the
// operator's kept), and one missed while the program was not running reported, not run.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>

#include "receiver/control/ReceiverController.h"
#include "services/audio/CAudioInput.h"
#include "services/audio/ToneDevice.h"
#include "services/recordings/CScheduledRecorder.h"
#include "support/FakeSerialPort.h"

namespace {

using recordings::ScheduledRecording;

QDateTime Utc(int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(2027, 1, d), QTime(h, mi, s), QTimeZone::utc());
}

class ScheduledRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString problem = audiotest::PrepareToneDevices({48000});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("varnel.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "[OPERATING STATUS]\r\nVFO-A FREQUENCY=07.100000\r\nVFO-A MODE=LSB\r\n"
            "[AUDIO]\r\nDEVICE=tone_48000_1\r\nFORMAT=FLAC\r\n");
        f.close();
        radio::ReceiverController::Options options;
        options.workingDirectory = dir.path();
        auto fake = std::make_unique<radiolink::FakeSerialPort>();
        port = fake.get();
        options.port = std::move(fake);
        rx = std::make_unique<radio::ReceiverController>(std::move(options));
        rx->ReadStartSettings();
        rx->ApplyOperatingStatus();
        rx->StartReceiver();
        QTest::qWait(200);
        audio.SetSettings(rx->Settings().audio, dir.path());
        MakeRecorder();
    }
    void MakeRecorder() {
        recorder.reset();
        recorder = std::make_unique<recordings::CScheduledRecorder>(
            *rx, audio, recordings::RecordingSchedule::FileIn(dir.path()),
            [this](const logbook::Reception& r, const QString& path) {
                logged.push_back(r);
                links.push_back(path);
            },
            [this] { return now; });
        QObject::connect(recorder.get(), &recordings::CScheduledRecorder::missed,
                         [this](const QString& t) { missed << t; });
    }
    // The first byte of each command written since the last call.
    QByteArray CommandsSent() {
        QTest::qWait(100);  // the line's pace
        QByteArray firsts;
        for (const QByteArray& w : port->writes())
            firsts.append(w.at(0));
        port->clearWritten();
        return firsts;
    }
    static ScheduledRecording Entry(int minutes) {
        ScheduledRecording e;
        e.days = ScheduledRecording::Days::Daily;
        e.start = QTime(3, 0);
        e.minutes = minutes;
        e.frequencyMHz = 9.58;
        e.mode = '0';
        e.filter = 3;
        e.label = QStringLiteral("Radio X");
        return e;
    }

    QTemporaryDir dir;
    QDateTime now = Utc(4, 2, 59);
    radiolink::FakeSerialPort* port = nullptr;
    std::unique_ptr<radio::ReceiverController> rx;
    audio::CAudioInput audio;
    std::unique_ptr<recordings::CScheduledRecorder> recorder;
    std::vector<logbook::Reception> logged;
    QStringList links;
    QStringList missed;
};

TEST_F(ScheduledRecorderTest, TunesRecordsLogsAndPutsTheTuningBack) {
    ASSERT_TRUE(recorder->Start());
    ASSERT_EQ(recorder->Put(Entry(2)), QString());
    recorder->Check();
    EXPECT_FALSE(recorder->Running());
    port->clearWritten();

    // At the start: the receiver tuned as a recalled station is, and recording.
    now = Utc(4, 3, 0, 1);
    recorder->Check();
    ASSERT_TRUE(recorder->Running()) << missed.join('|').toStdString();
    EXPECT_EQ(rx->Now().radio_freq, 9.58);
    EXPECT_EQ(rx->Now().Mode, '0');
    EXPECT_EQ(rx->Now().m_FilterNumber, 3);
    EXPECT_EQ(CommandsSent(), "NMNW");
    const QString path = audio.RecordingPath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("2027-01-04T0300Z_9580kHz_Radio_X.flac"));
    while (audio.RecordedSeconds() < 1.0)
        QTest::qWait(10);

    // At the end: logged with its file, the tuning back as it was.
    now = Utc(4, 3, 2, 0);
    recorder->Check();
    EXPECT_FALSE(recorder->Running());
    EXPECT_FALSE(audio.IsRecording());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].utc, QStringLiteral("2027-01-04T03:00:00Z"));  // the entry's start
    EXPECT_EQ(logged[0].frequencyHz, 9580000);
    EXPECT_EQ(logged[0].mode, QStringLiteral("AM"));
    EXPECT_EQ(logged[0].station, QStringLiteral("Radio X"));
    EXPECT_EQ(links, QStringList{path});
    const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
    ASSERT_TRUE(d.ok);
    EXPECT_GE(d.Frames(), d.rate);
    EXPECT_NEAR(audiotest::DominantFrequency(d, 0), audiotest::kToneHz, 10.0);
    EXPECT_EQ(rx->Now().radio_freq, 7.1);
    EXPECT_EQ(rx->Now().Mode, '2');
    EXPECT_EQ(CommandsSent(), "NMNW");

    // The next day the operator retunes during it: the tuning is left as the operator made it.
    now = Utc(5, 3, 0, 0);
    recorder->Check();
    ASSERT_TRUE(recorder->Running());
    receiver::Request retune;
    retune.origin = receiver::Origin::Network;
    retune.vfoAFreq = 6.07;
    rx->Submit(retune);
    now = Utc(5, 3, 2, 0);
    recorder->Check();
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_EQ(rx->Now().radio_freq, 6.07);
    // Neither run twice when the clock goes back.
    now = Utc(5, 2, 59, 0);
    recorder->Check();
    now = Utc(5, 3, 0, 30);
    recorder->Check();
    EXPECT_FALSE(recorder->Running());
    EXPECT_TRUE(missed.isEmpty()) << missed.join('|').toStdString();
}

TEST_F(ScheduledRecorderTest, OneMissedWhileNotRunningIsReportedOnceAndNotRunLate) {
    ASSERT_TRUE(recorder->Start());
    ASSERT_EQ(recorder->Put(Entry(30)), QString());
    recorder->Finish();
    // The program comes back at 03:10, and again later.
    now = Utc(4, 3, 10);
    MakeRecorder();
    ASSERT_TRUE(recorder->Start());
    EXPECT_FALSE(recorder->Running());
    EXPECT_FALSE(audio.IsRecording());
    ASSERT_EQ(missed.size(), 1);
    EXPECT_EQ(missed[0], QStringLiteral("The scheduled recording \"Radio X\" (9580.0 kHz) at "
                                        "2027-01-04 03:00 UTC was missed: the program was not "
                                        "running or the computer slept."));
    EXPECT_EQ(rx->Now().radio_freq, 7.1);
    recorder->Finish();
    now = Utc(4, 3, 20);
    MakeRecorder();
    ASSERT_TRUE(recorder->Start());
    EXPECT_EQ(missed.size(), 1);
    // Away for three days: told once, with how many.
    recorder->Finish();
    now = Utc(7, 3, 5);
    MakeRecorder();
    ASSERT_TRUE(recorder->Start());
    ASSERT_EQ(missed.size(), 3);
    EXPECT_TRUE(missed[1].contains(QStringLiteral("(2 times since 2027-01-05 03:00 UTC)")))
        << missed[1].toStdString();
    EXPECT_TRUE(missed[2].contains(QStringLiteral("at 2027-01-07 03:00 UTC was missed")));
    EXPECT_TRUE(logged.empty());
    // An overlapping entry is refused.
    ScheduledRecording other = Entry(10);
    other.start = QTime(3, 15);
    other.label = QStringLiteral("Other");
    EXPECT_TRUE(recorder->Put(other).startsWith(QStringLiteral("It overlaps \"Radio X\"")));
    EXPECT_EQ(recorder->Schedule().Entries().size(), 1u);
}

}  // namespace
