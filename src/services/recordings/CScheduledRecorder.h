#pragma once
// Makes the scheduled recordings, in either program: at an entry's start it ends a sweep
// or survey and tunes the receiver through its one request path (a request of the
// schedule's origin), records for the duration, logs a reception linked to the file and
// then puts the tuning back as it was, unless the operator changed it meanwhile.
//
// Time is UTC and is looked at every second: a start seen more than a minute late (the
// program was not running, the computer slept, the clock was put forward) is reported
// as missed and not run late; a clock put back runs nothing twice, since each entry keeps
// the start of the last occurrence it made or reported.
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <optional>

#include "services/logbook/Reception.h"
#include "services/recordings/RecordingSchedule.h"

namespace audio {
class CAudioInput;
}
namespace radio {
class ReceiverController;
}

namespace recordings {

class CScheduledRecorder : public QObject {
    Q_OBJECT
  public:
    using Clock = std::function<QDateTime()>;
    // Logs a reception with the recording it links to (the program's own log path).
    using LogReception = std::function<void(const logbook::Reception&, const QString& recording)>;

    // How late a start may be seen and still be made.
    static constexpr int kGraceSeconds = 60;

    CScheduledRecorder(radio::ReceiverController& receiver, audio::CAudioInput& audio,
                       QString schedulePath, LogReception log, Clock now = {},
                       QObject* parent = nullptr);
    ~CScheduledRecorder() override;

    // Reads the schedule, reports what was missed while the program was not running and
    // starts looking every second (and reads the file again when another program or a
    // hand changes it). False with the reason (the schedule is then empty).
    bool Start(QString* error = nullptr);
    // Ends a recording that runs (logged, the tuning put back) and saves the schedule.
    void Finish();

    const RecordingSchedule& Schedule() const { return m_Schedule; }
    const QString& Path() const { return m_Path; }
    // Adds or changes an entry and saves the schedule; the reason it is refused, or empty.
    QString Put(const ScheduledRecording& entry);
    bool Remove(int id);
    bool Running() const { return m_Run.has_value(); }

    // Looks at the clock now (the timer does, every second).
    void Check();

  signals:
    void recordingStarted(const recordings::ScheduledRecording& entry, const QString& path);
    void recordingFinished(const recordings::ScheduledRecording& entry, const QString& path);
    // One missed, in words for the operator.
    void missed(const QString& text);
    void problem(const QString& text);

  private:
    struct Tuning {
        double frequencyMHz = 0.0;
        char mode = '0';
        int filter = 0;
        bool operator==(const Tuning& o) const {
            return frequencyMHz == o.frequencyMHz && mode == o.mode && filter == o.filter;
        }
    };
    struct Run {
        ScheduledRecording entry;
        QDateTime start, end;
        QElapsedTimer elapsed;  // the duration also by the monotonic clock
        Tuning before, set;
        QString path;
    };
    Tuning Now() const;
    void Tune(const Tuning& t);
    void Begin(ScheduledRecording& entry, const QDateTime& start);
    void End();
    void Report(const ScheduledRecording& entry, const QDateTime& start, const QString& why);
    void Save();
    bool Reload(QString* error);

    radio::ReceiverController& m_Receiver;
    audio::CAudioInput& m_Audio;
    QString m_Path;
    LogReception m_Log;
    Clock m_Now;
    RecordingSchedule m_Schedule;
    std::optional<Run> m_Run;
    QTimer m_Timer;
    QDateTime m_Stamp;  // the file's time when last read or written here
};

}  // namespace recordings
