#pragma once
// The facade of the maintenance system's windows as the information panels reach them. The
// maintenance link's windows are not part of this program yet: the entry records its call in
// the facade log (uMES_FacadeLog.h). One global instance, MCMMS_Factory.

class TMCMMS_Factory {
public:
    // The maintenance system's view of the machine.
    void view(int nrsv);
};

extern TMCMMS_Factory MCMMS_Factory;
