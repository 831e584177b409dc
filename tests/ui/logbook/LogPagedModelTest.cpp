// The log window's table read a page at a time from the store: for every order and
// filter it shows exactly the whole log sorted and filtered in memory, whichever way the
// rows are read (down, up, jumps far apart), holding only a few pages; and rows deleted,
// added and edited while it is paged land where the whole log says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <string>

#include "services/logbook/ReceptionBulk.h"
#include "services/logbook/ReceptionStore.h"
#include "ui/logbook/ReceptionTableModel.h"

using namespace logbook;
using Model = ReceptionTableModel;

namespace {

// Texts as the log orders them: ASCII letters without case, then by UTF-8 bytes.
std::string Folded(const QString& text) {
    std::string s = text.toStdString();
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

int CompareKey(int column, const Reception& a, const Reception& b) {
    auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x; };
    switch (column) {
        case Model::kKHz:
            return cmp(a.frequencyHz, b.frequencyHz);
        case Model::kMode:
            return cmp(Folded(a.mode), Folded(b.mode));
        case Model::kStation:
            return cmp(Folded(a.station), Folded(b.station));
        case Model::kLanguage:
            return cmp(Folded(a.language), Folded(b.language));
        case Model::kTarget:
            return cmp(Folded(a.target), Folded(b.target));
        case Model::kS:  // no reading before the weakest
            return cmp(a.signalLevel.value_or(-1), b.signalLevel.value_or(-1));
        case Model::kSinpo:
            return cmp(Folded(a.sinpo), Folded(b.sinpo));
        case Model::kNotes:
            return cmp(Folded(a.notes), Folded(b.notes));
        default:
            return 0;
    }
}

// The whole log, filtered and sorted in memory: what the table must show.
std::vector<int64_t> Expected(const ReceptionStore& store, int column, Qt::SortOrder order,
                              const QString& filter) {
    const QStringList words =
        filter.simplified().toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<Reception> rows;
    for (const Reception& r : store.All()) {
        const QString text = SearchText(r);
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& w) { return text.contains(w); })) {
            rows.push_back(r);
        }
    }
    std::sort(rows.begin(), rows.end(), [&](const Reception& a, const Reception& b) {
        int c = CompareKey(column, a, b);
        if (c == 0) {
            c = a.utc < b.utc ? -1 : b.utc < a.utc;
        }
        if (c == 0) {
            c = a.id < b.id ? -1 : b.id < a.id;
        }
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<int64_t> ids;
    for (const Reception& r : rows) {
        ids.push_back(r.id);
    }
    return ids;
}

class LogPagedModelTest : public ::testing::Test {
  protected:
    static constexpr int kReceptions = 2500;  // more pages than the model keeps

    void SetUp() override {
        ASSERT_TRUE(store.Open(dir.filePath(QStringLiteral("receptions.db"))).ok());
        const char* const stations[] = {"BBC",    "bbc", "Radio Australia", "radio taiwan", "CFRX",
                                        "Älvsby", ""};
        const char* const languages[] = {"English", "english", "Deutsch", ""};
        const char* const notes[] = {"fading", "Strong, FADING", "", "news", "News at 1900"};
        std::vector<Reception> all;
        for (int i = 0; i < kReceptions; ++i) {
            // Logged out of time order, three at a time within one second.
            const int n = (i * 7919) % kReceptions;
            Reception r;
            r.utc = FormatUtc(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)
                                  .addSecs(static_cast<qint64>(n / 3) * 3600));
            r.frequencyHz = 2300000 + (n % 97) * 5000 + n;
            r.mode = QString::fromLatin1(kModeNames[n % 7]);
            r.station = QString::fromUtf8(stations[n % 7]);
            r.language = QString::fromLatin1(languages[n % 4]);
            r.target = n % 2 ? QStringLiteral("Eu") : QStringLiteral("nam");
            if (n % 5) {
                r.signalLevel = (n * 37) % 4000;
            }
            r.sinpo = n % 3 ? QStringLiteral("45444") : QString();
            r.notes = QString::fromLatin1(notes[n % 5]);
            all.push_back(r);
        }
        const ReceptionBulk::AddManyOutcome added = ReceptionBulk(store).AddMany(all);
        ASSERT_TRUE(added.status.ok());
        ASSERT_EQ(added.added, kReceptions);
        model.SetStore(&store);
        model.SetSaveEdit([this](const Reception& r) {
            const StoreStatus s = store.Update(r);
            return s.ok() ? QString() : s.message;
        });
    }

    void Show(int column, Qt::SortOrder order, const QString& filter) {
        model.sort(column, order);
        model.SetFilterText(filter);
        // A search beside the window's thread shows its finds when it is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.Searching(); }, 10000));
    }

    void ExpectRows(const std::vector<int64_t>& expected, const std::vector<int>& rows) {
        for (int row : rows) {
            ASSERT_LT(row, static_cast<int>(expected.size()));
            ASSERT_EQ(model.At(row).id, expected[static_cast<size_t>(row)]) << "row " << row;
        }
    }

    QTemporaryDir dir;
    ReceptionStore store;
    Model model;
};

