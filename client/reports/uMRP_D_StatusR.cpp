/*
 * Shows how long and how often a machine or a group stood in each extended status reason. Refresh
 * requests the counters into hdr, and the machine or group path gathers them in cc, recalculates
 * the shares and calls Draw. Draw paints a fresh image from cc in the chosen sort order, and Print
 * places that same image in the report. Since cc is kept apart from hdr, changing the mode needs
 * only a redraw. nrsv also decides which model supplies names and row count, so it has to match
 * the data in cc.
 */
#include "uMRP_D_StatusR.h"

#include "thbx_htmlabel.h"
#include "tmescanvas.h"
#include "tmestool.h"
#include "tsvgrupa.h"
#include "tsvsr_paretoclass.h"
#include "uMES_CFG_Rec.h"
#include "uMES_G.h"
#include "uMRP_D_KB.h"
#include "uMRP_D_Layout.h"
#include "uMRP_tool.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

constexpr TColor kFrameGray = MesRGB(0x80, 0x80, 0x80);
constexpr TColor kValueBox = MesRGB(0xFF, 0xFF, 0xB7);

const Tcfg_m_Status& ModelStatus(int sv) {
    return MRP_Model(sv).status;
}

// Text ending at x.
void TextRight(TMesCanvas& cv, int x, int y, const QString& text) {
    // The font is set first because the width has to be measured in the font the text is drawn
    // with.
    cv.N_Font(9, clBlack, false);
    cv.N_TextOut(x - cv.TextWidth(text), y, text);
}

} // namespace

TMRP_D_StatusR::TMRP_D_StatusR() : TMRP_D_Base(QStringLiteral("SR")) {
    SetCommands({NrsvCommand([this] {
                     Image1->setFixedSize(kPictureWidth, PictureHeight(nrsv));
                     Guard().Run([this] { Refresh(); });
                 }),
                 GroupCommand([this] {
                     // The first member fixes the model for the whole group. An empty group gives
                     // machine 0 and model 0, and the range check keeps a bad number from indexing
                     // cfg_sv.
                     const std::vector<int> m = GroupMembers();
                     first_sv = m.empty() ? 0 : m.front();
                     first_model = first_sv >= 1 && first_sv <= kMaxSlots
                                       ? cfg_sv[size_t(first_sv)].model
                                       : 0;
                     nrsv = first_sv;
                     Image1->setFixedSize(kPictureWidth, PictureHeight(nrsv));
                 }),
                 GuardedCommand(QStringLiteral("refresh"), [this] { Refresh(); }),
                 {QStringLiteral("print"), [this](int32_t) { Print(); }}});
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(4, 2, 4, 2);
    ComboBox_mode = new QComboBox(top);
    ComboBox_mode->setObjectName(QStringLiteral("ComboBox_mode"));
    // The position in this list is the mode handed to the Pareto sort, so the order of the phrases
    // must agree with that sort.
    for (int p : {201, 481, 482, 483, 484})
        ComboBox_mode->addItem(MRP_Phrase(p));
    ComboBox_mode->setCurrentIndex(0);
    th->addWidget(ComboBox_mode);
    th->addStretch(1);
    lay->addWidget(top);
    auto* body = new QWidget(this);
    auto* bh = new QHBoxLayout(body);
    bh->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(body);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setFixedSize(kPictureWidth, PictureHeight(0));
    ScrollBox1->setWidget(Image1);
    bh->addWidget(ScrollBox1, 1);
    HTMLabel1 = new THBX_HTMLabel(body);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setFixedWidth(260);
    HTMLabel1->SetHTML(QString());
    bh->addWidget(HTMLabel1);
    lay->addWidget(body, 1);
    // Connected only after the list is filled: adding the first item moves the index from -1 to 0,
    // which would call Draw before Image1 exists.
    connect(ComboBox_mode, &QComboBox::currentIndexChanged, this, [this] { Draw(); });
    picture = TMesCanvas::NewImage(kPictureWidth, PictureHeight(0));
    BuildLayout();
}

