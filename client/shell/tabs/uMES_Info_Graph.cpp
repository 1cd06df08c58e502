/*
 * Paints machine and assistant configurations as block diagrams and measures how much room each
 * picture needs. A drawing call and its size twin run the same private routine, once on the
 * caller's image through DrawOn and once on a recording device through Extent, so a layout change
 * serves both. While such a routine runs, cv_ points at the current canvas and model_only_ tells
 * the helpers whether to show machine numbers; the helpers depend on both being set. SVDraw uses
 * the copies in CFGM and CFGSV, which must be loaded first, whereas the maps read the global
 * tables directly.
 */
#include "uMES_Info_Graph.h"

#include "tmescanvas.h"
#include "uMES_G.h"
#include "uMPI_SVINFO.h"

#include "uHBXL.h"
#include "uMES_info.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygon>

#include <climits>
#include <cmath>
#include <memory>

namespace {

constexpr TColor kGreyText = 0x808080;
// The high byte is blue, so 0xFF0000 is blue and 0x0000FF red. The literals given to Plate and
// Block read the same way: 0x82C0FF is red 255, green 192, blue 130, a light orange.
constexpr TColor kBlueText = 0xFF0000; // $BBGGRR
constexpr TColor kMaroonText = 0x000080;
constexpr TColor kRedText = 0x0000FF;
// The upper limit of assistant numbers that MapAssistants looks through, further bounded by
// kMaxAS.
constexpr int kListAssistants = 500;

// Reads plain character arrays as UTF-8, so the Polish letters in the text tables come out right.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

QString Num(int v) {
    return QString::number(v);
}

// A picture of our own: a framed plate in a colour with a short mark, so every element of the
// diagram is recognisable without the original artwork.
QImage Plate(int w, int h, TColor back, TColor frame, const QString& mark, int fontSize = 8) {
    QImage img = TMesCanvas::NewImage(w, h, back);
    QPainter p(&img);
    TMesCanvas c(p);
    c.N_FillRect(0, 0, w, h, back, frame, 1);
    // Sets the mark near mid-height by its font size: height 70 with size 14 gives y 21, height 18
    // with size 8 gives y 1. The floor of 0 keeps a large font on a low plate from starting above
    // the edge.
    if (!mark.isEmpty())
        c.N_TextOut(3, std::max(0, h / 2 - fontSize), fontSize, mark, frame);
    return img;
}

QImage Screw() {
    // The terminal is 22 wide, so the text that Badge puts at x + 30 starts 8 pixels to its right.
    QImage img = TMesCanvas::NewImage(22, 18);
    QPainter p(&img);
    TMesCanvas c(p);
    c.N_FillRect(0, 0, 22, 18, 0x3FA7E8, clBlack, 1); // terminal body
    c.SetPen(clBlack, 1);
    c.SetBrush(clSilver);
    c.N_Ellipse(4, 2, 18, 16);
    c.N_HLine(6, 16, 9, clBlack, 2); // the slot
    return img;
}

QImage KoncentratorPicture() {
    QImage img = TMesCanvas::NewImage(34, 30);
    QPainter p(&img);
    TMesCanvas c(p);
    c.N_FillRect(0, 0, 34, 30, 0x404040, clBlack, 1);
    // The four lamps start at 4, 11, 18 and 25 and are 4 wide, so the last ends at 29 inside the
    // 34 pixel case.
    for (int k = 0; k < 4; ++k)
        c.N_FillRect(4 + k * 7, 4, 4, 6, 0x00C0FF, clBlack, 1);
    c.N_FillRect(6, 16, 22, 9, 0x50D050, clBlack, 1);
    return img;
}

// A paint device that shows nothing and keeps the bounding box of all that is drawn on it
// (shapes with their pen, pictures and the ink box of texts), in device coordinates. It is as
// large as any drawing, so nothing drawn on it is clipped by its edge.
class TExtentEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from breaking shapes down into emulated ones, so each
    // call arrives with its own geometry and the transform arrives as state.
    TExtentEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Qt reports only the parts of the state that changed, so the transform and the pen width are
    // kept in members between calls.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        // A pen of width 0 still draws one pixel in Qt, hence the floor of 1. NoPen must give 0,
        // or unframed shapes would be measured too large.
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen().style() == Qt::NoPen ? 0.0 : std::max(1.0, state.pen().widthF());
    }
    void drawRects(const QRectF* rects, int n) override {
        for (int k = 0; k < n; ++k)
            AddShape(rects[k]);
    }
    void drawRects(const QRect* rects, int n) override {
        for (int k = 0; k < n; ++k)
            AddShape(QRectF(rects[k]));
    }
    void drawLines(const QLineF* lines, int n) override {
        // A line drawn leftwards or upwards gives a rectangle of negative size. It is normalised
        // first, because the widening in AddShape would otherwise shrink it.
        for (int k = 0; k < n; ++k)
            AddShape(QRectF(lines[k].p1(), lines[k].p2()).normalized());
    }
    void drawLines(const QLine* lines, int n) override {
        for (int k = 0; k < n; ++k)
            AddShape(QRectF(QLineF(lines[k]).p1(), QLineF(lines[k]).p2()).normalized());
    }
    void drawEllipse(const QRectF& r) override { AddShape(r); }
    void drawEllipse(const QRect& r) override { AddShape(QRectF(r)); }
    void drawPath(const QPainterPath& path) override { AddShape(path.boundingRect()); }
    void drawPoints(const QPointF* points, int n) override {
        // A point has no area, so it counts as one pixel.
        for (int k = 0; k < n; ++k)
            AddShape(QRectF(points[k], QSizeF(1, 1)));
    }
    void drawPoints(const QPoint* points, int n) override {
        for (int k = 0; k < n; ++k)
            AddShape(QRectF(QPointF(points[k]), QSizeF(1, 1)));
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode) override {
        // The fill mode can be ignored, since it does not change the outline's bounding box.
        AddShape(QPolygonF(QList<QPointF>(points, points + n)).boundingRect());
    }
    void drawPolygon(const QPoint* points, int n, PolygonDrawMode) override {
        AddShape(QRectF(QPolygon(QList<QPoint>(points, points + n)).boundingRect()));
    }
    // Pictures are drawn without a pen, so they go to Add directly and get no pen margin.
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Add(r); }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { Add(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        Add(r);
    }
    void drawTextItem(const QPointF& p, const QTextItem& t) override {
        // The advance box of the text and its line; the margin of the room takes the little
        // ink that may stand over it.
        Add(QRectF(p.x(), p.y() - t.ascent(), t.width(), t.ascent() + t.descent()));
    }
    // Starts as a null rectangle, which a union ignores, so the first shape defines the box.
    // Extent takes a box that is still null to mean that nothing was drawn.
    QRectF drawn;

private:
    void AddShape(const QRectF& r) {
        // Half the pen lies outside the outline on each side, and one more pixel is added right
        // and below. A 10 by 10 rectangle at 0,0 with pen 1 reaches from -0.5 to 11.5. The extra
        // pixel also keeps a box without any size from being null and dropped by the union.
        Add(r.adjusted(-pen_ / 2, -pen_ / 2, pen_ / 2, pen_ / 2).adjusted(0, 0, 1, 1));
    }
    // Shapes come in logical coordinates; mapping them here makes shifts and scales set on the
    // painter count.
    void Add(const QRectF& r) { drawn |= transform_.mapRect(r); }
    QTransform transform_;
    qreal pen_ = 1;
};

class TExtentDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    QRectF Drawn() const { return engine_.drawn; }

protected:
    // Answers QPainter's questions about the device. The resolution of 96 dpi decides how large
    // point-sized fonts are measured, and the pixel ratio of 1 keeps logical and device pixels
    // equal.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return kSide;
        case PdmWidthMM:
        case PdmHeightMM:
            // Converts pixels at 96 dpi to millimetres, as 25.4/96 equals 254/960. The product
            // 1048576 * 254 = 266338304 still fits an int; a much larger kSide would overflow it.
            return kSide * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    static constexpr int kSide = 1 << 20;
    // Mutable because Qt's paintEngine is a const method that must return a pointer to a
    // changeable engine.
    mutable TExtentEngine engine_;
};

// The room right of and below a drawing.
constexpr int kRoomMargin = 10;

} // namespace

TMES_Info_Graph::TMES_Info_Graph() {
    Image_screw = Screw();
    Image_koncentrator = KoncentratorPicture();
    // At 125 wide and drawn at x + 5, a status plate ends at x + 130. The badge labels of
    // StatusPart end at x + 135, so a wider plate would run into them.
    Image_status0 = Plate(125, 70, 0xE8F4FF, 0x804000, QStringLiteral("I/O"), 14);
    Image_status1 = Plate(125, 70, 0xE8FFE8, 0x008000, QStringLiteral("OP"), 14);
    Image_status2 = Plate(125, 70, 0xFFF0E0, 0x800000, QStringLiteral("OP+SR"), 14);
    Image_status3 = Plate(125, 70, 0xE0F0FF, 0x004080, QStringLiteral("I/O+SR"), 14);
    Image_tmode0 = Plate(120, 30, 0xD8FFF0, 0x008040, QStringLiteral("ON = t"), 10);
    Image_tmode1 = Plate(120, 30, 0xD8FFF0, 0x008040, QStringLiteral("_|_|_ Tt"), 10);
    // These plates are 128 wide and drawn at x + 2, which leaves 5 pixels before the texts of
    // CountingPart at x + 135.
    Image_cykl_op_p = Plate(128, 48, 0xFFF8F0, 0x804000, QStringLiteral("OP x Kx"), 12);
    Image_cykl_op_p2 = Plate(128, 48, 0xFFF8F0, 0x804000, QStringLiteral("1 x Kx"), 12);
    Image_cykl_op_p3 = Plate(128, 48, 0xE0E0E0, 0x606060, QStringLiteral("---"), 12);
    Image_op = Plate(40, 18, 0xFFE0C0, 0x804000, QStringLiteral("OP"));
    Image_ur = Plate(40, 18, 0xC0E0FF, 0x004080, QStringLiteral("UR"));
    Image_pz = Plate(40, 18, 0xC0FFC0, 0x008000, QStringLiteral("PZ"));
    Image_z0 = Plate(20, 20, 0x80FFFF, 0x004080, QStringLiteral("Z"));
    Image_z1 = Plate(20, 20, 0xC0C0FF, 0x000080, QStringLiteral("P"));
    Image_z2 = Plate(20, 20, 0xE0E0E0, 0x606060, QStringLiteral("-"));
}

void TMES_Info_Graph::InstallCardDiagram() {
    // Installs a callback that TMPI_SVINFO uses to draw a machine's diagram on its card. Later
    // changes to another TMES_Info_Graph do not affect it, since it works on an object of its own.
    TMPI_SVINFO::DrawConfig = [](int nrsv, QImage& picture) {
        // One object serves all cards and is built at the first drawing, not at installation: its
        // constructor paints text, which needs a running GUI application, and the plates are then
        // made just once.
        static std::unique_ptr<TMES_Info_Graph> card;
        if (!card) {
            card = std::make_unique<TMES_Info_Graph>();
            card->onlyModel = false;
            card->twoRow = true;
        }
        // A machine number outside 1..kMaxSlots leaves the picture exactly as it was passed in.
        if (nrsv < 1 || nrsv > kMaxSlots)
            return;
        card->loadModelAndSV(nrsv);
        card->SVDraw(picture, true);
    };
}

void TMES_Info_Graph::loadModel(int nr) {
    // Takes a copy, so later edits of the table show in SVDraw only after another load. A number
    // outside 0..kMaxModels gives a default model in place of an access beyond the table.
    CFGM = nr >= 0 && nr <= kMaxModels ? cfg_model[size_t(nr)] : TCFGModel{};
}

void TMES_Info_Graph::loadModelAndSV(int nrsv) {
    CFGSV = nrsv >= 0 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)] : TCFGSV{};
    // The model number comes from the machine just copied, so this has to follow the line above;
    // loadModel checks its range.
    loadModel(CFGSV.model);
}

// ---- texts

QString TMES_Info_Graph::StatusCaption(int tryb) {
    // The same numbers select the texts of StatusFixedText and MapStatusText and the pictures and
    // inputs of StatusPart. A new number has to be considered in all four.
    switch (tryb) {
    case 0:
    case 9:
        return Q("STATUS wyłączony");
    case 2:
    case 6:
    case 7:
    case 8:
        return QStringLiteral("STATUS ROZSZERZONY");
    case 1:
    case 3:
    case 4:
    case 5:
        return QStringLiteral("STATUS podstawowy");
    default:
        return QString();
    }
}

// Gives text just for numbers to which StatusPart assigns no picture. Both are drawn at the same
// spot, so a number with a picture and a text would show one over the other.
QString TMES_Info_Graph::StatusFixedText(int tryb) {
    switch (tryb) {
    case 0:
        return QStringLiteral("Status ZAWSZE PRACA");
    case 9:
        return QStringLiteral("Status sterowany skryptem");
    case 10:
        return QStringLiteral("Status rozszerzony ster. skryptem");
    default:
        return QString();
    }
}

QString TMES_Info_Graph::MapStatusText(int tryb) {
    static const char* const k[] = {"zawsze praca",
                                    "sterowany przez operatora",
                                    "ROZSZERZONY sterowany przez operatora",
                                    "sterowany wejściem A",
                                    "sterowany wejściem A i B",
                                    "sterowany wejściem A,B i C",
                                    "ROZSZERZONY sterowany wejściami ABC",
                                    "ROZSZERZONY sterowany wejściami ABCD",
                                    "ROZSZERZONY  Rezerwa",
                                    "sterowany w skrypcie",
                                    "ROZSZERZONY sterowany w skrypcie"};
    // The number is the position in the table, so the bound of 10 has to grow together with the
    // eleven entries.
    return tryb >= 0 && tryb <= 10 ? Q(k[tryb]) : QString();
}

QString TMES_Info_Graph::SimpleStatusCaption(int trybT1) {
    switch (trybT1) {
    case 0:
        return Q("STATUS wyłączony");
    case 1:
    case 2:
        return QStringLiteral("STATUS uproszczony");
    default:
        return QString();
    }
}

QString TMES_Info_Graph::TimeBaseText(int podstawa) {
    static const char* const k[] = {"co 2 minuty", "co 4 minuty", "co 12 minut", "co 30 minut",
                                    "w/g czasu cyklu"};
    return podstawa >= 0 && podstawa <= 4 ? Q(k[podstawa]) : QString();
}

