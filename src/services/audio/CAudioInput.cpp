/*
 * Shares one ALSA capture between a recording and the listeners, opening it on first need and
 * closing it when neither is left. The capture thread updates m_Peak, pushes samples to the
 * current writer and calls the listeners; a timer on the object's thread turns the peak into level
 * signals. m_WriterMutex guards changes to the writer pointer and the listener list, and
 * m_ListenerCallMutex is held during listener calls. Closing the capture joins its thread, so it
 * must happen with neither mutex held.
 */
#include "services/audio/CAudioInput.h"

#include <QtCore/QDir>

#include <algorithm>

#include "services/audio/AudioDevices.h"
#include "services/audio/AudioLevel.h"
#include "services/audio/RecordingName.h"

namespace audio {

CAudioInput::CAudioInput(QObject* parent) : QObject(parent) {
    m_LevelTimer.setInterval(100);
    connect(&m_LevelTimer, &QTimer::timeout, this, &CAudioInput::TellLevel);
}

CAudioInput::~CAudioInput() {
    // Cleared first, or StopRecording could reopen the input for remaining listeners while the
    // object is being destroyed.
    m_ReopenPending = false;
    StopRecording();
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        m_Listeners.clear();
    }
    m_Capture.Close();
}

void CAudioInput::SetSettings(const AudioSettings& settings, const QString& settingsFolder) {
    const bool otherInput = settings.device != m_Settings.device ||
                            settings.sampleRate != m_Settings.sampleRate ||
                            settings.channels != m_Settings.channels;
    m_Settings = settings;
    m_SettingsFolder = settingsFolder;
    // Listeners count even when the input is closed: after a device failure they stay registered,
    // and naming another input here tries to bring their audio back.
    bool wanted = m_Capture.IsOpen();
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        wanted = wanted || !m_Listeners.empty();
    }
    if (!otherInput || !wanted)
        return;
    // A recording's file has the rate and channels it began with: it keeps its input,
    // and the one now named is taken when it ends. Listeners alone move at once.
    if (IsRecording())
        m_ReopenPending = true;
    else
        ReopenInput();
}

void CAudioInput::ReopenInput() {
    m_ReopenPending = false;
    m_Capture.Close();
    m_LevelTimer.stop();
    QString error;
    if (!OpenInput(&error))
        emit problem(error);
}

QString CAudioInput::RecordingsFolder() const {
    return RecordingsFolderFor(m_Settings, m_SettingsFolder);
}

bool CAudioInput::OpenInput(QString* error) {
    if (m_Capture.IsOpen())
        return true;
    std::string why;
    const CaptureFormat wanted{m_Settings.sampleRate, m_Settings.channels};
    if (!m_Capture.Open(m_Settings.device, wanted, &why)) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    m_Peak = -1;
    m_Capture.Start(
        [this](const int16_t* samples, std::size_t frames) {
            const CaptureFormat format = m_Capture.Format();
            const int peak = PeakOf(samples, frames * static_cast<std::size_t>(format.channels));
            // Raises m_Peak only if this period is louder. A failed exchange reloads seen, so a
            // reset by TellLevel in between is retried against -1 and the peak is not lost.
            int seen = m_Peak.load();
            while (peak > seen && !m_Peak.compare_exchange_weak(seen, peak)) {
            }
            // Shared pointers are copied under the lock and used after it, so m_WriterMutex is not
            // held during Push or the listener calls, and the writer outlives a StopRecording that
            // swaps it out meanwhile.
            std::shared_ptr<RecordingWriter> w;
            std::vector<std::shared_ptr<Listener>> listeners;
            {
                std::lock_guard<std::mutex> lock(m_WriterMutex);
                w = m_Writer;
                for (const auto& l : m_Listeners)
                    listeners.push_back(l.second);
            }
            if (w)
                w->Push(samples, frames);
            // Held while they are called, so that a listener removed is never called after.
            std::lock_guard<std::mutex> calling(m_ListenerCallMutex);
            for (const auto& l : listeners)
                (*l)(samples, frames, format);
        },
        [this](const std::string& message) {
            // Queued to the object's thread because OnCaptureFailed closes the capture, which
            // joins the very thread this callback runs on.
            QMetaObject::invokeMethod(
                this, [this, m = QString::fromStdString(message)] { OnCaptureFailed(m); },
                Qt::QueuedConnection);
        });
    m_LevelTimer.start();
    return true;
}

void CAudioInput::CloseInputWhenIdle() {
    bool idle = false;
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        idle = !m_Writer && m_Listeners.empty();
    }
    // Acted on outside the lock: Close waits for the capture thread, which may itself be waiting
    // for m_WriterMutex.
    if (idle) {
        m_Capture.Close();
        m_LevelTimer.stop();
    }
}

