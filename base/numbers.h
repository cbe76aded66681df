#pragma once
// Numbers in the data files and on screen.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Reads a number like the C function atof (leading blanks, then a decimal number with an
// optional sign, fraction and exponent; text without one gives 0) and cuts it towards zero
// to a 32-bit integer. Values outside the 32-bit range give INT32_MIN, as the 32-bit
// conversion of the original platform does.
std::int32_t ReadNumber(std::string_view text);

// Reads a whole number like the C function atoi (leading blanks, an optional sign, then
// decimal digits; text without digits gives 0). Values beyond the 32-bit range are held at
// its nearest end.
std::int32_t ReadWholeNumber(std::string_view text);

// The C format "%.13g": up to 13 significant digits, no trailing zeros (2.547, 0.6, 3).
std::string FormatNumber(double value);

}  // namespace base
