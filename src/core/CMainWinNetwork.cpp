// Network control: the server other programs use to follow and tune the receiver.
#include "core/CMainWin.h"
#include "core/NetworkControlHost.h"
#include "net/RigctlServer.h"
#include "windows/CTransOps.h"

void CMainWin::SetNetworkControl(const NetworkControlSettings& settings) {
    // The same settings keep the clients connected; a server that could not start is
    // tried again.
    if (settings == m_NetworkControl && (!settings.enabled || NetworkServer())) {
        return;
    }
    m_NetworkControl = settings;
    if (m_TxOpsPanel) {
        m_TxOpsPanel->SetNetworkControl(settings);
    }
    StartNetworkControl();
}

net::RigctlServer* CMainWin::NetworkServer() const {
    return m_NetServer && m_NetServer->Listening() ? m_NetServer.get() : nullptr;
}

void CMainWin::StartNetworkControl() {
    m_NetServer.reset();
    if (!m_NetworkControl.enabled) {
        return;
    }
    if (!m_NetHost) {
        m_NetHost = std::make_unique<NetworkControlHost>(*this);
    }
    m_NetServer = std::make_unique<net::RigctlServer>(*m_NetHost);
    QString error;
    if (!m_NetServer->Start(m_NetworkControl, &error)) {
        // The program runs on without it.
        m_NetServer.reset();
        m_Dialogs->ShowError(error);
    }
}
