#pragma once
// The monthly energy of a group ("Mieszięczne zużycie energii dla grupy: ..."): the machine
// window without selectors, status picture and description, whose hours carry the energy of
// the group's ordinary machines in use summed hour by hour. Rows A and B stay empty.

#include "uMPI_Trend_MC.h"

class TMPI_Trend_kWh : public TMPI_Trend_MC {
public:
    explicit TMPI_Trend_kWh(QWidget* parent = nullptr);

    static void Show(int grupa);
    static TMPI_TrendLayout Layout();

    int32_t grupa_nr = 0;

    bool LoadMonth() override;

protected:
    QString TitleText() const override;
    void FillSelectors() override;
};
