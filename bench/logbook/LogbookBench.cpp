// The reception log at the size of years of listening, and the survey on the line.
//
//   BM_OpenStore         opening a log of 100,000 receptions (checks and all)
//   BM_ReadAll           of which reading the rows out of the store
//   BM_OpenLogWindow     reading them into the log window's table, sorted
//   BM_FilterKeystroke   one keystroke in the log window's filter field over them
//   BM_ExportAdif        the whole log as an ADIF file on disk (written and synced)
//   BM_AdifText          of which making the ADIF text
//   BM_LogOneReception   Ctrl+L in the main window to the committed row (log of 100,000)
//   BM_LogNowWhileHeld   Ctrl+L while another connection holds the log's write lock: the
//                        key comes back at once and the reception waits in memory
//   BM_SurveyAt1200Baud  a survey of 24 stations on the virtual receiver paced at 1200
//                        baud. Counters: ms_per_station over the whole survey (its
//                        settling readings and the restore included), ms_per_reading
//                        between two station tunes (the steady pace), wire_ratio that
//                        over 117 ms, the least one station costs on the wire (the
//                        8-byte tuning command, "X\r" and the 4-byte reply).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/desktop/CMainWin.h"
#include "app/desktop/LogbookDesk.h"
#include "services/logbook/LogExport.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionStore.h"
#include "services/logbook/SurveyEngine.h"
#include "services/memory/CMemoryDocument.h"
#include "sim/VirtualReceiverHost.h"
#include "support/MainWinRig.h"
#include "ui/logbook/COnAirWnd.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"

namespace {

constexpr int kReceptions = 100000;

const char* const kStations[] = {"Radio Australia",   "BBC World Service", "Voice of Turkey",
                                 "Radio Habana Cuba", "CFRX Toronto",      "WWV",
                                 "Radio Taiwan",      "China Radio Int",   "Radio Romania",
                                 "RNZ Pacific"};
const char* const kNotes[] = {"strong, some fading", "weak under QRM",          "news in English",
                              "music programme",     "interval signal then ID", ""};

// One log of 100,000 receptions for every benchmark of the run, in a folder of its own.
const QString& BigLog() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("receptions.db"));
        logbook::ReceptionStore store;
        store.Open(path);
        std::vector<logbook::Reception> all;
        for (int i = 0; i < kReceptions; ++i) {
            logbook::Reception r;
            r.utc = logbook::FormatUtc(QDateTime(QDate(2016, 1, 1), QTime(0, 0), Qt::UTC)
                                           .addSecs(static_cast<qint64>(i) * 3131));
            r.frequencyHz = 2300000 + (i * 7919LL) % 27700000;
            r.mode = QString::fromLatin1(logbook::kModeNames[i % 7]);
            r.station = QString::fromLatin1(kStations[i % 10]);
            r.language = i % 3 ? QStringLiteral("English") : QStringLiteral("Deutsch");
            r.target = i % 2 ? QStringLiteral("Eu") : QStringLiteral("NAm");
            r.signalLevel = 500 + i % 3000;
            r.sinpo = i % 4 ? QStringLiteral("45444") : QString();
            r.notes = QString::fromLatin1(kNotes[i % 6]);
            all.push_back(r);
        }
        logbook::ReceptionBulk(store).AddMany(all);
    }
    return path;
}