TMRP_D_StatusR::~TMRP_D_StatusR() = default;

// A model with 10 reasons gives 10 x 27 + 40 = 310 pixels. One with 30 is cut to 25 and gives 715.
int TMRP_D_StatusR::PictureHeight(int sv) {
    return std::min<int>(ModelStatus(sv).sr_count, kSRSlots) * kRowHeight + 40;
}

void TMRP_D_StatusR::BuildLayout() {
    using vrep::TBand;
    using vrep::TBandKind;
    const double w = frxReport1.page.UsableWidth();
    TBand header(
        TBandKind::Header, 44,
        {MRP_Memo(QStringLiteral("Memo1"), QRectF(0, 0, w, 22), QStringLiteral("[v_header]"), 13,
                  true),
         MRP_Memo(QStringLiteral("Memo2"), QRectF(0, 24, w, 16), QStringLiteral("[v_header2]"))});
    header.name = QStringLiteral("PageHeader1");
    frxReport1.bands.push_back(header);
    vrep::TMemo pic = MRP_Memo(QStringLiteral("Picture1"), QRectF(0, 0, kPictureWidth, 40), {});
    pic.isPicture = true;
    // The height of 48 is only a start value; Print fits the band to the drawn picture.
    TBand child(TBandKind::Child, 48, {pic});
    child.name = QStringLiteral("Child1");
    child.childOf = header.name;
    frxReport1.bands.push_back(child);
    frxReport1.bands.push_back(MRP_PageFooter(w, true));
    frxReport1.OnBeforePrint = [this](vrep::TMemo& m, int) { CopyPicture1(m, picture); };
}

void TMRP_D_StatusR::Request(int sv) {
    MRP_MachineRequest(hdr, sv, true);
    hdr.GetAllData(false);
    ++requests;
}

void TMRP_D_StatusR::Refresh() {
    if (asGrupa)
        RefreshGroup();
    else
        RefreshMachine();
}

// Takes over only the reason times and counts. Recalc has to run before Draw, which reads the
// shares and texts derived from them.
void TMRP_D_StatusR::RefreshMachine() {
    Request(nrsv);
    cc.Reset();
    for (size_t i = 0; i < size_t(kSRSlots); ++i) {
        cc.STData.sR_times[i] = hdr.cc.STData.sR_times[i];
        cc.STData.sR_counts[i] = hdr.cc.STData.sR_counts[i];
    }
    cc.Recalc(false);
    Draw();
}

void TMRP_D_StatusR::RefreshGroup() {
    QString list;
    cc.Reset();
    // Only the machines of the first machine's model: their reason slots mean the same.
    for (const TGroupMember& m : SVGrupa.GetMemberSlotsByNr(grupa_nr)) {
        // The range is tested before the number indexes cfg_sv, and members of another model are
        // passed over.
        const int sv = m.id;
        if (sv < 1 || sv > kMaxSlots || cfg_sv[size_t(sv)].model != first_model)
            continue;
        // nrsv moves along with the members. All that get here share one model, so after the loop
        // Draw finds the right names and height whichever member came last.
        nrsv = sv;
        list += cfg_sv[size_t(sv)].nazwa.toHtmlEscaped() + QStringLiteral("<br>");
        // The member's slot in the group, gaps included.
        BusyText(BusyMember(m.slot));
        if (!Guard().Pump())
            return;
        Request(sv);
        for (size_t i = 0; i < size_t(kSRSlots); ++i) {
            // The sum is formed in 64 bits and then limited: 2,000,000,000 + 500,000,000 becomes
            // 2,147,483,647 and does not wrap to a negative time.
            cc.STData.sR_times[i] = int32_t(std::clamp<int64_t>(
                int64_t(cc.STData.sR_times[i]) + hdr.cc.STData.sR_times[i], 0, INT32_MAX));
            cc.STData.sR_counts[i] = int32_t(std::clamp<int64_t>(
                int64_t(cc.STData.sR_counts[i]) + hdr.cc.STData.sR_counts[i], 0, INT32_MAX));
        }
    }
    HTMLabel1->SetHTML(MRP_Phrase(861) + QStringLiteral("<br><br>") + list);
    cc.Recalc(false);
    Draw();
}

