// The whole program against the virtual receiver: the main window with its real front
// panel opens the receiver's pseudo-terminal through the ordinary serial code, and the
// sweep runs on the readings the receiver gives for its simulated band.
//
// With VARNEL_SWEEP_SCREENSHOT set to a file name, the broadcast-band run also saves a
// picture of the sweep panel there (the one in the documentation).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "app/desktop/FrontPanelFactory.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/memory/CMemoryDocument.h"
#include "sim/TuningDecoder.h"
#include "sim/VirtualReceiverHost.h"
#include "support/MainWinRig.h"
#include "ui/sweep/CSweepPanel.h"

namespace {

struct QuietDialogs : IMainDialogs {
    void ShowPortError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    void ShowError(const QString&) override {}
    Answer AskMuteOnExit() override { return Answer::No; }
    std::optional<QString> AskExitPassword() override { return std::nullopt; }
    void ShowAbout() override {}
};

// The receiver as the operator left it: USB with RIT and PBT on, filter 8, slow AGC,
// at the given frequency.
class SweepVirtualReceiverTest : public ::testing::Test {
  protected:
    void Start(double mhz) {
        sim::VirtualReceiverHost::Options options;
        options.pacing = false;  // the signal poll still paces the sweep
        receiver = std::make_unique<sim::VirtualReceiverHost>(options);
        std::string error;
        ASSERT_TRUE(receiver->start(&error)) << error;
        QFile f(dir.filePath("varnel.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[INTERFACE]\nCOMPORT=%1\n[OPERATING STATUS]\n"
                               "VFO-A FREQUENCY=%2\nVFO-A MODE=USB\nRX FILTER=8\nAGC MODE=1\n"
                               "RIT FREQUENCY=300\nRIT STATUS=1\nPBT FREQUENCY=-200\n"
                               "PBT STATUS=1\nMUTE ALWAYS=1\n")
                    .arg(QString::fromStdString(receiver->devicePath()))
                    .arg(mhz, 9, 'f', 6, QLatin1Char('0'))
                    .toLatin1());
        f.close();
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        env.dialogs = std::make_unique<QuietDialogs>();
        env.memoryDialogs = std::make_unique<testsupport::SilentMemoryDialogs>();
        env.frontPanel = MakeFrontPanelFactory();
        win = std::make_unique<CMainWin>(std::move(env));
        win->resize(1000, 700);
        win->show();
        win->Windows().sweepWindow->show();
        // Up and answering: the start-up is through and readings come in.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return receiver->settings().signalRequests >= 3; }, 5000));
        ASSERT_EQ(receiver->settings().mode, '1');
        before = receiver->settings();
    }
    void TearDown() override {
        win.reset();
        receiver.reset();
    }

    // Presses "Sweep" with the given range and pass mode and waits for the end.
    void Sweep(int range, int threshold) {
        CSweepPanel& panel = *win->Windows().sweep;
        panel.RangeCombo()->setCurrentIndex(range);
        panel.ThreshCombo()->setCurrentIndex(threshold);
        panel.SweepButton()->click();
        ASSERT_TRUE(win->Receiver().Sweep().Engine().Active());
        // Measuring: the receiver is in AM with the sweep's filter and fast AGC, muted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver->settings().agc == '3'; }, 2000));
        const sim::ReceiverSettings during = receiver->settings();
        EXPECT_EQ(during.mode, '0');
        EXPECT_EQ(during.volumeAttenuation, 63);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !win->Receiver().Sweep().Engine().Active(); }, 30000));
        // The restore reaches the receiver.
        QTest::qWait(300);
    }

    // What the receiver should have been told for the operator's settings now.
    double OperatorCentre() const {
        const radiolink::RadioCommand tune = radiolink::TuneCommand(win->Receiver().State());
        const auto word = [&](int at) {
            return static_cast<uint16_t>((tune.data()[at] << 8) | tune.data()[at + 1]);
        };
        return sim::decodeTuningWords(word(1), word(3), word(5)).centreMHz;
    }
    void ExpectOperatorsSettingsBack() {
        const sim::ReceiverSettings after = receiver->settings();
        EXPECT_EQ(after.mode, before.mode);
        // The start-up sends no AGC command; the restore sends the operator's.
        EXPECT_EQ(after.agc, '1');
        EXPECT_EQ(after.filterCode, before.filterCode);
        EXPECT_EQ(after.bandwidthHz, before.bandwidthHz);
        EXPECT_EQ(after.volumeAttenuation, before.volumeAttenuation);
        EXPECT_EQ(after.lineAttenuation, before.lineAttenuation);
        EXPECT_NEAR(after.centreMHz, OperatorCentre(), 1e-6);
        EXPECT_EQ(win->Receiver().State().MuteStatus, 0);
        EXPECT_EQ(win->Receiver().State().Mode, '1');
        EXPECT_EQ(win->Receiver().State().m_FilterNumber, 8);
        EXPECT_EQ(win->Receiver().State().AgcMode, '1');
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::VirtualReceiverHost> receiver;
    std::unique_ptr<CMainWin> win;
    sim::ReceiverSettings before;
};

