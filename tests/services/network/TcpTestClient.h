#pragma once
// A plain socket client of the network control server, for tests: it sends and reads
// without Qt, so a client that does not read really leaves its answers with the server,
// and it runs the event loop of the program under test while it waits.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>

namespace nettest {

using Clock = std::chrono::steady_clock;

// Lets the server run until pred holds or the time is up.
inline bool RunUntil(const std::function<bool()>& pred,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class Client {
  public:
    explicit Client(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
    }
    ~Client() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    void Send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            } else {
                return;
            }
        }
    }
    // Ends the sending side only, as `nc -N` does at the end of its input; answers still
    // arrive.
    void EndInput() { ::shutdown(m_fd, SHUT_WR); }
    // Reads what has arrived; false once the server has closed the connection.
    bool Pull() {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n > 0) {
                m_in.append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                m_closed = true;
                return false;
            } else {
                return true;
            }
        }
    }
    // Runs the server until the answers hold `count` copies of `text`.
    bool WaitFor(const std::string& text, size_t count = 1) {
        return RunUntil([&] {
                   Pull();
                   return Count(text) >= count || m_closed;
               }) &&
               Count(text) >= count;
    }
    bool WaitClosed() {
        return RunUntil([&] { return !Pull(); });
    }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t i = m_in.find(text); i != std::string::npos; i = m_in.find(text, i + 1))
            ++n;
        return n;
    }
    const std::string& In() const { return m_in; }

  private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    std::string m_in;
};

}  // namespace nettest
