#pragma once
// A serial port for tests: records what was written, feeds replies, injects errors,
// stalls writes (as a receiver holding clear-to-send off) and pretends to be
// unplugged. It uses the same receive queue as the real port and, like it, tells of a
// carriage return as the bytes come in: a test sees the whole reception before
// feed() returns. By default the line takes bytes as fast as they come; a byte time
// makes the transmit scheduler pace commands as on a real line.
#include <QByteArray>
#include <QList>
#include <QString>

#include "receiver/port/ISerialPort.h"
#include "receiver/port/ReceiveQueue.h"

namespace radiolink {

class FakeSerialPort : public ISerialPort {
    Q_OBJECT
  public:
    explicit FakeSerialPort(QObject* parent = nullptr);

    OpenResult open(const QString& devicePath) override;
    void close() override;
    bool isOpen() const override { return open_; }
    qint64 write(const char* data, qint64 count) override;
    QByteArray read(qint64 maxBytes) override;
    void flushReceive() override { received_.Clear(); }
    void flushTransmit() override { pending_.clear(); }
    // Written bytes are recorded at once, so there is nothing to wait for.
    void drain(int) override {}
    qint64 bytesToWrite() const override { return open_ ? pending_.size() : 0; }
    qint64 byteTimeNs() const override { return byteTimeNs_; }
    int takeErrorWord() override;
    bool takeEventFlag() override;

    // --- test controls ---
    // The result of the next open() calls (Ok by default).
    void setOpenResult(OpenResult result) { openResult_ = result; }
    // Bytes arrive from the receiver; when they contain a carriage return the event
    // flag is set and eventCharacterReceived() is emitted.
    void feed(const QByteArray& bytes);
    // ORs bits into the error word.
    void injectError(int errorBits) { errorWord_ |= errorBits; }
    // While stalled, written bytes wait in the transmit queue (flushTransmit discards
    // them); un-stalling sends them.
    void setWritesStalled(bool stalled);
    // While stalled, lets the first count waiting bytes through (clear-to-send raised
    // for a moment).
    void passStalled(qsizetype count);
    // Unplugging an open port closes it, sets ErrorIo and emits portLost(); while
    // unplugged, open() gives NoSuchPort.
    void setUnplugged(bool unplugged);
    void setByteTimeNs(qint64 ns) { byteTimeNs_ = ns; }

    // Everything that reached the wire, in order.
    const QByteArray& written() const { return written_; }
    // The chunks as they were handed to write().
    const QList<QByteArray>& writes() const { return writes_; }
    void clearWritten();
    QString lastOpenedPath() const { return lastPath_; }
    int openCount() const { return openCount_; }

  private:
    OpenResult openResult_ = OpenResult::Ok;
    bool open_ = false;
    bool unplugged_ = false;
    bool stalled_ = false;
    int errorWord_ = 0;
    int openCount_ = 0;
    qint64 byteTimeNs_ = 0;
    QString lastPath_;
    ReceiveQueue received_;
    QByteArray pending_;
    QByteArray written_;
    QList<QByteArray> writes_;
};

}  // namespace radiolink
