// The whole program with its real front panel against the virtual receiver: logging
// with one key, the stations on the air, and the survey that measures them, ranks the
// receiver's own carriers first and gives the receiver back exactly as it was.
//
// With VARNEL_LOGBOOK_SCREENSHOTS set to a folder, the survey run also saves pictures
// of the log and of the on-air window with its result there (the ones in docs/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "app/desktop/LogbookDesk.h"
#include "receiver/protocol/SignalDecoder.h"
#include "services/logbook/ReceptionStore.h"
#include "services/logbook/SurveyEngine.h"
#include "services/memory/CMemoryDocument.h"
#include "sim/VirtualReceiverHost.h"
#include "support/MainWinRig.h"
#include "ui/logbook/COnAirWnd.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"
#include "ui/sweep/CSweepPanel.h"

namespace {

struct QuietDialogs : IMainDialogs {
    void ShowPortError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    void ShowError(const QString&) override {}
    Answer AskMuteOnExit() override { return Answer::No; }
    std::optional<QString> AskExitPassword() override { return std::nullopt; }
    void ShowAbout() override {}
};

struct RecordingDialogs : testsupport::SilentMemoryDialogs {
    QStringList messages;
    void ShowMessage(const QString&, const QString& text, Icon) override { messages << text; }
};

CStation Scheduled(const char* name, double mhz, const char* notes) {
    CStation s;
    s.m_Name = name;
    s.m_Frequency = mhz;
    s.m_Mode = "AM";
    s.m_Filter = "6.0 kHz ";
    s.m_Language = "English";
    s.m_Country = "AUS";
    s.m_Notes = notes;
    return s;
}

// The level the decoder makes of a raw reading.
int Level(double raw) {
    int32_t sunit = 0;
    return radiolink::SignalLogarithm(static_cast<int32_t>(raw), &sunit);
}

class LogbookReceiverTest : public ::testing::Test {
  protected:
    void Start(double mhz, const char* mode = "USB", int filter = 8) {
        sim::VirtualReceiverHost::Options options;
        options.pacing = false;  // the line's turns still pace the readings
        receiver = std::make_unique<sim::VirtualReceiverHost>(options);
        std::string error;
        ASSERT_TRUE(receiver->start(&error)) << error;
        QFile f(dir.filePath(QStringLiteral("varnel.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[INTERFACE]\nCOMPORT=%1\n[OPERATING STATUS]\n"
                               "VFO-A FREQUENCY=%2\nVFO-A MODE=%3\nRX FILTER=%4\nAGC MODE=1\n"
                               "RIT FREQUENCY=300\nRIT STATUS=1\nPBT FREQUENCY=-200\n"
                               "PBT STATUS=1\n")
                    .arg(QString::fromStdString(receiver->devicePath()))
                    .arg(mhz, 9, 'f', 6, QLatin1Char('0'))
                    .arg(QString::fromLatin1(mode))
                    .arg(filter)
                    .toLatin1());
        f.close();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        env.dialogs = std::make_unique<QuietDialogs>();
        env.memoryDialogs = std::make_unique<testsupport::SilentMemoryDialogs>();
        env.frontPanel = MakeFrontPanelFactory();
        win = std::make_unique<CMainWin>(std::move(env));
        win->resize(1100, 760);
        win->show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return receiver->settings().signalRequests >= 3; }, 5000));
        auto dialogs = std::make_unique<RecordingDialogs>();
        messages = dialogs.get();
        desk = win->Logbook();
        ASSERT_NE(desk, nullptr);
        desk->SetDialogs(std::move(dialogs));
        // Tuesday 26 December 2026, 19:30 UTC.
        desk->SetClock([] { return QDateTime(QDate(2026, 12, 26), QTime(19, 30, 5), Qt::UTC); });
        // The operator's AGC reaches the receiver too, so that every setting of the
        // receiver is the operator's before the survey.
        win->Receiver().Measuring().SetAgcMode(static_cast<char>(win->Receiver().State().AgcMode));
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->settings().agc == '1'; }, 2000));
    }
    void TearDown() override {
        win.reset();
        receiver.reset();
    }

    // Stations on the air at 19:30 on three of the receiver's carriers and at two
    // quiet frequencies; one carrier's station is off the air then.
    void LoadSchedule() {
        StationList list = {
            Scheduled("Quiet 9600", 9.600, "1900-2000 UTC; daily; Eu"),
            Scheduled("Radio 6155", 6.155, "1800-2200 UTC; daily; Eu; relay"),
            Scheduled("Quiet 7300", 7.300, "1900-2100 UTC; daily; ME"),
            Scheduled("Radio 9580", 9.580,
                      "0600-0800 UTC; daily; Pac\r\n1900-2000 UTC; daily; SAs"),
            Scheduled("Radio 15400", 15.400, "1700-2000 UTC; daily; Af"),
            Scheduled("Off air 11955", 11.955, "0000-0100 UTC; daily; As"),
        };
        win->MemoryDocument()->ReplaceStations(list);
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::VirtualReceiverHost> receiver;
    std::unique_ptr<CMainWin> win;
    LogbookDesk* desk = nullptr;
    RecordingDialogs* messages = nullptr;
};

