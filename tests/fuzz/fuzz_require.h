#pragma once
// What a fuzz target's checks call: a broken promise ends the run as a crash, so libFuzzer
// keeps the input that broke it.

#include <cstdlib>

inline void Require(bool ok) {
    if (!ok)
        std::abort();
}
