#pragma once
// The receiver's line as raw bytes over TCP ("tcp://HOST:PORT"): ser2net's raw
// accepter, socat, or varnel-sim --listen. The server's own configuration sets the
// line (1200 8N1 with RTS/CTS for this receiver); nothing but the receiver's bytes
// travels.
#include "receiver/port/CNetworkSerialPort.h"

namespace radiolink {

class CTcpSerialPort : public CNetworkSerialPort {
    Q_OBJECT
  public:
    explicit CTcpSerialPort(QObject* parent = nullptr)
        : CNetworkSerialPort(NetworkAddress::Protocol::RawTcp, parent) {}
};

}  // namespace radiolink
