#pragma once
// The parts of a main window for tests and benchmarks: dialogs that ask nothing, a fake
// serial port and a fake front panel put into an Environment, the receiver's state shown
// on the fake panel. Plain C++ and Qt, without GoogleTest; MainWinFixture.h puts them
// together for the test classes that build one main window at a time.
#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/desktop/CMainWin.h"
#include "services/memory/IMemoryDialogs.h"
#include "support/FakeFrontPanel.h"
#include "support/FakeSerialPort.h"

namespace testsupport {

// Memory-file dialogs that show nothing: every question is answered No, and a file
// dialog picks `chosen` (empty: Cancel).
struct SilentMemoryDialogs : IMemoryDialogs {
    QString chosen;
    QString GetOpenFileName(const QString&, const QString&) override { return chosen; }
    QString GetSaveFileName(const QString&, const QString&) override { return chosen; }
    Answer AskYesNoCancel(const QString&) override { return Answer::No; }
    void ShowMessage(const QString&, const QString&, Icon) override {}
};

// Main-window dialogs that keep the messages they were given and answer the exit's
// questions at once: the audio stays on, and there is no password to enter.
struct RecordingMainDialogs : IMainDialogs {
    std::vector<QString> portErrors;
    std::vector<QString> errors;
    void ShowPortError(const QString& text) override { portErrors.push_back(text); }
    void ShowError(const QString& text) override { errors.push_back(text); }
    Answer AskMuteOnExit() override { return Answer::No; }
    std::optional<QString> AskExitPassword() override { return std::nullopt; }
    void ShowAbout() override {}
};

// Puts a new T into an Environment's slot (port, dialogs, memory dialogs) and returns it;
// the main window made from the Environment owns it.
template <class T, class Base>
T* Put(std::unique_ptr<Base>& slot) {
    auto made = std::make_unique<T>();
    T* raw = made.get();
    slot = std::move(made);
    return raw;
}

// A main window on the real port at devicePath (a virtual receiver's pseudo-terminal),
// its settings file written in dir first: COMPORT, then `settings`. Its dialogs ask
// nothing; there is no front panel.
inline std::unique_ptr<CMainWin> MainWinOnDevice(const QString& dir, const std::string& devicePath,
                                                 const QByteArray& settings) {
    QFile ini(QDir(dir).filePath(QStringLiteral("varnel.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[INTERFACE]\nCOMPORT=" + QByteArray::fromStdString(devicePath) + "\n" + settings);
    ini.close();
    CMainWin::Environment env;
    env.workingDirectory = dir;
    env.dialogs = std::make_unique<RecordingMainDialogs>();
    env.memoryDialogs = std::make_unique<SilentMemoryDialogs>();
    return std::make_unique<CMainWin>(std::move(env));
}

inline radiolink::FakeSerialPort* PutFakePort(CMainWin::Environment& env) {
    return Put<radiolink::FakeSerialPort>(env.port);
}

// The main window makes a FakeFrontPanel, which `panel` then points to, and calls `also`
// with the context it made it in. The panel belongs to the test (delete it after the
// main window); its widget belongs to the main window's sub-window.
inline void PutFakePanel(CMainWin::Environment& env, FakeFrontPanel*& panel,
                         std::function<void(CMainWin::FrontPanelContext&)> also = {}) {
    env.frontPanel = [&panel,
                      also = std::move(also)](CMainWin::FrontPanelContext& c) -> IFrontPanel* {
        panel = new FakeFrontPanel;
        if (also)
            also(c);
        return panel;
    };
}

// The panel shows what the settings left the receiver at: frequencies, modes, volume,
// filter, step and AGC; the panel's next notification finds nothing changed there.
inline void SyncPanel(FakeFrontPanel& panel, const ReceiverState& s) {
    PanelValues& v = panel.values;
    v.m_VfoAFreq = s.radio_freq;
    v.m_VfoBFreq = s.Opp_radio_freq;
    v.m_VfoAMode = s.Mode;
    v.m_VfoBMode = s.OppMode;
    v.m_Volume = s.Volume;
    v.m_Filter = s.m_FilterNumber;
    v.m_Step = s.TuneStep;
    v.m_Agc = s.AgcMode;
}

// The same for the offsets and switches: RIT, PBT, XIT and squelch.
inline void SyncPanelOffsets(FakeFrontPanel& panel, const ReceiverState& s) {
    PanelValues& v = panel.values;
    v.m_RitOffset = s.m_RitFreq;
    v.m_RitOn = s.m_RitActive;
    v.m_PbtOffset = s.m_PbtFreq;
    v.m_PbtOn = s.m_PbtActive;
    v.m_XitOffset = s.m_XitFreq;
    v.m_XitOn = s.m_XitActive;
    v.m_SqlOn = s.m_SqlActive;
}

}  // namespace testsupport
