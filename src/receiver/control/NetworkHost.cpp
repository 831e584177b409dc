/*
 * Presents the receiver to the network server through an adapter and manages that server's
 * lifetime. Queries are answered straight from the receiver state and presence, while changes
 * become requests marked with the network origin and go to the submit function, whose result is
 * returned to the caller. Each start builds a new server on the same adapter, so the adapter has
 * to outlive it.
 */
#include "receiver/control/NetworkHost.h"

#include "services/network/RigctlServer.h"

namespace radio {

namespace {

// A code outside '0' to '6' is reported as '0' (AM): '6' stays '6', but '7' becomes '0'.
char ShownMode(char mode) {
    return (mode >= '0' && mode <= '6') ? mode : '0';
}

}  // namespace

// The receiver as network control sees it.
class NetworkHost::RigHost : public net::IRigHost {
  public:
    // State and presence are kept as references, so both must outlive this object.
    RigHost(const ReceiverState& state, const ReceiverPresence& presence, Submit submit,
            std::string identification)
        : m_S(state),
          m_Presence(presence),
          m_Submit(std::move(submit)),
          m_Identification(std::move(identification)) {}

    double FrequencyMHz(net::Vfo vfo) const override {
        return vfo == net::Vfo::A ? m_S.radio_freq : m_S.Opp_radio_freq;
    }
    char Mode(net::Vfo vfo) const override {
        return ShownMode(vfo == net::Vfo::A ? m_S.Mode : m_S.OppMode);
    }
    int FilterNumber(net::Vfo vfo) const override {
        return vfo == net::Vfo::A ? m_S.m_FilterNumber : m_S.OppFilter;
    }
    int32_t SignalLevel() const override { return m_S.smeterval; }
    std::optional<int64_t> SignalAgeMs() const override { return m_Presence.ReadingAgeMs(); }
    // Nothing answers without an open port (one that did not open, a network receiver
    // still being reached).
    bool Answering() const override { return m_S.idCommDev >= 0 && m_Presence.Answering(); }
    int Volume() const override { return m_S.Volume; }
    bool Muted() const override { return m_S.MuteStatus != 0; }
    std::string Identification() const override { return m_Identification; }

    bool Tune(net::Vfo vfo, double freqMHz) override {
        receiver::Request r = Request();
        if (vfo == net::Vfo::B) {
            r.vfoBFreq = freqMHz;
        } else {
            r.vfoAFreq = freqMHz;
            // As with a frequency typed on the panel, the band being left remembers
            // where it was.
            r.storeLeftBand = true;
        }
        return m_Submit(r);
    }
    bool SetModeAndFilter(net::Vfo vfo, char mode, int filterNumber) override {
        receiver::Request r = Request();
        // Zero or a negative number leaves the request without a filter, while 3 asks for filter
        // 3.
        const std::optional<int> filter =
            filterNumber > 0 ? std::optional<int>(filterNumber) : std::nullopt;
        if (vfo == net::Vfo::B) {
            r.vfoBMode = mode;
            r.vfoBFilter = filter;
        } else {
            r.vfoAMode = mode;
            r.filter = filter;
        }
        return m_Submit(r);
    }
    bool SetVolume(int volume) override {
        receiver::Request r = Request();
        r.volume = volume;
        return m_Submit(r);
    }
    bool SetMuted(bool on) override {
        receiver::Request r = Request();
        r.muted = on;
        return m_Submit(r);
    }

  private:
    static receiver::Request Request() {
        receiver::Request r;
        r.origin = receiver::Origin::Network;
        return r;
    }
    const ReceiverState& m_S;
    const ReceiverPresence& m_Presence;
    Submit m_Submit;
    std::string m_Identification;
};

NetworkHost::NetworkHost(const ReceiverState& state, const ReceiverPresence& presence,
                         Submit submit, std::string identification)
    : m_Host(std::make_unique<RigHost>(state, presence, std::move(submit),
                                       std::move(identification))) {}

NetworkHost::~NetworkHost() {
    // The server works on *m_Host, so it goes first.
    m_Server.reset();
}

net::RigctlServer* NetworkHost::Server() const {
    // A server object that exists but is not listening counts as none.
    return m_Server && m_Server->Listening() ? m_Server.get() : nullptr;
}

net::IRigHost& NetworkHost::Host() {
    return *m_Host;
}

void NetworkHost::Apply(const NetworkControlSettings& settings) {
    // Equal settings end here only if control is disabled or the server is listening; enabled
    // settings without a listening server fall through and try the start again.
    if (settings == m_Settings && (!settings.enabled || Server())) {
        return;
    }
    m_Settings = settings;
    emit settingsChanged(m_Settings);
    Start();
}

void NetworkHost::Start() {
    // The old server goes before the new one is built, which frees its port for reuse; with
    // control disabled, this alone turns it off.
    m_Server.reset();
    if (!m_Settings.enabled) {
        return;
    }
    m_Server = std::make_unique<net::RigctlServer>(*m_Host);
    connect(m_Server.get(), &net::RigctlServer::clientLog, this, [this](const QString& line) {
        emit notice({Notice::Kind::NetworkClient, line});
    });
    QString error;
    if (!m_Server->Start(m_Settings, &error)) {
        // Dropping the failed server makes Server() return null, so a later Apply with the same
        // settings tries again.
        m_Server.reset();
        emit notice({Notice::Kind::NetworkPortError, error});
        return;
    }
    // The port shown is the one the server reports, not the one in the settings.
    emit notice({Notice::Kind::NetworkListening,
                 QStringLiteral("network control listening on %1 port %2")
                     .arg(QString::fromStdString(m_Settings.address).trimmed())
                     .arg(m_Server->Port())});
}

void NetworkHost::Stop() {
    // The settings stay, so Start can bring the server back with them.
    m_Server.reset();
}

}  // namespace radio