TEST_F(LogPagedModelTest, EveryOrderAndFilterShowsTheWholeLogSortedAndFilteredReadAnyWay) {
    struct Case {
        int column;
        Qt::SortOrder order;
        const char* filter;
    };
    const Case cases[] = {
        {Model::kUtc, Qt::AscendingOrder, ""},
        {Model::kUtc, Qt::DescendingOrder, ""},
        {Model::kKHz, Qt::AscendingOrder, "fading"},
        {Model::kStation, Qt::AscendingOrder, ""},
        {Model::kStation, Qt::DescendingOrder, "RADIO"},
        {Model::kStation, Qt::AscendingOrder, "älvsby"},
        {Model::kMode, Qt::AscendingOrder, "eng"},
        {Model::kS, Qt::AscendingOrder, ""},
        {Model::kS, Qt::DescendingOrder, "s9"},
        {Model::kSinpo, Qt::AscendingOrder, "45444 news"},
        {Model::kNotes, Qt::DescendingOrder, ""},
        {Model::kLanguage, Qt::AscendingOrder, "deutsch"},
        {Model::kTarget, Qt::DescendingOrder, "2026-02"},
        {Model::kNotes, Qt::AscendingOrder, "nothing has this"},
    };
    // Searched on the window's thread (a small log) and beside it (a large one).
    for (int from : {Model::kBackgroundSearchFrom, 0}) {
        model.SetBackgroundSearchFrom(from);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "column " << c.column << " order " << c.order << " filter '" << c.filter
                         << "' searched from " << from);
            Show(c.column, c.order, QString::fromUtf8(c.filter));
            const std::vector<int64_t> expected =
                Expected(store, c.column, c.order, QString::fromUtf8(c.filter));
            ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
            const int n = model.rowCount();
            if (n == 0) {
                EXPECT_EQ(model.At(0).id, 0);
                continue;
            }
            // Far apart first (nothing held near), then down and up through all of it.
            ExpectRows(expected, {n - 1, 0, n / 2, n / 2 + 1, n / 2 - 1, std::max(0, n - 130)});
            std::vector<int> down(static_cast<size_t>(n)), up(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                down[static_cast<size_t>(i)] = i;
                up[static_cast<size_t>(i)] = n - 1 - i;
            }
            ExpectRows(expected, down);
            ExpectRows(expected, up);
            EXPECT_LE(model.CachedRows(), Model::kPageRows * Model::kCachedPages);
            // A row found by its reception's id, wherever it is.
            for (int row : {0, n / 3, n - 1}) {
                EXPECT_EQ(model.RowOfId(expected[static_cast<size_t>(row)]), row);
            }
        }
    }
    EXPECT_EQ(model.RowOfId(999999), -1);
}

