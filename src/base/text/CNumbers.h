#pragma once
// Number parsing and formatting with the C library's rules, independent of the
// process locale. Qt sets the locale from the desktop environment; a desktop that
// writes a decimal comma must still read and write "14.200000" in our files.
#include <cstdarg>
#include <string>
#include <string_view>

namespace text {

// Like C atoi: leading white space skipped, optional sign, longest run of decimal
// digits; 0 when there are none. Out-of-range values wrap as glibc's atoi does.
int c_atoi(std::string_view s);

// Like C atof: leading white space skipped, longest valid floating-point prefix
// (decimal or hexadecimal, inf, nan); 0.0 when there is none. The decimal point is '.'.
double c_atof(std::string_view s);

// printf-style formatting in the C locale.
std::string c_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string c_vformat(const char* fmt, va_list args);

}  // namespace text
