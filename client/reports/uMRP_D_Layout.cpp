#include "uMRP_D_Layout.h"

#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"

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
    hd.RQ.as_group = false;
    hd.RQ.group_key.clear();
    hd.RQ.use_sr = use_sr;
    TMRP_D_Base::HostRangeToHD(hd);
    hd.Ticks_Start();
}
