/*
 * Asks for a network receiver's protocol, host and port and turns them into one address string.
 * The constructor fills the fields from an existing address; after that each edit runs UpdateOk(),
 * which enables OK only while Address() gives a result. Address() is the one place where the
 * fields become text, so the OK button and the value Ask() returns rest on the same check.
 */
#include "ui/windows/CNetworkPortDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "receiver/protocol/NetworkAddress.h"

namespace {

// The protocol list, in its order.
const char* const kSchemes[] = {"rfc2217://", "tcp://"};

}  // namespace

CNetworkPortDialog::CNetworkPortDialog(const QString& current, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NetworkPortDialog"));
    setWindowTitle(QStringLiteral("Network receiver"));
    m_Protocol = new QComboBox(this);
    m_Protocol->setObjectName(QStringLiteral("NetworkProtocol"));
    // The order of the entries is tied to kSchemes and to the index tests below and in Address():
    // 0 is RFC 2217, 1 is raw TCP.
    m_Protocol->addItem(QStringLiteral("RFC 2217 (telnet with line settings)"));
    m_Protocol->addItem(QStringLiteral("Raw TCP"));
    m_Protocol->setAccessibleName(QStringLiteral("Protocol"));
    m_Host = new QLineEdit(this);
    m_Host->setObjectName(QStringLiteral("NetworkHost"));
    m_Host->setAccessibleName(QStringLiteral("Host"));
    m_Host->setPlaceholderText(QStringLiteral("receiver-pi, 192.168.1.20 or [fd00::20]"));
    m_Port = new QLineEdit(this);
    m_Port->setObjectName(QStringLiteral("NetworkPortNumber"));
    m_Port->setAccessibleName(QStringLiteral("Port"));
    m_Port->setMaxLength(5);
    // The validator still lets the field stand empty, so OK depends on Address() and not on this.
    m_Port->setValidator(new QIntValidator(1, 65535, m_Port));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Protocol:"), m_Protocol);
    form->addRow(QStringLiteral("&Host:"), m_Host);
    form->addRow(QStringLiteral("P&ort:"), m_Port);
    auto* note = new QLabel(
        QStringLiteral("The receiver's machine serves its serial port with ser2net. These "
                       "connections carry no password and no encryption: reach a distant "
                       "site through an SSH tunnel or a VPN."),
        this);
    note->setWordWrap(true);
    m_Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_Buttons);

    // When current does not parse, the first protocol stays chosen, the host stays empty and the
    // port starts at 3000.
    if (const auto a = radiolink::ParseNetworkAddress(current.toStdString())) {
        m_Protocol->setCurrentIndex(
            a->protocol == radiolink::NetworkAddress::Protocol::Rfc2217 ? 0 : 1);
        const QString host = QString::fromStdString(a->host);
        m_Host->setText(host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']')
                                                        : host);
        m_Port->setText(QString::number(a->port));
    } else {
        m_Port->setText(QStringLiteral("3000"));
    }
    // Connected only after the fields are filled, so that filling them does not run the check
    // half-way; the direct call then sets OK's first state.
    connect(m_Protocol, &QComboBox::currentIndexChanged, this, &CNetworkPortDialog::UpdateOk);
    connect(m_Host, &QLineEdit::textChanged, this, &CNetworkPortDialog::UpdateOk);
    connect(m_Port, &QLineEdit::textChanged, this, &CNetworkPortDialog::UpdateOk);
    UpdateOk();
}

std::optional<QString> CNetworkPortDialog::Address() const {
    QString host = m_Host->text().trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    const int index = m_Protocol->currentIndex() == 1 ? 1 : 0;
    const QString name =
        QLatin1String(kSchemes[index]) + host + QLatin1Char(':') + m_Port->text().trimmed();
    const auto a = radiolink::ParseNetworkAddress(name.toStdString());
    if (!a) {
        return std::nullopt;
    }
    // The result is the parsed address's own text, not the string put together above.
    return QString::fromStdString(a->ToString());
}

void CNetworkPortDialog::UpdateOk() {
    m_Buttons->button(QDialogButtonBox::Ok)->setEnabled(Address().has_value());
}

std::optional<QString> CNetworkPortDialog::Ask(QWidget* parent, const QString& current) {
    CNetworkPortDialog dialog(current, parent);
    // exec() returns once the dialog is closed, but its fields live until this function ends, so
    // the address can still be read from them.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Address();
}
