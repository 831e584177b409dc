// The windows' share of the settings file, and the exit.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <utility>

#include "core/CMainWin.h"
#include "memory/CMemoryDocument.h"
#include "memory/CStationWnd.h"
#include "settings/ExitPassword.h"
#include "sweep/CSweepPanel.h"
#include "sweep/SweepSettings.h"
#include "windows/CTransOps.h"

namespace {

std::optional<settingsfmt::WindowCorner> CornerOf(const QWidget* window) {
    if (!window) {
        return std::nullopt;
    }
    return settingsfmt::WindowCorner{window->x(), window->y()};
}

}  // namespace

void CMainWin::ApplyPanelSettings() {
    radio::ReceiverController& r = *m_Receiver;
    const ReceiverState& s = r.State();
    OperatingSettings& settings = r.Settings();
    r.SettingsFile().AddCapture([this](OperatingSettings& out) { CapturePanelSettings(out); });
    if (m_pSwlPanel) {
        // The panel's share: volume control, meter, filter and step shown, AGC,
        // attenuator, filter buttons, cursors, offsets and switches, call sign, meter
        // selector, step captions, auxiliary offset.
        m_pSwlPanel->ApplySettings(settings);
        m_pSwlPanel->ToOstrel(!settings.status.OstrelFileName.empty());
        m_pSwlPanel->SetSwitchButtons(s.m_SqlActive != 0, s.m_RitActive != 0, s.m_PbtActive != 0);
        // What the receiver was initialised with.
        m_pSwlPanel->SetLineLevel(s.g_line);
        m_pSwlPanel->SetVolume(s.Volume);
        m_pSwlPanel->SetMute(s.MuteStatus);
        r.SetView(m_pSwlPanel);
        // The first fill: from here on the panel reports its changes.
        r.FillView();
    }
    m_ClockTimer.start(1000);
    m_Memory->g_rmffile = settings.status.g_rmffile;
    m_Memory->strFileName = QString::fromStdString(settings.status.strFileName);
    if (m_SweepPanel) {
        m_SweepPanel->ApplySettings(sweep::ReadSweepSettings(settings));
        // Until the first sweep the plot's axis shows the range a sweep would cover
        // now, centred as the panel would centre it (clicks do nothing yet).
        r.Sweep().Engine().SetWindow(m_SweepPanel->StartParameters());
    }
    if (m_TxOpsPanel) {
        // Companion values, function keys, the call-book path and the sweep's mute.
        m_TxOpsPanel->ApplySettings(settings);
        m_TxOpsPanel->SetHourCorrection(s.m_iUtcHours);
        RefreshTxOpsPortList();
        m_TxOpsPanel->SetMuteDuringSweep(settings.preference.bMuteDuringSweep != 0);
        m_TxOpsPanel->SetMuteChoice(s.m_MuteAlways);
        m_TxOpsPanel->SetSelectedCommPort(QString::fromStdString(s.CommunicationsPort));
        m_TxOpsPanel->SetNetworkControl(r.Network().Settings());
    }
}

void CMainWin::CapturePanelSettings(OperatingSettings& settings) {
    if (m_pSwlPanel) {
        m_pSwlPanel->CaptureSettings(settings);
    }
    settings.status.strFileName = m_Memory->strFileName.toStdString();
    if (m_StationPanel) {
        settings.status.g_station_sort = m_StationPanel->StationSort();
        settings.status.g_auto_tune = m_StationPanel->AutoTune();
    }

    WindowSections& w = settings.windows;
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
    CaptureWindowsSettings(settings);
    CaptureSweepSettings(settings);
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
    m_Receiver->EndSweepForOperator();
    const std::optional<bool> mute = MuteAtExit(withQuestions);
    if (!mute) {
        return false;
    }
    QString error;
    if (!m_Receiver->FinishExit(*mute, &error)) {
        const QString text = QStringLiteral("Unable to save the settings file %1: %2.")
                                 .arg(m_Receiver->SettingsPath(), error);
        // The exit goes on: the settings of this session are lost, the old file is kept.
        if (withQuestions)
            m_Dialogs->ShowError(text);
        else
            qWarning("%s", qPrintable(text));
    }
    m_ClockTimer.stop();
    m_Memory->FreeStationMemory();
    FreeBandListMemory(m_BandList);
    return true;
}

bool CMainWin::ExitQuestionsAgreed() {
    const std::string& password = m_Receiver->State().ExitPassword;
    if (!password.empty()) {
        const std::optional<QString> entered = m_Dialogs->AskExitPassword();
        if (m_ExitAccepted || !entered) {
            return false;
        }
        const QByteArray bytes = entered->toUtf8();
        if (!::VerifyExitPassword(std::string_view(bytes.constData(), bytes.size()), password)) {
            return false;
        }
    }
    // An exit accepted while a question was open has already ended the program.
    return m_Memory->QueryExit() && !m_ExitAccepted;
}

std::optional<bool> CMainWin::MuteAtExit(bool withQuestions) {
    if (!withQuestions || m_Receiver->State().m_MuteAlways != 2) {
        // Nobody to ask, or nothing to ask.
        return m_Receiver->MuteWhenNobodyAsks();
    }
    const IMainDialogs::Answer answer = m_Dialogs->AskMuteOnExit();
    if (answer == IMainDialogs::Answer::Cancel || m_ExitAccepted) {
        return std::nullopt;
    }
    return answer == IMainDialogs::Answer::Yes;
}

void CMainWin::OnExit() {
    m_Receiver->Link().log().Close();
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
    if (!m_Receiver->State().ExitPassword.empty() && !m_QuitRequested) {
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