TEST_F(LogbookReceiverTest, SurveyRanksTheHeardStationsFirstAndRestoresTheReceiverExactly) {
    Start(14.2);
    LoadSchedule();
    win->Command(40102)->trigger();  // View "On the Air"
    logbook::COnAirWnd& onAir = *desk->OnAirPanel();
    ASSERT_TRUE(desk->OnAirWindow()->isVisible());
    ASSERT_EQ(onAir.RowCount(), 5);
    EXPECT_EQ(onAir.StationAt(0).name, QStringLiteral("Radio 6155"));
    EXPECT_EQ(onAir.StationAt(2).target, QStringLiteral("SAs"));
    EXPECT_EQ(onAir.StationAt(2).minutesLeft, 30);

    const ReceiverState operatorState = win->Receiver().State();
    const sim::ReceiverSettings before = receiver->settings();
    onAir.SurveyButton()->click();
    ASSERT_TRUE(desk->SurveyActive());
    EXPECT_EQ(onAir.SurveyButton()->text(), QStringLiteral("Stop"));
    // Measuring: AM, fast AGC, the stations' 6 kHz filter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->settings().agc == '3'; }, 2000));
    EXPECT_EQ(receiver->settings().mode, '0');
    // No sweep meanwhile.
    emit win->Windows().sweep->startRequested(win->Windows().sweep->StartParameters());
    EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk->SurveyActive(); }, 20000));
    QTest::qWait(300);  // the restore reaches the receiver

    // The receiver's carriers first, each with the reading the receiver gives there.
    const sim::SimulatedBand band = sim::SimulatedBand::standard();
    ASSERT_EQ(onAir.RowCount(), 5);
    std::vector<double> ranked;
    for (int r = 0; r < 5; ++r)
        ranked.push_back(onAir.StationAt(r).frequencyMHz);
    std::vector<double> top(ranked.begin(), ranked.begin() + 3);
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<double>{6.155, 9.58, 15.4}));
    const std::vector<logbook::MeasuredStation> measured = onAir.MeasuredFrom(0);
    ASSERT_EQ(measured.size(), 5u);
    for (const logbook::MeasuredStation& m : measured) {
        const int expected = Level(band.signalAmplitude(m.station.frequencyMHz, 6000) + 4);
        EXPECT_NEAR(m.level, expected, 160) << m.station.frequencyMHz;
    }
    EXPECT_LT(measured[4].level, 1200);

    // Every setting of the receiver as before, to the tuning words.
    const sim::ReceiverSettings after = receiver->settings();
    EXPECT_EQ(after.coarseWord, before.coarseWord);
    EXPECT_EQ(after.fineWord, before.fineWord);
    EXPECT_EQ(after.bfoWord, before.bfoWord);
    EXPECT_EQ(after.filterCode, before.filterCode);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.agc, before.agc);
    EXPECT_EQ(after.volumeAttenuation, before.volumeAttenuation);
    EXPECT_EQ(after.lineAttenuation, before.lineAttenuation);
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, operatorState.radio_freq);
    EXPECT_EQ(win->Receiver().State().Mode, operatorState.Mode);
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, operatorState.m_FilterNumber);
    EXPECT_EQ(win->Receiver().State().AgcMode, operatorState.AgcMode);
    EXPECT_EQ(win->Receiver().State().MuteStatus, operatorState.MuteStatus);

    // Everything from S9 up goes into the log in one step.
    onAir.ThresholdChoice()->setCurrentText(QStringLiteral("S9"));
    onAir.LogAboveButton()->click();
    ASSERT_EQ(desk->Store()->Count(), 3);
    for (const logbook::Reception& r : desk->Store()->All()) {
        EXPECT_EQ(r.utc, QStringLiteral("2026-12-26T19:30:05Z"));
        EXPECT_GE(*r.signalLevel, 2304);
        EXPECT_EQ(r.mode, QStringLiteral("AM"));
    }

    // A double click tunes the station through the memory recall: its frequency, AM.
    const logbook::OnAirStation strongest = onAir.StationAt(0);
    emit onAir.Table()->doubleClicked(onAir.Table()->model()->index(0, 1));
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, strongest.frequencyMHz);
    EXPECT_EQ(win->Receiver().State().Mode, '0');

    if (const QByteArray shots = qgetenv("VARNEL_LOGBOOK_SCREENSHOTS"); !shots.isEmpty()) {
        const QDir out(QString::fromLocal8Bit(shots));
        onAir.Table()->selectRow(0);
        QTest::qWait(50);
        EXPECT_TRUE(
            desk->OnAirWindow()->grab().save(out.filePath(QStringLiteral("on-the-air.png"))));
        win->Command(40101)->trigger();
        desk->LogWindow()->resize(900, 300);
        QTest::qWait(50);
        EXPECT_TRUE(
            desk->LogWindow()->grab().save(out.filePath(QStringLiteral("reception-log.png"))));
    }
}

