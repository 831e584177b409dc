#pragma once
// The "Web Panel" page: the web panel on or off, its address and port, the password set
// through a field that keeps only its hash, and the HTTPS files.
#include "services/settings/WebPanelSettings.h"
#include "ui/windows/CSettingsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CWebPanelPage : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CWebPanelPage(QWidget* parent);

    void SetWebPanel(const WebPanelSettings& settings);
    // What the fields hold, by the file's rules: an empty address is the loopback, a
    // port field left with anything but 1..65535 shows the port again. The password is
    // only ever the hash of what was typed; the typed text is not kept.
    WebPanelSettings WebPanel() const { return m_Web; }
    // What the page says of the settings: why they cannot be served, or where they are.
    QString WebPanelStatus() const;

    QCheckBox* WebPanelCheck() const { return m_WebEnabled; }
    QLineEdit* WebPanelAddressEdit() const { return m_WebAddress; }
    QLineEdit* WebPanelPortEdit() const { return m_WebPort; }
    QLineEdit* WebPanelPasswordEdit() const { return m_WebPassword; }
    QPushButton* WebPanelNoPasswordButton() const { return m_WebNoPassword; }
    QLineEdit* WebPanelCertificateEdit() const { return m_WebCertificate; }
    QLineEdit* WebPanelKeyEdit() const { return m_WebKey; }

  private:
    void OnWebFieldLeft();
    void OnWebPasswordLeft();
    void ShowWebPanelState();

    QCheckBox* m_WebEnabled = nullptr;
    QLineEdit* m_WebAddress = nullptr;
    QLineEdit* m_WebPort = nullptr;
    QLineEdit* m_WebPassword = nullptr;
    QPushButton* m_WebNoPassword = nullptr;
    QLineEdit* m_WebCertificate = nullptr;
    QLineEdit* m_WebKey = nullptr;
    QLabel* m_WebStatus = nullptr;
    WebPanelSettings m_Web;
    bool m_Filling = false;  // the fields are being set by the program
};
