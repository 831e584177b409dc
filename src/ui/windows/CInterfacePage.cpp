#include "ui/windows/CInterfacePage.h"

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

#include "receiver/protocol/NetworkAddress.h"
#include "services/settings/OperatingSettings.h"
#include "ui/windows/CNetworkPortDialog.h"

// The port list; the network controls under it are made next.
CInterfacePage::CInterfacePage(QWidget* parent) : CSettingsPage(parent) {
    CreatePortList();
    CreateNetworkControls();
}

void CInterfacePage::CreatePortList() {
    AddLabel(QStringLiteral("Radio Port"), Edges(160, 10, 300, 40));
    m_PortList = new QListWidget(this);
    m_PortList->setObjectName(QStringLiteral("PortList"));
    m_PortList->setAccessibleName(QStringLiteral("Radio Port"));
    // The stable device names are long: an entry wider than the list is shortened
    // before its end (its tooltip holds the whole name), so the serial number at its
    // end stays in sight.
    m_PortList->setGeometry(Edges(110, 45, kPanelWidth - 10, 124));
    m_PortList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_PortList->setTextElideMode(Qt::ElideMiddle);
    // Under the list, any other device path (a pseudo-terminal of the simulator, say)
    // or address can be typed.
    m_PortEdit = new QLineEdit(this);
    m_PortEdit->setObjectName(QStringLiteral("PortEdit"));
    m_PortEdit->setAccessibleName(QStringLiteral("Port to open"));
    m_PortEdit->setPlaceholderText(QStringLiteral("device path or address, then Enter"));
    m_PortEdit->setGeometry(Edges(110, 128, kPanelWidth - 10, 150));
    m_PortEdit->setMaxLength(InterfaceSection::kDevicePathCapacity - 1);
    connect(m_PortEdit, &QLineEdit::returnPressed, this, &CInterfacePage::OnPortTyped);
    connect(m_PortList, &QListWidget::currentRowChanged, this, &CInterfacePage::OnPortRowChanged);
    connect(m_PortList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnPortClicked(m_PortList->row(item)); });
    connect(m_PortList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (IsNetworkEntry(m_PortList->row(item))) {
            QMetaObject::invokeMethod(this, &CInterfacePage::AskForNetworkPort,
                                      Qt::QueuedConnection);
        }
    });
}

void CInterfacePage::CreateNetworkControls() {
    m_NetEnabled = new QCheckBox(QStringLiteral("Network Control"), this);
    m_NetEnabled->setObjectName(QStringLiteral("NetworkControl"));
    m_NetEnabled->setGeometry(Edges(110, 160, 240, 180));
    connect(m_NetEnabled, &QCheckBox::toggled, this, [this] {
        if (!m_Filling) {
            emit changed();
        }
    });

    struct Field {
        const char* caption;
        const char* name;
        int left, top, right;
        QLineEdit** edit;
    };
    const Field fields[] = {
        {"Port", "NetworkPort", 250, 160, 370, &m_NetPort},
        {"Address", "NetworkAddress", 110, 185, 370, &m_NetAddress},
        {"Allow", "NetworkAllow", 110, 210, 370, &m_NetAllow},
    };
    for (const Field& f : fields) {
        auto* caption = new QLabel(QString::fromLatin1(f.caption), this);
        caption->setGeometry(Edges(f.left, f.top, f.left + 55, f.top + 20));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setAccessibleName(QStringLiteral("Network control ") +
                                QString::fromLatin1(f.caption).toLower());
        edit->setGeometry(Edges(f.left + 60, f.top, f.right, f.top + 20));
        *f.edit = edit;
    }
    connect(m_NetAddress, &QLineEdit::editingFinished, this, [this] { emit changed(); });
    connect(m_NetAllow, &QLineEdit::editingFinished, this, [this] { emit changed(); });
    connect(m_NetPort, &QLineEdit::editingFinished, this, &CInterfacePage::OnNetworkPortLeft);
    m_NetAddress->setMaxLength(63);
    m_NetAllow->setMaxLength(511);
    m_NetAllow->setPlaceholderText(QStringLiteral("this computer only"));
    m_NetPort->setMaxLength(5);
    SetNetworkControl(m_Network);
}