int CAudioInput::AddListener(Listener listener, QString* error) {
    if (!OpenInput(error))
        return 0;
    std::lock_guard<std::mutex> lock(m_WriterMutex);
    // Ids count up from 1, leaving 0 free to mean failure.
    const int id = m_NextListener++;
    m_Listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

// Must not be called from inside a listener: the capture thread already holds m_ListenerCallMutex
// there, and closing the input would make it join itself.
void CAudioInput::RemoveListener(int id) {
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                         [id](const auto& l) { return l.first == id; }),
                          m_Listeners.end());
    }
    // A call to it in progress on the capture thread ends first.
    { std::lock_guard<std::mutex> wait(m_ListenerCallMutex); }
    CloseInputWhenIdle();
}

bool CAudioInput::StartRecording(const RecordingSubject& subject, QString* error) {
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        emit problem(message);
        return false;
    };
    if (m_Writer)
        return fail(QStringLiteral("A recording is running already: %1").arg(RecordingPath()));
    const QString folder = RecordingsFolder();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("The recordings folder \"%1\" cannot be made.").arg(folder));
    QString inputError;
    if (!OpenInput(&inputError))
        return fail(inputError);

    m_StartUtc =
        subject.startUtc.isValid() ? subject.startUtc.toUTC() : QDateTime::currentDateTimeUtc();
    const RecordingFormat format =
        RecordingFormatFromName(QString::fromStdString(m_Settings.format));
    const QString path = UnusedRecordingPath(
        folder, RecordingFileName(m_StartUtc, subject.frequencyMHz, subject.station, format));
    auto writer = std::make_shared<RecordingWriter>();
    std::string why;
    // The writer gets the format the device really gave, for example 48000 Hz when 44100 was asked
    // for, so the file matches the samples pushed to it.
    if (!writer->Open(QFile::encodeName(path).toStdString(), format, m_Capture.Format(), &why)) {
        // The input may have been opened just for this recording; it stays open if listeners use
        // it.
        CloseInputWhenIdle();
        return fail(QString::fromStdString(why));
    }
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        m_Writer = writer;
    }
    emit recordingStarted(path);
    return true;
}

void CAudioInput::StopRecording() {
    // Taken from the capture thread first; a hand-over in progress ends with Finish.
    std::shared_ptr<RecordingWriter> writer;
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        writer.swap(m_Writer);
    }
    CloseInputWhenIdle();
    // An input still open at this point has listeners, which now move to the one named during the
    // recording.
    if (m_ReopenPending && m_Capture.IsOpen())
        ReopenInput();
    m_ReopenPending = false;
    if (!writer)
        return;
    std::string why;
    const bool whole = writer->Finish(&why);
    // 144000 frames at 48000 Hz give 3.0 seconds; a rate of 0 gives 0 instead of a division by
    // zero.
    const double seconds = writer->FileRate() > 0
                               ? static_cast<double>(writer->FramesWritten()) / writer->FileRate()
                               : 0.0;
    const QString path = QFile::decodeName(QByteArray::fromStdString(writer->Path()));
    if (!whole)
        emit problem(QString::fromStdString(why));
    emit level(kSilenceDb);
    emit recordingStopped(path, seconds);
}

QString CAudioInput::RecordingPath() const {
    return m_Writer ? QFile::decodeName(QByteArray::fromStdString(m_Writer->Path())) : QString();
}

double CAudioInput::RecordedSeconds() const {
    return m_Writer && m_Writer->FileRate() > 0
               ? static_cast<double>(m_Writer->FramesWritten()) / m_Writer->FileRate()
               : 0.0;
}

double CAudioInput::SyncedSeconds() const {
    return m_Writer && m_Writer->FileRate() > 0
               ? static_cast<double>(m_Writer->FramesSynced()) / m_Writer->FileRate()
               : 0.0;
}

void CAudioInput::OnCaptureFailed(const QString& message) {
    // The capture thread has ended: the input is closed whatever still wants it.
    m_ReopenPending = false;
    emit problem(IsRecording() ? message + QStringLiteral(" The recording so far is kept.")
                               : message);
    // The explicit Close below is still needed, because StopRecording leaves the input open while
    // listeners remain.
    StopRecording();
    m_Capture.Close();
    m_LevelTimer.stop();
}

void CAudioInput::TellLevel() {
    // Taking the peak resets it, so each tick covers only the audio since the previous one; -1
    // means none arrived and no level is told. A peak of 16384 gives about -6 dB.
    const int peak = m_Peak.exchange(-1);
    if (peak >= 0)
        emit level(PeakToDb(peak));
    // A recording whose disk failed is ended now, with what it has.
    std::shared_ptr<RecordingWriter> writer;
    {
        std::lock_guard<std::mutex> lock(m_WriterMutex);
        writer = m_Writer;
    }
    // StopRecording locks m_WriterMutex itself, so the check works on a copy after the lock is
    // released.
    if (writer && !writer->Problem().empty())
        StopRecording();
}

}  // namespace audio