void TMRP_D_StatusR::Draw() {
    picture = TMesCanvas::NewImage(kPictureWidth, PictureHeight(nrsv));
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter p(&picture);
        TMesCanvas cv(p);
        DrawRows(cv);
    }
    Image1->setFixedSize(picture.size());
    Image1->setPixmap(QPixmap::fromImage(picture));
}

// Paints one line per reason in use: name, base class, bar and, when there is time, a box with
// share, time and count. The box moves with the end of the bar.
void TMRP_D_StatusR::DrawRows(TMesCanvas& cv) const {
    cv.N_Clear(clWhite);
    TSVSR_ParetoClass pareto;
    pareto.Sort(cc, nrsv, ComboBox_mode->currentIndex());
    const Tcfg_m_Status& st = ModelStatus(nrsv);
    const TSVCountersSTText& t = cc.STText();
    const TStatusClassTool& tool = MesToolRef().Status;
    // Starts one row above the picture because y advances only for reasons in use. The first is
    // drawn at 0 and the third at 54, with no gaps for skipped entries.
    int y = -kRowHeight;
    for (const TSVSR_ParetoClassRec& e : pareto.pt) {
        if (!e.use)
            continue;
        y += kRowHeight;
        // A number beyond the reason slots falls back to slot 0, which keeps the array accesses
        // below in range.
        const size_t r = e.nr < kSRSlots ? e.nr : 0;
        cv.N_Transparent(true);
        cv.N_FillRect(1, y, 240, 26, clWhite, kFrameGray, 1);
        cv.N_TextOut(6, y + 2, 9, st.sr_name[r], clBlack);
        const int c = st.sr_base[r];
        // Class 6 takes its colours from entry 13, while the icon below still uses the class
        // itself.
        const int k = c == 6 ? 13 : c;
        cv.N_FillRect(241, y, 60, 26, tool.getBGColor(k), kFrameGray, 1);
        if (c >= 0 && c <= 6)
            MesGraph.DrawStatusIco(cv, 246, y + 1, c, TMesGraph::kMedium);
        cv.N_TextOut(276, y + 2, 9, st.sr_base_name_sh[r], clBlack);
        const int w = TMesCanvas::N_Percent(300, cc.ST.sR_procent[r]);
        cv.N_FillRect(304, y, w, 26, tool.getColor(k), clBlack, 1);
        if (cc.STData.sR_times[r] == 0)
            continue;
        cv.N_HLine(304 + w, 314 + w, y + 12, clBlack, 1);
        // The box starts 10 pixels after the bar. With a bar of 300 it runs from 614 to 800 and
        // still fits the width of 833.
        cv.N_FillRect(314 + w, y, 186, 26, kValueBox, clBlack, 1);
        TextRight(cv, 369 + w, y + 4, t.sR_procent_str[r]);
        cv.N_VLine(374 + w, y, y + 23, clBlack, 1);
        TextRight(cv, 454 + w, y + 4, t.sR_time_str[r]);
        cv.N_VLine(464 + w, y, y + 23, clBlack, 1);
        TextRight(cv, 489 + w, y + 4, t.sR_ccount_str[r]);
    }
}

// Prints the image already on screen and sends no new request, so the paper shows the same sort
// mode and counters.
void TMRP_D_StatusR::Print() {
    const QString subject =
        asGrupa ? MRP_Phrase(642) + QStringLiteral("  ") + SubjectName() : SubjectName();
    MRP_tool.SetHeaderFooter(frxReport1, MRP_Phrase(201) + u' ' + subject, hdr.GetTimeStr());
    // The band must be resized before Prepare lays out the page: a picture 310 high needs 318 with
    // its margin.
    if (vrep::TBand* b = frxReport1.FindBand(QStringLiteral("Child1")))
        b->height = picture.height() + 8;
    printed = frxReport1.Prepare();
    MRP_ShowPrepared(printed, MRP_Phrase(201));
}
