/*
 * Fills an in-memory table with one row per machine and shift and prints it as a banded report
 * grouped by machine. The constructor declares the table's fields, creates the table and then
 * builds the layout, whose callbacks read it by field name. A run clears the table, picks the
 * date, lets the virtual FillRows add the rows, and then sets the report head and shows the
 * result. The derived view keeps that path but takes its rows from the pivot engine, split by
 * order and operator. A false result from FillRows or from the guard's Pump ends the run at once.
 */
#include "uMRP_D_Day.h"

#include "thbxc_preview.h"

#include "platform/clock.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_D_Layout.h"
#include "uMRP_Pivot_pp.h"
#include "uMRP_tool.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <map>
#include <utility>

namespace {

const QString kNum = QStringLiteral("# ### ##0.##");

// An entry is caption, field and width. The field has to be one the constructor adds to vds,
// because the report fetches cell values by that name.
const std::vector<TMRP_Column> kColumns = {
    {"", "zmiana_s", 70},
    {"[Efektywna praca^L216]", "czasp_s", 62},
    {"[Czas AWARII^L269]", "czasawarii_s", 62},
    {"[Czas Post. NP^L388]", "czaspostojunp_s", 62},
    {"OEE", "oee_str", 44},
    {"[Cykle M^L419]", "cykle_s", 50},
    {"[Produkt^L291]", "produkt_s", 56},
    {"[Braki^L315]", "braki_s", 44},
    {"[Braki^L315] %", "brakiprocent_s", 44},
    {"kWh", "kwh_s", 50},
    {"[Materiał^L325] kg", "kg_s", 60},
};

// The by-order columns: the shift, operator and order, then those of the day view.
std::vector<TMRP_Column> ByOrderColumns() {
    std::vector<TMRP_Column> c = kColumns;
    // Inserting at position 1 keeps the shift column first. The widths grow from 604 to 824, on
    // the page that BuildLayout turns sideways.
    c.insert(c.begin() + 1, {{"Operator", "operator", 110}, {"Zlecenie", "zlecenie", 110}});
    return c;
}

} // namespace

TMRP_D_Day::TMRP_D_Day() : TMRP_D_Day(QStringLiteral("ard1"), false) {}

// The order matters: fields first, then CreateDS, then BuildLayout, which takes a pointer to the
// created table.
TMRP_D_Day::TMRP_D_Day(const QString& arKey, bool byOrder)
    : TMRP_D_Preview(QStringLiteral("DAY"), arKey) {
    SetCommands({GroupCommand(), PreviewRefreshCommand()});
    preview->WheelEnabled = true;
    // Holds 1 to 3 for a shift and, in the day view, 4 for the machine's sum. The cell colours
    // depend on it.
    vds.AddInt(QStringLiteral("zmiana"));
    vds.AddInt(QStringLiteral("nsv"));
    for (const char* f : {"zmiana_s", "maszyna", "maszyna_op", "czasp_s", "czasawarii_s",
                          "czaspostojunp_s", "cykle_s", "produktw_s", "produkt_s", "oee_str",
                          "braki_s", "brakiprocent_s", "kwh_s", "kg_s"})
        vds.AddStr(QLatin1String(f), 100);
    // These two fields exist for the by-order view alone; AddRow does not write them, AddPivotRow
    // does.
    if (byOrder) {
        vds.AddStr(QStringLiteral("operator"), 100);
        vds.AddStr(QStringLiteral("zlecenie"), 100);
    }
    vds.CreateDS();
    BuildLayout(byOrder);
}

TMRP_D_Day::~TMRP_D_Day() = default;

