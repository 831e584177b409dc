// Record/Stop in the window: the control bar's button and Ctrl+R, the input level while
// a recording runs, the file named by frequency, and a sound input that is not there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>

#include "app/desktop/CommandIds.h"
#include "app/desktop/LogbookDesk.h"
#include "services/audio/CAudioInput.h"
#include "services/audio/ToneDevice.h"
#include "services/logbook/OnAir.h"
#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"
#include "services/recordings/CScheduledRecorder.h"
#include "support/MainWinFixture.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"
#include "ui/recordings/CRecordingScheduleWnd.h"

namespace {

// Runs the window against prepared tone devices, so that the level, the file's contents and its
// name can be predicted.
class MainWinAudioTest : public testsupport::MainWinFixture<> {
  protected:
    // The devices must be there before a window starts; a problem in preparing them ends the test
    // here with its reason.
    void SetUp() override {
        const QString problem = audiotest::PrepareToneDevices({48000});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    // Writes the settings before the window starts, because the window takes the frequency and the
    // sound device from them. The device name goes into the file as given, so a test can also name
    // one that does not exist.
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
    // When recording did not start, the first error the window showed is printed as the reason.
    ASSERT_TRUE(win->Audio().IsRecording())
        << (dialogs->errors.empty() ? "" : dialogs->errors[0].toStdString());
    EXPECT_EQ(button->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(meter->isEnabled());
    const QString path = win->Audio().RecordingPath();
    EXPECT_EQ(QFileInfo(path).dir().path(),
              QDir(dir.path()).filePath(QStringLiteral("recordings")));
    // The 9.58 MHz from the settings appears in the file name as 9580kHz.
    EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QStringLiteral("Z_9580kHz.flac")))
        << path.toStdString();
    // The tone is at half scale: -6 dB.
    QDeadlineTimer deadline(10000);
    // The meter rests at its minimum until the first level arrives, so the loop waits for it to
    // leave that value, for ten seconds at the longest.
    while (meter->value() == meter->minimum() && !deadline.hasExpired())
        QTest::qWait(20);
    // Half of full scale is 20 * log10(0.5) = -6.02 dB, shown as the whole number -6.
    EXPECT_EQ(meter->value(), -6);

    // A reception logged meanwhile links to the recording; one logged after it does not.
    QTest::keyClick(win.get(), Qt::Key_L, Qt::ControlModifier);

