#include "ui/windows/CTransOps.h"

#include "services/settings/ExitPassword.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>

#include "receiver/protocol/FilterTable.h"
#include "receiver/protocol/NetworkAddress.h"
#include "services/settings/ExitPassword.h"
#include "services/settings/OperatingSettings.h"
#include "ui/widgets/ControlLooks.h"
#include "ui/windows/CNetworkPortDialog.h"
#include "ui/windows/SettingsPanelRules.h"

namespace {

// A rectangle given by its left, top, right and bottom edges (right and bottom outside).
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

struct HiddenSliderSpec {
    int id;
    int minimum, maximum;
};
constexpr HiddenSliderSpec kHiddenSliders[] = {
    {362, 0, 255},   // output power
    {1404, 0, 255},  // external T/R delay (the transmit hang)
    {368, 0, 255},   // sidetone volume
    {392, 0, 100},   // spot volume
    {394, 0, 255},   // CW QSK
    {388, 0, 40},    // keyer speed - 10
    {393, 0, 90},    // keyer weight - 80
    {374, 0, 63},    // monitor volume
    {375, 0, 15},    // microphone gain
    {379, 0, 32},    // VOX gain
    {378, 0, 255},   // anti-VOX
    {377, 1, 32},    // VOX delay
};

QString SliderName(int id) {
    return QStringLiteral("Slider%1").arg(id);
}

}  // namespace

CTransOps::CTransOps(QWidget* parent) : CPanelWindow(parent) {
    // The controls are made in tab order, which is also their stacking order.
    SetUpFace();
    CreatePageList();
    CreatePreferencesPage();
    CreateInterfacePage();
    CreateNetworkControls();
    CreateWebPanelPage();
    CreateAudioPage();
    CreateHiddenControls();

    connect(m_PageList, &QListWidget::currentRowChanged, this, &CTransOps::ShowPage);
    m_PageList->setCurrentRow(0);
    ShowPage(0);
    widgets::FinishControlLooks(this);
}

