#pragma once
// Status icons and graph primitives of the clients: picture look-up by name in MES_G_Res, the
// signal tower, cycle-time comparison bars, numbers with large integer digits, production-order
// strips, status bars and the activity square (TMesGraph, one stateless global MesGraph); the
// OEE cascade chart (TMOEEChart); and a small cell-by-cell table (TMGGrid). Everything draws
// at once on the TMesCanvas it is given.

#include "tmescanvas.h"
#include "uMES_Class_Tools.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <array>
#include <utility>

class TMesGraph {
public:
    // Icon sizes.
    static constexpr int kSmall = 0;
    static constexpr int kMedium = 1;
    static constexpr int kBig = 2;

    void DrawLamp(TMesCanvas& cv, int x, int y, bool lr, bool ly, bool lg, int lwidth, int sheight,
                  int sepheight) const;
    void BlinkFrame(TMesCanvas& cv, int x, int y, int awidth, int aheight, TColor aColor,
                    const TBlinkFlag& fblink) const;
    void DrawOeeEmotion(TMesCanvas& cv, int x, int y, int nr) const;
    void DrawOldCycleIcon(TMesCanvas& cv, int x, int y, int size) const;
    void DrawBeginCycleIcon(TMesCanvas& cv, int x, int y, int size) const;
    void DrawPerformanceIcon(TMesCanvas& cv, int x, int y, int size) const;
    void DrawCycleIcon(TMesCanvas& cv, int x, int y, int size) const;
    void DrawTaskIcon(TMesCanvas& cv, int x, int y, int size) const;
    void DrawRangeIcon(TMesCanvas& cv, int x, int y, int nr) const;
    void DrawRangeIconSmall(TMesCanvas& cv, int x, int y, int nr) const;
    void RangeIconToImage(QImage& img, int nr, int size) const;
    void DrawStatusIco(TMesCanvas& cv, int x, int y, int nr, int size) const;
    QImage GetStatusIconBitmap(int nr, int size) const;
    QImage GetAndonIconBitmap(int nr, int size) const;
    QImage GetNoPowerIconBitmap(int nr, int size) const;
    QImage GetMachineIconBitmap(int nr) const;
    void DrawAndonIco(TMesCanvas& cv, int x, int y, int nr, int size) const;
    void DrawNoPowerIco(TMesCanvas& cv, int x, int y, int nr, int size) const;
    void ChartCC(TMesCanvas& cv, int x, int y, float cc, float occ, const QString& pname,
                 const QString& pvalue, const QString& ccname, const QString& ccvalue,
                 const QString& sctr) const;
    void ChartCC2(TMesCanvas& cv, int x, int y, float cc, float occ, const QString& spodstawa,
                  const QString& scc, const QString& sctr) const;
    void DisplayFloat(TMesCanvas& cv, int x, int y, int fsize, int fsizebig, float vx,
                      const QString& txtb, const QString& txta, TColor fcolor,
                      TColor fbcolor) const;
    void p_produkcji_chart_micro(TMesCanvas& cv, int x, int y, int zamowienie, float product,
                                 const TBlinkFlag& fblink, bool tgt) const;
    void p_produkcji_chart_mini(TMesCanvas& cv, int x, int y, int zamowienie, float product,
                                const TBlinkFlag& fblink) const;
    int ST_Bar_CV(TMesCanvas& cv, int x, int y, int height, int width, int prc, int nr) const;
    void ST_BarI_CV(TMesCanvas& cv, int x, int y, int height, int prc, int nr) const;
    void Bar_CV(TMesCanvas& cv, int x, int y, int height, int width, int prc, TColor bgColor) const;
    void TimeBar(TMesCanvas& cv, int x, int y, int dim, int step, TColor frame_color,
                 TColor active_color, TColor back_color) const;
    static TColor _alarm_p_color(float procent, float endv);
    void test(TMesCanvas& cv, int x, int y) const;

    // The integer part ("00" at least) and "." with the two decimals of a value rounded to two
    // decimals, as DisplayFloat shows them.
    static std::pair<QString, QString> DisplayFloatParts(float vx);
    // The size letter of an icon size (s, m, b); empty above 2.
    static QString SizeLetter(int size);
};

