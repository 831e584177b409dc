#pragma once
// The settings panel, "Transceiver Settings": pages chosen from a list. "Preferences"
// (CPreferencesPage) holds the clock correction, what happens to the audio at exit, where
// the call-book data lives and whether a sweep mutes the audio; "Interface"
// (CInterfacePage) holds the receiver's port and network control; "Web Panel"
// (CWebPanelPage) the web panel; "Audio" (CAudioPage) the sound input and the
// recordings. The companion transceiver's controls (CCompanionControls) exist but are
// never shown; their values only travel between the settings file and the panel.
//
// The panel is the frame: it holds the list and the pages, shows one page at a time,
// keeps what the operator sees and reports every change of a page with changed() (the
// main window's command 367); the main window then reads it back.
//
// Signals:
//   changed()               the port was chosen, the mute choice changed, the hour
//                           correction was left, network control was switched or one
//                           of its fields was left, or a companion control changed.
//   focusToMainRequested()  (CPanelWindow) after a press on the background.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "ui/windows/CAudioPage.h"
#include "ui/windows/CCompanionControls.h"
#include "ui/windows/CInterfacePage.h"
#include "ui/windows/CPanelWindow.h"
#include "ui/windows/CPreferencesPage.h"
#include "ui/windows/CWebPanelPage.h"

class QCheckBox;
class QListWidget;
struct OperatingSettings;

class CTransOps : public CPanelWindow {
    Q_OBJECT
  public:
    static constexpr int kDefaultWidth = CSettingsPage::kPanelWidth;  // the client area
    static constexpr int kDefaultHeight = CSettingsPage::kPanelHeight;

    explicit CTransOps(QWidget* parent = nullptr);

    // ---- port list and network control (Interface page) ----
    void LoadPortList(const std::vector<portchoices::PortChoice>& choices);
    void SetSelectedCommPort(const QString& port);
    QString PortText() const;
    std::optional<QString> TakeChosenPort();
    using NetworkPortAsker = CInterfacePage::NetworkPortAsker;
    void SetNetworkPortAsker(NetworkPortAsker asker);
    QStringList NetworkPorts() const;
    static constexpr int kRememberedNetworkPorts = CInterfacePage::kRememberedNetworkPorts;
    static constexpr const char* kNetworkReceiverEntry = CInterfacePage::kNetworkReceiverEntry;
    void SetNetworkControl(const NetworkControlSettings& settings);
    NetworkControlSettings NetworkControl() const;

    // ---- Web Panel page ----
    void SetWebPanel(const WebPanelSettings& settings);
    WebPanelSettings WebPanel() const;
    QString WebPanelStatus() const;

    // ---- Audio page ----
    void SetAudio(const AudioSettings& settings, const QString& settingsFolder);
    AudioSettings Audio() const;
    QString AudioStatus() const;
    using CaptureDeviceLister = CAudioPage::CaptureDeviceLister;
    void SetCaptureDeviceLister(CaptureDeviceLister lister);
    static constexpr int kAudioPage = 3;

    // ---- Preferences page ----
    void SetHourCorrection(int hours);
    int HourCorrection() const;
    void SetMuteChoice(int muteAlways);
    std::optional<int> MuteChoice() const;
    void SetHamCallPath(const QString& path);
    QString HamCallPath() const;
    void SetMuteDuringSweep(bool on);
    bool MuteDuringSweep() const;

    // ---- settings ----
    // The remembered network ports, the companion controls and function keys, the
    // call-book path and the sweep mute from the settings file. Sends nothing.
    void ApplySettings(const OperatingSettings& settings);
    // What the panel's controls hold into the values the file saves: the network ports,
    // the call-book path, the sweep mute, and the function-key texts (the chosen entry's
    // whole text). The companion values are written as they were read, since nothing
    // changes them.
    void CaptureSettings(OperatingSettings& settings) const;

    // ---- pages ----
    void ShowPage(int page);
    int CurrentPage() const;

    // The list and the pages (with their controls), for the main window and its tests
    // and for screenshots.
    QListWidget* PageList() const { return m_PageList; }
    CPreferencesPage* PreferencesPage() const { return m_Preferences; }
    CInterfacePage* InterfacePage() const { return m_Interface; }
    CWebPanelPage* WebPanelPage() const { return m_WebPanel; }
    CAudioPage* AudioPage() const { return m_Audio; }
    CCompanionControls* Companion() const { return m_Companion; }
    QCheckBox* SweepMuteCheck() const { return m_Preferences->SweepMuteCheck(); }

  signals:
    void changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SetUpFace();
    void CreatePageList();

    QListWidget* m_PageList = nullptr;
    CPreferencesPage* m_Preferences = nullptr;
    CInterfacePage* m_Interface = nullptr;
    CWebPanelPage* m_WebPanel = nullptr;
    CAudioPage* m_Audio = nullptr;
    CCompanionControls* m_Companion = nullptr;
    std::array<CSettingsPage*, 4> m_Pages{};
};
