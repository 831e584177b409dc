/*
 * Turns the plot's column array into comma-separated text with one row per measured point.
 */
#include "receiver/sweep/SweepTable.h"

#include "base/text/CNumbers.h"

namespace sweep {

std::string SweepTableText(const SweepData& data) {
    std::string text = "Frequency (MHz),Level,S units\r\n";
    const int pix = data.g_pix > 0 ? data.g_pix : 1;
    // Each point fills pix columns, so stepping by pix reads it once.
    for (int column = 0; column < data.fullindex && column < kColumns; column += pix) {
        const unsigned level = data.Sarray[column];
        text +=
            text::c_format("%.6f,%u,%.2f\r\n", data.ColumnFrequency(column), level, level / 256.0);
    }
    return text;
}

}  // namespace sweep
