/*
 * Shows either one order or one machine over a range, in the same window. The asTask flag chooses
 * between them: BuildForm hides the panels that the kind of board or the machine's configuration
 * does not use, and Refresh fills the rest from hd. For an order the machine comes from the order
 * itself and TaskTables writes its parameters, changes and summary; for a machine the selector
 * gives the range and a list of orders is added. The fields must be set before BuildForm, and
 * BuildForm must run before the first show, which loads the data.
 */
#include "uMRP_B_RZ_TASK.h"

#include "thbx_frozencells.h"
#include "thbx_htmlabel.h"
#include "thbx_ldict.h"
#include "thbx_titlebar.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_EV.h"
#include "uMES_SAL_DV.h"
#include "uMES_info.h"
#include "uMRP_Factory.h"
#include "uMRP_tool.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Stands between a label and its value in the head texts, so that the values of different lines
// begin at the same indent.
const QString kInd = QStringLiteral("<ind=\"110\">");

QString F(const char* picture, double v) {
    return myStr.MyFormatFloat(QLatin1String(picture), v);
}

QString P(const char* key) {
    return MES_info.TaskParNames(QLatin1String(key));
}

} // namespace

// Creates the panels of both kinds of board, because asTask and nrsv are set only after
// construction; BuildForm then hides what does not apply.
TMRP_B_RZ_TASK::TMRP_B_RZ_TASK(QWidget* parent) : TMRP_B_Form(parent, QStringLiteral("rbrzt")) {
    setObjectName(QStringLiteral("TMRP_B_RZ_TASK"));
    auto* inner = box->parentWidget();
    HTMLabel_head2 = new THBX_HTMLabel(inner);
    HTMLabel_head3 = new THBX_HTMLabel(inner);
    box->addWidget(HTMLabel_head2);
    box->addWidget(HTMLabel_head3);
    auto* buttons = new QHBoxLayout;
    XiButton1 = new QPushButton(slangf(QStringLiteral("raport zbiorczy ^L848")), inner);
    XiButton_rpz = new QPushButton(slangf(QStringLiteral("Raport przebiegu zlecenia^L712")), inner);
    XiButton_rpz->hide();
    buttons->addWidget(XiButton1);
    buttons->addWidget(XiButton_rpz);
    buttons->addStretch(1);
    box->addLayout(buttons);
    sg1 = AddGrid("sg1", QString());
    // Their captions are the grids' own first rows: shown only with their tables.
    sg2 = AddGrid("sg2", QString());
    sg3 = AddGrid("sg3", QString());
    Image_st = AddImage("Image_st", QStringLiteral("Status"));
    Image_oee = AddImage("Image_oee", QStringLiteral("OEE"));
    Panel_kb = new QWidget(inner);
    auto* kb = new QVBoxLayout(Panel_kb);
    kb->addWidget(new QLabel(slangf(QStringLiteral("Klasyfikacja braków^L491")), Panel_kb));
    Image_kb = new QLabel(Panel_kb);
    kb->addWidget(Image_kb);
    box->addWidget(Panel_kb);
    Panel_sr = new QWidget(inner);
    auto* sr = new QVBoxLayout(Panel_sr);
    sr->addWidget(new QLabel(slangf(QStringLiteral("Status rozszerzony^L201")), Panel_sr));
    ComboBox_mode = new QComboBox(Panel_sr);
    // The position in this list, 0 to 4, is later handed to draw_sr as the mode, so the order of
    // the numbers matters.
    for (int n : {201, 481, 482, 483, 484})
        ComboBox_mode->addItem(slang(n));
    sr->addWidget(ComboBox_mode);
    Image_sr = new QLabel(Panel_sr);
    sr->addWidget(Image_sr);
    box->addWidget(Panel_sr);
    Image_kwh = AddImage("Image_kwh", QString());
    Image_act = AddImage("Image_act", QString());
    sg_op = AddGrid("sg_op", QString());
    sg_op->setFixedWidth(1000);
    Panel_tasks = new QWidget(inner);
    auto* pt = new QVBoxLayout(Panel_tasks);
    pt->addWidget(new QLabel(QStringLiteral("Zlecenia   (tylko zakończone)"), Panel_tasks));
    sg_tasks = new QTableWidget(Panel_tasks);
    sg_tasks->setObjectName(QStringLiteral("sg_tasks"));
    sg_tasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list writes its own title row.
    sg_tasks->horizontalHeader()->hide();
    sg_tasks->verticalHeader()->hide();
    THBX_FrozenCells::Freeze(sg_tasks, 1, 0);
    pt->addWidget(sg_tasks);
    box->addWidget(Panel_tasks);
    AddEvents(TMES_EV::kOneOrder);
    // Connected after the items are in, because the first addItem moves the index from -1 to 0 and
    // would already fire the signal.
    connect(ComboBox_mode, &QComboBox::currentIndexChanged, this,
            [this] { ComboBox_modeChange(); });
    // These handlers read id_task and nrsv at the moment of the click, so values assigned after
    // construction are the ones used.
    connect(XiButton1, &QPushButton::clicked, this,
            [this] { MRP_Factory.raport_zlecenie(id_task); });
    connect(XiButton3, &QPushButton::clicked, this,
            [this] { MRP_Factory.raport_zbiorczy_maszyny(nrsv, false); });
    connect(XiButton_rpz, &QPushButton::clicked, this,
            [this] { MRP_Factory.raport_zlecenie_step(id_task); });
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);
}

