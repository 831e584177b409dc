// "varnel --export-log FILE" run as the program itself: the log next to varnel.ini (or
// with --home in the data folder) written by extension, and a clear refusal otherwise;
// a log it may only read, or one another program is writing, is exported untouched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "LogFileState.h"
#include "OtherWriter.h"
#include "services/logbook/ReceptionStore.h"

namespace {

// The build folder comes from the VARNEL_BUILD_DIR environment variable, so whoever starts the
// tests decides which built program they run.
QString Program() {
    return QDir(QString::fromLocal8Bit(qgetenv("VARNEL_BUILD_DIR")))
        .filePath(QStringLiteral("varnel"));
}

// A status of -1 means there was no normal exit: the program did not start, crashed or ran out of
// time.
struct ProgramRun {
    int status = -1;
    QByteArray out, err;
};

// Runs the program to its end and returns its exit code and both outputs. An empty home leaves
// VARNEL_HOME as the test's own environment has it.
ProgramRun Export(const QString& cwd, const QStringList& args, const QString& home = QString()) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("VARNEL_HOME"), home);
    }
    p.setProcessEnvironment(env);
    p.start(Program(), args);
    ProgramRun r;
    // The wait also fails if the program never started. After a crash exitCode() means nothing, so
    // the kind of exit is asked first.
    if (p.waitForFinished(20000)) {
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A file that cannot be opened reads as empty, so a contains() check on it fails.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ExportLogProgramTest, WritesTheLogByExtensionOrSaysWhyNot) {
    QTemporaryDir cwd, home, elsewhere;
    // Two logs that differ only in the station name, so the exported text shows which of them was
    // read.
    for (const QString& folder : {cwd.path(), home.path()}) {
        logbook::ReceptionStore store;
        ASSERT_TRUE(store.Open(logbook::LogPathIn(folder)).ok());
        logbook::Reception r;
        r.utc = QStringLiteral("2026-12-26T19:30:05Z");
        r.frequencyHz = 9580000;
        r.mode = QStringLiteral("AM");
        r.station = folder == cwd.path() ? QStringLiteral("Here") : QStringLiteral("Home");
        ASSERT_TRUE(store.Add(r).ok());
    }
    // A relative name is the starting folder's.
    ProgramRun run =
        Export(cwd.path(), {QStringLiteral("--export-log"), QStringLiteral("log.adi")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(run.out.contains("1 receptions"));
    EXPECT_TRUE(Read(cwd.filePath(QStringLiteral("log.adi"))).contains("<NAME:4>Here"));
    run = Export(cwd.path(), {QStringLiteral("--export-log"), QStringLiteral("log.adx")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(
        Read(cwd.filePath(QStringLiteral("log.adx"))).contains("<NAME_INTL>Here</NAME_INTL>"));

    // Started in a folder without a log: the log must come from VARNEL_HOME, while the relative
    // output name still belongs to the starting folder.
    run = Export(
        elsewhere.path(),
        {QStringLiteral("--home"), QStringLiteral("--export-log"), QStringLiteral("log.csv")},
        home.path());
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(Read(elsewhere.filePath(QStringLiteral("log.csv"))).contains(",Home,"));
    // The data folder was only read: no settings file was made there.
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("varnel.ini"))));

    struct Bad {
        QString cwd;
        QStringList args;
        const char* says;
    };
    // Two unknown extensions, a folder without a log, a target folder that does not exist and an
    // option without its value. Each message must name its own cause.
    const Bad bad[] = {
        {cwd.path(), {QStringLiteral("--export-log"), QStringLiteral("log.txt")}, ".adi"},
        {cwd.path(), {QStringLiteral("--export-log"), QStringLiteral("log.xml")}, ".adx"},
        {elsewhere.path(),
         {QStringLiteral("--export-log"), QStringLiteral("x.adi")},
         "no reception log"},
        {cwd.path(),
         {QStringLiteral("--export-log"), QStringLiteral("/nonexistent/x.adi")},
         "could not be written"},
        {cwd.path(), {QStringLiteral("--export-log")}, "needs a file name"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.args.join(QLatin1Char(' ')).toStdString());
        run = Export(b.cwd, b.args);
        // A crash gives -1 and passes here too; the text looked for in err is what shows a
        // deliberate refusal.
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(b.says)) << run.err.constData();
    }
}

// Reading needs no write lock: a log in a read-only file and folder, and one another
// program holds in the middle of a change, are exported as they are committed.
TEST(ExportLogProgramTest, ExportsALogItMayOnlyReadOrThatAnotherProgramIsWriting) {
    QTemporaryDir logs, out;
    struct Case {
        const char* what;
        bool readOnly, held;
    };
    for (const Case c : {Case{"read-only", true, false}, Case{"held", false, true}}) {
        SCOPED_TRACE(c.what);
        const QString folder = logs.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = logbook::LogPathIn(folder);
        {
            // The store lives only in this block, so the test's own connection is gone before the
            // permissions change or the other writer takes hold.
            logbook::ReceptionStore store;
            ASSERT_TRUE(store.Open(path).ok());
            logbook::Reception r;
            r.utc = QStringLiteral("2026-12-26T19:30:05Z");
            r.frequencyHz = 9580000;
            r.mode = QStringLiteral("AM");
            r.station = QStringLiteral("Committed");
            ASSERT_TRUE(store.Add(r).ok());
        }
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions enter = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // The folder keeps its execute bits, since without them the log inside could not be
        // reached at all. Without write bits nothing can be created beside it.
        if (c.readOnly) {
            QFile::setPermissions(path, read);
            QFile::setPermissions(folder, read | enter);
        }
        testsupport::OtherWriter other;
        if (c.held) {
            ASSERT_TRUE(other.Hold(path));
        }
        // Taken after the permissions and the hold are set up, so a difference later can only come
        // from the time of the export.
        const std::string before = testsupport::LogFileState(path);
        // The target lies outside the log's folder, which in the read-only case takes no new file.
        const QString target = out.filePath(QString::fromLatin1(c.what) + QStringLiteral(".csv"));
        const ProgramRun run = Export(folder, {QStringLiteral("--export-log"), target});
        EXPECT_EQ(run.status, 0) << run.err.constData();
        EXPECT_TRUE(run.out.contains("1 receptions")) << run.out.constData();
        const QByteArray csv = Read(target);
        EXPECT_TRUE(csv.contains(",Committed,"));
        EXPECT_FALSE(csv.contains("Station 0"));  // the other program's, not yet committed
        EXPECT_EQ(testsupport::LogFileState(path), before);
        if (c.held) {
            // The hold must have outlasted the export; otherwise the run would not show reading
            // during a change.
            EXPECT_TRUE(other.Holding());
            EXPECT_TRUE(other.Release());
        }
        // The folder needs its write bit back, or the temporary folder could not delete the log
        // inside it.
        QFile::setPermissions(folder, read | enter | QFile::WriteOwner);
    }
}

}  // namespace
