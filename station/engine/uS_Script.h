#pragma once
// The station's control script.

#include <QtCore/QString>

class TS_Script {
public:
    // Compiles the script text; false with the message when it does not compile.
    bool Compile(const QString& text, QString* message);
    void TimerEnable(bool on) { timer_on = on; }
    bool timer_on = false;
};

extern TS_Script S_Script;
