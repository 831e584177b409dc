#pragma once
// The settings panel, "Transceiver Settings": pages chosen from a list. "Preferences"
// holds the clock correction, what happens to the audio at exit, where the call-book
// data lives and whether a sweep mutes the audio; "Interface" holds the receiver's
// port and network control (on or off, the address and port listened on, the other
// computers served); "Web Panel" the web panel (on or off, its address and port, the
// password set through a field that keeps only its hash, the HTTPS files); "Audio" the
// sound input the receiver's audio comes in on (the device, its rate and channels), the
// recordings' format and their folder. The companion
// transceiver's controls (power, keyer, VOX, transmit filter, function keys ...) exist but are
// never shown; their values only travel between the settings file and the panel.
//
// The panel keeps what the operator sees and reports every change with changed()
// (the main window's command 367); the main window then reads it back.
//
// Signals:
//   changed()               the port was chosen, the mute choice changed, the hour
//                           correction was left, network control was switched or one
//                           of its fields was left, or a companion control changed.
//   focusToMainRequested()  (CPanelWindow) after a press on the background.
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include <QStringList>
#include <functional>
#include "receiver/model/NetworkControlSettings.h"
#include "services/audio/AudioDevices.h"
#include "services/settings/AudioSettings.h"
#include "services/settings/WebPanelSettings.h"
#include "ui/windows/CPanelWindow.h"

#include "receiver/port/PortChoices.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
struct OperatingSettings;

class CTransOps : public CPanelWindow {
    Q_OBJECT
  public:
    static constexpr int kDefaultWidth = 380;  // the panel's client area
    static constexpr int kDefaultHeight = 250;

    explicit CTransOps(QWidget* parent = nullptr);

    // ---- port list (Interface page) ----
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
    static constexpr int kRememberedNetworkPorts = 8;
    static constexpr const char* kNetworkReceiverEntry = "Network receiver...";

    // ---- network control (Interface page) ----
    void SetNetworkControl(const NetworkControlSettings& settings);
    // What the fields hold: an empty address is the loopback. A port field left with
    // anything but a port 1..65535 shows the port in use again.
    NetworkControlSettings NetworkControl() const;

    // ---- Web Panel page ----
    void SetWebPanel(const WebPanelSettings& settings);
    // What the fields hold, by the file's rules: an empty address is the loopback, a
    // port field left with anything but 1..65535 shows the port again. The password is
    // only ever the hash of what was typed; the typed text is not kept.
    WebPanelSettings WebPanel() const;
    // What the page says of the settings: why they cannot be served, or where they are.
    QString WebPanelStatus() const;

    // ---- Audio page ----
    // The [AUDIO] values, and the folder varnel.ini is in (a relative recordings folder
    // is taken from there). Sends nothing.
    void SetAudio(const AudioSettings& settings, const QString& settingsFolder);
    // What the fields hold, by the file's rules: an empty device is "default", a rate
    // outside 8000..48000 (or not a number) shows the rate before again, an empty folder
    // is "recordings" beside varnel.ini. RECORD is kept as it was read.
    AudioSettings Audio() const { return m_Audio; }
    // What the page says: where and how the next recording is written.
    QString AudioStatus() const;
    // The devices offered besides "default" (by default ALSA's capture devices), listed
    // afresh each time the page is shown, so a sound card plugged in since appears.
    using CaptureDeviceLister = std::function<std::vector<audio::CaptureDevice>()>;
    void SetCaptureDeviceLister(CaptureDeviceLister lister) { m_ListDevices = std::move(lister); }
    static constexpr int kAudioPage = 3;

    // ---- Preferences page ----
    void SetHourCorrection(int hours);
    // The last valid correction; a bad entry is replaced by it when the field is left.
    int HourCorrection() const { return m_HourCorrection; }
    // The mute list: 0 "Always", 1 "Never", 2 "Ask". A value outside the list shows no
    // choice; MuteChoice() gives nothing then.
    void SetMuteChoice(int muteAlways);
    std::optional<int> MuteChoice() const;
    void SetHamCallPath(const QString& path);
    QString HamCallPath() const;
    void SetMuteDuringSweep(bool on);
    bool MuteDuringSweep() const;

    // ---- settings ----
    // The companion controls and function keys from the settings file. Sends nothing.
    void ApplySettings(const OperatingSettings& settings);
    // What the panel's controls hold into the values the file saves: the call-book
    // path, the sweep mute, and the function-key texts (the chosen entry's whole text).
    // The companion values are written as they were read, since nothing changes them.
    void CaptureSettings(OperatingSettings& settings) const;

    // ---- pages ----
    void ShowPage(int page);
    int CurrentPage() const;

