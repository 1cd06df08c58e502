#pragma once
// Framework part: in-memory phrase lists.

class THBX_LDICT {
public:
    THBX_LDICT() = default;
    virtual ~THBX_LDICT() = default;
};
