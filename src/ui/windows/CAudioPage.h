#pragma once
// The "Audio" page: the sound input the receiver's audio comes in on (the device, its
// rate and channels), the recordings' format and their folder.
#include <functional>
#include <vector>

#include "services/audio/AudioDevices.h"
#include "services/settings/AudioSettings.h"
#include "ui/windows/CSettingsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;

class CAudioPage : public CSettingsPage {
    Q_OBJECT
  public:
    explicit CAudioPage(QWidget* parent);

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
    // Lists the devices afresh; the device named stays.
    void FillAudioDeviceList();

    QComboBox* AudioDeviceList() const { return m_AudioDevice; }
    QComboBox* SampleRateList() const { return m_SampleRate; }
    QComboBox* ChannelsList() const { return m_Channels; }
    QComboBox* RecordingFormatList() const { return m_RecordingFormat; }
    QLineEdit* RecordingsFolderEdit() const { return m_RecordingsFolder; }

  private:
    void OnAudioFieldLeft();
    void ShowAudioState();

    QComboBox* m_AudioDevice = nullptr;
    QComboBox* m_SampleRate = nullptr;
    QComboBox* m_Channels = nullptr;
    QComboBox* m_RecordingFormat = nullptr;
    QLineEdit* m_RecordingsFolder = nullptr;
    QLabel* m_AudioStatus = nullptr;
    AudioSettings m_Audio;
    QString m_SettingsFolder;
    CaptureDeviceLister m_ListDevices;
};
