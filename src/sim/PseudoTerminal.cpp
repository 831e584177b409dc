#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {
std::string failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
}  // namespace

PseudoTerminal::~PseudoTerminal() {
    close();
}

void PseudoTerminal::close() {
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_slavePath.clear();
}

bool PseudoTerminal::open(std::string& error) {
    close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        error = failure("cannot create a pseudo-terminal");
        return false;
    }
    char path[128] = {};
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, path, sizeof path)) {
        error = failure("cannot unlock the pseudo-terminal");
        ::close(master);
        return false;
    }
    // Open the slave once to put it in raw mode: no echo, no line editing, no CR/LF
    // translation, so every byte passes unchanged both ways. The settings stay with
    // the pair while the master is held. Closing it again leaves the master in the
    // same hung-up state it sees whenever the serial program closes the port, so
    // "nobody listening" looks the same before the first open as after a close.
    const int slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = failure("cannot open the pseudo-terminal");
        ::close(master);
        return false;
    }
    termios tio{};
    bool raw = tcgetattr(slave, &tio) == 0;
    if (raw) {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        cfsetispeed(&tio, B1200);
        cfsetospeed(&tio, B1200);
        raw = tcsetattr(slave, TCSANOW, &tio) == 0;
    }
    if (!raw) {
        error = failure("cannot put the pseudo-terminal in raw mode");
        ::close(slave);
        ::close(master);
        return false;
    }
    ::close(slave);
    m_master = master;
    m_slavePath = path;
    return true;
}

}  // namespace sim
