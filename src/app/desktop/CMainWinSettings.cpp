// The windows' share of the settings file, and the exit.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <memory>
#include <utility>

#include <QFileInfo>

#include "app/desktop/CMainWin.h"
#include "app/desktop/LogbookDesk.h"
#include "services/memory/CMemoryDocument.h"
#include "services/settings/ExitPassword.h"
#include "services/settings/SweepSettings.h"
#include "ui/memory/CStationWnd.h"
#include "ui/sweep/CSweepPanel.h"
#include "ui/windows/CTransOps.h"

namespace {

std::optional<settingsfmt::WindowCorner> CornerOf(const QWidget* window) {
    if (!window) {
        return std::nullopt;
    }
    return settingsfmt::WindowCorner{window->x(), window->y()};
}

}  // namespace

void CMainWin::ApplyPanelSettings() {
    const auto yieldToReceiver = [this] {
        if (m_Env.yieldToReceiver)
            m_Env.yieldToReceiver();
    };
    radio::ReceiverController& r = *m_Receiver;
    const ReceiverState& s = r.Now();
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
    yieldToReceiver();
    m_ClockTimer.start(1000);
    m_Memory->g_rmffile = settings.status.g_rmffile;
    m_Memory->strFileName = QString::fromStdString(settings.status.strFileName);
    if (m_Panels.sweep) {
        m_Panels.sweep->ApplySettings(sweep::ReadSweepSettings(settings));
        // Until the first sweep the plot's axis shows the range a sweep would cover
        // now, centred as the panel would centre it (clicks do nothing yet).
        r.Sweep().Engine().SetWindow(m_Panels.sweep->StartParameters());
        r.Sweep().SetThreshold(m_Panels.sweep->ThresholdSelection());
    }
    yieldToReceiver();
    if (m_Panels.settings) {
        // Companion values, function keys, the call-book path and the sweep's mute.
        m_Panels.settings->ApplySettings(settings);
        m_Panels.settings->SetHourCorrection(s.m_iUtcHours);
        yieldToReceiver();
        FillPortListAfterStartUp();
        m_Panels.settings->SetMuteDuringSweep(settings.preference.bMuteDuringSweep != 0);
        m_Panels.settings->SetMuteChoice(s.m_MuteAlways);
        m_Panels.settings->SetSelectedCommPort(QString::fromStdString(s.CommunicationsPort));
        m_Panels.settings->SetNetworkControl(r.Network().Settings());
        m_Panels.settings->SetWebPanel(r.Settings().web);
        m_Panels.settings->SetAudio(r.Settings().audio,
                                    QFileInfo(r.SettingsFile().Path()).absolutePath());
    }
}

void CMainWin::FillPortListAfterStartUp() {
    radiolink::SerialLink& link = m_Receiver->Link();
    // Looking for the serial devices takes tens of milliseconds. A receiver started
    // before the window is still being sent its first commands, which must go out at
    // the line's pace: the list is filled once they have all been handed to the port
    // (or after a second, should the line stop). Showing the panel or its port page
    // fills it at once, as it always does.
    if (!m_Env.yieldToReceiver || link.queuedCommands() == 0) {
        RefreshTxOpsPortList();
        return;
    }
    auto pending = std::make_shared<bool>(true);
    auto fill = [this, pending] {
        if (*pending) {
            *pending = false;
            RefreshTxOpsPortList();
        }
    };
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(&link, &radiolink::SerialLink::commandWritten, this,
                     [this, watch, fill](const QByteArray&) {
                         if (m_Receiver->Link().queuedCommands() == 0) {
                             disconnect(*watch);
                             // Not from inside the link's turn.
                             QTimer::singleShot(0, this, fill);
                         }
                     });
    QTimer::singleShot(1000, this, [watch, fill] {
        disconnect(*watch);
        fill();
    });
}

