// Export and import of a large log on a thread beside the store's, on a copy of its
// connection: the file a run at a time is the file written at once, in the view's order
// and filter; Cancel leaves the old file and the log exactly as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "services/logbook/LogExport.h"
#include "services/logbook/LogTransfer.h"
#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionPages.h"
#include "services/logbook/ReceptionStore.h"

using namespace logbook;

namespace {

// The progress bar's side of the work; cancels once it has seen cancelAfter reports.
struct Bar : IMemoryDialogs::Progress {
    explicit Bar(int cancelAfter = -1) : cancelAfter(cancelAfter) {}
    void Report(qint64 d, qint64 t) override {
        done = d;
        total = t;
        ++reports;
    }
    bool Cancelled() const override { return cancelAfter >= 0 && reports >= cancelAfter; }
    int cancelAfter;
    std::atomic<qint64> done{0}, total{0};
    std::atomic<int> reports{0};
};

template <typename Work>
void OnAnotherThread(Work work) {
    std::thread t(work);
    t.join();
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Reception Generated(int n) {
    const char* const stations[] = {"Radio Australia", "BBC", "radio taiwan", "CFRX", "WWV"};
    Reception r;
    r.utc = FormatUtc(QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC)
                          .addSecs(static_cast<qint64>(n / 4) * 60));
    r.frequencyHz = 5000000 + (n % 331) * 1000 + n;
    r.mode = QString::fromLatin1(kModeNames[n % 7]);
    r.station = QString::fromLatin1(stations[n % 5]);
    r.language = n % 3 ? QStringLiteral("English") : QStringLiteral("Español");
    if (n % 4) {
        r.signalLevel = 300 + n % 3000;
    }
    r.sinpo = n % 2 ? QStringLiteral("45444") : QString();
    r.notes = n % 6 ? QStringLiteral("fading, \"QSB\"") : QStringLiteral("two\nlines");
    return r;
}

class LogTransferTest : public ::testing::Test {
  protected:
    static constexpr int kInLog = 9000;  // several runs, ending inside one

    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.filePath(QStringLiteral("receptions.db"))).ok());
        std::vector<Reception> all;
        for (int i = 0; i < kInLog; ++i) {
            all.push_back(Generated(i));
        }
        ASSERT_EQ(ReceptionBulk(store).AddMany(all).added, kInLog);
    }
    QStringList Temporaries() const {
        return QDir(dir.path())
            .entryList({QStringLiteral(".*.??????")}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    ReceptionStore store;
    const QDateTime created{QDate(2026, 12, 26), QTime(19, 30, 5), Qt::UTC};
};

TEST_F(LogTransferTest, AnExportARunAtATimeIsTheWholeFileAndCancelKeepsTheOldOne) {
    ReceptionView view;
    view.key = ReceptionView::Station;  // many receptions of one key: runs join inside them
    view.descending = true;
    view.words = QStringList{QStringLiteral("radio")};
    const std::vector<Reception> shown = ReceptionPages(store).Rows(view, 0, kInLog);
    ASSERT_GT(shown.size(), static_cast<size_t>(kTransferRun));
    struct Form {
        const char* name;
        QByteArray whole;
    };
    const Form forms[] = {{"log.adi", ToAdif(shown, created)},
                          {"log.adx", ToAdx(shown, created)},
                          {"log.csv", ToCsv(shown)}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        Bar bar;
        ExportOutcome o;
        bool cancelled = true;
        const ReceptionStore::CopySource source = store.Source();
        OnAnotherThread([&] { o = ExportView(source, view, path, created, bar, &cancelled); });
        ASSERT_TRUE(o.ok) << o.message.toStdString();
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(o.count, static_cast<int>(shown.size()));
        EXPECT_TRUE(Contents(path) == f.whole);
        EXPECT_EQ(bar.done, static_cast<qint64>(shown.size()));
        EXPECT_EQ(bar.total, static_cast<qint64>(shown.size()));

        // Cancelled after its first run: the file of before stays, nothing is left over.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the export of yesterday");
        old.close();
        Bar cancelling(1);
        OnAnotherThread(
            [&] { o = ExportView(source, view, path, created, cancelling, &cancelled); });
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(Contents(path), QByteArray("the export of yesterday"));
        EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(LogTransferTest, AnImportBesideTheWindowTakesWhatIsNewAndCancelAddsNothing) {
    // A file of 6000 receptions, the first 2000 of them in the log already.
    std::vector<Reception> file;
    for (int i = kInLog - 2000; i < kInLog + 4000; ++i) {
        file.push_back(Generated(i));
    }
    const QString csv = dir.filePath(QStringLiteral("other.csv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToCsv(file));
    f.close();
    const ReceptionStore::CopySource source = store.Source();

    Bar cancelling(2);
    ImportOutcome o;
    OnAnotherThread([&] { o = ImportCsv(source, csv, cancelling); });
    EXPECT_TRUE(o.cancelled);
    EXPECT_EQ(o.added.added, 0);
    EXPECT_EQ(store.Count(), kInLog);

    Bar bar;
    OnAnotherThread([&] { o = ImportCsv(source, csv, bar); });
    ASSERT_TRUE(o.problem.isEmpty()) << o.problem.toStdString();
    ASSERT_TRUE(o.added.status.ok()) << o.added.status.message.toStdString();
    EXPECT_FALSE(o.cancelled);
    EXPECT_EQ(o.added.added, 4000);
    EXPECT_EQ(o.added.duplicates, 2000);
    EXPECT_EQ(bar.done, 6000);
    // Committed: the store's own connection sees every one.
    ASSERT_EQ(store.Count(), kInLog + 4000);
    const std::vector<Reception> all = store.All();
    EXPECT_TRUE(all.back().SameReception(file.back()));

    // A file that is not there, and a store that cannot be written, add nothing.
    OnAnotherThread([&] { o = ImportCsv(source, dir.filePath(QStringLiteral("none.csv")), bar); });
    EXPECT_FALSE(o.problem.isEmpty());
    ReceptionStore reader;
    ASSERT_TRUE(reader.Open(store.Path(), ReceptionStore::Access::ReadOnly).ok());
    const ReceptionStore::CopySource readOnly = reader.Source();
    OnAnotherThread([&] { o = ImportCsv(readOnly, csv, bar); });
    EXPECT_EQ(o.added.status.code, StoreStatus::ReadOnly);
    EXPECT_EQ(store.Count(), kInLog + 4000);
}

}  // namespace