// Mode 0 shows a fixed time in seconds. Modes 1 and 2 share mp_krotnosc but read it differently: 3
// in mode 1 gives "OCC x 3", 150 in mode 2 gives "150%  OCC (Tmp)".
QString TMES_Info_Graph::MicroStopText(const TCFGModel& m) {
    const Tcfg_m_time_mp& t = m.Time_mp;
    switch (t.mp_mode) {
    case 0:
        return QStringLiteral("Czas Tmp: ") + Num(t.mp_time) + QStringLiteral("sec.");
    case 1:
        return QStringLiteral("OCC x ") + Num(t.mp_krotnosc);
    case 2:
        return Num(t.mp_krotnosc) + QStringLiteral("%  OCC (Tmp)");
    default:
        return QString();
    }
}

QString TMES_Info_Graph::CountOpText(const TCFGModel& m) {
    switch (m.cykl.operacja_mode) {
    case 0:
        return QStringLiteral("zawsze 1");
    case 1:
        return QStringLiteral("Cop :") + Num(m.cykl.operacja_cop);
    case 2:
        return QStringLiteral("Ze zlecenia");
    default:
        return QString();
    }
}

// Modes 1 and 3 show the model's own factor; in mode 3 it multiplies the one from the order. Modes
// 0 and 2 leave it out because it has no part in the count.
QString TMES_Info_Graph::CountKxText(const TCFGModel& m) {
    const QString kx = myStr.MyFormatFloat(QStringLiteral("0.####"), m.cykl.krotnosc_kx);
    switch (m.cykl.krotnosc_mode) {
    case 0:
        return QStringLiteral("zawsze 1");
    case 1:
        return QStringLiteral("Kx :") + kx;
    case 2:
        return QStringLiteral("Ze zlecenia");
    case 3:
        return QStringLiteral("Ze zlecenia * Kx :") + kx;
    default:
        return QString();
    }
}

QString TMES_Info_Graph::AndonModeText(int mode) {
    static const char* const k[] = {"system Andon wyłaczony",
                                    "z panelu operatora",
                                    "z panelu operatora i wejściami (przyciski)",
                                    "tylko wejściami (przyciski)",
                                    "wejściem AN1 (przełącznik 2 pozycje)",
                                    "wejściem AN1 i  AN2 (przełącznik 3 pozycje)"};
    return mode >= 0 && mode <= 5 ? Q(k[mode]) : QString();
}

// The switches are independent, so the texts are strung together; with none of them set the line
// is empty.
QString TMES_Info_Graph::AndonKindsText(const TCFGModel& m) {
    QString s;
    if (m.andon.use_logistic)
        s += QStringLiteral("P.Logistyczna  ");
    if (m.andon.use_u1)
        s += QStringLiteral("P.U1   ");
    if (m.andon.use_u2)
        s += QStringLiteral("P.U2   ");
    return s;
}

QString TMES_Info_Graph::CallText(int kind) {
    static const char* const k[] = {"p.", "p. tech", "p. log", "p. U1", "p. U2"};
    // An unknown kind keeps the brackets and shows "[]", while 2 shows "[p. log]".
    const QString name = kind >= 0 && kind <= 4 ? Q(k[kind]) : QString();
    return QStringLiteral("[") + name + QStringLiteral("]");
}

QString TMES_Info_Graph::BrakiText(int mode) {
    static const char* const k[] = {"Nie liczone", "liczone tylko przez asystentów",
                                    "Dodawane ręcznie", "Dodawane ręcznie z klasyfikacją"};
    return mode >= 0 && mode <= 3 ? Q(k[mode]) : QString();
}

// The class number k_nr matters in mode 3 alone, where waste is a reject of that class.
QString TMES_Info_Graph::OdpadText(int mode, int k_nr) {
    switch (mode) {
    case 0:
        return QStringLiteral("Nie liczony");
    case 1:
        return Q("liczone tylko przez asystentów");
    case 2:
        return Q("Dodawane ręcznie");
    case 3:
        return QStringLiteral("Odpadem jest brak o wybranej klasyfikacji [") + Num(k_nr) +
               QStringLiteral("]");
    default:
        return QString();
    }
}

QString TMES_Info_Graph::TaskModeText(int mode) {
    static const char* const k[] = {
        "Operator wprowadza zlecenie ręcznie", "Operator wybiera produkt i dodaje numer",
        "Operator wybiera zlecenie z listy zleceń", "Pseudo - Zlecenie"};
    return mode >= 0 && mode <= 3 ? Q(k[mode]) : QString();
}

QString TMES_Info_Graph::AutoWorkText(const TCFGModel& m, int azc) {
    const Tcfg_m_Status& s = m.status;
    // A nonzero azc, which MapStatus takes from the machine's own settings, is shown in braces
    // beside the model's value: 5 cycles with azc 8 reads "5 {8}". Zero means there is nothing of
    // its own to show.
    const QString sfx =
        azc != 0 ? QStringLiteral(" {") + Num(azc) + QStringLiteral("} ") : QString();
    const QString head = QStringLiteral("AutoPraca [A]  ");
    switch (s.autostart_mode) {
    case 1:
        return head + Num(s.autostart_cycle) + sfx + Q(" cykli w ciągu 4 minut") + sfx;
    case 2:
        return head + Num(s.autostart_cycle) + sfx + Q(" cykli w ciągu 2 minut") + sfx;
    case 3:
        return head + Num(s.autostart_time) + Q(" sekund załączonego wejścia") + sfx;
    // Mode 0 and unknown modes return an empty text, on which MapStatus leaves out the whole line.
    default:
        return QString();
    }
}

// Colours an input number by the range it falls in. Numbers 1 to 64, those above 128 and negative
// ones stay white; 0 is grey.
TColor TMES_Info_Graph::InputColour(int n) {
    if (n == 0)
        return 0xC0C0C0;
    if (n >= 65 && n <= 111)
        return 0xE3FF69;
    if (n >= 112 && n <= 127)
        return 0x9BFFFF;
    if (n == 128)
        return 0xB0FFB0;
    return clWhite;
}

QString TMES_Info_Graph::ReasonName(const TCFGModel& m, int st_nr) {
    // Reason numbers count from 1 and the table from 0: st_nr 1 reads sr_name[0], and 0 becomes
    // slot -1 and gives an empty name.
    const int slot = st_nr - 1;
    if (slot < 0 || slot >= kSRSlots)
        return QString();
    return m.status.sr_name[size_t(slot)];
}

// ---- drawing elements

void TMES_Info_Graph::Block(int x, int y, TColor colour, const QString& caption, int height,
                            int width) {
    TMesCanvas& c = *cv_;
    // The white body comes first and the 17 pixel title bar over it. Callers must draw the
    // contents after this call, or the body would cover them.
    c.N_FillRect(x, y, width, height, clWhite, clBlack, 1);
    c.N_FillRect(x, y, width, 17, colour, clBlack, 1);
    c.N_TextOut(x + 5, y + 1, 9, caption, clBlack);
}

