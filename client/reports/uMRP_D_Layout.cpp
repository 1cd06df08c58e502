/*
 * Supplies the common layout bands of the report views and fills the engine's request for them.
 * The bands hold bracketed placeholders instead of finished text, so they can be built once and
 * resolved when the report is prepared. Positions are worked out from the width or the column list
 * passed in. Of the two request functions, MRP_MachineRequest also takes over the host's time
 * range and starts the timing, while MRP_SubjectRequest sets only the subject.
 */
#include "uMRP_D_Layout.h"

#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

QString MRP_Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

vrep::TMemo MRP_Memo(const QString& name, QRectF r, const QString& text, double size, bool bold) {
    vrep::TMemo m;
    m.name = name;
    m.rect = r;
    m.text = text;
    m.font.height = size;
    m.font.bold = bold;
    return m;
}

vrep::TBand MRP_PageFooter(double w, bool pageNr) {
    vrep::TBand b(vrep::TBandKind::PageFooter, 20);
    // The middle text takes the place of a left-out page number. With w = 700 it starts at 0 and
    // is 580 wide, or starts at 40 and is 540 wide.
    const double left = pageNr ? 40 : 0;
    if (pageNr)
        b.memos.push_back(
            MRP_Memo(QStringLiteral("MemoF1"), QRectF(0, 2, 40, 16), QStringLiteral("[Page#]")));
    b.memos.push_back(MRP_Memo(QStringLiteral("MemoF2"), QRectF(left, 2, w - 120 - left, 16),
                               QStringLiteral("[v_stopka]")));
    b.memos.push_back(MRP_Memo(QStringLiteral("MemoF3"), QRectF(w - 120, 2, 120, 16),
                               QStringLiteral("[Page] z [TotalPages#]")));
    return b;
}

void MRP_MachineRequest(TMRP_HD& hd, int sv, bool use_sr) {
    hd.RQ.nrsv = sv;
    // The request object can be reused between runs, so the group fields are reset here, or a
    // former group's key would stay beside the machine number.
    hd.RQ.as_group = false;
    hd.RQ.group_key.clear();
    hd.RQ.use_sr = use_sr;
    TMRP_D_Base::HostRangeToHD(hd);
    hd.Ticks_Start();
}

vrep::TBand MRP_TitleBand(double w, bool withId) {
    // The id box takes 120 units from the subject: with w = 700 the subject ends at 580, where
    // Memo5 begins, and without the id it ends at 700.
    const double subject = withId ? w - 230 : w - 110;
    vrep::TBand b(
        vrep::TBandKind::ReportTitle, 60,
        {MRP_Memo(QStringLiteral("Memo1"), QRectF(0, 0, w - 120, 22), QStringLiteral("[V_Header]"),
                  14, true),
         MRP_Memo(QStringLiteral("Memo2"), QRectF(w - 120, 0, 120, 16),
                  QStringLiteral("[vl_page] [Page] z [TotalPages#]")),
         MRP_Memo(QStringLiteral("Memo3"), QRectF(0, 24, 110, 16), QStringLiteral("[v_podmiot_n]")),
         MRP_Memo(QStringLiteral("Memo4"), QRectF(110, 24, subject, 16),
                  QStringLiteral("[v_podmiot]"), 9, true),
         MRP_Memo(QStringLiteral("Memo6"), QRectF(0, 40, 110, 16), QStringLiteral("[v_time_n]")),
         MRP_Memo(QStringLiteral("Memo7"), QRectF(110, 40, w - 110, 16), QStringLiteral("[v_time]"),
                  9, true)});
    if (withId)
        b.memos.push_back(MRP_Memo(QStringLiteral("Memo5"), QRectF(w - 120, 24, 120, 16),
                                   QStringLiteral("[v_id]")));
    return b;
}

void MRP_AddTable(vrep::TReport& r, const QString& ds, const std::vector<TMRP_Column>& columns,
                  const QString& leftField) {
    vrep::TBand header(vrep::TBandKind::Header, 24);
    vrep::TBand md(vrep::TBandKind::MasterData, 16);
    md.name = QStringLiteral("MasterData1");
    md.dataSource = ds;
    // Caption and cell share this running offset, which keeps them aligned. Widths of 60 and 80
    // put the second column at 60 and the third at 140.
    double x = 0;
    for (const TMRP_Column& c : columns) {
        vrep::TMemo cap =
            MRP_Memo(QStringLiteral("cap_") + QLatin1String(c.field), QRectF(x, 2, c.width, 20),
                     QString::fromUtf8(c.caption), 8, true);
        cap.frame = true;
        cap.align = Qt::AlignCenter;
        header.memos.push_back(cap);
        vrep::TMemo v =
            MRP_Memo(ds + u'_' + QLatin1String(c.field), QRectF(x, 0, c.width, 16), QString(), 8);
        v.dataField = QLatin1String(c.field);
        v.frame = true;
        v.align = (v.dataField == leftField ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        md.memos.push_back(v);
        x += c.width;
    }
    // push_back copies the band, so both bands are added only after their memos are complete.
    r.bands.push_back(header);
    r.bands.push_back(md);
}

void MRP_SubjectRequest(TMRP_HD& hd, TMRP_Tool_Head& h, const TMRP_D_Base& v, const QString& gkey) {
    // Either a group key with machine 0 or a machine number with a cleared key goes out, so the
    // two kinds of subject never mix in one request.
    hd.RQ.as_group = v.asGrupa;
    if (v.asGrupa) {
        hd.RQ.nrsv = 0;
        hd.RQ.group_key = gkey;
        h.podmiot_name = MRP_Phrase(642);
        h.podmiot = SVGrupa.nazwa;
    } else {
        hd.RQ.nrsv = v.nrsv;
        hd.RQ.group_key.clear();
        h.podmiot_name = MRP_Phrase(310);
        h.podmiot = v.SubjectName();
    }
}