    // The same shortcut that starts a recording stops the one that is running.
    QTest::keyClick(win.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(win->Audio().IsRecording());
    EXPECT_EQ(button->text(), QStringLiteral("Record"));
    EXPECT_FALSE(meter->isEnabled());
    // The last level must not stay on the meter once nothing records.
    EXPECT_EQ(meter->value(), meter->minimum());
    QTest::keyClick(win.get(), Qt::Key_L, Qt::ControlModifier);
    logbook::ReceptionStore* store = win->Logbook()->Store();
    ASSERT_NE(store, nullptr);
    const std::vector<logbook::Reception> logged = store->All();
    ASSERT_EQ(logged.size(), 2u);
    // The store gives the receptions in the order they were logged, so the first was made during
    // the recording and the second after it.
    EXPECT_EQ(logbook::ReceptionRecordings(*store).RecordingOf(logged[0].id), path);
    EXPECT_EQ(logbook::ReceptionRecordings(*store).RecordingOf(logged[1].id), QString());

    // The log window names the recording of the selected reception and plays it.
    logbook::CReceptionLogWnd* log = win->Logbook()->LogPanel();
    ASSERT_NE(log, nullptr);
    QStringList played;
    // The opener captures this flag by reference, so changing it later makes the same opener
    // report that no program plays the file.
    bool playerThere = true;
    log->SetRecordingOpener([&](const QString& p) {
        played << p;
        return playerThere;
    });
    // The table selects by row while the test knows ids, so the model translates. The old
    // selection is cleared first to leave just one reception selected.
    const auto select = [&](int64_t id) {
        log->Table()->clearSelection();
        log->Table()->selectRow(log->Model()->RowOfId(id));
    };
    // The reception without a recording comes first, so the button has to change from disabled to
    // enabled with the selection.
    select(logged[1].id);
    EXPECT_FALSE(log->PlayButton()->isEnabled());
    select(logged[0].id);
    EXPECT_TRUE(log->PlayButton()->isEnabled());
    EXPECT_EQ(log->StatusLine()->text(),
              QStringLiteral("Recording: ") + QFileInfo(path).fileName());
    log->PlayButton()->click();
    EXPECT_EQ(played, QStringList{path});
    playerThere = false;
    log->PlayButton()->click();
    // The opener was called and returned false; the window turns that into a message that names
    // the file.
    EXPECT_EQ(log->StatusLine()->text(),
              QStringLiteral("No program here plays ") + QFileInfo(path).fileName() + ".");
    // A recording moved away is said to be gone, and nothing is opened.
    ASSERT_TRUE(QFile::rename(path, path + ".moved"));
    log->PlayButton()->click();
    // Two earlier presses reached the opener and the third did not, so the count stays at 2.
    EXPECT_EQ(played.size(), 2);
    EXPECT_TRUE(log->StatusLine()->text().contains(QStringLiteral("is not there any more")));
    // The file goes back to its old name because the decoding below reads it from there.
    ASSERT_TRUE(QFile::rename(path + ".moved", path));
    const audiotest::Decoded d = audiotest::DecodeWithSndfile(path);
    ASSERT_TRUE(d.ok) << d.error.toStdString();
    EXPECT_GT(d.Frames(), 0);
    // Finding the device's tone within 10 Hz shows that the file holds the sound from the input
    // and not silence or noise.
    EXPECT_NEAR(audiotest::DominantFrequency(d, 0), audiotest::kToneHz, 10.0);
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(MainWinAudioTest, AnInputThatIsNotThereIsShownAndNothingRecords) {
    Start("nowhere");
    button->click();
    EXPECT_FALSE(win->Audio().IsRecording());
    // Exactly one message is expected, and it has to name the missing device.
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(
        dialogs->errors[0].startsWith(QStringLiteral("There is no sound input \"nowhere\"")))
        << dialogs->errors[0].toStdString();
    EXPECT_EQ(button->text(), QStringLiteral("Record"));
    EXPECT_FALSE(meter->isEnabled());
    // Passes when the folder was never made or is empty; a file left by the failed start would
    // fail it.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("recordings"))).exists() &&
                 !QDir(dir.filePath(QStringLiteral("recordings"))).isEmpty());
}

// The "Scheduled Recordings" window: an entry added and saved beside varnel.ini, an
// overlapping one refused with the reason, and "Record This..." filling in the station.
TEST_F(MainWinAudioTest, TheScheduleWindowAddsRefusesOverlapsAndTakesAStationFromOnTheAir) {
    Start("tone_48000_1");
    win->Command(ID_VIEW_SCHEDULE)->trigger();
    recordings::CRecordingScheduleWnd* w = win->Recording().ShowSchedule();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    w->DaysBox()->setCurrentIndex(1);  // daily
    // A daily entry needs neither a date nor single weekdays, so both kinds of field are disabled.
    EXPECT_FALSE(w->DateEdit()->isEnabled());
    EXPECT_FALSE(w->DayBox(0)->isEnabled());
    w->StartEdit()->setTime(QTime(3, 0));
    w->MinutesBox()->setValue(30);
    // The field takes kHz, and the table shows the same value with one decimal, 9580.0.
    w->FrequencyField()->setText(QStringLiteral("9580"));
    w->LabelField()->setText(QStringLiteral("Radio X"));
    w->AddButton()->click();
    EXPECT_EQ(w->StatusLine()->text(), QStringLiteral("Added."));
    ASSERT_EQ(w->Table()->rowCount(), 1);
    EXPECT_EQ(w->Table()->item(0, 0)->text(), QStringLiteral("daily"));
    EXPECT_EQ(w->Table()->item(0, 3)->text(), QStringLiteral("9580.0"));
    // Reading the file at once shows that Add saves by itself, without the window being closed.
    QFile saved(dir.filePath(QStringLiteral("recordings.schedule")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\"label\": \"Radio X\""));

    // Weekdays at 03:15 meet the daily 03:00-03:30.
    w->Table()->clearSelection();
    w->DaysBox()->setCurrentIndex(2);
    w->StartEdit()->setTime(QTime(3, 15));
    w->LabelField()->setText(QStringLiteral("Other"));
    w->AddButton()->click();
    EXPECT_EQ(w->StatusLine()->text(),
              QStringLiteral("It overlaps \"Radio X\" (daily at 03:00 UTC for 30 min)."));
    // The refused entry must not have reached the table.
    EXPECT_EQ(w->Table()->rowCount(), 1);
    w->FrequencyField()->setText(QStringLiteral("abc"));
    // 05:00 is clear of the daily 03:00-03:30, so the frequency is the only reason left to refuse
    // the entry.
    w->StartEdit()->setTime(QTime(5, 0));
    w->AddButton()->click();
    EXPECT_EQ(w->StatusLine()->text(),
              QStringLiteral("The frequency is outside what the receiver tunes."));

    logbook::OnAirStation station;
    station.frequencyMHz = 6.07;
    // The blank at the end is deliberate: the label below is expected without it.
    station.name = QStringLiteral("CFRX Toronto ");
    station.mode = QStringLiteral("USB");
    station.filter = QStringLiteral("12");
    station.minutesLeft = 45;
    // The form still holds the refused weekday entry, so the checks below also show that its days,
    // time span, label and frequency are replaced.
    win->RecordThis(station);
    const recordings::ScheduledRecording e = w->FormEntry();
    EXPECT_EQ(e.days, recordings::ScheduledRecording::Days::Once);
    EXPECT_DOUBLE_EQ(e.frequencyMHz, 6.07);
    // The station gives its mode and filter as text; the entry holds the receiver's mode
    // character, '1' for USB, and the filter as a number.
    EXPECT_EQ(e.mode, '1');
    EXPECT_EQ(e.filter, 12);
    EXPECT_EQ(e.label, QStringLiteral("CFRX Toronto"));
    // The 45 minutes left on the air become an entry of 44, one minute less.
    EXPECT_EQ(e.minutes, 44);
    EXPECT_TRUE(e.date.isValid());
}

}  // namespace
