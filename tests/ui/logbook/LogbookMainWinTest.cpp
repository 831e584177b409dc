// The main window with a reception log it cannot use: one clear message, the file as it
// was, and the receiver goes on answering the operator. With a log it can only read: the
// log shown and why nothing goes in. With a log another program holds: Ctrl+L returns,
// the receptions wait in order and go in once the log is free, and the exit waits a
// while and says what could not be logged.
#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "app/desktop/LogbookDesk.h"
#include "services/logbook/LogFileState.h"
#include "services/logbook/OtherWriter.h"
#include "services/logbook/ReceptionStore.h"
#include "support/KeyRequests.h"
#include "support/MainWinFixture.h"
#include "ui/logbook/COnAirWnd.h"
#include "ui/logbook/CReceptionLogWnd.h"
#include "ui/logbook/ReceptionTableModel.h"

namespace {

struct RecordingLogDialogs : testsupport::SilentMemoryDialogs {
    QStringList* messages = nullptr;
    void ShowMessage(const QString&, const QString& text, Icon) override { *messages << text; }
};

class LogbookMainWinTest : public testsupport::MainWinFixture<> {
  protected:
    QString LogPath() const { return dir.filePath(QStringLiteral("receptions.db")); }
    // A log with one reception of an earlier day.
    void MakeLog() {
        logbook::ReceptionStore store;
        ASSERT_TRUE(store.Open(LogPath()).ok());
        logbook::Reception r;
        r.utc = QStringLiteral("2026-12-01T18:00:00Z");
        r.frequencyHz = 6070000;
        r.mode = QStringLiteral("AM");
        r.station = QStringLiteral("Earlier");
        ASSERT_TRUE(store.Add(r).ok());
    }
    // The main window at 9.58 MHz AM, its log's messages recorded, its clock `now`.
    void Start() {
        WriteSettings("[OPERATING STATUS]\nVFO-A FREQUENCY=09.580000\nVFO-A MODE=AM\n");
        StartMainWin();
        SyncPanel();
        auto logDialogs = std::make_unique<RecordingLogDialogs>();
        logDialogs->messages = &messages;
        Desk().SetDialogs(std::move(logDialogs));
        Desk().SetClock([this] { return now; });
    }
    LogbookDesk& Desk() const { return *win->Logbook(); }
    QString Status() const { return Desk().LogPanel()->StatusLine()->text(); }
    QString Notice() const {
        return win->TimedMessageBox() ? win->TimedMessageBox()->text() : QString();
    }

    QStringList messages;
    QDateTime now{QDate(2026, 12, 26), QTime(19, 30, 5), Qt::UTC};
};

TEST_F(LogbookMainWinTest, ADamagedLogIsNamedOnceLeftAloneAndTheProgramWorksOn) {
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\x13'));
    f.close();
    const QByteArray before = QCryptographicHash::hash(
        [&] {
            QFile r(path);
            r.open(QIODevice::ReadOnly);
            return r.readAll();
        }(),
        QCryptographicHash::Sha256);

    WriteSettings("[OPERATING STATUS]\nVFO-A FREQUENCY=09.580000\nVFO-A MODE=AM\n");
    StartMainWin();
    SyncPanel();
    QStringList messages;
    auto logDialogs = std::make_unique<RecordingLogDialogs>();
    logDialogs->messages = &messages;
    win->Logbook()->SetDialogs(std::move(logDialogs));

    // Ctrl+L twice and the log window: one message, naming the file and the reason.
    EXPECT_FALSE(win->Logbook()->LogReceptionNow());
    EXPECT_FALSE(win->Logbook()->LogReceptionNow());
    win->Logbook()->ToggleLogWindow();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(path));
    EXPECT_TRUE(messages[0].contains(QLatin1String("damaged")));
    ASSERT_NE(win->TimedMessageBox(), nullptr);
    // The window says so too and offers nothing that would write.
    EXPECT_TRUE(
        win->Logbook()->LogPanel()->StatusLine()->text().contains(QLatin1String("damaged")));
    EXPECT_FALSE(win->Logbook()->LogPanel()->DeleteButton()->isEnabled());

    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(after.readAll(), QCryptographicHash::Sha256), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    // The receiver still follows the operator.
    port->clearWritten();
    testsupport::TuneKey(win->Receiver(), 1);
    EXPECT_GT(win->Receiver().State().radio_freq, 9.58);
    EXPECT_TRUE(QTest::qWaitFor([&] { return port->written().startsWith('N'); }, 2000));
}

