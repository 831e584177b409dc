#pragma once
// The recording a reception of an open ReceptionStore links to (an audio file's path;
// empty: none), on the store's connection. A log older than the link has none until it
// is written to (and so brought up to date); read-only, it reads as having none.
#include <QString>
#include <cstdint>
#include <map>

#include "services/logbook/ReceptionStore.h"

namespace logbook {

class ReceptionRecordings {
  public:
    explicit ReceptionRecordings(ReceptionStore& store) : m_Store(store) {}

    StoreStatus SetRecording(int64_t id, const QString& path);
    // Adds r (its id set, as Add does) with its link, in one transaction: the log never
    // holds the reception without the link, nor either when writing fails.
    StoreStatus AddWithRecording(Reception& r, const QString& path);
    QString RecordingOf(int64_t id) const;
    // Every reception that has a recording: id -> path.
    std::map<int64_t, QString> Recordings() const;

  private:
    ReceptionStore& m_Store;
};

}  // namespace logbook