// Here x is the left edge of the terminal picture, not of the badge: the label grows to the left
// and ends 5 pixels before it. With x 50 and a label 20 wide, the label starts at 25. Callers must
// leave room on that side.
void TMES_Info_Graph::Badge(int x, int y, const QString& label, const QString& text, int n) {
    TMesCanvas& c = *cv_;
    // A model by itself has no input numbers, so its badge shows the bare label without a number
    // or a range colour.
    const QString l = model_only_ ? label : label + QLatin1Char(' ') + Num(n);
    // The font has to be set before TextWidth, which measures with the current one. The size must
    // match the 11 used for the label below, or the right alignment is lost.
    c.N_Font(11, clBlack, false);
    const int w = c.TextWidth(l);
    const int lx = x - 5 - w;
    if (!model_only_)
        c.N_FillRect(lx, y, w, c.TextHeight(l), InputColour(n), InputColour(n), 1);
    c.N_TextOut(lx, y, 11, l, clBlack);
    c.N_Draw(x, y, Image_screw);
    if (!text.isEmpty())
        c.N_TextOut(x + 30, y + 1, 9, text, clBlack);
}

void TMES_Info_Graph::Koncentrator(int x, int y, int c) {
    cv_->N_Draw(x, y, Image_koncentrator);
    cv_->N_TextOut(x - 15, y + 5, 12, Num(c), clBlack);
}

void TMES_Info_Graph::Filters(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    const Tcfg_m_Filtry& f = m.filtry;
    // The title bar is coloured when the model sets at least one of the three times. The machine's
    // own values do not count here.
    const bool any = f.top_on != 0 || f.top_off != 0 || f.tblokada != 0;
    Block(x, y, any ? 0x82C0FF : clWhite, QStringLiteral("Filtry"), 65, 150);
    TMesCanvas& c = *cv_;
    const struct {
        const char* label;
        int model;
        int own;
        int dy;
    } lines[] = {{"Top. on:", f.top_on, v.modelov.top_on, 18},
                 {"Top. off:", f.top_off, v.modelov.top_off, 32},
                 {"Tblok.:", f.tblokada, v.modelov.tblokada, 46}};
    for (const auto& l : lines) {
        // N_TextLabelValue takes no font size and relies on the canvas font, so the font is set
        // again on each pass, after texts of other calls.
        c.N_Font(9, clBlack, false);
        c.N_TextLabelValue(x + 5, y + l.dy, 60, Q(l.label), Num(l.model) + QStringLiteral(" s"),
                           kBlueText);
        // A machine's own time appears in red beside the model's. Zero stands for no own value and
        // is left out, as is the whole column when just a model is drawn.
        if (!model_only_ && l.own != 0)
            c.N_TextOut(x + 100, y + l.dy, 9, Num(l.own) + QStringLiteral(" s"), kRedText);
    }
}

void TMES_Info_Graph::StatusPart(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    TMesCanvas& c = *cv_;
    const int t = m.status.tryb;
    // Stays null for the numbers without a picture, and these show the fixed text at the same
    // place.
    const QImage* pic = nullptr;
    switch (t) {
    case 1:
        pic = &Image_status1;
        break;
    case 2:
    case 8:
        pic = &Image_status2;
        break;
    case 3:
    case 4:
    case 5:
        pic = &Image_status0;
        break;
    case 6:
    case 7:
        pic = &Image_status3;
        break;
    default:
        break;
    }
    if (pic)
        c.N_Draw(x + 5, y + 25, *pic);
    const QString fixed = StatusFixedText(t);
    if (!fixed.isEmpty())
        c.N_TextOut(x + 5, y + 25, 9, fixed, clBlack);
    // The number of inputs that take part in the status: 3 uses A, 4 uses A and B, 5 and 6 use A
    // to C, 7 and 8 use A to D. In modes 1 and 2 no input badge is drawn.
    const int n = t == 3 ? 1 : t == 4 ? 2 : (t == 5 || t == 6) ? 3 : (t == 7 || t == 8) ? 4 : 0;
    const QString names[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("D")};
    const int inputs[] = {v.we.weA, v.we.weB, v.we.weC, v.we.weD};
    // Badges stand 20 pixels apart, so four of them begin at y + 20, 40, 60 and 80.
    for (int k = 0; k < n; ++k)
        Badge(x + 140, y + 20 + 20 * k, names[k], QString(), inputs[k]);
}

void TMES_Info_Graph::Breaks(int x, int y1, int y2, const TCFGModel& m, const TCFGSV& v) {
    const Tcfg_m_Status& s = m.status;
    const struct {
        int mode;
        // Refers to the name inside the model without copying it, which holds because the array
        // lives no longer than this call.
        const QString& name;
        int input;
        int y;
        const char* label;
        const char* off;
    } br[] = {{s.pt1_mode, s.pt1_name, v.we.pt1, y1, "Pt1", "Przerwa tech. 1 wyłaczona"},
              {s.pt2_mode, s.pt2_name, v.we.pt2, y2, "Pt2", "Przerwa tech. 2 wyłaczona"}};
    for (const auto& b : br) {
        if (b.mode != 0) {
            // A nonzero mode other than 1 or 2 still draws the break with its input and name, just
            // without the mode prefix.
            const QString mode = b.mode == 1   ? QStringLiteral("Tryb 1 ")
                                 : b.mode == 2 ? QStringLiteral("Tryb 2 ")
                                               : QString();
            Badge(x + 60, b.y, Q(b.label), mode + QLatin1Char('"') + b.name + QLatin1Char('"'),
                  b.input);
        } else {
            cv_->N_TextOut(x + 10, b.y, 9, Q(b.off), clBlack);
        }
    }
}

void TMES_Info_Graph::StatusBlock(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    Block(x, y, clWhite, StatusCaption(m.status.tryb), 170, 280);
    StatusPart(x, y, m, v);
    // With four inputs the lowest badge starts at y + 80 and is 18 high, so it ends at y + 98,
    // just above this heading.
    cv_->N_TextOut(x + 10, y + 105, 9, QStringLiteral("Przerwy technologiczne"), clBlack);
    Breaks(x, y + 130, y + 150, m, v);
}

void TMES_Info_Graph::SimpleStatus(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    TMesCanvas& c = *cv_;
    // This layout follows trybT1, a field separate from the tryb that StatusBlock and MapStatus
    // use.
    const int t = m.status.trybT1;
    Block(x, y, clWhite, SimpleStatusCaption(t), 170, 280);
    if (t >= 1 && t <= 3)
        c.N_Draw(x + 5, y + 25, Image_status1);
    switch (t) {
    case 0:
        c.N_TextOut(x + 5, y + 25, 9, QStringLiteral("Status ZAWSZE PRACA"), clBlack);
        break;
    case 1:
        Badge(x + 140, y + 20, QStringLiteral("A"), QString(), v.we.weA);
        c.N_TextOut(x + 140, y + 45, 9, Q("[0]-Postój  [1]- Praca"), clBlack);
        break;
    // The meaning of a set input is turned round against case 1: there 1 is work, here 1 is a
    // failure.
    case 2:
        Badge(x + 140, y + 20, QStringLiteral("A"), QString(), v.we.weA);
        c.N_TextOut(x + 140, y + 45, 9, QStringLiteral("[0]-Praca  [1]- Awaria"), clBlack);
        break;
    // Two inputs form a pair written as [A][B], so the four lines cover every combination; [0][1]
    // means A off and B on.
    case 3: {
        Badge(x + 140, y + 20, QStringLiteral("A"), QString(), v.we.weA);
        Badge(x + 140, y + 40, QStringLiteral("B"), QString(), v.we.weB);
        const char* const lines[] = {"[0][0]- Postój", "[1][0]- Praca ", "[0][1]- Awaria",
                                     "[1][1]- Przezbrajanie"};
        for (int k = 0; k < 4; ++k)
            c.N_TextOut(x + 140, y + 70 + 15 * k, 9, Q(lines[k]), clBlack);
        break;
    }
    default:
        break;
    }
}

