// What the receiver tells the window: its notices (as message boxes and the timed
// notice) and the panel's clocks.
#include <QLabel>
#include <QLineEdit>
#include <ctime>

#include "app/desktop/CMainWin.h"
#include "receiver/model/ClockReadout.h"

void CMainWin::OnNotice(const radio::Notice& notice) {
    using Kind = radio::Notice::Kind;
    switch (notice.kind) {
        case Kind::PortError:
            m_Dialogs->ShowPortError(notice.text);
            break;
        case Kind::NetworkPortError:
        case Kind::CompanionFileError:
        case Kind::ExchangeFileError:
        case Kind::SettingsProblem:
            m_Dialogs->ShowError(notice.text);
            break;
        case Kind::Initializing:
        case Kind::CheckingConnection:
            ShowTimedMessageWindow(notice.text);
            break;
        default:
            // A failed save is told by the exit that asked for it; the rest is progress
            // the window shows otherwise (the control bar, the panel).
            break;
    }
}

void CMainWin::OnClockTimer() {
    if (!m_pSwlPanel) {
        return;
    }
    const ReceiverState& s = m_Receiver->Now();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const ClockTexts texts = FormatClockReadouts(local, s.m_iUtcHours, s.m_iUtcMinutes, s.g_UTC);
    m_pSwlPanel->SetClocks(QString::fromStdString(texts.local), QString::fromStdString(texts.utc));
}

void CMainWin::ShowTimedMessageWindow(const QString& text) {
    RemoveTimedMessageWindow();
    auto* notice = new QLabel(text, this);
    notice->setObjectName(QStringLiteral("TimedMessageBox"));
    notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    notice->setFrameStyle(QFrame::Panel | QFrame::Raised);
    notice->setAutoFillBackground(true);
    notice->setFont(m_Fonts.small);
    // Placed in the client area, below the menu.
    const int top = menuWidget() ? menuWidget()->height() : 0;
    notice->setGeometry(50, top + 50, 250, 25);
    notice->show();
    notice->raise();
    m_TimedMessageBox = notice;
    m_NoticeTimer.start(2000);
}

void CMainWin::RemoveTimedMessageWindow() {
    if (m_TimedMessageBox) {
        delete m_TimedMessageBox.data();
    }
    m_NoticeTimer.stop();
}
