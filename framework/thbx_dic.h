#pragma once
// Framework part: database dictionaries.

class THBX_DIC {
public:
    THBX_DIC() = default;
    virtual ~THBX_DIC() = default;
};
