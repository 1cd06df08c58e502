#pragma once
// The cycle recorder.

class TSIC_Controller {
public:
    void init();
    void Start();
};

extern TSIC_Controller SIC;
