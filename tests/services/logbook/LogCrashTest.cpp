// A program killed with SIGKILL in the middle of a burst of logging: every reception
// it reported as committed is in the log, whole, and nothing half-written is.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#define LOG_WRITER_NO_MAIN
#include "LogWriter.cpp"

namespace {

TEST(LogCrashTest, AKillDuringABurstLosesNothingCommittedAndLeavesNoHalfRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receptions.db"));
    // What each killed writer reported as committed: its first and last number.
    std::vector<std::pair<int, int>> rounds;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int first = 1 + 100000 * round;
        QProcess writer;
        writer.start(QStringLiteral(LOG_WRITER_PROGRAM), {path, QString::number(first)});
        ASSERT_TRUE(writer.waitForStarted(5000));
        // Killed at a different moment of each round, in the middle of its burst.
        const int killAfter = first + 50 + 70 * round;
        int committed = first - 1;
        QByteArray pending;
        while (committed < killAfter) {
            ASSERT_TRUE(writer.waitForReadyRead(10000))
                << writer.readAllStandardError().constData();
            pending += writer.readAllStandardOutput();
            while (pending.contains('\n')) {
                const int nl = pending.indexOf('\n');
                committed = pending.left(nl).toInt();
                pending.remove(0, nl + 1);
            }
        }
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(5000));
        pending += writer.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n'))
            if (!line.isEmpty())
                committed = line.toInt();
        rounds.push_back({first, committed});

        logbook::ReceptionStore store;
        ASSERT_TRUE(store.Open(path).ok()) << store.OpenStatus().message.toStdString();
        std::map<int, int> seen;  // number -> rows
        for (const logbook::Reception& r : store.All()) {
            const int n = static_cast<int>(r.frequencyHz - 5000000);
            logbook::Reception expected = Numbered(n);
            expected.id = r.id;
            ASSERT_EQ(r, expected) << "row " << r.id;
            ++seen[n];
        }
        size_t rows = 0;
        for (const auto& [from, to] : rounds) {
            for (int n = from; n <= to; ++n)
                ASSERT_EQ(seen[n], 1) << n;
            // Beyond what was reported at most the one reception in flight.
            rows += static_cast<size_t>(to - from + 1);
            EXPECT_EQ(seen.count(to + 2), 0u);
        }
        EXPECT_LE(seen.size(), rows + rounds.size());
    }
}

}  // namespace