TEST_F(SweepVirtualReceiverTest, OnePassOverThe49mBandShowsItsCarriersAndRestoresExactly) {
    Start(6.07);
    // Two stations of the memory file lie in the window and are marked on the plot.
    StationList stations(2);
    stations[0].m_Name = "Radio 5985";
    stations[0].m_Frequency = 5.985;
    stations[1].m_Name = "Radio 6155";
    stations[1].m_Frequency = 6.155;
    win->MemoryDocument()->ReplaceStations(stations);
    EXPECT_EQ(win->Windows().sweep->Plot()->StationMarks().size(), 2u);

    const double frequency = win->Receiver().State().radio_freq;
    Sweep(2, 0);  // "300 kHz", "One Pass"
    const sweep::SweepData& d = win->Receiver().Sweep().Engine().Data();
    ASSERT_EQ(d.fullindex, 300);
    EXPECT_NEAR(d.m_SweepStartFreq, 5.92, 1e-9);

    // The carriers of the band at 5.985, 6.070 and 6.155 MHz stand out of the noise,
    // each at its own point, and nothing else does.
    std::vector<double> peaks;
    for (int k = 0; k < 60; ++k) {
        const int level = d.Sarray[k * 5];
        const int left = k > 0 ? d.Sarray[(k - 1) * 5] : 0;
        const int right = k < 59 ? d.Sarray[(k + 1) * 5] : 0;
        if (level > 1500 && level >= left && level >= right)
            peaks.push_back(d.ColumnFrequency(k * 5));
    }
    ASSERT_EQ(peaks.size(), 3u);
    EXPECT_NEAR(peaks[0], 5.985, 1e-6);
    EXPECT_NEAR(peaks[1], 6.070, 1e-6);
    EXPECT_NEAR(peaks[2], 6.155, 1e-6);
    // The strongest (1500 at 6.155 MHz) is the tallest.
    EXPECT_GT(d.Sarray[47 * 5], d.Sarray[13 * 5]);
    EXPECT_GT(d.Sarray[13 * 5], d.Sarray[30 * 5]);

    // Frequency, mode, filter, AGC and mute exactly as before, on the receiver too.
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, frequency);
    ExpectOperatorsSettingsBack();
    EXPECT_TRUE(win->Windows().sweep->SweepButton()->isEnabled());

    if (const QByteArray shot = qgetenv("VARNEL_SWEEP_SCREENSHOT"); !shot.isEmpty()) {
        win->Windows().sweepWindow->resize(win->Windows().sweepWindow->size() * 3 / 2);
        QTest::qWait(50);
        EXPECT_TRUE(win->Windows().sweepWindow->grab().save(QString::fromLocal8Bit(shot), "PNG"));
    }
}

TEST_F(SweepVirtualReceiverTest, ThresholdS7StopsOnTheFirstCarrierWithTheOperatorsSettings) {
    Start(9.65);
    Sweep(2, 4);  // "300 kHz" from 9.5 MHz, "Treshhold S7"
    // The first carrier above S7 in 9.5 .. 9.8 MHz is the one at 9.580 MHz.
    EXPECT_LE(std::abs(win->Receiver().State().radio_freq - 9.58), 0.005 + 1e-9)
        << win->Receiver().State().radio_freq;
    const sweep::SweepData& d = win->Receiver().Sweep().Engine().Data();
    EXPECT_LT(d.fullindex, 300);
    // Nothing at S7 or above was plotted before it.
    for (int i = 0; i < d.fullindex; ++i)
        ASSERT_LT(d.Sarray[i], 8 * 256) << i;
    ExpectOperatorsSettingsBack();
}

}  // namespace
