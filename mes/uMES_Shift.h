#pragma once
// The shift calendar.

class TMes_shift {
public:
    // Restores the saved shift state.
    void zdysku();
};

extern TMes_shift mes_shift;