void CMainWin::CapturePanelSettings(OperatingSettings& settings) {
    if (m_pSwlPanel) {
        m_pSwlPanel->CaptureSettings(settings);
    }
    settings.status.strFileName = m_Memory->strFileName.toStdString();
    if (m_Panels.memory) {
        settings.status.g_station_sort = m_Panels.memory->StationSort();
        settings.status.g_auto_tune = m_Panels.memory->AutoTune();
    }

    WindowSections& w = settings.windows;
    const QRect restored = (isMaximized() || isFullScreen()) ? normalGeometry() : geometry();
    if (restored.isValid()) {
        w.main.location = settingsfmt::FrameRect{restored.left(), restored.top(),
                                                 restored.left() + restored.width(),
                                                 restored.top() + restored.height()};
    }
    w.main.maximize = isMaximized();
    if (m_Panels.radio) {
        w.radio.location = CornerOf(m_Panels.radio);
        w.radio.visible = m_Panels.radio->isVisible();
    }
    if (m_Panels.memoryWindow) {
        w.memory.location = CornerOf(m_Panels.memoryWindow);
        w.memory.visible = m_Panels.memoryWindow->isVisible();
    }
    CaptureWindowsSettings(settings);
    CaptureSweepSettings(settings);
}

bool CMainWin::RunExit(bool withQuestions) {
    if (m_Exit.accepted) {
        return false;
    }
    // One exit with questions at a time; the system's request to end (no questions)
    // goes ahead even while a question is open, and that question then ends nothing.
    if (withQuestions && m_Exit.running) {
        return false;
    }
    const bool outer = !m_Exit.running;
    m_Exit.running = true;
    struct Reset {
        bool& flag;
        bool outer;
        ~Reset() {
            if (outer) {
                flag = false;
            }
        }
    } reset{m_Exit.running, outer};

    const std::optional<bool> mute = AskExitQuestions(withQuestions);
    if (!mute) {
        return false;
    }
    // What waits for a reception log another program holds gets a last, bounded wait;
    // the operator hears of anything that could not go in.
    const QString unlogged = m_Logbook ? m_Logbook->FinishLogging() : QString();
    if (!unlogged.isEmpty()) {
        if (withQuestions)
            m_Dialogs->ShowError(unlogged);
        else
            qWarning("%s", qPrintable(unlogged));
    }
    QString error;
    if (!m_Receiver->FinishExit(*mute, &error)) {
        const QString text = QStringLiteral("Unable to save the settings file %1: %2.")
                                 .arg(m_Receiver->SettingsFile().Path(), error);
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

std::optional<bool> CMainWin::AskExitQuestions(bool withQuestions) {
    if (withQuestions) {
        const std::string& password = m_Receiver->Now().ExitPassword;
        if (!password.empty()) {
            const std::optional<QString> entered = m_Dialogs->AskExitPassword();
            if (m_Exit.accepted || !entered) {
                return std::nullopt;
            }
            const QByteArray bytes = entered->toUtf8();
            if (!::VerifyExitPassword(std::string_view(bytes.constData(), bytes.size()),
                                      password)) {
                return std::nullopt;
            }
        }
        // An exit accepted while a question was open has already ended the program.
        if (!m_Memory->QueryExit() || m_Exit.accepted) {
            return std::nullopt;
        }
    }
    // The receiver gets the operator's settings back before the mute question.
    m_Receiver->Measuring().EndForOperator();
    if (!withQuestions || m_Receiver->Now().m_MuteAlways != 2) {
        // Nobody to ask, or nothing to ask.
        return m_Receiver->MuteWhenNobodyAsks();
    }
    const IMainDialogs::Answer answer = m_Dialogs->AskMuteOnExit();
    if (answer == IMainDialogs::Answer::Cancel || m_Exit.accepted) {
        return std::nullopt;
    }
    return answer == IMainDialogs::Answer::Yes;
}

void CMainWin::OnExit() {
    m_Receiver->Link().log().Close();
    m_Exit.quitRequested = true;
    close();
    m_Exit.quitRequested = false;
}

void CMainWin::OnTerminationRequest() {
    if (!RunExit(false)) {
        return;
    }
    m_Exit.accepted = true;
    close();
    // A dialog that was open (a question, a file dialog) ends with the program.
    QCoreApplication::exit(0);
}

void CMainWin::closeEvent(QCloseEvent* event) {
    if (m_Exit.accepted) {
        event->accept();
        return;
    }
    // With an exit password the close box does nothing: only Quit asks for it.
    if (!m_Receiver->Now().ExitPassword.empty() && !m_Exit.quitRequested) {
        event->ignore();
        return;
    }
    if (RunExit(true)) {
        m_Exit.accepted = true;
        event->accept();
    } else {
        event->ignore();
    }
}
