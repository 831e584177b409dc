#pragma once
// Network control: the server other programs use to follow and tune the receiver. Its
// answers come from the receiver state; its changes go through the tuning requests,
// as the operator's do.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "receiver/control/Notice.h"
#include "receiver/model/NetworkControlSettings.h"
#include "receiver/model/ReceiverPresence.h"
#include "receiver/model/ReceiverState.h"
#include "receiver/model/Request.h"

namespace net {
class IRigHost;
class RigctlServer;
}  // namespace net

namespace radio {

class NetworkHost : public QObject {
    Q_OBJECT
  public:
    // Changes go to `submit` as requests from network control.
    using Submit = std::function<bool(const receiver::Request&)>;
    NetworkHost(const ReceiverState& state, const ReceiverPresence& presence, Submit submit,
                std::string identification);
    ~NetworkHost() override;

    const NetworkControlSettings& Settings() const { return m_Settings; }
    // Takes the settings as read, without starting anything.
    void Configure(const NetworkControlSettings& settings) { m_Settings = settings; }
    // Takes new settings and restarts the server with them (unchanged settings leave a
    // running server and its clients alone; a server that could not start is tried
    // again).
    void Apply(const NetworkControlSettings& settings);
    // (Re)starts the server with the current settings; a failure is told as a notice
    // and the receiver runs on without it.
    void Start();
    void Stop();
    // The running server, or null when network control is off or could not start.
    net::RigctlServer* Server() const;
    // The receiver as every network session sees it.
    net::IRigHost& Host();

  signals:
    void notice(const radio::Notice& notice);
    // New settings were taken (a view showing them follows).
    void settingsChanged(const NetworkControlSettings& settings);

  private:
    class RigHost;
    NetworkControlSettings m_Settings;
    std::unique_ptr<RigHost> m_Host;
    std::unique_ptr<net::RigctlServer> m_Server;
};

}  // namespace radio
