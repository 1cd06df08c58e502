#include "uMES_MS_FastHelp_Art.h"

#include "tmescanvas.h"
#include "tmestool.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_SAL.h"
#include "uMES_TREND_Draw.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

constexpr TColor kMarkDisc = MesRGB(0xFF, 0xD2, 0x1E);
static_assert(kMarkDisc == MesRGB(int(kFastHelpMarkRgb >> 16), int((kFastHelpMarkRgb >> 8) & 0xFF),
                                  int(kFastHelpMarkRgb & 0xFF)));

// A mark: its label, its centre and the point of the drawing it explains.
struct TMarkAt {
    QString label;
    QPoint at;
    QPoint target;
};

class TSketch {
public:
    TSketch(int w, int h) : img_(TMesCanvas::NewImage(w, h, clWhite)), p_(&img_), cv_(p_) {}

    TMesCanvas& cv() { return cv_; }

    // Label mark beside the point it explains; a leader line joins them when they lie apart.
    void Mark(const QString& label, QPoint at, QPoint target) {
        marks_.push_back({label, at, target});
    }
    void Mark(const QString& label, QPoint at) { Mark(label, at, at); }

    // The marks drawn over the drawing, and the picture.
    TFastHelpImage Done() {
        constexpr int r = kFastHelpMarkRadius;
        for (const TMarkAt& m : marks_)
            if (m.at != m.target) {
                // Grey: seen on the white picture and on the trend's dark ground alike.
                cv_.SetPen(clGray, 1);
                cv_.N_Line(m.at.x(), m.at.y(), m.target.x(), m.target.y());
                cv_.N_FillRect(m.target.x() - 1, m.target.y() - 1, 3, 3, clGray, clGray, 1);
            }
        TFastHelpImage out;
        for (const TMarkAt& m : marks_) {
            cv_.SetBrush(kMarkDisc);
            cv_.SetPen(clBlack, 1);
            cv_.N_Ellipse(m.at.x() - r, m.at.y() - r, m.at.x() + r + 1, m.at.y() + r + 1);
            cv_.N_Font(m.label.size() > 1 ? 7 : 8, clBlack, true);
            cv_.N_Transparent(true);
            cv_.N_TextOut(m.at.x() - cv_.TextWidth(m.label) / 2,
                          m.at.y() - cv_.TextHeight(m.label) / 2, m.label);
            out.marks.push_back({m.label, m.at, m.target});
        }
        p_.end();
        out.image = img_;
        return out;
    }

    // A text of size in colour, top-left at (x, y).
    void Text(int x, int y, int size, const QString& t, TColor c = clBlack) {
        cv_.N_Font(size, c, false);
        cv_.N_Transparent(true);
        cv_.N_TextOut(x, y, t);
    }
    // A boxed text as the selectors and buttons show them.
    void Box(int x, int y, int w, int h, const QString& t, TColor face, TColor text) {
        cv_.N_FillRect(x, y, w, h, face, clGray, 1);
        cv_.N_Font(8, text, false);
        cv_.N_Transparent(true);
        cv_.N_TextOut(x + (w - cv_.TextWidth(t)) / 2, y + (h - cv_.TextHeight(t)) / 2, t);
    }

private:
    QImage img_;
    QPainter p_;
    TMesCanvas cv_;
    std::vector<TMarkAt> marks_;
};

QString N(int n) {
    return QString::number(n);
}

TColor StatusColor(int cls) {
    return MesToolRef().Status.getColor(cls);
}

// A status-time bar of segments (class, width) from x; the right end.
int StatusBar(TSketch& s, int x, int y, int h, const std::vector<std::pair<int, int>>& seg,
              std::vector<QRect>* at) {
    for (const auto& [cls, w] : seg) {
        s.cv().N_FillRect(x, y, w, h, StatusColor(cls), clBlack, 1);
        if (at)
            at->push_back(QRect(x, y, w, h));
        x += w;
    }
    return x;
}