// Creates the picture holder's artwork on first call, then gives MesGraph.
TMesGraph& MesGraphRef();
#define MesGraph (MesGraphRef())

struct tMOEEChartRange {
    int d_p_min = 60;
    int d_p_alarm = 40;
    int w_p_min = 70;
    int w_p_alarm = 50;
    int j_p_min = 95;
    int j_p_alarm = 90;
    TColor p_min_color = 0x00FFFF;   // yellow
    TColor p_alarm_color = 0xB7B7FF; // (255, 183, 183)
    TColor v_zero = 0x808080;
    int v_min = 50;
    int v_alarm = 30;
    TColor v_min_color = 0;
    TColor v_alarm_color = 0x0000FF;
    TColor v_color = 0x008000;
};

struct TMOEEChartSet {
    bool blink = false;
    int bar_width = 150;
    int bar_height = 17;
    int cop_bar_height = 17;
    int bar_o = 2;
    int bar_o_cz = 2;
    int bar_cz_height = 17;
    QString z_label;
    TColor bar_on_color = 0x808080;
    TColor bar_off_color = 0x6666FF; // (255, 102, 102)
    TColor bar_cop_off_color = 0xC0C0C0;
    TColor bar_z_color = 0x00FFFF;
    bool use_czas_operacyjny = true;
    bool use_czas_zamowiony = false;
    bool full_name = false;
    bool no_label = false;
    int label_font_size = 9;
    int label_width_long = 160;
    int label_width_short = 65;
    TColor label_color = 0x00FFFF;
    bool label_frame = true;
    bool bar_no_frame = false;
    bool use_label_range = true;
    tMOEEChartRange range;
};

// The OEE cascade: ordered time, operating time, availability, performance and quality bars,
// each as long as the filled part of the one before.
class TMOEEChart {
public:
    TMOEEChartSet S;
    std::array<QPoint, 6> EndBarPos{};
    float COP = 0;
    float Dostepnosc = 0;
    float Wykorzystanie = 0;
    float Jakosc = 0;
    float oee = 0;

    void SetValues(float aCop, float aDostepnosc, float aWykorzystanie, float aJakosc, float aOEE);
    void DrawOEEbmp(TMesCanvas& cv, int aX, int aY);
    // The chart canvas's form: the operating-time length is not held to the bar width.
    void DrawOEEtee(TMesCanvas& cv, int aX, int aY);

private:
    void Draw(TMesCanvas& cv, int aX, int aY, bool limitL1);
    void Bar(TMesCanvas& cv, int x, int y, int L, int h, float v, TColor off) const;
    void Label(TMesCanvas& cv, int i, int a, int b, int c, float value);
    QString LabelText(int i, float value) const;
    TColor LabelColor(int i, float value) const;
};

// A table drawn cell by cell: a name column, value columns added by ColHead, rows 1..33.
class TMGGrid {
public:
    static constexpr int kMaxRows = 33;

    TMGGrid(TMesCanvas& canvas, int x, int y, int rc);

    TMesCanvas& cv;
    int baseX = 0;
    int baseY = 0;
    int rowH = 20;
    int row_headH = 20;
    int font_size = 10;
    TColor frame_color = 0x808080;
    int row_count = 0;
    std::array<QRect, kMaxRows + 1> row_rect{};
    std::array<QRect, kMaxRows + 1> trow_rect{};
    int row_width = 0;
    TColor bg_color = clWhite;
    TColor f_color = clBlack;
    int row_space = 0;
    int row_space_nr = 0;

    void MakeSimpleGrid(int rows, int c1width, int c2width);
    void ColHead(int colw, const QString& cName);
    void SimpleName(uint8_t nr, const QString& txt);
    void Cell(uint8_t nr, const QString& txt);
    void CellR(uint8_t nr, const QString& txt);
    void Floats(uint8_t nr, float aValue, const QString& format);
    void Ints(uint8_t nr, int aValue, const QString& units);
    void SecTimes(uint8_t nr, int aValue, int mode);
    void SetColors(TColor bgcolor, TColor fcolor);
    void SetRowSpace(int nr, int pix);
    void Space(int pix);

private:
    bool ValidRow(int nr, const char* where) const;
    void Write(const QRect& r, const QString& txt, TColor brush, int align);
    void Defaults();
    int Rows() const;
};
