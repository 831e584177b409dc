#include "receiver/port/TransmitQueue.h"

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

void TransmitQueue::Push(const QByteArray& command, uint64_t turn, QList<QByteArray>& dropped,
                         uint64_t block) {
    const Kind kind = KindOf(command);
    const char letter = command.isEmpty() ? '\0' : command.at(0);
    if (kind == Kind::Request) {
        for (const Entry& e : entries_) {
            if (e.bytes == command) {
                dropped.append(command);
                return;
            }
        }
    } else if (kind == Kind::Replaceable) {
        qsizetype replacedAt = -1;
        for (qsizetype i = 0; i < entries_.size();) {
            const Entry& e = entries_[i];
            if (e.turn != turn && !e.bytes.isEmpty() && e.bytes.at(0) == letter &&
                KindOf(e.bytes) == Kind::Replaceable) {
                if (replacedAt < 0) {
                    replacedAt = i;
                }
                dropped.append(e.bytes);
                entries_.removeAt(i);
            } else {
                ++i;
            }
        }
        if (replacedAt >= 0) {
            // The command it replaces was due before the requests queued after it; the
            // newer value keeps that turn rather than waiting behind them. Only requests
            // are passed, so every other command keeps its order, and a request is
            // passed at most once by each waiting command it was queued behind.
            qsizetype at = entries_.size();
            while (at > replacedAt && entries_[at - 1].turn != turn &&
                   KindOf(entries_[at - 1].bytes) == Kind::Request) {
                --at;
            }
            entries_.insert(at, Entry{command, turn, block});
            return;
        }
    }
    entries_.append(Entry{command, turn, block});
}

QByteArray TransmitQueue::TakeFront() {
    return entries_.takeFirst().bytes;
}

QList<QByteArray> TransmitQueue::TakeFrontBlock() {
    QList<QByteArray> taken;
    if (entries_.isEmpty()) {
        return taken;
    }
    const uint64_t block = entries_.front().block;
    do {
        taken.append(entries_.takeFirst().bytes);
    } while (block != 0 && !entries_.isEmpty() && entries_.front().block == block);
    return taken;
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
