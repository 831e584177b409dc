#pragma once
// The receiver's audio for both programs: the sound input named in [AUDIO], opened
// while something needs it (a recording), its level, and the recording being made. The
// capture and the encoder run on threads of their own; what this object tells, it tells
// on the thread it lives on.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "services/audio/AlsaCapture.h"
#include "services/audio/RecordingWriter.h"
#include "services/settings/AudioSettings.h"

namespace audio {

// What a recording is of, for its name.
struct RecordingSubject {
    QDateTime startUtc;         // invalid: now
    double frequencyMHz = 0.0;  // 0: not known
    QString station;
};

class CAudioInput : public QObject {
    Q_OBJECT
  public:
    explicit CAudioInput(QObject* parent = nullptr);
    // A recording still running is finished, so its file is whole.
    ~CAudioInput() override;

    // The settings and the folder varnel.ini is in (where the recordings folder is
    // unless the settings name another; a relative one is taken from there too). An
    // input open for listeners alone moves to another device, rate or channel count at
    // once (a device that cannot be had is told through problem); one a recording runs
    // on moves when the recording ends. Folder and format count from the next recording.
    void SetSettings(const AudioSettings& settings, const QString& settingsFolder);
    const AudioSettings& Settings() const { return m_Settings; }
    QString RecordingsFolder() const;

    // Opens the sound input and starts a recording named after subject; false with the
    // operator's message (also signalled as problem) when the device or the file cannot
    // be had. A recording already running goes on and this says so.
    bool StartRecording(const RecordingSubject& subject, QString* error = nullptr);
    // Finishes the recording (its file then complete) and closes the input.
    void StopRecording();

    // Something else that hears the input (the web panel's listeners): called on the
    // capture thread with every period. The input is opened for the first and closed
    // after the last (unless a recording runs). The id to remove it by, or 0 with the
    // operator's message. Once RemoveListener returns it is not called again.
    using Listener =
        std::function<void(const int16_t* samples, std::size_t frames, CaptureFormat format)>;
    int AddListener(Listener listener, QString* error = nullptr);
    void RemoveListener(int id);
    // The input's format while it is open.
    CaptureFormat InputFormat() const { return m_Capture.Format(); }

    bool IsRecording() const { return m_Writer != nullptr; }
    QString RecordingPath() const;
    QDateTime RecordingStartUtc() const { return m_StartUtc; }
    // The audio written so far, and what of it is safe on the disk.
    double RecordedSeconds() const;
    double SyncedSeconds() const;

  signals:
    void recordingStarted(const QString& path);
    void recordingStopped(const QString& path, double seconds);
    // The input's peak in dBFS, ten times a second while the input is open.
    void level(double dBFS);
    // A device or disk problem, in words for the operator; the program goes on.
    void problem(const QString& message);

  private:
    void OnCaptureFailed(const QString& message);
    bool OpenInput(QString* error);
    void CloseInputWhenIdle();
    void ReopenInput();
    void TellLevel();

    AudioSettings m_Settings;
    QString m_SettingsFolder;
    AlsaCapture m_Capture;
    QDateTime m_StartUtc;
    // The capture thread hands samples to the writer it finds here.
    std::mutex m_WriterMutex;
    std::shared_ptr<RecordingWriter> m_Writer;
    std::vector<std::pair<int, std::shared_ptr<Listener>>> m_Listeners;
    int m_NextListener = 1;
    std::mutex m_ListenerCallMutex;
    std::atomic<int> m_Peak{-1};  // highest since the last level told; -1: none yet
    QTimer m_LevelTimer;
    bool m_ReopenPending = false;  // the settings name another input than the open one
};

}  // namespace audio
