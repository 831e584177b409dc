#include "sim/FilterCodes.h"

#include "receiver/protocol/FilterTable.h"

namespace sim {

int bandwidthForFilterCode(uint8_t code) {
    // Row 0 is "no filter" and carries code 0, which belongs to the 6 kHz filter.
    for (int row = 1; row < radiolink::kFilterRows; ++row) {
        const radiolink::filter& f = radiolink::MasterFilterList_TXOstrel[row];
        if ((f.code & 0xFF) == code)
            return f.bandwidth;
    }
    return 0;
}

}  // namespace sim
