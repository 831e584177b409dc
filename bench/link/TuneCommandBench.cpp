// Building the tuning command from the receiver state: the hot path of every knob
// notch and every sweep step.
#include <benchmark/benchmark.h>

#include "receiver/model/ReceiverState.h"
#include "receiver/protocol/RadioCommands.h"
#include "receiver/protocol/TuningWords.h"

namespace {

void BM_TuneCommand(benchmark::State& bench) {
    ReceiverState s;
    s.radio_freq = 14.2;
    s.Mode = '1';
    s.m_FilterNumber = 16;
    s.m_RitActive = 1;
    s.m_RitFreq = 100;
    s.m_FrequencyAdjustment = 20;
    const char modes[] = "0123456";
    int i = 0;
    for (auto _ : bench) {
        s.radio_freq = 14.2 + (i & 1023) * 0.00001;
        s.Mode = modes[i % 7];
        ++i;
        const radiolink::RadioCommand cmd = radiolink::TuneCommand(s);
        benchmark::DoNotOptimize(cmd);
    }
}
BENCHMARK(BM_TuneCommand);

void BM_TuningWordsOnly(benchmark::State& bench) {
    ReceiverState s;
    s.radio_freq = 7.1;
    s.Mode = '2';
    s.m_FilterNumber = 16;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(radiolink::ComputeTuningWords(s));
    }
}
BENCHMARK(BM_TuningWordsOnly);

}  // namespace
