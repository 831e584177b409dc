#include "receiver/port/CQtSerialPort.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

namespace radiolink {

CQtSerialPort::CQtSerialPort(QObject* parent) : ISerialPort(parent), port_(this) {
    connect(&port_, &QSerialPort::readyRead, this, &CQtSerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &CQtSerialPort::onErrorOccurred);
    liveness_.setInterval(kLivenessCheckMs);
    connect(&liveness_, &QTimer::timeout, this, &CQtSerialPort::checkAlive);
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
    // The device is locked (its lock file, and exclusive use, which does not stop root)
    // by the name it is opened under; opened through a link (/dev/serial/by-id/...) it
    // would get a lock of its own and could be opened twice. So the real path is opened,
    // and the device has one lock whatever it is called.
    const QString realPath = QFileInfo(devicePath).canonicalFilePath();
    // Only a character device can be a serial port. Anything else is not even opened:
    // opening and closing a file the reception log's database holds (a COMPORT typed
    // wrongly) would drop the database's locks on it.
    struct stat named {};
    if (::stat(QFile::encodeName(realPath.isEmpty() ? devicePath : realPath).constData(), &named) ==
            0 &&
        !S_ISCHR(named.st_mode)) {
        opening_ = false;
        return OpenResult::OtherError;
    }
    port_.setPortName(realPath.isEmpty() ? devicePath : realPath);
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
    received_.Clear();
    received_.TakeOverflow();
    errorWord_ = 0;
    // The device as it was opened: a node that later names another device (a symbolic
    // link moved to a new adapter) means this one is gone.
    path_ = devicePath;
    struct stat st {};
    device_ = ::stat(QFile::encodeName(devicePath).constData(), &st) == 0 ? st.st_rdev : 0;
    liveness_.start();
    return OpenResult::Ok;
}

void CQtSerialPort::close() {
    liveness_.stop();
    if (port_.isOpen()) {
        port_.close();
    }
    port_.clearError();
    lost_ = false;
    received_.Clear();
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

qint64 CQtSerialPort::bytesToWrite() const {
    if (!isOpen()) {
        return 0;
    }
    qint64 queued = port_.bytesToWrite();
    // What the driver still holds for the line (a pseudo-terminal reports nothing).
    int driver = 0;
    if (::ioctl(port_.handle(), TIOCOUTQ, &driver) == 0 && driver > 0) {
        queued += driver;
    }
    return queued;
}

void CQtSerialPort::onReadyRead() {
    if (!isOpen()) {
        return;
    }
    const QByteArray chunk = port_.readAll();
    if (chunk.isEmpty()) {
        return;
    }
    const bool complete = received_.Append(chunk);
    if (received_.TakeOverflow()) {
        errorWord_ |= ErrorReceiveOverflow;
    }
    if (complete) {
        emit eventCharacterReceived();
    }
}

QByteArray CQtSerialPort::read(qint64 maxBytes) {
    return received_.Take(maxBytes);
}

void CQtSerialPort::flushReceive() {
    if (port_.isOpen()) {
        port_.clear(QSerialPort::Input);
    }
    received_.Clear();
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
    return received_.TakeEventFlag();
}

bool CQtSerialPort::deviceAlive() const {
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0 || st.st_rdev != device_) {
        return false;
    }
    pollfd p{port_.handle(), 0, 0};
    return ::poll(&p, 1, 0) >= 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void CQtSerialPort::checkAlive() {
    if (isOpen() && !deviceAlive()) {
        errorWord_ |= ErrorIo;
        declareLost();
    }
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
    // A resource error means the device is gone; a read or write error may be one
    // too (a hung-up line reads as end of file).
    if (error == QSerialPort::ResourceError ||
        ((error == QSerialPort::ReadError || error == QSerialPort::WriteError) && !deviceAlive())) {
        declareLost();
    }
}

void CQtSerialPort::declareLost() {
    if (!port_.isOpen() || lost_) {
        return;
    }
    // Stop using the device at once; the descriptor is released from the event loop,
    // outside QSerialPort's own signal.
    lost_ = true;
    liveness_.stop();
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
            received_.Clear();
            emit portLost();
        },
        Qt::QueuedConnection);
}

}  // namespace radiolink
