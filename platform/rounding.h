#pragma once
// Rounding as the system's numbers expect it: Round is half to even ("banker's"), Trunc cuts
// toward zero. Both saturate at the int64 range and give 0 for NaN, so a value from a file or
// database can never overflow a conversion.

#include <cstdint>

namespace plat {

int64_t Round(double v);
int64_t Trunc(double v);
// The same, saturated to int32.
int32_t Round32(double v);
int32_t Trunc32(double v);

} // namespace plat
