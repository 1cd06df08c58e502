/*
 * Draws the defects per class of one machine or of a group into a picture, which is both shown on
 * screen and printed. A refresh fills either hd (machine) or akb with idx and ksuma (group), then
 * paints a new picture from that state through one shared row painter. Printing runs no query of
 * its own: the report takes the picture left by the last refresh, so refresh comes before print.
 */
#include "uMRP_D_KB.h"

#include "thbxc_preview.h"
#include "tmescanvas.h"
#include "tmestool.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_D_Layout.h"
#include "uMRP_S_Frame.h"
#include "uMRP_tool.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

constexpr TColor kFrameGray = MesRGB(0x80, 0x80, 0x80);
constexpr TColor kValueBox = MesRGB(0xFF, 0xFF, 0xB7);

} // namespace

THBXC_Preview* MRP_ShowPrepared(const vrep::TPreparedReport& r, const QString& title) {
    auto* w = new TMRP_S_Preview(r, title);
    // The window has no parent and deletes itself when closed, so the returned preview must not be
    // used after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(900, 1000);
    w->show();
    return w->frxPreview1;
}

TMRP_D_KB::TMRP_D_KB() : TMRP_D_Base(QStringLiteral("KB")) {
    // Only refresh goes through the guarded form; print is a plain command because it reads
    // nothing from the database.
    SetCommands({NrsvCommand(),
                 GroupCommand(),
                 GuardedCommand(QStringLiteral("refresh"), [this] { Refresh(); }),
                 {QStringLiteral("print"), [this](int32_t) { Print(); }}});
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(30);
    lay->addWidget(top);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureWidth, kPictureHeight);
    ScrollBox1->setWidget(Image1);
    lay->addWidget(ScrollBox1);
    // The picture exists before the first refresh, so the label and an early print already have an
    // image of the right size.
    picture = TMesCanvas::NewImage(kPictureWidth, kPictureHeight);
    ShowPicture();
    BuildLayout();
}

TMRP_D_KB::~TMRP_D_KB() = default;

void TMRP_D_KB::BuildLayout() {
    using vrep::TBand;
    using vrep::TBandKind;
    const double w = frxReport1.page.UsableWidth();
    // Scaled to 85 percent, the 833 by 708 picture takes about 708 by 602 in the report. It starts
    // at 44, below both title memos, and the band height adds 4 below it.
    vrep::TMemo pic =
        MRP_Memo(QStringLiteral("Picture1"),
                 QRectF(0, 44, kPictureWidth * 0.85, kPictureHeight * 0.85), QString());
    pic.isPicture = true;
    frxReport1.bands.push_back(TBand(
        TBandKind::Header, 44 + kPictureHeight * 0.85 + 4,
        {MRP_Memo(QStringLiteral("Memo1"), QRectF(0, 0, w, 22), QStringLiteral("[v_header]"), 13,
                  true),
         MRP_Memo(QStringLiteral("Memo2"), QRectF(0, 24, w, 16), QStringLiteral("[v_header2]")),
         pic}));
    frxReport1.bands.push_back(MRP_PageFooter(w, true));
    // The picture is read when the callback runs, not when the layout is built, so the layout made
    // once in the constructor prints whatever was drawn last.
    frxReport1.OnBeforePrint = [this](vrep::TMemo& m, int) { CopyPicture1(m, picture); };
}

void TMRP_D_KB::Refresh() {
    if (asGrupa)
        RefreshGroup();
    else
        RefreshMachine();
}

void TMRP_D_KB::RefreshMachine() {
    // The request goes into hd before the two reads, and both reads precede the drawing, which
    // takes its captions from hd.cc and its rows from hd.kb.
    MRP_MachineRequest(hd, nrsv, false);
    hd.GetKB();
    hd.GetAllData(false);
    picture = TMesCanvas::NewImage(kPictureWidth, kPictureHeight);
    {
        // The inner block ends the painter before ShowPicture copies the image.
        QPainter p(&picture);
        TMesCanvas cv(p);
        DrawMachine(cv);
    }
    ShowPicture();
}

