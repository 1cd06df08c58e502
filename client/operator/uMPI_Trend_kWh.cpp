#include "uMPI_Trend_kWh.h"

#include "thbx_htmlabel.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

TMPI_TrendLayout TMPI_Trend_kWh::Layout() {
    TMPI_TrendLayout l;
    l.iniKey = QStringLiteral("kwhrend");
    l.segTexts = false;
    l.aSelector = false;
    l.bSelector = false;
    l.details = false;
    return l;
}

TMPI_Trend_kWh::TMPI_Trend_kWh(QWidget* parent) : TMPI_Trend_MC(parent, Layout()) {
    setObjectName(QStringLiteral("TMPI_Trend_kWh"));
    FillSelectors();
    Image2->hide();
    HTMLabel1->hide();
    MPI_Trend_pp.deltaX = 10;
}

void TMPI_Trend_kWh::Show(int grupa) {
    TMPI_Trend_kWh w;
    w.grupa_nr = grupa;
    MPI_TrendRunModal(w);
}

void TMPI_Trend_kWh::FillSelectors() {
    AdvOfficeComboBox1->clear();
    AdvOfficeComboBox2->clear();
}

QString TMPI_Trend_kWh::TitleText() const {
    const QString name =
        grupa_nr >= 1 && grupa_nr <= kMaxGroupSlots ? cfg_grupa[size_t(grupa_nr)].nazwa : QString();
    return slang(617) + QLatin1Char(' ') + name;
}

bool TMPI_Trend_kWh::LoadMonth() {
    // The window has no machine of its own: data set 0 gets the energy of every ordinary
    // machine in use of the group, hour by hour; the machines' other figures are not kept, so
    // rows A and B stay empty.
    return RunLoad([this] {
        TTrendSet& sum = MPI_Trend_pp.td[0];
        MPI_Trend_pp.ClearSet(0);
        if (grupa_nr < 1 || grupa_nr > kMaxGroupSlots)
            return true;
        std::array<int32_t, kMTrendSlots> rc{};
        std::array<float, kMTrendSlots> kwh{};
        TFIBError e;
        {
            // The members' months read one moment, the statement kept prepared; the warning
            // waits until that reading has ended.
            const TFIBReportRead read;
            for (int j = 1; j <= kMaxGroupMembers; ++j) {
                const int m = cfg_grupa[size_t(grupa_nr)].lsv[size_t(j)].id;
                if (m < 1 || m > kMaxSlots || !cfg_sv[size_t(m)].use ||
                    cfg_sv[size_t(m)].FC.tryb != 0)
                    continue;
                e = MPI_Trend_pp.GetData(0, m, rm->year, rm->mc);
                if (!e.IsEmpty())
                    break;
                for (int i = 1; i < kMTrendSlots; ++i) {
                    rc[size_t(i)] += sum[size_t(i)].rc;
                    kwh[size_t(i)] += sum[size_t(i)].kwg;
                }
            }
        }
        if (!e.IsEmpty()) {
            if (HBX.D)
                HBX.D->MSG_Warning(e.text, 5);
            return false;
        }
        MPI_Trend_pp.ClearSet(0);
        for (int i = 1; i < kMTrendSlots; ++i) {
            sum[size_t(i)].rc = rc[size_t(i)];
            sum[size_t(i)].kwg = kwh[size_t(i)];
        }
        return true;
    });
}
