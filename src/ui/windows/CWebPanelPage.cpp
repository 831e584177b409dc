/*
 * Edits the web panel's settings and shows under the fields the address they give or the problem
 * they have. m_Web holds the settings in use; SetWebPanel() loads it and the controls without
 * reporting a change. Leaving a field or switching the check box runs OnWebFieldLeft(), which
 * builds new settings from the controls, shows them again and emits changed() if they differ. The
 * password goes its own way: it is hashed into m_Web, and the field is never filled from it.
 */
#include "ui/windows/CWebPanelPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "services/settings/ExitPassword.h"
#include "services/settings/OperatingSettings.h"

CWebPanelPage::CWebPanelPage(QWidget* parent) : CSettingsPage(parent) {
    m_WebEnabled = new QCheckBox(QStringLiteral("Web Panel"), this);
    m_WebEnabled->setObjectName(QStringLiteral("WebPanel"));
    m_WebEnabled->setGeometry(Edges(110, 15, 240, 35));
    connect(m_WebEnabled, &QCheckBox::toggled, this, [this] {
        if (!m_Filling) {
            OnWebFieldLeft();
        }
    });

    // One row of the form; edit points to the member that receives the new field, so the members
    // can be used only after the loop.
    struct Field {
        const char* caption;
        const char* name;
        int left, top, right, captionWidth;
        QLineEdit** edit;
    };
    // Right edges are absolute: Port has its caption from 250 to 290 and its field from 295 to
    // 370. Password stops at 290 to leave room for the button beside it.
    const Field fields[] = {
        {"Port", "WebPanelPort", 250, 15, 370, 40, &m_WebPort},
        {"Address", "WebPanelAddress", 110, 40, 370, 65, &m_WebAddress},
        {"Password", "WebPanelPassword", 110, 65, 290, 65, &m_WebPassword},
        {"Certificate", "WebPanelCertificate", 110, 90, 370, 65, &m_WebCertificate},
        {"Key", "WebPanelKey", 110, 115, 370, 65, &m_WebKey},
    };
    for (const Field& f : fields) {
        auto* caption = new QLabel(QString::fromLatin1(f.caption), this);
        caption->setGeometry(Edges(f.left, f.top, f.left + f.captionWidth, f.top + 20));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setAccessibleName(QStringLiteral("Web panel ") +
                                QString::fromLatin1(f.caption).toLower());
        edit->setGeometry(Edges(f.left + f.captionWidth + 5, f.top, f.right, f.top + 20));
        caption->setBuddy(edit);
        *f.edit = edit;
        // The member was set just above, so the password field recognises itself here. It is left
        // out because OnWebFieldLeft() does not read it.
        if (edit != m_WebPassword) {
            connect(edit, &QLineEdit::editingFinished, this, &CWebPanelPage::OnWebFieldLeft);
        }
    }
    m_WebPort->setMaxLength(5);
    m_WebAddress->setMaxLength(OperatingSettings::kNetworkAddressCapacity - 1);
    m_WebAddress->setPlaceholderText(QStringLiteral("127.0.0.1: this computer only"));
    m_WebCertificate->setPlaceholderText(QStringLiteral("PEM file for HTTPS"));
    m_WebKey->setPlaceholderText(QStringLiteral("its key's PEM file"));
    // What is typed is never shown and never kept: when the field is left it becomes
    // the salted hash the settings file holds, and the field is emptied.
    m_WebPassword->setEchoMode(QLineEdit::Password);
    m_WebPassword->setMaxLength(200);
    connect(m_WebPassword, &QLineEdit::editingFinished, this, &CWebPanelPage::OnWebPasswordLeft);
    m_WebNoPassword = new QPushButton(QStringLiteral("No Password"), this);
    m_WebNoPassword->setObjectName(QStringLiteral("WebPanelNoPassword"));
    m_WebNoPassword->setGeometry(Edges(295, 65, 370, 85));
    connect(m_WebNoPassword, &QPushButton::clicked, this, [this] {
        m_Web.password.clear();
        m_WebPassword->clear();
        OnWebFieldLeft();
    });
    m_WebStatus = new QLabel(this);
    m_WebStatus->setObjectName(QStringLiteral("WebPanelStatus"));
    m_WebStatus->setAccessibleName(QStringLiteral("Web panel status"));
    m_WebStatus->setWordWrap(true);
    m_WebStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_WebStatus->setGeometry(Edges(110, 145, kPanelWidth - 10, 240));
    // Passing m_Web to itself changes no setting; it fills the controls and the status from the
    // initial values.
    SetWebPanel(m_Web);
}