// Needs asTask with id_task or nrsv already set. It settles the machine first, because the flags,
// picture sizes and panel heights below all depend on it.
void TMRP_B_RZ_TASK::BuildForm() {
    if (asTask) {
        // The order board does not use the range selector, and Refresh skips MultiDTtoHD for it as
        // well.
        Panel_top->hide();
        hd.GetTaskParams(id_task);
        // The order decides its machine; an nrsv given by the caller is overwritten.
        nrsv = hd.ret_nrsv;
        // Refresh sets this field only for the machine board, so the order board has to get it
        // here.
        hd.RQ.nrsv = nrsv;
        title_bar->Caption(slangf(QStringLiteral("^L711")));
        XiButton_rpz->show();
        XiButton1->show();
        Panel_tasks->hide();
        EV->mymode = TMES_EV::kOneOrder;
    } else {
        XiButton1->hide();
        sg2->hide();
        sg3->hide();
        // The machine's head is one line; the order's second and third heads stay empty.
        HTMLabel_head2->hide();
        HTMLabel_head3->hide();
        title_bar->Caption(slangf(QStringLiteral("^L761")));
        EV->mymode = TMES_EV::kOrderHistory;
    }
    // Slots run from 1 to kMaxSlots. Outside that, the short-circuit keeps cfg_sv and the model
    // from being indexed, and the three optional panels stay off.
    const bool valid = nrsv >= 1 && nrsv <= kMaxSlots;
    use_kwh = valid && cfg_sv[size_t(nrsv)].use_a_kwh;
    use_sr = valid && MRP_Model(nrsv).status.useSR;
    use_kb = valid && cfg_sv[size_t(nrsv)].FC.use_braki_kb;
    if (use_sr) {
        const int n = MRP_Model(nrsv).status.sr_count;
        // As wide as a reason's row draws, so a full bar's value box is whole.
        sr_img = TMesCanvas::NewImage(TMES_SAL_DV::kStatusRWidth, n * 27 + 5);
        // 27 pixels for each reason, and 80 more than the picture for the caption and the mode
        // box: 10 reasons give a picture of 275 and a panel of 355.
        Panel_sr->setFixedHeight(n * 27 + 85);
    }
    Panel_sr->setVisible(use_sr);
    if (use_kb) {
        // Room for every class the model lists until the refresh knows how many are named.
        const int n = std::clamp(MRP_Model(nrsv).braki.kb_pozycji, 0, kKBSlots);
        // With 4 classes the label gets 4 * 29 + 5 = 121 and the panel 201. The clamp keeps a
        // configured count outside 0 to kKBSlots from producing a wrong height.
        Image_kb->setFixedHeight(n * 29 + 5);
        Panel_kb->setFixedHeight(n * 29 + 85);
    }
    Panel_kb->setVisible(use_kb);
    mrpb.nrsv = nrsv;
}

