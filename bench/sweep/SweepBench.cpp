// How fast a sweep goes on a 1200-baud line, measured where it counts: at the receiver.
//
// The main window runs a "300 kHz" "One Pass" sweep (60 points, 5 settling readings)
// on the virtual receiver paced at 1200 baud, through the ordinary serial code. The
// receiver reports every command it carries out with the moment its last byte had
// crossed the line; a point's time is the interval between the tuning commands of two
// successive points as the receiver got them. The least a point can cost on the wire
// is 116.7 ms: the 8-byte tuning command, "X\r" and the 4-byte reply, 14 bytes of 10
// bits. The argument is the poll period: 100 ms is the program's own; 40 ms shows
// whether the pace still depends on the poll.
//
// Counters (all on the wire, at the receiver):
//   first_point_ms   from the first point's tune to the second's (the settling
//                    readings are taken at the first point)
//   ms_per_point     mean interval between the tunes of two successive points after
//                    that
//   median_ms        the pass's median interval (its steady pace)
//   min_ms, max_ms   the shortest and the longest of those intervals
//   late             intervals more than 5 ms over the pass's median, per pass
//   late_ms_per_pass what those intervals cost beyond the median, per pass
//   wire_ratio       ms_per_point / 116.7
//   settle_ms        from the receiver having a point's whole tuning command to it
//                    having the whole "X\r" that reads it (mean; at least the 16.7 ms
//                    of "X\r" itself)
//   pass_ms          from the first point's tune to the last one's
//   tunes, requests  tunes of sweep points and signal requests the receiver got per pass
// The late intervals of the last pass are listed on standard error by point number.
// On a pseudo-terminal the system adds a few milliseconds each way between the program
// and the virtual receiver, so the steady interval lies somewhat above the minimum.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "sim/TuningDecoder.h"
#include "sim/VirtualReceiverHost.h"
#include "support/MainWinRig.h"
#include "ui/sweep/CSweepPanel.h"

namespace {

using Clock = std::chrono::steady_clock;

// A tuning command to a point of the 9.5 .. 9.8 MHz window in AM: the operator's own
// tunes (USB, with its offset) lie between the points.
bool IsSweepPoint(const std::string& c) {
    if (c.size() != 8 || c[0] != 'N')
        return false;
    const auto word = [&](int at) {
        return static_cast<uint16_t>((static_cast<uint8_t>(c[at]) << 8) |
                                     static_cast<uint8_t>(c[at + 1]));
    };
    const double k = (sim::decodeTuningWords(word(1), word(3), word(5)).centreMHz - 9.5) / 0.005;
    return k > -0.5 && k < 59.5 && std::abs(k - std::round(k)) < 0.001;
}

constexpr double kByteMs = 10.0 * 1000.0 / 1200.0;  // one byte on the line
constexpr double kWireMinimumMs = 14 * kByteMs;     // N (8), "X\r" (2), its reply (4)
constexpr double kLateMs = 5.0;

struct Arrival {
    bool tune;  // a sweep point's tune, else a signal request
    double ms;
};

// What the receiver got, from its serving thread.
class Trace {
  public:
    void Add(const std::string& command, Clock::time_point at) {
        const bool tune = IsSweepPoint(command);
        if (!tune && command != "X\r")
            return;
        const double ms = std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recording)
            m_arrivals.push_back({tune, ms});
    }
    void Record(bool on) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recording = on;
        if (on)
            m_arrivals.clear();
    }
    std::vector<Arrival> Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }

  private:
    std::mutex m_mutex;
    bool m_recording = false;
    std::vector<Arrival> m_arrivals;
};