// ---- port list ----

void CInterfacePage::LoadPortList(const std::vector<portchoices::PortChoice>& choices) {
    m_BaseChoices = choices;
    FillPortList();
}

void CInterfacePage::FillPortList() {
    // The entry that asks for another network port, then the ports given and the
    // network ports used before, all in the list's order.
    std::vector<portchoices::PortChoice> choices = m_BaseChoices;
    for (const QString& port : m_NetworkPorts) {
        const bool listed =
            std::any_of(choices.begin(), choices.end(), [&port](const portchoices::PortChoice& c) {
                return c.name.compare(port, Qt::CaseInsensitive) == 0;
            });
        if (!listed) {
            choices.push_back({port, QStringLiteral("network receiver")});
        }
    }
    std::stable_sort(choices.begin(), choices.end(),
                     [](const portchoices::PortChoice& a, const portchoices::PortChoice& b) {
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
    m_Filling = true;
    m_PortList->clear();
    auto* entry = new QListWidgetItem(QLatin1String(kNetworkReceiverEntry), m_PortList);
    entry->setData(Qt::UserRole, QString());
    entry->setData(Qt::UserRole + 1, true);
    entry->setToolTip(QStringLiteral("A receiver served by ser2net on another machine"));
    for (const portchoices::PortChoice& choice : choices) {
        auto* item = new QListWidgetItem(FittedPortText(choice), m_PortList);
        item->setData(Qt::UserRole, choice.name);
        item->setToolTip(choice.DisplayText());
    }
    m_Filling = false;
    SetSelectedCommPort(m_PortText);
}

QString CInterfacePage::FittedPortText(const portchoices::PortChoice& choice) const {
    const QFontMetrics fm(m_PortList->font());
    // The list's inside, less the item margins and a vertical scroll bar.
    const int room = m_PortList->width() - 2 * m_PortList->frameWidth() - 8 -
                     m_PortList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QString whole = choice.DisplayText();
    if (fm.horizontalAdvance(whole) <= room)
        return whole;
    if (fm.horizontalAdvance(choice.name) <= room)
        return choice.name;
    // The folders go first; the device's own name loses its start last, so its end,
    // with the adapter's serial number and port, stays.
    const int slash = choice.name.lastIndexOf(QLatin1Char('/'));
    const QString base = choice.name.mid(slash + 1);
    if (slash >= 0) {
        const QString folded = QStringLiteral("\u2026/") + base;
        if (fm.horizontalAdvance(folded) <= room)
            return folded;
    }
    return fm.elidedText(base, Qt::ElideLeft, room);
}

void CInterfacePage::OnPortTyped() {
    const QString typed = m_PortEdit->text().trimmed();
    if (typed.isEmpty())
        return;
    SetSelectedCommPort(typed);
    m_ChosenPort = m_PortText;
    emit changed();
}

bool CInterfacePage::IsNetworkEntry(int row) const {
    const QListWidgetItem* item = row >= 0 ? m_PortList->item(row) : nullptr;
    return item != nullptr && item->data(Qt::UserRole + 1).toBool();
}

void CInterfacePage::AskForNetworkPort() {
    // Offered: the network port in use, else the one used last.
    QString current = m_PortText;
    if (!radiolink::IsNetworkPortName(current.toStdString())) {
        current = m_NetworkPorts.value(0);
    }
    const std::optional<QString> chosen =
        m_AskNetworkPort ? m_AskNetworkPort(current) : CNetworkPortDialog::Ask(this, current);
    if (!chosen) {
        SetSelectedCommPort(m_PortText);  // back to the port in use
        return;
    }
    RememberNetworkPort(*chosen);
    m_PortText = *chosen;
    FillPortList();
    m_ChosenPort = m_PortText;
    emit changed();
}

void CInterfacePage::RememberNetworkPort(const QString& port) {
    for (int i = static_cast<int>(m_NetworkPorts.size()) - 1; i >= 0; --i) {
        if (m_NetworkPorts[i].compare(port, Qt::CaseInsensitive) == 0) {
            m_NetworkPorts.removeAt(i);
        }
    }
    m_NetworkPorts.prepend(port);
    while (m_NetworkPorts.size() > kRememberedNetworkPorts) {
        m_NetworkPorts.removeLast();
    }
}

void CInterfacePage::SetSelectedCommPort(const QString& port) {
    m_PortText = port;
    if (m_PortEdit && !m_PortEdit->hasFocus())
        m_PortEdit->setText(port);
    std::vector<portchoices::PortChoice> names;
    for (int i = 0; i < m_PortList->count(); ++i) {
        names.push_back({m_PortList->item(i)->data(Qt::UserRole).toString(), QString()});
    }
    m_Filling = true;
    m_PortList->setCurrentRow(portchoices::FindPortChoice(names, port));
    m_Filling = false;
}

std::optional<QString> CInterfacePage::TakeChosenPort() {
    std::optional<QString> chosen;
    chosen.swap(m_ChosenPort);
    return chosen;
}

void CInterfacePage::OnPortRowChanged(int row) {
    if (m_Filling || row < 0) {
        return;
    }
    if (IsNetworkEntry(row)) {
        // Moving onto the entry chooses nothing; a click on it or Enter asks.
        return;
    }
    m_RowJustChanged = true;
    m_PortText = m_PortList->item(row)->data(Qt::UserRole).toString();
    m_ChosenPort = m_PortText;
    if (radiolink::IsNetworkPortName(m_PortText.toStdString())) {
        RememberNetworkPort(m_PortText);
    }
    emit changed();
}

void CInterfacePage::OnPortClicked(int row) {
    // A press that moved the selection has been reported already; a click on the entry
    // already selected chooses it again (a port that failed to open is tried again).
    if (m_RowJustChanged || row < 0) {
        m_RowJustChanged = false;
        return;
    }
    if (IsNetworkEntry(row)) {
        // Asked once control is back in the event loop, not inside the list's signal.
        QMetaObject::invokeMethod(this, &CInterfacePage::AskForNetworkPort, Qt::QueuedConnection);
        return;
    }
    m_PortText = m_PortList->item(row)->data(Qt::UserRole).toString();
    m_ChosenPort = m_PortText;
    if (radiolink::IsNetworkPortName(m_PortText.toStdString())) {
        RememberNetworkPort(m_PortText);
    }
    emit changed();
}

// ---- network control ----

void CInterfacePage::SetNetworkControl(const NetworkControlSettings& settings) {
    m_Network = settings;
    m_Filling = true;
    m_NetEnabled->setChecked(settings.enabled);
    m_Filling = false;
    m_NetAddress->setText(QString::fromStdString(settings.address));
    m_NetPort->setText(QString::number(settings.port));
    m_NetAllow->setText(QString::fromStdString(settings.allow));
}

namespace {

std::optional<int> ParseTcpPort(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

}  // namespace

NetworkControlSettings CInterfacePage::NetworkControl() const {
    NetworkControlSettings s = m_Network;
    s.enabled = m_NetEnabled->isChecked();
    const QString address = m_NetAddress->text().trimmed();
    s.address = address.isEmpty() ? NetworkControlSettings().address : address.toStdString();
    s.port = ParseTcpPort(m_NetPort->text()).value_or(m_Network.port);
    s.allow = m_NetAllow->text().trimmed().toStdString();
    return s;
}

void CInterfacePage::OnNetworkPortLeft() {
    const std::optional<int> port = ParseTcpPort(m_NetPort->text());
    if (!port) {
        // Not a port: the one in use is shown again.
        m_NetPort->setText(QString::number(m_Network.port));
        return;
    }
    m_Network.port = *port;
    m_NetPort->setText(QString::number(*port));
    emit changed();
}

void CInterfacePage::SetNetworkPorts(const QString& list) {
    m_NetworkPorts.clear();
    for (const QString& port : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A hand-edited list keeps only what names a network receiver.
        if (const auto a = radiolink::ParseNetworkAddress(port.toStdString());
            a && m_NetworkPorts.size() < kRememberedNetworkPorts) {
            m_NetworkPorts.append(QString::fromStdString(a->ToString()));
        }
    }
}
