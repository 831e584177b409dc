/*
 * Runs the recording schedule from a one-second timer. Each look first takes in a file changed
 * outside, then ends a recording that is over, and only then goes through the entries for starts
 * that have come due. A due start is either made or reported as missed, and both move the entry's
 * lastRun forward, which keeps it from coming due again. While a recording runs, m_Run holds all
 * that is needed to stop it, log it and put the tuning back.
 */
#include "services/recordings/CScheduledRecorder.h"

#include <QtCore/QFileInfo>

#include "receiver/control/ReceiverController.h"
#include "receiver/model/Request.h"
#include "services/audio/CAudioInput.h"

namespace recordings {

// Without a clock of the caller's, the system's UTC time is used. The receiver and the audio input
// are held by reference and must outlive this object, since the destructor may still stop a
// recording and retune.
CScheduledRecorder::CScheduledRecorder(radio::ReceiverController& receiver,
                                       audio::CAudioInput& audio, QString schedulePath,
                                       LogReception log, Clock now, QObject* parent)
    : QObject(parent),
      m_Receiver(receiver),
      m_Audio(audio),
      m_Path(std::move(schedulePath)),
      m_Log(std::move(log)),
      m_Now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {
    m_Timer.setInterval(1000);
    connect(&m_Timer, &QTimer::timeout, this, &CScheduledRecorder::Check);
}

CScheduledRecorder::~CScheduledRecorder() {
    Finish();
}

bool CScheduledRecorder::Start(QString* error) {
    if (!Reload(error))
        return false;
    m_Timer.start();
    // Looks at once, so that what was missed is told without waiting for the first tick. After a
    // failed read the timer stays stopped.
    Check();
    return true;
}

bool CScheduledRecorder::Reload(QString* error) {
    QString why;
    const bool read = m_Schedule.Load(m_Path, &why);
    // Taken even when the read failed; otherwise Check would find the stamp different and read the
    // same damaged file again every second.
    m_Stamp = QFileInfo(m_Path).lastModified();
    if (!read) {
        if (error)
            *error = why;
        emit problem(why);
        return false;
    }
    // An entry written by hand (or by another program on this folder) counts from now.
    bool added = false;
    for (const ScheduledRecording& e : m_Schedule.Entries()) {
        if (!e.lastRun.isValid()) {
            // Check passes over an entry without lastRun, so one left unset would never be made.
            m_Schedule.Find(e.id)->lastRun = m_Now();
            added = true;
        }
    }
    if (added)
        Save();
    return true;
}

void CScheduledRecorder::Finish() {
    m_Timer.stop();
    if (m_Run)
        End();
    // With no entries nothing is written, so merely closing the program does not create a schedule
    // file.
    if (!m_Schedule.Entries().empty()) {
        m_Schedule.SetCheckedUntil(m_Now());
        Save();
    }
}

QString CScheduledRecorder::Put(const ScheduledRecording& entry) {
    ScheduledRecording e = entry;
    const QDateTime now = m_Now();
    // Nothing before it was entered counts as missed.
    if (e.id == 0 || !e.lastRun.isValid())
        e.lastRun = now;
    // A refused entry leaves both the schedule and the file as they were. A failure to write is
    // not returned here; it goes out through the problem signal.
    const QString refused = m_Schedule.Put(e, now);
    if (refused.isEmpty())
        Save();
    return refused;
}

bool CScheduledRecorder::Remove(int id) {
    // The running recording is ended first, so it is still logged and the tuning is put back.
    if (m_Run && m_Run->entry.id == id)
        End();
    if (!m_Schedule.Remove(id))
        return false;
    Save();
    return true;
}

void CScheduledRecorder::Check() {
    // The file changed by somebody else: read again (a damaged one is told once and the
    // entries read before are kept).
    if (QFileInfo(m_Path).lastModified() != m_Stamp) {
        const RecordingSchedule before = m_Schedule;
        if (!Reload(nullptr))
            m_Schedule = before;
    }
    // One reading of the clock serves the whole look. Ending comes before starting, so a recording
    // due until 18:30 makes room for one that starts at 18:30 in the same tick.
    const QDateTime now = m_Now();
    if (m_Run) {
        // Ended by the clock, by the monotonic time (a clock put back), or by the
        // operator's Stop.
        if (now >= m_Run->end || m_Run->elapsed.elapsed() >= m_Run->entry.minutes * 60000LL ||
            !m_Audio.IsRecording()) {
            End();
        }
    }
    // Copies: Begin and Report change the entries' lastRun.
    for (const ScheduledRecording& snapshot :
         std::vector<ScheduledRecording>(m_Schedule.Entries())) {
        ScheduledRecording* e = m_Schedule.Find(snapshot.id);
        if (!e || !e->lastRun.isValid())
            continue;
        // The window leaves out its end: one second after lastRun skips the start already dealt
        // with, and one second past now includes a start at this very second. With the clock put
        // back the window is empty and nothing is due.
        const std::vector<QDateTime> due = e->StartsBetween(e->lastRun.addSecs(1), now.addSecs(1));
        if (due.empty())
            continue;
        // Only the newest can still be made; the others are told as one.
        if (due.size() > 1) {
            // With three starts due, this reports the second one, with a count of 2 since the
            // first, and leaves the third to be judged below.
            Report(*e, due[due.size() - 2],
                   due.size() == 2
                       ? QStringLiteral("the program was not running")
                       : QStringLiteral("the program was not running (%1 times "
                                        "since %2 UTC)")
                             .arg(due.size() - 1)
                             .arg(due.front().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        }
        const QDateTime start = due.back();
        // A start at 18:00:00 is still made when seen at 18:01:00, but reported when seen at
        // 18:01:01.
        if (start.secsTo(now) > kGraceSeconds) {
            Report(*e, start, QStringLiteral("the program was not running or the computer slept"));
        } else if (m_Run || m_Audio.IsRecording()) {
            Report(*e, start, QStringLiteral("another recording was running"));
        } else {
            Begin(*e, start);
        }
    }
}

CScheduledRecorder::Tuning CScheduledRecorder::Now() const {
    const ReceiverState& s = m_Receiver.Now();
    return {s.radio_freq, s.Mode, s.m_FilterNumber};
}

void CScheduledRecorder::Tune(const Tuning& t) {
    receiver::Request r;
    r.origin = receiver::Origin::Schedule;
    r.vfoAFreq = t.frequencyMHz;
    r.vfoAMode = t.mode;
    // Filter 0 means the entry names none, so the request does not ask for one.
    if (t.filter > 0)
        r.filter = t.filter;
    m_Receiver.Submit(r);
}

void CScheduledRecorder::Begin(ScheduledRecording& entry, const QDateTime& start) {
    // Saved before anything is tried, so neither a failed start nor a restart of the program in
    // mid-recording makes this occurrence a second time.
    entry.lastRun = start;
    Save();
    Run run;
    // A copy: editing the entry or reading the file again does not change the recording under way.
    run.entry = entry;
    run.start = start;
    // Counted from the planned start, not from now: 10 minutes from 18:00:00, begun 40 seconds
    // late, still end at 18:10:00.
    run.end = start.addSecs(entry.minutes * 60);
    run.before = Now();
    Tune({entry.frequencyMHz, entry.mode, entry.filter});
    // Read back from the receiver rather than copied from the entry, so the later test for an
    // operator's retune compares two readings of the same state.
    run.set = Now();
    QString error;
    if (!m_Audio.StartRecording({start, entry.frequencyMHz, entry.label}, &error)) {
        // The input is missing or busy: said (the audio's own problem signal has the
        // details), and the receiver given back.
        if (run.set == Now())
            Tune(run.before);
        emit missed(
            QStringLiteral("The scheduled recording \"%1\" at %2 UTC was not made: %3")
                .arg(entry.label, start.toString(QStringLiteral("yyyy-MM-dd HH:mm")), error));
        return;
    }
    run.path = m_Audio.RecordingPath();
    run.elapsed.start();
    // Set only once the audio records, and before the signal, so Running() is already true for
    // whoever receives it.
    m_Run = std::move(run);
    emit recordingStarted(m_Run->entry, m_Run->path);
}

void CScheduledRecorder::End() {
    // Needs a run to be there. It is taken out of m_Run first, so a call that comes back in while
    // the audio stops finds nothing to end twice.
    Run run = std::move(*m_Run);
    m_Run.reset();
    // The operator may have stopped this recording and begun another; a different path leaves that
    // one running.
    if (m_Audio.IsRecording() && m_Audio.RecordingPath() == run.path)
        m_Audio.StopRecording();
    if (m_Log) {
        logbook::Reception r;
        r.utc = logbook::FormatUtc(run.start);
        r.frequencyHz = logbook::HzFromMHz(run.entry.frequencyMHz);
        r.mode = logbook::ModeName(run.entry.mode);
        r.station = run.entry.label;
        // The planned length, also when the recording was stopped early.
        r.notes = QStringLiteral("Scheduled recording, %1 min").arg(run.entry.minutes);
        m_Log(r, run.path);
    }
    // The operator's own retune meanwhile is kept.
    if (Now() == run.set)
        Tune(run.before);
    Save();
    emit recordingFinished(run.entry, run.path);
}

void CScheduledRecorder::Report(const ScheduledRecording& entry, const QDateTime& start,
                                const QString& why) {
    if (ScheduledRecording* e = m_Schedule.Find(entry.id))
        e->lastRun = std::max(e->lastRun, start);
    Save();
    emit missed(QStringLiteral("The scheduled recording \"%1\" (%2 kHz) at %3 UTC was missed: %4.")
                    .arg(entry.label)
                    .arg(entry.frequencyMHz * 1000.0, 0, 'f', 1)
                    .arg(start.toString(QStringLiteral("yyyy-MM-dd HH:mm")), why));
}

void CScheduledRecorder::Save() {
    QString error;
    if (!m_Schedule.Save(m_Path, &error))
        emit problem(error);
    // The stamp follows the program's own write; otherwise the next Check would take it for
    // somebody else's change and read the file again.
    m_Stamp = QFileInfo(m_Path).lastModified();
}

}  // namespace recordings