// A large log is read through beside the window's thread before it is first opened:
// Ctrl+L comes back at once, the reception waits in memory and goes in once the log is
// open; a damaged one found so is named once, and what waited is said not to be logged.
TEST_F(LogbookMainWinTest, ALargeLogIsCheckedBesideTheWindowWhileCtrlLWaits) {
    MakeLog();
    Start();
    Desk().SetCheckBesideFrom(0);  // this log counts as large
    EXPECT_FALSE(Desk().LogReceptionNow());
    EXPECT_TRUE(Desk().Checking());
    EXPECT_EQ(Notice().toStdString(), "Not logged yet: the log is being opened");
    EXPECT_EQ(Status().toStdString(),
              "The reception log is being opened; the reception will be logged when it is "
              "open.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Desk().WaitingCount() == 0; }, 5000));
    EXPECT_FALSE(Desk().Checking());
    ASSERT_EQ(Desk().Store()->Count(), 2);
    EXPECT_EQ(Desk().Store()->All().back().utc, QStringLiteral("2026-12-26T19:30:05Z"));
    EXPECT_EQ(Desk().LogPanel()->Model()->rowCount(), 2);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Logged "))) << Status().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A log of an older version, however small, gets its new indexes beside the window's
// thread at its first opening (seconds at a million receptions): the status line says
// so, Ctrl+L waits in memory meanwhile, and the log then opens with every reception.
TEST_F(LogbookMainWinTest, AnOlderLogIsIndexedBesideTheWindowWhileCtrlLWaits) {
    MakeLog();
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(LogPath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("DROP INDEX receptions_by_notes")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    Start();
    // Another program writing for a moment makes the indexing wait, long enough to see.
    testsupport::OtherWriter other;
    ASSERT_TRUE(other.Hold(LogPath(), 1000));
    EXPECT_FALSE(Desk().LogReceptionNow());
    EXPECT_TRUE(Desk().Checking());
    EXPECT_EQ(Notice().toStdString(), "Not logged yet: the log is being opened");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Status().startsWith(QLatin1String("The reception log is being indexed")); },
        5000))
        << Status().toStdString();
    // The web page hears the same.
    QString problem;
    EXPECT_TRUE(Desk().LatestReceptions(5, &problem).empty());
    EXPECT_TRUE(problem.startsWith(QLatin1String("The reception log is being indexed")))
        << problem.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Desk().WaitingCount() == 0; }, 5000));
    EXPECT_FALSE(Desk().Checking());
    EXPECT_TRUE(Desk().Store()->HasViewIndexes());
    // The earlier reception, the other program's and the one of the key.
    ASSERT_EQ(Desk().Store()->Count(), 3);
    EXPECT_EQ(Desk().LogPanel()->Model()->rowCount(), 3);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Logged "))) << Status().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // Opened again, it is ready at once.
    EXPECT_FALSE(logbook::ReceptionStore::NeedsPreparing(LogPath()));
}

TEST_F(LogbookMainWinTest, ADamagedLargeLogFoundBesideTheWindowIsNamedOnce) {
    QFile f(LogPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8176, '\x13'));
    f.close();
    const std::string before = testsupport::LogFileState(LogPath());
    Start();
    Desk().SetCheckBesideFrom(0);
    EXPECT_FALSE(Desk().LogReceptionNow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Desk().Checking(); }, 5000));
    EXPECT_EQ(Desk().WaitingCount(), 0);
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QLatin1String("damaged")));
    EXPECT_TRUE(messages[1].contains(QLatin1String("Not logged: 9580.000 kHz at 19:30:05 UTC")))
        << messages[1].toStdString();
    EXPECT_FALSE(Desk().LogReceptionNow());
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(testsupport::LogFileState(LogPath()), before);
}

