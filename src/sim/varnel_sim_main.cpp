// varnel-sim: the virtual receiver as a program of its own, for trying the control
// panel or another serial program without a receiver.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/text/CNumbers.h"
#include "base/text/ProgramVersion.h"
#include "sim/TcpLineBridge.h"
#include "sim/VirtualReceiverHost.h"

namespace {

// Printed on standard output for --help and on standard error after a bad argument. The option
// names are matched in parseArguments() and the input words in obey(), so a change in either needs
// one here.
const char kHelp[] =
    "usage: varnel-sim [--no-pacing] [--seed N] [--link PATH] [--listen [ADDRESS:]PORT]\n"
    "                  [--trace] [--help] [--version]\n"
    "\n"
    "A virtual Corvane Varnel receiver on a pseudo-terminal. The first line on\n"
    "standard output is the device path to open as the serial port. It answers the\n"
    "receiver's command set: \"X\\r\" gets a signal reading from a simulated band of\n"
    "time stations, broadcast and amateur signals, \"?\\r\" gets its version text, and\n"
    "it sends its \"DSP\" banner when switched on.\n"
    "\n"
    "  --no-pacing  take and send bytes as fast as they come (default: no faster\n"
    "               than a 1200 baud line, 10 bits a byte)\n"
    "  --seed N     seed of the readings' random variation (default 1)\n"
    "  --link PATH  keep a symbolic link at PATH naming the current device, as\n"
    "               /dev/serial/by-id/... names an adapter; open PATH as the port\n"
    "               and it survives an unplug and a plug\n"
    "  --listen [ADDRESS:]PORT\n"
    "               also serve the line as raw TCP, as ser2net would: the control\n"
    "               panel's port is then tcp://HOST:PORT. One client at a time (a new\n"
    "               one takes over). Without ADDRESS only this machine can connect\n"
    "               (127.0.0.1); 0.0.0.0 or [::] opens it to the network, with no\n"
    "               password: use an SSH tunnel or a VPN across the internet\n"
    "  --trace      write every command the receiver carries out on standard\n"
    "               error, as \"command SECONDS HEX\": the moment its last byte\n"
    "               had crossed the line (seconds of the monotonic clock) and its\n"
    "               bytes in hexadecimal\n"
    "  --help       print this text\n"
    "  --version    print the program's version\n"
    "\n"
    "Lines on standard input:\n"
    "  off     switch the receiver off: no replies at all\n"
    "  on      switch it on again: it sends its banner\n"
    "  status  show what the receiver has been told\n"
    "  unplug  the line goes away, as a pulled adapter: the device closes\n"
    "  plug    the line comes back on a new device (its path is printed on\n"
    "          standard output, and the link follows it)\n"
    "  quit    stop\n"
    "End of input does not stop it; SIGINT or SIGTERM does.\n";

// Accepts decimal digits only, so a sign, a blank or a "0x" prefix fails. The seed is written only
// on success; a rejected text leaves the caller's default in place.
bool parseSeed(const char* text, uint32_t& seed) {
    uint64_t value = 0;
    // An empty text would otherwise skip the loop and pass as seed 0.
    if (*text == '\0')
        return false;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Checked after every digit, so value is at most 4294967295 before the next multiplication
        // and the 64-bit sum cannot overflow, however long the text is. "4294967296" fails at its
        // tenth digit.
        if (value > UINT32_MAX)
            return false;
    }
    seed = static_cast<uint32_t>(value);
    return true;
}

// Strips blanks at both ends, including the carriage return of a CR LF line; a line of blanks
// gives an empty string.
std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // For " off\r" first is 1 and the last non-blank is at 3, so the length is 3 - 1 + 1 = 3.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Works on a copy that settings() takes under the host's lock, so the figures belong to one moment
// even while the serving thread carries out commands.
void printStatus(const sim::VirtualReceiverHost& host) {
    const sim::ReceiverSettings s = host.settings();
    // Attenuation is turned round into loudness: the power-up value 63 (silent) prints as 0, and 0
    // (loudest) prints as 63.
    std::cerr << text::c_format(
        "%s, %.6f MHz, BFO %+d Hz, filter %d Hz, mode %c, AGC %c, volume %d, line %d; "
        "%llu commands, %llu signal requests, %llu bytes discarded\n",
        host.powered() ? "on" : "off", s.centreMHz, s.bfoOffsetHz, s.bandwidthHz, s.mode, s.agc,
        63 - s.volumeAttenuation, 63 - s.lineAttenuation,
        static_cast<unsigned long long>(s.commands),
        static_cast<unsigned long long>(s.signalRequests),
        static_cast<unsigned long long>(s.discardedBytes));
}

