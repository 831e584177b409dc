/*
 * Gives each program test a child process whose settings and saved files stay in one temporary
 * directory. A test calls WriteSettings before Launch, then Terminate, and reads what was saved
 * with ReadFile. TearDown kills a child that is still running, as after a failed assertion.
 */
#pragma once
// The real program, started in a temporary directory of its own with a settings file
// there, and ended the accepted way.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <initializer_list>

namespace e2e {

using Clock = std::chrono::steady_clock;

// Qt keeps references to argc and argv, so they are static like the application itself, which the
// first call creates.
inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "e2e_program_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// With VARNEL_BUILD_DIR unset or empty, the program is looked for in the test's current directory.
inline QString ProgramPath() {
    const QByteArray dir = qgetenv("VARNEL_BUILD_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(dir))
        .filePath(QStringLiteral("varnel"));
}

inline QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// The cast truncates: 1.9 ms gives 1.
inline long Ms(Clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(QFile::exists(ProgramPath())) << ProgramPath().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }
    void WriteSettings(const QByteArray& text) {
        QFile f(dir.filePath("varnel.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray ReadFile(const char* name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Launch() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(dir.path());
        // The child's standard error goes straight to the test's own, so it can't be read through
        // program.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(ProgramPath(), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // Ends the program the accepted way (SIGTERM) and waits for it.
    void Terminate() {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(15000));
        // A process killed by an unhandled SIGTERM would count as CrashExit, so this also shows
        // that the program caught the signal.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Declared before program, so it is destroyed after it and the directory outlives the process
    // object.
    QTemporaryDir dir;
    QProcess program;
};

}  // namespace e2e
