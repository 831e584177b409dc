#pragma once
// A test class with a main window on a fake serial port, with a fake front panel and
// dialogs that ask nothing, in a temporary directory of its own.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "support/MainWinRig.h"

namespace testsupport {

// A test class with one main window at a time, in `dir`, answered by Dialogs.
template <class Dialogs = RecordingMainDialogs>
class MainWinFixture : public ::testing::Test {
  protected:
    // An Environment in `dir` on a fake port (`port`), with new Dialogs (`dialogs`),
    // silent memory dialogs (`memoryDialogs`) and, withPanel, a fake panel (`panel`, made
    // when the main window is).
    CMainWin::Environment FakeEnvironment(bool withPanel = true) {
        CMainWin::Environment env;
        env.workingDirectory = dir.path();
        port = PutFakePort(env);
        dialogs = Put<Dialogs>(env.dialogs);
        memoryDialogs = Put<SilentMemoryDialogs>(env.memoryDialogs);
        if (withPanel)
            PutFakePanel(env, panel);
        return env;
    }

    // Starts the main window on FakeEnvironment(withPanel).
    void StartMainWin(bool withPanel = true) {
        win = std::make_unique<CMainWin>(FakeEnvironment(withPanel));
    }

    void WriteSettings(const QByteArray& text) {
        QFile f(dir.filePath("varnel.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    void SyncPanel() { testsupport::SyncPanel(*panel, win->Receiver().State()); }

    // Closes the main window and deletes its panel, for a next one in the same test.
    void CloseMainWin() {
        win.reset();
        delete panel;
        panel = nullptr;
    }

    void TearDown() override { CloseMainWin(); }

    QTemporaryDir dir;
    radiolink::FakeSerialPort* port = nullptr;
    Dialogs* dialogs = nullptr;
    SilentMemoryDialogs* memoryDialogs = nullptr;
    FakeFrontPanel* panel = nullptr;  // owned by the test (its widget is the sub-window's)
    std::unique_ptr<CMainWin> win;
};

}  // namespace testsupport