TEST_F(LogbookMainWinTest, CtrlLWhileAnotherProgramHoldsTheLogWaitsAndLogsInOrderWhenItIsFree) {
    MakeLog();
    Start();
    // The other program lets go on its own after 1.5 s: a Ctrl+L that waited for the log
    // (as long as 2 s, say) would come back with its reception logged.
    testsupport::OtherWriter other;
    ASSERT_TRUE(other.Hold(LogPath(), 1500));
    // Two receptions while the other program is in the middle of its change: the key
    // comes back with each, nothing is said to be logged, and nothing is lost.
    EXPECT_FALSE(Desk().LogReceptionNow());
    EXPECT_EQ(Notice().toStdString(), "Not logged yet: the log is in use");
    EXPECT_EQ(Status().toStdString(),
              "The reception log is being used by another program; the reception will be logged "
              "when it is free.");
    now = now.addSecs(4);
    testsupport::TuneKey(win->Receiver(), 1);
    const int64_t second = logbook::HzFromMHz(win->Receiver().State().radio_freq);
    ASSERT_NE(second, 9580000);
    EXPECT_FALSE(Desk().LogReceptionNow());
    // And the survey's readings, which go in after them.
    Desk().ToggleOnAirWindow();
    logbook::MeasuredStation measured;
    measured.station.name = QStringLiteral("Surveyed");
    measured.station.frequencyMHz = 15.4;
    measured.level = 2000;
    emit Desk().OnAirPanel()->logRequested({measured});
    EXPECT_EQ(Status().toStdString(),
              "The reception log is being used by another program; the 3 receptions waiting will "
              "be logged when it is free.");
    EXPECT_EQ(Desk().OnAirPanel()->StatusLine()->text(), Status());
    EXPECT_EQ(Desk().WaitingCount(), 3);
    EXPECT_EQ(Desk().Store()->Count(), 1);
    EXPECT_TRUE(other.Holding());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // Free: both go in, in the order of the keys, after the other program's reception.
    ASSERT_TRUE(other.Release());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Desk().WaitingCount() == 0; }, 5000));
    const std::vector<logbook::Reception> all = Desk().Store()->All();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[1].station, QStringLiteral("Station 0"));
    EXPECT_EQ(all[2].utc, QStringLiteral("2026-12-26T19:30:05Z"));
    EXPECT_EQ(all[2].frequencyHz, 9580000);
    EXPECT_EQ(all[3].utc, QStringLiteral("2026-12-26T19:30:09Z"));
    EXPECT_EQ(all[3].frequencyHz, second);
    EXPECT_EQ(all[4].station, QStringLiteral("Surveyed"));
    EXPECT_LT(all[2].id, all[3].id);
    EXPECT_LT(all[3].id, all[4].id);
    EXPECT_EQ(Desk().LogPanel()->Model()->rowCount(), 5);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Logged "))) << Status().toStdString();
    EXPECT_TRUE(Status().contains(QLatin1String("19:30:09")));
    EXPECT_TRUE(Notice().startsWith(QStringLiteral("Logged "))) << Notice().toStdString();
    EXPECT_EQ(Desk().OnAirPanel()->StatusLine()->text(), QStringLiteral("1 reception logged."));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LogbookMainWinTest, TheExitWaitsAWhileForTheLogAndSaysWhatCouldNotBeLogged) {
    MakeLog();
    Start();
    {
        testsupport::OtherWriter other;
        ASSERT_TRUE(other.Hold(LogPath()));
        EXPECT_FALSE(Desk().LogReceptionNow());
        EXPECT_EQ(Desk().FinishLogging(100).toStdString(),
                  "A reception could not be logged because the reception log is being used by "
                  "another program: 9580.000 kHz at 19:30:05 UTC.");
        EXPECT_EQ(Desk().WaitingCount(), 0);
        ASSERT_TRUE(other.Release());
    }
    EXPECT_EQ(Desk().Store()->Count(), 2);  // the other program's, not ours

    // A log that comes free within the exit's wait takes the reception, and the exit
    // says nothing.
    testsupport::OtherWriter brief;
    ASSERT_TRUE(brief.Hold(LogPath(), 1000));
    now = now.addSecs(60);
    EXPECT_FALSE(Desk().LogReceptionNow());
    EXPECT_TRUE(win->close());
    EXPECT_TRUE(dialogs->errors.empty()) << dialogs->errors.front().toStdString();
    EXPECT_TRUE(brief.Release());
    const std::vector<logbook::Reception> all = Desk().Store()->All();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.back().utc, QStringLiteral("2026-12-26T19:31:05Z"));
}

TEST_F(LogbookMainWinTest, AReadOnlyLogIsShownAndSaysWhyNothingCanBeLogged) {
    MakeLog();
    QFile::setPermissions(LogPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const std::string before = testsupport::LogFileState(LogPath());
    Start();
    Desk().ToggleLogWindow();
    logbook::CReceptionLogWnd& panel = *Desk().LogPanel();
    ASSERT_EQ(panel.Model()->rowCount(), 1);
    EXPECT_EQ(panel.Model()->At(0).station, QStringLiteral("Earlier"));
    EXPECT_EQ(Status(), QStringLiteral("The reception log %1 can only be read: the file is "
                                       "read-only. Nothing can be logged into it.")
                            .arg(LogPath()))
        << Status().toStdString();
    // Nothing that would write is offered.
    panel.Table()->selectRow(0);
    EXPECT_FALSE(panel.LogNowButton()->isEnabled());
    EXPECT_FALSE(panel.DeleteButton()->isEnabled());
    EXPECT_EQ(panel.Table()->editTriggers(), QAbstractItemView::NoEditTriggers);

    EXPECT_FALSE(Desk().LogReceptionNow());
    EXPECT_EQ(Notice().toStdString(), "Not logged: the log can only be read");
    EXPECT_TRUE(
        Status().startsWith(QStringLiteral("The reception was not logged. The reception "
                                           "log ")))
        << Status().toStdString();
    EXPECT_EQ(Desk().Store()->Count(), 1);
    EXPECT_EQ(Desk().WaitingCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
    CloseMainWin();
    EXPECT_EQ(testsupport::LogFileState(LogPath()), before);
}

}  // namespace