// One line per command, written at once so that it never mixes with the other
// lines on standard error (they come from another thread).
void traceCommand(const std::string& command, std::chrono::steady_clock::time_point at) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    // Whole seconds, then the remainder cut down to microseconds: 12'005'678'901 ns gives
    // "12.005678". The zero padding matters, since without it the fraction would read "12.5678".
    std::string line =
        text::c_format("command %lld.%06lld", static_cast<long long>(ns.count() / 1'000'000'000),
                       static_cast<long long>(ns.count() % 1'000'000'000 / 1000));
    // Going through uint8_t keeps a byte of 0x80 or more at two digits; where char is signed, a
    // direct cast would print F0 as FFFFFFF0.
    for (char c : command)
        line += text::c_format(" %02X", static_cast<unsigned>(static_cast<uint8_t>(c)));
    line += '\n';
    // A failed write costs only the trace line: the model has already carried out the command when
    // this callback runs.
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
}

// Returns false on "quit".
bool obey(const std::string& line, sim::VirtualReceiverHost& host) {
    const std::string command = trimmed(line);
    if (command == "quit")
        return false;
    if (command == "off") {
        host.setPowered(false);
        std::cerr << "receiver off\n";
    } else if (command == "on") {
        // Switching on a receiver that is already on changes nothing in the host, so no second
        // banner is sent, though the message below still appears.
        host.setPowered(true);
        std::cerr << "receiver on\n";
    } else if (command == "status") {
        printStatus(host);
    } else if (command == "unplug") {
        // Ends the serving thread and closes the device, but the model lives on in the host, so
        // "status" still works and a later "plug" finds the same settings.
        host.unplug();
        std::cerr << "line unplugged\n";
    } else if (command == "plug") {
        std::string error;
        if (host.plug(&error)) {
            // Standard output carries the device paths and std::endl flushes each one, so a
            // program reading it through a pipe learns the path at once. If the line was never
            // unplugged, plug() succeeds without doing anything and the current path is printed
            // again.
            std::cout << host.devicePath() << std::endl;
            std::cerr << "line plugged\n";
        } else {
            // Not fatal: the line stays unplugged and "plug" can be tried again.
            std::cerr << "varnel-sim: " << error << "\n";
        }
    } else if (!command.empty()) {
        std::cerr << "unknown command \"" << command
                  << "\" (off, on, status, unplug, plug, quit)\n";
    }
    return true;
}

// Reads the command line into options. Returns -1 to go on, or the exit status of a
// run that ends here (after the help text, or on a bad argument).
int parseArguments(int argc, char** argv, sim::VirtualReceiverHost::Options& options,
                   std::string& listen) {
    // Arguments take effect from left to right, so a repeated option overrides the earlier one,
    // and --help or --version ends the run before later arguments are looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (arg == "--version") {
            std::cout << "varnel-sim " << text::ProgramVersion() << "\n";
            return 0;
        } else if (arg == "--no-pacing") {
            options.pacing = false;
        } else if (arg == "--seed" && i + 1 < argc && parseSeed(argv[i + 1], options.seed)) {
            // parseSeed() has already stored the value while the condition was tested; this only
            // steps over it.
            ++i;
        } else if (arg == "--link" && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.linkPath = argv[++i];
        } else if (arg == "--listen" && i + 1 < argc && argv[i + 1][0] != '\0') {
            listen = argv[++i];
        } else if (arg == "--trace") {
            // The host calls this from its serving thread, not from the thread that reads standard
            // input.
            options.onCommand = traceCommand;
        } else {
            // Also reached when --seed, --link or --listen lacks a usable value, because that
            // check is part of their conditions. The message then names the option, not the value.
            std::cerr << "varnel-sim: bad argument \"" << arg << "\"\n\n" << kHelp;
            return 2;
        }
    }
    return -1;
}

