// The memory panel's full rebuild (LoadListBox) for a list at the file's limit: the
// lines built and sorted and put into the list box; and one keystroke in its search
// field, which must answer in well under 50 ms at that size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <string>

#include "services/memory/CMemoryDocument.h"
#include "ui/memory/CStationWnd.h"

namespace {

class NoDialogs : public IMemoryDialogs {
  public:
    QString GetOpenFileName(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

StationList FullList() {
    StationList list;
    for (int i = 0; i < kMaxStationsPerFile; ++i) {
        CStation s;
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        s.m_Name = "Station " + std::to_string(h % 100000);
        s.m_Frequency = 0.1 + (h % 299000) / 10000.0;
        s.m_Country = "Country " + std::to_string(h % 190);
        s.m_Notes = "Heard " + std::to_string(h % 31) + " times";
        list.push_back(std::move(s));
    }
    return list;
}

// The application object made by the benchmarks' main().
QApplication& App() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

void BM_LoadListBox(benchmark::State& state) {
    App();
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    doc.ReplaceStations(FullList());
    CStationWnd wnd(doc, static_cast<int>(state.range(0)), 0);
    wnd.show();
    for (auto _ : state)
        wnd.LoadListBox();
}

// One keystroke: the search text grows by a character (or is cleared again), and the
// list shows what matches. Range: the order; the words typed range from matching
// every line ("s", "st", ...) to few.
void BM_SearchKeystroke(benchmark::State& state) {
    App();
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    doc.ReplaceStations(FullList());
    CStationWnd wnd(doc, static_cast<int>(state.range(0)), 0);
    wnd.show();
    const QString typed = QStringLiteral("station 42");
    int length = 0;
    for (auto _ : state) {
        length = length == typed.size() ? 0 : length + 1;
        wnd.SetSearchText(typed.left(length));
        QApplication::processEvents();
    }
}

// The first keystroke after the list changed also makes every station's search text.
void BM_FirstKeystrokeAfterAChange(benchmark::State& state) {
    App();
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    doc.ReplaceStations(FullList());
    CStationWnd wnd(doc, static_cast<int>(state.range(0)), 0);
    wnd.show();
    for (auto _ : state) {
        state.PauseTiming();
        wnd.SetSearchText(QString());
        wnd.LoadListBox();
        state.ResumeTiming();
        wnd.SetSearchText(QStringLiteral("s"));
        QApplication::processEvents();
    }
}

BENCHMARK(BM_LoadListBox)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeystrokeAfterAChange)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