// The status classes of the legend in its order (the work status as the common work entry),
// then the parts the work status is divided into.
TFastHelpImage StatusPicture() {
    TSketch s(360, 190);
    std::vector<QRect> top;
    StatusBar(s, 10, 40, 30, {{0, 40}, {1, 35}, {2, 40}, {3, 35}, {4, 40}, {5, 40}, {13, 110}},
              &top);
    for (size_t i = 0; i < top.size(); ++i)
        s.Mark(N(int(i) + 1), QPoint(top[i].center().x(), 16),
               QPoint(top[i].center().x(), top[i].top()));
    // The work status opened into its parts.
    const QRect work = top.back();
    std::vector<QRect> parts;
    StatusBar(s, 10, 110, 30, {{6, 120}, {7, 50}, {8, 60}, {9, 55}, {10, 55}}, &parts);
    s.cv().SetPen(clGray, 1);
    s.cv().N_Line(work.left(), work.bottom() + 1, 10, 109);
    s.cv().N_Line(work.right(), work.bottom() + 1, 349, 109);
    for (size_t i = 0; i < parts.size(); ++i)
        s.Mark(N(int(i) + 8), QPoint(parts[i].center().x(), 168),
               QPoint(parts[i].center().x(), parts[i].bottom()));
    return s.Done();
}

// The OEE cascade of a sample machine.
TFastHelpImage OeePicture() {
    TSketch s(360, 110);
    TMOEEChart ch;
    ch.SetValues(92, 85, 78, 97, 0);
    ch.S.bar_width = 200;
    ch.S.label_font_size = 8;
    ch.DrawOEEbmp(s.cv(), 8, 8);
    return s.Done();
}

// Sample values of the abbreviations as the panels show them: scrap, the arithmetic cycle
// times and performances with their icons, energy.
TFastHelpImage KpiPicture() {
    TSketch s(360, 170);
    struct Row {
        int icon; // 0 none, 1 cycle, 2 performance, 3 last cycle
        const char* name;
        const char* value;
    };
    static const std::array<Row, 7> kRows{{{0, "DPM", "1 250"},
                                           {3, "ACT EWT", "12,4 s"},
                                           {1, "ACT WKT", "13,1 s"},
                                           {0, "CTR", "+3,2 %"},
                                           {2, "AP EWT", "290 /h"},
                                           {2, "AP ALL", "241 /h"},
                                           {0, "kWh/PT", "3,20"}}};
    for (size_t i = 0; i < kRows.size(); ++i) {
        const Row& r = kRows[i];
        const int y = 10 + 22 * int(i);
        switch (r.icon) {
        case 1:
            MesGraph.DrawCycleIcon(s.cv(), 10, y, TMesGraph::kSmall);
            break;
        case 2:
            MesGraph.DrawPerformanceIcon(s.cv(), 10, y, TMesGraph::kSmall);
            break;
        case 3:
            MesGraph.DrawOldCycleIcon(s.cv(), 10, y, TMesGraph::kSmall);
            break;
        default:
            break;
        }
        s.Text(34, y, 9, QString::fromLatin1(r.name));
        s.cv().N_FillRect(120, y - 1, 90, 18, MesRGB(250, 250, 250), clSilver, 1);
        s.Text(126, y, 9, QString::fromUtf8(r.value));
    }
    return s.Done();
}

// The signal tower in the legend's seven states: lit segments (red, yellow, green) and the
// ones that blink.
TFastHelpImage LampPicture() {
    struct State {
        bool r, y, g;
        int blinks; // 0 none, 1 red, 2 yellow, 3 green
    };
    constexpr std::array<State, 7> kStates{{{false, false, false, 0},
                                            {true, false, false, 0},
                                            {true, false, false, 1},
                                            {false, false, true, 0},
                                            {false, true, false, 0},
                                            {false, true, false, 2},
                                            {false, false, true, 3}}};
    // The tower of the machine panels: width 25, segments 17, separators 2.
    constexpr int kW = 25, kSeg = 17, kSep = 2;
    TSketch s(360, 130);
    for (int i = 0; i < 7; ++i) {
        const State st = kStates[size_t(i)];
        const int x = 16 + 48 * i;
        const int y = 38;
        MesGraph.DrawLamp(s.cv(), x, y, st.r, st.y, st.g, kW, kSeg, kSep);
        if (st.blinks != 0) {
            // Rays beside the blinking segment.
            const int sy = y + 2 * kSep + (st.blinks - 1) * (kSeg + kSep) + kSeg / 2;
            s.cv().SetPen(clBlack, 1);
            s.cv().N_Line(x - 7, sy - 5, x - 2, sy - 2);
            s.cv().N_Line(x - 8, sy, x - 2, sy);
            s.cv().N_Line(x - 7, sy + 5, x - 2, sy + 2);
            s.cv().N_Line(x + kW + 7, sy - 5, x + kW + 2, sy - 2);
            s.cv().N_Line(x + kW + 8, sy, x + kW + 2, sy);
            s.cv().N_Line(x + kW + 7, sy + 5, x + kW + 2, sy + 2);
        }
        s.Mark(N(i + 1), QPoint(x + kW / 2, 16), QPoint(x + kW / 2, y));
    }
    return s.Done();
}

