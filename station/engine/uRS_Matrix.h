#pragma once
// The concentrator-link manager: up to eight RS-232 links or their simulators.

class TPortsMenager {
public:
    // Reads the links' settings (main window creation).
    void Init();
    // Opens the links (start-up step "init RS ports").
    void Start();
    bool started = false;
};

extern TPortsMenager PortsMenager;
