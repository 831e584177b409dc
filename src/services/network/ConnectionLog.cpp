/*
 * Limits how many log lines connections can cause by counting them in a time window per address.
 * Connected and Refused run the same steps: Expire closes the ended windows, WindowOf finds or
 * opens the peer's window, and Count decides between a line and a mere count. Expire has to come
 * first, since WindowOf hands back an open window without looking at its age. The class reads no
 * clock; the caller passes the time in.
 */
#include "services/network/ConnectionLog.h"

#include <algorithm>
#include <tuple>

namespace net {

namespace {

const std::string kOthers;  // the key of the addresses beyond kMaxAddresses

std::string Client(const std::string& peer) {
    return "network client " + peer;
}

}  // namespace

std::vector<std::string> ConnectionLog::Expire(int64_t nowMs) {
    std::vector<std::string> lines;
    for (auto it = m_Windows.begin(); it != m_Windows.end();) {
        const Window& w = it->second;
        // A window runs from its first connection and is not extended by later ones: started at
        // 1000 ms, it ends at 61000 ms.
        if (nowMs - w.startMs < kWindowMs) {
            ++it;
            continue;
        }
        if (w.more > 0) {
            std::string line = "... and " + std::to_string(w.more) + " more connection" +
                               (w.more == 1 ? "" : "s") + " from " +
                               (it->first == kOthers ? std::string("other addresses") : it->first) +
                               " in the last " + std::to_string(kWindowMs / 1000) + " s";
            if (w.moreRefused > 0) {
                line += " (" + std::to_string(w.moreRefused) + " refused)";
            }
            lines.push_back(std::move(line));
        }
        // Windows with nothing left untold go without a line. w refers into the erased entry, so
        // it must not be used after this.
        it = m_Windows.erase(it);
    }
    return lines;
}

std::optional<int64_t> ConnectionLog::NextSummaryMs() const {
    std::optional<int64_t> next;
    for (const auto& [peer, w] : m_Windows) {
        // Only windows that owe a summary count; one without stays in the map until the next
        // Expire.
        if (w.more > 0) {
            next = std::min(next.value_or(w.startMs + kWindowMs), w.startMs + kWindowMs);
        }
    }
    return next;
}

ConnectionLog::Window& ConnectionLog::WindowOf(const std::string& peer, int64_t nowMs) {
    auto it = m_Windows.find(peer);
    if (it == m_Windows.end()) {
        // The other addresses' window is kept apart from the count of addresses.
        const bool room = m_Windows.size() - m_Windows.count(kOthers) < kMaxAddresses;
        bool opened = false;
        std::tie(it, opened) = m_Windows.try_emplace(room ? peer : kOthers);
        // Only a new window gets a start time. The shared window may already be open, and
        // resetting it with each further address would keep putting off its summary.
        if (opened) {
            it->second.startMs = nowMs;
        }
    }
    return it->second;
}

bool ConnectionLog::Count(Window& w, bool refused) {
    // Taken and refused connections share the quota: of eight in one window, five are told and
    // more ends at 3.
    if (w.told < kToldPerWindow) {
        ++w.told;
        return true;
    }
    ++w.more;
    if (refused) {
        ++w.moreRefused;
    }
    return false;
}

std::vector<std::string> ConnectionLog::Connected(const std::string& peer, int64_t nowMs,
                                                  bool* told) {
    // The summaries go in first, so the log tells of the ended windows before the new connection.
    std::vector<std::string> lines = Expire(nowMs);
    *told = Count(WindowOf(peer, nowMs), false);
    if (*told) {
        lines.push_back(Client(peer) + " connected");
    }
    return lines;
}

std::vector<std::string> ConnectionLog::Refused(const std::string& peer, Refusal why,
                                                int maxClients, int64_t nowMs) {
    std::vector<std::string> lines = Expire(nowMs);
    if (Count(WindowOf(peer, nowMs), true)) {
        lines.push_back(
            Client(peer) + " refused: " +
            (why == Refusal::NotAllowed
                 ? std::string("its address is not among those allowed")
                 : "all " + std::to_string(maxClients) + " places are taken and none is idle"));
    }
    return lines;
}

std::string ConnectionLog::Disconnected(const std::string& peer, const std::string& reason) {
    return Client(peer) + " disconnected" + (reason.empty() ? std::string() : ": " + reason);
}

}  // namespace net
