#pragma once
// Bytes as the traffic monitor and the communications log show them: "%02hX " for
// every byte, so "4E 5D BF 1A A9 55 4F 0D " for a tuning command.
#include <cstdint>
#include <string>

namespace radiolink {

std::string HexText(const uint8_t* bytes, int count);
inline std::string HexText(const char* bytes, int count) {
    return HexText(reinterpret_cast<const uint8_t*>(bytes), count);
}

}  // namespace radiolink
