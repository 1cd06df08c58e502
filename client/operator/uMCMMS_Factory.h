#pragma once
// The facade of the maintenance link's windows: the maintenance database's view of one machine
// and its failure report form. The windows live in the tools library above this one, which
// installs them; until then an entry records its call in the facade log (uMES_FacadeLog.h).
// One global instance, MCMMS_Factory, holding no state; main thread only, every entry modal.

#include <memory>

class TMCMMS_Windows {
public:
    virtual ~TMCMMS_Windows() = default;
    virtual void View(int nrsv);
    virtual void Report(int nrsv);
};

class TMCMMS_Factory {
public:
    TMCMMS_Factory();
    ~TMCMMS_Factory();

    void InstallWindows(std::unique_ptr<TMCMMS_Windows> w);
    // The maintenance system's view of the machine.
    void view(int nrsv);
    // The failure report form of the machine.
    void zglos(int nrsv);

private:
    std::unique_ptr<TMCMMS_Windows> windows_;
};

extern TMCMMS_Factory MCMMS_Factory;
