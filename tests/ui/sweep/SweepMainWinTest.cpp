// The sweep as the main window runs it, on a fake port: the bytes of a start, of each
// point and of the restore, and a running sweep against the rest of the program
// (panel changes, keyboard tuning, the exit, a receiver re-initialisation, polling off).
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/memory/CMemoryDocument.h"
#include "sim/TuningDecoder.h"
#include "support/KeyRequests.h"
#include "support/MainWinFixture.h"
#include "support/PanelRequests.h"
#include "ui/memory/CStationWnd.h"
#include "ui/sweep/CSweepPanel.h"

namespace {

// The wire split into commands; an 'N' also carries the frequency it tunes.
struct Command {
    char letter;
    QByteArray bytes;
    double mhz = 0.0;
};

std::vector<Command> Split(const QByteArray& wire) {
    std::vector<Command> out;
    for (int i = 0; i < wire.size();) {
        const char c = wire[i];
        const int length = c == 'N'                 ? 8
                           : (c == 'V' || c == 'A') ? 4
                           : (c == 'X' || c == '?') ? 2
                                                    : 3;
        Command cmd{c, wire.mid(i, length)};
        if (c == 'N') {
            const auto word = [&](int at) {
                return static_cast<uint16_t>((uint8_t(wire[i + at]) << 8) |
                                             uint8_t(wire[i + at + 1]));
            };
            cmd.mhz = sim::decodeTuningWords(word(1), word(3), word(5)).centreMHz;
        }
        out.push_back(cmd);
        i += length;
    }
    return out;
}

QByteArray Wire(const radiolink::RadioCommand& c) {
    return QByteArray(reinterpret_cast<const char*>(c.data()), c.size());
}

QString Letters(const std::vector<Command>& commands) {
    QString s;
    for (const Command& c : commands)
        s += QLatin1Char(c.letter);
    return s;
}

class SweepMainWinTest : public testsupport::MainWinFixture<> {
  protected:
    void Start(const QByteArray& extraStatus = {}) {
        WriteSettings(
            "[OPERATING STATUS]\nVFO-A FREQUENCY=14.200000\nVFO-A MODE=USB\nRX FILTER=8\n"
            "AGC MODE=1\nRIT FREQUENCY=300\nRIT STATUS=1\nMUTE ALWAYS=1\n" +
            extraStatus);
        if (HasFatalFailure())
            return;
        StartMainWin();
        SyncPanel();
        testsupport::SyncPanelOffsets(*panel, win->Receiver().State());
        port->clearWritten();
    }