void TMES_Info_Graph::TimeBlock(int x, int y, const TCFGModel& m) {
    TMesCanvas& c = *cv_;
    const Tcfg_m_time_mp& t = m.Time_mp;
    Block(x, y, 0x21E7B6, QStringLiteral("Czas pracy"), 80, 131);
    switch (t.time_mode) {
    case 0:
        c.N_Draw(x + 5, y + 25, Image_tmode0);
        break;
    case 1:
        c.N_Draw(x + 5, y + 25, Image_tmode1);
        c.N_TextOut(x + 10, y + 60, 9,
                    QStringLiteral("Czas Tt: ") +
                        myStr.MyFormatFloat(QStringLiteral("0.## sec."), t.time_tt),
                    kBlueText);
        break;
    // Shares the picture with mode 1 but names the order as the source of the time, so no number
    // from the model is shown.
    case 2:
        c.N_Draw(x + 5, y + 25, Image_tmode1);
        c.N_TextOut(x + 10, y + 60, 9, QStringLiteral("OCC ze zlecenia"), kBlueText);
        break;
    default:
        break;
    }
    // The first box is 131 wide and this one starts at x + 130, so their frames share one line and
    // together span 280 pixels.
    Block(x + 130, y, 0x77FFFF, QStringLiteral("Czas mikro postojów"), 80, 150);
    c.N_TextOut(x + 140, y + 20, 9, MicroStopText(m), kBlueText);
    // The box for computed performance covers the lower half of the micro-stop box, so it must be
    // drawn after it. It applies to full models (tryb 0); SimpleStatus models use the same block
    // without it.
    if (m.tryb == 0) {
        Block(x + 130, y + 40, 0xFFDFC6, Q("Wydajność wyliczana"), 40, 150);
        c.N_TextOut(x + 140, y + 60, 9, TimeBaseText(t.podstawa_wydajnosci), kBlueText);
    }
}

void TMES_Info_Graph::CountingPart(int x, int y, const TCFGModel& m) {
    TMesCanvas& c = *cv_;
    // With product counting switched off, a grey plate takes the place of the formula and the
    // method ends before the count texts. MapCounters tests the same flag beforehand and writes a
    // message there.
    if (m.cykl.krotnosc_op_disable) {
        c.N_FillRect(x, y, 270, 53, 0xF4F4F4, 0xF4F4F4, 1);
        c.N_Draw(x + 2, y + 2, Image_cykl_op_p3);
        return;
    }
    c.N_FillRect(x, y, 280, 53, clWhite, clBlack, 1);
    // In operation mode 0 the count is fixed at 1, hence the "1 x Kx" plate; the other modes show
    // the "OP x Kx" one.
    c.N_Draw(x + 2, y + 2, m.cykl.operacja_mode != 0 ? Image_cykl_op_p : Image_cykl_op_p2);
    c.N_TextOut(x + 135, y + 3, 9, CountOpText(m), kBlueText);
    c.N_TextOut(x + 135, y + 33, 9, CountKxText(m), kBlueText);
}

void TMES_Info_Graph::AndonBadges(int x, int y, int step, const TCFGModel& m, const TCFGSV& v) {
    const int mode = m.andon.mode;
    // An unassigned input (0) is left out for a machine. In a model drawing the numbers are not
    // shown, so all inputs the mode can use appear.
    auto badge = [&](int bx, int by, const char* l, const QString& t, int n) {
        if (n != 0 || model_only_)
            Badge(bx, by, Q(l), t, n);
    };
    // Push-button modes use up to six inputs in two columns and three rows. An input left out
    // keeps its place empty, so the others do not move.
    if (mode == 2 || mode == 3) {
        badge(x + 60, y, "A1", QStringLiteral("P"), v.we.an1);
        badge(x + 200, y, "A2", QStringLiteral("P.Tech"), v.we.an2);
        badge(x + 60, y + step, "A3", QStringLiteral("P.Log"), v.we.an3);
        badge(x + 200, y + step, "A4", QStringLiteral("P.U1"), v.we.an4);
        badge(x + 60, y + 2 * step, "A5", QStringLiteral("P.U2"), v.we.an5);
        badge(x + 200, y + 2 * step, "AR", QStringLiteral("Reset"), v.we.anR);
    } else if (mode == 4 || mode == 5) {
        // A switch position is shown with the call it raises: pz1 equal to 1 gives "[p. tech]".
        // The second position exists in mode 5 alone.
        badge(x + 60, y, "A1", QStringLiteral("p. pozycja 1 ") + CallText(m.andon.pz1), v.we.an1);
        if (mode == 5)
            badge(x + 60, y + step, "A2", QStringLiteral("p. pozycja 2 ") + CallText(m.andon.pz2),
                  v.we.an2);
    }
}

void TMES_Info_Graph::AndonBlock(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    Block(x, y, clWhite, QStringLiteral("Andon"), 110, 280);
    cv_->N_TextOut(x + 5, y + 17, 8, AndonModeText(m.andon.mode), clBlack);
    cv_->N_TextOut(x + 5, y + 30, 8, AndonKindsText(m), clBlack);
    // The third badge row starts at y + 90 and ends at y + 108, just inside the 110 pixel block; a
    // larger step would push it through the frame.
    AndonBadges(x, y + 50, 20, m, v);
}

void TMES_Info_Graph::OrderBlock(int x, int y, const TCFGModel& m) {
    TMesCanvas& c = *cv_;
    switch (m.task.use_mode) {
    case 0:
        c.N_Draw(x, y, Image_z0);
        // Writes the order mode behind a "T": mode 2 with an ordered quantity gives "T2[target]".
        c.N_TextOut(x + 20, y + 1, 10,
                    QStringLiteral("T") + Num(m.task.mode) +
                        (m.task.zamowienie ? QStringLiteral("[target]") : QString()),
                    clBlack);
        break;
    case 1:
        c.N_Draw(x, y, Image_z1);
        break;
    case 2:
        c.N_Draw(x, y, Image_z2);
        break;
    default:
        break;
    }
    // The three marks have fixed places, so one that is absent leaves a gap and the others stay
    // where a reader expects them.
    if (m.uoperator_use)
        c.N_Draw(x + 100, y, Image_op);
    if (m.uur_use)
        c.N_Draw(x + 145, y, Image_ur);
    if (m.usetup_use)
        c.N_Draw(x + 190, y, Image_pz);
}

// ---- SVDraw

void TMES_Info_Graph::SVDraw(QImage& img, bool activ) {
    // Draws from CFGM and CFGSV, so loadModel or loadModelAndSV has to come first. Changes of
    // onlyModel and twoRow take effect at the next call.
    DrawOn(img, [&](TMesCanvas& c) { DrawDiagram(c, activ); });
}

QSize TMES_Info_Graph::SVDrawSize(bool activ) {
    return Extent([&](TMesCanvas& c) { DrawDiagram(c, activ); });
}

