/*
 * Keeps received bytes in order up to the size limit, with two notes that are read and cleared
 * separately from the bytes.
 */
#include "receiver/port/ReceiveQueue.h"

#include "receiver/port/ISerialPort.h"

namespace radiolink {

bool ReceiveQueue::Append(const QByteArray& bytes) {
    const qsizetype room = ISerialPort::kQueueSize - bytes_.size();
    // With 4090 bytes queued, 10 more leave 6 kept and 4 lost; a carriage return among the lost
    // ones raises no event.
    if (bytes.size() > room) {
        overflow_ = true;
    }
    const QByteArray accepted = bytes.left(room > 0 ? room : 0);
    bytes_ += accepted;
    if (accepted.contains('\r')) {
        eventFlag_ = true;
        return true;
    }
    return false;
}

QByteArray ReceiveQueue::Take(qint64 maxBytes) {
    if (maxBytes <= 0) {
        return QByteArray();
    }
    const QByteArray out = bytes_.left(static_cast<qsizetype>(maxBytes));
    bytes_.remove(0, out.size());
    return out;
}

void ReceiveQueue::Clear() {
    bytes_.clear();
    // The overflow note survives a clear.
    eventFlag_ = false;
}

bool ReceiveQueue::TakeEventFlag() {
    const bool f = eventFlag_;
    eventFlag_ = false;
    return f;
}

bool ReceiveQueue::TakeOverflow() {
    const bool f = overflow_;
    overflow_ = false;
    return f;
}

}  // namespace radiolink