// The supervisor's icon row with every icon shown, in the row's slots; the seventh slot has
// no picture of its own in the row, so it stays empty here as it does there.
TFastHelpImage IconsPicture() {
    static const std::array<const char*, 9> kIcons{
        "Image_si_kr",  "Image_si_cc", "Image_si_market",  "Image_si_naprawa", "Image_si_setup",
        "Image_si_pun", nullptr,       "Image_si_message", "Image_si_ic"};
    TSketch s(360, 100);
    // The row as the machine tiles draw it, twice as wide apart for the marks.
    const int x0 = 10;
    const int y = 40;
    s.cv().N_ColorRect(x0, y, 36 * 9 + 4, 24, clBlack, MesRGB(72, 72, 72));
    for (int k = 0; k < 9; ++k) {
        const int x = x0 + 2 + 36 * k + 7;
        if (kIcons[size_t(k)])
            s.cv().N_Draw(x, y + 2, MES_G_Res.Picture(QString::fromLatin1(kIcons[size_t(k)])));
        s.Mark(N(k + 1), QPoint(x + 10, k % 2 == 0 ? 16 : 84),
               QPoint(x + 10, k % 2 == 0 ? y : y + 24));
    }
    return s.Done();
}

// The range buttons of the panels (current month, shift, order and the three shifts before)
// and the synoptic screens' switch in its AUTO setting.
TFastHelpImage RangePicture() {
    TSketch s(360, 100);
    const int y = 40;
    for (int i = 0; i < 6; ++i) {
        const int x = 12 + 40 * i;
        s.cv().N_FillRect(x, y, 34, 34, MesRGB(240, 240, 240), clGray, 1);
        MesGraph.DrawRangeIcon(s.cv(), x + 4, y + 4, i);
        s.Mark(N(i + 1), QPoint(x + 17, 16), QPoint(x + 17, y));
    }
    s.Box(262, y + 5, 80, 24, QStringLiteral("AUTO"), MesRGB(0, 120, 215), clWhite);
    s.Mark(N(7), QPoint(302, 16), QPoint(302, y + 5));
    return s.Done();
}

// The notification filter's buttons, the first (all) on.
TFastHelpImage FilterPicture() {
    TSketch s(360, 100);
    static const std::array<const char*, 7> kText{"*", "P", "UR", "PR", "B", "L", "I"};
    const int y = 40;
    for (int i = 0; i < 7; ++i) {
        const int x = 10 + 49 * i;
        s.Box(x, y, 43, 26, QString::fromLatin1(kText[size_t(i)]),
              i == 0 ? MesRGB(28, 255, 28) : MesRGB(70, 70, 70), i == 0 ? clBlack : clWhite);
        s.Mark(N(i + 1), QPoint(x + 21, i % 2 == 0 ? 16 : 86),
               QPoint(x + 21, i % 2 == 0 ? y : y + 26));
    }
    return s.Done();
}

