#pragma once
// Framework part: photo base access.

class THBX_FotoID {
public:
    THBX_FotoID() = default;
    virtual ~THBX_FotoID() = default;
};
