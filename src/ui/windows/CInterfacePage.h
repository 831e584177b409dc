#pragma once
// The "Interface" page: the receiver's port, and network control (on or off, the
// address and port listened on, the other computers served).
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "receiver/model/NetworkControlSettings.h"
#include "receiver/port/PortChoices.h"
#include "ui/windows/CSettingsPage.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

class CInterfacePage : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CInterfacePage(QWidget* parent);

    // Fills the list; the selection and m_PortText stay as they were when the port is
    // still listed.
    void LoadPortList(const std::vector<portchoices::PortChoice>& choices);
    // m_PortText = port; selects the entry for port (letter case ignored), or nothing
    // when no entry fits. The port is never replaced by another one here.
    void SetSelectedCommPort(const QString& port);
    QString PortText() const { return m_PortText; }
    // The port the operator chose since the last call (a click on an entry, even the
    // entry already selected, or a selection moved with the keys); taken once.
    std::optional<QString> TakeChosenPort();
    // The first entry, "Network receiver...", asks for a network address (through
    // asker; by default the network receiver dialog) and chooses it. The network
    // ports chosen are remembered, latest first, and listed with the others.
    using NetworkPortAsker = std::function<std::optional<QString>(const QString& current)>;
    void SetNetworkPortAsker(NetworkPortAsker asker) { m_AskNetworkPort = std::move(asker); }
    QStringList NetworkPorts() const { return m_NetworkPorts; }
    // The network ports remembered, as the settings file lists them (a hand-edited
    // list keeps only what names a network receiver).
    void SetNetworkPorts(const QString& list);
    static constexpr int kRememberedNetworkPorts = 8;
    static constexpr const char* kNetworkReceiverEntry = "Network receiver...";

    void SetNetworkControl(const NetworkControlSettings& settings);
    // What the fields hold: an empty address is the loopback. A port field left with
    // anything but a port 1..65535 shows the port in use again.
    NetworkControlSettings NetworkControl() const;

    QListWidget* PortList() const { return m_PortList; }
    // Any device path or address, typed; Enter chooses it as a click on an entry does.
    QLineEdit* PortEdit() const { return m_PortEdit; }
    QCheckBox* NetworkCheck() const { return m_NetEnabled; }
    QLineEdit* NetworkAddressEdit() const { return m_NetAddress; }
    QLineEdit* NetworkPortEdit() const { return m_NetPort; }
    QLineEdit* NetworkAllowEdit() const { return m_NetAllow; }

  private:
    void CreatePortList();
    void CreateNetworkControls();
    void OnPortRowChanged(int row);
    void OnPortClicked(int row);
    void OnPortTyped();
    // An entry's text as the list's width allows: the whole line, else the name alone,
    // else the name without its folders, else the device's name losing its start, so
    // that its end (the serial number of a stable device name) stays.
    QString FittedPortText(const portchoices::PortChoice& choice) const;
    void FillPortList();
    bool IsNetworkEntry(int row) const;
    void AskForNetworkPort();
    void RememberNetworkPort(const QString& port);
    void OnNetworkPortLeft();

    QListWidget* m_PortList = nullptr;
    QLineEdit* m_PortEdit = nullptr;
    QCheckBox* m_NetEnabled = nullptr;
    QLineEdit* m_NetAddress = nullptr;
    QLineEdit* m_NetPort = nullptr;
    QLineEdit* m_NetAllow = nullptr;
    NetworkControlSettings m_Network;

    QString m_PortText;
    std::optional<QString> m_ChosenPort;
    std::vector<portchoices::PortChoice> m_BaseChoices;
    QStringList m_NetworkPorts;
    NetworkPortAsker m_AskNetworkPort;
    bool m_Filling = false;         // the list is being filled or set by the program
    bool m_RowJustChanged = false;  // the press that moved the selection also clicks
};
