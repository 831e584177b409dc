// Network control's cost per answer: the protocol alone, and a real client on the
// loopback against the server running its own event loop in another thread, with the
// CPU time that thread spends per answer. Clients polling f, m and l STRENGTH ten
// times a second each ask 30 answers a second; the "cpu_pct_per_poller" counter is
// the share of one core such a client costs.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <string>

#include "services/network/FakeRigHost.h"
#include "services/network/RigctlServer.h"
#include "services/network/RigctlSession.h"

namespace {

void BM_SessionAnswer(benchmark::State& s, const char* line) {
    FakeRigHost host;
    net::RigctlSession session(host);
    size_t bytes = 0;
    for (auto _ : s) {
        bytes += session.Handle(line).text.size();
    }
    benchmark::DoNotOptimize(bytes);
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK_CAPTURE(BM_SessionAnswer, get_freq, "f");
BENCHMARK_CAPTURE(BM_SessionAnswer, get_mode, "m");
BENCHMARK_CAPTURE(BM_SessionAnswer, get_level_strength, "l STRENGTH");
BENCHMARK_CAPTURE(BM_SessionAnswer, extended_get_mode, "+\\get_mode");
BENCHMARK_CAPTURE(BM_SessionAnswer, set_freq, "F 14200000");
BENCHMARK_CAPTURE(BM_SessionAnswer, dump_state, "\\dump_state");
BENCHMARK_CAPTURE(BM_SessionAnswer, unknown, "\\get_rig_info_extended");

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "net_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The server with its own event loop, as the program's GUI thread runs it.
class ServerThread : public QThread {
  public:
    void run() override {
        FakeRigHost host;
        net::RigctlServer server(host);
        NetworkControlSettings settings;
        settings.port = 0;
        if (server.Start(settings, nullptr)) {
            pthread_getcpuclockid(pthread_self(), &m_clock);
            m_port = server.Port();
        } else {
            m_port = 1;  // tells the waiting side it failed
        }
        exec();
    }
    quint16 WaitPort() {
        while (m_port.load() == 0) {
            QThread::msleep(1);
        }
        return m_port;
    }
    double CpuSeconds() const {
        timespec t{};
        clock_gettime(m_clock, &t);
        return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
    }

  private:
    std::atomic<quint16> m_port{0};
    clockid_t m_clock{};
};

int ConnectBlocking(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Reads until `lines` new lines have arrived.
bool ReadLines(int fd, int lines) {
    char buf[65536];
    while (lines > 0) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            return false;
        }
        for (ssize_t i = 0; i < n; ++i) {
            lines -= buf[i] == '\n';
        }
    }
    return true;
}

// batch commands "f" written at once, then their answers read: batch 1 is a client
// waiting for each answer, as polling clients do.
void BM_ServerLoopback(benchmark::State& s) {
    App();
    const int batch = static_cast<int>(s.range(0));
    ServerThread thread;
    thread.start();
    const quint16 port = thread.WaitPort();
    const int fd = port > 1 ? ConnectBlocking(port) : -1;
    if (fd < 0) {
        s.SkipWithError("the server did not start");
        thread.quit();
        thread.wait();
        return;
    }
    std::string request;
    for (int i = 0; i < batch; ++i) {
        request += "f\n";
    }
    ReadLines(fd, 0);
    const double cpuBefore = thread.CpuSeconds();
    for (auto _ : s) {
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(request.size()) ||
            !ReadLines(fd, batch)) {
            s.SkipWithError("the connection broke");
            break;
        }
    }
    const double cpu = thread.CpuSeconds() - cpuBefore;
    const double answers = static_cast<double>(s.iterations()) * batch;
    s.SetItemsProcessed(static_cast<int64_t>(answers));
    s.counters["server_cpu_us_per_answer"] = answers > 0 ? cpu / answers * 1e6 : 0.0;
    s.counters["cpu_pct_per_poller"] = answers > 0 ? cpu / answers * 30 * 100 : 0.0;
    ::close(fd);
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_ServerLoopback)->Arg(1)->Arg(100)->UseRealTime();

}  // namespace
