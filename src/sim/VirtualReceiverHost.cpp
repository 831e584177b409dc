#include "sim/VirtualReceiverHost.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <system_error>

#include "sim/WirePacer.h"

namespace sim {

namespace {

using Clock = WirePacer::Clock;
using TimePoint = WirePacer::TimePoint;
using Duration = WirePacer::Duration;

TimePoint now() {
    return std::chrono::time_point_cast<Duration>(Clock::now());
}

// While nobody holds the port open the master reports a hang-up on every poll, so
// a reopen is looked for this often instead.
constexpr Duration kReopenCheck = std::chrono::milliseconds(10);
// Replies the other side does not read are dropped beyond this.
constexpr size_t kMaxBacklog = 64 * 1024;

bool isTemporary(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

// The worker thread's view of the line.
class LineServer {
  public:
    LineServer(int fd, bool pacing, Duration byteTime)
        : m_fd(fd), m_pacing(pacing), m_rxPacer(byteTime), m_txPacer(byteTime) {}

    bool hungUp() const { return m_hungUp; }

    // Bytes for the other side, due when they have crossed the line.
    void send(const std::string& bytes, TimePoint t) {
        if (m_hungUp)
            return;  // nobody listening
        for (char c : bytes) {
            if (m_tx.size() >= kMaxBacklog)
                return;
            m_tx.push_back({static_cast<uint8_t>(c), m_pacing ? m_txPacer.schedule(t) : t});
        }
    }

    // Everything in flight is lost: power went off or the other side went away.
    void dropLine() {
        m_tx.clear();
        m_haveRx = false;
        m_rxPacer.reset();
        m_txPacer.reset();
        m_blockedOnWrite = false;
    }

    // The other side closed the port. What it wrote before closing had left it, so
    // the receiver still takes it in, at once; the replies go nowhere.
    template <typename Consume>
    void hangUp(TimePoint t, Consume&& consume) {
        m_hungUp = true;
        if (m_haveRx)
            consume(m_rxByte, t);
        dropLine();
        uint8_t buf[512];
        ssize_t n;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i)
                consume(buf[i], t);
        }
    }

    // Looks whether somebody opened the port again.
    void checkReopened() {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP))
            m_hungUp = false;
    }

    // Takes what has arrived, feeding each byte to consume(byte, t) once it has
    // crossed the line; then writes what is due.
    // beforeWrite() runs just before anything is written, so that a switch of power
    // made meanwhile is seen first.
    template <typename Consume, typename BeforeWrite>
    void pump(TimePoint t, Consume&& consume, BeforeWrite&& beforeWrite) {
        if (m_hungUp)
            return;
        while (!m_hungUp) {
            if (m_haveRx) {
                if (t < m_rxDue)
                    break;
                m_haveRx = false;
                consume(m_rxByte, m_rxDue);
                continue;
            }
            if (m_pacing) {
                // One byte at a time: the rest wait in the pseudo-terminal as they
                // would on the wire.
                const ssize_t n = ::read(m_fd, &m_rxByte, 1);
                if (!readOk(n, t, consume))
                    break;
                m_haveRx = true;
                m_rxDue = m_rxPacer.schedule(t);
            } else {
                uint8_t buf[512];
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (!readOk(n, t, consume))
                    break;
                for (ssize_t i = 0; i < n; ++i)
                    consume(buf[i], t);
            }
        }
        if (!m_hungUp && !m_tx.empty() && m_tx.front().due <= t) {
            beforeWrite();
            flush(t);
        }
    }

    // Events to wait for, and the moment something falls due (or max()).
    short events() const {
        return static_cast<short>((m_haveRx ? 0 : POLLIN) | (m_blockedOnWrite ? POLLOUT : 0));
    }
    TimePoint nextDue() const {
        TimePoint due = TimePoint::max();
        if (m_haveRx)
            due = m_rxDue;
        if (!m_tx.empty() && !m_blockedOnWrite)
            due = std::min(due, m_tx.front().due);
        return due;
    }

  private:
    struct TxByte {
        uint8_t byte;
        TimePoint due;
    };

    template <typename Consume>
    bool readOk(ssize_t n, TimePoint t, Consume&& consume) {
        if (n > 0)
            return true;
        if (n == 0 || !isTemporary(errno))
            hangUp(t, consume);  // EIO: the slave side is closed
        return false;
    }

    void flush(TimePoint t) {
        m_blockedOnWrite = false;
        while (!m_tx.empty() && m_tx.front().due <= t) {
            uint8_t buf[512];
            size_t n = 0;
            while (n < sizeof buf && n < m_tx.size() && m_tx[n].due <= t) {
                buf[n] = m_tx[n].byte;
                ++n;
            }
            const ssize_t written = ::write(m_fd, buf, n);
            if (written < 0) {
                if (isTemporary(errno))
                    m_blockedOnWrite = true;
                else
                    dropLine();  // the hang-up shows at the next poll
                return;
            }
            m_tx.erase(m_tx.begin(), m_tx.begin() + written);
            if (static_cast<size_t>(written) < n) {
                m_blockedOnWrite = true;
                return;
            }
        }
    }

    int m_fd;
    bool m_pacing;
    bool m_hungUp = false;
    bool m_blockedOnWrite = false;
    WirePacer m_rxPacer;
    WirePacer m_txPacer;
    bool m_haveRx = false;
    uint8_t m_rxByte = 0;
    TimePoint m_rxDue{};
    std::deque<TxByte> m_tx;
};

}  // namespace

