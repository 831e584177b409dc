/*
 * Turns an exit password into a salted hash text and checks an entered password against such a
 * text or a plain value. HashExitPassword draws a salt, derives a key and writes prefix, count,
 * salt and key as one text; VerifyExitPassword has ParseHash take that text apart, derives a key
 * from the entered password with the stored salt and count, and compares the two. Both derive
 * through Pbkdf2Sha256, so changing its result would stop hashes already stored from matching.
 */
#include "services/settings/ExitPassword.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/text/CNumbers.h"

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;  // one SHA-256 block of output

QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// PBKDF2-HMAC-SHA-256 for a 32-byte key (a single output block).
QByteArray Pbkdf2Sha256(std::string_view password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, Bytes(password));
    QByteArray block = salt;
    // The block number 1 as four big-endian bytes, which PBKDF2 appends to the salt in the first
    // round.
    block.append(static_cast<char>(0));
    block.append(static_cast<char>(0));
    block.append(static_cast<char>(0));
    block.append(static_cast<char>(1));
    mac.addData(block);
    QByteArray u = mac.result();
    QByteArray key = u;
    // Starts at 1 because the first round is done above: with iterations 1 the key is that first
    // result unchanged.
    for (int i = 1; i < iterations; ++i) {
        // Clears the message but keeps the password as key, so each round authenticates just the
        // previous round's result.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < kKeyBytes; ++j)
            key[j] = static_cast<char>(key[j] ^ u[j]);
    }
    return key;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Strict hex: an even number of hex digits, nothing else.
bool ParseHex(std::string_view s, QByteArray& out) {
    if (s.empty() || s.size() % 2 != 0)
        return false;
    // QByteArray::fromHex skips characters that are not hex digits, so without this check a
    // damaged text would still decode to something.
    if (!std::all_of(s.begin(), s.end(), IsHexDigit))
        return false;
    out = QByteArray::fromHex(Bytes(s));
    return true;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Fills out field by field as it goes, so out is meaningful only when this returns true.
bool ParseHash(std::string_view stored, ParsedHash& out) {
    if (!IsExitPasswordHash(stored))
        return false;
    std::string_view rest = stored.substr(kExitPasswordHashPrefix.size());
    const size_t d1 = rest.find('$');
    if (d1 == std::string_view::npos)
        return false;
    const std::string_view count = rest.substr(0, d1);
    rest = rest.substr(d1 + 1);
    const size_t d2 = rest.find('$');
    if (d2 == std::string_view::npos)
        return false;
    const std::string_view salt = rest.substr(0, d2);
    // Takes all that is left, so a further '$' lands in the key and fails the hex check.
    const std::string_view key = rest.substr(d2 + 1);

    // At most nine digits, checked before the conversion: 999999999 still fits a 32-bit int, and
    // the range check below then refuses it.
    if (count.empty() || count.size() > 9 ||
        !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out.iterations = text::c_atoi(count);
    if (out.iterations < 1 || out.iterations > kExitPasswordMaxIterations)
        return false;
    if (!ParseHex(salt, out.salt) || out.salt.isEmpty() || out.salt.size() > 64)
        return false;
    if (!ParseHex(key, out.key) || out.key.size() != kKeyBytes)
        return false;
    return true;
}

}  // namespace

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // volatile makes the compiler carry out each update, so the loop cannot be cut short once a
    // difference is found.
    volatile unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff = static_cast<unsigned char>(
            diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
    return diff == 0;
}

bool IsExitPasswordHash(std::string_view stored) {
    return stored.substr(0, kExitPasswordHashPrefix.size()) == kExitPasswordHashPrefix;
}

std::string HashExitPassword(std::string_view password, int iterations) {
    // Keeps the count within what ParseHash accepts, so the text made here can be verified later.
    iterations = std::clamp(iterations, 1, kExitPasswordMaxIterations);
    QByteArray salt(kSaltBytes, '\0');
    std::vector<quint32> words(kSaltBytes / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    // Spreads each 32-bit word over four salt bytes, lowest first: byte 5 is word 1 shifted right
    // by 8 bits.
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = static_cast<char>((words[static_cast<size_t>(i / 4)] >> (8 * (i % 4))) & 0xFF);
    const QByteArray key = Pbkdf2Sha256(password, salt, iterations);
    std::string out(kExitPasswordHashPrefix);
    out += std::to_string(iterations);
    out += '$';
    out += salt.toHex().toStdString();
    out += '$';
    out += key.toHex().toStdString();
    return out;
}

bool VerifyExitPassword(std::string_view entered, std::string_view stored) {
    if (IsExitPasswordHash(stored)) {
        ParsedHash parsed;
        // A malformed hash ends here and does not fall through to the plain comparison, where
        // typing the stored text itself would match.
        if (!ParseHash(stored, parsed))
            return false;
        const QByteArray key = Pbkdf2Sha256(entered, parsed.salt, parsed.iterations);
        return ConstantTimeEquals(std::string_view(key.constData(), key.size()),
                                  std::string_view(parsed.key.constData(), parsed.key.size()));
    }
    // Plain value: compare digests of equal length, so neither the position of the first
    // difference nor a length mismatch shows in the time taken.
    const QByteArray a = QCryptographicHash::hash(Bytes(entered), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(Bytes(stored), QCryptographicHash::Sha256);
    const bool digestsEqual = ConstantTimeEquals(std::string_view(a.constData(), a.size()),
                                                 std::string_view(b.constData(), b.size()));
    // The single & evaluates both sides, where && would skip the length test when the digests
    // differ.
    return digestsEqual & (entered.size() == stored.size());
}
