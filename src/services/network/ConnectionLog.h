#pragma once
// The lines the network control server writes about its clients: one when a client is
// taken on, one when it leaves and one when it is turned away, with the address and
// the reason. A client that connects in a loop (a misconfigured program retrying
// several times a second, a scanner) would otherwise fill the log, so of each address's
// connections only the first kToldPerWindow of a window of kWindowMs are told line by
// line; the others are counted and told in one line when the window ends:
//   "... and 312 more connections from 192.0.2.7 in the last 60 s (300 refused)"
// A connection that was not told is not told leaving either. At most kMaxAddresses
// addresses are followed at once; beyond them, the rest count as "other addresses", so
// a flood from many addresses costs no more than a few.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace net {

class ConnectionLog {
  public:
    static constexpr int kToldPerWindow = 5;
    static constexpr int64_t kWindowMs = 60 * 1000;
    static constexpr std::size_t kMaxAddresses = 256;

    enum class Refusal { NotAllowed, NoPlace };

    // A connection taken on. Its line, when it is told (told says so: its leaving is
    // then told too), after the summaries of the windows that have ended.
    std::vector<std::string> Connected(const std::string& peer, int64_t nowMs, bool* told);
    // A connection turned away (refusal lines name the reason).
    std::vector<std::string> Refused(const std::string& peer, Refusal why, int maxClients,
                                     int64_t nowMs);
    // A connection ended; reason, when not empty, says why the server ended it.
    static std::string Disconnected(const std::string& peer, const std::string& reason);
    // The summaries of the windows that have ended by now.
    std::vector<std::string> Expire(int64_t nowMs);
    // When the next summary is due, if one is.
    std::optional<int64_t> NextSummaryMs() const;

  private:
    struct Window {
        int64_t startMs = 0;
        int told = 0;
        int64_t more = 0;         // connections counted, not told
        int64_t moreRefused = 0;  // of them, refused
    };
    // The window that counts a connection from peer now (a new one when none is open).
    Window& WindowOf(const std::string& peer, int64_t nowMs);
    // True when the connection is told; otherwise it is counted.
    bool Count(Window& w, bool refused);

    std::map<std::string, Window> m_Windows;  // by address; "" for the other addresses
};

}  // namespace net
