#pragma once
// The receive side of a serial port, shared by every port implementation: received
// bytes wait here (at most ISerialPort::kQueueSize; what does not fit is lost, as on
// a driver whose queue overflows), and the event flag tells whether a carriage return
// has arrived since it was last read.
#include <QByteArray>

namespace radiolink {

class ReceiveQueue {
  public:
    // Takes bytes from the line. Returns true when a carriage return was among the
    // bytes kept: the port then tells its owner that a reception is complete.
    bool Append(const QByteArray& bytes);
    // At most maxBytes of what is queued, oldest first.
    QByteArray Take(qint64 maxBytes);
    void Clear();
    // Reads and clears the event flag.
    bool TakeEventFlag();
    // Reads and clears the overflow note (bytes were lost since the last call).
    bool TakeOverflow();
    int size() const { return static_cast<int>(bytes_.size()); }

  private:
    QByteArray bytes_;
    bool eventFlag_ = false;
    bool overflow_ = false;
};

}  // namespace radiolink
