// File, Import of a million-line broadcast schedule (about 40 MB, a million stations):
// the time the import takes and the peak memory of the process while it runs. The file
// is written to disk first; the peak is reset just before each import, so it shows
// what the import itself needs. Run: build/bench/memory/large_import_bench
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

#include "services/memory/CMemoryDocument.h"
#include "services/memory/IMemoryDialogs.h"
#include "services/memory/StationImport.h"

namespace {

constexpr int kLines = 1000000;

const QString& SchedulePath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("million.csv"));
        std::ofstream out(p.toStdString(), std::ios::binary);
        out << "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;Remarks:135;\r\n";
        for (int i = 0; i < kLines; ++i)
            out << (2300 + i % 24000) << ";0000-0100;Mo-Fr;ESP;Station " << i << ";S;Eu;\r\n";
        return p;
    }();
    return path;
}

// The process's peak resident memory in kB (VmHWM), and its reset.
long PeakKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    if (f)
        std::fclose(f);
    return kb;
}
void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

struct ScriptedDialogs : IMemoryDialogs {
    QString path;
    QString GetOpenFileName(const QString&, const QString&) override { return path; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::No; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

void BM_ImportMillionLineSchedule(benchmark::State& state) {
    const QString path = SchedulePath();
    const long before = PeakKb();
    long peak = 0;
    int kept = 0;
    for (auto _ : state) {
        auto* dialogs = new ScriptedDialogs;
        dialogs->path = path;
        CMemoryDocument doc{std::unique_ptr<IMemoryDialogs>(dialogs)};
        state.PauseTiming();
        ResetPeak();
        state.ResumeTiming();
        doc.ImportFile();
        peak = PeakKb();
        kept = doc.Count();
    }
    state.counters["stations"] = kept;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["before_MB"] = static_cast<double>(before) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ImportMillionLineSchedule)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