void TMES_Info_Graph::DrawDiagram(TMesCanvas& c, bool activ) {
    // The canvas belongs to the caller's stack, so each way out of this method has to set cv_ back
    // to null, the early return included.
    cv_ = &c;
    // Taken over from the public switch on every call, because the map routines set model_only_ to
    // false on the same object.
    model_only_ = onlyModel;
    if (!activ) {
        c.N_TextOut(10, 10, 12,
                    onlyModel ? QStringLiteral("Model nieaktywny")
                              : QStringLiteral("Nadzorca nieaktywny"),
                    kGreyText);
        cv_ = nullptr;
        return;
    }
    const TCFGModel& m = CFGM;
    const TCFGSV& v = CFGSV;
    // Containers (tryb 2 and 3) get neither the control input nor the filters; their texts use
    // that room.
    if (m.tryb < 2) {
        Badge(50, 2, QStringLiteral("In"), QString(), v.we.weG);
        if (!onlyModel) {
            Koncentrator(30, 40, v.we.koncentrator);
            // Zero means that there is no second concentrator.
            if (v.we.koncentrator2 != 0)
                Koncentrator(255, 50, v.we.koncentrator2);
        }
        Filters(75, 1, m, v);
    }
    switch (m.tryb) {
    case 0:
        StatusBlock(5, 75, m, v);
        TimeBlock(5, 250, m);
        // In two columns the second starts at x 300, right of the blocks that end at 285. In one
        // column the parts continue below the time block: it ends at 330, counting takes 335 to
        // 388, Andon 390 to 500 and the order line starts at 505.
        if (twoRow) {
            CountingPart(300, 75, m);
            AndonBlock(300, 135, m, v);
            OrderBlock(300, 280, m);
        } else {
            CountingPart(5, 335, m);
            AndonBlock(5, 390, m, v);
            OrderBlock(5, 505, m);
        }
        break;
    case 1:
        SimpleStatus(5, 75, m, v);
        TimeBlock(5, 250, m);
        break;
    case 2:
        c.N_TextOut(10, 10, 10, QStringLiteral("Kontener On/Off"), clBlack);
        c.N_TextOut(10, 30, 10, QStringLiteral("Asystent nr ") + Num(v.kontener_as), clBlack);
        break;
    case 3:
        c.N_TextOut(10, 10, 10, QStringLiteral("Kontener kWh"), clBlack);
        break;
    default:
        break;
    }
    cv_ = nullptr;
}

// ---- SVMap

void TMES_Info_Graph::MapControlInput(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    Block(x, y, clWhite, Q("Wejście sterujące"), 100, 250);
    // The filter box is 150 wide and starts at x + 90, so it ends 10 pixels inside the block. The
    // input terminal stands 27 to its left and ends 5 pixels before it.
    const int a = x + 90;
    const int b = y + 20;
    Filters(a, b, m, v);
    Badge(a - 27, b, QStringLiteral("In"), QString(), v.we.weG);
    if (v.we.not_weG)
        cv_->N_TextOut(a - 27, b + 18, 8, QStringLiteral("NOT"), kRedText);
    cv_->N_Draw(a - 60, b + 40, Image_koncentrator);
    cv_->N_TextOut(a - 25, b + 48, 12, Num(v.we.koncentrator), clBlack);
}

void TMES_Info_Graph::MapCounters(int x, int y, const TCFGModel& m) {
    TMesCanvas& c = *cv_;
    Block(x, y, clWhite, QStringLiteral("Liczniki czasu pracy i produktu"), 210, 290);
    TimeBlock(x + 5, y + 20, m);
    // The time block covers y + 20 to y + 100, so the counting part starts 5 pixels below it.
    const int cy = y + 105;
    if (m.cykl.krotnosc_op_disable) {
        c.N_TextOut(x, cy + 2, 10, Q("Liczenie produktu jest wyłączone"), kRedText);
    } else {
        CountingPart(x + 5, cy, m);
        // Added below the formula and not in its place: the settings remain visible while the note
        // says that an assistant takes over the counting.
        if (m.cykl.asystent_only)
            c.N_TextOut(x, cy + 50, 10,
                        QStringLiteral("Liczenie w/g konfiguracji przejmuje asystent"), kRedText);
    }
    const int dy = y + 220;
    Block(x, dy, clWhite, QStringLiteral("Braki i odpad"), 60, 290);
    // Both label lines below use the canvas font, so it is set after the texts and blocks drawn
    // before.
    c.N_Font(8, clBlack, false);
    c.N_TextLabelValue(x + 5, dy + 20, 40, QStringLiteral("Braki"), BrakiText(m.braki.braki_mode),
                       kBlueText);
    c.N_TextLabelValue(x + 5, dy + 38, 40, QStringLiteral("Odpad"),
                       OdpadText(m.braki.odpad_mode, m.braki.odpad_k_nr), kBlueText);
}

void TMES_Info_Graph::MapStatus(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    TMesCanvas& c = *cv_;
    Block(x, y, clWhite, StatusCaption(m.status.tryb), 140, 290);
    c.N_TextOut(x + 5, y + 25, 10, MapStatusText(m.status.tryb), clBlack);
    // Moves the status part down by 25 to clear the mode text written above: its picture then
    // starts at y + 50 instead of y + 25.
    const int y2 = y + 25;
    StatusPart(x, y2, m, v);
    // The picture starts at y - 20 and reaches over the block's top edge, so it has to be drawn
    // after Block or the title bar would cover it.
    if (v.we.koncentrator2 != 0) {
        c.N_Draw(x + 250, y2 - 45, Image_koncentrator);
        c.N_TextOut(x + 235, y2 - 40, 12, Num(v.we.koncentrator2), clBlack);
    }
    const QString auto_line = AutoWorkText(m, v.modelov.azc);
    if (!auto_line.isEmpty())
        c.N_TextOut(x + 5, y2 + 95, 9, auto_line, kBlueText);
    // Starts at y + 150, ten pixels below the status block, which is 140 high.
    Block(x, y2 + 125, clWhite, QStringLiteral("Przerwy technologiczne"), 80, 290);
    Breaks(x, y2 + 150, y2 + 175, m, v);
}

void TMES_Info_Graph::MapAndon(int x, int y, const TCFGModel& m, const TCFGSV& v) {
    Block(x, y, clWhite, QStringLiteral("Andon"), 130, 290);
    cv_->N_TextOut(x + 5, y + 17, 9, AndonModeText(m.andon.mode), clBlack);
    cv_->N_TextOut(x + 5, y + 40, 9, AndonKindsText(m), clBlack);
    AndonBadges(x, y + 60, 20, m, v);
}

