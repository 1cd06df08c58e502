#pragma once
// The master configuration set: the one object through which programs load and store the
// plant model.

class TQMES_CFG_Set {
public:
    // Loads the text and fills the global configuration tables; false when nothing was read.
    bool LoadConfig();
};

extern TQMES_CFG_Set MES_CFG_Set;
