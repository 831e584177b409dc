#pragma once
// Files a database engine in this process holds with POSIX record locks. Such a lock
// belongs to the process, not to a descriptor: closing any other descriptor of the same
// file, anywhere in the process, drops every lock the process holds on it. Another
// program then takes the database for unused, resets its write-ahead log, and what this
// program writes afterwards is lost. So while the engine has such a file open, nothing
// else in the program may open it or its companions ("-wal", "-shm", "-journal" next to
// it): the readers and writers of safefile refuse them, and so does every other place that
// opens a file a user can name.
#include <QString>

namespace safefile {

// Marks a database file as held for as long as it lives (the file need not exist yet;
// the engine may make it). Movable, not copyable.
class HeldFile {
  public:
    HeldFile() = default;
    explicit HeldFile(const QString& path);
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

  private:
    void Release();
    int m_Id = 0;
};

// Whether path names a held database or one of its companions, by name (through links)
// or as another name of the same file. Looks only at names and stat(); opens nothing.
bool IsHeldFile(const QString& path);

// Why such a file is refused, in words for the operator.
QString HeldFileReason();

}  // namespace safefile