void TMES_Info_Graph::MapOrder(int x, int y, const TCFGModel& m) {
    TMesCanvas& c = *cv_;
    Block(x, y, clWhite, QStringLiteral("Zlecenie / operator"), 130, 290);
    switch (m.task.use_mode) {
    case 0:
        c.N_Draw(x + 5, y + 25, Image_z0);
        c.N_TextOut(x + 30, y + 27, 10, QStringLiteral("Nadzorca korzysta ze zlecenia"), clBlack);
        c.N_TextOut(x + 30, y + 45, 10, TaskModeText(m.task.mode), clBlack);
        c.N_TextOut(x + 30, y + 65, 10,
                    m.task.zamowienie ? Q("Ilość zamówiona - TAK") : Q("Ilość zamówiona - NIE"),
                    clBlack);
        // The note on locked editing is limited to mode 2, in which the operator picks from the
        // order list.
        if (m.task.menager_lock_edit && m.task.mode == 2)
            c.N_TextOut(x + 30, y + 85, 10, Q("Zablokowane edycja w menadżerze zlecń"), clBlack);
        break;
    case 1:
        c.N_Draw(x + 5, y + 25, Image_z1);
        c.N_TextOut(x + 30, y + 27, 10, QStringLiteral("Nadzorca korzysta z pseudo zlecenia"),
                    clBlack);
        break;
    case 2:
        c.N_Draw(x + 5, y + 25, Image_z2);
        c.N_TextOut(x + 30, y + 27, 10, QStringLiteral("Nadzorca nie korzysta ze zlecenia"),
                    kMaroonText);
        break;
    default:
        break;
    }
    if (m.uoperator_use)
        c.N_Draw(x + 5, y + 110, Image_op);
    if (m.uur_use)
        c.N_Draw(x + 65, y + 110, Image_ur);
    if (m.usetup_use)
        c.N_Draw(x + 120, y + 110, Image_pz);
}

void TMES_Info_Graph::MapCmms(int x, int y, const TCFGSV& v) {
    TMesCanvas& c = *cv_;
    Block(x, y, clWhite, QStringLiteral("CMMS"), 120, 290);
    // The system-wide switch is tested before the machine's own one, so the message names the
    // outer reason. The detail lines appear only when both are on.
    if (!masterCFG.cmms_use) {
        c.N_TextOut(x + 5, y + 25, 10, Q("Cały system CMMS jest wyłączony"), kMaroonText);
        return;
    }
    if (!v.cmms.use) {
        c.N_TextOut(x + 5, y + 25, 10, Q("obsługa CMMS nieaktywna"), kMaroonText);
        return;
    }
    c.N_TextOut(x + 5, y + 25, 10, QStringLiteral("ID objektu z progrmu CMMS: ") + Num(v.cmms.mid),
                clBlack);
    auto yn = [](bool b) { return b ? QStringLiteral("Tak") : QStringLiteral("Nie"); };
    c.N_Font(10, clBlack, false);
    c.N_TextLabelValue(x + 5, y + 45, 200, QStringLiteral("Aktualizuj licznik motogodzin"),
                       yn(v.cmms.motogodziny), kBlueText);
    c.N_TextLabelValue(x + 5, y + 60, 200, QStringLiteral("Status jako awaria"),
                       yn(v.cmms.za_status), kBlueText);
    c.N_TextLabelValue(x + 5, y + 75, 200, QStringLiteral("Andon jako awaria"), yn(v.cmms.za_andon),
                       kBlueText);
    c.N_TextLabelValue(x + 5, y + 90, 200, Q("Panel zgłoszeń"), yn(v.cmms.panel_za), kBlueText);
}

// Uses nrsv as an index without a test, so it must be called with a number already checked, as
// DrawMap does.
void TMES_Info_Graph::MapAssistants(int x, int y, int nrsv) {
    TMesCanvas& c = *cv_;
    c.N_TextOut(x, y, 11, QStringLiteral("Asystenci nadzorcy ") + cfg_sv[size_t(nrsv)].nazwa,
                kGreyText);
    c.N_HLine(x, x + 600, y + 20, kGreyText, 2);
    // Each column keeps its own next y. Two assistants in one column land at y + 35 and y + 135,
    // whatever the other columns hold.
    int ny[3] = {y + 35, y + 35, y + 35};
    for (int n = 1; n <= std::min(kListAssistants, kMaxAS); ++n) {
        const TcfgAS& a = cfg_as[size_t(n)];
        if (!a.use || a.sv != nrsv)
            continue;
        // Sorts by mode into three columns: 0 to 5, 6 to 8, and 67. Assistants of any other mode
        // get -1 and are not listed.
        const int col = a.mode >= 0 && a.mode <= 5     ? 0
                        : (a.mode >= 6 && a.mode <= 8) ? 1
                        : a.mode == 67                 ? 2
                                                       : -1;
        if (col < 0)
            continue;
        // A compact box ends at 65 + 225 = 290 from its left, which leaves 20 pixels before the
        // next column. It is 90 high, so the step of 100 below leaves 10 between boxes.
        AsBox(x + 310 * col, ny[col], n, false);
        ny[col] += 100;
    }
}

// Draws one assistant, compact for the list or full for its own picture. The number n is used as
// an index untested, and both callers keep it within 1..kMaxAS. The input badge stands left of the
// block, so the block itself begins at x + 65.
void TMES_Info_Graph::AsBox(int x, int y, int n, bool full) {
    TMesCanvas& c = *cv_;
    const TcfgAS& a = cfg_as[size_t(n)];
    const TColor colour = a.mode >= 0 && a.mode <= 5     ? 0xF3F3F3
                          : (a.mode == 6 || a.mode == 7) ? 0xA4FBFF
                          : a.mode == 8                  ? 0x71DFFF
                                                         : clBlack;
    const int badgeY = full ? y + 100 : y + 70;
    Badge(x + 40, badgeY, QStringLiteral("[") + Num(a.koncentrator) + QStringLiteral("]"),
          QString(), a.weG);
    if (a.not_weG)
        c.N_TextOut(x + 40, badgeY + 15, 8, QStringLiteral("NOT"), kRedText);
    Block(x + 65, y, colour, QLatin1Char('"') + a.nazwa + QLatin1Char('"'), full ? 120 : 90,
          full ? 325 : 225);
    c.N_TextOut(x + 70, y + 18, full ? 10 : 9,
                QStringLiteral("nr ") + Num(n) + QStringLiteral("  ") +
                    MES_info.asystent_typ(a.mode),
                clBlack);
    // An assistant without a valid machine falls back to entry 0, so the lookups of name and model
    // below stay inside their tables.
    const int sv = a.sv >= 1 && a.sv <= kMaxSlots ? a.sv : 0;
    // Only mode 8 uses the model, to turn the reason number into a name. The model number is
    // checked too and falls back to 0.
    const TCFGModel& model =
        cfg_model[size_t(cfg_sv[size_t(sv)].model >= 0 && cfg_sv[size_t(sv)].model <= kMaxModels
                             ? cfg_sv[size_t(sv)].model
                             : 0)];
    if (full)
        c.N_TextOut(x + 70, y + 38, 10, QStringLiteral("dla nadzorcy ") + cfg_sv[size_t(sv)].nazwa,
                    clBlack);
    // The two detail rows move up and the font shrinks in the compact box, so each case below can
    // use the same code for both sizes.
    const int d1 = full ? y + 55 : y + 35;
    const int d2 = full ? y + 70 : y + 48;
    const int fs = full ? 9 : 8;
    const QString kwin = Q("Pobór prądu steruje wejściem nadzorcy ");
    switch (a.mode) {
    case 0:
        if (a.bkrotnosc)
            c.N_TextOut(x + 70, d1, fs, Q("ilość braków w/g krotności"), kBlueText);
        if (a.kb_use)
            c.N_TextOut(x + 70, d2, fs, QStringLiteral("do kategorii nr ") + Num(a.kb_nr),
                        kBlueText);
        break;
    case 2:
        c.N_TextOut(x + 70, d1, 8,
                    QStringLiteral("przelicznik ") +
                        myStr.MyFormatFloat(QStringLiteral("#0.#### kWh\\imp."), a.pkwh),
                    kBlueText);
        if (a.kwin_use)
            c.N_TextOut(x + 70, d2, fs, kwin, kBlueText);
        break;
    case 6:
    case 7:
        c.N_Font(fs, clBlack, false);
        if (a.onoff[0].use)
            c.N_TextLabelValue(x + 70, d1, 30, QStringLiteral("off:"), a.onoff[0].name, kBlueText);
        if (a.onoff[1].use)
            c.N_TextLabelValue(x + 70, d2, 30, QStringLiteral("on:"), a.onoff[1].name, kBlueText);
        break;
    // Such an assistant changes the machine's status, so the reason is named from the model of
    // that machine; an unset number leaves the name empty.
    case 8:
        c.N_TextOut(x + 70, d1, 8, Q("zmień na ") + ReasonName(model, a.st_nr), clBlack);
        if (a.kwin_use)
            c.N_TextOut(x + 70, d2, fs, kwin, kBlueText);
        break;
    default:
        break;
    }
    const int ly = full ? y + 90 : y + 70;
    // Holds label, value, place and label width for both sizes. The compact row squeezes the same
    // three times into 225 pixels instead of 325.
    const struct {
        const char* label;
        int value;
        int dx;
        int offset;
    } last[] = {{"Top. on:", a.top_on, 70, 50},
                {"Top. off:", a.top_off, full ? 175 : 150, full ? 55 : 45},
                {"Tblok.:", a.tblokada, full ? 290 : 220, full ? 50 : 40}};
    for (const auto& l : last) {
        // Set on each pass because the label call relies on the canvas font. In the compact box
        // zero times are greyed so that set ones stand out; the full card shows all in blue.
        c.N_Font(9, clBlack, false);
        c.N_TextLabelValue(x + l.dx, ly, l.offset, Q(l.label), Num(l.value) + QStringLiteral("s"),
                           full || l.value != 0 ? kBlueText : kGreyText);
    }
}

