#pragma once
// The configuration diagram of a machine: which inputs of which concentrator drive it, its
// signal filters, how its status, work time, micro-stops, counting, defects, andon, orders and
// people are set up, its maintenance link and its assistants, drawn on a picture. No window
// of its own: it holds the pictures the drawing uses and the three drawings (the diagram of
// a model or machine from its own copies, the full map of a machine and the box of one
// assistant from the global configuration). Used by the machine card and by the constructor.
// Main thread only.

#include "uHBXL.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

class TMesCanvas;

class TMES_Info_Graph {
public:
    TMES_Info_Graph();

    TCFGModel CFGM;
    TCFGSV CFGSV;
    bool onlyModel = false; // a model without a machine: no input numbers nor concentrators
    bool twoRow = false;    // SVDraw puts counting, andon and order in a second column

    QImage Image_screw, Image_koncentrator;
    QImage Image_status0, Image_status1, Image_status2, Image_status3;
    QImage Image_tmode0, Image_tmode1;
    QImage Image_cykl_op_p, Image_cykl_op_p2, Image_cykl_op_p3;
    QImage Image_op, Image_ur, Image_pz;
    QImage Image_z0, Image_z1, Image_z2;

    void loadModel(int nr);
    void loadModelAndSV(int nrsv);
    // The diagram of CFGM / CFGSV; with activ false only the inactive text.
    void SVDraw(QImage& img, bool activ);
    // The full map of machine nrsv from the global configuration.
    void SVMap(int nrsv, QImage& img);
    // The box of assistant nras from the global configuration.
    void ASMap(int nras, QImage& img);
    // The room each drawing takes: the extent of all it draws (blocks, pictures, texts) from
    // the picture's top-left corner, with a margin right and below. A picture at least this
    // large shows the drawing whole.
    QSize SVDrawSize(bool activ);
    QSize SVMapSize(int nrsv);
    QSize ASMapSize(int nras);

    // The machine card's "Config" tab draws this diagram of its machine (a card object of
    // its own: onlyModel off, twoRow on).
    static void InstallCardDiagram();

    // ---- the texts the diagram chooses by the configuration
    static QString StatusCaption(int tryb);           // by status.tryb; empty for 10
    static QString StatusFixedText(int tryb);         // 0, 9, 10; empty otherwise
    static QString MapStatusText(int tryb);           // the map's mode line
    static QString SimpleStatusCaption(int trybT1);   // aggregates
    static QString TimeBaseText(int podstawa);        // "co 2 minuty" ...
    static QString MicroStopText(const TCFGModel& m); // by Time_mp.mp_mode
    static QString CountOpText(const TCFGModel& m);   // by cykl.operacja_mode
    static QString CountKxText(const TCFGModel& m);   // by cykl.krotnosc_mode
    static QString AndonModeText(int mode);
    static QString AndonKindsText(const TCFGModel& m);
    static QString CallText(int kind); // "[p. tech]"; empty for an unknown kind
    static QString BrakiText(int mode);
    static QString OdpadText(int mode, int k_nr);
    static QString TaskModeText(int mode);
    // The map's auto-work line; empty for mode 0.
    static QString AutoWorkText(const TCFGModel& m, int azc);
    // The background of an input number badge.
    static TColor InputColour(int n);
    // The extended reason name of an assistant's slot (st_nr - 1, 0..24), else empty.
    static QString ReasonName(const TCFGModel& m, int st_nr);

private:
    TMesCanvas* cv_ = nullptr;
    bool model_only_ = false; // onlyModel for the drawing under way (never in the maps)

    void Block(int x, int y, TColor colour, const QString& caption, int height, int width);
    void Badge(int x, int y, const QString& label, const QString& text, int n);
    void Koncentrator(int x, int y, int c);
    void Filters(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void StatusPart(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void StatusBlock(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void Breaks(int x, int y1, int y2, const TCFGModel& m, const TCFGSV& v);
    void SimpleStatus(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void TimeBlock(int x, int y, const TCFGModel& m);
    void CountingPart(int x, int y, const TCFGModel& m);
    void AndonBadges(int x, int y, int step, const TCFGModel& m, const TCFGSV& v);
    void AndonBlock(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void OrderBlock(int x, int y, const TCFGModel& m);
    void MapControlInput(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void MapCounters(int x, int y, const TCFGModel& m);
    void MapStatus(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void MapAndon(int x, int y, const TCFGModel& m, const TCFGSV& v);
    void MapOrder(int x, int y, const TCFGModel& m);
    void MapCmms(int x, int y, const TCFGSV& v);
    void MapAssistants(int x, int y, int nrsv);
    void AsBox(int x, int y, int n, bool full);
    // The drawings on a canvas already cleared.
    void DrawDiagram(TMesCanvas& c, bool activ);
    void DrawMap(TMesCanvas& c, int nrsv);
    void DrawAssistant(TMesCanvas& c, int nras);
    // Draws on a picture cleared white.
    void DrawOn(QImage& img, const std::function<void(TMesCanvas&)>& draw);
    // What draw draws, measured on a recording device and not shown.
    static QSize Extent(const std::function<void(TMesCanvas&)>& draw);
};
