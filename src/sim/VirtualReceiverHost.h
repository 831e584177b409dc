#pragma once
// The virtual receiver served on a pseudo-terminal from a thread of its own, so it
// keeps answering while the control panel's user-interface thread is busy or shows a
// modal dialog. Start it, open devicePath() with the ordinary serial code, and
// destroy it to stop.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/PseudoTerminal.h"
#include "sim/ReceiverModel.h"
#include "sim/SimulatedBand.h"

namespace sim {

class VirtualReceiverHost {
  public:
    struct Options {
        // Take and send bytes no faster than a serial line at this speed would
        // (10 bits a byte). Off: as fast as the pseudo-terminal goes.
        bool pacing = true;
        int baud = 1200;
        // Seed of the readings' random variation; the same seed and the same
        // commands give the same readings.
        uint32_t seed = 1;
        SimulatedBand band = SimulatedBand::standard();
        // When set, a symbolic link at this path names the current device (as
        // /dev/serial/by-id/... does for an adapter), made at start and at every plug,
        // removed when the line is unplugged or the host stops. An existing file that
        // is not a symbolic link is never replaced.
        std::string linkPath;
        // When set, called from the serving thread with every well-formed command the
        // receiver carries out and the moment its last byte had crossed the line (a
        // trace of what reached the receiver, and when). It must not call back into
        // the host.
        std::function<void(const std::string& command, std::chrono::steady_clock::time_point at)>
            onCommand;
    };

    VirtualReceiverHost();
    explicit VirtualReceiverHost(Options options);
    ~VirtualReceiverHost();
    VirtualReceiverHost(const VirtualReceiverHost&) = delete;
    VirtualReceiverHost& operator=(const VirtualReceiverHost&) = delete;

    // Creates the pseudo-terminal and starts serving, powered on (no banner: the
    // receiver was on before anyone listened). On failure returns false and, when
    // error is given, says why.
    bool start(std::string* error = nullptr);
    // Stops serving and closes the pseudo-terminal; the destructor does this too.
    void stop();

    // The line goes away, as when an adapter is pulled: the pseudo-terminal closes
    // (the other side sees a hang-up) and the link, if any, is removed. The receiver
    // keeps its power and settings.
    void unplug();
    // The line comes back on a new pseudo-terminal (and the link, if any, names it);
    // a half-received command is forgotten. Returns false and says why on failure.
    bool plug(std::string* error = nullptr);
    bool running() const { return m_thread.joinable(); }

    // The path to open as the serial port, for example "/dev/pts/3"; empty before
    // start().
    std::string devicePath() const;

    // Off: no replies at all and input ignored, as a receiver without power. On
    // after off: power-up settings and the "DSP" banner. Safe from any thread.
    void setPowered(bool on);
    bool powered() const { return m_powered.load(); }

    // Snapshot of what the receiver has been told.
    ReceiverSettings settings() const;
    // Replace the signals it hears, from any thread.
    void setBand(SimulatedBand band);

  private:
    void serve();
    void wake();
    bool makeLink(std::string& why);
    void removeLink();

    Options m_options;
    PseudoTerminal m_pty;
    std::thread m_thread;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_powered{true};

    mutable std::mutex m_mutex;  // guards everything below
    ReceiverModel m_model;
    std::vector<bool> m_powerRequests;  // switches the line has yet to follow
    std::string m_banner;
};

}  // namespace sim
