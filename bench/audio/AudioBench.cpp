// Recording costs, measured on the writer the programs use (RecordingWriter: the queue,
// the encoder's thread, a sync every second), fed as the capture thread feeds it (20 ms
// periods of a 48 kHz tone with a little noise, as a receiver gives).
//   audio_seconds_per_cpu_second: how many times faster than real time one core records
//   (the share of one core a live recording takes is its inverse).
//   kbit_per_s: the file's size per second of audio.
//   peak_rss_MiB: the whole process at its largest after an hour's recording.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include <opus/opus.h>

#include "services/audio/RecordingWriter.h"
#include "services/web/WebAudio.h"

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Records seconds of audio; the CPU time of the whole process (both threads) it took.
double Record(audio::RecordingFormat format, int rate, double seconds, const QString& path,
              benchmark::State& state) {
    const int period = rate / 50;
    std::vector<int16_t> block(static_cast<size_t>(period));
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> hiss(-300, 300);
    audio::RecordingWriter writer;
    std::string error;
    const double before = CpuSeconds();
    if (!writer.Open(path.toStdString(), format, {rate, 1}, &error)) {
        state.SkipWithError(error.c_str());
        return 0.0;
    }
    long long n = 0;
    const long long periods = static_cast<long long>(seconds * 50);
    for (long long p = 0; p < periods; ++p) {
        for (int i = 0; i < period; ++i, ++n)
            block[static_cast<size_t>(i)] =
                static_cast<int16_t>(9000 * std::sin(2 * M_PI * 1234.0 * n / rate) + hiss(noise));
        writer.Push(block.data(), block.size());
    }
    writer.Finish(&error);
    return CpuSeconds() - before;
}

void BM_Record(benchmark::State& state, audio::RecordingFormat format) {
    QTemporaryDir dir;
    const double seconds = 60.0;
    double cpu = 0.0;
    qint64 bytes = 0;
    int runs = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("r%1").arg(runs++));
        cpu += Record(format, 48000, seconds, path, state);
        bytes = QFileInfo(path).size();
    }
    state.counters["audio_seconds_per_cpu_second"] = seconds * runs / cpu;
    state.counters["kbit_per_s"] = bytes * 8.0 / seconds / 1000.0;
}
BENCHMARK_CAPTURE(BM_Record, flac, audio::RecordingFormat::Flac)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Record, opus, audio::RecordingFormat::Opus)->Unit(benchmark::kMillisecond);

void BM_RecordAnHour(benchmark::State& state, audio::RecordingFormat format) {
    QTemporaryDir dir;
    for (auto _ : state)
        Record(format, 48000, 3600.0, dir.filePath(QStringLiteral("hour")), state);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK_CAPTURE(BM_RecordAnHour, flac, audio::RecordingFormat::Flac)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RecordAnHour, opus, audio::RecordingFormat::Opus)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

namespace {

// The web panel's encoding, as WebAudio does it for every page at once (one encoder
// whatever the number of pages): 20 ms Opus frames of 48 kHz mono at its bit rate.
//   audio_seconds_per_cpu_second as above; sending a frame to each further page is a
//   WebSocket write of about 70 bytes.
void BM_WebPanelEncoding(benchmark::State& state) {
    int err = 0;
    OpusEncoder* enc = opus_encoder_create(48000, 1, OPUS_APPLICATION_AUDIO, &err);
    opus_encoder_ctl(enc, OPUS_SET_BITRATE(web::WebAudio::kBitrate));
    std::vector<int16_t> frame(960);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> hiss(-300, 300);
    long long n = 0, frames = 0, bytes = 0;
    unsigned char packet[1276];
    for (auto _ : state) {
        for (int i = 0; i < 960; ++i, ++n)
            frame[static_cast<size_t>(i)] =
                static_cast<int16_t>(9000 * std::sin(2 * M_PI * 1234.0 * n / 48000) + hiss(noise));
        bytes += opus_encode(enc, frame.data(), 960, packet, sizeof packet);
        ++frames;
    }
    opus_encoder_destroy(enc);
    state.counters["audio_seconds_per_cpu_second"] =
        benchmark::Counter(frames * 0.02, benchmark::Counter::kIsRate);
    state.counters["kbit_per_s"] = bytes * 8.0 / (frames * 0.02) / 1000.0;
}
BENCHMARK(BM_WebPanelEncoding);

}  // namespace