TEST_F(LogbookReceiverTest, CtrlLLogsTheReceptionWithTheScheduledStationAndItsAverageSignal) {
    Start(9.58, "AM", 1);
    LoadSchedule();
    // More than a second of readings at the carrier.
    QTest::qWait(1300);
    QTest::keyClick(win.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_NE(desk->Store(), nullptr);
    ASSERT_EQ(desk->Store()->Count(), 1) << messages->messages.join(QLatin1Char('|')).toStdString();
    const logbook::Reception r = desk->Store()->All()[0];
    EXPECT_EQ(r.utc, QStringLiteral("2026-12-26T19:30:05Z"));
    EXPECT_EQ(r.frequencyHz, 9580000);
    EXPECT_EQ(r.mode, QStringLiteral("AM"));
    EXPECT_EQ(r.station, QStringLiteral("Radio 9580"));
    EXPECT_EQ(r.language, QStringLiteral("English"));
    EXPECT_EQ(r.target, QStringLiteral("SAs"));  // the time on the air now, not the first
    ASSERT_TRUE(r.signalLevel.has_value());
    // The mean of the last second's readings of the 2000 carrier.
    EXPECT_NEAR(*r.signalLevel, Level(2004), 120);
    // The log window shows it with the notes open for typing.
    ASSERT_TRUE(desk->LogWindow()->isVisible());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(desk->LogPanel()->Table()->isAncestorOf(focus));
    EXPECT_EQ(desk->LogPanel()->Table()->currentIndex().column(),
              logbook::ReceptionTableModel::kNotes);
    ASSERT_NE(focus, desk->LogPanel()->Table());
    QTest::keyClicks(focus, QStringLiteral("Fine signal"));
    QTest::keyClick(focus, Qt::Key_Return);
    // The editor hands its text over on the next turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return desk->Store()->All()[0].notes == QLatin1String("Fine signal"); }, 1000));
}

TEST_F(LogbookReceiverTest, AnOperatorRetuneEndsTheSurveyOnTheOperatorsSettings) {
    Start(14.2);
    LoadSchedule();
    win->Command(40102)->trigger();
    desk->OnAirPanel()->SurveyButton()->click();
    ASSERT_TRUE(desk->SurveyActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->settings().agc == '3'; }, 2000));
    // A sweep is refused while the survey runs; the operator's key ends the survey.
    QTest::keyClick(win.get(), Qt::Key_Right);
    EXPECT_FALSE(desk->SurveyActive());
    EXPECT_EQ(desk->OnAirPanel()->SurveyButton()->text(), QStringLiteral("Survey"));
    EXPECT_GT(win->Receiver().State().radio_freq, 14.2);
    EXPECT_EQ(win->Receiver().State().Mode, '1');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 8);
    EXPECT_EQ(win->Receiver().State().AgcMode, '1');
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->settings().agc == '1'; }, 2000));
    EXPECT_EQ(receiver->settings().mode, '1');
    // And a running sweep keeps the survey from starting.
    emit win->Windows().sweep->startRequested(win->Windows().sweep->StartParameters());
    ASSERT_TRUE(win->Receiver().Sweep().Engine().Active());
    EXPECT_FALSE(desk->StartSurvey());
    win->Receiver().Sweep().Stop();
}

// A click in the sweep plot while a survey measures is the operator's retune: the survey
// ends (the receiver back as it was) and the receiver goes where the click points, and
// the survey does not measure on at the wrong station.
TEST_F(LogbookReceiverTest, APlotClickDuringASurveyEndsTheSurveyAndTunesThere) {
    Start(14.2);
    LoadSchedule();
    // A sweep gives the plot its axis; it is stopped before the survey.
    CSweepPanel* panel = win->Windows().sweep;
    ASSERT_NE(panel, nullptr);
    emit panel->startRequested(panel->StartParameters());
    ASSERT_TRUE(win->Receiver().Sweep().Engine().Active());
    win->Receiver().Sweep().Stop();
    ASSERT_DOUBLE_EQ(win->Receiver().State().radio_freq, 14.2);
    win->Command(40102)->trigger();
    desk->OnAirPanel()->SurveyButton()->click();
    ASSERT_TRUE(desk->SurveyActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->settings().agc == '3'; }, 2000));

    CSweepWnd* plot = panel->Plot();
    const QRect area = plot->PlotRect();
    QTest::mouseClick(plot, Qt::LeftButton, {}, area.center());
    const double picked = plot->GetIndicatorFrequency();
    EXPECT_FALSE(desk->SurveyActive());
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, picked);
    // The operator's settings are back, and the receiver is tuned to the click.
    EXPECT_EQ(win->Receiver().State().Mode, '1');
    EXPECT_EQ(win->Receiver().State().AgcMode, '1');
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return receiver->settings().agc == '1' &&
                   std::abs(receiver->settings().centreMHz - picked) < 0.01;
        },
        3000))
        << receiver->settings().centreMHz << " instead of " << picked;
}

}  // namespace
