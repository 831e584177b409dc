#pragma once
// The commands waiting for the line, and which of them a later command makes
// redundant. The receiver keeps one register per kind of command (tuning words,
// filter, mode, AGC, volume, line level), so a command that has not yet started on
// the wire is redundant once a later command of the same kind is waiting: the
// receiver ends in the same state whether or not it gets the earlier one. The later
// command then goes out after whatever other command was issued before it, so those
// keep the order they were issued in; but a signal or version request queued after
// the replaced command does not hold it up: the newest value goes where the replaced
// one stood relative to such requests (a pending tune goes first, the request
// follows it). Likewise a value of the kind the line is carrying right now (a knob or a
// slider being moved: the previous value is on the wire, nothing of its kind waits)
// goes ahead of the requests waiting behind it, so the last value of a drag follows
// the one before it with nothing in between. Either way a request is passed once at
// most: the poll keeps its rhythm, and a request waits behind no more than the command
// on the line and one more. A value that equals the one the line carries, from another
// operation, is redundant: the receiver ends with it either way.
//
// The commands one operation builds (one handler run, one "turn") never replace
// each other: the initialisation sends its mode command twice, a volume change while
// muted sends 'V', 'A', 'V', and those sequences reach the receiver as built. A
// signal or version request already waiting makes a new one redundant instead: the
// waiting request keeps its place in the line.
//
// Commands queued as one block (the receiver's initialisation) go to the port together
// when the first of them reaches the front; waiting, each is replaced as any other.
#include <QByteArray>
#include <QList>
#include <cstdint>

namespace radiolink {

class TransmitQueue {
  public:
    struct Entry {
        QByteArray bytes;
        uint64_t turn = 0;
        uint64_t block = 0;   // 0: a command of its own
        bool passed = false;  // a request a later command went ahead of
    };

    enum class Kind {
        Replaceable,  // a later one of the same kind replaces a waiting one
        Request,      // a waiting one makes a later one redundant
        Other,        // never dropped
    };
    static Kind KindOf(const QByteArray& command);

    // Queues command, issued in turn. Commands it makes redundant (or the command
    // itself, when it is redundant) are appended to dropped, oldest first.
    // block, when not 0, names the block the command belongs to.
    void Push(const QByteArray& command, uint64_t turn, QList<QByteArray>& dropped,
              uint64_t block = 0);
    bool empty() const { return entries_.isEmpty(); }
    int size() const { return static_cast<int>(entries_.size()); }
    const QByteArray& front() const { return entries_.front().bytes; }
    uint64_t frontTurn() const { return entries_.front().turn; }
    QByteArray TakeFront();
    // The front command and, when it opens a block, the rest of that block that
    // follows it, oldest first.
    QList<QByteArray> TakeFrontBlock();
    // Empties the queue; what waited is returned, oldest first.
    QList<QByteArray> TakeAll();

    // What the line carries now (handed to the port, not yet through), with the turn
    // it was issued in; empty when the line is idle.
    void SetOnTheLine(QList<QByteArray> commands, uint64_t turn);

  private:
    // Puts entry ahead of the requests at the back of the queue (of other turns), down
    // to index floor; onlyUnpassed: only those no command has passed yet. The requests
    // it goes ahead of count as passed.
    void InsertAheadOfRequests(Entry entry, qsizetype floor, bool onlyUnpassed);
    // Puts entry right behind the last command of its own turn when only other turns'
    // requests follow that one; false when it does not apply.
    bool FollowOwnOperation(Entry entry);

    QList<Entry> entries_;
    QList<QByteArray> onTheLine_;
    uint64_t onTheLineTurn_ = 0;
};

}  // namespace radiolink