void BM_Sweep300kHzAt1200Baud(benchmark::State& s) {
    const int pollMs = static_cast<int>(s.range(0));
    Trace trace;
    sim::VirtualReceiverHost::Options options;  // paced at 1200 baud
    options.onCommand = [&trace](const std::string& c, Clock::time_point at) { trace.Add(c, at); };
    sim::VirtualReceiverHost receiver(options);
    std::string error;
    if (!receiver.start(&error)) {
        s.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir dir;
    const std::unique_ptr<CMainWin> window = testsupport::MainWinOnDevice(
        dir.path(), receiver.devicePath(),
        "[OPERATING STATUS]\nVFO-A FREQUENCY=09.650000\nVFO-A MODE=USB\n");
    CMainWin& win = *window;
    if (!QTest::qWaitFor([&] { return receiver.settings().signalRequests >= 3; }, 5000)) {
        s.SkipWithError("the virtual receiver did not answer");
        return;
    }
    win.Receiver().Poll().Timer().setInterval(pollMs);

    CSweepPanel& panel = *win.Windows().sweep;
    panel.RangeCombo()->setCurrentIndex(2);   // "300 kHz"
    panel.ThreshCombo()->setCurrentIndex(0);  // "One Pass"
    double intervalSum = 0.0, minMs = 1e9, maxMs = 0.0, lateMs = 0.0, settleSum = 0.0;
    double passSum = 0.0, tuneCount = 0.0, requestCount = 0.0, firstSum = 0.0, medianSum = 0.0;
    int intervals = 0, late = 0, settles = 0;
    std::string lastLate;
    for (auto _ : s) {
        trace.Record(true);
        const auto started = Clock::now();
        panel.SweepButton()->click();
        if (!QTest::qWaitFor([&] { return !win.Receiver().Sweep().Engine().Active(); }, 60000)) {
            s.SkipWithError("the sweep did not end");
            return;
        }
        s.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
        QTest::qWait(400);  // the restore reaches the receiver
        trace.Record(false);
        const std::vector<Arrival> got = trace.Take();
        std::vector<double> tunes;
        std::vector<double> requests;
        for (const Arrival& a : got)
            (a.tune ? tunes : requests).push_back(a.ms);
        tuneCount += static_cast<double>(tunes.size());
        requestCount += static_cast<double>(requests.size());
        if (tunes.size() >= 2)
            passSum += tunes.back() - tunes.front();
        lastLate.clear();
        // From the second point on: the first interval holds the settling readings.
        if (tunes.size() >= 2)
            firstSum += tunes[1] - tunes[0];
        std::vector<double> pass;
        for (size_t i = 2; i < tunes.size(); ++i)
            pass.push_back(tunes[i] - tunes[i - 1]);
        std::vector<double> sorted = pass;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
        medianSum += median;
        for (size_t j = 0; j < pass.size(); ++j) {
            const size_t i = j + 2;
            const double d = pass[j];
            intervalSum += d;
            ++intervals;
            minMs = std::min(minMs, d);
            maxMs = std::max(maxMs, d);
            if (d > median + kLateMs) {
                ++late;
                lateMs += d - median;
                lastLate += " " + std::to_string(i) + ":" + std::to_string(std::lround(d));
            }
        }
        // For each point, the first request the receiver got after its tune.
        for (double t : tunes) {
            const auto r = std::upper_bound(requests.begin(), requests.end(), t);
            if (r != requests.end() && *r - t < 1000.0) {
                settleSum += *r - t;
                ++settles;
            }
        }
    }
    const double iterations = static_cast<double>(s.iterations());
    std::fprintf(stderr, "poll %d ms, late intervals of the last pass (point:ms):%s\n", pollMs,
                 lastLate.empty() ? " none" : lastLate.c_str());
    const double mean = intervals ? intervalSum / intervals : 0.0;
    s.counters["ms_per_point"] = mean;
    s.counters["median_ms"] = medianSum / iterations;
    s.counters["min_ms"] = intervals ? minMs : 0.0;
    s.counters["max_ms"] = maxMs;
    s.counters["late"] = late / iterations;
    s.counters["late_ms_per_pass"] = lateMs / iterations;
    s.counters["wire_ratio"] = mean / kWireMinimumMs;
    s.counters["settle_ms"] = settles ? settleSum / settles : 0.0;
    s.counters["pass_ms"] = passSum / iterations;
    s.counters["first_point_ms"] = firstSum / iterations;
    s.counters["tunes"] = tuneCount / iterations;
    s.counters["requests"] = requestCount / iterations;
}
BENCHMARK(BM_Sweep300kHzAt1200Baud)
    ->Arg(100)
    ->Arg(40)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
