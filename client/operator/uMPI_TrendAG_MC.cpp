/*
 * Adapts the shared monthly trend window through a layout record, its own selector entries and a
 * shorter cursor description; loading and drawing stay with the base class. Show builds the window
 * on the stack and runs it modally.
 */
#include "uMPI_TrendAG_MC.h"

#include "uHBX_CORE.h"

#include <QtWidgets/QComboBox>

TMPI_TrendLayout TMPI_TrendAG_MC::Layout() {
    TMPI_TrendLayout l;
    l.iniKey = QStringLiteral("mtrendag");
    l.opRows = false;
    l.aTop = 121, l.aHeight = 79, l.aBase = 200;
    l.bTop = 206, l.bHeight = 79, l.bBase = 285;
    l.bSelector = false;
    l.brakiFrame = 0, l.brakiFill = 0;
    l.eTop = 292, l.eHeight = 153, l.eBase = 445;
    l.oStatus0 = 2, l.oStatus1 = 12, l.oOp = 0, l.oTask = 0, l.oA = 35, l.oB = 55;
    l.oDefects = false;
    return l;
}

TMPI_TrendAG_MC::TMPI_TrendAG_MC(QWidget* parent) : TMPI_Trend_MC(parent, Layout()) {
    setObjectName(QStringLiteral("TMPI_TrendAG_MC"));
    // While the base constructor runs, a virtual call cannot reach this override, so the selectors
    // are filled here.
    FillSelectors();
}

void TMPI_TrendAG_MC::Show(int nrsv) {
    TMPI_TrendAG_MC w;
    w.nrsv = nrsv;
    MPI_TrendRunModal(w);
}

void TMPI_TrendAG_MC::FillSelectors() {
    // Keeps refilling from firing the box's change signals.
    QSignalBlocker b1(AdvOfficeComboBox1);
    AdvOfficeComboBox1->clear();
    AdvOfficeComboBox1->addItems({slang(216), slang(215)});
    AdvOfficeComboBox1->setCurrentIndex(0);
    AdvOfficeComboBox2->clear();
}

QString TMPI_TrendAG_MC::DescriptionOf(int slot) const {
    return MPI_Trend_pp.cursor_data_html_ag(0, nrsv, slot);
}
