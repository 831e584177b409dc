#pragma once
// varnel-sim's network side: the receiver's line served as raw TCP, as ser2net's raw
// accepter would serve a serial port. It listens on one address, takes one client at
// a time (a newer client replaces the older, so a program that reconnects after a
// loss is never locked out) and passes bytes unchanged both ways between the client
// and the receiver's pseudo-terminal. The receiver paces its side of the line, so the
// client sees the timing of a 1200-baud line. Plain POSIX, driven by the caller's
// poll() loop.
#include <poll.h>

#include <string>
#include <vector>

namespace sim {

class TcpLineBridge {
  public:
    TcpLineBridge() = default;
    ~TcpLineBridge();
    TcpLineBridge(const TcpLineBridge&) = delete;
    TcpLineBridge& operator=(const TcpLineBridge&) = delete;

    // "PORT" (the loopback only) or "ADDRESS:PORT" ("0.0.0.0:3000", "[::]:3000"). On
    // failure returns false and says why.
    bool Listen(const std::string& where, std::string& error);
    // The device whose bytes are served (opened now; again after a re-plug).
    bool Attach(const std::string& devicePath, std::string& error);
    // The descriptors to poll, appended to fds.
    void AddPollFds(std::vector<pollfd>& fds) const;
    // Handles what poll() reported for the descriptors it added (in that order,
    // starting at fds[first]).
    void Handle(const std::vector<pollfd>& fds, size_t first);
    // What Listen() bound, for the first line of output ("tcp://127.0.0.1:3000").
    const std::string& address() const { return m_address; }

  private:
    void Accept();
    void DropClient();
    static void Pass(int from, int to, std::string& pending, bool& broken);
    static void Flush(int to, std::string& pending, bool& broken);

    int m_listen = -1;
    int m_client = -1;
    int m_device = -1;
    std::string m_toDevice;  // bytes the device has not taken yet
    std::string m_toClient;
    std::string m_address;
    mutable int m_pollCount = 0;
};

}  // namespace sim