void TMRP_D_Day::BuildLayout(bool byOrder) {
    // Swapped before the usable width is read, since the title, the footer and the operator memo
    // are sized from it.
    if (byOrder)
        std::swap(report.page.widthMm, report.page.heightMm);
    const double w = report.page.UsableWidth();
    vrep::TBand title = MRP_TitleBand(w, false);
    title.memos[1].text = QStringLiteral("strona [Page] z [TotalPages#]");
    report.bands.push_back(title);
    MRP_AddTable(report, QStringLiteral("msv"), byOrder ? ByOrderColumns() : kColumns,
                 QStringLiteral("zmiana_s"));
    // The captions head every machine: the table's header becomes the machine's group header.
    vrep::TBand& gh = report.bands[report.bands.size() - 2];
    // gh refers to an element of report.bands, so changes to it have to come before the push_back
    // calls below, which may move the vector's storage.
    gh.kind = vrep::TBandKind::GroupHeader;
    gh.name = QStringLiteral("GroupHeader1");
    // Grouping is by machine number, so a machine's rows have to stand together in the table; both
    // FillRows versions write them that way.
    gh.groupField = QStringLiteral("nsv");
    gh.height = 44;
    // Moving the captions down by 20 frees the top of the band for the machine line, which runs
    // from 2 to 18.
    for (vrep::TMemo& m : gh.memos)
        m.rect.translate(0, 20);
    gh.memos.push_back(MRP_Memo(QStringLiteral("MemoSV"), QRectF(0, 2, 250, 16),
                                QStringLiteral("  [msv.\"maszyna\"]"), 10, true));
    gh.memos.push_back(MRP_Memo(QStringLiteral("MemoSVOp"), QRectF(250, 2, w - 250, 16),
                                QStringLiteral("[msv.\"maszyna_op\"]")));
    vrep::TBand gf(vrep::TBandKind::GroupFooter, 4);
    gf.name = QStringLiteral("GroupFooter1");
    gf.groupField = QStringLiteral("nsv");
    report.bands.push_back(gf);
    report.bands.push_back(MRP_PageFooter(w, false));
    // The callbacks keep this bare pointer across runs, so it has to stay the table that vds
    // holds.
    const THBX_MemTable* t = vds.VDS.get();
    vrep::TDataSource& ds = report.DataSource(QStringLiteral("msv"));
    ds.rowCount = [t] { return t->RecordCount(); };
    ds.value = [t](int row, const QString& field) { return t->Value(row, field); };
    // Tints the table's own cells. Memos such as MemoSV fail the name test, and a negative row has
    // no table record to read.
    report.OnBeforePrint = [t, byOrder](vrep::TMemo& m, int row) {
        if (!m.name.startsWith(QLatin1String("msv_")) || row < 0)
            return;
        const int z = t->Value(row, QStringLiteral("zmiana")).toInt();
        // The by-order view colours by shift, with 3 falling to the grey default. The day view
        // leaves the shifts white and marks the sum row, 4, in green.
        if (byOrder)
            m.background = z == 1   ? QColor(0xFF, 0xFF, 0xD5)
                           : z == 2 ? QColor(0xFF, 0xF7, 0xCE)
                                    : QColor(0xF8, 0xF8, 0xF8);
        else
            m.background = z == 4 ? QColor(0x9D, 0xFF, 0x9D) : QColor(Qt::white);
    };
}

// Writes to the row currently open, so it belongs between Append and Post. sv has to be a valid
// index of cfg_sv.
void TMRP_D_Day::SetMachine(int sv) {
    vds.SInt(QStringLiteral("nsv"), sv);
    const TCFGSV& m = cfg_sv[size_t(sv)];
    vds.SStr(QStringLiteral("maszyna"), m.nazwa);
    vds.SStr(QStringLiteral("maszyna_op"), m.opis);
}

// Adds one finished row. Shift 2 is labelled with phrase 26, two spaces and "2"; 4 is the sum and
// takes phrase 721 instead.
void TMRP_D_Day::AddRow(int sv, int zmiana, const TZHDS& r) {
    vds.VDS->Append();
    vds.SInt(QStringLiteral("zmiana"), zmiana);
    SetMachine(sv);
    vds.SStr(QStringLiteral("zmiana_s"),
             zmiana <= 3 ? MRP_Phrase(26) + QStringLiteral("  ") + QString::number(zmiana)
                         : MRP_Phrase(721));
    // The sum row gets no OEE text, so that cell is left unset.
    if (zmiana <= 3)
        vds.SStr(QStringLiteral("oee_str"), r.oee_str);
    SetFigures(r);
    vds.VDS->Post();
}