    CSweepPanel& Panel() { return *win->Windows().sweep; }
    // Answers the receiver's way until the sweep ends: one reply per request, in
    // order, the poll ticking between replies.
    void RunToTheEnd(int outstandingAtStart);
    void PressSweep() { Panel().SweepButton()->click(); }
    // A signal reply with the given raw reading.
    void Reply(int raw) {
        QByteArray b("X");
        b.append(char(raw >> 8)).append(char(raw & 0xFF)).append('\r');
        port->feed(b);
    }
    void Replies(int count, int raw = 20) {
        for (int i = 0; i < count; ++i)
            Reply(raw);
    }
};

TEST_F(SweepMainWinTest, OnePassOnTheWireFromStartToASingleRestore) {
    Start();
    PressSweep();
    ASSERT_TRUE(win->Receiver().Sweep().Engine().Active());
    EXPECT_FALSE(Panel().SweepButton()->isEnabled());
    EXPECT_TRUE(Panel().StopButton()->isEnabled());
    EXPECT_FALSE(Panel().RangeCombo()->isEnabled());
    std::vector<Command> start = Split(port->written());
    // Mute (volume, line), the filter with its tune, AM, fast AGC, the first point, a reading.
    ASSERT_EQ(Letters(start), "VANWMGNX");
    EXPECT_EQ(start[3].bytes, Wire(radiolink::FilterCommand(5)));
    EXPECT_EQ(start[4].bytes, "M0\r");
    EXPECT_EQ(start[5].bytes, "G3\r");
    // The point is tuned as AM without the operator's USB offset and RIT.
    EXPECT_NEAR(start[6].mhz, 14.05, 2e-6);

    port->clearWritten();
    Replies(4);  // settling
    EXPECT_TRUE(port->written().isEmpty());
    Replies(60);
    EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
    std::vector<Command> run = Split(port->written());
    std::vector<double> points;
    for (const Command& c : run)
        if (c.letter == 'N')
            points.push_back(c.mhz);
    // 59 further points, then the restore's two tunes (with the filter, then alone).
    ASSERT_EQ(points.size(), 61u);
    for (int k = 1; k < 60; ++k)
        EXPECT_NEAR(points[k - 1], 14.05 + 0.005 * k, 2e-6) << k;
    const QString letters = Letters(run);
    EXPECT_TRUE(letters.endsWith("MNWGNVA")) << letters.toStdString();
    EXPECT_EQ(letters.count(QLatin1Char('M')), 1);
    const std::vector<Command> restore(run.end() - 7, run.end());
    EXPECT_EQ(restore[0].bytes, "M1\r");
    EXPECT_EQ(restore[2].bytes, Wire(radiolink::FilterCommand(8)));
    EXPECT_EQ(restore[3].bytes, "G1\r");
    EXPECT_EQ(restore[1].bytes,
              restore[4].bytes);  // the operator's tune, with the filter and alone
    EXPECT_EQ(win->Receiver().State().MuteStatus, 0);
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 14.2);
    EXPECT_DOUBLE_EQ(panel->values.m_VfoAFreq, 14.2);
    EXPECT_TRUE(Panel().SweepButton()->isEnabled());
    EXPECT_EQ(win->Receiver().Sweep().Engine().Data().fullindex, 300);
}

TEST_F(SweepMainWinTest, EachPointIsReadRightBehindItsTuneNotAtThePollsNextTick) {
    Start();
    PressSweep();
    win->Receiver().Poll().Timer().stop();  // from here only the sweep itself asks
    ASSERT_EQ(Letters(Split(port->written())), "VANWMGNX");
    port->clearWritten();
    Replies(4);  // the settling readings come at the poll's pace
    EXPECT_TRUE(port->written().isEmpty());
    for (int k = 1; k < 60; ++k) {
        Reply(20);
        const std::vector<Command> sent = Split(port->written());
        port->clearWritten();
        ASSERT_EQ(Letters(sent), "NX") << k;
        EXPECT_NEAR(sent[0].mhz, 14.05 + 0.005 * k, 2e-6) << k;
    }
    Reply(20);  // the last point's reading ends the pass
    EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
    EXPECT_FALSE(Letters(Split(port->written())).contains(QLatin1Char('X')));
}

TEST_F(SweepMainWinTest, EveryStoredReadingAnswersARequestSentAfterItsPointWasTuned) {
    // When "Sweep" is pressed the poll has one request out, or two (its repeat went
    // out while the receiver was slow to answer).
    for (int before : {1, 2}) {
        SCOPED_TRACE(before);
        TearDown();
        Start();
        for (int tick = 0; tick < (before == 1 ? 1 : 5); ++tick)
            win->Receiver().Poll().Tick();
        ASSERT_EQ(Letters(Split(port->written())), before == 1 ? "X" : "XX");
        port->clearWritten();
        PressSweep();
        // No further request while those are unanswered.
        EXPECT_EQ(Letters(Split(port->written())), "VANWMGN");
        RunToTheEnd(before);
    }
}