// The time selector: the switch, year, month, day and shift of the calendar; below it the
// universal date-time range it switches to.
TFastHelpImage SelectorPicture() {
    TSketch s(360, 150);
    const int y = 40;
    const TColor face = MesRGB(240, 240, 240);
    s.Box(10, y, 42, 22, QStringLiteral("<>"), MesRGB(0, 150, 220), clWhite);
    s.Box(56, y, 60, 22, QStringLiteral("2026"), face, clBlack);
    s.Box(120, y, 90, 22, QStringLiteral("marzec"), face, clBlack);
    s.Box(214, y, 50, 22, QStringLiteral("--"), face, clBlack);
    s.Box(268, y, 50, 22, QStringLiteral("--"), face, clBlack);
    const std::array<int, 5> centres{31, 86, 165, 239, 293};
    for (int i = 0; i < 5; ++i)
        s.Mark(N(i + 1), QPoint(centres[size_t(i)], 16), QPoint(centres[size_t(i)], y));
    s.Box(10, y + 50, 42, 22, QStringLiteral("<>"), MesRGB(0, 150, 220), clWhite);
    s.Box(56, y + 50, 262, 22, QStringLiteral("2026-03-01 00:00  -  2026-03-31 23:59"), face,
          clBlack);
    s.Mark(N(6), QPoint(187, 136), QPoint(187, y + 72));
    return s.Done();
}

// Three hours of the 24-hour axis as the panels draw them: the hour's bar with its division,
// the hour's icons, its cycles above and, below, the mini chart of effective work.
TFastHelpImage Hours24Picture() {
    TSketch s(360, 225);
    // The first hour with every mark, the last with every part of the division.
    const std::array<TMES_SAL::TBarHour, 3> hours{{{6, 1, 4 | 32 | 16 | 8, 80, 0, 0, 0, 1250},
                                                   {7, 1, 0, 65, 10, 0, 0, 980},
                                                   {8, 1, 0, 25, 15, 20, 20, 310}}};
    const int x0 = 130;
    const int y = 40;
    TMES_SAL::DrawHours(s.cv(), hours, x0, y, -4);
    for (int i = 0; i < 3; ++i)
        MesGraph.Bar_CV(s.cv(), x0 + 12 + 46 * i, y + 130, 40, 20, hours[size_t(i)].pecp,
                        MesRGB(155, 199, 22));
    const int X0 = x0 + 4;
    const int X2 = X0 + 92;
    // 1) the bar of one hour, 2) its division; A) to E) the parts, from the top.
    s.Mark(N(1), QPoint(50, 150), QPoint(X0, y + 108));
    s.Mark(N(2), QPoint(340, 16));
    const std::array<int, 5> parts{y + 10, y + 32, y + 52, y + 70, y + 90};
    for (int i = 0; i < 5; ++i)
        s.Mark(QString(QChar(u'A' + i)), QPoint(340, 44 + 28 * i),
               QPoint(X2 + 18, parts[size_t(i)]));
    // 3) the icons of the hour: A) scrap, B) andon calls, C) operator and D) order changes.
    s.Mark(N(3), QPoint(50, 85));
    const std::array<int, 4> icons{y + 14, y + 48, y + 66, y + 84};
    for (int i = 0; i < 4; ++i)
        s.Mark(QString(QChar(u'A' + i)), QPoint(90, 40 + 30 * i), QPoint(x0 + 2, icons[size_t(i)]));
    // 4) the cycles of the hour, 5) the mini chart of effective work.
    s.Mark(N(4), QPoint(X0 + 18, 12), QPoint(X0 + 18, y - 13));
    s.Mark(N(5), QPoint(50, 190), QPoint(X0 + 8, y + 150));
    return s.Done();
}

