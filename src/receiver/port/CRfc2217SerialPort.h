#pragma once
// The receiver's line over telnet with the com-port option ("rfc2217://HOST:PORT"):
// on every connection the server is asked for 1200 baud, 8N1, RTS/CTS and DTR, its
// answers are checked (a difference is told in the communications log), the
// clear-to-send state it notifies holds the output back as a local port's handshake
// would, and a data byte 255 travels doubled both ways.
#include "receiver/port/CNetworkSerialPort.h"
#include "receiver/protocol/TelnetComPort.h"

namespace radiolink {

class CRfc2217SerialPort : public CNetworkSerialPort {
    Q_OBJECT
  public:
    explicit CRfc2217SerialPort(QObject* parent = nullptr)
        : CNetworkSerialPort(NetworkAddress::Protocol::Rfc2217, parent) {}

    // What was agreed on the current connection.
    const TelnetComPort& session() const { return session_; }

  protected:
    QByteArray Greeting() override;
    QByteArray Wrap(const char* data, qint64 count) override;
    void Unwrap(const QByteArray& chunk, QByteArray& data, QByteArray& reply,
                QStringList& notices) override;
    bool LineHeldOff() const override;
    QByteArray PurgeRequest(int which) override;
    void ResetSession() override { session_ = TelnetComPort(); }

  private:
    TelnetComPort session_;
};

}  // namespace radiolink