void SweepMainWinTest::RunToTheEnd(int outstandingAtStart) {
    // From here the receiver answers each request, and the poll ticks between replies.
    // Every reply must answer a request that went out after the latest tune, so the
    // level stored for a point was measured there (the first four replies are the
    // settling ones, which are not stored).
    int replies = 0;
    std::vector<bool> fresh;  // whether each reply answers a request sent after the latest tune
    std::vector<bool> inFlight(outstandingAtStart, false);  // freshness of each request
    for (int i = 0; i < 300 && win->Receiver().Sweep().Engine().Active(); ++i) {
        const QByteArray sent = port->written();
        port->clearWritten();
        for (const Command& c : Split(sent)) {
            if (c.letter == 'N')
                std::fill(inFlight.begin(), inFlight.end(), false);
            if (c.letter == 'X')
                inFlight.push_back(true);
        }
        if (!inFlight.empty()) {
            // After the first replies, never more than one request out.
            if (replies >= outstandingAtStart) {
                ASSERT_EQ(inFlight.size(), 1u) << "reply " << replies;
            }
            fresh.push_back(inFlight.front());
            inFlight.erase(inFlight.begin());
            ++replies;
            // The level tells which reply it was: a stale one is loud.
            Reply(fresh.back() ? 20 + replies : 30000);
        }
        win->Receiver().Poll().Tick();
    }
    ASSERT_FALSE(win->Receiver().Sweep().Engine().Active());
    const sweep::SweepData& d = win->Receiver().Sweep().Engine().Data();
    EXPECT_EQ(d.fullindex, 300);
    // Every stored level answers a request made after its point was tuned.
    for (int column = 0; column < 300; ++column)
        ASSERT_LT(d.Sarray[column], 3000u) << column;
}

TEST_F(SweepMainWinTest, PanelChangesDuringASweep) {
    Start();
    PressSweep();
    Replies(6);
    const double point = win->Receiver().State().radio_freq;
    port->clearWritten();
    // The volume goes through and the sweep keeps its point, filter and AGC.
    panel->values.m_Volume = 30;
    win->Receiver().Submit(fromPanel::Volume(30));
    EXPECT_TRUE(win->Receiver().Sweep().Engine().Active());
    const QString volume = Letters(Split(port->written()));
    EXPECT_FALSE(volume.contains(QRegularExpression("[NWGM]"))) << volume.toStdString();
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, point);
    EXPECT_EQ(win->Receiver().State().AgcMode, '3');
    // Tuning on the panel takes the receiver back: the sweep ends, the panel's
    // frequency is tuned and stays on the panel.
    port->clearWritten();
    panel->values.m_VfoAFreq = 9.6;
    win->Receiver().Submit(fromPanel::Frequency(9.6));
    EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 9.6);
    EXPECT_DOUBLE_EQ(panel->values.m_VfoAFreq, 9.6);
    EXPECT_EQ(win->Receiver().State().AgcMode, '1');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 8);
    EXPECT_EQ(win->Receiver().State().MuteStatus, 0);  // the operator un-muted; nothing mutes again
    EXPECT_NEAR(Split(port->written()).back().mhz, 9.6, 0.005);
}

TEST_F(SweepMainWinTest, KeyboardTuningEndsTheSweepAndTunesFromTheOperatorsFrequency) {
    Start();
    PressSweep();
    Replies(8);
    testsupport::TuneKey(win->Receiver(), 1);
    EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq,
                     14.2 + win->Receiver().State().TuneStep * 1e-6);
    EXPECT_EQ(win->Receiver().State().AgcMode, '1');
}

TEST_F(SweepMainWinTest, MemoryRecallEndsTheSweepAndTunesTheStation) {
    Start();
    StationList stations(1);
    stations[0].m_Name = "Radio 9580";
    stations[0].m_Frequency = 9.58;
    stations[0].m_Mode = "AM";
    win->MemoryDocument()->ReplaceStations(stations);
    auto* memory = win->findChild<CStationWnd*>();
    ASSERT_NE(memory, nullptr);
    memory->ListBox()->setCurrentRow(0);
    memory->OnSelchangeStationlist();
    PressSweep();
    Replies(8);
    ASSERT_TRUE(win->Receiver().Sweep().Engine().Active());
    emit memory->memorySelect();
    EXPECT_FALSE(win->Receiver().Sweep().Engine().Active());
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 9.58);
    EXPECT_EQ(win->Receiver().State().AgcMode, '1');  // the operator's, not the sweep's fast AGC
    EXPECT_EQ(win->Receiver().State().MuteStatus, 0);
    EXPECT_TRUE(Panel().SweepButton()->isEnabled());
    // The last tune on the wire is the station's.
    double last = 0.0;
    for (const Command& c : Split(port->written()))
        if (c.letter == 'N')
            last = c.mhz;
    EXPECT_NEAR(last, 9.58, 0.005);
}

