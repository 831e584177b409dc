#pragma once
// Which clients the network control server serves: always programs on this computer
// (the loopback or one of its own addresses), and others only from the addresses and subnets the
// operator lists.
#include <QHostAddress>
#include <QString>
#include <utility>
#include <vector>

namespace net {

class PeerAccess {
  public:
    // Parses a list of addresses and subnets separated by commas or blanks
    // ("192.168.1.20, 10.0.0.0/8, fd00::/8"). On a malformed entry returns false and
    // names it in error; the list is then left unchanged.
    bool Parse(const QString& list, QString* error);

    // The loopback and this computer's own addresses, and any address within a listed
    // subnet.
    bool Allowed(const QHostAddress& peer) const;

  private:
    std::vector<std::pair<QHostAddress, int>> m_subnets;
};

}  // namespace net
