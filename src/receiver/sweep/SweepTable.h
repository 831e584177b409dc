#pragma once
// The last pass as a comma-separated table: one row per measured point with its
// frequency in MHz, its level in the reply decoder's unit (256 per doubling of the
// raw reading) and that level in S units (one per doubling).
#include <string>

#include "receiver/sweep/SweepEngine.h"

namespace sweep {

std::string SweepTableText(const SweepData& data);

}  // namespace sweep
