// The control core's work per event: a tuning change that changes nothing, a knob
// notch, a poll tick, and a whole signal reply through the main window with the
// traffic monitor hidden (ten of these a second must cost next to nothing).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "app/desktop/CMainWin.h"
#include "receiver/model/SignalPoll.h"
#include "receiver/model/TuningChange.h"
#include "receiver/protocol/RadioCommander.h"
#include "support/MainWinRig.h"

namespace {

struct Rig {
    ReceiverState state;
    int sent = 0;
    radiolink::RadioCommander radio{state, [this](const uint8_t*, int) { ++sent; }};
    Rig() {
        state.m_bRadioMode = 1;
        state.radio_freq = 14.2;
        state.Mode = '1';
        state.m_FilterNumber = 16;
        state.OppMode = '0';
        state.TuneStep = 10;
    }
};

void BM_TuningChangeNothingChanged(benchmark::State& s) {
    Rig rig;
    TuningChange change;
    change.vfoAFreq = 14.2;
    change.vfoAMode = '1';
    change.filter = 16;
    for (auto _ : s) {
        CarryTuningChange(rig.state, change, rig.radio);
    }
    benchmark::DoNotOptimize(rig.sent);
}
BENCHMARK(BM_TuningChangeNothingChanged);

void BM_TuningChangeKnobNotch(benchmark::State& s) {
    Rig rig;
    TuningChange change;
    for (auto _ : s) {
        change.vfoAFreq = rig.state.radio_freq + 0.00001;
        CarryTuningChange(rig.state, change, rig.radio);
    }
    benchmark::DoNotOptimize(rig.sent);
}
BENCHMARK(BM_TuningChangeKnobNotch);

void BM_PollTickAnswered(benchmark::State& s) {
    ReceiverState state;
    int requests = 0;
    SignalPoll poll(
        state, [] {},
        [&] {
            state.m_SMeterHoldOff = 1;
            ++requests;
        });
    for (auto _ : s) {
        poll.Tick();
        state.g_sent_smeter = 0;
        state.m_SMeterHoldOff = 0;
    }
    benchmark::DoNotOptimize(requests);
}
BENCHMARK(BM_PollTickAnswered);

// One poll cycle as the main window sees it: the request goes out (logged, monitor
// hidden), the reply comes in, is logged, decoded and fed to the meter.
void BM_MainWindowPollCycle(benchmark::State& s) {
    QTemporaryDir dir;
    CMainWin::Environment env;
    env.workingDirectory = dir.path();
    radiolink::FakeSerialPort* fake = testsupport::PutFakePort(env);
    env.dialogs = std::make_unique<testsupport::RecordingMainDialogs>();
    env.memoryDialogs = std::make_unique<testsupport::SilentMemoryDialogs>();
    CMainWin win(std::move(env));
    win.Receiver().Poll().Timer().stop();
    const QByteArray reply("X\x01\x23\r", 4);
    for (auto _ : s) {
        win.Receiver().Poll().Tick();
        fake->feed(reply);
        fake->clearWritten();
    }
    benchmark::DoNotOptimize(win.Receiver().State().smeterval);
}
BENCHMARK(BM_MainWindowPollCycle);

}  // namespace
