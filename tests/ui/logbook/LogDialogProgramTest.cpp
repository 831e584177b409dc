// The window's reception log while file dialogs list its folder, every other window opens
// and other programs read and write it: nothing but the database engine opens the log's files, and
// after a SIGKILL every reception the window logged and every one the other writer committed is on
// disk, in a database that checks whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <set>

namespace {

QString Built(const char* name) {
    return QDir(QString::fromLocal8Bit(qgetenv("VARNEL_BUILD_DIR"))).filePath(QLatin1String(name));
}

// What another program sees of the log: a connection of its own, opened and closed for
// each look, as the sqlite3 shell or a script does.
class OutsideReader {
  public:
    explicit OutsideReader(QString path) : m_Path(std::move(path)) {}
    ~OutsideReader() { QSqlDatabase::removeDatabase(kName); }

    // The (id, frequency) of every row, or nothing when the log cannot be read.
    std::vector<std::pair<qint64, qint64>> Rows() {
        std::vector<std::pair<qint64, qint64>> rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            db.setDatabaseName(m_Path);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT id, frequency_hz FROM receptions ORDER BY id")))
                    while (q.next())
                        rows.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(kName);
        return rows;
    }

    QString IntegrityCheck() {
        QString result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            db.setDatabaseName(m_Path);
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                    result = q.value(0).toString();
                q.finish();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(kName);
        return result;
    }

  private:
    static inline const QString kName = QStringLiteral("outside-reader");
    QString m_Path;
};

class LogDialogProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid() && elsewhere.isValid());
        QFile ini(data.filePath(QStringLiteral("varnel.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[INTERFACE]\nCOMPORT=SIM\n");
        ini.close();
        logPath = QFileInfo(data.path()).canonicalFilePath() + QStringLiteral("/receptions.db");
        report = elsewhere.filePath(QStringLiteral("opened-outside-the-engine.txt"));
    }

    // An environment in which every opening of the log's files outside the engine lands
    // in `reportFile`.
    QProcessEnvironment Watched(const QString& reportFile) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(OPEN_WATCH_LIBRARY));
        env.insert(QStringLiteral("VARNEL_WATCHED_FILE"), logPath);
        env.insert(QStringLiteral("VARNEL_WATCH_REPORT"), reportFile);
        return env;
    }

    void Command(QProcess& host, const QByteArray& command, int* count = nullptr) {
        host.write(command + "\n");
        const QByteArray expected = "done " + command + " ";
        QByteArray line;
        while (!line.startsWith(expected)) {
            if (!host.canReadLine()) {
                ASSERT_TRUE(host.waitForReadyRead(30000))
                    << command.constData() << ": " << host.readAllStandardError().constData();
            }
            line = host.readLine().trimmed();
        }
        if (count)
            *count = line.mid(expected.size()).toInt();
    }

    // Ctrl+L, then waits until another program sees the new row.
    void LogOne(QProcess& host, OutsideReader& reader, std::set<qint64>& windowRows,
                qint64 frequencyHz) {
        const size_t before = windowRows.size();
        Command(host, "log");
        for (int i = 0; i < 500 && windowRows.size() == before; ++i) {
            for (const auto& [id, hz] : reader.Rows())
                if (hz == frequencyHz)
                    windowRows.insert(id);
            if (windowRows.size() == before)
                QThread::msleep(20);
        }
        ASSERT_EQ(windowRows.size(), before + 1) << "the logged reception never showed";
    }

    QTemporaryDir data, elsewhere;
    QString logPath, report;
};

TEST_F(LogDialogProgramTest, DialogsAndOtherProgramsLoseNoReceptionAcrossAKill) {
    QProcess host;
    host.setWorkingDirectory(data.path());
    host.setProcessEnvironment(Watched(report));
    host.start(QStringLiteral(LOG_DIALOG_HOST), {});
    ASSERT_TRUE(host.waitForStarted(10000));
    ASSERT_TRUE(host.waitForReadyRead(30000)) << host.readAllStandardError().constData();
    ASSERT_EQ(host.readLine().trimmed(), QByteArray("ready"));

    OutsideReader reader(logPath);
    // The virtual receiver's start-up frequency marks the window's receptions.
    std::set<qint64> windowRows;
    constexpr qint64 kWindowHz = 15000000;
    for (int i = 0; i < 3; ++i)
        LogOne(host, reader, windowRows, kWindowHz);

    int dialogs = 0;
    Command(host, "dialogs", &dialogs);
    EXPECT_GE(dialogs, 5) << "memory Open, Save As, Import, Export, log Import (and Export)";
    int windows = 0;
    Command(host, "windows", &windows);
    EXPECT_EQ(windows, 8);

    // Another program reads the log while the window has it open...
    QProcess exporter;
    exporter.setWorkingDirectory(data.path());
    exporter.start(Built("varnel"),
                   {QStringLiteral("--export-log"), elsewhere.filePath(QStringLiteral("log.csv"))});
    ASSERT_TRUE(exporter.waitForFinished(20000));
    EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().constData();
    // ...and another writes into it, until killed in the middle of its burst.
    QProcess writer;
    writer.start(QStringLiteral(LOG_WRITER_PROGRAM), {logPath, QStringLiteral("1")});
    ASSERT_TRUE(writer.waitForStarted(5000));
    int writerCommitted = 0;
    QByteArray pending;
    while (writerCommitted < 40) {
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.readAllStandardError().constData();
        pending += writer.readAllStandardOutput();
        while (pending.contains('\n')) {
            writerCommitted = pending.left(pending.indexOf('\n')).toInt();
            pending.remove(0, pending.indexOf('\n') + 1);
        }
    }
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(5000));
    pending += writer.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n'))
        if (!line.isEmpty())
            writerCommitted = line.toInt();

    for (int i = 0; i < 5; ++i)
        LogOne(host, reader, windowRows, kWindowHz);

    ::kill(static_cast<pid_t>(host.processId()), SIGKILL);
    ASSERT_TRUE(host.waitForFinished(10000));

    EXPECT_EQ(reader.IntegrityCheck(), QStringLiteral("ok"));
    std::set<qint64> onDisk, writerRows;
    for (const auto& [id, hz] : reader.Rows()) {
        EXPECT_TRUE(onDisk.insert(id).second) << "id " << id << " twice";
        if (hz != kWindowHz)
            writerRows.insert(hz - 5000000);
    }
    for (qint64 id : windowRows)
        EXPECT_EQ(onDisk.count(id), 1u) << "the window's reception " << id << " is gone";
    for (int n = 1; n <= writerCommitted; ++n)
        EXPECT_EQ(writerRows.count(n), 1u) << "the other program's reception " << n << " is gone";

    QFile opened(report);
    EXPECT_FALSE(opened.exists())
        << "opened outside the engine:\n"
        << (opened.open(QIODevice::ReadOnly) ? opened.readAll() : "").constData();
}

// The watch itself: a program that opens the log's file is reported.
TEST_F(LogDialogProgramTest, TheWatchReportsAnOpeningOutsideTheEngine) {
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("SQLite format 3");
    log.close();
    QProcess cat;
    cat.setProcessEnvironment(Watched(report));
    cat.start(QStringLiteral("cat"), {logPath + QStringLiteral("-wal"), logPath});
    ASSERT_TRUE(cat.waitForFinished(10000));
    QFile opened(report);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    const QByteArray text = opened.readAll();
    EXPECT_TRUE(text.contains(logPath.toUtf8() + " opened by")) << text.constData();
}

}  // namespace
