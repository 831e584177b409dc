// Network control in the program: a client on a real TCP connection follows and tunes
// the main window, whose changes go through the front panel to the receiver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTcpServer>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "app/desktop/CMainWin.h"
#include "receiver/protocol/FilterTable.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/network/RigctlServer.h"
#include "services/network/TcpTestClient.h"
#include "services/settings/ProfileStore.h"
#include "support/KeyRequests.h"
#include "support/MainWinFixture.h"
#include "support/PanelRequests.h"
#include "ui/windows/CTransOps.h"

namespace {

using nettest::Client;
using nettest::RunUntil;

// Starts the main window with its network server on and one client connected. Exchange sends
// protocol lines and compares the answer; the tests then look at the receiver's state, the panel
// and the bytes written to the port, to see that one request reached all three.
class NetworkControlTest : public testsupport::MainWinFixture<> {
  protected:
    void SetUp() override {
        ASSERT_NE(qApp, nullptr);
        StartMainWin();
        // The panel shows what the settings left the receiver at.
        SyncPanel();

        NetworkControlSettings settings;
        settings.enabled = true;
        // The port really bound is read back from Server()->Port() below, as this setting does not
        // tell it.
        settings.port = 0;  // any free port
        win->Receiver().Network().Apply(settings);
        ASSERT_NE(win->Receiver().Network().Server(), nullptr);
        client = std::make_unique<Client>(win->Receiver().Network().Server()->Port());
        ASSERT_TRUE(client->Connected());
        // Drops what the start-up wrote, so the writes a test sees begin with its own requests.
        port->clearWritten();
    }
    void TearDown() override {
        // The client goes first, while the window and its server still exist.
        client.reset();
        MainWinFixture::TearDown();
    }

    // Sends the lines and waits for the answer expected of them.
    ::testing::AssertionResult Exchange(const std::string& lines, const std::string& answer) {
        // In() keeps everything received since the connection was made, so the new answer starts
        // at this offset.
        const size_t before = client->In().size();
        client->Send(lines);
        RunUntil([&] {
            client->Pull();
            // Waiting by length lets an answer arrive in several pieces. One that is too short
            // runs into the timeout and then fails the comparison, which also catches surplus
            // bytes already received.
            return client->In().size() >= before + answer.size();
        });
        const std::string got = client->In().substr(before);
        if (got == answer)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "asked \"" << lines << "\", got \"" << got << "\"";
    }

    static bool Sent(const QList<QByteArray>& writes, const radiolink::RadioCommand& command) {
        // Compares whole writes: a command that is only part of a longer write does not count.
        return writes.contains(QByteArray::fromStdString(command.toString()));
    }

    int BandIndex(const char* name) {
        for (int i = 0; i < static_cast<int>(win->Receiver().HamBands().size()); ++i) {
            if (std::strcmp(win->Receiver().HamBands()[i].Name, name) == 0)
                return i;
        }
        // Callers must check for -1 before using the result as an index.
        return -1;
    }

    // Must be made anew after a change that restarts the server, since the old connection is
    // closed then.
    std::unique_ptr<Client> client;
};

TEST_F(NetworkControlTest, ATuneFromTheNetworkIsAnOperatorChange) {
    ASSERT_TRUE(Exchange("F 14200000\n", "RPRT 0\n"));
    ASSERT_TRUE(Exchange("F 7100000\n", "RPRT 0\n"));
    // The panel shows it, the receiver gets it, the band left remembers where it was.
    EXPECT_DOUBLE_EQ(panel->values.m_VfoAFreq, 7.1);
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 7.1);
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "ClearBandButtons"),
              panel->calls.end());
    // The first tune put the receiver at 14.2 MHz, inside this band; the second left it for 7.1
    // MHz, and leaving is what stores 14.2 as the band's frequency.
    const int band20 = BandIndex("20 Meters SSB");
    ASSERT_GE(band20, 0);
    EXPECT_DOUBLE_EQ(win->Receiver().HamBands()[band20].Frequency, 14.2);
    // One write for each tune: the second was sent only after the first had been answered, and
    // neither was merged or repeated.
    ASSERT_EQ(port->writes().size(), 2u);
    EXPECT_EQ(
        port->writes().back(),
        QByteArray::fromStdString(radiolink::TuneCommand(win->Receiver().State()).toString()));
    EXPECT_TRUE(Exchange("f\n", "7100000\n"));

    // A frequency the panel would not take either changes nothing.
    port->clearWritten();
    // The first is a number out of range, the second has a stray character after a valid number.
    // Each gets its own error answer, and the connection goes on.
    EXPECT_TRUE(Exchange("F 40000000\nF 7.1e6x\n", "RPRT -1\nRPRT -1\n"));
    EXPECT_TRUE(port->writes().isEmpty());
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 7.1);
}

