// "varnel --export-log FILE" run as the program itself: the log next to varnel.ini (or
// with --home in the data folder) written by extension, and a clear refusal otherwise.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "logbook/ReceptionStore.h"

namespace {

QString Program() {
    // The binary is looked up through VARNEL_BUILD_DIR, which whoever runs the test has to set.
    return QDir(QString::fromLocal8Bit(qgetenv("VARNEL_BUILD_DIR")))
        .filePath(QStringLiteral("varnel"));
}

struct ProgramRun {
    // Stays -1 when the program does not start, crashes or is still running after the time limit,
    // so it cannot be mistaken for a successful exit.
    int status = -1;
    QByteArray out, err;
};

ProgramRun Export(const QString& cwd, const QStringList& args, const QString& home = QString()) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY and with the offscreen platform the run needs no X server, and behaves the
    // same on a desktop and on a build machine.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("VARNEL_HOME"), home);
    }
    p.setProcessEnvironment(env);
    p.start(Program(), args);
    ProgramRun r;
    if (p.waitForFinished(20000)) {
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ExportLogProgramTest, WritesTheLogByExtensionOrSaysWhyNot) {
    QTemporaryDir cwd, home, elsewhere;
    // The two logs differ only in the station name, so the exported text tells which folder's log
    // was read.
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
    // The 4 is the byte length of "Here", which ADI puts in the tag; the ADX form below uses
    // opening and closing elements instead.
    EXPECT_TRUE(Read(cwd.filePath(QStringLiteral("log.adi"))).contains("<NAME:4>Here"));
    run = Export(cwd.path(), {QStringLiteral("--export-log"), QStringLiteral("log.adx")});
    ASSERT_EQ(run.status, 0) << run.err.constData();
    EXPECT_TRUE(
        Read(cwd.filePath(QStringLiteral("log.adx"))).contains("<NAME_INTL>Here</NAME_INTL>"));

    // The starting folder here has no log, so "Home" can only come from the folder in VARNEL_HOME.
    // The relative output name still belongs to the starting folder, not to the data folder.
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
    // Four of the cases start in a folder that does have a log, so their refusal is about the file
    // name. The third starts in the folder without one and has a good name.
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
        EXPECT_NE(run.status, 0);
        // A crash or a timeout also gives a nonzero status, so the words on standard error are
        // what prove a deliberate refusal.
        EXPECT_TRUE(run.err.contains(b.says)) << run.err.constData();
    }
}

}  // namespace
