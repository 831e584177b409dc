/*
 * Carries a signal out of its handler into the Qt event loop: the handler writes the signal number
 * as one byte to a socket pair, and a notifier on the other end reads it and emits
 * terminationRequested. The pair belongs to the process and outlives the object.
 */
#include "app/common/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>

namespace {

// The one pipe the signal handler writes to; a handler may do nothing but write.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The write end is non-blocking, so a full buffer loses the byte instead of hanging the
    // handler.
    const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // A later object reuses the pair. If it cannot be made, m_Notifier stays null and no handler
    // is installed.
    if (g_signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
            return;
        }
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    }
    m_Notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_Notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(s, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    // From here on these signals end the process at once again.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(s, &action, nullptr);
    }
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    // One byte per activation; the notifier fires again while more are waiting.
    if (::read(g_signalPipe[0], &byte, 1) == 1) {
        emit terminationRequested(byte);
    }
}
