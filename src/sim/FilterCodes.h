#pragma once
#include <cstdint>

namespace sim {

// Bandwidth in Hz of the filter the receiver selects for a 'W' code, 0 when no
// filter has that code.
int bandwidthForFilterCode(uint8_t code);

}  // namespace sim
