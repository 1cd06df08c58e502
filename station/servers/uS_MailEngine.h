#pragma once
// The station's mail engine.

#include <cstdint>

class TS_MailEngine {
public:
    uint8_t mode = 0;
    // Mode 0 does nothing; 1 simulates, 2 sends.
    void Start(uint8_t amode);
};

extern TS_MailEngine MailEngine;
