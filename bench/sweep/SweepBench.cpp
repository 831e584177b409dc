// How fast a sweep goes on a 1200-baud line, and how long the receiver has to settle
// on each point before it is read.
//
// The main window runs a "300 kHz" "One Pass" sweep (60 points, 5 settling readings)
// on the virtual receiver paced at 1200 baud, through the ordinary serial code. The
// least a point can cost on the wire is 117 ms: the 8-byte tuning command, "X\r" and
// the 4-byte reply, 14 bytes of 10 bits. The sweep is paced by the signal poll, which
// asks for the next reading at its next tick after a reply; the argument is the poll
// period: 100 ms is the program's own; 40 ms shows what a pace near the wire minimum
// would give. (The poll counts ticks: it repeats an unanswered request after five and
// calls the receiver silent after ten, so much below 40 ms it re-initialises a receiver
// that is merely busy, and at 60 ms its repeat goes out while the sweep's opening
// commands are still on the line.)
//
// Counters:
//   ms_per_point     the whole pass, from "Sweep" to the restore, over its 60 points
//   ms_per_reading   between two tuning commands while measuring (the steady pace)
//   wire_ratio       ms_per_reading / 117
//   settle_ms        from the receiver having the whole tuning command to it having the
//                    whole "X\r" that reads the point (mean; the least possible is the
//                    17 ms of "X\r" itself)
//   settle_min_ms    the shortest of those
//   tunes, requests  tunes of sweep points and signal requests of one pass
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CMainWin.h"
#include "sim/TuningDecoder.h"
#include "sim/VirtualReceiverHost.h"
#include "support/MainWinRig.h"
#include "sweep/CSweepPanel.h"

namespace {

// A tuning command (hex text of the monitor) to a point of the 9.5 .. 9.8 MHz window in
// AM: the operator's own tunes (USB, with its offset) lie between the points.
bool IsSweepPoint(const QString& hex) {
    const QStringList bytes = hex.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (bytes.size() != 8)
        return false;
    const auto word = [&](int at) {
        return static_cast<uint16_t>((bytes[at].toUInt(nullptr, 16) << 8) |
                                     bytes[at + 1].toUInt(nullptr, 16));
    };
    const double k = (sim::decodeTuningWords(word(1), word(3), word(5)).centreMHz - 9.5) / 0.005;
    return k > -0.5 && k < 59.5 && std::abs(k - std::round(k)) < 0.001;
}

constexpr double kByteMs = 10.0 * 1000.0 / 1200.0;  // one byte on the line
constexpr double kWireMinimumMs = 14 * kByteMs;     // N (8), "X\r" (2), its reply (4)

void BM_Sweep300kHzAt1200Baud(benchmark::State& s) {
    const int pollMs = static_cast<int>(s.range(0));
    sim::VirtualReceiverHost receiver;  // paced at 1200 baud
    std::string error;
    if (!receiver.start(&error)) {
        s.SkipWithError(error.c_str());
        return;
    }
    QTemporaryDir dir;
    QFile ini(dir.filePath("varnel.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[INTERFACE]\nCOMPORT=" + QByteArray::fromStdString(receiver.devicePath()) +
              "\n[OPERATING STATUS]\nVFO-A FREQUENCY=09.650000\nVFO-A MODE=USB\n");
    ini.close();
    CMainWin::Environment env;
    env.workingDirectory = dir.path();
    env.dialogs = std::make_unique<testsupport::RecordingMainDialogs>();
    env.memoryDialogs = std::make_unique<testsupport::SilentMemoryDialogs>();
    CMainWin win(std::move(env));
    if (!QTest::qWaitFor([&] { return receiver.settings().signalRequests >= 3; }, 5000)) {
        s.SkipWithError("the virtual receiver did not answer");
        return;
    }
    win.Receiver().Poll().Timer().setInterval(pollMs);

    // When each command of the sweep goes to the port; the link paces commands by the
    // line, so that is when it starts on the wire.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> tunes;
    std::vector<double> requests;
    bool recording = false;
    QObject::connect(&win.Receiver().Link(), &radiolink::SerialLink::sentText,
                     [&](const QString& hex) {
                         if (!recording)
                             return;
                         const double now = clock.nsecsElapsed() / 1e6;
                         if (hex.startsWith(QLatin1String("4E ")) && IsSweepPoint(hex))
                             tunes.push_back(now);
                         else if (hex.startsWith(QLatin1String("58 0D")))
                             requests.push_back(now);
                     });

    CSweepPanel& panel = *win.Windows().sweep;
    panel.RangeCombo()->setCurrentIndex(2);   // "300 kHz"
    panel.ThreshCombo()->setCurrentIndex(0);  // "One Pass"
    double passMs = 0.0, readingMs = 0.0, settleMs = 0.0, settleMin = 1e9;
    int readings = 0, settles = 0;
    double tuneCount = 0.0, requestCount = 0.0;
    for (auto _ : s) {
        tunes.clear();
        requests.clear();
        recording = true;
        const double started = clock.nsecsElapsed() / 1e6;
        panel.SweepButton()->click();
        if (!QTest::qWaitFor([&] { return !win.Receiver().Sweep().Engine().Active(); }, 60000)) {
            s.SkipWithError("the sweep did not end");
            return;
        }
        const double ended = clock.nsecsElapsed() / 1e6;
        recording = false;
        tuneCount += static_cast<double>(tunes.size());
        requestCount += static_cast<double>(requests.size());
        s.SetIterationTime((ended - started) / 1000.0);
        passMs += ended - started;
        // The measuring tunes: the first point, then one after each stored reading.
        const std::vector<double>& points = tunes;
        for (size_t i = 1; i < points.size(); ++i) {
            readingMs += points[i] - points[i - 1];
            ++readings;
        }
        // For each point, the first request handed over after its tuning command.
        for (double t : points) {
            const auto r = std::upper_bound(requests.begin(), requests.end(), t);
            if (r == requests.end())
                continue;
            const double tuneDone = t + 8 * kByteMs;
            const double readAt = std::max(*r, tuneDone) + 2 * kByteMs;
            settleMs += readAt - tuneDone;
            settleMin = std::min(settleMin, readAt - tuneDone);
            ++settles;
        }
        QTest::qWait(400);  // the restore reaches the receiver
    }
    const double iterations = static_cast<double>(s.iterations());
    s.counters["tunes"] = tuneCount / iterations;
    s.counters["requests"] = requestCount / iterations;
    s.counters["ms_per_point"] = passMs / iterations / 60.0;
    s.counters["ms_per_reading"] = readings ? readingMs / readings : 0.0;
    s.counters["wire_ratio"] = readings ? readingMs / readings / kWireMinimumMs : 0.0;
    s.counters["settle_ms"] = settles ? settleMs / settles : 0.0;
    s.counters["settle_min_ms"] = settles ? settleMin : 0.0;
}
BENCHMARK(BM_Sweep300kHzAt1200Baud)
    ->Arg(100)
    ->Arg(40)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
