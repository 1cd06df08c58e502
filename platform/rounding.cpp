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

} // namespace plat
