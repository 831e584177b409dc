#pragma once
// One program per data folder. Two programs on the same settings would take the
// receiver from each other, re-initialise it from settings the other has long changed,
// and overwrite each other's settings at exit; so a program holds a lock on the
// folder's ".varnel.lock" for as long as it runs, and a second one is told who holds it.
//
// The lock is the kernel's (flock on the open file): it goes with the process however
// that ends, so a killed or crashed program never leaves a stale lock behind, and it
// holds between hosts sharing the folder over NFS. The file also says who holds it
// (program, process id, host, start time) for the next program's message; it is never
// removed, since a program waiting on a removed file would lock a file nobody else sees.
// Nothing but this file is locked: a lock on the settings file or on the reception log
// would be dropped by the first close of any other descriptor of that file (and SQLite
// relies on its own locks on the log).
#include <QDateTime>
#include <QString>

namespace safefile {

class FolderLock {
  public:
    static constexpr const char* kFileName = ".varnel.lock";

    // Who holds a folder, as its lock file says.
    struct Holder {
        QString program;
        qint64 pid = 0;  // 0: not known
        QString host;
        QDateTime started;  // invalid: not known
    };

    enum class Outcome {
        Locked,  // this program holds the folder now
        Held,    // another program holds it (HeldBy() says which)
        Failed,  // no lock could be made (Reason() says why); nothing holds the folder
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of folder for this process, named program in the lock file. A
    // program that has only just taken the lock is given a moment to write who it is.
    Outcome Acquire(const QString& folder, const QString& program);
    // Lets the folder go (the end of the process does the same).
    void Release();

    bool Locked() const { return m_Fd >= 0; }
    const Holder& HeldBy() const { return m_Holder; }
    const QString& Reason() const { return m_Reason; }
    const QString& Path() const { return m_Path; }

    // The holder in words: "varnel-headless (process 4711 on shack, started
    // 2025-01-04 03:19:00)", in local time; "another program" when nothing is known.
    static QString Describe(const Holder& holder);
    // What a lock file's text says of its holder; anything unreadable is left unknown.
    static Holder ParseHolder(const QByteArray& text);

  private:
    int m_Fd = -1;
    QString m_Path;
    Holder m_Holder;
    QString m_Reason;
};

}  // namespace safefile