void CTransOps::SetUpFace() {
    setWindowTitle(QStringLiteral("Transceiver Settings"));
    resize(kDefaultWidth, kDefaultHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

void CTransOps::CreatePageList() {
    m_PageList = new QListWidget(this);
    m_PageList->setAccessibleName(QStringLiteral("Settings pages"));
    m_PageList->setObjectName(QStringLiteral("PageList"));
    m_PageList->setGeometry(Edges(5, 20, 100, 180));
    m_PageList->addItems({QStringLiteral("Preferences"), QStringLiteral("Interface"),
                          QStringLiteral("Web Panel"), QStringLiteral("Audio")});
}

QLabel* CTransOps::AddPageLabel(const QString& text, const QRect& rect, int page) {
    auto* l = new QLabel(text, this);
    l->setGeometry(rect);
    m_Pages[page].push_back(l);
    return l;
}

void CTransOps::CreatePreferencesPage() {
    AddPageLabel(QStringLiteral("Local/UTC Correction:"), Edges(110, 20, 250, 45), 0);
    m_HourEdit = new QLineEdit(this);
    m_HourEdit->setObjectName(QStringLiteral("HourCorrection"));
    m_HourEdit->setAccessibleName(QStringLiteral("Local/UTC Correction"));
    m_HourEdit->setGeometry(Edges(260, 20, 310, 40));
    m_HourEdit->setText(panelrules::FormatHourCorrection(0));
    m_Pages[0].push_back(m_HourEdit);
    connect(m_HourEdit, &QLineEdit::editingFinished, this, &CTransOps::OnHourEditLeft);

    QLabel* muteLabel =
        AddPageLabel(QStringLiteral("Mute Radio On Exit?"), Edges(110, 50, 250, 70), 0);
    m_MuteList = new QComboBox(this);
    m_MuteList->setObjectName(QStringLiteral("MuteList"));
    // The label names the list for a screen reader (a drop-down list's own name is the
    // entry it shows).
    muteLabel->setBuddy(m_MuteList);
    // A drop-down list: the rectangle's height is that of the opened list.
    m_MuteList->setGeometry(Edges(260, 50, 340, 72));
    for (const char* text : panelrules::kMuteChoices) {
        m_MuteList->addItem(QString::fromLatin1(text));
    }
    m_Pages[0].push_back(m_MuteList);
    connect(m_MuteList, &QComboBox::activated, this, [this] { ChangeNotifyParent(); });

    // The label and the check box have their rows to themselves: they reach to the page
    // area's frame, so their texts show whole in the panel's face.
    AddPageLabel(QStringLiteral("HamCall Drive Letter or Path"),
                 Edges(110, 90, kDefaultWidth - 10, 110), 0);
    m_HamCallEdit = new QLineEdit(this);
    m_HamCallEdit->setObjectName(QStringLiteral("HamCallPath"));
    m_HamCallEdit->setAccessibleName(QStringLiteral("HamCall Drive Letter or Path"));
    m_HamCallEdit->setGeometry(Edges(110, 120, 310, 140));
    m_Pages[0].push_back(m_HamCallEdit);

    m_SweepMute = new QCheckBox(QStringLiteral("Mute Audio During Frequency Sweep"), this);
    m_SweepMute->setObjectName(QStringLiteral("SweepMute"));
    m_SweepMute->setGeometry(Edges(110, 160, kDefaultWidth - 10, 180));
    m_SweepMute->setChecked(true);
    m_Pages[0].push_back(m_SweepMute);
}

// The port list; the network controls under it are made next.
void CTransOps::CreateInterfacePage() {
    AddPageLabel(QStringLiteral("Radio Port"), Edges(160, 10, 300, 40), 1);
    m_PortList = new QListWidget(this);
    m_PortList->setObjectName(QStringLiteral("PortList"));
    m_PortList->setAccessibleName(QStringLiteral("Radio Port"));
    // The stable device names are long: an entry wider than the list is shortened
    // before its end (its tooltip holds the whole name), so the serial number at its
    // end stays in sight.
    m_PortList->setGeometry(Edges(110, 45, kDefaultWidth - 10, 124));
    m_PortList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_PortList->setTextElideMode(Qt::ElideMiddle);
    m_Pages[1].push_back(m_PortList);
    // Under the list, any other device path (a pseudo-terminal of the simulator, say)
    // or address can be typed.
    m_PortEdit = new QLineEdit(this);
    m_PortEdit->setObjectName(QStringLiteral("PortEdit"));
    m_PortEdit->setAccessibleName(QStringLiteral("Port to open"));
    m_PortEdit->setPlaceholderText(QStringLiteral("device path or address, then Enter"));
    m_PortEdit->setGeometry(Edges(110, 128, kDefaultWidth - 10, 150));
    m_PortEdit->setMaxLength(InterfaceSection::kDevicePathCapacity - 1);
    m_Pages[1].push_back(m_PortEdit);
    connect(m_PortEdit, &QLineEdit::returnPressed, this, &CTransOps::OnPortTyped);
    connect(m_PortList, &QListWidget::currentRowChanged, this, &CTransOps::OnPortRowChanged);
    connect(m_PortList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnPortClicked(m_PortList->row(item)); });
    connect(m_PortList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (IsNetworkEntry(m_PortList->row(item))) {
            QMetaObject::invokeMethod(this, &CTransOps::AskForNetworkPort, Qt::QueuedConnection);
        }
    });
}

