// The settings file at start-up and at exit, and the exit itself.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIODevice>
#include <QMdiSubWindow>
#include <utility>

#include "core/CMainWin.h"
#include "memory/CMemoryDocument.h"
#include "memory/CStationWnd.h"
#include "settings/ExitPassword.h"
#include "sim/VirtualReceiverHost.h"

namespace {

std::optional<settingsfmt::WindowCorner> CornerOf(const QWidget* window) {
    if (!window) {
        return std::nullopt;
    }
    return settingsfmt::WindowCorner{window->x(), window->y()};
}

}  // namespace

void CMainWin::GetOperatingStatus() {
    CProfileStore store;
    store.Load(SettingsPath());
    m_Settings.ReadStage3(store);
    for (const std::string& problem : m_Settings.problems)
        m_Dialogs->ShowError(QString::fromLocal8Bit(problem.c_str()));
    m_NetworkControl = m_Settings.network;
    ReceiverState readLater = m_State;
    m_Settings.ApplyToState(m_State);

    // The panel's share: volume control, meter, filter and step shown, AGC, attenuator,
    // filter buttons, cursors, offsets and switches, call sign, meter selector, step
    // captions, auxiliary offset.
    m_pSwlPanel->ApplySettings(m_Settings);
    if (!m_State.m_SMeterActive) {
        m_SignalPollTimer.stop();
    }
    // The port is not open yet: the filter's commands are logged, not sent. The filter
    // is applied as soon as "TX FILTER" is read, and the RIT and PBT offsets and switches
    // come later in the file's order, so its tuning command is built without them.
    const auto swapOffsets = [](ReceiverState& a, ReceiverState& b) {
        std::swap(a.m_RitFreq, b.m_RitFreq);
        std::swap(a.m_RitActive, b.m_RitActive);
        std::swap(a.m_PbtFreq, b.m_PbtFreq);
        std::swap(a.m_PbtActive, b.m_PbtActive);
    };
    swapOffsets(m_State, readLater);
    SetFilter(m_State.m_FilterNumber);
    swapOffsets(m_State, readLater);
    m_ClockTimer.start(1000);
    m_HamBands = m_Settings.HamBands;

    m_Memory->g_rmffile = m_Settings.status.g_rmffile;
    m_Memory->strFileName = QString::fromStdString(m_Settings.status.strFileName);
    ApplySweepSettings();
    ApplyWindowsSettings();
}

bool CMainWin::SaveOperatingStatus(QString* error) {
    m_Settings.CaptureFromState(m_State);
    m_pSwlPanel->CaptureSettings(m_Settings);
    m_Settings.HamBands = m_HamBands;
    m_Settings.status.strFileName = m_Memory->strFileName.toStdString();
    if (m_StationPanel) {
        m_Settings.status.g_station_sort = m_StationPanel->StationSort();
        m_Settings.status.g_auto_tune = m_StationPanel->AutoTune();
    }

    WindowSections& w = m_Settings.windows;
    const QRect restored = (isMaximized() || isFullScreen()) ? normalGeometry() : geometry();
    if (restored.isValid()) {
        w.main.location = settingsfmt::FrameRect{restored.left(), restored.top(),
                                                 restored.left() + restored.width(),
                                                 restored.top() + restored.height()};
    }
    w.main.maximize = isMaximized();
    if (m_SwlWindow) {
        w.radio.location = CornerOf(m_SwlWindow);
        w.radio.visible = m_SwlWindow->isVisible();
    }
    if (m_StationWindow) {
        w.memory.location = CornerOf(m_StationWindow);
        w.memory.visible = m_StationWindow->isVisible();
    }
    CaptureWindowsSettings();
    CaptureSweepSettings();
    m_Settings.network = m_NetworkControl;

    // Written into the file as it is now, so keys this program does not know survive.
    CProfileStore store;
    store.Load(SettingsPath());
    m_Settings.Write(store);
    if (store.Flush())
        return true;
    if (error)
        *error = store.LastError();
    return false;
}

