#include "support/FakeSerialPort.h"

namespace radiolink {

FakeSerialPort::FakeSerialPort(QObject* parent) : ISerialPort(parent) {}

ISerialPort::OpenResult FakeSerialPort::open(const QString& devicePath) {
    close();
    ++openCount_;
    lastPath_ = devicePath;
    if (unplugged_) {
        return OpenResult::NoSuchPort;
    }
    if (openResult_ != OpenResult::Ok) {
        return openResult_;
    }
    open_ = true;
    return OpenResult::Ok;
}

void FakeSerialPort::close() {
    open_ = false;
    received_.clear();
    pending_.clear();
    eventFlag_ = false;
}

qint64 FakeSerialPort::write(const char* data, qint64 count) {
    if (!open_ || count < 0) {
        return -1;
    }
    const QByteArray chunk(data, static_cast<int>(count));
    writes_.append(chunk);
    if (stalled_) {
        pending_ += chunk;
    } else {
        written_ += chunk;
    }
    return count;
}

QByteArray FakeSerialPort::read(qint64 maxBytes) {
    if (!open_ || maxBytes <= 0) {
        return QByteArray();
    }
    const QByteArray out = received_.left(static_cast<int>(maxBytes));
    received_.remove(0, out.size());
    return out;
}

int FakeSerialPort::takeErrorWord() {
    const int w = errorWord_;
    errorWord_ = 0;
    return w;
}

bool FakeSerialPort::takeEventFlag() {
    const bool f = eventFlag_;
    eventFlag_ = false;
    return f;
}

void FakeSerialPort::feed(const QByteArray& bytes) {
    if (!open_) {
        return;
    }
    const int room = kQueueSize - received_.size();
    if (bytes.size() > room) {
        errorWord_ |= ErrorReceiveOverflow;
    }
    const QByteArray accepted = bytes.left(room > 0 ? room : 0);
    received_ += accepted;
    if (accepted.contains('\r')) {
        eventFlag_ = true;
        emit eventCharacterReceived();
    }
}

void FakeSerialPort::setWritesStalled(bool stalled) {
    stalled_ = stalled;
    if (!stalled_) {
        written_ += pending_;
        pending_.clear();
    }
}

void FakeSerialPort::setUnplugged(bool unplugged) {
    unplugged_ = unplugged;
    if (unplugged_ && open_) {
        close();
        errorWord_ |= ErrorIo;
        emit portLost();
    }
}

void FakeSerialPort::clearWritten() {
    written_.clear();
    writes_.clear();
}

}  // namespace radiolink
