// A call-book library for tests: answers from a script keyed on the call sign and
// remembers what it was asked. Built as a shared library with the real library's entry
// point. Built with FAKE_CALLBOOK_DECOY it answers every call with one recognisable
// record and leaves a marker file when it is loaded, so a test can tell that it was.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string g_lastLocation;
std::string g_lastCall;
int g_calls = 0;

int16_t Put(char* buffer, int16_t size, const std::string& record) {
    const size_t n = record.size() < static_cast<size_t>(size) ? record.size() : size;
    std::memcpy(buffer, record.data(), n);
    if (n < static_cast<size_t>(size)) {
        buffer[n] = '\0';
    }
    return static_cast<int16_t>(n == 0 ? 0 : n - 1);
}

#ifdef FAKE_CALLBOOK_DECOY
__attribute__((constructor)) void LeaveMarker() {
    if (std::FILE* f = std::fopen("decoy-loaded", "w")) {
        std::fclose(f);
    }
}
#endif

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t LookupCallSign(const char* location,
                                                              const char* call, int16_t size,
                                                              char* buffer) {
    ++g_calls;
    g_lastLocation = location;
    g_lastCall = call;
#ifdef FAKE_CALLBOOK_DECOY
    return Put(buffer, size, "DECOY");
#else
    const std::string c = call;
    if (c == "W1AW") {
        return Put(buffer, size,
                   "W1AW\xB6"
                   "E\xB7"
                   "C\xB8"
                   "HIRAM\xB9"
                   "PERCY\xBA"
                   "MAXIM\xBC"
                   "225 MAIN ST\xBF"
                   "NEWINGTON\xC0"
                   "CT\xC1"
                   "06111");
    }
    if (c == "NOCALL")
        return -1;
    if (c == "NODB")
        return -2;
    if (c == "IDX")
        return -3;
    if (c == "MEM")
        return -4;
    if (c == "ODD")
        return -7;
    if (c == "EDGE" || c == "BIG") {
        // EDGE: the longest record that fits (2046 bytes and its zero byte); BIG claims
        // one byte more, which would put the zero byte past the buffer.
        std::memset(buffer, 'A', size);
        return static_cast<int16_t>(c == "EDGE" ? size - 1 : size);
    }
    if (c == "HUGE") {
        std::memset(buffer, 'A', size);
        return 30000;
    }
    return -1;
#endif
}

__attribute__((visibility("default"))) const char* FakeLastLocation() {
    return g_lastLocation.c_str();
}
__attribute__((visibility("default"))) const char* FakeLastCall() {
    return g_lastCall.c_str();
}
__attribute__((visibility("default"))) int FakeCallCount() {
    return g_calls;
}
}
