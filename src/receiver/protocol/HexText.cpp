/*
 * Formats each byte as two upper-case hex digits and a blank, the trailing blank kept; a null
 * pointer or a count of 0 or less gives an empty text.
 */
#include "receiver/protocol/HexText.h"

namespace radiolink {

std::string HexText(const uint8_t* bytes, int count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    if (bytes == nullptr || count <= 0) {
        return out;
    }
    out.reserve(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
        out.push_back(' ');
    }
    return out;
}

}  // namespace radiolink
