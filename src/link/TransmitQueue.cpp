/*
 * Holds the commands that wait for the port, oldest first, and thins the backlog as new ones
 * arrive. Push sorts a command by its first byte: a request that already waits is not queued
 * twice, and a replaceable command pushes out older ones of its letter. Whatever is discarded
 * comes back to the caller through dropped.
 */
#include "link/TransmitQueue.h"

namespace radiolink {

TransmitQueue::Kind TransmitQueue::KindOf(const QByteArray& command) {
    if (command.isEmpty()) {
        return Kind::Other;
    }
    switch (command.at(0)) {
        case 'N':  // tuning words
        case 'W':  // filter
        case 'M':  // mode
        case 'G':  // AGC
        case 'V':  // speaker volume
        case 'A':  // line-output level
            return Kind::Replaceable;
        case 'X':  // signal request
        case '?':  // version request
            return command.size() == 2 && command.at(1) == '\r' ? Kind::Request : Kind::Other;
        default:
            return Kind::Other;
    }
}

void TransmitQueue::Push(const QByteArray& command, uint64_t turn, QList<QByteArray>& dropped) {
    const Kind kind = KindOf(command);
    const char letter = command.isEmpty() ? '\0' : command.at(0);
    if (kind == Kind::Request) {
        // The whole command is compared, and the waiting copy keeps its earlier place.
        for (const Entry& e : entries_) {
            if (e.bytes == command) {
                dropped.append(command);
                return;
            }
        }
    } else if (kind == Kind::Replaceable) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            // Entries of the same turn stay: two 'N' commands pushed in turn 5 both wait, and an
            // 'N' of turn 6 then drops both.
            if (it->turn != turn && !it->bytes.isEmpty() && it->bytes.at(0) == letter &&
                KindOf(it->bytes) == Kind::Replaceable) {
                dropped.append(it->bytes);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    entries_.append(Entry{command, turn});
}

// The queue must not be empty, since takeFirst needs an element.
QByteArray TransmitQueue::TakeFront() {
    return entries_.takeFirst().bytes;
}

QList<QByteArray> TransmitQueue::TakeAll() {
    QList<QByteArray> all;
    for (const Entry& e : entries_) {
        all.append(e.bytes);
    }
    entries_.clear();
    return all;
}

}  // namespace radiolink