// Shared by both views so that their figures are formatted alike; the row has to be open. The
// times come from st: 6 is work, 5 failure and 4 unplanned stop.
void TMRP_D_Day::SetFigures(const TZHDS& r) {
    vds.VDfFloatNz(QStringLiteral("brakiprocent_s"), r.brakip, kNum);
    vds.VDfTimeNz(QStringLiteral("czasp_s"), r.st[6]);
    vds.VDfTimeNz(QStringLiteral("czasawarii_s"), r.st[5]);
    vds.VDfTimeNz(QStringLiteral("czaspostojunp_s"), r.st[4]);
    vds.VDfFloatNz(QStringLiteral("cykle_s"), double(r.cykle), kNum);
    vds.VDfFloatNz(QStringLiteral("produkt_s"), r.produkt, kNum);
    vds.VDfFloatNz(QStringLiteral("braki_s"), r.braki, kNum);
    vds.VDfFloatNz(QStringLiteral("kwh_s"), r.kwh, kNum);
    vds.VDfFloatNz(QStringLiteral("kg_s"), r.kg, QStringLiteral("### ##0.00"));
}

void TMRP_D_Day::CreateReport() {
    BTN_R->ButtonGreen();
    // False means the view was closed meanwhile, so nothing more of it is touched.
    if (!Guard().Pump())
        return;
    vds.ResetDS();
    // Without a date from the host's calendar the report falls back to today.
    if (!HostCalendar(year, month, day))
        plat::DecodeDate(plat::Clock().Now(), year, month, day);
    // A day of 0 or less becomes 1.
    day = std::max(day, 1);
    // At most three shifts, because slot 4 of zmiany is the sum: a fourth shift would collide with
    // it.
    const int shifts = std::clamp(int(mes_shift.def.ile_zmian), 0, 3);
    // The client's current group, every member: the member-list function skips empty slots
    // instead of stopping at the member count.
    if (!FillRows(SVGrupa.GetMembersByNr(SVGrupa.nr), shifts))
        return;
    TMRP_Tool_Head& h = MRP_tool.H;
    // The head is shared through MRP_tool, so it starts blank to keep another report's fields out
    // of this one.
    h = TMRP_Tool_Head{};
    h.header = MRP_Phrase(809);
    h.podmiot_name = MRP_Phrase(642);
    h.podmiot = SubjectName();
    h.time_name = MRP_Phrase(387);
    h.time = MRP_Phrase(23) + QStringLiteral(": ") + QString::number(year) + QStringLiteral("  ") +
             MRP_Phrase(24) + QStringLiteral(": ") + QString::number(month) + QStringLiteral("  ") +
             MRP_Phrase(64) + QStringLiteral(": ") + QString::number(day) + QStringLiteral("  ");
    MRP_tool.SetHeaderFooterEx(report);
    ShowReport();
    BTN_R->AfterRefresh();
}

bool TMRP_D_Day::FillRows(const std::vector<int>& members, int shifts) {
    for (int sv : members) {
        // The sum restarts for each machine; otherwise it would carry over the previous one's
        // shifts.
        zmiany[4] = TZHDS{};
        BusyText(BusySV(sv));
        for (int s = 1; s <= 3; ++s) {
            zmiany[size_t(s)] = TZHDS{};
            // A shift that is not worked stays blank but still gets its row. With two shifts, row
            // 3 is empty and the sum is 1 plus 2.
            if (s > shifts)
                continue;
            // The request is handed the guard's Pump, so a view closed during a long query ends
            // the fill here.
            if (!MRP_ShiftRequest(hd, sv, year, month, day, s, zmiany[size_t(s)],
                                  [this] { return Guard().Pump(); }))
                return false;
            zmiany[4].AddShift(zmiany[size_t(s)]);
        }
        for (int z = 1; z <= 4; ++z)
            AddRow(sv, z, zmiany[size_t(z)]);
        if (!Guard().Pump())
            return false;
    }
    return true;
}

