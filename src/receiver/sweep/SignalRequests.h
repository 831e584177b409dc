#pragma once
// The signal requests ("X\r") the receiver has not answered yet. Replies come back in
// the order of the requests, so a sweep knows from this count which reply was asked
// for before its latest tune; while one is out, the poll holds its next request.
#include <string_view>

namespace sweep {

class SignalRequests {
  public:
    // A command handed to the port.
    void Written(std::string_view command);
    // The sweep took a reply as its reading: one request is answered, and that reply
    // is in the reception handled next.
    void ReadingTaken();
    // One reception from the receiver; it can hold several replies that came back to
    // back.
    void Received(std::string_view bytes);
    // Whatever is counted as out was lost (the poll repeats its request).
    void Forget() { m_Out = 0; }
    int Out() const { return m_Out; }

    // Signal replies ('X', two data bytes, carriage return) in one reception; a leading
    // 'X' with its two bytes counts even when the reception ends early.
    static int RepliesIn(std::string_view bytes);

  private:
    void Answered(int count);

    int m_Out = 0;
    bool m_ReadingCounted = false;
};

}  // namespace sweep
