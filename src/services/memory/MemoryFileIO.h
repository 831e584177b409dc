#pragma once
// Reading and writing whole memory files. QtMemoryFileIO is the real one: it reads only
// regular files and replaces a file in one step, so a failed or interrupted save never
// leaves half a file in place of a good one.
#include <QByteArray>
#include <QString>

struct MemoryFileStatus {
    enum Code { Ok, NotFound, AccessDenied, TooLarge, OtherError };
    Code code = Ok;
    QString reason;  // the system's description of the failure
};

class IMemoryFileIO {
  public:
    virtual ~IMemoryFileIO() = default;
    virtual MemoryFileStatus Read(const QString& path, QByteArray& data) = 0;
    virtual MemoryFileStatus Write(const QString& path, const QByteArray& data) = 0;
};

class QtMemoryFileIO : public IMemoryFileIO {
  public:
    // A memory file at the station limit with generous texts stays far below this;
    // anything larger is not read into memory.
    static constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

    MemoryFileStatus Read(const QString& path, QByteArray& data) override;
    MemoryFileStatus Write(const QString& path, const QByteArray& data) override;
};
