#pragma once
// The monthly trend of an aggregate: the machine window without operator, order and defect
// rows and without selector B; row A offers effective work and failure, the cycles row and a
// taller energy row follow, and the description is the short one.

#include "uMPI_Trend_MC.h"

class TMPI_TrendAG_MC : public TMPI_Trend_MC {
public:
    explicit TMPI_TrendAG_MC(QWidget* parent = nullptr);

    static void Show(int nrsv);
    static TMPI_TrendLayout Layout();

protected:
    void FillSelectors() override;
    QString DescriptionOf(int slot) const override;
};
