// libFuzzer entry for the list of admitted network peers (built only with clang and
// -DVARNEL_FUZZ=ON): any text as the list. A list is taken only when each of its
// entries is taken on its own, and an entry admits IPv4 clients only when it is an IPv4
// address or subnet or an IPv4-mapped one: nothing is widened to all of IPv4.
#include <QHostAddress>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "services/network/PeerAccess.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool AdmitsIPv4(const net::PeerAccess& access) {
    for (const char* peer : {"8.8.8.8", "198.51.100.1", "10.0.0.1", "0.0.0.1", "255.255.255.254"})
        if (access.Allowed(QHostAddress(QString::fromLatin1(peer))))
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString list =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    net::PeerAccess whole;
    const bool taken = whole.Parse(list, nullptr);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    bool everyEntry = true;
    for (const QString& entry : list.split(separators, Qt::SkipEmptyParts)) {
        net::PeerAccess one;
        if (!one.Parse(entry, nullptr)) {
            everyEntry = false;
            continue;
        }
        if (AdmitsIPv4(one))
            Require(!entry.contains(QLatin1Char(':')) ||
                    entry.contains(QLatin1String("ffff"), Qt::CaseInsensitive));
    }
    Require(taken == everyEntry);
    return 0;
}