void BM_OpenStore(benchmark::State& s) {
    const QString path = BigLog();
    for (auto _ : s) {
        logbook::ReceptionStore store;
        if (!store.Open(path).ok()) {
            s.SkipWithError("the log did not open");
            return;
        }
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

// Of which: the rows out of the store.
void BM_ReadAll(benchmark::State& s) {
    logbook::ReceptionStore store;
    store.Open(BigLog());
    size_t rows = 0;
    for (auto _ : s) {
        rows = store.All().size();
    }
    s.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond);

void BM_OpenLogWindow(benchmark::State& s) {
    logbook::ReceptionStore store;
    store.Open(BigLog());
    testsupport::SilentMemoryDialogs dialogs;
    logbook::CReceptionLogWnd wnd(dialogs);
    for (auto _ : s) {
        wnd.SetStore(&store);
    }
    s.counters["rows"] = wnd.Model()->rowCount();
}
BENCHMARK(BM_OpenLogWindow)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& s) {
    logbook::ReceptionStore store;
    store.Open(BigLog());
    testsupport::SilentMemoryDialogs dialogs;
    logbook::CReceptionLogWnd wnd(dialogs);
    wnd.SetStore(&store);
    wnd.resize(900, 400);
    wnd.show();
    // Typing "radio aus" and back, one key at a time.
    const QString words = QStringLiteral("radio aus");
    int at = 0;
    int shown = 0;
    for (auto _ : s) {
        at = at % static_cast<int>(words.size()) + 1;
        wnd.SetFilterText(words.left(at));
        shown = wnd.Model()->rowCount();
    }
    s.counters["rows_shown_last"] = shown;
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_ExportAdif(benchmark::State& s) {
    logbook::ReceptionStore store;
    store.Open(BigLog());
    const std::vector<logbook::Reception> all = store.All();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("log.adi"));
    for (auto _ : s) {
        const logbook::ExportOutcome o =
            logbook::ExportToFile(all, out, QDateTime::currentDateTimeUtc());
        if (!o.ok) {
            s.SkipWithError(qPrintable(o.message));
            return;
        }
    }
    s.counters["bytes"] = static_cast<double>(QFile(out).size());
}
BENCHMARK(BM_ExportAdif)->Unit(benchmark::kMillisecond);

// Of which: the ADIF text alone, without the write to disk.
void BM_AdifText(benchmark::State& s) {
    logbook::ReceptionStore store;
    store.Open(BigLog());
    const std::vector<logbook::Reception> all = store.All();
    for (auto _ : s) {
        benchmark::DoNotOptimize(logbook::ToAdif(all, QDateTime::currentDateTimeUtc()));
    }
}
BENCHMARK(BM_AdifText)->Unit(benchmark::kMillisecond);

void BM_LogOneReception(benchmark::State& s) {
    QTemporaryDir dir;
    QFile::copy(BigLog(), dir.filePath(QStringLiteral("receptions.db")));
    CMainWin::Environment env;
    env.workingDirectory = dir.path();
    testsupport::PutFakePort(env);
    env.dialogs = std::make_unique<testsupport::RecordingMainDialogs>();
    env.memoryDialogs = std::make_unique<testsupport::SilentMemoryDialogs>();
    CMainWin win(std::move(env));
    win.resize(1100, 760);
    win.show();
    LogbookDesk& desk = *win.Logbook();
    desk.SetDialogs(std::make_unique<testsupport::SilentMemoryDialogs>());
    // The first use opens the log and its window; what is measured is a reception more.
    QApplication::setActiveWindow(&win);
    desk.LogReceptionNow();
    auto closeEditor = [] {
        if (QWidget* editor = QApplication::focusWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    };
    closeEditor();
    for (auto _ : s) {
        QTest::keyClick(&win, Qt::Key_L, Qt::ControlModifier);
        s.PauseTiming();
        closeEditor();
        s.ResumeTiming();
    }
    s.counters["rows"] = desk.Store()->Count();
}
BENCHMARK(BM_LogOneReception)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_LogNowWhileHeld(benchmark::State& s) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    {
        logbook::ReceptionStore store;
        store.Open(path);
    }
    CMainWin::Environment env;
    env.workingDirectory = dir.path();
    testsupport::PutFakePort(env);
    env.dialogs = std::make_unique<testsupport::RecordingMainDialogs>();
    env.memoryDialogs = std::make_unique<testsupport::SilentMemoryDialogs>();
    CMainWin win(std::move(env));
    win.resize(1100, 760);
    win.show();
    LogbookDesk& desk = *win.Logbook();
    desk.SetDialogs(std::make_unique<testsupport::SilentMemoryDialogs>());
    QApplication::setActiveWindow(&win);
    {
        // Another connection in the middle of a change for the whole run.
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(path);
        if (!holder.open() || !QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            s.SkipWithError("the log could not be held");
            return;
        }
        for (auto _ : s) {
            QTest::keyClick(&win, Qt::Key_L, Qt::ControlModifier);
        }
        s.counters["waiting"] = desk.WaitingCount();
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    desk.FinishLogging(1000);
}
BENCHMARK(BM_LogNowWhileHeld)->Unit(benchmark::kMillisecond)->Iterations(50);

constexpr double kByteMs = 10.0 * 1000.0 / 1200.0;
constexpr double kWireMinimumMs = 14 * kByteMs;

void BM_SurveyAt1200Baud(benchmark::State& s) {
    sim::VirtualReceiverHost receiver;  // paced at 1200 baud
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
    // 24 stations on the air all day, 5 kHz apart in the 31 m band.
    constexpr int kStationsOnAir = 24;
    StationList list;
    for (int i = 0; i < kStationsOnAir; ++i) {
        CStation st;
        st.m_Name = "Station " + std::to_string(i);
        st.m_Frequency = 9.400 + 0.005 * i;
        st.m_Filter = "6.0 kHz ";
        st.m_Notes = "0000-2400 UTC; daily; Eu";
        list.push_back(st);
    }
    win.MemoryDocument()->ReplaceStations(list);
    LogbookDesk& desk = *win.Logbook();
    desk.ToggleOnAirWindow();

    QElapsedTimer clock;
    clock.start();
    std::vector<double> tunes;
    bool recording = false;
    QObject::connect(&win.Receiver().Link(), &radiolink::SerialLink::sentText,
                     [&](const QString& hex) {
                         if (recording && hex.startsWith(QLatin1String("4E ")))
                             tunes.push_back(clock.nsecsElapsed() / 1e6);
                     });
    double totalMs = 0.0, readingMs = 0.0;
    int readings = 0;
    for (auto _ : s) {
        tunes.clear();
        recording = true;
        const double started = clock.nsecsElapsed() / 1e6;
        if (!desk.StartSurvey()) {
            s.SkipWithError("the survey did not start");
            return;
        }
        if (!QTest::qWaitFor([&] { return !desk.SurveyActive(); }, 60000)) {
            s.SkipWithError("the survey did not end");
            return;
        }
        const double ended = clock.nsecsElapsed() / 1e6;
        recording = false;
        s.SetIterationTime((ended - started) / 1000.0);
        totalMs += ended - started;
        // The station tunes are all but the last tune (the restore).
        for (size_t i = 1; i + 1 < tunes.size(); ++i) {
            readingMs += tunes[i] - tunes[i - 1];
            ++readings;
        }
        QTest::qWait(400);
    }
    const double iterations = static_cast<double>(s.iterations());
    s.counters["ms_per_station"] = totalMs / iterations / kStationsOnAir;
    s.counters["ms_per_reading"] = readings ? readingMs / readings : 0.0;
    s.counters["wire_ratio"] = readings ? readingMs / readings / kWireMinimumMs : 0.0;
    s.counters["station_ratio"] = totalMs / iterations / kStationsOnAir / kWireMinimumMs;
}
BENCHMARK(BM_SurveyAt1200Baud)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
