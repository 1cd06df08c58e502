/*
 * Decodes the loaded trend of a machine into per-sample records and paints them as a block of
 * strips, one pixel column per sample. DrawOneTrend copies the shared SVTrend data under its read
 * lock, then lets each strip draw at ybase and move it down by the strip's height, so consecutive
 * calls stack blocks. SetCursor and MouseUD later turn a mouse column back into a sample index for
 * texts and ranges. BackGround belongs before a fresh round of drawing, because it also forgets
 * the cursor line.
 */
#include "uMES_TREND_Draw.h"

#include "tmescanvas.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tmestool.h"
#include "uHBXL.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_TUTable.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <functional>

namespace {

// Colours hold red in the low byte and blue in the high one, so 0x0000FF is red and 0xFFFF00 is
// cyan.
constexpr TColor kBackPen = 0xCE0000;
constexpr TColor kBack = MTrendStrip::kGround;
constexpr TColor kNoSampleColor = 0x0000FF;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kCyan = 0xFFFF00;

bool InSlots(int m) {
    return m >= 1 && m <= kTrendMachines;
}

// Calls run(value, first, last) for each maximal run of equal values over samples 1..n.
template <class Key>
void ForRuns(const std::vector<TTRdataRec>& d, int n, Key key,
             const std::function<void(decltype(key(d[1])), int, int)>& run) {
    // Samples count from 1 and entry 0 is unused, so n samples need at least n + 1 entries; with
    // fewer nothing is drawn.
    if (n < 1 || size_t(n) >= d.size())
        return;
    int a = 1;
    // One step past n closes the last run, and i <= n is tested first so that sample n + 1 is
    // never read. Values 5, 5, 3 give run(5, 1, 2) and then run(3, 3, 3).
    for (int i = 2; i <= n + 1; ++i) {
        if (i <= n && key(d[size_t(i)]) == key(d[size_t(a)]))
            continue;
        run(key(d[size_t(a)]), a, i - 1);
        a = i;
    }
}

// A run of samples a..b as a box (or a line for one sample) from top, h high.
void RunBox(TMesCanvas& c, int x0, int a, int b, int top, int h, TColor color) {
    c.N_FillRect(x0 + a, top, b - a + 1, h, color, color, 1);
}

// Measured once on a scratch image, so BlockHeight can use it without a canvas. The font size must
// match the one in DrawCaption, or the caption and its reserved height drift apart.
int CaptionHeight() {
    static const int h = [] {
        QImage img = TMesCanvas::NewImage(4, 4);
        QPainter p(&img);
        TMesCanvas c(p);
        c.N_Font(10, kWhite, false);
        return c.TextHeight(QStringLiteral("Ag"));
    }();
    return h;
}

QString DateTimeText(TDateTime t) {
    return plat::ToQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

void MTrend_OneMachineStrips(TTrendCFG& cfg) {
    cfg.use_operator = true;
    cfg.use_zlecenie = true;
    cfg.use_wydajnosc = false;
    cfg.no_caption = true;
}

// Heights are in pixels within the 28 pixel status strip; Status skips a code of height 0, which
// leaves the black ground showing.
int MTrendStrip::BarHeight(int code) {
    switch (code) {
    case 0:
        return 2;
    case 1:
        return 9;
    case 2:
    case 3:
    case 4:
        return 12;
    case 5:
    case 6:
        return 15;
    case 7:
        return 23;
    case 9:
        return 7;
    case 10:
    case 11:
    case 12:
    case 13:
        return 19;
    default:
        return 0; // 8: work counted as undefined time; 14, 15 are no codes
    }
}

// Codes 1 to 7 move down to classes 0 to 6, and 10 to 13 to classes 9 to 12, while 8 and 9 keep
// their number. Codes 9 and 10 therefore share class 9. Code 0 has no class and gives -1, so
// callers handle it first.
int MTrendStrip::ClassOfCode(int code) {
    if (code >= 1 && code <= 7)
        return code - 1;
    if (code == 8 || code == 9)
        return code;
    if (code >= 10 && code <= 13)
        return code - 1;
    return -1;
}

TColor MTrendStrip::CodeColor(const TStatusClassTool& st, int code) {
    if (code == 0)
        return kNoSampleColor;
    if (code == 9)
        return st.getColor(9);
    const int cls = ClassOfCode(code);
    return cls >= 0 && cls <= 12 ? st.getColor(cls) : kBlack;
}

// One entry more than there are machines, since machine numbers start at 1. An entry stays empty
// until Decode fills it, and Samples answers null for it until then.
TMTrendDraw::TMTrendDraw(QImage* canvas) : cv(canvas), xdata(size_t(kTrendMachines + 1)) {
    MesGraphRef(); // the artwork is made on first use
}

// The column cfg.x itself gives index 0, which is inside the strip but holds no sample; callers
// have to deal with 0 as well as kNoSample.
int TMTrendDraw::SampleIndex(int x) const {
    return x >= cfg.x && x <= cfg.x + kTrendSlots ? x - cfg.x : kNoSample;
}

const std::vector<TTRdataRec>* TMTrendDraw::Samples(int m) const {
    if (!InSlots(m) || xdata[size_t(m)].empty())
        return nullptr;
    return &xdata[size_t(m)];
}

void TMTrendDraw::BackGround() {
    // The fill wipes the inverted cursor column. If the old point were kept, the next SetCursor
    // would invert it again and leave a stray line.
    fCursorPoint = QPoint(-1, -1);
    if (!cv || cv->isNull())
        return;
    QPainter p(cv);
    TMesCanvas c(p);
    c.N_FillRect(0, 0, cv->width(), cv->height(), kBack, kBack, 1);
    c.SetPen(kBackPen, 1);
}

void TMTrendDraw::Decode(int m) {
    std::vector<TTRdataRec>& d = xdata[size_t(m)];
    d.assign(1101, TTRdataRec{});
    std::array<TTrendRec, kTrendSlots + 1> rec;
    std::array<TDateTime, kTrendSlots + 1> tm;
    {
        // The lock covers just the copying of records and times; the name lookups and the drawing
        // run after its release and do not hold up the loader.
        const TSVTrendReadLock lock(SVTrend_Lock());
        for (int i = 1; i <= kTrendSlots; ++i) {
            rec[size_t(i)] = SVTrend.d(m, i);
            tm[size_t(i)] = SVTrend.T[i].czas;
        }
    }
    int64_t M = 0;
    // Starting at -1 makes the first sample look its name up even when its id is 0. After that a
    // name is fetched when the id changes, not for each sample.
    int32_t lastUser = -1;
    int32_t lastTask = -1;
    QString userName;
    QString taskName;
    for (int i = 1; i <= kTrendSlots; ++i) {
        const TTrendRec& r = rec[size_t(i)];
        TTRdataRec& x = d[size_t(i)];
        x.czas = tm[size_t(i)];
        x.status = r.stat & TrendStat::kCodeMask;
        x.a1 = (r.stat & TrendStat::kAssistant1) != 0;
        x.a2 = (r.stat & TrendStat::kAssistant2) != 0;
        x.nsw = (r.stat & TrendStat::kInputNotWork) != 0;
        x.errline = (r.stat & TrendStat::kFirstAfterStart) != 0;
        x.operator_id = r.id_operatora;
        if (x.operator_id != lastUser) {
            lastUser = x.operator_id;
            userName = MES_DB_TUTable.FindUserAsString(lastUser);
        }
        x.operator_name = userName;
        x.zlecenie_id = r.id_zlecenia;
        if (x.zlecenie_id != lastTask) {
            lastTask = x.zlecenie_id;
            taskName = lastTask == 0 ? QString() : MES_DB_TUTable.FindTaskAsString(lastTask, false);
        }
        x.task_name = taskName;
        M = std::max<int64_t>(M, plat::Round(double(r.Wydajnosc)));
    }
    // Output is scaled to a percentage of this machine's own peak: with a peak of 40, a value of
    // 10 becomes 25. The peak is rounded first, so a peak of 1.4 counts as 1 and would give 140,
    // which the clamp cuts to 100. A peak that rounds to 0 gives 0 throughout and avoids the
    // division.
    for (int i = 1; i <= kTrendSlots; ++i)
        d[size_t(i)].wydajnosc =
            M >= 1 ? int32_t(std::clamp<int64_t>(
                         plat::Round(double(rec[size_t(i)].Wydajnosc) * 100 / double(M)), 0, 100))
                   : 0;
}

// BlockHeight and DrawOneTrend both ask here, which keeps the reserved height and the drawn strips
// in step. The model number is checked before it is used as an index.
bool TMTrendDraw::OperatorStrip(int m) const {
    if (!cfg.use_operator || !InSlots(m))
        return false;
    const int model = cfg_sv[size_t(m)].model;
    return model >= 1 && model <= kMaxModels && cfg_model[size_t(model)].uoperator_use;
}

bool TMTrendDraw::TaskStrip(int m) const {
    return cfg.use_zlecenie && InSlots(m) && cfg_sv[size_t(m)].FC.use_task;
}

// Must equal what DrawOneTrend adds to ybase, so a changed strip height has to be changed here
// too. Without caption, with the operator and task strips and no assistant or output strip, it is
// 5 + 14 + 14 + 33 + 11 = 77.
int TMTrendDraw::BlockHeight(int m) const {
    if (!InSlots(m))
        return 0;
    int h = cfg.no_caption ? 5 : CaptionHeight() + 4;
    if (OperatorStrip(m))
        h += 14;
    if (TaskStrip(m))
        h += 14;
    h += 33 + 11;
    if (cfg.use_asistent) {
        const auto& ast = cfg_sv[size_t(m)].ast;
        h += (ast[1].mode == 1 || ast[1].mode == 2) ? 12 : 0;
        h += (ast[2].mode == 1 || ast[2].mode == 2) ? 12 : 0;
    }
    if (cfg.use_wydajnosc)
        h += 122;
    return h;
}

void TMTrendDraw::DrawOneTrend(int m) {
    if (!InSlots(m))
        return;
    Decode(m);
    const auto& ast = cfg_sv[size_t(m)].ast;
    usea1 = ast[1].mode == 1 || ast[1].mode == 2;
    usea2 = ast[2].mode == 1 || ast[2].mode == 2;
    const int y0 = ybase;
    start_ybase = y0;
    // Without a canvas the samples are still decoded and ybase still advances, so positions come
    // out as if the block had been drawn.
    if (!cv || cv->isNull()) {
        ybase += BlockHeight(m);
        end_ybase = ybase;
        return;
    }
    QPainter p(cv);
    TMesCanvas c(p);
    if (cfg.no_caption)
        ybase += 5;
    else
        DrawCaption(c, m);
    if (OperatorStrip(m))
        DrawOperator(c, m);
    if (TaskStrip(m))
        DrawZlecenie(c, m);
    DrawStatus(c, m);
    DrawWorkInNoWorkState(c, m);
    if (cfg.use_asistent)
        DrawAsystent(c, m);
    if (cfg.use_wydajnosc)
        DrawPerform(c, m);
    // The white bar at the left spans the whole block, so it waits until the strips have fixed
    // ybase. The error lines come last because they read end_ybase and cross the finished strips.
    c.N_FillRect(cfg.x - 8, y0, 2, ybase - y0, kWhite, kWhite, 1);
    end_ybase = ybase;
    if (cfg.errorline)
        DrawErrorline(c, m);
}

void TMTrendDraw::DrawCaption(TMesCanvas& c, int m) {
    const int x0 = cfg.x;
    const int y = ybase;
    c.N_Transparent(true);
    c.N_Font(10, kWhite, false);
    aCaption = cfg_sv[size_t(m)].nazwa;
    c.N_TextOut(x0, y, aCaption);
    if (cfg.use_asistent) {
        const auto& ast = cfg_sv[size_t(m)].ast;
        // Mode 1 names another machine and mode 2 an entry of cfg_as; a number outside the table
        // leaves the name empty.
        auto text = [](const TAsTrendR& a, const QString& n) {
            if (a.mode == 1)
                return n + QStringLiteral("[SV] ") +
                       (InSlots(a.nrsv) ? cfg_sv[size_t(a.nrsv)].nazwa : QString());
            return n + QStringLiteral("[AS] ") +
                   (a.nras >= 1 && a.nras <= kMaxAS ? cfg_as[size_t(a.nras)].nazwa : QString());
        };
        if (usea1)
            c.N_TextOut(x0 + 300, y, 9, text(ast[1], QStringLiteral("A1")), kYellow);
        if (usea2)
            c.N_TextOut(x0 + 600, y, 9, text(ast[2], QStringLiteral("A2")), kCyan);
    }
    ybase += CaptionHeight() + 4;
}

int MTrendStrip::Ids(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n,
                     bool task) {
    const TColor c1 = task ? 0xB38467 : 0x11F2D5;
    const TColor c2 = task ? 0xF0CBA6 : 0x3CB276;
    // The operator's change lines stop one sample short of the order's.
    const int lastChange = task ? n : n - 1;
    c.N_HLine(x0 + 1, x0 + n + 1, y + 5, 0x9A9A9A, 1);
    c.N_HLine(x0 + 1, x0 + n + 1, y + 10, 0x9A9A9A, 1);
    auto id = [task](const TTRdataRec& r) { return task ? r.zlecenie_id : r.operator_id; };
    // Counts the runs that have an id, so the two colours alternate across gaps: ids 7, 0, 9 give
    // 7 the first colour and 9 the second.
    int k = 0;
    ForRuns<decltype(id)>(d, n, id, [&](int32_t v, int a, int b) {
        if (v == 0)
            return;
        const TColor col = (k++ % 2) == 0 ? c1 : c2;
        // A run of a single sample is a line over the strip's full height instead of the low box.
        if (a == b)
            c.N_VLine(x0 + a, y, y + 11, col, 1);
        else
            RunBox(c, x0, a, b, y + 5, 6, col);
    });
    for (int i = 2; i <= lastChange && size_t(i) < d.size(); ++i)
        if (id(d[size_t(i)]) != id(d[size_t(i - 1)]))
            c.N_VLine(x0 + i, y, y + 11, kWhite, 1);
    c.N_Draw(x0, y - 2,
             MES_G_Res.Picture(task ? QStringLiteral("Image_ftask") : QStringLiteral("Image_mop")));
    return 14;
}

int MTrendStrip::Status(TMesCanvas& c, const TStatusClassTool& st, int x0, int y,
                        const std::vector<TTRdataRec>& d, int n) {
    c.N_FillRect(x0, y, n + 1, 28, kBlack, kBlack, 1);
    auto code = [](const TTRdataRec& r) { return int(r.status); };
    ForRuns<decltype(code)>(d, n, code, [&](int v, int a, int b) {
        // Bars stand on the strip's lower edge: code 7 is 23 high and starts at y + 5.
        const int h = BarHeight(v);
        if (h > 0)
            RunBox(c, x0, a, b, y + 28 - h, h, CodeColor(st, v));
    });
    // A tick every hour.
    for (int k = 0; 15 * k <= n; ++k)
        c.N_VLine(x0 + 15 * k, y + 26, y + 28, 0xF0F0F0, 1);
    return 33;
}

int MTrendStrip::WorkInNoWorkState(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d,
                                   int n) {
    c.N_HLine(x0 + 1, x0 + n + 1, y + 6, kRed, 1);
    auto nsw = [](const TTRdataRec& r) { return r.nsw; };
    ForRuns<decltype(nsw)>(d, n, nsw, [&](bool v, int a, int b) {
        if (v)
            RunBox(c, x0, a, b, y, 6, kRed);
    });
    return 11;
}

int MTrendStrip::Assistant(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n,
                           bool second) {
    const TColor col = second ? kCyan : kYellow;
    c.N_HLine(x0 + 1, x0 + n + 1, y + 8, col, 1);
    auto on = [second](const TTRdataRec& r) { return second ? r.a2 : r.a1; };
    ForRuns<decltype(on)>(d, n, on, [&](bool v, int a, int b) {
        if (v)
            RunBox(c, x0, a, b, y, 8, col);
    });
    return 12;
}

// The scale is one pixel per percent, with 0 at Y + 110 and 100 at Y + 10, so a value of 60 runs
// from Y + 50 down. The result of 122 is the amount BlockHeight reserves.
int MTrendStrip::Perform(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n) {
    const int Y = y + 10;
    // The loops below index the samples directly, so n is cut to the entries present.
    n = std::min(n, int(d.size()) - 1);
    for (int k = 1; k <= 10; ++k)
        c.N_HLine(x0 + 1, x0 + n + 1, Y + 10 * k, 0x008000, 1);
    c.N_HLine(x0 + 1, x0 + n + 1, Y + 111, kRed, 1);
    // All white bars, then the grey over them: one pen each, not two changes a sample.
    c.SetPen(kWhite, 1);
    for (int i = 1; i <= n; ++i)
        if (const int w = d[size_t(i)].wydajnosc; w > 0)
            c.N_Line(x0 + i, Y + 110 - w, x0 + i, Y + 110);
    c.SetPen(0x8F8F8F, 1);
    // The grey starts two pixels below the top of the white bar and leaves a white tip; values up
    // to 3 stay white altogether.
    for (int i = 1; i <= n; ++i)
        if (const int w = d[size_t(i)].wydajnosc; w > 3)
            c.N_Line(x0 + i, Y + 110 - w + 2, x0 + i, Y + 110);
    return 10 + 112;
}

// As in the other strip methods here, ybase is the top passed in and then grows by the height
// returned, which places the next strip.
void TMTrendDraw::DrawOperator(TMesCanvas& c, int m) {
    ybase += MTrendStrip::Ids(c, cfg.x, ybase, xdata[size_t(m)], kTrendSlots, false);
}

void TMTrendDraw::DrawZlecenie(TMesCanvas& c, int m) {
    ybase += MTrendStrip::Ids(c, cfg.x, ybase, xdata[size_t(m)], kTrendSlots, true);
}

void TMTrendDraw::DrawStatus(TMesCanvas& c, int m) {
    ybase += MTrendStrip::Status(c, status, cfg.x, ybase, xdata[size_t(m)], kTrendSlots);
}

void TMTrendDraw::DrawWorkInNoWorkState(TMesCanvas& c, int m) {
    ybase += MTrendStrip::WorkInNoWorkState(c, cfg.x, ybase, xdata[size_t(m)], kTrendSlots);
}

// Relies on usea1 and usea2, which DrawOneTrend sets for the current machine before it draws.
void TMTrendDraw::DrawAsystent(TMesCanvas& c, int m) {
    if (usea1)
        ybase += MTrendStrip::Assistant(c, cfg.x, ybase, xdata[size_t(m)], kTrendSlots, false);
    if (usea2)
        ybase += MTrendStrip::Assistant(c, cfg.x, ybase, xdata[size_t(m)], kTrendSlots, true);
}

void TMTrendDraw::DrawPerform(TMesCanvas& c, int m) {
    ybase += MTrendStrip::Perform(c, cfg.x, ybase, xdata[size_t(m)], kTrendSlots);
}

void TMTrendDraw::DrawErrorline(TMesCanvas& c, int m) {
    const std::vector<TTRdataRec>& d = xdata[size_t(m)];
    // The line reaches 20 pixels above and below the block, so it also runs into the neighbouring
    // ones.
    for (int i = 1; i <= kTrendSlots; ++i)
        if (d[size_t(i)].errline)
            c.N_VLine(cfg.x + i, start_ybase - 20, end_ybase + 20, kRed, 1);
}

void TMTrendDraw::InvertColumn(const QPoint& pt) {
    // A black line drawn in not-xor mode: every pixel inverted, so drawing it again erases it.
    if (pt.x() < 0 || pt.x() >= cv->width())
        return;
    // The column is inverted up to 1000 pixels either way from the point. Erasing therefore needs
    // the same y as drawing, and this is why fCursorPoint keeps the whole point.
    const int y1 = std::max(0, pt.y() - 1000);
    const int y2 = std::min(cv->height(), pt.y() + 1000);
    for (int y = y1; y < y2; ++y) {
        // Reads pixels as 32-bit values, so the canvas must have a 32-bit format. The mask leaves
        // the top byte unchanged.
        auto* line = reinterpret_cast<QRgb*>(cv->scanLine(y));
        line[pt.x()] = line[pt.x()] ^ 0x00FFFFFF;
    }
}

void TMTrendDraw::SetCursor(int x, int y, int m) {
    if (!cv || cv->isNull())
        return;
    const QPoint pt(x, y);
    // An unchanged point is skipped, since inverting it a second time would erase the line. The
    // texts below are still refreshed, as the time since the sample grows while the mouse rests.
    if (pt != fCursorPoint) {
        if (fCursorPoint != QPoint(-1, -1))
            InvertColumn(fCursorPoint);
        fCursorPoint = pt;
        InvertColumn(pt);
    }
    a_idx = SampleIndex(x);
    const std::vector<TTRdataRec>* d = Samples(m);
    if (a_idx == kNoSample || a_idx < 1 || !d) {
        timeAtCursorAsStr = QStringLiteral("---");
        timeFromAtCursorAsStr = QStringLiteral("---");
        statusAtCursor.clear();
        operatorAtCursor.clear();
        taskAtCursor.clear();
    } else {
        const TTRdataRec& r = (*d)[size_t(a_idx)];
        timeAtCursorAsStr = MesToolRef().AnyTool.DT(false, r.czas);
        // A sample time ahead of the clock counts as 0 seconds ago.
        timeFromAtCursorAsStr = myTime.SecTcDGM(
            std::max<int64_t>(0, plat::SecondsBetween(r.czas, plat::Clock().Now())));
        const int cls = MTrendStrip::ClassOfCode(r.status);
        statusAtCursor = r.status == 0 ? QStringLiteral("????") : status.GetName(cls, false);
        operatorAtCursor = r.operator_name;
        taskAtCursor = r.task_name;
    }
    if (cfg.use_lupa && lupa && !lupa->isNull() && cfg.lupaz > 0) {
        // The source area is twice the magnifier's size divided by lupaz, so the enlargement is
        // about half of lupaz: 200 pixels wide at lupaz 4 shows 100 source pixels, twofold. The
        // copy is taken after the cursor line is drawn and includes it.
        const int w = 2 * int(plat::Round(double(lupa->width()) / cfg.lupaz));
        const int h = 2 * int(plat::Round(double(lupa->height()) / cfg.lupaz));
        int l = x - w / 2;
        int t = y - h / 2;
        l = std::max(l, 0);
        t = std::max(t, 0);
        // Near the lower and right edges the source area is pushed back, so it ends at the last
        // drawn block and at the fixed right limit.
        if (t + h > ybase)
            t = ybase - h;
        if (l + w > cfg.x + 1085)
            l = cfg.x + 1085 - w;
        QPainter p(lupa);
        p.drawImage(QRect(0, 0, lupa->width(), lupa->height()), *cv, QRect(l, t, w, h));
    }
}

void TMTrendDraw::MouseUD(int m, int x, bool end) {
    Q_UNUSED(m);
    const int i = SampleIndex(x);
    // A position outside the strip changes nothing, so an open range stays open.
    if (i == kNoSample)
        return;
    if (!end) {
        // The press sets both ends to one sample, and the release with end set moves i2 and closes
        // the range.
        i1 = i;
        i2 = i;
        range_begin = true;
    } else {
        i2 = i;
        range_begin = false;
    }
    // The ends are sorted, so dragging from 300 back to 120 gives start 120 and stop 300, while i1
    // and i2 keep the drag's order. The lower limit of 1 turns index 0 at the left edge into the
    // first sample.
    idx_start = std::max(1, std::min(i1, i2));
    idx_stop = std::max(1, std::max(i1, i2));
    {
        const TSVTrendReadLock lock(SVTrend_Lock());
        t_start = SVTrend.T[idx_start].czas;
        t_stop = SVTrend.T[idx_stop].czas;
    }
    timeStartStopAsStr = QStringLiteral("start ") + DateTimeText(t_start) + QStringLiteral(" i") +
                         QString::number(i1) + QStringLiteral("    stop ") + DateTimeText(t_stop) +
                         QStringLiteral(" i") + QString::number(i2);
    rangeStartAsStr = MesToolRef().AnyTool.DT(false, t_start);
    // While the range is open its stop and length show dashes, because both ends are still the
    // same sample.
    if (range_begin) {
        rangeStopAsStr = QStringLiteral("---");
        rangeTimeAsStr = QStringLiteral("---");
    } else {
        rangeStopAsStr = MesToolRef().AnyTool.DT(false, t_stop);
        rangeTimeAsStr = myTime.SecTcDGM(std::abs(plat::SecondsBetween(t_start, t_stop)));
    }
}
