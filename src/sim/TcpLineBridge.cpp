/*
 * Carries bytes between one TCP client and one device, with a queue of unsent bytes for each
 * direction. After Listen and Attach, the caller's loop runs AddPollFds, poll and Handle in turn.
 * Pass reads one block, queues it and tries to send it at once; what remains makes AddPollFds ask
 * for POLLOUT, and Handle then calls Flush. A descriptor of -1 stands for an absent side, which
 * poll ignores. Losing the device drops the client too, but losing the client leaves the device
 * open.
 */
#include "sim/TcpLineBridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

// Nothing waits longer than this for a peer that takes nothing.
constexpr size_t kMaxPending = 64 * 1024;

// Five digits give at most 99999, so the sum cannot overflow an int; the last test then refuses 0
// and anything above 65535. port may have been changed even when the result is false.
bool ParsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
}

}  // namespace

TcpLineBridge::~TcpLineBridge() {
    DropClient();
    if (m_listen >= 0) {
        ::close(m_listen);
    }
    if (m_device >= 0) {
        ::close(m_device);
    }
}

bool TcpLineBridge::Listen(const std::string& where, std::string& error) {
    std::string host = "127.0.0.1";
    std::string portText = where;
    // The last colon is the separator, so "[::]:3000" splits into "[::]" and "3000". The brackets
    // are then removed because inet_pton does not accept them.
    const size_t colon = where.rfind(':');
    if (colon != std::string::npos) {
        host = where.substr(0, colon);
        portText = where.substr(colon + 1);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
            host = host.substr(1, host.size() - 2);
        }
    }
    int port = 0;
    if (!ParsePort(portText, port)) {
        error = "bad port in \"" + where + "\"";
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v6;
    } else {
        error = "bad address \"" + host + "\" (give a numeric IPv4 or IPv6 address)";
        return false;
    }
    m_listen = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // SO_REUSEADDR lets a restarted program bind the port while connections of the previous run
    // are still in TIME_WAIT.
    const int on = 1;
    if (m_listen < 0 || ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(m_listen, 2) != 0) {
        error = "cannot listen on " + where + ": " + std::strerror(errno);
        return false;
    }
    const bool six = address.ss_family == AF_INET6;
    m_address = "tcp://" + (six ? "[" + host + "]" : host) + ":" + std::to_string(port);
    return true;
}

bool TcpLineBridge::Attach(const std::string& devicePath, std::string& error) {
    if (m_device >= 0) {
        ::close(m_device);
    }
    // Bytes queued for the previous device must not reach the new one.
    m_toDevice.clear();
    m_device = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_device < 0) {
        error = "cannot open " + devicePath + ": " + std::strerror(errno);
        return false;
    }
    termios t{};
    // Raw mode is set only where terminal settings can be read; a device without them is still
    // served, as it is.
    if (::tcgetattr(m_device, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_device, TCSANOW, &t);
    }
    return true;
}

// Three entries are added even when a side is absent, because Handle finds them by position:
// listener, client, device. POLLOUT is requested only with bytes waiting, since an idle writable
// descriptor would make poll return at once every time.
void TcpLineBridge::AddPollFds(std::vector<pollfd>& fds) const {
    const size_t before = fds.size();
    fds.push_back({m_listen, POLLIN, 0});
    fds.push_back({m_client, static_cast<short>(POLLIN | (m_toClient.empty() ? 0 : POLLOUT)), 0});
    fds.push_back({m_device, static_cast<short>(POLLIN | (m_toDevice.empty() ? 0 : POLLOUT)), 0});
    m_pollCount = static_cast<int>(fds.size() - before);
}

