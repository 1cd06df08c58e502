#pragma once
// The painter of 72-hour trends: for each machine a stack of strips, one pixel per 4-minute
// sample over the 1080 samples of the client's trend copy (status, operators, orders, work
// without cycles, assistants, relative performance, station restarts), a cursor line with
// the sample's texts, a range chosen with the mouse, and a magnifier. It draws into a picture
// its owner holds; the owner may replace the picture (a new size) between drawings.

#include "tstatusclasstool.h"
#include "tsvternd.h"

#include "platform/tdatetime.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <cstdint>
#include <vector>

class TMesCanvas;

// The drawing switches.
struct TTrendCFG {
    int32_t x = 15; // left edge of the trend
    bool use_asistent = false;
    bool use_operator = false;
    bool use_zlecenie = false;
    bool use_wydajnosc = false;
    bool errorline = false;
    bool use_lupa = false;
    uint8_t lupaz = 3; // magnifier divisor
    bool multi_trend = false;
    bool no_caption = false;
};
static_assert(sizeof(TTrendCFG) == 16);

// The strips of a trend of one machine (the board, the information panels, the POP page):
// operator and order on, performance off, no caption.
void MTrend_OneMachineStrips(TTrendCFG& cfg);

// One decoded sample of one machine.
struct TTRdataRec {
    TDateTime czas = 0;
    uint8_t status = 0; // state code 0..15
    int32_t operator_id = 0;
    QString operator_name;
    int32_t zlecenie_id = 0;
    QString task_name;
    QString task_product; // not filled
    bool nsw = false;     // work without cycles
    bool errline = false; // first sample after a station start
    bool a1 = false;
    bool a2 = false;
    int32_t wydajnosc = 0; // percent of the window's largest performance
};

// The strips of one machine's trend over decoded samples d[1..n], sample i at x0 + i, each
// strip from y down; each returns the height it takes. The trend painter draws its machines
// through them, and so does every picture that shows what a trend looks like.
namespace MTrendStrip {
// The background the strips stand on.
inline constexpr TColor kGround = 0x616161;
// Operators (task false) or orders: runs of one id in alternating colours, change lines.
int Ids(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n, bool task);
// The status: each run of a state code as a bar of its height and colour on a black ground.
int Status(TMesCanvas& c, const TStatusClassTool& st, int x0, int y,
           const std::vector<TTRdataRec>& d, int n);
// Work without cycles.
int WorkInNoWorkState(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n);
// Assistant 1 (second false) or 2 active.
int Assistant(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n, bool second);
// The relative performance.
int Perform(TMesCanvas& c, int x0, int y, const std::vector<TTRdataRec>& d, int n);
// Bar height of a state code; 0 for codes not drawn.
int BarHeight(int code);
// The status class a code stands for, -1 for code 0 and codes above 13.
int ClassOfCode(int code);
// The strip colour of a code (red for "no sample").
TColor CodeColor(const TStatusClassTool& st, int code);
} // namespace MTrendStrip

class TMTrendDraw {
public:
    static constexpr int kNoSample = -10;

    // cv: the picture drawn into (may be null; nothing is drawn then).
    explicit TMTrendDraw(QImage* cv);

    QImage* cv = nullptr;
    TTrendCFG cfg;
    int32_t ybase = 0;
    // Decoded samples per machine 0..512; a machine's slots are made when it is first drawn.
    std::vector<std::vector<TTRdataRec>> xdata;
    QImage* lupa = nullptr; // magnifier target, set by the owner
    TDateTime t_start = 0;
    TDateTime t_stop = 0;
    TStatusClassTool status;
    QString aCaption;
    int32_t i1 = 0;
    int32_t i2 = 0;
    bool usea1 = false;
    bool usea2 = false;
    QPoint fCursorPoint{-1, -1};
    QString timeAtCursorAsStr;
    QString timeFromAtCursorAsStr;
    QString timeStartStopAsStr;
    QString rangeStartAsStr;
    QString rangeStopAsStr;
    QString rangeTimeAsStr;
    QString statusAtCursor;
    QString operatorAtCursor;
    QString taskAtCursor;
    int32_t start_ybase = 0;
    int32_t end_ybase = 0;
    int32_t a_idx = kNoSample;
    int32_t idx_start = 1;
    int32_t idx_stop = 1;
    bool range_begin = false;

    // The whole picture in the background colour; no cursor line from then on.
    void BackGround();
    // Decodes and draws machine m's block at ybase.
    void DrawOneTrend(int m);
    // The gap before the next machine.
    void pauza() { ybase = end_ybase + 10; }
    // The height DrawOneTrend of machine m adds to ybase with the current switches.
    int BlockHeight(int m) const;
    void SetCursor(int x, int y, int m);
    void MouseUD(int m, int x, bool end);

    // Sample index of a picture x, kNoSample outside the trend.
    int SampleIndex(int x) const;

private:
    void Decode(int m);
    bool OperatorStrip(int m) const;
    bool TaskStrip(int m) const;
    void DrawCaption(TMesCanvas& c, int m);
    void DrawOperator(TMesCanvas& c, int m);
    void DrawZlecenie(TMesCanvas& c, int m);
    void DrawStatus(TMesCanvas& c, int m);
    void DrawWorkInNoWorkState(TMesCanvas& c, int m);
    void DrawAsystent(TMesCanvas& c, int m);
    void DrawPerform(TMesCanvas& c, int m);
    void DrawErrorline(TMesCanvas& c, int m);
    void InvertColumn(const QPoint& p);
    const std::vector<TTRdataRec>* Samples(int m) const;
};
