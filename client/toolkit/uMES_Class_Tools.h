#pragma once
// The blink clock of the client panels: each panel that draws blinking elements owns one,
// advances it once per tick of its display timer and hands it to the drawing routines, which
// draw a blinking element only in one phase.

#include <cstdint>

struct TBlinkFlag {
    bool fast = false;  // flips on every tick
    bool slow = false;  // flips on every third tick
    uint8_t count4 = 0; // 0, 1, 2, 3 in turn
    int32_t nrc = 0;    // display settings the panel keeps with the phases
    int32_t zoom = 0;
    uint8_t viewStatMode = 0;
    bool view_info = false;
    int32_t lc = 0; // ticks of the slow phase

    void Test() {
        fast = !fast;
        if (++lc > 2) {
            lc = 0;
            slow = !slow;
        }
        if (++count4 > 3)
            count4 = 0;
    }
};
