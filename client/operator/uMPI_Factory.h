#pragma once
// The facade of the information panels and monthly trends of one machine. The panels are not
// part of this program yet: each entry records its call in the facade log (uMES_FacadeLog.h),
// so the windows that open them work and tests can see what was asked. One global instance,
// MPI_Factory.

class TMPI_Factory {
public:
    void sv_panel_info(int nrsv);
    void Trend_MC(int nrsv);
};

extern TMPI_Factory MPI_Factory;
