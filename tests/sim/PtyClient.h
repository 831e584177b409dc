#pragma once
// The serial program's end of the pseudo-terminal, as a test drives it: opened and
// set up with termios like a serial port, with reads that give up after a timeout.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace simtest {

class PtyClient {
  public:
    using Clock = std::chrono::steady_clock;

    PtyClient() = default;
    ~PtyClient() { close(); }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool open(const std::string& path) {
        close();
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        termios tio{};
        if (tcgetattr(m_fd, &tio) != 0)
            return false;
        cfmakeraw(&tio);
        cfsetispeed(&tio, B1200);
        cfsetospeed(&tio, B1200);
        return tcsetattr(m_fd, TCSANOW, &tio) == 0;
    }

    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    bool write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else {
                pollfd p{m_fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    return false;
            }
        }
        return true;
    }

    // Reads until count bytes have come or the time is up; returns what came. When
    // lastAt is given it receives the moment the last byte was read.
    std::string read(size_t count, std::chrono::milliseconds timeout,
                     Clock::time_point* lastAt = nullptr) {
        std::string out;
        const auto deadline = Clock::now() + timeout;
        while (out.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buf[256];
            const size_t want = std::min(sizeof buf, count - out.size());
            const ssize_t n = ::read(m_fd, buf, want);
            if (n > 0) {
                out.append(buf, static_cast<size_t>(n));
                if (lastAt)
                    *lastAt = Clock::now();
            }
        }
        return out;
    }

    // Reads through the next carriage return.
    std::string readLine(std::chrono::milliseconds timeout) {
        std::string out;
        const auto deadline = Clock::now() + timeout;
        while (out.empty() || out.back() != '\r') {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            out += read(1, left);
        }
        return out;
    }

  private:
    int m_fd = -1;
};

}  // namespace simtest