// Fills the order's three grids: the parameters it started with, those changed since, and the
// summary. It reads the order from hd.tp and the totals from hd.cc, so it runs after BuildForm has
// loaded the order and GetAllData the counters. Each grid is filled between rgrid_set and
// rgrid_end, and rows the model does not use are left out.
void TMRP_B_RZ_TASK::TaskTables() {
    const TMesTaskRec& t = hd.tp;
    const TCFGModel& model = MRP_Model(nrsv);
    const bool targets = nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_task_target;
    mrpb.rgrid_set(sg1, QStringLiteral("Parametry zlecenia"));
    if (targets)
        mrpb.rgrid_add(sg1, P("$target"), true, F("# ### ##0", t.target_start));
    if (model.task.tool) {
        mrpb.rgrid_add(sg1, P("$tool"), true, t.tool_name);
        mrpb.rgrid_add(sg1, P("$tooln"), true, t.tool_name_r);
        mrpb.rgrid_add(sg1, P("$toolid"), true, F("0.##", t.tool_id));
    }
    if (model.cykl.operacja_mode == 2)
        mrpb.rgrid_add(sg1, P("$operation"), true, QString::number(t.operacje));
    QString kr;
    // The mode tells where the multiplier comes from: a fixed 1, the configuration, the order, or
    // the order's value times the configured one. In the last case a start value of 4 with a
    // factor of 2 reads "4 x 2 [cfg]". The parts taken from the configuration are marked [cfg].
    switch (model.cykl.krotnosc_mode) {
    case 0:
        kr = QStringLiteral("1 [cfg]");
        break;
    case 1:
        kr = F("0.##", model.cykl.krotnosc_kx) + QStringLiteral(" [cfg]");
        break;
    case 2:
        kr = F("0.##", t.krotnosc_start);
        // The option number is appended only when the order has one; 0 leaves the plain value.
        if (t.opt_kr != 0)
            kr += QStringLiteral(" [") + QString::number(t.opt_kr) + u']';
        break;
    default:
        kr = F("0.##", t.krotnosc_start) + QStringLiteral(" x ") +
             F("0.##", model.cykl.krotnosc_kx) + QStringLiteral(" [cfg]");
    }
    mrpb.rgrid_add(sg1, P("$kr"), true, kr);
    QString occ;
    // The same idea for the cycle time: taken from the signal, fixed in the configuration, or the
    // order's own starting value.
    switch (model.Time_mp.time_mode) {
    case 0:
        occ = QStringLiteral("signal  [cfg]");
        break;
    case 1:
        occ = F("0.## sec.", model.Time_mp.time_tt) + QStringLiteral("  [cfg]");
        break;
    default:
        occ = F("0.## sec.", t.occ_start);
    }
    mrpb.rgrid_add(sg1, P("$occ"), true, occ);
    if (model.task.p_pakiet)
        mrpb.rgrid_add(sg1, P("$pakiet"), true, F("### ##0.##", t.pakiet));
    if (model.task.p_gramatura)
        mrpb.rgrid_add(sg1, P("$gram"), true, F("0.00g", t.gramatura_start));
    if (model.oee.modep == 3)
        mrpb.rgrid_add(sg1, P("$opt_p"), true, F("0 min.", t.opt_p));
    if (model.oee.modeu == 3)
        mrpb.rgrid_add(sg1, P("$opt_u"), true, F("0 min.", t.opt_u));
    // The title comes from the model, since each machine model can name this field in its own way.
    if (model.task.p_nr_detalu)
        mrpb.rgrid_add(sg1, model.task.p_nr_detalu_name, true, t.detal_nr);
    if (model.task.p_nr_code)
        mrpb.rgrid_add(sg1, model.task.p_nr_code_name, true, t.program_nr);
    mrpb.rgrid_end(sg1);

    // A row appears only where the present value differs from the starting one, so an order that
    // was never altered leaves the grid with its title alone.
    mrpb.rgrid_set(sg2, QStringLiteral("Zmiany parametrów"));
    if (targets && t.target != t.target_start)
        mrpb.rgrid_add(sg2, P("$target"), true, F("# ### ##0", t.target));
    if (model.cykl.krotnosc_mode == 2 && t.krotnosc != t.krotnosc_start)
        mrpb.rgrid_add(sg2, P("$kr"), true, F("0.##", t.krotnosc));
    if (model.Time_mp.time_mode == 2 && t.occ != t.occ_start)
        mrpb.rgrid_add(sg2, P("$occ"), true, F("0.## sec", t.occ));
    if (model.task.p_gramatura && t.gramatura != t.gramatura_start)
        mrpb.rgrid_add(sg2, P("$gram"), true, F("0.00g", t.gramatura));
    mrpb.rgrid_end(sg2);

    const TSVCountersPBText& pb = hd.cc.PBText();
    mrpb.rgrid_set(sg3, QStringLiteral("Podsumowanie zlecenia"));
    mrpb.rgrid_add(sg3, QStringLiteral("czas trwania^L828"), true, myTime.SecTcDGM(hd.cc.ST.suma));
    // The next two rows differ by times[0], the planned stops: a sum of 36000 with 7200 planned
    // shows 36000 first and then 28800.
    mrpb.rgrid_add(sg3, QStringLiteral("czas trwania bez postojów planowanych^L829"), true,
                   myTime.SecTcDGM(hd.cc.ST.suma - hd.cc.STData.times[0]));
    mrpb.rgrid_add_sep(sg3);
    mrpb.rgrid_add(sg3, QStringLiteral("Produkt brutto^L292"), true, pb.produktStr);
    mrpb.rgrid_add(sg3, QStringLiteral("Produkt^L291 "), true, pb.produktNettoStr);
    // Good pieces against the starting target, not a later changed one: 1000 made, 50 rejected and
    // a target of 2000 give 950 * 100 / 2000 = 47.5. The value is already in percent, and a target
    // of 0 shows 0 instead of dividing by it.
    if (targets)
        mrpb.rgrid_add(sg3, QStringLiteral("Realizacja^L307"), true,
                       F("##0.00%", t.target_start > 0 ? (hd.cc.PB.produkt - hd.cc.PB.braki) *
                                                             100.0 / t.target_start
                                                       : 0.0));
    mrpb.rgrid_add(sg3, QStringLiteral("braki^L315"), true, pb.brakiStr);
    mrpb.rgrid_add(sg3, QStringLiteral("  ") + slangf(QStringLiteral("brakip^L315")) + u'%', true,
                   pb.brakiPStr);
    if (nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_odpad)
        mrpb.rgrid_add(sg3, QStringLiteral("  ") + slangf(QStringLiteral("w tym odpad^L324")), true,
                       pb.odpadStr);
    mrpb.rgrid_add(sg3, QStringLiteral("  DPM"), true, pb.DPMStr);
    mrpb.rgrid_add(sg3, QStringLiteral("  DPT"), true, pb.DPTStr);
    if (model.task.p_gramatura)
        mrpb.rgrid_add(sg3, QStringLiteral("material"), true, pb.material_kgStr);
    if (model.task.p_pakiet)
        mrpb.rgrid_add(sg3, QStringLiteral("opakowania zbiorcze^L407"), true, pb.pakietyStr);
    mrpb.rgrid_end(sg3);
}

