#include "base/text/CNumbers.h"

#include <locale.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace text {
namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A "C" locale object, created once and never freed (it lives for the process).
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
class ScopedCLocale {
  public:
    ScopedCLocale() : m_previous(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(m_previous); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  private:
    locale_t m_previous;
};

}  // namespace

int c_atoi(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsCSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // glibc's atoi is (int)strtol: saturate at the long range, then narrow.
    unsigned long long magnitude = 0;
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(LONG_MAX) + 1ULL : LONG_MAX;
    bool saturated = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        if (!saturated) {
            magnitude = magnitude * 10 + static_cast<unsigned>(s[i] - '0');
            if (magnitude >= limit) {
                magnitude = limit;
                saturated = true;
            }
        }
    }
    long value = negative ? static_cast<long>(0ULL - magnitude) : static_cast<long>(magnitude);
    return static_cast<int>(static_cast<unsigned long>(value) & 0xFFFFFFFFUL);
}

double c_atof(std::string_view s) {
    // strtod_l needs a terminated string; values in our files are short.
    std::string copy(s);
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

std::string c_vformat(const char* fmt, va_list args) {
    ScopedCLocale c_locale;
    char small[128];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    if (n < 0) {
        va_end(again);
        return std::string();
    }
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<size_t>(n));
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string c_format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = c_vformat(fmt, args);
    va_end(args);
    return out;
}

}  // namespace text
