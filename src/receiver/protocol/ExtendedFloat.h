#pragma once
// The extended-precision type of the tuning arithmetic: a 64-bit significand with the
// exponent range of the x87 extended format, rounding to nearest. Emulated in
// software so that every CPU computes the same tuning words.
#include <cstdint>

#include <boost/multiprecision/cpp_bin_float.hpp>

namespace radiolink {

using Extended = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void, int16_t,
                                         -16382, 16383>,
    boost::multiprecision::et_off>;

}  // namespace radiolink
