// The memory panel's full rebuild (LoadListBox) for a list at the file's limit: the
// lines built and sorted and put into the list box.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "memory/CMemoryDocument.h"
#include "memory/CStationWnd.h"

namespace {

class NoDialogs : public IMemoryDialogs {
  public:
    QString GetOpenFileName(const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&) override { return {}; }
    Answer AskYesNoCancel(const QString&) override { return Answer::Cancel; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

void BM_LoadListBox(benchmark::State& state) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    CMemoryDocument doc(std::make_unique<NoDialogs>());
    StationList list;
    for (int i = 0; i < kMaxStationsPerFile; ++i) {
        CStation s;
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        s.m_Name = "Station " + std::to_string(h % 100000);
        s.m_Frequency = 0.1 + (h % 299000) / 10000.0;
        s.m_Country = "Country " + std::to_string(h % 190);
        list.push_back(std::move(s));
    }
    doc.ReplaceStations(std::move(list));
    CStationWnd wnd(doc, static_cast<int>(state.range(0)), 0);
    wnd.show();
    for (auto _ : state)
        wnd.LoadListBox();
}
BENCHMARK(BM_LoadListBox)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
