#pragma once
// The exit password is a secret. The settings file may hold it as a salted hash
//   $varnel-pbkdf2-sha256$<iterations>$<salt hex>$<key hex>
// (PBKDF2 with HMAC-SHA-256, 16 random salt bytes, a 32-byte key), produced by
// HashExitPassword (the program offers it as `varnel --hash-password`). A plain value,
// as older files hold, keeps working. Comparisons take the same time wherever the
// texts differ and whether or not their lengths match.
#include <string>
#include <string_view>

inline constexpr std::string_view kExitPasswordHashPrefix = "$varnel-pbkdf2-sha256$";
inline constexpr int kExitPasswordIterations = 200000;
// Stored iteration counts outside 1..kExitPasswordMaxIterations are refused, so a
// hand-edited count cannot hang the exit.
inline constexpr int kExitPasswordMaxIterations = 5000000;

// A new salted hash text for password (iterations taken within 1..max).
std::string HashExitPassword(std::string_view password, int iterations = kExitPasswordIterations);

// The text starts with the hash prefix (it is then never compared as a plain value).
bool IsExitPasswordHash(std::string_view stored);

// True when entered matches stored: a hash text is checked by deriving the key again
// from entered; any other text is compared exactly (letter case counts). A text that
// carries the prefix but is malformed matches nothing.
bool VerifyExitPassword(std::string_view entered, std::string_view stored);

// Byte comparison whose time depends only on the lengths, never on where the texts
// differ. Texts of different lengths are unequal.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
