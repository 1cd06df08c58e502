/*
 * Loads a machine's month shift by shift, writes it as table rows and prints them as a day-grouped
 * report under a bar picture. CreateReport picks the month, runs DayStep for each day, scales the
 * picture's series, fills the shared header record and shows the report. DayStep fills the slots
 * of zmiany, and AddRow turns each slot into a record and, for shifts, into picture values. The
 * layout is built once in the constructor, and its callbacks read the table and ch_prc while
 * printing, so both must be complete before ShowReport.
 */
#include "uMRP_D_MC.h"

#include "platform/clock.h"
#include "thbxc_preview.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMRP_tool.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <algorithm>

namespace {

// Gives an empty string while no phrase table is loaded, so the constructor can ask for captions
// at any time.
QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

const QString kNum = QStringLiteral("# ### ##0.##");

// The statement's columns: field, caption, width in report units.
struct TColumn {
    const char* field;
    const char* caption;
    double width;
};
// The order here is the order on paper, and the widths add up to 714 units. Each field must also
// be declared in the constructor's data set, because the cells look their values up by that name.
constexpr TColumn kColumns[] = {
    {"zmianastr", "..", 86},
    {"cykle_s", "[Cykle M^L419]", 56},
    {"czasp_s", "[Efektywna praca^L216]", 70},
    {"braki_s", "[Braki^L315]", 56},
    {"produkt_s", "[Produkt^L291]", 66},
    {"brakiprocent_s", "[Braki^L315] %", 56},
    {"czasawarii_s", "[Czas AWARII^L269]", 70},
    {"czaspostojunp_s", "[Czas Post. ^L388]", 70},
    {"kwh_s", "kWh", 60},
    {"oee_str", "OEE", 54},
    {"kg_s", "[ateriał^L325] kg", 70},
};

vrep::TMemo Memo(const QString& name, QRectF r, const QString& text, double size = 9,
                 bool bold = false) {
    vrep::TMemo m;
    m.name = name;
    m.rect = r;
    m.text = text;
    m.font.height = size;
    m.font.bold = bold;
    return m;
}

} // namespace

