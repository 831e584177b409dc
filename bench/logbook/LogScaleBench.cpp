// The reception log window at 100,000 and 1,000,000 receptions. Each step is work on
// the window's thread, so its time is how long the event loop stands still; max_ms is
// the longest single step of the run.
//
//   BM_LogStoreOpen      the log opened as the window opens it at its first use (what
//                        the file is, checked on a connection that only reads, then
//                        opened for writing)
//   BM_LogWindowOpen     the window given the log, its first rows drawn
//   BM_LogWindowScroll   a page down (every 8th step a jump far away), the rows drawn
//   BM_LogWindowSort     a click on a column's header (station, kHz, S, UTC in turn)
//   BM_LogWindowFilter   one keystroke in the filter field ("radio aus" and back); in a
//                        large log the search runs beside the window: found_ms is how
//                        long its finds take to be shown after the last key
//   BM_LogNow            Ctrl+L in the main window to the committed row; first_ms the
//                        longest step of the first one, which opens the log, and
//                        first_in_ms until its reception is in
//   BM_LogExport         the whole log as ADIF, as the export runs beside the window
//   BM_LogImport         20,000 new receptions from the log's CSV, as the import runs
//   BM_LogOlderOpen      the first opening of a log of the version before the window's
//                        indexes, as Ctrl+L opens it: usable_ms until its reception is in
//                        (the indexes made beside the window), max_ms the longest turn of
//                        the event loop meanwhile; on_window_ms what making them on the
//                        window's thread would stand it still
//   BM_LogDeleteAll      Select all and Delete in the window, then the undo, the work
//                        beside the window as the progress dialog runs it: delete_ms and
//                        undo_ms in all (_window: the window's own part), max_ms the
//                        longest turn of the event loop meanwhile; select_all_ms Ctrl+A
// Counters: rss_growth_mib, what the program grew by from before the window opened to
// after the run (the log's rows are not held: it must not grow with the log).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "app/desktop/CMainWin.h"
#include "app/desktop/LogbookDesk.h"
#include "services/logbook/LogExport.h"
#include "services/logbook/LogTransfer.h"
#include "services/logbook/ReceptionStore.h"
#include "support/MainWinRig.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"

namespace {

double RssMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) /
                                   (1024.0 * 1024.0)
                             : 0.0;
}

// The years of listening a log holds, from 2016 on (so that a reception logged now is the
// newest, as in a real log), in seconds.
constexpr int kYears = 300000000;

// One log per size for the whole run, filled by the database itself (as fast as it
// goes) and opened once by this program so that its indexes are there.
const QString& LogOf(int receptions) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    static std::map<int, QString> paths;
    QString& path = paths[receptions];
    if (!path.isEmpty()) {
        return path;
    }
    dirs[receptions] = std::make_unique<QTemporaryDir>();
    path = dirs[receptions]->filePath(QStringLiteral("receptions.db"));
    {
        logbook::ReceptionStore store;
        store.Open(path);
    }
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)"
                " INSERT INTO receptions (utc, frequency_hz, mode, station, language, target,"
                " signal_level, sinpo, notes)"
                " SELECT strftime('%Y-%m-%dT%H:%M:%SZ', 1451606400 + i * %2, 'unixepoch'),"
                " 2300000 + (i * 7919) % 27700000,"
                " CASE i % 7 WHEN 0 THEN 'AM' WHEN 1 THEN 'USB' WHEN 2 THEN 'LSB' WHEN 3 THEN 'CW'"
                "  WHEN 4 THEN 'FM' WHEN 5 THEN 'RTTY' ELSE 'SAM' END,"
                " CASE i % 10 WHEN 0 THEN 'Radio Australia' WHEN 1 THEN 'BBC World Service'"
                "  WHEN 2 THEN 'Voice of Turkey' WHEN 3 THEN 'Radio Habana Cuba'"
                "  WHEN 4 THEN 'CFRX Toronto' WHEN 5 THEN 'WWV' WHEN 6 THEN 'Radio Taiwan'"
                "  WHEN 7 THEN 'China Radio Int' WHEN 8 THEN 'Radio Romania' ELSE 'RNZ Pacific' "
                "END,"
                " CASE WHEN i % 3 THEN 'English' ELSE 'Deutsch' END,"
                " CASE WHEN i % 2 THEN 'Eu' ELSE 'NAm' END,"
                " 500 + i % 3000,"
                " CASE WHEN i % 4 THEN '45444' ELSE '' END,"
                " CASE i % 6 WHEN 0 THEN 'strong, some fading' WHEN 1 THEN 'weak under QRM'"
                "  WHEN 2 THEN 'news in English' WHEN 3 THEN 'music programme'"
                "  WHEN 4 THEN 'interval signal then ID' ELSE '' END"
                " FROM n")
                .arg(receptions)
                .arg(kYears / receptions));
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return path;
}