TMRP_D_Day2::TMRP_D_Day2()
    : TMRP_D_Day(QStringLiteral("ard2"), true), piv(std::make_unique<TPivot_pp>()) {
    CheckBox_snp = new QCheckBox(QString::fromUtf8("Pomiń zmiany bez produkcji"), TopBar);
    CheckBox_snp->setObjectName(QStringLiteral("CheckBox_snp"));
    CheckBox_snp->setChecked(false);
    // Relies on the top bar having a horizontal layout, which the cast does not check.
    static_cast<QHBoxLayout*>(TopBar->layout())->insertWidget(2, CheckBox_snp);
    piv->init2();
}

// Defined here, where TPivot_pp is a complete type, as the unique_ptr needs for deleting it.
TMRP_D_Day2::~TMRP_D_Day2() = default;

// The result points into p.dd, so it is valid only until the pivot's rows change. Members {7, 3}
// with two shifts give 7/1, 7/2, 3/1, 3/2; a pair without rows adds nothing.
std::vector<const TPivotSData*>
TMRP_D_Day2::RowsByMember(const TPivot_pp& p, const std::vector<int>& members, int shifts) {
    // Every row the pivot holds, each machine's and shift's in the order they came.
    std::map<std::pair<int, int>, std::vector<const TPivotSData*>> bySvShift;
    for (int i = 0; i < p.idx; ++i)
        bySvShift[{p.dd[size_t(i)].nrsv, p.dd[size_t(i)].shift}].push_back(&p.dd[size_t(i)]);
    std::vector<const TPivotSData*> rows;
    for (int sv : members)
        for (int s = 1; s <= shifts; ++s)
            if (const auto at = bySvShift.find({sv, s}); at != bySvShift.end())
                rows.insert(rows.end(), at->second.begin(), at->second.end());
    return rows;
}

void TMRP_D_Day2::AddPivotRow(const TPivotSData& d) {
    vds.VDS->Append();
    vds.SInt(QStringLiteral("zmiana"), d.shift);
    vds.SStr(QStringLiteral("zmiana_s"),
             MRP_Phrase(26) + QStringLiteral("  ") + QString::number(d.shift));
    vds.SInt(QStringLiteral("nsv"), d.nrsv);
    vds.SStr(QStringLiteral("maszyna"), d.svname);
    // The pivot row is copied into a TZHDS so that SetFigures can format it like the day view's
    // rows.
    TZHDS r;
    r.produkt = double(d.produkt);
    r.cykle = d.cykle;
    r.braki = d.braki;
    r.brakip = d.brakip;
    r.kwh = d.kwh;
    r.kg = d.kg;
    r.st = d.st;
    SetFigures(r);
    vds.SStr(QStringLiteral("oee_str"), myStr.MyFormatFloat(QStringLiteral("0.##"), d.soee));
    vds.SStr(QStringLiteral("operator"), d.opname);
    vds.SStr(QStringLiteral("zlecenie"), d.taskname);
    vds.VDS->Post();
}

bool TMRP_D_Day2::FillRows(const std::vector<int>& members, int shifts) {
    TPivot_pp& p = *piv;
    // Starts the pivot's rows afresh, since it is kept between runs and the shifts read below are
    // collected together.
    p.idx = 0;
    p.rok = year;
    p.mc = month;
    p.shift_no_product = CheckBox_snp->isChecked();
    // One statement a shift over every member: the pivot's statement groups its rows by
    // machine, so each machine's rows come in the order its own statement gives them.
    p.sv_key = TSVGrupa::JoinKey(members);
    for (int s = 1; s <= shifts; ++s) {
        BusyText(MRP_Phrase(26) + QStringLiteral("  ") + QString::number(s));
        p.GetData(day, s);
        if (!Guard().Pump())
            return false;
    }
    // Rows reach the report's table only after all the shifts are read, because the order needed
    // is by machine first and the statements run by shift.
    for (const TPivotSData* row : RowsByMember(p, members, shifts))
        AddPivotRow(*row);
    return true;
}