TMRP_D_MC::TMRP_D_MC() : TMRP_D_Preview(QStringLiteral("MC"), QStringLiteral("mc")) {
    SetCommands({NrsvCommand(), PreviewRefreshCommand()});
    auto* top = static_cast<QHBoxLayout*>(TopBar->layout());
    Label1 = new QLabel(QStringLiteral("  only[year][mc]  "), TopBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    CheckBox1 = new QCheckBox(Phrase(723), TopBar);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->insertWidget(0, Label1);
    top->insertWidget(3, CheckBox1);
    preview->WheelEnabled = true;
    vds.AddInt(QStringLiteral("dzien"));
    vds.AddInt(QStringLiteral("zmiana"));
    for (const char* f :
         {"zmianastr", "czasp_s", "czasawarii_s", "czaspostojunp_s", "cykle_s", "produktw_s",
          "produkt_s", "oee_str", "braki_s", "brakiprocent_s", "kwh_s", "kg_s"})
        vds.AddStr(QLatin1String(f), 100);
    // The fields have to be declared before the data set is created, and BuildLayout comes last
    // because its callbacks keep a pointer to the table.
    vds.CreateDS();
    BuildLayout();
}

TMRP_D_MC::~TMRP_D_MC() = default;

void TMRP_D_MC::BuildLayout() {
    using vrep::TBand;
    using vrep::TBandKind;
    report.pdfFileName = QStringLiteral("report.pdf");
    const double w = report.page.UsableWidth();
    TBand header(
        TBandKind::Header, 58,
        {Memo(QStringLiteral("Memo1"), QRectF(0, 0, w - 120, 22), QStringLiteral("[v_header]"), 15,
              true),
         Memo(QStringLiteral("Memo2"), QRectF(w - 120, 0, 120, 16),
              QStringLiteral("strona [Page] z [TotalPages#]")),
         Memo(QStringLiteral("Memo3"), QRectF(0, 24, 110, 16), QStringLiteral("[v_podmiot_n]")),
         Memo(QStringLiteral("Memo4"), QRectF(110, 24, w - 110, 16), QStringLiteral("[v_podmiot]"),
              9, true),
         Memo(QStringLiteral("Memo5"), QRectF(0, 40, 110, 16), QStringLiteral("[v_time_n]")),
         Memo(QStringLiteral("Memo6"), QRectF(110, 40, w - 110, 16), QStringLiteral("[v_time]"), 9,
              true)});
    header.name = QStringLiteral("PageHeader1");
    report.bands.push_back(header);
    vrep::TMemo pic =
        Memo(QStringLiteral("Picture1"), QRectF(0, 0, kPictureWidth, kPictureHeight), QString());
    pic.isPicture = true;
    // The month picture under the first page's header.
    TBand picture(TBandKind::Child, kPictureHeight + 8, {pic});
    // The picture band is tied to the header by name, so the header's name has to be set before
    // this line.
    picture.childOf = header.name;
    report.bands.push_back(picture);
    // Group header on the day: the day and the column captions.
    TBand gh(TBandKind::GroupHeader, 44);
    gh.name = QStringLiteral("GroupHeader1");
    // Rows are grouped by equal day numbers, so a day's rows must be appended together, as DayStep
    // does.
    gh.groupField = QStringLiteral("dzien");
    // A day's rows stay under their title and captions.
    gh.keepTogether = true;
    gh.reprintOnNewPage = true;
    gh.memos.push_back(Memo(QStringLiteral("MemoDay"), QRectF(0, 4, 200, 16),
                            QStringLiteral("Dzień: [x.\"dzien\"]"), 10, true));
    TBand md(TBandKind::MasterData, 15);
    md.name = QStringLiteral("MasterData1");
    md.dataSource = QStringLiteral("x");
    double x = 0;
    for (const TColumn& c : kColumns) {
        vrep::TMemo cap = Memo(QStringLiteral("cap_") + QLatin1String(c.field),
                               QRectF(x, 22, c.width, 22), QLatin1String(c.caption), 7, true);
        cap.frame = true;
        cap.align = Qt::AlignCenter;
        gh.memos.push_back(cap);
        // The "x_" prefix marks data cells for the print callback below. The captions start with
        // "cap_" and so are not recoloured there.
        vrep::TMemo v = Memo(QStringLiteral("x_") + QLatin1String(c.field),
                             QRectF(x, 0, c.width, 15), QString(), 8);
        v.dataField = QLatin1String(c.field);
        v.frame = true;
        v.align = Qt::AlignRight | Qt::AlignVCenter;
        md.memos.push_back(v);
        x += c.width;
    }
    report.bands.push_back(gh);
    report.bands.push_back(md);
    TBand gf(TBandKind::GroupFooter, 6);
    gf.name = QStringLiteral("GroupFooter1");
    gf.groupField = QStringLiteral("dzien");
    report.bands.push_back(gf);
    report.bands.push_back(TBand(
        TBandKind::PageFooter, 20,
        {Memo(QStringLiteral("Memo7"), QRectF(0, 2, 40, 16), QStringLiteral("[Page#]")),
         Memo(QStringLiteral("Memo8"), QRectF(40, 2, w - 180, 16), QStringLiteral("[v_stopka]")),
         Memo(QStringLiteral("Memo9"), QRectF(w - 120, 2, 120, 16),
              QStringLiteral("[Page] z [TotalPages#]"))}));
    // The callbacks hold this plain pointer and not a copy of the rows. A refresh is therefore
    // seen without rebuilding the layout, but the table object has to stay alive while the report
    // uses it.
    const THBX_MemTable* t = vds.VDS.get();
    vrep::TDataSource& ds = report.DataSource(QStringLiteral("x"));
    ds.rowCount = [t] { return t->RecordCount(); };
    ds.value = [t](int row, const QString& field) { return t->Value(row, field); };
    // Runs for a memo before it is printed. The picture is drawn at this moment from ch_prc, so
    // the series must already be scaled.
    report.OnBeforePrint = [this, t](vrep::TMemo& m, int row) {
        if (m.name == QLatin1String("Picture1")) {
            chart_height = kPictureHeight;
            CopyPicture1(m, MonthPicture());
            return;
        }
        if (!m.name.startsWith(QLatin1String("x_")) || row < 0)
            return;
        // The row kind sets the colour: the day's sum (4) is light green, the running total (5)
        // light yellow. White is set explicitly for shifts, so no colour stays on a memo that is
        // used again for the next row.
        const int z = t->Value(row, QStringLiteral("zmiana")).toInt();
        m.background = z == 4   ? QColor(0x9D, 0xFF, 0x9D)
                       : z == 5 ? QColor(0xFF, 0xFF, 0xA6)
                                : QColor(Qt::white);
    };
}

// Appends one record for shift 1 to 3, day's sum 4 or running total 5. OEE is written only for
// shifts, and the defect percentage for shifts and the day's sum, so the other rows leave those
// cells unset.
void TMRP_D_MC::AddRow(int d, int zmiana, const TZHDS& r) {
    vds.VDS->Append();
    vds.SInt(QStringLiteral("dzien"), d);
    vds.SInt(QStringLiteral("zmiana"), zmiana);
    vds.SStr(QStringLiteral("zmianastr"), zmiana <= 3 ? Phrase(26) + u' ' + QString::number(zmiana)
                                          : zmiana == 4 ? Phrase(721)
                                                        : Phrase(722));
    if (zmiana <= 3)
        vds.SStr(QStringLiteral("oee_str"), r.oee_str);
    if (zmiana <= 4)
        vds.VDfFloatNz(QStringLiteral("brakiprocent_s"), r.brakip, kNum);
    vds.VDfTimeNz(QStringLiteral("czasp_s"), r.st[6]);
    vds.VDfTimeNz(QStringLiteral("czasawarii_s"), r.st[5]);
    vds.VDfTimeNz(QStringLiteral("czaspostojunp_s"), r.st[4]);
    vds.VDfFloatNz(QStringLiteral("cykle_s"), double(r.cykle), kNum);
    vds.VDfFloatNz(QStringLiteral("produkt_s"), r.produkt, kNum);
    vds.VDfFloatNz(QStringLiteral("braki_s"), r.braki, kNum);
    vds.VDfFloatNz(QStringLiteral("kwh_s"), r.kwh, kNum);
    vds.VDfFloatNz(QStringLiteral("kg_s"), r.kg, QStringLiteral("### ##0.00"));
    vds.VDS->Post();
    // Only shifts go into the picture. The innermost array has indexes 0 to 3, so storing rows 4
    // or 5 would write past its end. Product, defects and energy are raw amounts here and
    // CreateReport scales them later; OEE is used as a percentage directly, so 130 is cut to 100.
    if (zmiana <= 3) {
        ch_prc[0][size_t(d)][size_t(zmiana)] = float(r.produkt);
        ch_prc[1][size_t(d)][size_t(zmiana)] = float(r.braki);
        ch_prc[2][size_t(d)][size_t(zmiana)] = r.kwh;
        ch_prc[3][size_t(d)][size_t(zmiana)] = std::min(r.oee, 100.0f);
    }
}

// Loads the day's shifts one request at a time and adds each to the day's sum and the running
// total. With onlyProduction set, a day without an active shift gets no rows at all. A false
// result from a request or from the guard tells CreateReport to stop at once.
bool TMRP_D_MC::DayStep(int d, bool onlyProduction) {
    bool active = false;
    // The shift count is limited to the three slots available. With two shifts configured, slot 3
    // is still cleared and then skipped, so its row comes out empty and does not repeat the day
    // before.
    const int shifts = std::clamp(int(mes_shift.def.ile_zmian), 0, 3);
    for (int s = 1; s <= 3; ++s) {
        zmiany[size_t(s)] = TZHDS{};
        if (s > shifts)
            continue;
        if (!MRP_ShiftRequest(hd, nrsv, year, month, d, s, zmiany[size_t(s)],
                              [this] { return Guard().Pump(); }))
            return false;
        zmiany[4].AddShift(zmiany[size_t(s)]);
        zmiany[5].AddShift(zmiany[size_t(s)]);
        active |= zmiany[size_t(s)].Active();
    }
    if (!onlyProduction || active)
        for (int z = 1; z <= 5; ++z)
            AddRow(d, z, zmiany[size_t(z)]);
    return Guard().Pump();
}

// Rebuilds the whole month from the engine. Each early return follows a guard that reported the
// view as closed, so nothing after it may touch the view.
void TMRP_D_MC::CreateReport() {
    BTN_R->ButtonGreen();
    if (!Guard().Pump())
        return;
    int day = 0;
    // Without a month from the host's calendar the report falls back to the current one.
    if (!HostCalendar(year, month, day)) {
        int d = 0;
        plat::DecodeDate(plat::Clock().Now(), year, month, d);
    }
    const int days = myTime.Dni_w_miesiacu(month, year);
    vds.ResetDS();
    // Cleared in full because later steps read all 31 days: in a 30-day month, day 31 would
    // otherwise keep bars from the month shown before.
    for (auto& series : ch_prc)
        for (auto& dd : series)
            dd.fill(0);
    // The running total is reset once per report, while the day's sum in slot 4 is reset inside
    // the loop for each day.
    zmiany[5] = TZHDS{};
    const bool only = CheckBox1->isChecked();
    for (int d = 1; d <= days; ++d) {
        zmiany[4] = TZHDS{};
        if (!DayStep(d, only))
            return;
    }
    // Product, defects and energy as shares of their month's largest value.
    for (int sr = 0; sr <= 2; ++sr) {
        // The largest value has to be found in a full pass before the second pass overwrites the
        // amounts. Series 3 is left out because OEE is a percentage already.
        float top = 0;
        for (int d = 1; d <= 31; ++d)
            for (int s = 1; s <= 3; ++s)
                top = std::max(top, ch_prc[size_t(sr)][size_t(d)][size_t(s)]);
        for (int d = 1; d <= 31; ++d)
            for (int s = 1; s <= 3; ++s) {
                float& v = ch_prc[size_t(sr)][size_t(d)][size_t(s)];
                v = myMath.procent(double(top), double(v));
            }
    }
    // This header record is shared through MRP_tool, so it is emptied first, or fields set by
    // another report could appear here. SetHeaderFooterEx must follow once the fields are filled.
    TMRP_Tool_Head& h = MRP_tool.H;
    h = TMRP_Tool_Head{};
    h.header = Phrase(808);
    h.podmiot_name = Phrase(310);
    h.podmiot = SubjectName();
    h.time_name = Phrase(387);
    h.time = Phrase(23) + QStringLiteral(": ") + QString::number(year) + QStringLiteral("  ") +
             Phrase(24) + QStringLiteral(": ") + QString::number(month);
    MRP_tool.SetHeaderFooterEx(report);
    ShowReport();
    BTN_R->AfterRefresh();
}

QImage TMRP_D_MC::MonthPicture() const {
    QImage img = TMesCanvas::NewImage(kPictureWidth, kPictureHeight);
    QPainter p(&img);
    TMesCanvas cv(p);
    ch_Draw(cv);
    return img;
}

// Draws four bar rows, each made of a title line, the bars and the day numbers. A row takes 20 + b
// + 20 pixels, so from y = 10 the heights 50, 50, 40 and 40 end exactly at 350, the picture's
// height. Days are 22 pixels apart and end at 692 of 700. Changing any of these numbers means
// checking the picture size too.
void TMRP_D_MC::ch_Draw(TMesCanvas& cv) const {
    struct TRow {
        int series;
        QString title;
        int b;
        TColor color;
    };
    const TRow rows[] = {
        {3, QStringLiteral("OEE"), 50, MesRGB(0x00, 0x80, 0x00)},
        {0, Phrase(291), 50, MesRGB(0x80, 0x80, 0x80)},
        {1, Phrase(315), 40, MesRGB(0xFF, 0x00, 0x00)},
        {2, QStringLiteral("kWh"), 40, MesRGB(0x00, 0xA2, 0xE8)},
    };
    cv.N_Transparent(true);
    int y = 10;
    for (const TRow& r : rows) {
        cv.N_TextOut(10, y, 9, r.title, clBlack);
        y += 20;
        int x = 10;
        for (int d = 1; d <= 31; ++d) {
            cv.N_TextOut(x, y + r.b + 2, 8, QString::number(d), clBlack);
            for (int s = 1; s <= 3; ++s) {
                const float v = ch_prc[size_t(r.series)][size_t(d)][size_t(s)];
                // The three shifts stand 6 pixels apart with bars 5 wide. Day 2 starts at x = 32,
                // so its third shift is drawn at 44.
                const int bx = x + 6 * (s - 1);
                // A zero value gets a short line on the base, so an idle shift still shows its
                // place.
                if (v == 0) {
                    cv.N_HLine(bx, bx + 4, y + r.b, clBlack, 1);
                    continue;
                }
                // An OEE of exactly 50 is still red; green starts above it. The other series keep
                // one colour.
                const TColor c = r.series == 3 ? (v > 50 ? r.color : clRed) : r.color;
                // Bars grow upwards: the top is h pixels above the base line y + r.b.
                const int h = TMesCanvas::N_Percent(r.b, v);
                cv.N_FillRect(bx, y + r.b - h, 5, h, c, c, 1);
            }
            x += 22;
        }
        y += r.b + 20;
    }
}
