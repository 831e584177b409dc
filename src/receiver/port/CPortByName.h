#pragma once
// The port the main window owns: whatever the name given to open() needs. Opening a
// network address makes a network port, opening a device a serial port (see
// PortFactory); the port of the last open is kept until a name of another kind is
// opened. Everything else is passed to that port, and its signals are passed on.
#include <memory>

#include "receiver/port/ISerialPort.h"
#include "receiver/port/PortFactory.h"

namespace radiolink {

class CPortByName : public ISerialPort {
    Q_OBJECT
  public:
    explicit CPortByName(QObject* parent = nullptr);
    ~CPortByName() override;

    OpenResult open(const QString& nameOrPath) override;
    void close() override { port_->close(); }
    bool isOpen() const override { return port_->isOpen(); }
    qint64 write(const char* data, qint64 count) override { return port_->write(data, count); }
    QByteArray read(qint64 maxBytes) override { return port_->read(maxBytes); }
    void flushReceive() override { port_->flushReceive(); }
    void flushTransmit() override { port_->flushTransmit(); }
    void drain(int timeoutMs) override { port_->drain(timeoutMs); }
    qint64 bytesToWrite() const override { return port_->bytesToWrite(); }
    qint64 byteTimeNs() const override { return port_->byteTimeNs(); }
    int takeErrorWord() override { return port_->takeErrorWord(); }
    bool takeEventFlag() override { return port_->takeEventFlag(); }
    bool reconnectsItself() const override { return port_->reconnectsItself(); }
    void dropConnection() override { port_->dropConnection(); }
    int linkDelayMs() const override { return port_->linkDelayMs(); }
    void receiverAnswered() override { port_->receiverAnswered(); }

    PortKind kind() const { return kind_; }
    ISerialPort& current() { return *port_; }

  private:
    void Use(PortKind kind);

    std::unique_ptr<ISerialPort> port_;
    PortKind kind_ = PortKind::SerialDevice;
};

}  // namespace radiolink