TEST_F(SweepMainWinTest, ExitDuringASweepSavesTheOperatorsSettings) {
    Start();
    PressSweep();
    Replies(8);
    ASSERT_TRUE(win->RunExit(false));
    QFile f(dir.filePath("varnel.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ini = f.readAll();
    EXPECT_TRUE(ini.contains("VFO-A FREQUENCY=14.200000")) << ini.constData();
    EXPECT_TRUE(ini.contains("AGC MODE=1"));
    EXPECT_TRUE(ini.contains("RX FILTER=8"));
    EXPECT_TRUE(ini.contains("SWEEP RANGE=2"));
}

TEST_F(SweepMainWinTest, ReinitialisationDuringASweepSendsTheSweepSetUpAgain) {
    Start();
    PressSweep();
    Replies(7);
    const double point = win->Receiver().State().radio_freq;
    port->clearWritten();
    port->feed("VARNEL DSP READY\r");
    const std::vector<Command> sent = Split(port->written());
    // The initialisation (with the operator's USB), then AM, fast AGC, the point, and
    // the sweep's mute again.
    const QString letters = Letters(sent);
    EXPECT_TRUE(letters.startsWith("?MMNWAV")) << letters.toStdString();
    EXPECT_TRUE(letters.endsWith("MGNVA")) << letters.toStdString();
    EXPECT_EQ(sent[sent.size() - 5].bytes, "M0\r");
    EXPECT_NEAR(sent[sent.size() - 3].mhz, point, 2e-6);
    EXPECT_EQ(win->Receiver().State().MuteStatus, 1);
    win->Receiver().Sweep().Stop();
    EXPECT_EQ(win->Receiver().State().MuteStatus, 0);
}

TEST_F(SweepMainWinTest, WithoutSignalPollingTheSweepRunsThePollForItself) {
    Start("SMETER ACTIVE=0\n");
    EXPECT_FALSE(win->Receiver().Poll().Timer().isActive());
    PressSweep();
    EXPECT_TRUE(win->Receiver().Poll().Timer().isActive());
    win->Receiver().Sweep().Stop();
    EXPECT_FALSE(win->Receiver().Poll().Timer().isActive());
    EXPECT_EQ(win->Receiver().State().MuteStatus, 0);
}

TEST_F(SweepMainWinTest, PlotClicksTuneOnlyOnceASweepHasGivenTheAxis) {
    Start();
    CSweepWnd* plot = Panel().Plot();
    plot->resize(360, 120);
    const QPoint middle(plot->PlotRect().left() + 150, plot->PlotRect().top() + 40);
    QTest::mouseClick(plot, Qt::LeftButton, {}, middle);
    EXPECT_TRUE(port->written().isEmpty());

    PressSweep();
    Replies(64);
    ASSERT_FALSE(win->Receiver().Sweep().Engine().Active());
    port->clearWritten();
    QTest::mouseClick(plot, Qt::LeftButton, {}, middle);
    // Column 150 of the window from 14.05 MHz: 14.2 MHz, tuned with the operator's settings.
    EXPECT_NEAR(win->Receiver().State().radio_freq, 14.2, 1e-9);
    EXPECT_EQ(Letters(Split(port->written())), "N");
    EXPECT_DOUBLE_EQ(panel->values.m_VfoAFreq, 14.2);
    // Another button does not tune.
    port->clearWritten();
    QTest::mouseClick(plot, Qt::RightButton, {}, middle + QPoint(30, 0));
    EXPECT_TRUE(port->written().isEmpty());
}

TEST_F(SweepMainWinTest, ViewSpectrumTogglesThePanel) {
    Start();
    QAction* view = win->Command(40012);
    ASSERT_TRUE(view->isEnabled());
    EXPECT_FALSE(win->Windows().sweepWindow->isVisible());
    win->show();
    view->trigger();
    EXPECT_TRUE(win->Windows().sweepWindow->isVisible());
    EXPECT_TRUE(view->isChecked());
    EXPECT_EQ(win->Windows().sweepWindow->windowTitle(), "SweepPanel");
    view->trigger();
    EXPECT_FALSE(win->Windows().sweepWindow->isVisible());
}

}  // namespace
