#pragma once
// The real serial port on QSerialPort: 1200 baud, 8 data bits, no parity, one stop
// bit, RTS/CTS hardware handshake, DTR and RTS raised after opening. Received bytes
// are collected in a 4096-byte queue; the event flag is set and
// eventCharacterReceived() is posted whenever a carriage return arrives. Writes are
// queued (at most 4096 bytes waiting) and never block.
#include <QByteArray>
#include <QSerialPort>

#include "link/ISerialPort.h"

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
    int takeErrorWord() override;
    bool takeEventFlag() override;

    // How QSerialPort's open errors read to the operator.
    static OpenResult MapOpenError(QSerialPort::SerialPortError error);

  private:
    void onReadyRead();
    void takeAvailable();
    void onErrorOccurred(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QByteArray received_;
    int errorWord_ = 0;
    bool eventFlag_ = false;
    bool opening_ = false;
    bool lost_ = false;
    quint64 generation_ = 0;
};

}  // namespace radiolink
