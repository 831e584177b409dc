/*
 * Turns the receiver's latest reading into a log entry and offers a reception store to the page
 * through two callbacks. ReceptionNow joins three sources: frequency and mode from the receiver,
 * station details from the memory list, and a signal level if it is recent. StorePageLog holds
 * references to the receiver and the store; its LogNow and Latest both go through EnsureOpen
 * first, so the store is opened by whichever is called first.
 */
#include "services/web/PageSources.h"

#include <ctime>

#include "receiver/control/ReceiverController.h"
#include "services/logbook/OnAir.h"
#include "services/logbook/ReceptionRecordings.h"
#include "services/logbook/ReceptionStore.h"
#include "services/memory/BroadcastSchedule.h"
#include "services/memory/CMemoryDocument.h"
#include "services/memory/StationText.h"

namespace web {

namespace {

// A signal reading older than this is not the reception being logged.
constexpr int64_t kFreshReadingMs = 2000;

// Relies on ten date characters and a separator before the time: in YYYY-MM-DDTHH:MM:SS, mid(11,
// 8) is HH:MM:SS.
QString Described(const logbook::Reception& r) {
    return QStringLiteral("%1 kHz at %2 UTC")
        .arg(logbook::FormatKHz(r.frequencyHz), r.utc.mid(11, 8));
}

}  // namespace

// Whole seconds only. The result follows the C library: tm_mon counts from 0 and tm_year from
// 1900. gmtime_r fills the caller's own buffer, not a shared one.
std::tm BrokenDownUtc(const QDateTime& utc) {
    const std::time_t t = static_cast<std::time_t>(utc.toSecsSinceEpoch());
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// Without a memory list, or with no station found, the station, language and target are left unset
// and the entry still has its time, frequency and mode.
logbook::Reception ReceptionNow(const radio::ReceiverController& receiver,
                                const CMemoryDocument* memory, const QDateTime& utc) {
    const ReceiverState& s = receiver.Now();
    logbook::Reception r;
    r.utc = logbook::FormatUtc(utc);
    r.frequencyHz = logbook::HzFromMHz(s.radio_freq);
    r.mode = logbook::ModeName(s.Mode);
    if (memory) {
        const std::tm tm = BrokenDownUtc(utc);
        const StationList& stations = memory->Stations();
        const int at = schedule::FindStationAt(stations, s.radio_freq, tm);
        if (at >= 0) {
            const CStation& station = stations[static_cast<size_t>(at)];
            r.station = StationTextToQString(station.m_Name).trimmed();
            r.language = StationTextToQString(station.m_Language).trimmed();
            r.target = logbook::TargetFromNotes(station.m_Notes, tm);
        }
    }
    // The level is left unset unless the receiver is answering and its reading is at most 2000 ms
    // old, so an old value is not logged as current.
    const ReceiverPresence& presence = receiver.Presence();
    const std::optional<int64_t> age = presence.ReadingAgeMs();
    if (presence.Status() == LinkStatus::Answering && age && *age <= kFreshReadingMs) {
        r.signalLevel = s.smeterval;
    }
    return r;
}

StorePageLog::StorePageLog(radio::ReceiverController& receiver, const CMemoryDocument* memory,
                           logbook::ReceptionStore& store, QString path,
                           std::function<QDateTime()> utcNow)
    : m_Receiver(receiver),
      m_Memory(memory),
      m_Store(store),
      m_Path(std::move(path)),
      m_Now(std::move(utcNow)) {}

// The hooks capture this object, so they must not be called after it is gone.
PageLog StorePageLog::Hooks() {
    PageLog hooks;
    hooks.logNow = [this](const QString& notes, QString* said) { return LogNow(notes, said); };
    hooks.latest = [this](int count, QString* problem) { return Latest(count, problem); };
    return hooks;
}

// A failed opening is tried again at the next call, as nothing is remembered of it. problem may be
// null.
bool StorePageLog::EnsureOpen(QString* problem) {
    if (m_Store.IsOpen()) {
        return true;
    }
    const logbook::StoreStatus s =
        m_Store.Open(m_Path, logbook::ReceptionStore::Access::WriteWhenPossible, 0);
    if (!s.ok() && problem) {
        *problem = s.message;
    }
    return s.ok();
}

// The reception is taken before the store is opened, so a slow opening does not shift its time or
// frequency.
bool StorePageLog::LogNow(const QString& notes, QString* said) {
    logbook::Reception r = ReceptionNow(m_Receiver, m_Memory, m_Now());
    r.notes = notes;
    QString problem;
    logbook::StoreStatus s;
    if (!EnsureOpen(&problem)) {
        *said = QStringLiteral("Not logged: %1").arg(problem);
        return false;
    }
    // An open store may still be read-only, since it is opened for writing only when possible.
    if (!m_Store.IsWritable()) {
        *said = QStringLiteral("Not logged: %1").arg(m_Store.WriteRefusal().message);
        return false;
    }
    // With the link to the recording in progress, if there is one, in the same write.
    const QString recording = m_RecordingNow ? m_RecordingNow() : QString();
    s = recording.isEmpty() ? m_Store.Add(r)
                            : logbook::ReceptionRecordings(m_Store).AddWithRecording(r, recording);
    if (!s.ok()) {
        *said = QStringLiteral("Not logged: %1 (%2)").arg(s.message, Described(r));
        return false;
    }
    *said = QStringLiteral("Logged: %1").arg(Described(r));
    return true;
}

// Needs no write access, so a read-only log can still be shown.
std::vector<logbook::Reception> StorePageLog::Latest(int count, QString* problem) {
    if (!EnsureOpen(problem)) {
        return {};
    }
    return m_Store.Latest(count);
}

}  // namespace web
