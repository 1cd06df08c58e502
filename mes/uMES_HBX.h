#pragma once
// The MES start-up: turns the generic framework into the MES system (identity, database flags,
// framework start) in one call.

#include <cstdint>

class TQMES_HBX {
public:
    int32_t compile_nr = 0;

    // Runs once per program, before any database connection. Throws THBX_StartError when the
    // framework cannot prepare its folders.
    void hbx_init(int32_t cnr);
    void StationVersionSet();
    void ClientVersionSet();
    void ConstructorVersionSet();
};

extern TQMES_HBX QMES_HBX;
