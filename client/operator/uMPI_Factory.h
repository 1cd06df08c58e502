#pragma once
// The facade of the information panels and monthly trends of one machine. The panels are not
// part of this program yet: each entry records its call (and logs it), so the windows that
// open them work and tests can see what was asked. One global instance, MPI_Factory.

#include <QtCore/QStringList>

class TMPI_Factory {
public:
    // "sv_panel_info 7", "Trend_MC 7", in call order.
    QStringList calls;

    void sv_panel_info(int nrsv);
    void Trend_MC(int nrsv);
};

extern TMPI_Factory MPI_Factory;