TEST_F(NetworkControlTest, TunesFasterThanTheLineAreCoalescedAsThePanelsAre) {
    // 1200 baud, ten bits a byte: a tuning command takes 67 ms on the wire.
    port->setByteTimeNs(1000000000LL / 120);
    // Four tunes in one packet are four operator changes: while the first is on the
    // wire, each later one replaces the one still waiting.
    ASSERT_TRUE(Exchange("F 7000000\nF 7010000\nF 7020000\nF 7030000\nf\n",
                         "RPRT 0\nRPRT 0\nRPRT 0\nRPRT 0\n7030000\n"));
    // The condition is never true, so this simply runs the event loop for 300 ms, enough for two
    // commands of 67 ms to leave the line.
    RunUntil([] { return false; }, std::chrono::milliseconds(300));
    QList<QByteArray> tunes;
    for (const QByteArray& w : port->writes()) {
        if (w.at(0) == 'N')
            tunes.push_back(w);
    }
    // Of the four, 7.00 MHz went out at once and 7.03 MHz was the last one waiting; 7.01 and 7.02
    // were replaced before their turn. The client still got four good answers, and its f already
    // read 7030000, before the line had caught up.
    ASSERT_EQ(tunes.size(), 2);
    EXPECT_EQ(tunes.back(), QByteArray::fromStdString(
                                radiolink::TuneCommand(win->Receiver().State()).toString()));
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 7.03);
}

TEST_F(NetworkControlTest, ModeFilterVolumeAndMuteGoThroughThePanel) {
    ASSERT_TRUE(Exchange("M USB 2400\n", "RPRT 0\n"));
    EXPECT_EQ(win->Receiver().State().Mode, '1');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 16);  // 2.4 kHz
    EXPECT_EQ(panel->values.m_VfoAMode, '1');
    EXPECT_NE(std::find(panel->calls.begin(), panel->calls.end(), "CheckFilterHighlite 16"),
              panel->calls.end());
    EXPECT_TRUE(Sent(port->writes(), radiolink::FilterCommand(16)));
    ASSERT_FALSE(port->writes().isEmpty());
    // The mode command goes out before the filter command.
    EXPECT_EQ(port->writes().front().at(0), 'M');
    EXPECT_TRUE(Exchange("m\n", "USB\n2400\n"));

    // A passband of 0 keeps the filter.
    port->clearWritten();
    ASSERT_TRUE(Exchange("M LSB 0\n", "RPRT 0\n"));
    EXPECT_EQ(win->Receiver().State().Mode, '2');
    EXPECT_EQ(win->Receiver().State().m_FilterNumber, 16);
    // The mode is written again but no filter command, which would begin with W.
    for (const QByteArray& w : port->writes()) {
        EXPECT_NE(w.at(0), 'W');
    }

    ASSERT_TRUE(Exchange("L AF 1.0\n", "RPRT 0\n"));
    // The loudest volume (the table's top entries sound the same).
    EXPECT_EQ(radiolink::VolumeTable[radiolink::ClampVolume(win->Receiver().State().Volume)], 63);
    EXPECT_EQ(panel->volume, win->Receiver().State().Volume);
    EXPECT_TRUE(Sent(port->writes(), radiolink::VolumeCommand(win->Receiver().State().Volume)));
    EXPECT_TRUE(Exchange("l AF\n", "1.000000\n"));

    ASSERT_TRUE(Exchange("U MUTE 1\n", "RPRT 0\n"));
    EXPECT_NE(win->Receiver().State().MuteStatus, 0);
    EXPECT_EQ(panel->mute, 1);
    // Three lines in one packet are answered in order, so the last get already sees the mute
    // switched off by the line before it.
    EXPECT_TRUE(Exchange("u MUTE\nU MUTE 0\nu MUTE\n", "1\nRPRT 0\n0\n"));
    EXPECT_EQ(panel->mute, 0);
}