void CWebPanelPage::SetWebPanel(const WebPanelSettings& settings) {
    m_Web = settings;
    // setChecked() emits toggled while the other fields still hold their old texts. Without the
    // flag, OnWebFieldLeft() would read those texts back into m_Web.
    m_Filling = true;
    m_WebEnabled->setChecked(settings.enabled);
    m_Filling = false;
    m_WebAddress->setText(QString::fromStdString(settings.address));
    m_WebPort->setText(QString::number(settings.port));
    m_WebPassword->clear();
    m_WebCertificate->setText(QString::fromStdString(settings.certificate));
    m_WebKey->setText(QString::fromStdString(settings.key));
    ShowWebPanelState();
}

QString CWebPanelPage::WebPanelStatus() const {
    return m_WebStatus->text();
}

void CWebPanelPage::OnWebFieldLeft() {
    // Starting from the settings in use keeps what the fields cannot give: the password hash, and
    // the earlier port when the typed one is bad.
    WebPanelSettings s = m_Web;
    s.enabled = m_WebEnabled->isChecked();
    const QString address = m_WebAddress->text().trimmed();
    // An empty address falls back to the default of a fresh WebPanelSettings.
    s.address = address.isEmpty() ? WebPanelSettings().address : address.toStdString();
    bool ok = false;
    const int port = m_WebPort->text().trimmed().toInt(&ok);
    // An empty field fails the conversion and 70000 fails the range, so both keep the port in use.
    if (ok && port >= 1 && port <= 65535) {
        s.port = port;
    }
    s.certificate = m_WebCertificate->text().trimmed().toStdString();
    s.key = m_WebKey->text().trimmed().toStdString();
    // The fields show what is kept (a bad port gives the one before back).
    m_WebAddress->setText(QString::fromStdString(s.address));
    m_WebPort->setText(QString::number(s.port));
    // Compared before m_Web is overwritten, so that leaving a field untouched reports nothing.
    const bool different = s != m_Web;
    m_Web = s;
    ShowWebPanelState();
    if (different) {
        emit changed();
    }
}

void CWebPanelPage::OnWebPasswordLeft() {
    const QString typed = m_WebPassword->text();
    // An empty field means that nothing was typed, not that the password should go; removing it is
    // left to the "No Password" button.
    if (typed.isEmpty()) {
        return;
    }
    // With the field emptied, a second editingFinished for the same entry stops at the test above
    // and does not hash again. The text is hashed untrimmed, so spaces count.
    m_WebPassword->clear();
    m_Web.password = HashExitPassword(typed.toStdString());
    ShowWebPanelState();
    emit changed();
}

void CWebPanelPage::ShowWebPanelState() {
    const bool hasPassword = !m_Web.password.empty();
    m_WebPassword->setPlaceholderText(hasPassword ? QStringLiteral("is set")
                                                  : QStringLiteral("none"));
    m_WebNoPassword->setEnabled(hasPassword);
    QString text;
    // A problem takes the place of the address. Its text is made a sentence: "bad key" would show
    // as "Bad key."
    if (const std::optional<std::string> problem = WebPanelProblem(m_Web)) {
        QString why = QString::fromStdString(*problem);
        why[0] = why[0].toUpper();
        text = why + QLatin1Char('.');
    } else {
        const bool v6 = m_Web.address.find(':') != std::string::npos;
        const QString host = v6 ? QStringLiteral("[%1]").arg(QString::fromStdString(m_Web.address))
                                : QString::fromStdString(m_Web.address);
        // The two-string arg() fills %1 and %2 in one pass; the next arg() takes the lowest marker
        // left, %3, for the port.
        const QString url =
            QStringLiteral("%1://%2:%3/")
                .arg(m_Web.certificate.empty() ? QStringLiteral("http") : QStringLiteral("https"),
                     host)
                .arg(m_Web.port);
        text = m_Web.enabled ? QStringLiteral("Served at %1%2.")
                                   .arg(url, hasPassword ? QStringLiteral(" after a login")
                                                         : QStringLiteral(" to this computer"))
                             : QStringLiteral("Off. When on: %1").arg(url);
    }
    m_WebStatus->setText(text);
}
