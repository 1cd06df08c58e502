#pragma once
// Framework part: crash-report set-up.

class THBX_EUREKA {
public:
    THBX_EUREKA() = default;
    virtual ~THBX_EUREKA() = default;
    // Switches crash reporting on with the framework's context, or off.
    void Start() { active = true; }
    void none() {
        active = false;
        freeze_watch = false;
    }
    // The freeze watch: a report when the main thread stops answering for the time-out.
    void Eureka_AntiFreze(bool on, int seconds) {
        freeze_watch = on;
        freeze_timeout = seconds;
    }
    bool active = false;
    bool freeze_watch = false;
    int freeze_timeout = 0;
};