// A 72-hour trend of one machine, drawn by the trend painter's own strips over a few hours of
// sample data: operators, orders, the status in the legend's order (the undefined time is the
// work the trend leaves undrawn), work despite another status, the two assistants and the
// performance.
TFastHelpImage Trend72Picture() {
    TSketch s(380, 300);
    const int x0 = 30;
    const int n = 320;
    // The state codes of the legend's lines, each a run of the given samples.
    struct Run {
        int code, samples;
    };
    constexpr std::array<Run, 9> kRuns{
        {{1, 30}, {2, 30}, {3, 40}, {4, 30}, {5, 35}, {6, 35}, {7, 60}, {10, 30}, {8, 30}}};
    std::vector<TTRdataRec> d(size_t(n) + 1);
    std::vector<std::pair<int, int>> runs; // first and last sample of each
    int first = 1;
    for (const Run& r : kRuns) {
        runs.emplace_back(first, first + r.samples - 1);
        for (int i = first; i < first + r.samples; ++i)
            d[size_t(i)].status = uint8_t(r.code);
        first += r.samples;
    }
    for (int i = 1; i <= n; ++i) {
        TTRdataRec& r = d[size_t(i)];
        r.operator_id = i <= 110 ? 1 : i <= 240 ? 2 : 3;
        r.zlecenie_id = i <= 170 ? 11 : 12;
        r.nsw = i >= runs[5].first && i <= runs[5].second; // under the failure
        r.a1 = i >= 60 && i <= 210;
        r.a2 = i >= 120 && i <= 240;
        const bool work = r.status == 7 || r.status == 8;
        r.wydajnosc = int(std::lround((work ? 80 : 35) + 10 * std::sin(i / 9.0)));
    }
    TMesCanvas& c = s.cv();
    const int top = 30;
    c.N_FillRect(x0 - 6, top - 2, n + 14, 232, MTrendStrip::kGround, MTrendStrip::kGround, 1);
    int y = top + 4;
    const int yOp = y;
    y += MTrendStrip::Ids(c, x0, y, d, n, false);
    const int yTask = y;
    y += MTrendStrip::Ids(c, x0, y, d, n, true);
    const int foot = y + 28;
    y += MTrendStrip::Status(c, MesToolRef().Status, x0, y, d, n);
    const int yNsw = y;
    y += MTrendStrip::WorkInNoWorkState(c, x0, y, d, n);
    const int yA1 = y;
    y += MTrendStrip::Assistant(c, x0, y, d, n, false);
    const int yA2 = y;
    y += MTrendStrip::Assistant(c, x0, y, d, n, true);
    const int yPerf = y + 10;
    MTrendStrip::Perform(c, x0, y, d, n);
    // 1) .. 9): the top of each run, or the strip's foot where a run is left undrawn.
    for (size_t i = 0; i < runs.size(); ++i) {
        const int cx = x0 + (runs[i].first + runs[i].second) / 2;
        const int h = std::max(1, MTrendStrip::BarHeight(kRuns[i].code));
        const bool up = i % 2 == 0;
        s.Mark(N(int(i) + 1), QPoint(cx, up ? 14 : 286), QPoint(cx, foot - h));
    }
    s.Mark(N(10), QPoint(11, yOp + 4), QPoint(x0 + 40, yOp + 7));
    s.Mark(N(11), QPoint(11, yTask + 11), QPoint(x0 + 40, yTask + 7));
    s.Mark(N(12), QPoint(368, yNsw + 3), QPoint(x0 + runs[5].second, yNsw + 3));
    s.Mark(N(13), QPoint(368, yNsw + 27), QPoint(x0 + 210, yA1 + 4));
    s.Mark(N(14), QPoint(368, yNsw + 51), QPoint(x0 + 240, yA2 + 4));
    s.Mark(N(15), QPoint(368, yPerf + 60), QPoint(x0 + n, yPerf + 110 - d[size_t(n)].wydajnosc));
    return s.Done();
}

} // namespace

TFastHelpImage FastHelpPicture(TFastHelpPicture which) {
    MesGraphRef(); // the artwork is made on first use
    switch (which) {
    case TFastHelpPicture::Status:
        return StatusPicture();
    case TFastHelpPicture::Oee:
        return OeePicture();
    case TFastHelpPicture::Kpi:
        return KpiPicture();
    case TFastHelpPicture::Lamp:
        return LampPicture();
    case TFastHelpPicture::Icons:
        return IconsPicture();
    case TFastHelpPicture::Range:
        return RangePicture();
    case TFastHelpPicture::Filter:
        return FilterPicture();
    case TFastHelpPicture::Selector:
        return SelectorPicture();
    case TFastHelpPicture::Hours24:
        return Hours24Picture();
    case TFastHelpPicture::Trend72:
        return Trend72Picture();
    }
    return {};
}
