/*
 * Keeps a count of outstanding signal requests, raised by an exact request command and lowered by
 * the replies found in each reception, never below zero. When ReadingTaken has counted a reply
 * first, a flag stops Received from subtracting it again.
 */
#include "receiver/sweep/SignalRequests.h"

#include <algorithm>

namespace sweep {

void SignalRequests::Written(std::string_view command) {
    if (command == std::string_view("X\r", 2)) {
        ++m_Out;
    }
}

void SignalRequests::ReadingTaken() {
    Answered(1);
    m_ReadingCounted = true;
}

void SignalRequests::Received(std::string_view bytes) {
    int replies = RepliesIn(bytes);
    if (m_ReadingCounted) {
        // The first reply of this reception was the sweep's reading, counted already.
        m_ReadingCounted = false;
        replies = std::max(replies - 1, 0);
    }
    Answered(replies);
}

void SignalRequests::Answered(int count) {
    m_Out = std::max(m_Out - count, 0);
}

int SignalRequests::RepliesIn(std::string_view bytes) {
    int count = 0;
    for (size_t i = 0; i < bytes.size();) {
        if (bytes[i] == 'X' && i + 2 < bytes.size()) {
            ++count;
            // Jumping over both data bytes keeps one that equals 'X' from counting as another
            // reply.
            i += 3;
            if (i < bytes.size() && bytes[i] == '\r') {
                ++i;
            }
        } else {
            ++i;
        }
    }
    return count;
}

}  // namespace sweep
