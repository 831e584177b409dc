/*
 * Shows the audio settings as editable fields and keeps the accepted values in m_Audio. SetAudio
 * loads the fields; when the user leaves a field or picks an entry, OnAudioFieldLeft reads them
 * all back, puts the kept value in place of an unusable one and emits changed if something
 * differs. Both end in ShowAudioState, which rewrites the status text. The device list is filled
 * separately by FillAudioDeviceList, through a lister that can be replaced.
 */
#include "ui/windows/CAudioPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

// The rates sound cards commonly give; any other within the file's range can be typed.
constexpr int kOfferedRates[] = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000};

// The rates Opus encodes at, so the web panel can play the input.
bool WebPanelPlays(int rate) {
    // 11025, 22050, 32000 and 44100 are offered in the list yet fail here; that only adds a note
    // to the status text.
    return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

}  // namespace

CAudioPage::CAudioPage(QWidget* parent) : CSettingsPage(parent) {
    struct Row {
        const char* caption;
        const char* name;
        int top;
        int right;
        // Address of the member that receives the new list, so that one loop can set up four
        // members.
        QComboBox** list;
    };
    const Row rows[] = {
        {"Sound Input", "AudioDevice", 15, 370, &m_AudioDevice},
        {"Sample Rate (Hz)", "AudioSampleRate", 42, 280, &m_SampleRate},
        {"Channels", "AudioChannels", 69, 280, &m_Channels},
        {"Recording Format", "RecordingFormat", 96, 280, &m_RecordingFormat},
    };
    for (const Row& r : rows) {
        QLabel* label =
            AddLabel(QString::fromLatin1(r.caption), Edges(110, r.top, 200, r.top + 22));
        auto* list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(r.name));
        // A drop-down list's own name is the entry it shows: the label names it.
        label->setBuddy(list);
        list->setAccessibleName(QString::fromLatin1(r.caption));
        list->setGeometry(Edges(200, r.top, r.right, r.top + 22));
        *r.list = list;
    }
    // Any ALSA name can be typed ("hw:2,0", a device of asoundrc's without a hint).
    m_AudioDevice->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list as an entry.
    m_AudioDevice->setInsertPolicy(QComboBox::NoInsert);
    m_AudioDevice->lineEdit()->setAccessibleName(QStringLiteral("Sound Input"));
    m_AudioDevice->lineEdit()->setMaxLength(200);
    m_AudioDevice->view()->setMinimumWidth(300);
    connect(m_AudioDevice->lineEdit(), &QLineEdit::editingFinished, this,
            &CAudioPage::OnAudioFieldLeft);
    // activated comes only from the user's choice, so filling or setting the list from code does
    // not come back as an edit.
    connect(m_AudioDevice, &QComboBox::activated, this, &CAudioPage::OnAudioFieldLeft);

    m_SampleRate->setEditable(true);
    m_SampleRate->setInsertPolicy(QComboBox::NoInsert);
    m_SampleRate->lineEdit()->setAccessibleName(QStringLiteral("Sample Rate (Hz)"));
    m_SampleRate->lineEdit()->setMaxLength(5);
    for (const int rate : kOfferedRates) {
        m_SampleRate->addItem(QString::number(rate));
    }
    connect(m_SampleRate->lineEdit(), &QLineEdit::editingFinished, this,
            &CAudioPage::OnAudioFieldLeft);
    connect(m_SampleRate, &QComboBox::activated, this, &CAudioPage::OnAudioFieldLeft);

    // The number stored behind the text is what SetAudio searches for and OnAudioFieldLeft reads.
    m_Channels->addItem(QStringLiteral("1 (mono)"), 1);
    m_Channels->addItem(QStringLiteral("2 (stereo)"), 2);
    connect(m_Channels, &QComboBox::activated, this, &CAudioPage::OnAudioFieldLeft);
    m_RecordingFormat->addItem(QStringLiteral("Ogg Opus"), QStringLiteral("OPUS"));
    m_RecordingFormat->addItem(QStringLiteral("FLAC"), QStringLiteral("FLAC"));
    connect(m_RecordingFormat, &QComboBox::activated, this, &CAudioPage::OnAudioFieldLeft);

    AddLabel(QStringLiteral("Recordings Folder"), Edges(110, 123, 300, 143));
    m_RecordingsFolder = new QLineEdit(this);
    m_RecordingsFolder->setObjectName(QStringLiteral("RecordingsFolder"));
    m_RecordingsFolder->setAccessibleName(QStringLiteral("Recordings Folder"));
    m_RecordingsFolder->setPlaceholderText(QStringLiteral("recordings, beside the settings"));
    m_RecordingsFolder->setGeometry(Edges(110, 145, 370, 167));
    connect(m_RecordingsFolder, &QLineEdit::editingFinished, this, &CAudioPage::OnAudioFieldLeft);

    m_AudioStatus = new QLabel(this);
    m_AudioStatus->setObjectName(QStringLiteral("AudioStatus"));
    m_AudioStatus->setAccessibleName(QStringLiteral("Audio status"));
    m_AudioStatus->setWordWrap(true);
    m_AudioStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_AudioStatus->setGeometry(Edges(110, 172, kPanelWidth - 10, 240));
    m_ListDevices = [] { return audio::CaptureDevices(); };
    // Fills the fields and the status text from the default settings, so the page agrees with
    // m_Audio before SetAudio is called from outside.
    SetAudio(m_Audio, QString());
}

