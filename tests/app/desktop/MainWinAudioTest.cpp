// Record/Stop in the window: the control bar's button and Ctrl+R, the input level while
// a recording runs, the file named by frequency, and a sound input that is not there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/desktop/CommandIds.h"
#include "app/desktop/LogbookDesk.h"
#include "services/audio/CAudioInput.h"
#include "services/audio/ToneDevice.h"
#include "services/logbook/ReceptionStore.h"
#include "support/MainWinFixture.h"

namespace {

class MainWinAudioTest : public testsupport::MainWinFixture<> {
  protected:
    void SetUp() override {
        const QString problem = audiotest::PrepareToneDevices({48000});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    void Start(const QByteArray& device) {
        WriteSettings("[OPERATING STATUS]\r\nVFO-A FREQUENCY=09.580000\r\n[AUDIO]\r\nDEVICE=" +
                      device + "\r\nFORMAT=FLAC\r\n");
        StartMainWin();
        win->show();
        button = win->ControlBar()->findChild<QToolButton*>(QStringLiteral("ControlBarRecord"));
        meter = win->ControlBar()->findChild<QProgressBar*>(QStringLiteral("ControlBarInputLevel"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(meter, nullptr);
    }

    QToolButton* button = nullptr;
    QProgressBar* meter = nullptr;
};

TEST_F(MainWinAudioTest, RecordAndStopOnTheBarAndCtrlRWithTheLevelMeanwhile) {
    Start("tone_48000_1");
    EXPECT_EQ(button->text(), QStringLiteral("Record"));
    EXPECT_FALSE(meter->isEnabled());
    EXPECT_EQ(win->Command(ID_RECORD)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    button->click();
    ASSERT_TRUE(win->Audio().IsRecording())
        << (dialogs->errors.empty() ? "" : dialogs->errors[0].toStdString());
    EXPECT_EQ(button->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(meter->isEnabled());
    const QString path = win->Audio().RecordingPath();
    EXPECT_EQ(QFileInfo(path).dir().path(),
              QDir(dir.path()).filePath(QStringLiteral("recordings")));
    EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QStringLiteral("Z_9580kHz.flac")))
        << path.toStdString();
    // The tone is at half scale: -6 dB.
    QDeadlineTimer deadline(10000);
    while (meter->value() == meter->minimum() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(meter->value(), -6);

    // A reception logged meanwhile links to the recording; one logged after it does not.
    QTest::keyClick(win.get(), Qt::Key_L, Qt::ControlModifier);

    QTest::keyClick(win.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(win->Audio().IsRecording());
    EXPECT_EQ(button->text(), QStringLiteral("Record"));
    EXPECT_FALSE(meter->isEnabled());
    EXPECT_EQ(meter->value(), meter->minimum());
    QTest::keyClick(win.get(), Qt::Key_L, Qt::ControlModifier);
    logbook::ReceptionStore* store = win->Logbook()->Store();
    ASSERT_NE(store, nullptr);
    const std::vector<logbook::Reception> logged = store->All();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(store->RecordingOf(logged[0].id), path);
    EXPECT_EQ(store->RecordingOf(logged[1].id), QString());
    const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_GT(d.Frames(), 0);
    EXPECT_NEAR(audiotest::DominantFrequency(d, 0), audiotest::kToneHz, 10.0);
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(MainWinAudioTest, AnInputThatIsNotThereIsShownAndNothingRecords) {
    Start("nowhere");
    button->click();
    EXPECT_FALSE(win->Audio().IsRecording());
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(
        dialogs->errors[0].startsWith(QStringLiteral("There is no sound input \"nowhere\"")))
        << dialogs->errors[0].toStdString();
    EXPECT_EQ(button->text(), QStringLiteral("Record"));
    EXPECT_FALSE(meter->isEnabled());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("recordings"))).exists() &&
                 !QDir(dir.filePath(QStringLiteral("recordings"))).isEmpty());
}

}  // namespace