TEST_F(LogPagedModelTest, DeletionsAdditionsAndEditsWhilePagedLandWhereTheWholeLogSays) {
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Paged by the store, and the finds of a search on either thread.
    const std::pair<const char*, int> shows[] = {
        {"", Model::kBackgroundSearchFrom}, {"radio", Model::kBackgroundSearchFrom}, {"radio", 0}};
    for (const auto& [filter, from] : shows) {
        SCOPED_TRACE(::testing::Message() << filter << " searched from " << from);
        model.SetBackgroundSearchFrom(from);
        model.SetFilterText(QStringLiteral("none of these"));  // the next one searches anew
        Show(Model::kStation, Qt::AscendingOrder, QString::fromLatin1(filter));
        std::vector<int64_t> expected =
            Expected(store, Model::kStation, Qt::AscendingOrder, QString::fromLatin1(filter));
        const int middle = static_cast<int>(expected.size()) / 2;
        ExpectRows(expected, {middle});  // the middle pages are read, the first ones not

        // A shown row is deleted: it goes, the rows below move up.
        removed.clear();
        const int64_t gone = expected[static_cast<size_t>(middle)];
        ASSERT_TRUE(store.Remove(gone).ok());
        EXPECT_TRUE(model.RemoveId(gone));
        ASSERT_EQ(removed.size(), 1);
        EXPECT_EQ(removed[0][1].toInt(), middle);
        // One far from what was read.
        const int64_t first = expected[1];
        ASSERT_TRUE(store.Remove(first).ok());
        model.RemoveId(first);
        expected =
            Expected(store, Model::kStation, Qt::AscendingOrder, QString::fromLatin1(filter));
        ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
        ExpectRows(expected, {0, 1, middle - 2, middle - 1, middle, model.rowCount() - 1});

        // A new reception comes in at its place, once however often it is announced; one
        // the filter hides does not.
        Reception r = store.Find(expected[static_cast<size_t>(middle)]).value();
        r.id = 0;
        r.utc = QStringLiteral("2030-01-01T00:00:00Z");
        ASSERT_TRUE(store.Add(r).ok());
        inserted.clear();
        model.Insert(r);
        model.Insert(r);
        Reception hidden = r;
        hidden.id = 0;
        hidden.station = QStringLiteral("WWV");
        hidden.notes = QStringLiteral("time signal");
        ASSERT_TRUE(store.Add(hidden).ok());
        model.Insert(hidden);
        expected =
            Expected(store, Model::kStation, Qt::AscendingOrder, QString::fromLatin1(filter));
        ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
        const auto at = std::find(expected.begin(), expected.end(), r.id) - expected.begin();
        ASSERT_EQ(inserted.size(), *filter ? 1 : 2);
        EXPECT_EQ(inserted[0][1].toInt(), static_cast<int>(at));
        EXPECT_EQ(model.RowOfId(r.id), static_cast<int>(at));
        ExpectRows(expected,
                   {0, static_cast<int>(at) - 1, static_cast<int>(at), model.rowCount() - 1});

        // An edit in the middle goes to the store and shows in its row.
        const int row = static_cast<int>(at) - 1;
        ASSERT_TRUE(model.setData(model.index(row, Model::kNotes),
                                  QStringLiteral("edited while paged"), Qt::EditRole));
        EXPECT_EQ(store.Find(model.At(row).id)->notes, QStringLiteral("edited while paged"));
        EXPECT_EQ(model.index(row, Model::kNotes).data().toString(),
                  QStringLiteral("edited while paged"));
    }
}

// In a large log the search runs beside the window's thread: the table goes on showing
// what it showed, keystrokes typed meanwhile give one more search, not one each, and what
// is shown in the end is the last text's finds.
TEST_F(LogPagedModelTest, ASearchBesideTheWindowShowsTheLatestTextsFinds) {
    model.SetBackgroundSearchFrom(0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    for (const char* typed : {"r", "ra", "rad", "radi", "radio", "radio t"}) {
        model.SetFilterText(QString::fromLatin1(typed));
    }
    EXPECT_TRUE(model.Searching());
    EXPECT_EQ(model.rowCount(), kReceptions);  // still the whole log, as before
    EXPECT_EQ(model.At(0).id, Expected(store, Model::kUtc, Qt::AscendingOrder, {})[0]);
    // Logged while it searches: among the finds all the same.
    Reception logged = model.At(0);
    logged.id = 0;
    logged.utc = QStringLiteral("2031-01-01T00:00:00Z");
    logged.station = QStringLiteral("Radio Taiwan");
    ASSERT_TRUE(store.Add(logged).ok());
    model.Insert(logged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.Searching(); }, 10000));
    QCoreApplication::processEvents();  // nothing of an older search comes after
    EXPECT_LE(resets.size(), 3);
    const std::vector<int64_t> expected =
        Expected(store, Model::kUtc, Qt::AscendingOrder, QStringLiteral("radio t"));
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    ExpectRows(expected, {0, model.rowCount() / 2, model.rowCount() - 1});
    EXPECT_EQ(model.At(model.rowCount() - 1).id, logged.id);
    // Back to no words: at once, on the window's thread.
    model.SetFilterText(QString());
    EXPECT_FALSE(model.Searching());
    EXPECT_EQ(model.rowCount(), kReceptions + 1);
}

}  // namespace
