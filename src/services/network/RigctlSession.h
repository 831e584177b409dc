#pragma once
// The text protocol of network control, one connection's side: a line in, the answer
// out. Clients of the common radio-control daemon speak it (default TCP port 4532), so
// logging, decoding and scheduling programs can follow and tune the receiver while the
// program stays the one owner of the serial line.
//
// One command a line: a short name ("f") or a long one ("\get_freq") followed by its
// arguments. A get answers its values one a line, a set answers "RPRT 0", a failure
// "RPRT -n" (-1 invalid argument, -4 not implemented, -11 not available). A command
// preceded by '+', ';', '|' or ',' is answered in the extended form: the command's
// name and arguments, then "Name: value" records, then "RPRT n"; '+' ends each record
// with a new line, the others with themselves.
//
// In VFO mode (the daemon's "--vfo"), which clients that name a VFO ask for through
// \chk_vfo, every command that acts on a VFO takes the VFO as its first argument
// ("F VFOB 7100000", "m currVFO"; VFOA, VFOB, currVFO, Main or Sub) and acts on the one
// named; \chk_vfo then answers 1.
#include <string>
#include <string_view>

#include "services/network/IRigHost.h"

namespace net {

enum RigError : int {
    kRigOk = 0,
    kRigInvalid = -1,
    kRigNotImplemented = -4,
    kRigNotAvailable = -11,
};

struct RigReply {
    std::string text;      // the whole answer, possibly empty
    bool close = false;    // the client asked to end the connection
    bool changed = false;  // an operator change was made (a set that was taken)
};

class RigctlSession {
  public:
    // A signal level older than this is no longer the receiver's: "l STRENGTH" is then
    // not available rather than a frozen value.
    static constexpr int64_t kFreshSignalMs = 2000;

    explicit RigctlSession(IRigHost& host, bool vfoMode = false)
        : m_host(host), m_vfoMode(vfoMode) {}

    // One line without its '\n'; a '\r' at its end is ignored.
    RigReply Handle(std::string_view line);

    // The VFO this connection addresses (V VFOA / V VFOB).
    Vfo CurrentVfo() const { return m_vfo; }

  private:
    IRigHost& m_host;
    bool m_vfoMode;
    Vfo m_vfo = Vfo::A;
};

// The state description clients read when they connect (\dump_state, protocol 0).
const std::string& DumpState();

}  // namespace net
