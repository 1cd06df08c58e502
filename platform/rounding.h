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

// 10^0 .. 10^18.
inline constexpr uint64_t kPow10U[] = {1ull,
                                       10ull,
                                       100ull,
                                       1000ull,
                                       10000ull,
                                       100000ull,
                                       1000000ull,
                                       10000000ull,
                                       100000000ull,
                                       1000000000ull,
                                       10000000000ull,
                                       100000000000ull,
                                       1000000000000ull,
                                       10000000000000ull,
                                       100000000000000ull,
                                       1000000000000000ull,
                                       10000000000000000ull,
                                       100000000000000000ull,
                                       1000000000000000000ull};

// v * 10^k (v >= 0, k 0..22) rounded to the nearest whole number exactly, a tie to the even
// one: the units the decimal digits of the double give, as to_chars rounds them. False when
// the product is 2^52 or more (or v or k is outside its range).
bool RoundScaled(double v, int k, uint64_t& units);

} // namespace plat
