/*
 * Levels up to 2304 round down to an S unit (2303 gives S8); higher ones become whole decibels
 * over S9.
 */
#include "base/text/SignalReading.h"

#include <algorithm>
#include <cmath>

namespace text {

std::string SignalReadingText(long level) {
    if (level <= 2304) {
        return "S" + std::to_string(std::max<long>(0, level / 256));
    }
    const long db = std::lround((level - 2304) * 6.0206 / 256.0);
    return db == 0 ? std::string("S9") : "S9 +" + std::to_string(db) + " dB";
}

}  // namespace text