void CTransOps::CreateNetworkControls() {
    m_NetEnabled = new QCheckBox(QStringLiteral("Network Control"), this);
    m_NetEnabled->setObjectName(QStringLiteral("NetworkControl"));
    m_NetEnabled->setGeometry(Edges(110, 160, 240, 180));
    m_Pages[1].push_back(m_NetEnabled);
    connect(m_NetEnabled, &QCheckBox::toggled, this, [this] {
        if (!m_Filling) {
            ChangeNotifyParent();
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
        m_Pages[1].push_back(caption);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setAccessibleName(QStringLiteral("Network control ") +
                                QString::fromLatin1(f.caption).toLower());
        edit->setGeometry(Edges(f.left + 60, f.top, f.right, f.top + 20));
        m_Pages[1].push_back(edit);
        *f.edit = edit;
    }
    connect(m_NetAddress, &QLineEdit::editingFinished, this, [this] { ChangeNotifyParent(); });
    connect(m_NetAllow, &QLineEdit::editingFinished, this, [this] { ChangeNotifyParent(); });
    connect(m_NetPort, &QLineEdit::editingFinished, this, &CTransOps::OnNetworkPortLeft);
    m_NetAddress->setMaxLength(63);
    m_NetAllow->setMaxLength(511);
    m_NetAllow->setPlaceholderText(QStringLiteral("this computer only"));
    m_NetPort->setMaxLength(5);
    SetNetworkControl(m_Network);
}

void CTransOps::CreateWebPanelPage() {
    constexpr int kPage = 2;
    m_WebEnabled = new QCheckBox(QStringLiteral("Web Panel"), this);
    m_WebEnabled->setObjectName(QStringLiteral("WebPanel"));
    m_WebEnabled->setGeometry(Edges(110, 15, 240, 35));
    m_Pages[kPage].push_back(m_WebEnabled);
    connect(m_WebEnabled, &QCheckBox::toggled, this, [this] {
        if (!m_Filling) {
            OnWebFieldLeft();
        }
    });

    struct Field {
        const char* caption;
        const char* name;
        int left, top, right, captionWidth;
        QLineEdit** edit;
    };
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
        m_Pages[kPage].push_back(caption);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(f.name));
        edit->setAccessibleName(QStringLiteral("Web panel ") +
                                QString::fromLatin1(f.caption).toLower());
        edit->setGeometry(Edges(f.left + f.captionWidth + 5, f.top, f.right, f.top + 20));
        caption->setBuddy(edit);
        m_Pages[kPage].push_back(edit);
        *f.edit = edit;
        if (edit != m_WebPassword) {
            connect(edit, &QLineEdit::editingFinished, this, &CTransOps::OnWebFieldLeft);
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
    connect(m_WebPassword, &QLineEdit::editingFinished, this, &CTransOps::OnWebPasswordLeft);
    m_WebNoPassword = new QPushButton(QStringLiteral("No Password"), this);
    m_WebNoPassword->setObjectName(QStringLiteral("WebPanelNoPassword"));
    m_WebNoPassword->setGeometry(Edges(295, 65, 370, 85));
    m_Pages[kPage].push_back(m_WebNoPassword);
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
    m_WebStatus->setGeometry(Edges(110, 145, kDefaultWidth - 10, 240));
    m_Pages[kPage].push_back(m_WebStatus);
    SetWebPanel(m_Web);
}

void CTransOps::SetWebPanel(const WebPanelSettings& settings) {
    m_Web = settings;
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

WebPanelSettings CTransOps::WebPanel() const {
    return m_Web;
}

QString CTransOps::WebPanelStatus() const {
    return m_WebStatus->text();
}

void CTransOps::OnWebFieldLeft() {
    WebPanelSettings s = m_Web;
    s.enabled = m_WebEnabled->isChecked();
    const QString address = m_WebAddress->text().trimmed();
    s.address = address.isEmpty() ? WebPanelSettings().address : address.toStdString();
    bool ok = false;
    const int port = m_WebPort->text().trimmed().toInt(&ok);
    if (ok && port >= 1 && port <= 65535) {
        s.port = port;
    }
    s.certificate = m_WebCertificate->text().trimmed().toStdString();
    s.key = m_WebKey->text().trimmed().toStdString();
    // The fields show what is kept (a bad port gives the one before back).
    m_WebAddress->setText(QString::fromStdString(s.address));
    m_WebPort->setText(QString::number(s.port));
    const bool different = s != m_Web;
    m_Web = s;
    ShowWebPanelState();
    if (different) {
        ChangeNotifyParent();
    }
}

void CTransOps::OnWebPasswordLeft() {
    const QString typed = m_WebPassword->text();
    if (typed.isEmpty()) {
        return;
    }
    m_WebPassword->clear();
    m_Web.password = HashExitPassword(typed.toStdString());
    ShowWebPanelState();
    ChangeNotifyParent();
}

void CTransOps::ShowWebPanelState() {
    const bool hasPassword = !m_Web.password.empty();
    m_WebPassword->setPlaceholderText(hasPassword ? QStringLiteral("is set")
                                                  : QStringLiteral("none"));
    m_WebNoPassword->setEnabled(hasPassword);
    QString text;
    if (const std::optional<std::string> problem = WebPanelProblem(m_Web)) {
        QString why = QString::fromStdString(*problem);
        why[0] = why[0].toUpper();
        text = why + QLatin1Char('.');
    } else {
        const bool v6 = m_Web.address.find(':') != std::string::npos;
        const QString host = v6 ? QStringLiteral("[%1]").arg(QString::fromStdString(m_Web.address))
                                : QString::fromStdString(m_Web.address);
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

// ---- Audio ----

namespace {

// The rates sound cards commonly give; any other within the file's range can be typed.
constexpr int kOfferedRates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000};

// The rates Opus encodes at, so the web panel can play the input.
bool WebPanelPlays(int rate) {
    return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

}  // namespace

void CTransOps::CreateAudioPage() {
    struct Row {
        const char* caption;
        const char* name;
        int top;
        int right;
        QComboBox** list;
    };
    const Row rows[] = {
        {"Sound Input", "AudioDevice", 15, 370, &m_AudioDevice},
        {"Sample Rate (Hz)", "AudioSampleRate", 42, 280, &m_SampleRate},
        {"Channels", "AudioChannels", 69, 280, &m_Channels},
        {"Recording Format", "RecordingFormat", 96, 280, &m_RecordingFormat},
    };
    for (const Row& r : rows) {
        QLabel* label = AddPageLabel(QString::fromLatin1(r.caption),
                                     Edges(110, r.top, 200, r.top + 22), kAudioPage);
        auto* list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(r.name));
        // A drop-down list's own name is the entry it shows: the label names it.
        label->setBuddy(list);
        list->setAccessibleName(QString::fromLatin1(r.caption));
        list->setGeometry(Edges(200, r.top, r.right, r.top + 22));
        m_Pages[kAudioPage].push_back(list);
        *r.list = list;
    }
    // Any ALSA name can be typed ("hw:2,0", a device of asoundrc's without a hint).
    m_AudioDevice->setEditable(true);
    m_AudioDevice->setInsertPolicy(QComboBox::NoInsert);
    m_AudioDevice->lineEdit()->setAccessibleName(QStringLiteral("Sound Input"));
    m_AudioDevice->lineEdit()->setMaxLength(200);
    m_AudioDevice->view()->setMinimumWidth(300);
    connect(m_AudioDevice->lineEdit(), &QLineEdit::editingFinished, this,
            &CTransOps::OnAudioFieldLeft);
    connect(m_AudioDevice, &QComboBox::activated, this, &CTransOps::OnAudioFieldLeft);

    m_SampleRate->setEditable(true);
    m_SampleRate->setInsertPolicy(QComboBox::NoInsert);
    m_SampleRate->lineEdit()->setAccessibleName(QStringLiteral("Sample Rate (Hz)"));
    m_SampleRate->lineEdit()->setMaxLength(5);
    for (const int rate : kOfferedRates) {
        m_SampleRate->addItem(QString::number(rate));
    }
    connect(m_SampleRate->lineEdit(), &QLineEdit::editingFinished, this,
            &CTransOps::OnAudioFieldLeft);
    connect(m_SampleRate, &QComboBox::activated, this, &CTransOps::OnAudioFieldLeft);

    m_Channels->addItem(QStringLiteral("1 (mono)"), 1);
    m_Channels->addItem(QStringLiteral("2 (stereo)"), 2);
    connect(m_Channels, &QComboBox::activated, this, &CTransOps::OnAudioFieldLeft);
    m_RecordingFormat->addItem(QStringLiteral("Ogg Opus"), QStringLiteral("OPUS"));
    m_RecordingFormat->addItem(QStringLiteral("FLAC"), QStringLiteral("FLAC"));
    connect(m_RecordingFormat, &QComboBox::activated, this, &CTransOps::OnAudioFieldLeft);

    AddPageLabel(QStringLiteral("Recordings Folder"), Edges(110, 123, 300, 143), kAudioPage);
    m_RecordingsFolder = new QLineEdit(this);
    m_RecordingsFolder->setObjectName(QStringLiteral("RecordingsFolder"));
    m_RecordingsFolder->setAccessibleName(QStringLiteral("Recordings Folder"));
    m_RecordingsFolder->setPlaceholderText(QStringLiteral("recordings, beside the settings"));
    m_RecordingsFolder->setGeometry(Edges(110, 145, 370, 167));
    m_Pages[kAudioPage].push_back(m_RecordingsFolder);
    connect(m_RecordingsFolder, &QLineEdit::editingFinished, this, &CTransOps::OnAudioFieldLeft);

    m_AudioStatus = new QLabel(this);
    m_AudioStatus->setObjectName(QStringLiteral("AudioStatus"));
    m_AudioStatus->setAccessibleName(QStringLiteral("Audio status"));
    m_AudioStatus->setWordWrap(true);
    m_AudioStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_AudioStatus->setGeometry(Edges(110, 172, kDefaultWidth - 10, 240));
    m_Pages[kAudioPage].push_back(m_AudioStatus);
    m_ListDevices = [] { return audio::CaptureDevices(); };
    SetAudio(m_Audio, QString());
}

void CTransOps::FillAudioDeviceList() {
    const QString typed = m_AudioDevice->currentText();
    m_AudioDevice->clear();
    m_AudioDevice->addItem(QStringLiteral("default"));
    m_AudioDevice->setItemData(0, QStringLiteral("The system's own input (PipeWire or PulseAudio)"),
                               Qt::ToolTipRole);
    for (const audio::CaptureDevice& d :
         m_ListDevices ? m_ListDevices() : std::vector<audio::CaptureDevice>()) {
        const QString name = QString::fromStdString(d.name);
        if (m_AudioDevice->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) {
            continue;
        }
        m_AudioDevice->addItem(name);
        if (!d.description.empty()) {
            m_AudioDevice->setItemData(m_AudioDevice->count() - 1,
                                       QString::fromStdString(d.description), Qt::ToolTipRole);
        }
    }
    // The list never replaces the device named, listed or not.
    m_AudioDevice->setEditText(typed);
}

void CTransOps::SetAudio(const AudioSettings& settings, const QString& settingsFolder) {
    m_Audio = settings;
    m_SettingsFolder = settingsFolder;
    m_AudioDevice->setEditText(QString::fromStdString(settings.device));
    m_SampleRate->setEditText(QString::number(settings.sampleRate));
    m_Channels->setCurrentIndex(m_Channels->findData(settings.channels));
    m_RecordingFormat->setCurrentIndex(
        m_RecordingFormat->findData(QString::fromStdString(settings.format)));
    m_RecordingsFolder->setText(QString::fromStdString(settings.folder));
    ShowAudioState();
}

void CTransOps::OnAudioFieldLeft() {
    AudioSettings s = m_Audio;
    const QString device = m_AudioDevice->currentText().trimmed();
    s.device = device.isEmpty() ? AudioSettings().device : device.toStdString();
    bool ok = false;
    const int rate = m_SampleRate->currentText().trimmed().toInt(&ok);
    if (ok && rate >= AudioSettings::kLowestRate && rate <= AudioSettings::kHighestRate) {
        s.sampleRate = rate;
    }
    if (m_Channels->currentIndex() >= 0) {
        s.channels = m_Channels->currentData().toInt();
    }
    if (m_RecordingFormat->currentIndex() >= 0) {
        s.format = m_RecordingFormat->currentData().toString().toStdString();
    }
    // Read whole, as the file does: a folder's name may have blanks of its own.
    s.folder = m_RecordingsFolder->text().toStdString();
    // The fields show what is kept.
    m_AudioDevice->setEditText(QString::fromStdString(s.device));
    m_SampleRate->setEditText(QString::number(s.sampleRate));
    const bool different = s != m_Audio;
    m_Audio = s;
    ShowAudioState();
    if (different) {
        ChangeNotifyParent();
    }
}

QString CTransOps::AudioStatus() const {
    return m_AudioStatus->text();
}

void CTransOps::ShowAudioState() {
    const QString folder = audio::RecordingsFolderFor(m_Audio, m_SettingsFolder);
    QString text =
        QStringLiteral("Recordings go to %1 as %2, %3 Hz %4.")
            .arg(QDir::toNativeSeparators(folder),
                 m_Audio.format == "FLAC" ? QStringLiteral("FLAC") : QStringLiteral("Ogg Opus"))
            .arg(m_Audio.sampleRate)
            .arg(m_Audio.channels == 2 ? QStringLiteral("stereo") : QStringLiteral("mono"));
    if (!WebPanelPlays(m_Audio.sampleRate)) {
        text += QStringLiteral(" The web panel plays only 8, 12, 16, 24 or 48 kHz.");
    }
    m_AudioStatus->setText(text);
    m_AudioStatus->setToolTip(text);
}

void CTransOps::CreateHiddenControls() {
    m_Hidden = new QWidget(this);
    m_Hidden->setObjectName(QStringLiteral("CompanionControls"));
    m_Hidden->hide();
    auto notify = [this] {
        if (!m_Filling) {
            ChangeNotifyParent();
        }
    };
    for (const HiddenSliderSpec& s : kHiddenSliders) {
        auto* slider = new QSlider(Qt::Horizontal, m_Hidden);
        slider->setObjectName(SliderName(s.id));
        slider->setRange(s.minimum, s.maximum);
        connect(slider, &QSlider::valueChanged, this, notify);
    }
    struct Check {
        int id;
        const char* text;
        bool checked;
    };
    for (const Check& c :
         {Check{380, "Enable Keying Loop", false}, Check{381, "Enable Transmitter", true},
          Check{552, "Enable Keyer", false}}) {
        auto* box = new QCheckBox(QString::fromLatin1(c.text), m_Hidden);
        box->setObjectName(QStringLiteral("Check%1").arg(c.id));
        box->setChecked(c.checked);
        connect(box, &QCheckBox::toggled, this, notify);
    }
    auto* mic = new QRadioButton(QStringLiteral("Microphone Input"), m_Hidden);
    mic->setObjectName(QStringLiteral("Radio550"));
    mic->setChecked(true);
    auto* aux = new QRadioButton(QStringLiteral("Accessory Input"), m_Hidden);
    aux->setObjectName(QStringLiteral("Radio551"));
    connect(aux, &QRadioButton::toggled, this, notify);
    auto* tune = new QPushButton(QStringLiteral("Tune"), m_Hidden);
    tune->setObjectName(QStringLiteral("Button553"));
    auto* tuneStatus = new QLabel(QStringLiteral("----"), m_Hidden);
    tuneStatus->setObjectName(QStringLiteral("Text554"));
    new QLabel(QStringLiteral("Sidetone(Hz)"), m_Hidden);
    auto* sidetone = new QLineEdit(QStringLiteral("700"), m_Hidden);
    sidetone->setObjectName(QStringLiteral("Edit369"));
    connect(sidetone, &QLineEdit::editingFinished, this, notify);

    m_TxFilterList = new QComboBox(m_Hidden);
    m_TxFilterList->setObjectName(QStringLiteral("List383"));
    for (int row = 9; row <= 26; ++row) {
        const radiolink::filter& f = radiolink::FilterRow(row);
        m_TxFilterList->addItem(
            QString::fromLatin1(f.text, static_cast<int>(qstrnlen(f.text, sizeof f.text))), row);
    }
    connect(m_TxFilterList, &QComboBox::currentIndexChanged, this, notify);

    for (size_t n = 0; n < m_FunctionKeys.size(); ++n) {
        auto* list = new QComboBox(m_Hidden);
        list->setObjectName(QStringLiteral("FunctionKey%1").arg(n + 1));
        for (int i = 0; i < 5; ++i) {
            list->addItem(QString::fromLatin1(panelrules::kFunctionKeyChoices[i]),
                          panelrules::kFirstFunctionKeyCommand + i);
        }
        connect(list, &QComboBox::currentIndexChanged, this, notify);
        m_FunctionKeys[n] = list;
    }
}

QSlider* CTransOps::HiddenSlider(int id) const {
    return m_Hidden->findChild<QSlider*>(SliderName(id));
}

void CTransOps::ShowPage(int page) {
    if (page < 0 || page >= static_cast<int>(m_Pages.size())) {
        return;
    }
    for (const auto& controls : m_Pages) {
        for (QWidget* w : controls) {
            w->hide();
        }
    }
    if (page == kAudioPage) {
        FillAudioDeviceList();
    }
    for (QWidget* w : m_Pages[page]) {
        w->show();
    }
    if (m_PageList->currentRow() != page) {
        m_PageList->setCurrentRow(page);
    }
}

int CTransOps::CurrentPage() const {
    return m_PageList->currentRow();
}

void CTransOps::ChangeNotifyParent() {
    emit changed();
}

// ---- port list ----

void CTransOps::LoadPortList(const std::vector<portchoices::PortChoice>& choices) {
    m_BaseChoices = choices;
    FillPortList();
}

void CTransOps::FillPortList() {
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

QString CTransOps::FittedPortText(const portchoices::PortChoice& choice) const {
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

void CTransOps::OnPortTyped() {
    const QString typed = m_PortEdit->text().trimmed();
    if (typed.isEmpty())
        return;
    SetSelectedCommPort(typed);
    m_ChosenPort = m_PortText;
    ChangeNotifyParent();
}

bool CTransOps::IsNetworkEntry(int row) const {
    const QListWidgetItem* item = row >= 0 ? m_PortList->item(row) : nullptr;
    return item != nullptr && item->data(Qt::UserRole + 1).toBool();
}

void CTransOps::AskForNetworkPort() {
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
    ChangeNotifyParent();
}

void CTransOps::RememberNetworkPort(const QString& port) {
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

void CTransOps::SetSelectedCommPort(const QString& port) {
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

std::optional<QString> CTransOps::TakeChosenPort() {
    std::optional<QString> chosen;
    chosen.swap(m_ChosenPort);
    return chosen;
}

void CTransOps::OnPortRowChanged(int row) {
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
    ChangeNotifyParent();
}

void CTransOps::OnPortClicked(int row) {
    // A press that moved the selection has been reported already; a click on the entry
    // already selected chooses it again (a port that failed to open is tried again).
    if (m_RowJustChanged || row < 0) {
        m_RowJustChanged = false;
        return;
    }
    if (IsNetworkEntry(row)) {
        // Asked once control is back in the event loop, not inside the list's signal.
        QMetaObject::invokeMethod(this, &CTransOps::AskForNetworkPort, Qt::QueuedConnection);
        return;
    }
    m_PortText = m_PortList->item(row)->data(Qt::UserRole).toString();
    m_ChosenPort = m_PortText;
    if (radiolink::IsNetworkPortName(m_PortText.toStdString())) {
        RememberNetworkPort(m_PortText);
    }
    ChangeNotifyParent();
}

// ---- network control ----

void CTransOps::SetNetworkControl(const NetworkControlSettings& settings) {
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

NetworkControlSettings CTransOps::NetworkControl() const {
    NetworkControlSettings s = m_Network;
    s.enabled = m_NetEnabled->isChecked();
    const QString address = m_NetAddress->text().trimmed();
    s.address = address.isEmpty() ? NetworkControlSettings().address : address.toStdString();
    s.port = ParseTcpPort(m_NetPort->text()).value_or(m_Network.port);
    s.allow = m_NetAllow->text().trimmed().toStdString();
    return s;
}

void CTransOps::OnNetworkPortLeft() {
    const std::optional<int> port = ParseTcpPort(m_NetPort->text());
    if (!port) {
        // Not a port: the one in use is shown again.
        m_NetPort->setText(QString::number(m_Network.port));
        return;
    }
    m_Network.port = *port;
    m_NetPort->setText(QString::number(*port));
    ChangeNotifyParent();
}

// ---- Preferences ----

void CTransOps::SetHourCorrection(int hours) {
    m_HourCorrection = hours;
    m_HourEdit->setText(panelrules::FormatHourCorrection(hours));
}

void CTransOps::OnHourEditLeft() {
    const std::optional<int> hours = panelrules::ParseHourCorrection(m_HourEdit->text());
    if (!hours) {
        // Not a correction: the one in use is shown again.
        m_HourEdit->setText(panelrules::FormatHourCorrection(m_HourCorrection));
        return;
    }
    m_HourCorrection = *hours;
    m_HourEdit->setText(panelrules::FormatHourCorrection(*hours));
    ChangeNotifyParent();
}

void CTransOps::SetMuteChoice(int muteAlways) {
    m_MuteList->setCurrentIndex(panelrules::MuteChoiceIndex(muteAlways));
}

std::optional<int> CTransOps::MuteChoice() const {
    const int index = m_MuteList->currentIndex();
    if (index < 0) {
        return std::nullopt;
    }
    return index;
}

void CTransOps::SetHamCallPath(const QString& path) {
    m_HamCallEdit->setText(path);
}

QString CTransOps::HamCallPath() const {
    return m_HamCallEdit->text();
}

void CTransOps::SetMuteDuringSweep(bool on) {
    m_SweepMute->setChecked(on);
}

bool CTransOps::MuteDuringSweep() const {
    return m_SweepMute->isChecked();
}

// ---- settings ----

void CTransOps::ApplySettings(const OperatingSettings& settings) {
    m_NetworkPorts.clear();
    for (const QString& port : QString::fromStdString(settings.interfaceSection.networkPorts)
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A hand-edited list keeps only what names a network receiver.
        if (const auto a = radiolink::ParseNetworkAddress(port.toStdString());
            a && m_NetworkPorts.size() < kRememberedNetworkPorts) {
            m_NetworkPorts.append(QString::fromStdString(a->ToString()));
        }
    }
    const OperatingStatusSection& st = settings.status;
    m_Filling = true;
    const std::pair<int, int> sliders[] = {
        {362, st.m_PowerSetting},   {1404, st.iAuxTxHang},    {368, st.m_SidetoneVolume},
        {392, st.m_CWSpotVolume},   {394, st.m_CWQSKSetting}, {388, st.KeyerSpeed - 10},
        {393, st.KeyerWeight - 80}, {374, st.m_MonitorLevel}, {375, st.m_MicGain},
        {379, st.m_VoxGain},        {378, st.m_AntiVox},      {377, st.m_VoxHang},
    };
    for (const auto& [id, value] : sliders) {
        HiddenSlider(id)->setValue(value);
    }
    m_Hidden->findChild<QCheckBox*>(QStringLiteral("Check380"))
        ->setChecked(st.m_bTxLoopEnable != 0);
    m_Hidden->findChild<QCheckBox*>(QStringLiteral("Check381"))->setChecked(st.m_bTxEnable != 0);
    m_Hidden->findChild<QCheckBox*>(QStringLiteral("Check552"))->setChecked(st.m_bEnableKeyer != 0);
    m_TxFilterList->setCurrentIndex(m_TxFilterList->findData(st.m_iTxFilter));
    for (size_t n = 0; n < m_FunctionKeys.size(); ++n) {
        m_FunctionKeys[n]->setCurrentIndex(panelrules::FunctionKeyIndex(
            QString::fromStdString(settings.preference.tavroFunctionKeys[n])));
    }
    SetHamCallPath(QString::fromStdString(settings.preference.hamCallPath));
    SetMuteDuringSweep(settings.preference.bMuteDuringSweep != 0);
    m_Filling = false;
}

void CTransOps::CaptureSettings(OperatingSettings& settings) const {
    settings.interfaceSection.networkPorts = m_NetworkPorts.join(QLatin1Char(' ')).toStdString();
    settings.preference.hamCallPath = HamCallPath().toStdString();
    settings.preference.bMuteDuringSweep = MuteDuringSweep() ? 1 : 0;
    for (size_t n = 0; n < m_FunctionKeys.size(); ++n) {
        settings.preference.tavroFunctionKeys[n] = m_FunctionKeys[n]->currentText().toStdString();
    }
}

void CTransOps::paintEvent(QPaintEvent* event) {
    CPanelWindow::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The page area's frame, from (105,5) to 5 pixels inside the right and bottom edges.
    painter.drawRect(QRect(QPoint(105, 5), QPoint(width() - 6, height() - 6)));
}