// A log window on its own, shown, over a store of the size.
struct WindowRig {
    explicit WindowRig(int receptions) {
        store.Open(LogOf(receptions));
        wnd.resize(900, 420);
        wnd.show();
        QApplication::processEvents();
    }
    // What the event loop does after a change: the table's layout (its scroll range),
    // then the rows drawn.
    void Draw() {
        QApplication::processEvents();
        wnd.Table()->viewport()->repaint();
    }
    logbook::ReceptionStore store;
    testsupport::SilentMemoryDialogs dialogs;
    logbook::CReceptionLogWnd wnd{dialogs};
};

// Times each step and keeps the longest.
struct Steps {
    template <typename Step>
    void Run(Step step) {
        QElapsedTimer t;
        t.start();
        step();
        maxMs = std::max(maxMs, t.nsecsElapsed() / 1e6);
    }
    double maxMs = 0.0;
};

void Report(benchmark::State& s, const Steps& steps, double rssBefore, int rows) {
    s.counters["max_ms"] = steps.maxMs;
    s.counters["rss_growth_mib"] = RssMiB() - rssBefore;
    s.counters["rows"] = rows;
}

void BM_LogStoreOpen(benchmark::State& s) {
    const QString& path = LogOf(static_cast<int>(s.range(0)));
    Steps steps;
    for (auto _ : s) {
        steps.Run([&] {
            logbook::ReceptionStore store;
            store.Open(path, logbook::ReceptionStore::Access::WriteWhenPossible, 0);
        });
    }
    s.counters["max_ms"] = steps.maxMs;
    // A log under LogbookDesk::kCheckBesideFrom is checked on the window's thread.
    s.counters["file_mib"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
// 17,000: about the largest log still checked on the window's thread (just under 8 MiB).
BENCHMARK(BM_LogStoreOpen)->Arg(17000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LogWindowOpen(benchmark::State& s) {
    WindowRig rig(static_cast<int>(s.range(0)));
    const double rss = RssMiB();
    Steps steps;
    for (auto _ : s) {
        steps.Run([&] {
            rig.wnd.SetStore(&rig.store);
            rig.Draw();
        });
    }
    Report(s, steps, rss, rig.wnd.Model()->rowCount());
}
BENCHMARK(BM_LogWindowOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LogWindowScroll(benchmark::State& s) {
    WindowRig rig(static_cast<int>(s.range(0)));
    const double rss = RssMiB();
    rig.wnd.SetStore(&rig.store);
    rig.Draw();
    QScrollBar* bar = rig.wnd.Table()->verticalScrollBar();
    Steps steps;
    int step = 0;
    for (auto _ : s) {
        steps.Run([&] {
            if (++step % 8 == 0) {
                bar->setValue(static_cast<int>((step * 7919LL) % std::max(1, bar->maximum())));
            } else {
                bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
            }
            rig.Draw();
        });
    }
    s.counters["cached_rows"] = rig.wnd.Model()->CachedRows();
    s.counters["last_row_shown"] = rig.wnd.Table()->rowAt(0);
    Report(s, steps, rss, rig.wnd.Model()->rowCount());
}
BENCHMARK(BM_LogWindowScroll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LogWindowSort(benchmark::State& s) {
    WindowRig rig(static_cast<int>(s.range(0)));
    const double rss = RssMiB();
    rig.wnd.SetStore(&rig.store);
    const int columns[] = {logbook::ReceptionTableModel::kStation,
                           logbook::ReceptionTableModel::kKHz, logbook::ReceptionTableModel::kS,
                           logbook::ReceptionTableModel::kUtc};
    Steps steps;
    int step = 0;
    for (auto _ : s) {
        const int column = columns[step % 4];
        const Qt::SortOrder order = step / 4 % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        ++step;
        steps.Run([&] {
            rig.wnd.Table()->sortByColumn(column, order);
            rig.Draw();
        });
    }
    Report(s, steps, rss, rig.wnd.Model()->rowCount());
}
BENCHMARK(BM_LogWindowSort)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LogWindowFilter(benchmark::State& s) {
    WindowRig rig(static_cast<int>(s.range(0)));
    const double rss = RssMiB();
    rig.wnd.SetStore(&rig.store);
    rig.Draw();
    const QString words = QStringLiteral("radio aus");
    Steps steps;
    double foundMs = 0.0;
    int searches = 0;
    int at = 0;
    for (auto _ : s) {
        at = at % static_cast<int>(words.size()) + 1;
        steps.Run([&] {
            rig.wnd.SetFilterText(words.left(at));
            rig.Draw();
        });
        if (at == words.size()) {
            // The whole text typed: until its finds are shown, every turn of the event
            // loop timed (the finds' arrival is one of them).
            s.PauseTiming();
            QElapsedTimer found;
            found.start();
            while (rig.wnd.Model()->Searching()) {
                steps.Run([&] {
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                    rig.Draw();
                });
            }
            foundMs += found.nsecsElapsed() / 1e6;
            ++searches;
            s.ResumeTiming();
        }
    }
    s.counters["found_ms"] = searches ? foundMs / searches : 0.0;
    Report(s, steps, rss, rig.wnd.Model()->rowCount());
}
BENCHMARK(BM_LogWindowFilter)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(45);  // five searches of the whole text

void BM_LogNow(benchmark::State& s) {
    QTemporaryDir dir;
    QFile::copy(LogOf(static_cast<int>(s.range(0))), dir.filePath(QStringLiteral("receptions.db")));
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
    auto closeEditor = [] {
        if (QWidget* editor = QApplication::focusWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    };
    // The first use opens the log (a large one checked beside the window) and its
    // window; every turn of the event loop until it is in is timed.
    const double rssBeforeLog = RssMiB();
    Steps first;
    first.Run([&] { desk.LogReceptionNow(); });
    QElapsedTimer opening;
    opening.start();
    while (desk.Checking() || desk.WaitingCount() > 0) {
        first.Run([] { QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5); });
    }
    s.counters["first_in_ms"] = opening.nsecsElapsed() / 1e6;
    closeEditor();
    // The program with the log and its window open, against before.
    s.counters["rss_open_growth_mib"] = RssMiB() - rssBeforeLog;
    const double rss = RssMiB();
    Steps steps;
    for (auto _ : s) {
        steps.Run([&] { QTest::keyClick(&win, Qt::Key_L, Qt::ControlModifier); });
        s.PauseTiming();
        closeEditor();
        // The log window stays open: Escape in the table would close it.
        if (!desk.LogWindow()->isVisible()) {
            desk.ToggleLogWindow();
        }
        s.ResumeTiming();
    }
    s.counters["first_ms"] = first.maxMs;
    Report(s, steps, rss, desk.Store()->Count());
}
BENCHMARK(BM_LogNow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(30);

struct NoBar : IMemoryDialogs::Progress {
    void Report(qint64, qint64) override {}
    bool Cancelled() const override { return false; }
};

void BM_LogExport(benchmark::State& s) {
    logbook::ReceptionStore store;
    store.Open(LogOf(static_cast<int>(s.range(0))));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("log.adi"));
    const double rss = RssMiB();
    double peak = rss;
    NoBar bar;
    int count = 0;
    for (auto _ : s) {
        const logbook::ExportOutcome o = logbook::ExportView(
            store.Source(), logbook::ReceptionView(), out, QDateTime::currentDateTimeUtc(), bar);
        if (!o.ok) {
            s.SkipWithError(qPrintable(o.message));
            return;
        }
        count = o.count;
        peak = std::max(peak, RssMiB());
    }
    s.counters["rows"] = count;
    s.counters["bytes"] = static_cast<double>(QFile(out).size());
    s.counters["rss_growth_mib"] = peak - rss;
}
BENCHMARK(BM_LogExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LogImport(benchmark::State& s) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    QFile::copy(LogOf(static_cast<int>(s.range(0))), path);
    logbook::ReceptionStore store;
    store.Open(path);
    std::vector<logbook::Reception> file;
    for (int i = 0; i < 20000; ++i) {
        logbook::Reception r;
        r.utc = logbook::FormatUtc(QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC)
                                       .addSecs(static_cast<qint64>(i) * 60));
        r.frequencyHz = 5000000 + i;
        r.mode = QStringLiteral("AM");
        r.station = QStringLiteral("Imported");
        r.notes = QStringLiteral("from another log");
        file.push_back(r);
    }
    const QString csv = dir.filePath(QStringLiteral("in.csv"));
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    f.write(logbook::ToCsv(file));
    f.close();
    NoBar bar;
    int added = 0;
    for (auto _ : s) {
        const logbook::ImportOutcome o = logbook::ImportCsv(store.Source(), csv, bar);
        added = o.added.added;
    }
    s.counters["added"] = added;
}
BENCHMARK(BM_LogImport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A copy of the log of the size as the version before the window's indexes left it.
QString OlderLogIn(const QTemporaryDir& dir, int receptions) {
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    QFile::copy(LogOf(receptions), path);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        for (const char* index : {"utc", "frequency", "mode", "station", "language", "target",
                                  "signal", "sinpo", "notes"}) {
            q.exec(QStringLiteral("DROP INDEX receptions_by_%1").arg(QLatin1String(index)));
        }
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    return path;
}

void BM_LogOlderOpen(benchmark::State& s) {
    const int receptions = static_cast<int>(s.range(0));
    for (auto _ : s) {
        s.PauseTiming();
        {
            // As it was: the indexes made where the window opens the log.
            QTemporaryDir dir;
            const QString path = OlderLogIn(dir, receptions);
            QElapsedTimer t;
            t.start();
            logbook::ReceptionStore store;
            store.Open(path, logbook::ReceptionStore::Access::WriteWhenPossible, 0);
            s.counters["on_window_ms"] = t.nsecsElapsed() / 1e6;
        }
        QTemporaryDir dir;
        OlderLogIn(dir, receptions);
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
        QApplication::processEvents();
        s.ResumeTiming();
        Steps steps;
        QElapsedTimer opening;
        opening.start();
        steps.Run([&] { desk.LogReceptionNow(); });
        while (desk.Checking() || desk.WaitingCount() > 0) {
            steps.Run([] { QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5); });
        }
        s.counters["usable_ms"] = opening.nsecsElapsed() / 1e6;
        s.counters["max_ms"] = steps.maxMs;
        s.counters["indexed"] = desk.Store()->HasViewIndexes() ? 1 : 0;
        s.counters["rows"] = desk.Store()->Count();
    }
}
BENCHMARK(BM_LogOlderOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Long work as the progress dialog runs it: beside the window's thread, the event loop
// turning (and each turn timed) until it is done.
struct BesideDialogs : testsupport::SilentMemoryDialogs {
    Steps* steps = nullptr;
    double besideMs = 0.0;  // while the work ran
    bool ConfirmDelete(const QString&) override { return true; }
    void RunWithProgress(const QString&, qint64,
                         const std::function<void(Progress&)>& work) override {
        std::atomic<bool> done{false};
        NoBar bar;
        std::thread worker([&] {
            work(bar);
            done = true;
        });
        QElapsedTimer t;
        t.start();
        while (!done) {
            steps->Run([] { QApplication::processEvents(QEventLoop::AllEvents, 5); });
        }
        worker.join();
        besideMs += t.nsecsElapsed() / 1e6;
    }
};

void BM_LogDeleteAll(benchmark::State& s) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    QFile::copy(LogOf(static_cast<int>(s.range(0))), path);
    logbook::ReceptionStore store;
    store.Open(path);
    Steps steps;
    BesideDialogs dialogs;
    dialogs.steps = &steps;
    logbook::CReceptionLogWnd wnd{dialogs};
    wnd.resize(900, 420);
    wnd.show();
    wnd.SetStore(&store);
    QApplication::processEvents();
    const double rss = RssMiB();
    const int before = store.Count();
    int left = 0;
    // The window's own part of a step: all of it but the turns of the event loop while
    // the work ran beside (timed one by one in steps).
    auto windowPart = [&](const char* counter, const std::function<void()>& step) {
        const double beside = dialogs.besideMs;
        QElapsedTimer t;
        t.start();
        step();
        const double all = t.nsecsElapsed() / 1e6;
        s.counters[counter] = all;
        const double own = all - (dialogs.besideMs - beside);
        s.counters[std::string(counter) + "_window"] = own;
        steps.maxMs = std::max(steps.maxMs, own);
    };
    for (auto _ : s) {
        // Ctrl+A, as its own turn of the event loop (the table drawn selected).
        QElapsedTimer selecting;
        selecting.start();
        wnd.Table()->selectAll();
        QApplication::processEvents();
        wnd.Table()->viewport()->repaint();
        s.counters["select_all_ms"] = selecting.nsecsElapsed() / 1e6;
        windowPart("delete_ms", [&] {
            wnd.DeleteSelected();
            wnd.Table()->viewport()->repaint();
        });
        left = store.Count();
        windowPart("undo_ms", [&] {
            wnd.UndoDelete();
            wnd.Table()->viewport()->repaint();
        });
    }
    s.counters["deleted"] = before - left;
    s.counters["back"] = store.Count();
    Report(s, steps, rss, store.Count());
}
BENCHMARK(BM_LogDeleteAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