void CAudioPage::FillAudioDeviceList() {
    // clear() empties the edit field and the first entry added then becomes the current one, so
    // the text is put aside here and restored at the end.
    const QString typed = m_AudioDevice->currentText();
    m_AudioDevice->clear();
    m_AudioDevice->addItem(QStringLiteral("default"));
    m_AudioDevice->setItemData(0, QStringLiteral("The system's own input (PipeWire or PulseAudio)"),
                               Qt::ToolTipRole);
    // An empty lister counts as no devices; calling it would throw.
    for (const audio::CaptureDevice& d :
         m_ListDevices ? m_ListDevices() : std::vector<audio::CaptureDevice>()) {
        const QString name = QString::fromStdString(d.name);
        // Skips repeated names, including a second "default". Case matters, so two names that
        // differ only in case both stay.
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

// Setting the fields from code raises neither editingFinished nor activated, so OnAudioFieldLeft
// does not run.
void CAudioPage::SetAudio(const AudioSettings& settings, const QString& settingsFolder) {
    m_Audio = settings;
    m_SettingsFolder = settingsFolder;
    m_AudioDevice->setEditText(QString::fromStdString(settings.device));
    m_SampleRate->setEditText(QString::number(settings.sampleRate));
    // A value not in the list gives index -1 and nothing chosen; OnAudioFieldLeft then leaves that
    // setting as it was read.
    m_Channels->setCurrentIndex(m_Channels->findData(settings.channels));
    m_RecordingFormat->setCurrentIndex(
        m_RecordingFormat->findData(QString::fromStdString(settings.format)));
    m_RecordingsFolder->setText(QString::fromStdString(settings.folder));
    ShowAudioState();
}

void CAudioPage::OnAudioFieldLeft() {
    // Starts from the kept values, so whatever a field cannot supply, or the page does not show,
    // stays unchanged.
    AudioSettings s = m_Audio;
    const QString device = m_AudioDevice->currentText().trimmed();
    s.device = device.isEmpty() ? AudioSettings().device : device.toStdString();
    bool ok = false;
    const int rate = m_SampleRate->currentText().trimmed().toInt(&ok);
    // With 44100 kept, typing 5000 or "abc" leaves s.sampleRate at 44100, and the field shows that
    // again below.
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
    // Compared before m_Audio is overwritten. Enter followed by leaving the field may run this
    // twice, and the second run finds no difference.
    const bool different = s != m_Audio;
    m_Audio = s;
    ShowAudioState();
    if (different) {
        emit changed();
    }
}

QString CAudioPage::AudioStatus() const {
    return m_AudioStatus->text();
}

void CAudioPage::ShowAudioState() {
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
    // The label has a fixed height, so the tooltip gives the whole text when a long folder name
    // does not fit.
    m_AudioStatus->setToolTip(text);
}