TEST_F(NetworkControlTest, VfoBIsThePanelsSecondVfo) {
    // V VFOB selects the VFO for the commands that follow on this connection, so F and M need not
    // name it.
    ASSERT_TRUE(Exchange("V VFOB\nF 6000000\nM AM 6000\n", "RPRT 0\nRPRT 0\nRPRT 0\n"));
    EXPECT_DOUBLE_EQ(panel->values.m_VfoBFreq, 6.0);
    EXPECT_DOUBLE_EQ(win->Receiver().State().Opp_radio_freq, 6.0);
    EXPECT_EQ(win->Receiver().State().OppMode, '0');
    EXPECT_EQ(win->Receiver().State().OppFilter, 2);  // 6.0 kHz
    EXPECT_TRUE(Exchange("f\nm\n", "6000000\nAM\n6000\n"));
    // VFO A is still at its starting frequency: the tune did not spill over to it.
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 15.0);
}

TEST_F(NetworkControlTest, WhatThePanelChangesIsWhatTheNextGetAnswers) {
    panel->values.m_VfoAFreq = 9.5;
    panel->values.m_VfoAMode = '3';
    panel->values.m_Filter = 30;
    // Changing panel->values alone does not reach the receiver; the submitted request carries them
    // into the state the server answers from.
    win->Receiver().Submit(fromPanel::Vfos(PanelVfos::Of(panel->values)));
    EXPECT_TRUE(Exchange("f\nm\n", "9500000\nCW\n525\n"));
    testsupport::TuneKey(win->Receiver(), 1);
    EXPECT_TRUE(Exchange(
        "\\get_freq\n",
        std::to_string(static_cast<long>(win->Receiver().State().radio_freq * 1e6 + 0.5)) + "\n"));
}

TEST_F(NetworkControlTest, GetsAreAnsweredFromTheStateWithoutTouchingTheLine) {
    std::string polls;
    std::string answers;
    for (int i = 0; i < 200; ++i) {
        // dump_state comes last in each round, and the + makes its answer start with
        // "dump_state:". Once 200 of these have arrived, the gets before them have been answered
        // too.
        polls += "f\nm\nl STRENGTH\n+\\dump_state\n";
    }
    client->Send(polls);
    ASSERT_TRUE(RunUntil([&] {
        client->Pull();
        return client->Count("dump_state:") == 200;
    }));
    EXPECT_EQ(client->Count("15000000\nAM\n"), 200u);
    // Covers 800 requests: not one byte was written for them.
    EXPECT_TRUE(port->written().isEmpty());
}

TEST_F(NetworkControlTest, UnchangedSettingsKeepTheClientsConnected) {
    net::RigctlServer* server = win->Receiver().Network().Server();
    NetworkControlSettings settings = win->Receiver().Network().Settings();
    win->Receiver().Network().Apply(settings);
    // The same server object is still there, and the exchange below shows that its old connection
    // works too.
    EXPECT_EQ(win->Receiver().Network().Server(), server);
    EXPECT_TRUE(Exchange("f\n", "15000000\n"));
    // Other settings start the server afresh: the clients go.
    settings.allow = "192.168.1.0/24";
    win->Receiver().Network().Apply(settings);
    ASSERT_NE(win->Receiver().Network().Server(), nullptr);
    // The closed connection is the proof of a restart. Comparing pointers would not do, as a new
    // server may be given the old one's address.
    EXPECT_TRUE(client->WaitClosed());
    EXPECT_EQ(win->Receiver().Network().Settings().allow, "192.168.1.0/24");
}

TEST_F(NetworkControlTest, InVfoModeAClientNamesTheVfoOfEachCommand) {
    // The answer is 0 while clients select the VFO with V, and 1 once each command has to name it.
    EXPECT_TRUE(Exchange("\\chk_vfo\n", "0\n"));
    NetworkControlSettings settings = win->Receiver().Network().Settings();
    settings.vfoMode = true;
    win->Receiver().Network().Apply(settings);
    ASSERT_NE(win->Receiver().Network().Server(), nullptr);
    EXPECT_TRUE(client->WaitClosed());
    // The port is asked for again, because a restarted server with port 0 may get another one.
    client = std::make_unique<Client>(win->Receiver().Network().Server()->Port());
    // Sub and VFOB both mean the second VFO: the value set under one name is read back under the
    // other.
    EXPECT_TRUE(Exchange("\\chk_vfo\nF VFOB 6000000\nf Sub\nF VFOA 7100000\nf VFOA\n",
                         "1\nRPRT 0\n6000000\nRPRT 0\n7100000\n"));
    EXPECT_DOUBLE_EQ(win->Receiver().State().Opp_radio_freq, 6.0);
    EXPECT_DOUBLE_EQ(win->Receiver().State().radio_freq, 7.1);
    // The settings panel has no field for it, and keeps it through a change of its own.
    CTransOps* ops = win->Windows().settings;
    ASSERT_NE(ops, nullptr);
    ops->InterfacePage()->NetworkAllowEdit()->setText("10.0.0.0/8");
    // QLineEdit::setText does not emit editingFinished, so the test emits it to have the page take
    // the new text.
    emit ops->InterfacePage()->NetworkAllowEdit()->editingFinished();
    EXPECT_EQ(win->Receiver().Network().Settings().allow, "10.0.0.0/8");
    EXPECT_TRUE(win->Receiver().Network().Settings().vfoMode);
}