    // The controls, for the main window's tests and for screenshots.
    QListWidget* PageList() const { return m_PageList; }
    QListWidget* PortList() const { return m_PortList; }
    // Any device path or address, typed; Enter chooses it as a click on an entry does.
    QLineEdit* PortEdit() const { return m_PortEdit; }
    QLineEdit* HourEdit() const { return m_HourEdit; }
    QComboBox* MuteList() const { return m_MuteList; }
    QLineEdit* HamCallEdit() const { return m_HamCallEdit; }
    QCheckBox* SweepMuteCheck() const { return m_SweepMute; }
    QComboBox* FunctionKeyList(int n) const { return m_FunctionKeys.at(n); }
    QCheckBox* NetworkCheck() const { return m_NetEnabled; }
    QLineEdit* NetworkAddressEdit() const { return m_NetAddress; }
    QLineEdit* NetworkPortEdit() const { return m_NetPort; }
    QLineEdit* NetworkAllowEdit() const { return m_NetAllow; }
    QCheckBox* WebPanelCheck() const { return m_WebEnabled; }
    QLineEdit* WebPanelAddressEdit() const { return m_WebAddress; }
    QLineEdit* WebPanelPortEdit() const { return m_WebPort; }
    QLineEdit* WebPanelPasswordEdit() const { return m_WebPassword; }
    QPushButton* WebPanelNoPasswordButton() const { return m_WebNoPassword; }
    QLineEdit* WebPanelCertificateEdit() const { return m_WebCertificate; }
    QLineEdit* WebPanelKeyEdit() const { return m_WebKey; }
    QComboBox* AudioDeviceList() const { return m_AudioDevice; }
    QComboBox* SampleRateList() const { return m_SampleRate; }
    QComboBox* ChannelsList() const { return m_Channels; }
    QComboBox* RecordingFormatList() const { return m_RecordingFormat; }
    QLineEdit* RecordingsFolderEdit() const { return m_RecordingsFolder; }
    // A hidden slider by its control id (362, 1404, 368, 392, 394, 388, 393, 374, 375,
    // 379, 378, 377), or null.
    QSlider* HiddenSlider(int id) const;

  signals:
    void changed();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void ChangeNotifyParent();
    void OnHourEditLeft();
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
    // The steps of construction, in this order.
    void SetUpFace();
    void CreatePageList();
    void CreatePreferencesPage();
    void CreateInterfacePage();
    void CreateNetworkControls();
    void CreateWebPanelPage();
    void CreateAudioPage();
    void CreateHiddenControls();
    void FillAudioDeviceList();
    void OnAudioFieldLeft();
    void ShowAudioState();
    void OnWebFieldLeft();
    void OnWebPasswordLeft();
    void ShowWebPanelState();
    // A label on a page, shown and hidden with it.
    QLabel* AddPageLabel(const QString& text, const QRect& rect, int page);
    void OnNetworkPortLeft();

    QListWidget* m_PageList = nullptr;
    std::array<std::vector<QWidget*>, 4> m_Pages;

    QLineEdit* m_HourEdit = nullptr;
    QComboBox* m_MuteList = nullptr;
    QLineEdit* m_HamCallEdit = nullptr;
    QCheckBox* m_SweepMute = nullptr;
    QListWidget* m_PortList = nullptr;
    QLineEdit* m_PortEdit = nullptr;
    QCheckBox* m_NetEnabled = nullptr;
    QLineEdit* m_NetAddress = nullptr;
    QLineEdit* m_NetPort = nullptr;
    QLineEdit* m_NetAllow = nullptr;
    NetworkControlSettings m_Network;
    QCheckBox* m_WebEnabled = nullptr;
    QLineEdit* m_WebAddress = nullptr;
    QLineEdit* m_WebPort = nullptr;
    QLineEdit* m_WebPassword = nullptr;
    QPushButton* m_WebNoPassword = nullptr;
    QLineEdit* m_WebCertificate = nullptr;
    QLineEdit* m_WebKey = nullptr;
    QLabel* m_WebStatus = nullptr;
    WebPanelSettings m_Web;
    QComboBox* m_AudioDevice = nullptr;
    QComboBox* m_SampleRate = nullptr;
    QComboBox* m_Channels = nullptr;
    QComboBox* m_RecordingFormat = nullptr;
    QLineEdit* m_RecordingsFolder = nullptr;
    QLabel* m_AudioStatus = nullptr;
    AudioSettings m_Audio;
    QString m_SettingsFolder;
    CaptureDeviceLister m_ListDevices;

    QWidget* m_Hidden = nullptr;  // the companion controls, never shown
    std::array<QComboBox*, 3> m_FunctionKeys{};
    QComboBox* m_TxFilterList = nullptr;

    QString m_PortText;
    std::optional<QString> m_ChosenPort;
    std::vector<portchoices::PortChoice> m_BaseChoices;
    QStringList m_NetworkPorts;
    NetworkPortAsker m_AskNetworkPort;
    int m_HourCorrection = 0;
    bool m_Filling = false;         // the list is being filled or set by the program
    bool m_RowJustChanged = false;  // the press that moved the selection also clicks
};
