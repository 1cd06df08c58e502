#include "rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace plat {

namespace {

// 2^63: the first double past the int64 range. -2^63 itself is representable.
constexpr double kTwo63 = 9223372036854775808.0;

int64_t Saturate64(double whole) {
    if (std::isnan(whole))
        return 0;
    if (whole >= kTwo63)
        return std::numeric_limits<int64_t>::max();
    if (whole < -kTwo63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}

int32_t Saturate32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// nearbyint follows the current rounding mode; a library that changed it must not change
// how our numbers round, so the mode is forced for the call and put back.
double NearestEven(double v) {
    const int mode = std::fegetround();
    if (mode == FE_TONEAREST)
        return std::nearbyint(v);
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

} // namespace

int64_t Round(double v) {
    if (std::isnan(v))
        return 0;
    return Saturate64(NearestEven(v));
}

int64_t Trunc(double v) {
    if (std::isnan(v))
        return 0;
    return Saturate64(std::trunc(v));
}

int32_t Round32(double v) {
    return Saturate32(Round(v));
}

int32_t Trunc32(double v) {
    return Saturate32(Trunc(v));
}

// 10^k is exact, so the product is rounded once; rounding keeps order and every whole number
// and half below 2^52 is a double, so the rounded product lies on the same side of each half
// as the exact one. A product that came out a half itself is settled by what fma says the
// rounding took off.
bool RoundScaled(double v, int k, uint64_t& units) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!(v >= 0) || k < 0 || k > 22)
        return false;
    const double p = v * kPow10[k];
    if (!(p < 4503599627370496.0)) // 2^52
        return false;
    const auto whole = uint64_t(p); // p is not negative: truncation is its floor
    const double frac = p - double(whole);
    bool up = frac > 0.5;
    if (frac == 0.5) {
        const double lost = std::fma(v, kPow10[k], -p);
        up = lost > 0 || (lost == 0 && (whole & 1) != 0);
    }
    units = whole + (up ? 1 : 0);
    return true;
}

} // namespace plat