// Runs in a fixed order: heads and request, loading, drawing, events. The drawing steps use what
// the loading left in hd, so none of them may move ahead of GetAllData.
void TMRP_B_RZ_TASK::Refresh() {
    ++refreshes;
    // An empty name stands in for a slot number outside the table, so the head is still drawn.
    const QString machine = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
    if (asTask) {
        const TMesTaskRec& t = hd.tp;
        // Names are escaped because the label reads its text as markup; a "<" in an order or
        // product name would otherwise be taken for a tag.
        HTMLabel_head->SetHTML(
            slang(504) + kInd + t.nazwa.toHtmlEscaped() + QStringLiteral("    ID: ") +
            QString::number(t.id) + QStringLiteral("<br>") + slang(662) + kInd +
            t.product_name.toHtmlEscaped() + QStringLiteral("<br><font size=\"10\">") + kInd +
            t.product_name_r.toHtmlEscaped() + QStringLiteral("</font><br>"));
        hd.RQ.id_task = id_task;
        hd.RQ.use_sr = true;
        hd.Ticks_Start();
        // Without a dictionary the status is shown as its bare number.
        HTMLabel_head2->SetHTML(slang(310) + kInd + machine.toHtmlEscaped() +
                                QStringLiteral("<br>Status") + kInd +
                                (HBX.LD ? HBX.LD->FN(9, t.status) : QString::number(t.status)) +
                                QStringLiteral("<br>"));
        HTMLabel_head3->SetHTML(QStringLiteral("<font size=\"10\">") + slang(366) + kInd +
                                myTime.AsStr(t.start, 1) + QStringLiteral("<br>") + slang(576) +
                                kInd + myTime.AsStr(t.stop, 1) + QStringLiteral("</font><br>"));
    } else {
        HTMLabel_head->SetHTML(QStringLiteral("Maszyna") + kInd + machine.toHtmlEscaped());
        hd.RQ.nrsv = nrsv;
        hd.RQ.use_sr = true;
    }
    hd.OEE_Podstawa();
    hd.RQ.use_cv = TMRP_tool::use_cv(nrsv);
    hd.RQ.use_cv_w = TMRP_tool::use_cv_w(nrsv);
    if (!asTask)
        MRP_tool.MultiDTtoHD(*multiDT, hd);
    // Lets the heads written above appear before the loading begins.
    TFIBReportRead::ProcessEvents();
    mrpb.nrsv = nrsv;
    hd.Ticks_Start();
    hd.GetAllData(false);
    hd.GetOperators();
    // Only the machine board lists orders; on the order board that panel is hidden, so the reading
    // is spared.
    if (!asTask)
        hd.GetTasks();
    if (use_kb) {
        hd.GetKB();
        // The rows end at y: the label shows the picture down to there, whole and from its
        // top (a label lower than its picture would show the blank middle of the bitmap).
        const int y = mrpb.draw_kb(kb_img);
        // At least one line of pixels is copied, so a y of 0 does not lead to an empty picture.
        ShowImage(Image_kb, kb_img.copy(0, 0, kb_img.width(), std::max(1, y)));
        // Replaces the height BuildForm estimated from the configured classes: rows ending at 92
        // now give a panel of 152.
        Panel_kb->setFixedHeight(y + 60);
    }
    if (asTask) {
        TaskTables();
    } else {
        // The machine board puts its summary into sg1, the grid that holds the order's parameters
        // on the other board; sg2 and sg3 stay hidden.
        const TSVCountersPBText& pb = hd.cc.PBText();
        mrpb.rgrid_set(sg1, QStringLiteral("podsumowanie"));
        mrpb.rgrid_add(sg1, QStringLiteral("cykle maszynowe^L403"), true,
                       hd.cc.CyklText().cykleStr);
        mrpb.rgrid_add(sg1, QStringLiteral("Produkt^L291"), true, pb.produktStr);
        mrpb.rgrid_add(sg1, QStringLiteral("Produkt netto"), true, pb.produktNettoStr);
        mrpb.rgrid_add(sg1, QStringLiteral("Braki^L315"), true, pb.brakiWithP);
        if (nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_odpad)
            mrpb.rgrid_add(sg1, QStringLiteral(" w tym odpad^L324"), true, pb.odpadStr);
        mrpb.rgrid_add(sg1, QStringLiteral("  DPM"), true, pb.DPMStr);
        mrpb.rgrid_add(sg1, QStringLiteral("  DPT"), true, pb.DPTStr);
        mrpb.rgrid_end(sg1);
    }
    // kwh_img is drawn only for machines with energy metering; for the others the label is hidden
    // below and takes no room.
    if (use_kwh) {
        mrpb.draw_kwh(kwh_img);
        ShowImage(Image_kwh, kwh_img);
    }
    Image_kwh->setVisible(use_kwh);
    mrpb.draw_status(st_img);
    ShowImage(Image_st, st_img);
    mrpb.draw_OEE(oee_img);
    ShowImage(Image_oee, oee_img);
    if (use_sr) {
        mrpb.draw_sr(sr_img, 0);
        ShowImage(Image_sr, sr_img);
    }
    mrpb.draw_act(act_img, asTask);
    ShowImage(Image_act, act_img);
    mrpb.operators(sg_op, hd, TMRP_HD::kSlotOP);
    ShowAllRows(sg_op);
    if (!asTask) {
        // Filled from what GetTasks read, so it stands under the same condition as that call.
        mrpb.tasks(sg_tasks, hd, TMRP_HD::kSlotTasks);
        ShowAllRows(sg_tasks);
    }
    // Comes after loading, because the events are asked for with the range held in hd.RQ.
    LoadEvents();
    ScrollBox1->show();
}

