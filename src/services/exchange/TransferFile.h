#pragma once
// The file that holds a transfer record, opened the way the exchange needs it: only a
// file that already exists and is a regular file, for reading and writing, without
// ever creating it or waiting on it (a FIFO or a device named by mistake is refused).
// Writes go to the given offsets only, so bytes the other program wrote meanwhile
// elsewhere in the record survive.
#include <memory>
#include <string>

#include "services/exchange/ExchangeRecord.h"

namespace exchange {

class TransferFile {
  public:
    // The open file, or null with the reason in error (when given). notWritable (when
    // given) tells a regular file that exists but may not be written (write-protected,
    // on a read-only disk) from one that is missing or of another kind.
    static std::unique_ptr<TransferFile> Open(const std::string& path, std::string* error = nullptr,
                                              bool* notWritable = nullptr);
    ~TransferFile();
    TransferFile(const TransferFile&) = delete;
    TransferFile& operator=(const TransferFile&) = delete;

    // The first 37 bytes; false when the file is shorter or cannot be read.
    bool ReadRecord(Record& record);
    // Writes count bytes at offset; false (with the reason in error) when not all of
    // them were written.
    bool Write(int offset, const void* bytes, int count, std::string* error = nullptr);
    // Writes record[first .. first + count - 1] at the same offset.
    bool WriteRange(const Record& record, int first, int count, std::string* error = nullptr);

  private:
    explicit TransferFile(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace exchange