bool CMainWin::VerifyExitPassword(const QString& entered) const {
    const QByteArray bytes = entered.toUtf8();
    return ::VerifyExitPassword(std::string_view(bytes.constData(), bytes.size()),
                                m_State.ExitPassword);
}

bool CMainWin::RunExit(bool withQuestions) {
    if (m_ExitAccepted) {
        return false;
    }
    // One exit with questions at a time; the system's request to end (no questions)
    // goes ahead even while a question is open, and that question then ends nothing.
    if (withQuestions && m_ExitRunning) {
        return false;
    }
    const bool outer = !m_ExitRunning;
    m_ExitRunning = true;
    struct Reset {
        bool& flag;
        bool outer;
        ~Reset() {
            if (outer) {
                flag = false;
            }
        }
    } reset{m_ExitRunning, outer};

    if (withQuestions && !ExitQuestionsAgreed()) {
        return false;
    }

    // The receiver gets the operator's settings back before they are saved.
    EndSweepForOperator();
    const std::optional<bool> mute = MuteAtExit(withQuestions);
    if (!mute) {
        return false;
    }
    if (*mute) {
        // The receiver stays silent after the program has gone.
        SetRadioVolume(0);
        SetAuxCodecVolume(0);
    }
    SaveSettingsAtExit(withQuestions);
    CloseAndFree();
    return true;
}

bool CMainWin::ExitQuestionsAgreed() {
    if (!m_State.ExitPassword.empty()) {
        const std::optional<QString> entered = m_Dialogs->AskExitPassword();
        if (m_ExitAccepted || !entered || !VerifyExitPassword(*entered)) {
            return false;
        }
    }
    // An exit accepted while a question was open has already ended the program.
    return m_Memory->QueryExit() && !m_ExitAccepted;
}

std::optional<bool> CMainWin::MuteAtExit(bool withQuestions) {
    switch (m_State.m_MuteAlways) {
        case 0:
            return true;
        case 2: {
            if (!withQuestions) {
                // Nobody to ask: the receiver is left silent.
                return true;
            }
            const IMainDialogs::Answer answer = m_Dialogs->AskMuteOnExit();
            if (answer == IMainDialogs::Answer::Cancel || m_ExitAccepted) {
                return std::nullopt;
            }
            return answer == IMainDialogs::Answer::Yes;
        }
        default:
            return false;
    }
}

void CMainWin::SaveSettingsAtExit(bool withQuestions) {
    QString error;
    if (SaveOperatingStatus(&error)) {
        return;
    }
    const QString text =
        QStringLiteral("Unable to save the settings file %1: %2.").arg(SettingsPath(), error);
    // The exit goes on: the settings of this session are lost, the old file is kept.
    if (withQuestions)
        m_Dialogs->ShowError(text);
    else
        qWarning("%s", qPrintable(text));
}

void CMainWin::DrainPort() {
    // Closing the serial port discards what it still holds for sending, and the last
    // commands (the mute) must reach the receiver: let the link hand them over first.
    m_Link->Drain(2000);
}

void CMainWin::CloseAndFree() {
    m_SignalPollTimer.stop();
    DrainPort();
    m_Link->Close();
    m_Simulator.reset();
    m_ClockTimer.stop();
    m_Memory->FreeStationMemory();
    FreeBandListMemory(m_BandList);
    CloseLogFile();
}

void CMainWin::OnExit() {
    CloseLogFile();
    m_QuitRequested = true;
    close();
    m_QuitRequested = false;
}

void CMainWin::OnTerminationRequest() {
    if (!RunExit(false)) {
        return;
    }
    m_ExitAccepted = true;
    close();
    // A dialog that was open (a question, a file dialog) ends with the program.
    QCoreApplication::exit(0);
}

void CMainWin::closeEvent(QCloseEvent* event) {
    if (m_ExitAccepted) {
        event->accept();
        return;
    }
    // With an exit password the close box does nothing: only Quit asks for it.
    if (!m_State.ExitPassword.empty() && !m_QuitRequested) {
        event->ignore();
        return;
    }
    if (RunExit(true)) {
        m_ExitAccepted = true;
        event->accept();
    } else {
        event->ignore();
    }
}
