#pragma once
// "Network receiver...": asks for the protocol, host and port of a receiver served by
// a terminal server (ser2net) on another machine, and gives the port name the
// settings keep ("rfc2217://HOST:PORT" or "tcp://HOST:PORT"). OK is available only
// while the fields make a well-formed address. A host typed as a bare IPv6 address
// gets its brackets.
#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;

class CNetworkPortDialog : public QDialog {
    Q_OBJECT
  public:
    // current: the address to start from (a network port name), or empty.
    explicit CNetworkPortDialog(const QString& current, QWidget* parent = nullptr);

    // The address the fields make, or nothing while they make none.
    std::optional<QString> Address() const;

    // Runs the dialog; the chosen address, or nothing when it was cancelled.
    static std::optional<QString> Ask(QWidget* parent, const QString& current);

    QComboBox* ProtocolList() const { return m_Protocol; }
    QLineEdit* HostEdit() const { return m_Host; }
    QLineEdit* PortEdit() const { return m_Port; }
    QDialogButtonBox* Buttons() const { return m_Buttons; }

  private:
    void UpdateOk();

    QComboBox* m_Protocol = nullptr;
    QLineEdit* m_Host = nullptr;
    QLineEdit* m_Port = nullptr;
    QDialogButtonBox* m_Buttons = nullptr;
};
