#pragma once
// What the station puts behind the control script's two seams: its counter and cycle-state
// questions go to the engine's counters and cycle timing, its commands into the engine's
// command queue, which the main thread's command handler drains as the station's own user.
//
// The queue's record has no text: a script command's text (the comment of "AddComment") does
// not travel with it, and every command runs as the station's user.

#include "uS_Script.h"

class TScriptEngineOpsS : public IScriptEngineOps {
public:
    void AddDefects(int sv, int x) override;
    void ResetPseudoTask(int sv) override;
    bool CycleState(int sv, int nr) override;
};

class TScriptCommandQueueSink : public IScriptCommandSink {
public:
    void ScriptCommand(const TScriptCommand& c) override;
};
