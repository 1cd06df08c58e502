/*
 * Shows one operator's results for the range chosen in the selector. The constructor stacks the
 * summary, two pictures, the machine list and the events; each Refresh builds a new request in hd,
 * loads it, draws from hd and ends with the events. The request stays in hd afterwards, and the
 * event list takes its range from there.
 */
#include "uMRP_B_OP.h"

#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_DB_TUTable.h"
#include "uMES_EV.h"
#include "uMRP_Factory.h"
#include "uMRP_tool.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTableWidget>

TMRP_B_OP::TMRP_B_OP(QWidget* parent) : TMRP_B_Form(parent, QStringLiteral("rbrop")) {
    setObjectName(QStringLiteral("TMRP_B_OP"));
    sg1 = AddGrid("sg1", QString());
    Image_st = AddImage("Image_st",
                        QStringLiteral("Uwaga – suma czasów wszystkich maszyn obsługiwanych przez "
                                       "operatora"));
    Image_oee = AddImage("Image_oee", QStringLiteral("Uwaga – wskaźniki wyliczone z sumy czasów "
                                                     "wszystkich maszyn obsługiwanych przez "
                                                     "operatora"));
    sg_op = AddGrid("sg_op", QStringLiteral("Obsługiwane maszyny"));
    sg_op->setFixedWidth(1000);
    AddEvents(TMES_EV::kMachines);
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);
}

void TMRP_B_OP::BuildForm() {
    title_bar->Caption(QStringLiteral("Raport operatora"));
}

void TMRP_B_OP::Refresh() {
    ++refreshes;
    const QString name = MES_DB_TUTable.FindUserAsString(id_op);
    // The request starts empty each time, so nothing of the previous refresh remains. For that
    // reason the range is taken from the selector again further down, before any data is loaded.
    hd.RQ = TRQuest{};
    // No single machine is asked for: the operator alone selects the data, and his machines are
    // summed.
    hd.RQ.nrsv = 0;
    hd.RQ.id_operator = id_op;
    hd.RQ.use_sr = false;
    hd.OEE_Podstawa();
    MRP_tool.MultiDTtoHD(*multiDT, hd);
    HTMLabel_head->SetHTML(QStringLiteral("Operator ") + name.toHtmlEscaped());
    // Gives the new heading a chance to appear before the loading starts.
    TFIBReportRead::ProcessEvents();
    hd.Ticks_Start();
    hd.GetAllData(false);
    hd.GetOperatorsSV();

    // Valid only after GetAllData, since the texts are made from the counters in hd.cc.
    const TSVCountersPBText& pb = hd.cc.PBText();
    mrpb.rgrid_set(sg1, QStringLiteral("podsumowanie"));
    mrpb.rgrid_add(sg1, QStringLiteral("cykle maszynowe^L403"), true, hd.cc.CyklText().cykleStr);
    mrpb.rgrid_add(sg1, QStringLiteral("Produkt^L291"), true, pb.produktStr);
    mrpb.rgrid_add(sg1, QStringLiteral("Braki^L315"), true, pb.brakiWithP);
    mrpb.rgrid_add(sg1, QStringLiteral("  DPM"), true, pb.DPMStr);
    mrpb.rgrid_add(sg1, QStringLiteral("  DPT"), true, pb.DPTStr);
    mrpb.rgrid_end(sg1);

    mrpb.draw_status(st_img);
    ShowImage(Image_st, st_img);
    mrpb.draw_OEE(oee_img);
    ShowImage(Image_oee, oee_img);
    // Shows what GetOperatorsSV read above; the grid's height is fitted only after its rows are
    // in.
    mrpb.operator_sv(sg_op, hd, TMRP_HD::kSlotOPSV);
    ShowAllRows(sg_op);
    LoadEvents();
    ScrollBox1->show();
}

void TMRP_B_OP::LoadEvents() {
    // Uses the range of the last refresh and not the selector itself, so a mode button lists
    // events for the same period as the figures above.
    EV->GetMode_op(id_op, gmode, false, hd.RQ.time_start, hd.RQ.time_stop, QString());
}

void TMRP_B_OP::XiButton3Click() {
    MRP_Factory.raport_operator(id_op);
}

// The operator has to be set before exec, because showing the dialog triggers the first refresh,
// which reads id_op. The form lives on the stack and is gone when exec returns.
void TMRP_B_OP::Show(int id_op, QWidget* parent) {
    TMRP_B_OP f(parent);
    f.id_op = id_op;
    f.BuildForm();
    f.exec();
}