TEST_F(NetworkControlTest, TheSettingsPanelSwitchesAndMovesTheServer) {
    CTransOps* ops = win->Windows().settings;
    ASSERT_NE(ops, nullptr);
    EXPECT_TRUE(ops->InterfacePage()->NetworkCheck()->isChecked());
    // Kept to show below that a change to an unrelated field does not replace the server.
    net::RigctlServer* server = win->Receiver().Network().Server();
    // Another field of the panel leaves the server alone.
    ops->PreferencesPage()->HourEdit()->setText("+3");
    emit ops->PreferencesPage()->HourEdit()->editingFinished();
    EXPECT_EQ(win->Receiver().Network().Server(), server);
    EXPECT_TRUE(Exchange("f\n", "15000000\n"));

    quint16 freePort = 0;
    {
        // Listening without a port number makes the system choose a free one. The probe is closed
        // at the end of this block, which must happen before the server can bind the same port.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    ops->InterfacePage()->NetworkPortEdit()->setText(QString::number(freePort));
    emit ops->InterfacePage()->NetworkPortEdit()->editingFinished();
    ASSERT_NE(win->Receiver().Network().Server(), nullptr);
    EXPECT_EQ(win->Receiver().Network().Server()->Port(), freePort);
    EXPECT_EQ(win->Receiver().Network().Settings().port, freePort);
    EXPECT_TRUE(client->WaitClosed());
    client = std::make_unique<Client>(freePort);
    // The receiver's state outlives the move: the new server answers with the mode and passband
    // the receiver already had.
    EXPECT_TRUE(Exchange("m\n", "AM\n8000\n"));

    // Unlike the text fields, setChecked emits its own signal when the state changes, so nothing
    // is emitted by hand here.
    ops->InterfacePage()->NetworkCheck()->setChecked(false);
    EXPECT_EQ(win->Receiver().Network().Server(), nullptr);
    EXPECT_FALSE(win->Receiver().Network().Settings().enabled);
    EXPECT_TRUE(client->WaitClosed());
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(NetworkControlTest, APortThatCannotBeBoundGivesOneMessageAndTheProgramRunsOn) {
    QTcpServer occupied;
    // Stays open during the first Apply, so that the server's attempt to bind this port must fail.
    ASSERT_TRUE(occupied.listen(QHostAddress::LocalHost));
    NetworkControlSettings settings;
    settings.enabled = true;
    settings.port = occupied.serverPort();
    win->Receiver().Network().Apply(settings);
    // The server from SetUp is gone as well: a failed change does not fall back to the earlier
    // settings.
    EXPECT_EQ(win->Receiver().Network().Server(), nullptr);
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_TRUE(dialogs->errors[0].contains(QString::number(settings.port)))
        << dialogs->errors[0].toStdString();
    // The failure is reported as a general error and is not mixed with those in portErrors.
    EXPECT_TRUE(dialogs->portErrors.empty());
    // Given again, it is tried again.
    occupied.close();
    // These are the settings given before, yet they are not passed over as unchanged, since no
    // server is running. With the port released, the same call now succeeds.
    win->Receiver().Network().Apply(settings);
    ASSERT_NE(win->Receiver().Network().Server(), nullptr);
    EXPECT_EQ(win->Receiver().Network().Server()->Port(), settings.port);
    // Switched off: nothing listens, nothing is said.
    settings.enabled = false;
    win->Receiver().Network().Apply(settings);
    EXPECT_EQ(win->Receiver().Network().Server(), nullptr);
    // Still the single message from the failed attempt.
    EXPECT_EQ(dialogs->errors.size(), 1u);
    // A key press still reaches the line with the network switched off.
    testsupport::TuneKey(win->Receiver(), 1);
    EXPECT_FALSE(port->writes().isEmpty());
}

}  // namespace
