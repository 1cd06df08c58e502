#pragma once
// Framework part: debug console writer.

class THBX_DEBUGER {
public:
    // Starts the console writer (called by Start when the program asks for it).
    void Init() { active = true; }
    void Stop() { active = false; }
    bool active = false;

public:
    THBX_DEBUGER() = default;
    virtual ~THBX_DEBUGER() = default;
};
