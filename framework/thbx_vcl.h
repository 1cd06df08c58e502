#pragma once
// Framework part: window styling functions.

class THBX_VCL {
public:
    THBX_VCL() = default;
    virtual ~THBX_VCL() = default;
};
