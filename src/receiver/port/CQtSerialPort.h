#pragma once
// The real serial port on QSerialPort: 1200 baud, 8 data bits, no parity, one stop
// bit, RTS/CTS hardware handshake, DTR and RTS raised after opening. Received bytes
// wait in the shared receive queue; eventCharacterReceived() is emitted when a
// carriage return arrives. Writes are queued (at most 4096 bytes waiting) and never
// block. A device that fails or goes away (read or write error, hang-up, its node
// removed or replaced) is noticed within a quarter of a second and the port closed.
// A device is locked by its real path, so a second name for it (a symbolic link such
// as /dev/serial/by-id/...) finds it in use.
#include <sys/types.h>
#include <QByteArray>
#include <QSerialPort>
#include <QTimer>

#include "receiver/port/ISerialPort.h"
#include "receiver/port/ReceiveQueue.h"

namespace radiolink {

class CQtSerialPort : public ISerialPort {
    Q_OBJECT
  public:
    explicit CQtSerialPort(QObject* parent = nullptr);
    ~CQtSerialPort() override;

    OpenResult open(const QString& devicePath) override;
    void close() override;
    void drain(int timeoutMs) override;
    bool isOpen() const override;
    qint64 write(const char* data, qint64 count) override;
    QByteArray read(qint64 maxBytes) override;
    void flushReceive() override;
    void flushTransmit() override;
    qint64 bytesToWrite() const override;
    qint64 byteTimeNs() const override { return kLineByteTimeNs; }
    int takeErrorWord() override;
    bool takeEventFlag() override;

    // How QSerialPort's open errors read to the operator.
    static OpenResult MapOpenError(QSerialPort::SerialPortError error);

    // How often an open device is checked for having gone away.
    static constexpr int kLivenessCheckMs = 250;

  private:
    void onReadyRead();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    // True while the device is still there: its node names the device that was
    // opened, and the line has not hung up.
    bool deviceAlive() const;
    void checkAlive();
    void declareLost();

    QSerialPort port_;
    QTimer liveness_;
    ReceiveQueue received_;
    QString path_;
    dev_t device_ = 0;
    int errorWord_ = 0;
    bool opening_ = false;
    bool lost_ = false;
    quint64 generation_ = 0;
};

}  // namespace radiolink
