#include "link/CQtSerialPort.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace radiolink {

CQtSerialPort::CQtSerialPort(QObject* parent) : ISerialPort(parent), port_(this) {
    connect(&port_, &QSerialPort::readyRead, this, &CQtSerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &CQtSerialPort::onErrorOccurred);
}

CQtSerialPort::~CQtSerialPort() {
    close();
}

// QSerialPort's open errors as the operator reads them:
//   ResourceError (the device failed or vanished while being opened)  -> Unavailable
//   PermissionError (no access, a lock file held by another program, or
//                    the device busy: EBUSY / exclusive use)           -> AlreadyOpen
//   OpenError (this object already holds a device)                   -> AlreadyOpen
//   DeviceNotFoundError (no such device node)                          -> NoSuchPort
//   anything else (not a terminal, settings refused, unknown)          -> OtherError
ISerialPort::OpenResult CQtSerialPort::MapOpenError(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
            return OpenResult::Ok;
        case QSerialPort::ResourceError:
            return OpenResult::Unavailable;
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError:
            return OpenResult::AlreadyOpen;
        case QSerialPort::DeviceNotFoundError:
            return OpenResult::NoSuchPort;
        default:
            return OpenResult::OtherError;
    }
}

ISerialPort::OpenResult CQtSerialPort::open(const QString& devicePath) {
    close();
    if (devicePath.isEmpty()) {
        return OpenResult::NoSuchPort;
    }
    opening_ = true;
    ++generation_;
    port_.setPortName(devicePath);
    port_.setBaudRate(QSerialPort::Baud1200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::HardwareControl);
    port_.clearError();
    if (!port_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port_.error();
        port_.clearError();
        opening_ = false;
        const OpenResult result = MapOpenError(error);
        return result == OpenResult::Ok ? OpenResult::OtherError : result;
    }
    // Raise DTR (the driver raises RTS itself under hardware flow control, and Qt
    // refuses to drive RTS then). A pseudo-terminal has no modem lines: a refusal here
    // is not an error.
    port_.setDataTerminalReady(true);
    if (port_.flowControl() != QSerialPort::HardwareControl) {
        port_.setRequestToSend(true);
    }
    port_.clearError();
    opening_ = false;
    lost_ = false;
    received_.clear();
    eventFlag_ = false;
    errorWord_ = 0;
    return OpenResult::Ok;
}

void CQtSerialPort::close() {
    if (port_.isOpen()) {
        port_.close();
    }
    port_.clearError();
    lost_ = false;
    received_.clear();
    eventFlag_ = false;
}

void CQtSerialPort::drain(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (isOpen() && port_.bytesToWrite() > 0 && clock.elapsed() < timeoutMs &&
           port_.waitForBytesWritten(static_cast<int>(timeoutMs - clock.elapsed()))) {
    }
}

bool CQtSerialPort::isOpen() const {
    return port_.isOpen() && !lost_;
}

qint64 CQtSerialPort::write(const char* data, qint64 count) {
    if (!isOpen() || count < 0) {
        return -1;
    }
    // The transmit queue holds kQueueSize bytes. While the receiver holds CTS low
    // nothing drains, and commands beyond that are dropped rather than piling up to
    // be sent long after they were meant.
    if (port_.bytesToWrite() + count > kQueueSize) {
        errorWord_ |= ErrorTransmitFull;
        return -1;
    }
    const qint64 n = port_.write(data, count);
    if (n != count) {
        errorWord_ |= ErrorIo;
    }
    return n;
}

void CQtSerialPort::takeAvailable() {
    if (!isOpen()) {
        return;
    }
    const QByteArray chunk = port_.readAll();
    if (chunk.isEmpty()) {
        return;
    }
    // The receive queue holds kQueueSize bytes; what does not fit is lost, as on a
    // serial driver whose queue overflows.
    const int room = kQueueSize - received_.size();
    if (chunk.size() > room) {
        errorWord_ |= ErrorReceiveOverflow;
    }
    const QByteArray accepted = chunk.left(room > 0 ? room : 0);
    received_ += accepted;
    if (accepted.contains('\r')) {
        eventFlag_ = true;
        // Posted, like the driver's event notification: the reception is handled from
        // the event loop, never inside a call into the port.
        QMetaObject::invokeMethod(
            this, [this] { emit eventCharacterReceived(); }, Qt::QueuedConnection);
    }
}

void CQtSerialPort::onReadyRead() {
    takeAvailable();
}

QByteArray CQtSerialPort::read(qint64 maxBytes) {
    takeAvailable();
    if (maxBytes <= 0) {
        return QByteArray();
    }
    const QByteArray out = received_.left(static_cast<int>(maxBytes));
    received_.remove(0, out.size());
    return out;
}

void CQtSerialPort::flushReceive() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Input);
    }
    received_.clear();
}

void CQtSerialPort::flushTransmit() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Output);
    }
}

int CQtSerialPort::takeErrorWord() {
    const int w = errorWord_;
    errorWord_ = 0;
    return w;
}

bool CQtSerialPort::takeEventFlag() {
    const bool f = eventFlag_;
    eventFlag_ = false;
    return f;
}

void CQtSerialPort::onErrorOccurred(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError || opening_) {
        return;
    }
    switch (error) {
        case QSerialPort::ResourceError:
        case QSerialPort::ReadError:
        case QSerialPort::WriteError:
            errorWord_ |= ErrorIo;
            break;
        default:
            errorWord_ |= ErrorOther;
            break;
    }
    if (error == QSerialPort::ResourceError && port_.isOpen() && !lost_) {
        // The device went away (a USB adapter pulled). Stop using it at once; the
        // descriptor is released from the event loop, outside QSerialPort's own signal.
        lost_ = true;
        const quint64 generation = generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != generation_) {
                    return;  // re-opened meanwhile
                }
                if (port_.isOpen()) {
                    port_.close();
                    port_.clearError();
                }
                emit portLost();
            },
            Qt::QueuedConnection);
    }
}

}  // namespace radiolink