void TMRP_D_KB::RefreshGroup() {
    HostRangeToHD(hd);
    const std::vector<int> members = GroupMembers();
    // Clears the marks of the previous run, which may have filled more entries than this one will.
    for (THDKB_Rec& e : akb)
        e.use = false;
    idx = 0;
    ksuma = 0;
    // An empty group has nothing to ask for: the title with the total 0 and no rows.
    if (!members.empty()) {
        TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotKB);
        ds.SelectSQL << QStringLiteral("select b.id_kd as id, sum( b.dc ) as sb from sv_kd  b ")
                     << QStringLiteral(" where b.sv in (") + TSVGrupa::JoinKey(members) +
                            QStringLiteral(") ");
        // The filter extends the where clause, so it has to be added before the group by.
        hd.AddTimeFilter(ds, QStringLiteral("b"), true);
        ds.SelectSQL << QStringLiteral("group by b.id_kd");
        hd.Open(TMRP_HD::kSlotKB);
        ++queries;
        int64_t sum = 0;
        for (int r = 0; r < hd.RowCount(TMRP_HD::kSlotKB) && idx < kGroupEntries; ++r) {
            const int id = hd.Value(TMRP_HD::kSlotKB, r, QStringLiteral("id")).toInt();
            // Defects without a code get no row and stay out of the total, so the shares refer to
            // coded defects only.
            if (id == 0)
                continue;
            const int64_t sb = hd.Value(TMRP_HD::kSlotKB, r, QStringLiteral("sb")).toLongLong();
            THDKB_Rec& e = akb[size_t(idx)];
            e = THDKB_Rec{};
            e.use = true;
            e.id = id;
            e.nazwa = MesToolRef().AnyTool.getKBNameById(id);
            // The 64-bit sum is held within 0 and INT32_MAX, and the total adds these limited
            // counts, so it agrees with the rows shown.
            e.count = int32_t(std::clamp<int64_t>(sb, 0, INT32_MAX));
            e.c_str = QString::number(e.count);
            sum += e.count;
            ++idx;
        }
        ksuma = int32_t(std::min<int64_t>(sum, INT32_MAX));
        // Shares need the finished total, hence a second pass: counts of 30 and 10 make a total of
        // 40 and shares of 75 and 25 percent. A total of 0 skips the division.
        for (int i = 0; i < idx; ++i) {
            THDKB_Rec& e = akb[size_t(i)];
            if (ksuma > 0) {
                e.prc = myMath.procent(int64_t(ksuma), int64_t(e.count));
                e.prc_str = myStr.MyFormatFloat(QStringLiteral("0.00%"), e.prc);
            }
        }
    }
    picture = TMesCanvas::NewImage(kPictureWidth, kPictureHeight);
    {
        QPainter p(&picture);
        TMesCanvas cv(p);
        DrawGroup(cv);
    }
    ShowPicture();
}

void TMRP_D_KB::DrawClassRow(TMesCanvas& cv, int y, const THDKB_Rec& e) {
    cv.N_Transparent(true);
    cv.N_FillRect(5, y, 248, 25, clWhite, kFrameGray, 1);
    cv.N_TextOut(10, y, 9, e.nazwa, clBlack);
    // A class without defects keeps its name box but gets no bar or value box.
    if (e.count == 0)
        return;
    // Everything right of the bar shifts with its width. At w = 175 the leader runs from 429 to
    // 439, the value box starts at 439 and its divider stands at 499; at w = 350 the box ends at
    // 711, still inside the 833 pixel picture.
    const int w = TMesCanvas::N_Percent(350, e.prc);
    cv.N_FillRect(255, y, w, 25, clRed, clBlack, 1);
    cv.N_HLine(w + 254, w + 264, y + 12, clBlack, 1);
    cv.N_FillRect(w + 264, y, 97, 25, kValueBox, clBlack, 1);
    cv.N_TextOut(w + 269, y + 4, 9, e.prc_str, clBlack);
    cv.N_VLine(w + 324, y, y + 24, clBlack, 1);
    cv.N_TextOut(w + 329, y + 3, 11, e.c_str, clBlack);
}

void TMRP_D_KB::DrawMachine(TMesCanvas& cv) const {
    cv.N_Clear(clWhite);
    const TSVCountersPBText& t = hd.cc.PBText();
    cv.N_TextOut(10, 20, 10, t.brakiWithPLong, clBlack);
    cv.N_TextOut(220, 22, 8, t.DPSTSrrLong, clBlack);
    // The count is derived from the configuration: never past the model's class entries.
    const int n = std::clamp(MRP_Model(nrsv).braki.kb_pozycji, 0, int(kKBSlots));
    for (int i = 0; i < n; ++i)
        DrawClassRow(cv, 50 + 27 * i, hd.kb.k[size_t(i)]);
}

void TMRP_D_KB::DrawGroup(TMesCanvas& cv) const {
    cv.N_Clear(clWhite);
    cv.N_TextOut(5, 14, 15,
                 MRP_Phrase(315) + u' ' + myStr.MyFormatFloat(QStringLiteral("# ### ##0"), ksuma),
                 clBlack);
    int y = 40;
    // Rows follow the order of the query result, and y advances only for a drawn entry, so a
    // skipped one leaves no gap.
    for (int i = 0; i < idx; ++i) {
        if (!akb[size_t(i)].use)
            continue;
        DrawClassRow(cv, y, akb[size_t(i)]);
        y += 27;
    }
}

void TMRP_D_KB::ShowPicture() {
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void TMRP_D_KB::Print() {
    const QString subject =
        asGrupa ? MRP_Phrase(642) + u' ' + SubjectName() : MRP_Phrase(310) + u' ' + SubjectName();
    MRP_tool.SetHeaderFooter(frxReport1, MRP_Phrase(491) + QStringLiteral("  ") + subject,
                             hd.GetTimeStr());
    printed = frxReport1.Prepare();
    MRP_ShowPrepared(printed, MRP_Phrase(491));
}
