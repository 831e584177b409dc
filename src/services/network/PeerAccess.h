#pragma once
// Which clients the network control server serves: always programs on this computer
// (the loopback or one of its own addresses), and others only from the addresses and subnets the
// operator lists.
//
// An IPv4 client is judged only by the IPv4 entries and by IPv4-mapped IPv6 entries
// ("::ffff:192.168.1.0/120", a prefix of 96 or more, which is that IPv4 subnet); every other
// IPv6 entry ("::/96", "::/0" included) admits IPv6 clients only. A client that reaches a
// dual-stack socket as ::ffff:a.b.c.d is an IPv4 client (the system never takes a
// connection from such an address over IPv6), so ::ffff:127.0.0.1 is the loopback. The
// old IPv4-compatible form ::a.b.c.d is an IPv6 address like any other: ::127.0.0.1 is
// neither the loopback nor this computer, and it is served only when a listed IPv6
// subnet holds it.
#include <QHostAddress>
#include <QString>
#include <utility>
#include <vector>

namespace net {

class PeerAccess {
  public:
    // Parses a list of addresses and subnets separated by commas or blanks
    // ("192.168.1.20, 10.0.0.0/8, fd00::/8"). An address is a dotted IPv4 address of four
    // decimal numbers or an IPv6 address without a scope; a subnet adds "/" and a prefix
    // length (or, for IPv4, a contiguous netmask). On a malformed entry returns false and
    // names it in error; the list is then left unchanged. Nothing is guessed or widened.
    bool Parse(const QString& list, QString* error);

    // The loopback and this computer's own addresses, and any address within a listed
    // subnet of its own family.
    bool Allowed(const QHostAddress& peer) const;

  private:
    std::vector<std::pair<QHostAddress, int>> m_subnets;
};

}  // namespace net