// A descriptor that becomes readable on SIGINT or SIGTERM, or -1 (said on standard
// error). The signals are taken through it; blocking them before the serving thread
// starts keeps them away from that thread too.
int openStopSignals() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Without the block, the default action of either signal would end the process before the
    // descriptor could report it, and the link and the device would not be tidied up.
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) != 0) {
        std::cerr << "varnel-sim: cannot block signals\n";
        return -1;
    }
    const int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signals < 0) {
        std::cerr << "varnel-sim: signalfd: " << std::strerror(errno) << "\n";
        return -1;
    }
    return signals;
}

// Obeys the complete lines in pending and drops them. Returns false on "quit".
bool obeyCompleteLines(std::string& pending, sim::VirtualReceiverHost& host) {
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        const bool goOn = obey(pending.substr(0, end), host);
        // Removed whatever the outcome. With "off\nsta" pending, "off" is obeyed and "sta" waits
        // for the rest of its line.
        pending.erase(0, end + 1);
        if (!goOn)
            return false;
    }
    // Only an unfinished line can be left here, so this bounds the memory that input without a
    // newline can take.
    if (pending.size() > 4096)
        pending.clear();  // no command is that long
    return true;
}

// Takes lines from standard input until "quit" or a stop signal. The receiver goes on
// serving after the end of input.
void serveUntilStopped(sim::VirtualReceiverHost& host, int signals, sim::TcpLineBridge* bridge) {
    std::string pending;
    bool inputOpen = true;
    std::string served = host.devicePath();
    std::vector<pollfd> fds;
    for (;;) {
        // Rebuilt on every round because the bridge's descriptors come and go. The first two
        // places are fixed: poll() ignores a negative descriptor, so after the end of input the -1
        // keeps index 1 occupied and the bridge's entries still start at 2.
        fds.assign({{signals, POLLIN, 0}, {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}});
        if (bridge)
            bridge->AddPollFds(fds);
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Comes before any input line is obeyed: the results in fds belong to the descriptors just
        // polled, and Attach() below may open another device.
        if (bridge)
            bridge->Handle(fds, 2);
        // The signal is never read from the descriptor; its arrival alone ends the loop.
        if (fds[0].revents & POLLIN)
            break;
        if (inputOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[256];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A closed input stays readable for good, so polling it further would make the
                // loop spin.
                inputOpen = false;  // keep serving
                continue;
            }
            pending.append(buf, static_cast<size_t>(n));
            if (!obeyCompleteLines(pending, host))
                break;
            // Plugged in again on a new device: the network side follows it.
            if (bridge && !host.devicePath().empty() && host.devicePath() != served) {
                std::string error;
                served = host.devicePath();
                if (!bridge->Attach(served, error))
                    std::cerr << "varnel-sim: " << error << "\n";
            }
        }
    }
}

}  // namespace

// Signals are blocked first, then the host starts its thread, then the optional bridge opens the
// host's device, and only then is the path announced. The bridge is declared after the host, so on
// every return it is destroyed first.
int main(int argc, char** argv) {
    sim::VirtualReceiverHost::Options options;
    std::string listen;
    // Only -1 means go on; 0 and 2 are exit statuses.
    if (const int status = parseArguments(argc, argv, options, listen); status >= 0)
        return status;

    const int signals = openStopSignals();
    if (signals < 0)
        return 1;
    ::signal(SIGPIPE, SIG_IGN);

    sim::VirtualReceiverHost host(options);
    std::string error;
    if (!host.start(&error)) {
        std::cerr << "varnel-sim: " << error << "\n";
        return 1;
    }
    std::unique_ptr<sim::TcpLineBridge> bridge;
    if (!listen.empty()) {
        bridge = std::make_unique<sim::TcpLineBridge>();
        // Attach() is skipped when Listen() fails, so error describes the first failure. On this
        // early return the host's destructor stops the thread and removes the link.
        if (!bridge->Listen(listen, error) || !bridge->Attach(host.devicePath(), error)) {
            std::cerr << "varnel-sim: " << error << "\n";
            return 1;
        }
    }
    // Comes after every step that can fail, so a path on standard output means that the line, and
    // the network side if asked for, is ready.
    std::cout << host.devicePath() << std::endl;  // flushed: the caller waits for it
    if (bridge)
        std::cerr << "serving the line on " << bridge->address() << "\n";

    serveUntilStopped(host, signals, bridge.get());
    // SIGINT and SIGTERM are still blocked here, so a second one cannot cut the clean-up short.
    // The destructor calls stop() again, which then finds no thread to join and no pipe to close.
    host.stop();
    ::close(signals);
    return 0;
}
