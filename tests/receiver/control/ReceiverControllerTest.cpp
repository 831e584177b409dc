// The receiver's behaviour at its own seam: the controller on the fake port, with no
// window and no front panel, under a core application.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "receiver/control/ReceiverController.h"
#include "receiver/model/PanelValues.h"
#include "receiver/model/TunableBoundaries.h"
#include "receiver/protocol/FilterTable.h"
#include "receiver/protocol/RadioCommands.h"
#include "services/exchange/ExchangeRecord.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationRecall.h"
#include "services/network/RigctlSession.h"
#include "support/FakeSerialPort.h"
#include "support/PanelRequests.h"
#include "support/StartupBytes.h"

namespace {

using Kind = radio::Notice::Kind;
const QByteArray kDefaultStartup = QByteArray::fromStdString(testsupport::DefaultStartupBytes());

class ReceiverControllerTest : public ::testing::Test {
  protected:
    // A controller in `dir` on a fake port, its notices recorded; started unless asked
    // not to.
    void Make(const QByteArray& settings = {}, bool retry = false) {
        if (!settings.isEmpty()) {
            QFile f(dir.filePath("varnel.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(settings);
        }
        radio::ReceiverController::Options options;
        options.workingDirectory = dir.path();
        auto fake = std::make_unique<radiolink::FakeSerialPort>();
        port = fake.get();
        options.port = std::move(fake);
        options.retryUnopenedPort = retry;
        options.clock = [this] { return now; };
        rx = std::make_unique<radio::ReceiverController>(std::move(options));
        QObject::connect(rx.get(), &radio::ReceiverController::notice,
                         [this](const radio::Notice& n) {
                             notices.push_back(n.kind);
                             texts.push_back(n.text);
                         });
        rx->ReadStartSettings();
        rx->ApplyOperatingStatus();
    }
    void Start(const QByteArray& settings = {}) {
        Make(settings);
        rx->StartReceiver();
    }
    bool Told(Kind kind) const {
        return std::find(notices.begin(), notices.end(), kind) != notices.end();
    }

    QTemporaryDir dir;
    ReceiverPresence::Clock::time_point now = ReceiverPresence::Clock::now();
    radiolink::FakeSerialPort* port = nullptr;
    std::unique_ptr<radio::ReceiverController> rx;
    std::vector<Kind> notices;
    std::vector<QString> texts;
};

TEST_F(ReceiverControllerTest, StartsWithoutAWindowAndSaysWhatItDoes) {
    Start();
    EXPECT_EQ(port->written(), kDefaultStartup);
    EXPECT_EQ(rx->State().m_bRadioMode, 1);
    EXPECT_TRUE(rx->Poll().Running());
    EXPECT_EQ(rx->Poll().Timer().interval(), 100);
    EXPECT_TRUE(rx->Exchange().Timer().isActive());
    EXPECT_EQ(notices,
              (std::vector<Kind>{Kind::PortOpened, Kind::CheckingConnection, Kind::Initializing}));

    // What is said while nobody listens is kept for the first who asks, once.
    radio::ReceiverController::Options options;
    options.workingDirectory = dir.path();
    options.port = std::make_unique<radiolink::FakeSerialPort>();
    radio::ReceiverController quiet(std::move(options));
    quiet.ReadStartSettings();
    quiet.ApplyOperatingStatus();
    quiet.StartReceiver();
    std::vector<Kind> unheard;
    for (const radio::Notice& n : quiet.TakeUnheardNotices())
        unheard.push_back(n.kind);
    EXPECT_EQ(unheard, notices);
    EXPECT_TRUE(quiet.TakeUnheardNotices().empty());
}

// On a line paced at 1200 baud the whole start-up is with the port before the program
// returns to its event loop: a window built meanwhile cannot hold it up. The signal
// poll's first request follows once the line has carried it.
TEST_F(ReceiverControllerTest, TheStartUpIsWithThePortBeforeTheEventLoopRuns) {
    Make();
    port->setByteTimeNs(radiolink::ISerialPort::kLineByteTimeNs);
    QElapsedTimer since;
    qint64 requestedAt = -1;
    QObject::connect(&rx->Link(), &radiolink::SerialLink::commandWritten,
                     [&](const QByteArray& command) {
                         if (command == "X\r" && requestedAt < 0)
                             requestedAt = since.elapsed();
                     });
    since.start();
    rx->StartReceiver();
    EXPECT_EQ(port->written(), kDefaultStartup);
    EXPECT_EQ(rx->Link().queuedCommands(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(requestedAt >= 0, 2000);
    EXPECT_GE(requestedAt, 225) << "27 bytes take 225 ms at 1200 baud";
    EXPECT_EQ(port->written(), kDefaultStartup + "X\r");
}

TEST_F(ReceiverControllerTest, APortThatDoesNotOpenIsToldWithoutAnInitialisingNotice) {
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "waited for" : "given up");
        notices.clear();
        Make({}, retry);
        port->setOpenResult(radiolink::ISerialPort::OpenResult::Unavailable);
        rx->StartReceiver();
        EXPECT_TRUE(Told(Kind::PortError));
        EXPECT_FALSE(Told(Kind::Initializing));
        EXPECT_FALSE(Told(Kind::CheckingConnection));
        EXPECT_TRUE(port->written().isEmpty());
        EXPECT_EQ(rx->Port().Disconnected(), retry);
        EXPECT_EQ(Told(Kind::PortRetrying), retry);
        EXPECT_EQ(rx->Port().Retrying(), retry);
        // The views say the line is away, not that the receiver does not answer.
        EXPECT_EQ(rx->Presence().Status(), LinkStatus::Disconnected);
        rx->Poll().Tick();
        EXPECT_EQ(rx->Presence().Status(), LinkStatus::Disconnected);

        // The receiver is switched on: a port waited for opens by itself and the
        // receiver gets the whole start-up.
        port->setOpenResult(radiolink::ISerialPort::OpenResult::Ok);
        QTest::qWait(700);
        if (retry) {
            EXPECT_TRUE(Told(Kind::PortOpened));
            EXPECT_FALSE(rx->Port().Disconnected());
            EXPECT_FALSE(rx->Port().Retrying());
            EXPECT_EQ(port->written().left(kDefaultStartup.size()), kDefaultStartup);
            EXPECT_NE(rx->Presence().Status(), LinkStatus::Disconnected);
        } else {
            EXPECT_TRUE(port->written().isEmpty());
            EXPECT_EQ(rx->Presence().Status(), LinkStatus::Disconnected);
            // The operator picks the port again, now that it is there.
            rx->UsePort(QStringLiteral("/dev/ttyUSB0"));
            EXPECT_NE(rx->Presence().Status(), LinkStatus::Disconnected);
        }
        rx.reset();
    }
}

TEST_F(ReceiverControllerTest, AReceiverThatNeverAnswersIsNoReplyUntilItsFirstReading) {
    Start();
    std::vector<LinkStatus> told;
    QObject::connect(rx.get(), &radio::ReceiverController::linkStatusChanged,
                     [&told](LinkStatus s) { told.push_back(s); });
    net::RigctlSession client(rx->Network().Host());
    const auto ask = [&client](const char* line) { return client.Handle(line).text; };
    EXPECT_EQ(ask("l STRENGTH"), "RPRT -11\n");  // nothing read yet

    port->feed(QByteArray::fromHex("5802000d"));  // S9+6 dB, then the receiver is switched off
    EXPECT_EQ(ask("l STRENGTH"), "6\n");
    notices.clear();
    for (int tick = 1; tick <= 10; ++tick) {
        rx->Poll().Tick();
        ASSERT_TRUE(told.empty()) << tick;
        ASSERT_EQ(ask("\\get_powerstat"), "1\n") << tick;
    }
    rx->Poll().Tick();  // the eleventh tick without a reply
    EXPECT_EQ(told, std::vector<LinkStatus>{LinkStatus::NoReply});
    EXPECT_EQ(rx->Presence().Status(), LinkStatus::NoReply);
    EXPECT_FALSE(rx->Port().Disconnected());
    EXPECT_EQ(rx->Decoder().peaksmeter, 1);
    EXPECT_EQ(ask("\\get_powerstat"), "0\n");
    now += std::chrono::milliseconds(1999);
    EXPECT_EQ(ask("l STRENGTH"), "6\n");
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(ask("l STRENGTH"), "RPRT -11\n");
    for (int tick = 0; tick < 30; ++tick)
        rx->Poll().Tick();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(notices.empty());  // quietly: nothing to say while it is silent

    // It is switched on again: its first reading ends the silence at once, and the
    // next tick gives it the whole state, without the notice.
    port->feed(QByteArray::fromHex("5800100d"));
    EXPECT_EQ(told, (std::vector<LinkStatus>{LinkStatus::NoReply, LinkStatus::Answering}));
    EXPECT_EQ(ask("\\get_powerstat"), "1\n");
    EXPECT_EQ(ask("l STRENGTH"), "-24\n");
    port->clearWritten();
    rx->Poll().Tick();
    EXPECT_EQ(port->written(), kDefaultStartup + QByteArray("X\r"));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(told.size(), 2u);

    // A lost line is off as well, and told apart.
    port->setUnplugged(true);
    EXPECT_EQ(told.back(), LinkStatus::Disconnected);
    EXPECT_EQ(ask("\\get_powerstat"), "0\n");
    // So is a port that did not open.
    port->setUnplugged(false);
    port->setOpenResult(radiolink::ISerialPort::OpenResult::Unavailable);
    rx->UsePort(QStringLiteral("COM7"));
    EXPECT_EQ(rx->State().idCommDev, -1);
    EXPECT_EQ(ask("\\get_powerstat"), "0\n");
}

// A request as a value, from another program (network control): each reaches the
// receiver with its command, and `changed` names what it changed.
receiver::Request FromNetwork(const std::function<void(receiver::Request&)>& fill) {
    receiver::Request r;
    r.origin = receiver::Origin::Network;
    fill(r);
    return r;
}

TEST_F(ReceiverControllerTest, EveryRequestReachesTheReceiverWithoutAFrontPanel) {
    using receiver::ChangeSet;
    struct Case {
        const char* what;
        std::function<bool(radio::ReceiverController&)> request;
        std::function<void(const ReceiverState&)> check;
        QByteArray commands;  // the first byte of every command sent, in order
        uint32_t changed;     // what `changed` tells (submitted requests only)
    };
    auto submit = [](std::function<void(receiver::Request&)> fill) {
        return [fill](radio::ReceiverController& r) { return r.Submit(FromNetwork(fill)); };
    };
    const Case cases[] = {
        {"VFO A", submit([](auto& r) {
             r.vfoAFreq = 7.1;
             r.storeLeftBand = true;
         }),
         [](const ReceiverState& s) { EXPECT_DOUBLE_EQ(s.radio_freq, 7.1); }, "N",
         ChangeSet::Frequency | ChangeSet::Band},  // into the 40 m band's register
        {"VFO B is only remembered", submit([](auto& r) { r.vfoBFreq = 9.58; }),
         [](const ReceiverState& s) { EXPECT_DOUBLE_EQ(s.Opp_radio_freq, 9.58); }, "",
         ChangeSet::VfoB},
        {"mode, filter kept", submit([](auto& r) { r.vfoAMode = '1'; }),
         [](const ReceiverState& s) {
             EXPECT_EQ(s.Mode, '1');
             EXPECT_EQ(s.m_FilterNumber, 1);
         },
         "MN", ChangeSet::Mode},
        {"mode and filter", submit([](auto& r) {
             r.vfoAMode = '3';
             r.filter = 16;
         }),
         [](const ReceiverState& s) {
             EXPECT_EQ(s.Mode, '3');
             EXPECT_EQ(s.m_FilterNumber, 16);
         },
         "MNWN", ChangeSet::Mode | ChangeSet::Filter},
        {"volume", submit([](auto& r) { r.volume = 30; }),
         [](const ReceiverState& s) { EXPECT_EQ(s.Volume, 30); }, "V", ChangeSet::Volume},
        {"mute", submit([](auto& r) { r.muted = true; }),
         [](const ReceiverState& s) { EXPECT_EQ(s.MuteStatus, 1); }, "VA", ChangeSet::Mute},
        {"a mode key brings its step and filter, and the frequency goes onto the step",
         [](auto& r) {
             r.Submit(FromNetwork([](auto& q) { q.vfoAFreq = 7.062347; }));
             receiver::Request key;
             key.origin = receiver::Origin::Keys;
             key.chooseMode = '2';
             return r.Submit(key);
         },
         [](const ReceiverState& s) {
             EXPECT_EQ(s.Mode, '2');
             EXPECT_EQ(s.TuneStep, 10.0);
             EXPECT_EQ(s.m_FilterNumber, 28);  // the eighth filter button's
             EXPECT_DOUBLE_EQ(s.radio_freq, 7.06235);
         },
         // The typed frequency, then the mode with the frequency on its step, then
         // the mode's filter: as the front panel's mode buttons send it.
         "NMNNW",
         ChangeSet::Frequency | ChangeSet::Mode | ChangeSet::Filter | ChangeSet::Step |
             ChangeSet::Band},
        {"another program's request takes the band plan's mode",
         [](auto& r) {
             receiver::Request q;
             q.origin = receiver::Origin::Exchange;
             q.vfoAFreq = 14.25;
             q.modeByBandPlan = true;
             return r.Submit(q);
         },
         [](const ReceiverState& s) {
             EXPECT_DOUBLE_EQ(s.radio_freq, 14.25);
             EXPECT_EQ(s.Mode, '1');
             EXPECT_EQ(s.TuneStep, 10.0);
         },
         "MNNWN",
         ChangeSet::Frequency | ChangeSet::Mode | ChangeSet::Filter | ChangeSet::Step |
             ChangeSet::Band},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start("[OPERATING STATUS]\r\nSSBSTEP=10\r\nSSB FILTER POSITION=8\r\n");
        port->clearWritten();
        uint32_t told = 0;
        QObject::connect(rx.get(), &radio::ReceiverController::changed,
                         [&told](receiver::ChangeSet changes) { told |= changes.parts; });
        EXPECT_TRUE(c.request(*rx));
        c.check(rx->State());
        QByteArray firsts;
        for (const QByteArray& w : port->writes())
            firsts.append(w.at(0));
        EXPECT_EQ(firsts, c.commands) << port->written().toHex(' ').toStdString();
        EXPECT_EQ(told, c.changed);
        rx.reset();
    }

    // Before the receiver has been initialised nothing is taken.
    Make();
    EXPECT_FALSE(rx->Submit(FromNetwork([](auto& r) { r.vfoAFreq = 7.1; })));
    EXPECT_FALSE(rx->Submit(FromNetwork([](auto& r) { r.vfoAMode = '1'; })));
    EXPECT_FALSE(rx->Submit(FromNetwork([](auto& r) { r.volume = 30; })));
    EXPECT_FALSE(rx->Submit(FromNetwork([](auto& r) { r.muted = true; })));
    EXPECT_TRUE(port->written().isEmpty());
}

// The guards are the receiver's, whoever asks: before the receiver has been initialised
// no origin's request is taken, nothing is written to the state and nothing goes out;
// only what the receiver keeps without a command (the line level, the manual-mode
// switch) is kept for later, and the mute is switched over as the panel's Mute button
// does.
TEST_F(ReceiverControllerTest, NoOriginReachesAReceiverNotYetInitialised) {
    using receiver::Origin;
    using receiver::Request;
    auto of = [](Origin origin, std::function<void(Request&)> fill) {
        Request r;
        r.origin = origin;
        fill(r);
        return r;
    };
    const struct Case {
        const char* what;
        Request request;
    } cases[] = {
        {"a tuning key", of(Origin::Keys, [](Request& r) { r.tuneSteps = 1; })},
        {"a volume key", of(Origin::Keys, [](Request& r) { r.volumeChange = 1; })},
        {"a mode key", of(Origin::Keys, [](Request& r) { r.chooseMode = '1'; })},
        {"a recalled memory", of(Origin::Memory,
                                 [](Request& r) {
                                     r.vfoAFreq = 9.41;
                                     r.vfoAMode = '0';
                                 })},
        {"the exchange file", of(Origin::Exchange, [](Request& r) { r.vfoAFreq = 9.41; })},
        {"the time stations open",
         of(Origin::TimeStations,
            [](Request& r) { r.timeStations = Request::TimeStations::Open; })},
        {"a time station", of(Origin::TimeStations,
                              [](Request& r) {
                                  r.timeStations = Request::TimeStations::Tune;
                                  r.vfoAFreq = 10.0;
                              })},
        {"the sweep plot", of(Origin::Plot, [](Request& r) { r.vfoAFreq = 9.41; })},
        {"the web panel", of(Origin::Web, [](Request& r) { r.vfoAFreq = 9.41; })},
        {"the panel's knob", fromPanel::Frequency(9.41)},
        {"the panel's band button", fromPanel::Band(12)},
        {"the panel's volume", fromPanel::Volume(20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        const ReceiverState before = rx->Now();
        EXPECT_FALSE(rx->Submit(c.request));
        EXPECT_EQ(receiver::ChangesBetween(before, rx->Now()).parts, 0u);
        EXPECT_DOUBLE_EQ(rx->Now().radio_freq, before.radio_freq);
        EXPECT_TRUE(port->written().isEmpty()) << port->written().toHex(' ').toStdString();
        rx.reset();
    }

    Make();
    Request kept = fromPanel::LineLevel(20);
    kept.manualMode = true;
    EXPECT_FALSE(rx->Submit(kept));
    EXPECT_EQ(rx->Now().g_line, 20);
    EXPECT_EQ(rx->Now().g_line_changed, 1);
    EXPECT_EQ(rx->Now().g_manual_mode, 1);
    EXPECT_TRUE(port->written().isEmpty());
    Request mute;
    mute.origin = Origin::Keys;
    mute.toggleMute = true;
    EXPECT_TRUE(rx->Submit(mute));
    EXPECT_EQ(rx->Now().MuteStatus, 1);
}

// A change made without a request (a sweep's point, say) is told too, soon after, once
// anybody listens; a request's at once, the front panel's as any other.
TEST_F(ReceiverControllerTest, EveryChangeIsToldWhetherOrNotItCameAsARequest) {
    Start("");
    std::vector<uint32_t> told;
    QObject::connect(rx.get(), &radio::ReceiverController::changed,
                     [&told](receiver::ChangeSet c) { told.push_back(c.parts); });
    rx->State().TuneStep = 10.0;  // no request: nothing goes out
    EXPECT_TRUE(told.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 5000));
    EXPECT_EQ(told, std::vector<uint32_t>{receiver::ChangeSet::Step});
    told.clear();
    EXPECT_TRUE(rx->Submit(FromNetwork([](auto& r) { r.volume = 40; })));
    EXPECT_EQ(told, std::vector<uint32_t>{receiver::ChangeSet::Volume});
    told.clear();
    EXPECT_TRUE(rx->Submit(fromPanel::Step(100.0)));
    EXPECT_EQ(told, std::vector<uint32_t>{receiver::ChangeSet::Step});
    // Nothing new: nothing told.
    QTest::qWait(3 * radio::ReceiverController::kChangeWatchMs);
    EXPECT_EQ(told.size(), 1u);
}

// The operator's requests from a view: each sends the one command its change calls
// for, or none when nothing the receiver hears changes, and keeps the state.
TEST_F(ReceiverControllerTest, AnOperatorsRequestSendsOnlyWhatItChanges) {
    using radiolink::RadioCommand;
    auto bytes = [](const RadioCommand& c) {
        return QByteArray(reinterpret_cast<const char*>(c.data()), c.size());
    };
    PanelOffsets ritOn;
    ritOn.ritOn = 1;
    ritOn.ritOffset = 500;
    PanelOffsets pbtOffsetOnly;
    pbtOffsetOnly.pbtOffset = -300;
    PanelOffsets xitAndPbt;
    xitAndPbt.xitOn = 1;
    xitAndPbt.xitOffset = 40;
    xitAndPbt.pbtOn = 1;
    xitAndPbt.pbtOffset = 2000;
    PanelOffsets squelchOnly;
    squelchOnly.sqlOn = 1;
    struct Case {
        const char* what;
        std::function<void(radio::ReceiverController&)> request;
        std::function<QByteArray(const ReceiverState&)> wire;
        std::function<void(const ReceiverState&)> check;
    };
    const Case cases[] = {
        {"the knob's frequency",
         [](radio::ReceiverController& h) { h.Submit(fromPanel::Frequency(7.1025)); },
         [&](const ReceiverState& s) { return bytes(radiolink::TuneCommand(s)); },
         [](const ReceiverState& s) { EXPECT_DOUBLE_EQ(s.radio_freq, 7.1025); }},
        {"the frequency the receiver has already",
         [](radio::ReceiverController& h) { h.Submit(fromPanel::Frequency(15.0)); },
         [](const ReceiverState&) { return QByteArray(); },
         [](const ReceiverState& s) { EXPECT_DOUBLE_EQ(s.radio_freq, 15.0); }},
        {"a step is only remembered",
         [](radio::ReceiverController& h) { h.Submit(fromPanel::Step(2500)); },
         [](const ReceiverState&) { return QByteArray(); },
         [](const ReceiverState& s) { EXPECT_EQ(s.TuneStep, 2500.0); }},
        {"a filter: the tuning words for its passband, then the filter",
         [](radio::ReceiverController& h) { h.Submit(fromPanel::Filter(7)); },
         [&](const ReceiverState& s) {
             return bytes(radiolink::TuneCommand(s)) + bytes(radiolink::FilterCommand(7));
         },
         [](const ReceiverState& s) { EXPECT_EQ(s.m_FilterNumber, 7); }},
        {"AGC fast", [](radio::ReceiverController& h) { h.Submit(fromPanel::Agc('3')); },
         [&](const ReceiverState&) { return bytes(radiolink::AgcCommand('3')); },
         [](const ReceiverState& s) { EXPECT_EQ(s.AgcMode, '3'); }},
        {"the VFOs exchanged: each mode that changed, then the tuning words",
         [this](radio::ReceiverController& t) {
             t.Submit(fromPanel::Vfos({9.58, 15.0, '3', '2', rx->State().m_FilterNumber}));
         },
         [&](const ReceiverState& s) {
             return bytes(radiolink::ModeCommand('3')) + bytes(radiolink::ModeCommand('3')) +
                    bytes(radiolink::TuneCommand(s));
         },
         [](const ReceiverState& s) {
             EXPECT_DOUBLE_EQ(s.radio_freq, 9.58);
             EXPECT_DOUBLE_EQ(s.Opp_radio_freq, 15.0);
             EXPECT_EQ(s.Mode, '3');
             EXPECT_EQ(s.OppMode, '2');
         }},
        {"the VFOs exchanged with another filter: modes, filter, tuning words",
         [this](radio::ReceiverController& t) {
             t.Submit(fromPanel::Vfos({9.58, 15.0, '3', rx->State().Mode, 7}));
         },
         [&](const ReceiverState& s) {
             return bytes(radiolink::ModeCommand('3')) + bytes(radiolink::TuneCommand(s)) +
                    bytes(radiolink::FilterCommand(7)) + bytes(radiolink::TuneCommand(s));
         },
         [](const ReceiverState& s) { EXPECT_EQ(s.m_FilterNumber, 7); }},
        {"split is only remembered",
         [](radio::ReceiverController& h) { h.Submit(fromPanel::Split(true)); },
         [](const ReceiverState&) { return QByteArray(); },
         [](const ReceiverState& s) { EXPECT_EQ(s.SplitMode, 1); }},
        {"volume", [](radio::ReceiverController& h) { h.Submit(fromPanel::Volume(30)); },
         [&](const ReceiverState&) { return bytes(radiolink::VolumeCommand(30)); },
         [](const ReceiverState& s) { EXPECT_EQ(s.Volume, 30); }},
        {"volume twice: the second is the receiver's already",
         [](radio::ReceiverController& h) {
             h.Submit(fromPanel::Volume(12));
             h.Submit(fromPanel::Volume(12));
         },
         [&](const ReceiverState&) { return bytes(radiolink::VolumeCommand(12)); },
         [](const ReceiverState& s) { EXPECT_EQ(s.Volume, 12); }},
        {"line level", [](radio::ReceiverController& h) { h.Submit(fromPanel::LineLevel(20)); },
         [&](const ReceiverState&) { return bytes(radiolink::LineLevelCommand(20)); },
         [](const ReceiverState& s) {
             EXPECT_EQ(s.g_line, 20);
             EXPECT_EQ(s.g_line_changed, 0);
         }},
        {"RIT on with an offset",
         [&](radio::ReceiverController& h) { h.Submit(fromPanel::Offsets(ritOn)); },
         [&](const ReceiverState& s) { return bytes(radiolink::TuneCommand(s)); },
         [](const ReceiverState& s) {
             EXPECT_EQ(s.m_RitActive, 1);
             EXPECT_EQ(s.m_RitFreq, 500);
         }},
        {"a PBT offset while PBT is off",
         [&](radio::ReceiverController& h) { h.Submit(fromPanel::Offsets(pbtOffsetOnly)); },
         [&](const ReceiverState& s) { return bytes(radiolink::TuneCommand(s)); },
         [](const ReceiverState& s) {
             EXPECT_EQ(s.m_PbtActive, 0);
             EXPECT_EQ(s.m_PbtFreq, -300);
         }},
        {"XIT and PBT at once: one tuning command",
         [&](radio::ReceiverController& h) { h.Submit(fromPanel::Offsets(xitAndPbt)); },
         [&](const ReceiverState& s) { return bytes(radiolink::TuneCommand(s)); },
         [](const ReceiverState& s) {
             EXPECT_EQ(s.m_XitActive, 1);
             EXPECT_EQ(s.m_XitFreq, 40);
             EXPECT_EQ(s.m_PbtActive, 1);
             EXPECT_EQ(s.m_PbtFreq, 2000);
         }},
        {"the squelch switch is only remembered",
         [&](radio::ReceiverController& h) { h.Submit(fromPanel::Offsets(squelchOnly)); },
         [](const ReceiverState&) { return QByteArray(); },
         [](const ReceiverState& s) { EXPECT_EQ(s.m_SqlActive, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        rx->Submit(fromPanel::Offsets({}));  // no offsets to start from
        const ReceiverState& s = rx->State();
        rx->Submit(fromPanel::Vfos(
            {s.radio_freq, 9.58, s.Mode, s.Mode, s.m_FilterNumber}));  // B = A's mode
        port->clearWritten();
        c.request(*rx);
        c.check(rx->State());
        EXPECT_EQ(port->written(), c.wire(rx->State())) << port->written().toHex(' ').toStdString();
        rx.reset();
    }

    // Before the receiver has been initialised nothing goes out; the line level is
    // kept for the first change the receiver takes.
    Make();
    rx->Submit(fromPanel::Volume(30));
    rx->Submit(fromPanel::Offsets(ritOn));
    rx->Submit(fromPanel::Frequency(7.1));
    rx->Submit(fromPanel::Filter(7));
    rx->Submit(fromPanel::Agc('3'));
    rx->Submit(fromPanel::LineLevel(20));
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_DOUBLE_EQ(rx->State().radio_freq, 15.0);
    EXPECT_EQ(rx->State().m_RitActive, 0);
    EXPECT_EQ(rx->State().g_line, 20);
    EXPECT_EQ(rx->State().g_line_changed, 1);
}

TEST_F(ReceiverControllerTest, ABandRegisterKeepsVfoBOnlyWhileSplitIsOn) {
    Start();
    const HamBandTable& bands = rx->HamBands();
    const int left = FindHamBand(bands, rx->State().radio_freq);
    ASSERT_GE(left, 0);
    ASSERT_TRUE(rx->Submit(FromNetwork([](auto& r) { r.vfoBFreq = 9.58; })));
    rx->Submit(fromPanel::Split(true));
    EXPECT_EQ(rx->State().SplitMode, 1);
    ASSERT_TRUE(rx->Submit(FromNetwork([](auto& r) {
        r.vfoAFreq = 7.1;
        r.storeLeftBand = true;
    })));
    EXPECT_DOUBLE_EQ(bands[static_cast<size_t>(left)].Frequency, 15.0);
    EXPECT_DOUBLE_EQ(bands[static_cast<size_t>(left)].OppFrequency, 9.58);

    rx->Submit(fromPanel::Split(false));
    EXPECT_EQ(rx->State().SplitMode, 0);
    const int forty = FindHamBand(bands, 7.1);
    ASSERT_GE(forty, 0);
    ASSERT_TRUE(rx->Submit(FromNetwork([](auto& r) {
        r.vfoAFreq = 15.0;
        r.storeLeftBand = true;
    })));
    EXPECT_DOUBLE_EQ(bands[static_cast<size_t>(forty)].Frequency, 7.1);
    EXPECT_DOUBLE_EQ(bands[static_cast<size_t>(forty)].OppFrequency, 0.0);
}

TEST_F(ReceiverControllerTest, TheExchangeFileIsWatchedOnItsOwnTimer) {
    Start();
    port->clearWritten();
    QByteArray record(37, ' ');
    record[0] = 'Y';
    record.replace(1, 7, "1420000");
    record[8] = '1';
    record[12] = 5;
    QFile f(dir.filePath("ftran.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(record);
    f.close();
    EXPECT_EQ(rx->Exchange().Timer().interval(), 1000);
    rx->Exchange().Check();
    EXPECT_DOUBLE_EQ(rx->State().radio_freq, 14.2);
    EXPECT_EQ(rx->State().Mode, '1');
    EXPECT_EQ(rx->State().m_FilterNumber, 5);
    EXPECT_EQ(rx->Exchange().Timer().interval(), 250);
    const QByteArray wire = port->written();
    EXPECT_GE(wire.indexOf("M1\r"), 0);
    EXPECT_GE(wire.indexOf(QByteArray("W") + char(radiolink::FilterCode(5)) + '\r'), 0);
}

// Whoever asks from outside (a network client, another program through the exchange
// file, the memory list), the receiver takes the same frequencies.
TEST_F(ReceiverControllerTest, EveryOutsideRequestTakesTheFrequenciesTheReceiverCanTune) {
    Start();
    net::RigctlSession client(rx->Network().Host());
    const auto exchange = [this](char state, const std::array<char, 7>& digits) {
        QByteArray record(exchange::kRecordSize, ' ');
        record[0] = state;
        record.replace(1, 7, QByteArray(digits.data(), 7));
        record[8] = '0';
        record[12] = 2;
        QFile f(dir.filePath("ftran.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(record);
        f.close();
        rx->Exchange().Check();
    };
    const std::vector<std::pair<const char*, std::function<void(double)>>> origins = {
        {"network", [&client](double mhz) { client.Handle("F " + tunable::Hz(mhz)); }},
        {"exchange N",
         [&exchange](double mhz) { exchange('N', *exchange::ExportFrequencyDigits(mhz)); }},
        {"exchange Y",
         [&exchange](double mhz) { exchange('Y', *exchange::ExportFrequencyDigits(mhz)); }},
        {"memory recall",
         [this](double mhz) {
             if (const auto r = RecallRequest(CurrentStation{"Edge", mhz, "AM", ""}, rx->Now())) {
                 rx->Submit(*r);
             }
         }},
    };
    for (const tunable::Case& c : tunable::kBoundaries) {
        const auto digits = exchange::ExportFrequencyDigits(c.mhz);
        exchange::Record record{};
        if (digits) {
            std::copy(digits->begin(), digits->end(), record.begin() + exchange::kFrequencyOffset);
        }
        // What the exchange file can say: 10 Hz steps, two digits of MHz.
        const bool inRecord = digits && exchange::RequestFrequency(record) == c.mhz;
        for (const auto& [origin, request] : origins) {
            if (!inRecord && std::string(origin).rfind("exchange", 0) == 0) {
                continue;
            }
            ASSERT_TRUE(rx->Submit(FromNetwork([](auto& r) { r.vfoAFreq = 9.0; })));
            request(c.mhz);
            const double now = rx->State().radio_freq;
            if (std::string(origin) == "exchange N" && c.tunable) {
                // The band plan's mode puts the frequency onto its step, as the mode
                // buttons do.
                EXPECT_NEAR(now, c.mhz, 0.005) << origin << " " << c.mhz;
                EXPECT_NE(now, 9.0) << origin << " " << c.mhz;
            } else {
                EXPECT_DOUBLE_EQ(now, c.tunable ? c.mhz : 9.0) << origin << " " << c.mhz;
            }
        }
    }
}

// A front panel that records what the receiver shows on it.
class RecordingView : public IFrontPanel {
  public:
    QStringList calls;

    QWidget* Widget() override { return nullptr; }
    void EnableNotifications() override { calls << "EnableNotifications"; }
    void ShowFrequency(double f) override { calls << QString("ShowFrequency %1").arg(f); }
    void ShowMode(char m) override { calls << QString("ShowMode %1").arg(m); }
    void ShowFilter(int n) override { calls << QString("ShowFilter %1").arg(n); }
    void ShowVfoBFrequency(double f) override { calls << QString("ShowVfoBFrequency %1").arg(f); }
    void ShowVfoBMode(char m) override { calls << QString("ShowVfoBMode %1").arg(m); }
    void ShowStep(double step) override { calls << QString("ShowStep %1").arg(step); }
    void SetVolume(int) override {}
    void SetLineLevel(int) override {}
    void SetMute(int) override {}
    void ShowSignal(int32_t, int32_t) override {}
    void SetClocks(const QString&, const QString&) override {}
    void ClearBandButtons() override { calls << "ClearBandButtons"; }
    void SetStationName(const QString& name) override { calls << "Station " + name; }
    void CheckFilterHighlite(int n) override { calls << QString("CheckFilterHighlite %1").arg(n); }
    void ShowFilterButton(int, int) override {}
    void ShowManualMode(bool) override {}
    void MoveEncoder(int) override {}
    void StartFrequencyEntry(QChar) override {}
    void PostSplitToggle() override { calls << "PostSplitToggle"; }
    void ApplySettings(const OperatingSettings&) override {}
    void CaptureSettings(OperatingSettings&) const override {}
    void ToOstrel(bool) override {}
    void SetSwitchButtons(bool, bool, bool) override {}
};

// A station recalled from the memory list, wired as the main window wires it: the band
// left is stored, the station named, split switched off, then the tuning words, the
// mode, and the filter with its own tuning words ("N M N W"), as the list has always
// sent them; the station index has the last word on the readout.
TEST_F(ReceiverControllerTest, AMemoryRecallSendsTheTuningWordsModeAndFilterAsItAlwaysHas) {
    Start("[OPERATING STATUS]\r\nSSBSTEP=50\r\n");
    RecordingView view;
    ASSERT_TRUE(rx->Submit(fromPanel::Split(true)));
    rx->SetView(&view);
    CMemoryDocument memory(nullptr);
    memory.SetReceiver(&rx->Now(), [this](const receiver::Request& r) { return rx->Submit(r); });
    rx->SetStationIndex(&memory);
    // Another station stored first, within 500 Hz: the readout names it after the tune.
    StationList stations(2);
    stations[0].m_Name = "R Free";
    stations[0].m_Frequency = 9.4104;
    stations[1].m_Name = "Caf\xe9 9410";  // the memory's 8-bit text
    stations[1].m_Frequency = 9.41;
    memory.ReplaceStations(stations);

    ASSERT_TRUE(rx->Submit(FromNetwork([](auto& r) {
        r.vfoAFreq = 15.1234;
        r.vfoBFreq = 3.5;
    })));
    const ReceiverState before = rx->State();
    const int left = FindHamBand(rx->HamBands(), before.radio_freq);
    ASSERT_GE(left, 0);
    port->clearWritten();
    view.calls.clear();
    uint32_t told = 0;
    QObject::connect(rx.get(), &radio::ReceiverController::changed,
                     [&told](receiver::ChangeSet changes) { told |= changes.parts; });

    ASSERT_TRUE(memory.OnMemorySelect(CurrentStation{stations[1].m_Name, 9.41, "USB", "2.4 kHz"}));

    const ReceiverState& s = rx->State();
    EXPECT_DOUBLE_EQ(s.radio_freq, 9.41);
    EXPECT_EQ(s.Mode, '1');
    EXPECT_EQ(s.m_FilterNumber, 16);
    EXPECT_EQ(s.TuneStep, 50.0);
    EXPECT_DOUBLE_EQ(rx->HamBands()[static_cast<size_t>(left)].Frequency, 15.1234);
    // The first tuning words are built before the filter changes.
    ReceiverState first = s;
    first.m_FilterNumber = before.m_FilterNumber;
    ASSERT_NE(first.m_FilterNumber, 16);
    auto bytes = [](const radiolink::RadioCommand& c) {
        return QByteArray(reinterpret_cast<const char*>(c.data()), c.size());
    };
    EXPECT_EQ(port->written(),
              bytes(radiolink::TuneCommand(first)) + bytes(radiolink::ModeCommand('1')) +
                  bytes(radiolink::TuneCommand(s)) + bytes(radiolink::FilterCommand(16)))
        << port->written().toHex(' ').toStdString();
    const QStringList shown = {
        "ClearBandButtons",  // the band left
        "Station Caf\u00e9 9410",
        "PostSplitToggle",
        // The first tuning words: the band register the station lies in, and the
        // station index names the first station stored near it.
        "ClearBandButtons",
        "Station R Free",
        "CheckFilterHighlite 16",
        "EnableNotifications",
        "ShowMode 1",
        "ShowFrequency 9.41",
        "ShowFilter 16",
        "ShowVfoBFrequency 3.5",
        "ShowStep 50",
    };
    EXPECT_EQ(view.calls.join(", ").toStdString(), shown.join(", ").toStdString());
    const uint32_t expected = receiver::ChangeSet::Frequency | receiver::ChangeSet::Mode |
                              receiver::ChangeSet::Filter | receiver::ChangeSet::Step;
    EXPECT_EQ(told & expected, expected);

    // One the receiver cannot tune sends nothing and changes nothing.
    port->clearWritten();
    view.calls.clear();
    EXPECT_FALSE(memory.OnMemorySelect(CurrentStation{"Far", 40.0, "USB", "2.4 kHz"}));
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_DOUBLE_EQ(rx->State().radio_freq, 9.41);
    rx->SetStationIndex(nullptr);
    rx->SetView(nullptr);
}

TEST_F(ReceiverControllerTest, TheAcceptedExitMutesSavesAndSaysSo) {
    Start("[OPERATING STATUS]\r\nVFO-A FREQUENCY=09.580000\r\n[KEPT]\r\nUNKNOWN=1\r\n");
    rx->Submit(FromNetwork([](auto& r) {
        r.vfoAFreq = 7.1;
        r.storeLeftBand = true;
    }));
    port->clearWritten();
    QString error;
    EXPECT_TRUE(rx->FinishExit(true, &error));
    EXPECT_TRUE(port->written().contains(QByteArray("V\x00\x3F\rA\x00\x3F\r", 8)))
        << port->written().toHex(' ').toStdString();
    EXPECT_TRUE(Told(Kind::Saved));
    QFile saved(dir.filePath("varnel.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("VFO-A FREQUENCY=07.100000"));
    EXPECT_TRUE(text.contains("UNKNOWN=1"));
    EXPECT_FALSE(rx->Link().isOpen());
    rx.reset();

    // A settings file that cannot be replaced: said, with the reason, and the exit
    // goes on.
    notices.clear();
    ASSERT_TRUE(QFile::remove(dir.filePath("varnel.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("varnel.ini"));
    Start();
    EXPECT_FALSE(rx->FinishExit(false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(Told(Kind::SaveFailed));
    EXPECT_FALSE(Told(Kind::Saved));
    EXPECT_FALSE(rx->Link().isOpen());
}

// A settings file that is there but cannot be read: said at once, no port opened on
// the defaults' guess, and never written over, not even once it can be read again.
TEST_F(ReceiverControllerTest, AnUnreadableSettingsFileIsSaidAtStartAndNeverWrittenOver) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("varnel.ini"));
    Start();
    EXPECT_TRUE(Told(Kind::SettingsProblem));
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(
        texts.front().contains(dir.filePath("varnel.ini") + " could not be read (is a folder)"))
        << texts.front().toStdString();
    EXPECT_EQ(port->openCount(), 0);
    EXPECT_TRUE(port->written().isEmpty());
    EXPECT_EQ(rx->Presence().Status(), LinkStatus::Disconnected);

    // The operator's own choice of port is used.
    rx->UsePort(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(port->openCount(), 1);
    EXPECT_TRUE(port->written().startsWith(kDefaultStartup));

    // The file is readable by the exit: still not replaced by this session's defaults.
    ASSERT_TRUE(QDir(dir.path()).rmdir("varnel.ini"));
    QFile later(dir.filePath("varnel.ini"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write("[OPERATING STATUS]\nVFO-A FREQUENCY=09.580000\n");
    later.close();
    QString error;
    EXPECT_FALSE(rx->FinishExit(false, &error));
    EXPECT_TRUE(error.contains("could not be read at start (is a folder)")) << error.toStdString();
    EXPECT_TRUE(error.contains("not saved")) << error.toStdString();
    EXPECT_TRUE(Told(Kind::SaveFailed));
    ASSERT_TRUE(later.open(QIODevice::ReadOnly));
    EXPECT_EQ(later.readAll(), "[OPERATING STATUS]\nVFO-A FREQUENCY=09.580000\n");
}

// A memory file the settings name that is not there: said, and its name written back
// as it was (the disk it is on may be mounted by the next start).
TEST_F(ReceiverControllerTest, AMissingMemoryFileIsSaidAndItsNameKept) {
    const QByteArray name = dir.filePath("usb-stick/stations.rmf").toLocal8Bit();
    Start("[OPERATING STATUS]\nMEMORY FILE=" + name + "\n");
    ASSERT_EQ(texts.size(), notices.size());
    const auto problem = std::find(notices.begin(), notices.end(), Kind::SettingsProblem);
    ASSERT_NE(problem, notices.end());
    const QString text = texts[static_cast<size_t>(problem - notices.begin())];
    EXPECT_TRUE(text.contains("The memory file " + name + " named in the settings file"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("file not found")) << text.toStdString();
    EXPECT_EQ(port->openCount(), 1);  // nothing else held up

    QString error;
    ASSERT_TRUE(rx->FinishExit(false, &error)) << error.toStdString();
    QFile saved(dir.filePath("varnel.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("MEMORY FILE=" + name + "\n"));
}

}  // namespace

namespace {

TEST_F(ReceiverControllerTest,
       TheMeasurementHoldingTheReceiverKeepsTheSweepOutUntilTheOperatorTunes) {
    Start("");
    int ended = 0;
    ASSERT_TRUE(rx->Measuring().Acquire(radio::MeasuringKind::Survey, [&ended] { ++ended; }));
    rx->Sweep().Start(sweep::SweepParameters{7.0, 5000.0, 5, 5}, false);
    EXPECT_FALSE(rx->Now().m_bSweepActive);
    EXPECT_TRUE(rx->Measuring().HeldBy(radio::MeasuringKind::Survey));

    // Volume alone leaves the measurement alone; a key that retunes ends it.
    EXPECT_TRUE(rx->Submit(fromPanel::Volume(30)));
    EXPECT_EQ(ended, 0);
    receiver::Request knob;
    knob.origin = receiver::Origin::Keys;
    knob.tuneSteps = 1;
    EXPECT_TRUE(rx->Submit(knob));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rx->Measuring().Holder(), std::nullopt);
    rx->Sweep().Start(sweep::SweepParameters{7.0, 5000.0, 5, 5}, false);
    EXPECT_TRUE(rx->Now().m_bSweepActive);
    EXPECT_TRUE(rx->Measuring().HeldBy(radio::MeasuringKind::Sweep));
    EXPECT_TRUE(rx->Submit(fromPanel::Frequency(7.2)));
    EXPECT_FALSE(rx->Now().m_bSweepActive);
    EXPECT_EQ(rx->Measuring().Holder(), std::nullopt);
}

}  // namespace
