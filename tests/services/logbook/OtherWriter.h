#pragma once
// Another program on the same reception log (LogWriter.cpp), for the tests: one that
// holds the log's write lock until it is let go, and one that leaves changes unmerged in
// the -wal as a killed program does.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class OtherWriter {
  public:
    ~OtherWriter() { Release(); }

    // Takes the write lock (with a reception of its own in the transaction) and keeps
    // it until Release, or with releaseAfterMs until that time has passed. False when it
    // could not.
    bool Hold(const QString& path, int releaseAfterMs = -1) {
        m_Process.start(QStringLiteral(LOG_WRITER_PROGRAM),
                        {path, QStringLiteral("--hold"), QString::number(releaseAfterMs)});
        if (!m_Process.waitForStarted(5000)) {
            return false;
        }
        while (!m_Process.canReadLine()) {
            if (!m_Process.waitForReadyRead(10000)) {
                ADD_FAILURE() << m_Process.readAllStandardError().constData();
                return false;
            }
        }
        return m_Process.readLine() == "held\n";
    }
    bool Holding() const { return m_Process.state() == QProcess::Running; }
    // Commits the held transaction (if it has not yet) and waits for the program to
    // end. True when it committed.
    bool Release() {
        if (m_Process.state() == QProcess::Running) {
            m_Process.write("\n");
            m_Process.closeWriteChannel();
        }
        if (m_Process.state() != QProcess::NotRunning) {
            m_Process.waitForFinished(10000);
        }
        return m_Process.exitStatus() == QProcess::NormalExit && m_Process.exitCode() == 0;
    }

    // Runs statements on the database and ends without closing it.
    static bool RunAndVanish(const QString& path, const QStringList& statements) {
        QProcess p;
        p.start(QStringLiteral(LOG_WRITER_PROGRAM),
                QStringList{path, QStringLiteral("--sql")} + statements);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            ADD_FAILURE() << p.readAllStandardError().constData();
            return false;
        }
        return p.readAllStandardOutput() == "done\n";
    }

  private:
    QProcess m_Process;
};

}  // namespace testsupport
