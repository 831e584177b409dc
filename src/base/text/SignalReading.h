#pragma once
// A signal reading in the receiver's logarithmic unit (256 per doubling of the reading,
// about 6 dB, one S unit; 2304 is S9) as the meter tells it: "S7", "S9", "S9 +20 dB".
// The desktop meter's spoken value and the web panel's meter say the same words.
#include <string>

namespace text {

std::string SignalReadingText(long level);

}  // namespace text