void TMRP_B_RZ_TASK::LoadEvents() {
    LoadEventsWith(false);
}

void TMRP_B_RZ_TASK::CheckBox1Click() {
    LoadEventsWith(CheckBox1->isChecked());
}

// Both ways of loading end here with the same machine, order, mode button and range of the last
// refresh; only all differs between them.
void TMRP_B_RZ_TASK::LoadEventsWith(bool all) {
    EV->GetMode_rev(false, nrsv, 0, 0, id_task, gmode, all, hd.RQ.time_start, hd.RQ.time_stop,
                    QString(), asTask);
}

void TMRP_B_RZ_TASK::ComboBox_modeChange() {
    // Without extended statuses BuildForm never made sr_img at its proper size, so there is
    // nothing to redraw.
    if (!use_sr)
        return;
    // Only the picture is drawn again, from figures already loaded; changing the mode starts no
    // new reading.
    mrpb.draw_sr(sr_img, ComboBox_mode->currentIndex());
    ShowImage(Image_sr, sr_img);
}

// For an order the nrsv passed here has no effect, since BuildForm takes the machine from the
// order. The call returns when the dialog is closed, and the form is destroyed with it.
void TMRP_B_RZ_TASK::Show(bool asTask, int32_t id_task, int nrsv, QWidget* parent) {
    TMRP_B_RZ_TASK f(parent);
    f.asTask = asTask;
    f.id_task = id_task;
    f.nrsv = nrsv;
    f.BuildForm();
    f.exec();
}