void TcpLineBridge::Handle(const std::vector<pollfd>& fds, size_t first) {
    if (fds.size() < first + 3) {
        return;
    }
    const pollfd& listen = fds[first];
    const pollfd& client = fds[first + 1];
    const pollfd& device = fds[first + 2];
    bool broken = false;
    if (m_client >= 0 && client.fd == m_client) {
        // A hang-up or error also goes through Pass: the read fetches bytes that are still
        // waiting, and later its end-of-stream or error result marks the client as broken.
        if (client.revents & (POLLIN | POLLHUP | POLLERR)) {
            Pass(m_client, m_device, m_toDevice, broken);
        }
        if (!broken && (client.revents & POLLOUT)) {
            Flush(m_client, m_toClient, broken);
        }
        if (broken) {
            DropClient();
        }
    }
    // The descriptor is compared because Attach may have replaced the device since the entry was
    // made. While POLLIN is still reported the close is put off, so that the last bytes can be
    // read.
    if (m_device >= 0 && device.fd == m_device &&
        (device.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(device.revents & POLLIN)) {
        // The line was unplugged: the client loses it too, until it is attached again.
        ::close(m_device);
        m_device = -1;
        m_toDevice.clear();
        DropClient();
    }
    if (m_device >= 0 && device.fd == m_device) {
        bool deviceBroken = false;
        if (device.revents & POLLIN) {
            if (m_client >= 0) {
                Pass(m_device, m_client, m_toClient, broken);
                if (broken) {
                    DropClient();
                }
            } else {
                // With no client the bytes are read and dropped; otherwise poll would keep
                // reporting them and the next client would receive old data.
                char discard[512];
                [[maybe_unused]] const ssize_t n = ::read(m_device, discard, sizeof discard);
            }
        }
        if (device.revents & POLLOUT) {
            Flush(m_device, m_toDevice, deviceBroken);
        }
    }
    // Done last because Accept replaces m_client, while the client events handled above belong to
    // the earlier connection.
    if (listen.revents & POLLIN) {
        Accept();
    }
}

void TcpLineBridge::Accept() {
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // A connection may vanish before it is accepted; the present client then keeps the line.
    if (fd < 0) {
        return;
    }
    DropClient();  // the newer client has the line
    // TCP_NODELAY sends small pieces at once instead of holding them back to be combined.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_client = fd;
}

// Only the queue towards the client is cleared; bytes it had already sent still go on to the
// device.
void TcpLineBridge::DropClient() {
    if (m_client >= 0) {
        ::close(m_client);
    }
    m_client = -1;
    m_toClient.clear();
}

void TcpLineBridge::Pass(int from, int to, std::string& pending, bool& broken) {
    char buf[4096];
    const ssize_t n = ::read(from, buf, sizeof buf);
    // 0 is the end of the stream. EAGAIN and EINTR only mean that nothing was read this time, so
    // they do not count as a break.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        broken = true;
        return;
    }
    // A block that would exceed the limit of 65536 is dropped whole: with 63000 bytes waiting,
    // 2000 more are queued but 3000 are not.
    if (n > 0 && pending.size() + static_cast<size_t>(n) <= kMaxPending) {
        pending.append(buf, static_cast<size_t>(n));
    }
    // broken speaks for the side that was read, so a failure to send to the other side is kept out
    // of it.
    bool ignored = false;
    Flush(to, pending, ignored);
}

void TcpLineBridge::Flush(int to, std::string& pending, bool& broken) {
    // With nobody to take them the bytes are dropped, so they do not pile up for whoever connects
    // next.
    if (to < 0) {
        pending.clear();
        return;
    }
    while (!pending.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error result where a plain write would raise
        // SIGPIPE. The device is not a socket, so send fails with ENOTSOCK and write takes over,
        // which lets one function serve both sides.
        const ssize_t n = ::send(to, pending.data(), pending.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) {
            const ssize_t w = ::write(to, pending.data(), pending.size());
            if (w > 0) {
                pending.erase(0, static_cast<size_t>(w));
                continue;
            }
            if (w < 0 && errno != EAGAIN && errno != EINTR) {
                broken = true;
            }
            return;
        }
        if (n > 0) {
            pending.erase(0, static_cast<size_t>(n));
            continue;
        }
        // On EAGAIN the rest stays queued until poll reports the descriptor writable.
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            broken = true;
        }
        return;
    }
}

}  // namespace sim
