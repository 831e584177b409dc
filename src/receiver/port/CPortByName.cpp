/*
 * Puts one port object in front of whichever port a name needs: open() picks the kind, swaps the
 * inner port only when that kind changes, and relays its signals.
 */
#include "receiver/port/CPortByName.h"

namespace radiolink {

CPortByName::CPortByName(QObject* parent) : ISerialPort(parent) {
    // The forwarding calls use port_ unchecked, so one must exist before the first open().
    Use(PortKind::SerialDevice);
}

CPortByName::~CPortByName() {
    port_->close();
}

void CPortByName::Use(PortKind kind) {
    if (port_) {
        // Released from the event loop: this may run inside one of its signals.
        port_->close();
        // Cut before the deferred deletion, so a late signal from the old port cannot pass for its
        // successor's.
        port_->disconnect(this);
        port_.release()->deleteLater();
    }
    port_ = MakePort(kind);
    kind_ = kind;
    connect(port_.get(), &ISerialPort::eventCharacterReceived, this,
            &ISerialPort::eventCharacterReceived);
    connect(port_.get(), &ISerialPort::portLost, this, &ISerialPort::portLost);
    connect(port_.get(), &ISerialPort::portReturned, this, &ISerialPort::portReturned);
    connect(port_.get(), &ISerialPort::notice, this, &ISerialPort::notice);
    connect(port_.get(), &ISerialPort::lineTrouble, this, &ISerialPort::lineTrouble);
}

ISerialPort::OpenResult CPortByName::open(const QString& nameOrPath) {
    const PortKind kind = KindOfPort(nameOrPath);
    if (kind != kind_) {
        Use(kind);
    } else {
        port_->close();
    }
    return port_->open(nameOrPath);
}

}  // namespace radiolink
