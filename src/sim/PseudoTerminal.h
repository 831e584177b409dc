#pragma once
// A pseudo-terminal pair in raw mode: the virtual receiver holds the master side,
// and a serial program opens the slave side's path as if it were a serial port.
#include <string>

namespace sim {

class PseudoTerminal {
  public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair. On failure returns false and says why in error.
    bool open(std::string& error);
    void close();

    bool isOpen() const { return m_master >= 0; }
    // Non-blocking, close-on-exec.
    int masterFd() const { return m_master; }
    // For example "/dev/pts/3".
    const std::string& slavePath() const { return m_slavePath; }

  private:
    int m_master = -1;
    std::string m_slavePath;
};

}  // namespace sim
