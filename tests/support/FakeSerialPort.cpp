/*
 * Plays the serial line in memory: write() passes bytes to written_, or holds them in pending_
 * while stalled, and feed() fills the receive queue that read() empties. Errors gather as bits in
 * errorWord_ until takeErrorWord() fetches them.
 */
#include "support/FakeSerialPort.h"

#include <algorithm>

namespace radiolink {

FakeSerialPort::FakeSerialPort(QObject* parent) : ISerialPort(parent) {}

ISerialPort::OpenResult FakeSerialPort::open(const QString& devicePath) {
    // Even an open that then fails drops the queued bytes and counts in openCount_.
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
    received_.Clear();
    pending_.clear();
}

qint64 FakeSerialPort::write(const char* data, qint64 count) {
    if (!open_ || count < 0) {
        return -1;
    }
    // All or nothing: a refused chunk appears in neither writes_ nor written_.
    if (pending_.size() + count > kQueueSize) {
        errorWord_ |= ErrorTransmitFull;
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
    return open_ ? received_.Take(maxBytes) : QByteArray();
}

int FakeSerialPort::takeErrorWord() {
    const int w = errorWord_;
    errorWord_ = 0;
    return w;
}

bool FakeSerialPort::takeEventFlag() {
    return received_.TakeEventFlag();
}

void FakeSerialPort::feed(const QByteArray& bytes) {
    if (!open_) {
        return;
    }
    const bool complete = received_.Append(bytes);
    // The error bit is set before the signal, so a directly connected slot can already fetch it.
    if (received_.TakeOverflow()) {
        errorWord_ |= ErrorReceiveOverflow;
    }
    if (complete) {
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

void FakeSerialPort::passStalled(qsizetype count) {
    written_ += pending_.left(count);
    // With 7 bytes waiting, a count of 3 leaves 4; a larger count empties the queue.
    pending_.remove(0, std::min(count, pending_.size()));
}

void FakeSerialPort::setUnplugged(bool unplugged) {
    unplugged_ = unplugged;
    if (unplugged_ && open_) {
        // Closed before portLost(), so its slots find the port shut.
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