void TMES_Info_Graph::SVMap(int nrsv, QImage& img) {
    DrawOn(img, [&](TMesCanvas& c) { DrawMap(c, nrsv); });
}

QSize TMES_Info_Graph::SVMapSize(int nrsv) {
    return Extent([&](TMesCanvas& c) { DrawMap(c, nrsv); });
}

void TMES_Info_Graph::DrawMap(TMesCanvas& c, int nrsv) {
    cv_ = &c;
    model_only_ = false;
    // The range is tested before use is read, since the table may be indexed only after that.
    if (nrsv < 1 || nrsv > kMaxSlots || !cfg_sv[size_t(nrsv)].use) {
        c.N_TextOut(20, 20, 16, QStringLiteral("Nadzorca nieaktywny"), kGreyText);
        cv_ = nullptr;
        return;
    }
    const TCFGSV& v = cfg_sv[size_t(nrsv)];
    // An invalid model number falls back to model 0, and the grid shows this replaced number, so
    // number and model name always match.
    const int mn = v.model >= 0 && v.model <= kMaxModels ? v.model : 0;
    const TCFGModel& m = cfg_model[size_t(mn)];
    TMGGrid g(c, 20, 10, 5);
    g.MakeSimpleGrid(5, 120, 310);
    const QString names[] = {QStringLiteral("nadzorca"), QStringLiteral("nazwa Andon"),
                             QStringLiteral("nr. sv/nr. model"), QStringLiteral("model"),
                             QStringLiteral("model-tryb")};
    const QString values[] = {v.nazwa, v.nazwaA, Num(nrsv) + QLatin1Char('/') + Num(mn), m.nazwa,
                              MES_info.model_mode_name(m.tryb, false)};
    for (int k = 0; k < 5; ++k) {
        // Grid cells count from 1 and the arrays from 0, hence k + 1. Names and values are paired
        // by position, so a new row goes into both arrays and into the loop and grid counts.
        g.SimpleName(uint8_t(k + 1), names[k]);
        g.CellR(uint8_t(k + 1), values[k]);
    }
    switch (m.tryb) {
    case 0:
        // Blocks stand in columns at 20, 330 and 640, each block up to 290 wide. In the right
        // column each starts 10 or more pixels below the previous one: 10 to 110, 130 to 260, 270
        // to 400, then 410.
        MapControlInput(640, 10, m, v);
        MapCounters(20, 130, m);
        MapStatus(330, 130, m, v);
        MapAndon(640, 130, m, v);
        MapOrder(640, 270, m);
        MapCmms(640, 410, v);
        MapAssistants(20, 440, nrsv);
        break;
    case 1:
        MapControlInput(640, 10, m, v);
        MapAssistants(20, 400, nrsv);
        // The simple model has no counters or Andon blocks, so the assistants can begin at 400
        // instead of 440.
        SimpleStatus(330, 130, m, v);
        TimeBlock(20, 130, m);
        break;
    case 2:
    case 3:
        c.N_TextOut(20, 130, 10, QStringLiteral("Asystent on/off nr ") + Num(v.kontener_as),
                    kMaroonText);
        MapAssistants(20, 400, nrsv);
        break;
    default:
        break;
    }
    cv_ = nullptr;
}

void TMES_Info_Graph::ASMap(int nras, QImage& img) {
    DrawOn(img, [&](TMesCanvas& c) { DrawAssistant(c, nras); });
}

QSize TMES_Info_Graph::ASMapSize(int nras) {
    return Extent([&](TMesCanvas& c) { DrawAssistant(c, nras); });
}

void TMES_Info_Graph::DrawAssistant(TMesCanvas& c, int nras) {
    cv_ = &c;
    model_only_ = false;
    // The range test stands before the access to the table by short-circuit evaluation, and an
    // unused slot gets the same message as an invalid number.
    if (nras < 1 || nras > kMaxAS || !cfg_as[size_t(nras)].use)
        c.N_TextOut(10, 20, 16, QStringLiteral("Asystent nieaktywny"), kGreyText);
    else
        AsBox(1, 1, nras, true);
    cv_ = nullptr;
}

// ---- pictures and their room

void TMES_Info_Graph::DrawOn(QImage& img, const std::function<void(TMesCanvas&)>& draw) {
    // A null image cannot be painted on, so the call ends without a change. Callers can take the
    // needed size from the matching size method.
    if (img.isNull())
        return;
    QPainter p(&img);
    TMesCanvas c(p);
    // The image may hold an earlier drawing. Clearing happens here and not in the drawing
    // routines, so Extent does not measure a fill of the whole device.
    c.N_Clear(clWhite);
    draw(c);
}

QSize TMES_Info_Graph::Extent(const std::function<void(TMesCanvas&)>& draw) {
    TExtentDevice device;
    {
        // The inner block ends the painter before the box is read and before the device it paints
        // on is destroyed.
        QPainter p(&device);
        TMesCanvas c(p);
        draw(c);
    }
    const QRectF r = device.Drawn();
    // Nothing was drawn, so the default QSize is returned, which Qt regards as invalid.
    if (r.isNull())
        return {};
    // Measures from the origin and not from the left edge of the ink, because the picture is later
    // drawn at the same coordinates. A right edge of 284.5 gives 285 + 10 = 295; ink that lies
    // wholly at negative coordinates leaves the margin alone.
    return {std::max(0, int(std::ceil(r.right()))) + kRoomMargin,
            std::max(0, int(std::ceil(r.bottom()))) + kRoomMargin};
}