VirtualReceiverHost::VirtualReceiverHost() : VirtualReceiverHost(Options{}) {}

VirtualReceiverHost::VirtualReceiverHost(Options options)
    : m_options(std::move(options)), m_model(m_options.band, m_options.seed) {}

VirtualReceiverHost::~VirtualReceiverHost() {
    stop();
}

bool VirtualReceiverHost::start(std::string* error) {
    if (running())
        return true;
    std::string why;
    if (m_options.baud <= 0) {
        why = "the line speed must be positive";
    } else if (!m_pty.open(why)) {
        // why is set
    } else if (!makeLink(why)) {
        m_pty.close();
    } else if (::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        why = std::string("cannot create a pipe: ") + std::strerror(errno);
        m_pty.close();
    } else {
        m_stop = false;
        try {
            m_thread = std::thread([this] { serve(); });
            return true;
        } catch (const std::system_error& e) {
            why = std::string("cannot start the serving thread: ") + e.what();
            for (int& fd : m_wake) {
                ::close(fd);
                fd = -1;
            }
            removeLink();
            m_pty.close();
        }
    }
    if (error)
        *error = why;
    return false;
}

void VirtualReceiverHost::stop() {
    if (m_thread.joinable()) {
        m_stop = true;
        wake();
        m_thread.join();
    }
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    removeLink();
    m_pty.close();
}

void VirtualReceiverHost::unplug() {
    stop();
}

bool VirtualReceiverHost::plug(std::string* error) {
    if (running())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_model.resetLine();
    }
    return start(error);
}

bool VirtualReceiverHost::makeLink(std::string& why) {
    const std::string& link = m_options.linkPath;
    if (link.empty())
        return true;
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        why = link + " exists and is not a symbolic link";
        return false;
    }
    // Made beside it and renamed over it, so the name never names nothing while it
    // moves from one device to the next.
    const std::string fresh = link + ".new";
    ::unlink(fresh.c_str());
    if (::symlink(m_pty.slavePath().c_str(), fresh.c_str()) != 0 ||
        ::rename(fresh.c_str(), link.c_str()) != 0) {
        why = "cannot make the link " + link + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

void VirtualReceiverHost::removeLink() {
    const std::string& link = m_options.linkPath;
    if (link.empty() || !m_pty.isOpen())
        return;
    // Only our own link: one that still names this device.
    char target[256] = {};
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == m_pty.slavePath())
        ::unlink(link.c_str());
}

std::string VirtualReceiverHost::devicePath() const {
    return m_pty.slavePath();
}

void VirtualReceiverHost::wake() {
    if (m_wake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t ignored = ::write(m_wake[1], &c, 1);
    }
}

void VirtualReceiverHost::setPowered(bool on) {
    {
        // The model switches at once, so no byte taken after this call is answered
        // (when off) or answered before the banner (when on); the line follows in the
        // serving thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_powered.exchange(on) == on)
            return;
        if (on)
            m_banner = m_model.powerOn();
        else
            m_model.powerOff();
        m_powerRequests.push_back(on);
    }
    wake();
}

ReceiverSettings VirtualReceiverHost::settings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_model.settings();
}

void VirtualReceiverHost::setBand(SimulatedBand band) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model.setBand(std::move(band));
}

void VirtualReceiverHost::serve() {
    LineServer line(m_pty.masterFd(), m_options.pacing, WirePacer::byteTime(m_options.baud));
    // With m_mutex held: what power switches mean for the line.
    auto followPower = [&] {
        for (bool on : m_powerRequests) {
            line.dropLine();
            if (on)
                line.send(m_banner, now());
        }
        m_powerRequests.clear();
    };
    std::string reply;
    std::string command;
    auto consume = [&](uint8_t byte, TimePoint at) {
        reply.clear();
        bool carriedOut = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            followPower();
            const uint64_t before = m_model.settings().commands;
            m_model.consume(byte, reply);
            carriedOut = m_model.settings().commands != before;
            if (carriedOut && m_options.onCommand)
                command = m_model.lastCommand();
        }
        if (carriedOut && m_options.onCommand)
            m_options.onCommand(command, at);
        if (!reply.empty())
            line.send(reply, at);
    };
    auto beforeWrite = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        followPower();
    };

    while (!m_stop) {
        beforeWrite();
        if (line.hungUp()) {
            line.checkReopened();
            if (!line.hungUp()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_model.resetLine();
            }
        }

        const TimePoint t = now();
        line.pump(t, consume, beforeWrite);

        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_pty.masterFd(), line.events(), 0}};
        const nfds_t count = line.hungUp() ? 1 : 2;
        TimePoint due = line.hungUp() ? t + kReopenCheck : line.nextDue();
        timespec timeout{};
        timespec* wait = nullptr;
        if (due != TimePoint::max()) {
            const auto left = std::max(due - now(), Duration::zero());
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
            wait = &timeout;
        }
        if (::ppoll(fds, count, wait, nullptr) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char scrap[64];
            while (::read(m_wake[0], scrap, sizeof scrap) > 0) {
            }
        }
        if (count == 2 && (fds[1].revents & (POLLHUP | POLLERR)) && !line.hungUp())
            line.hangUp(now(), consume);
    }
}

}  // namespace sim
