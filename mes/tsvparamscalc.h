#pragma once
// Normative cycle parameters of one machine, worked out from its configuration.

class TSVPAramsCalc {
public:
    static void Calc(int nrsv);
};
