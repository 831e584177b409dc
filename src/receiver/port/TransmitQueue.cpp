#include "receiver/port/TransmitQueue.h"

#include <utility>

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
        // Queued behind another command, it has already waited its one command.
        entries_.append(Entry{command, turn, block, !entries_.isEmpty()});
        return;
    } else if (kind == Kind::Replaceable) {
        bool kindOnTheLine = false;
        bool valueOnTheLine = false;
        for (const QByteArray& c : onTheLine_) {
            if (!c.isEmpty() && c.at(0) == letter && KindOf(c) == Kind::Replaceable) {
                kindOnTheLine = true;
                valueOnTheLine = c == command && onTheLineTurn_ != turn;
            }
        }
        qsizetype replacedAt = -1;
        bool kindWaits = false;  // a command of its own operation, which it follows
        for (qsizetype i = 0; i < entries_.size();) {
            const Entry& e = entries_[i];
            if (!e.bytes.isEmpty() && e.bytes.at(0) == letter &&
                KindOf(e.bytes) == Kind::Replaceable) {
                if (e.turn == turn) {
                    kindWaits = true;
                    ++i;
                    continue;
                }
                if (replacedAt < 0) {
                    replacedAt = i;
                }
                dropped.append(e.bytes);
                entries_.removeAt(i);
            } else {
                ++i;
            }
        }
        if (valueOnTheLine && !kindWaits && block == 0) {
            // The receiver is being given this very value: it ends with it either way
            // (a slider moved away and back, the same value set again on release).
            dropped.append(command);
            return;
        }
        if (FollowOwnOperation(Entry{command, turn, block})) {
            return;
        }
        if (replacedAt >= 0) {
            // The command it replaces was due before the requests queued after it; the
            // newer value keeps that turn rather than waiting behind them. Only requests
            // are passed, so every other command keeps its order.
            InsertAheadOfRequests(Entry{command, turn, block}, replacedAt, false);
            return;
        }
        if (kindOnTheLine && block == 0) {
            // The line carries the value before this one: this one follows it at once.
            InsertAheadOfRequests(Entry{command, turn, block}, 0, true);
            return;
        }
    }
    if (FollowOwnOperation(Entry{command, turn, block})) {
        return;
    }
    entries_.append(Entry{command, turn, block});
}

bool TransmitQueue::FollowOwnOperation(Entry entry) {
    // The commands one operation builds reach the receiver together: one that went
    // ahead of a request takes the rest of its operation with it (the mute's volume and
    // line level).
    qsizetype last = -1;
    for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
        if (entries_[i].turn == entry.turn && KindOf(entries_[i].bytes) != Kind::Request) {
            last = i;
            break;
        }
    }
    if (last < 0 || last == entries_.size() - 1) {
        return false;
    }
    for (qsizetype i = last + 1; i < entries_.size(); ++i) {
        if (entries_[i].turn == entry.turn || KindOf(entries_[i].bytes) != Kind::Request) {
            return false;
        }
    }
    entries_.insert(last + 1, std::move(entry));
    return true;
}

void TransmitQueue::InsertAheadOfRequests(Entry entry, qsizetype floor, bool onlyUnpassed) {
    qsizetype at = entries_.size();
    while (at > floor && entries_[at - 1].turn != entry.turn &&
           !(onlyUnpassed && entries_[at - 1].passed) &&
           KindOf(entries_[at - 1].bytes) == Kind::Request) {
        --at;
    }
    for (qsizetype i = at; i < entries_.size(); ++i) {
        entries_[i].passed = true;
    }
    entries_.insert(at, std::move(entry));
}

void TransmitQueue::SetOnTheLine(QList<QByteArray> commands, uint64_t turn) {
    onTheLine_ = std::move(commands);
    onTheLineTurn_ = turn;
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
