#pragma once
// What a window draws as text, recorded as it paints: every text item with the widget that drew
// it, its font, the rect its ink covers and the clip it was drawn in (both in that widget's
// coordinates), and where the widget stands in the picture. The window check reads it for what
// the widgets' own measures cannot tell: a list's cells, drawn panels, combo box and edit
// texts, tab titles, and what a widget draws over another's text.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

#include <climits>
#include <vector>

namespace wcheck {

struct TDrawnText {
    QPointer<QWidget> widget; // the widget that drew it (an item view's viewport for a cell)
    QString text;
    QFont font;
    QRectF ink;    // in the widget's coordinates
    QRectF clip;   // the painter's clip there; null for none
    QPointF at;    // the widget's origin in the picture
    QRectF shown;  // the part of the ink its clips leave, in the picture's coordinates
    QColor colour; // the pen's
};

// Something drawn over what was drawn before it (a fill, a picture), in the picture's
// coordinates, and how many texts were drawn before it. A fill or a picture without transparency
// hides what is under it; a picture with transparency (a style's panel, an icon) hides nothing,
// but what is under a text drawn over it is no longer one known colour.
struct TDrawnCover {
    QPointer<QWidget> widget;
    QRectF area;
    size_t after = 0;
    QColor colour = {}; // a fill of one colour; invalid for a picture or a pattern
    bool hides = true;
};

namespace detail {

class TTextRecorder : public QPaintEngine {
public:
    std::vector<TDrawnText> texts;
    std::vector<TDrawnCover> covers;
    TTextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override {
        Cover(r, false, !pm.hasAlphaChannel());
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override {
        if (mode != PolylineMode && Filled()) {
            QPolygonF poly;
            for (int i = 0; i < n; ++i)
                poly << points[i];
            Cover(poly.boundingRect());
        }
    }
    void drawRects(const QRectF* rects, int n) override {
        if (Filled())
            for (int i = 0; i < n; ++i)
                Cover(rects[i]);
    }
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPath(const QPainterPath& path) override {
        if (Filled())
            Cover(path.boundingRect());
    }
    void drawPoints(const QPointF*, int) override {}
    void drawImage(const QRectF& r, const QImage& img, const QRectF&,
                   Qt::ImageConversionFlags) override {
        Cover(r, false, !img.hasAlphaChannel());
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override {
        Cover(r, false, !pm.hasAlphaChannel());
    }
    Type type() const override { return QPaintEngine::User; }

    // What the painter's clips leave of a rect of its logical coordinates, in the picture's.
    QRectF Shown(const QRectF& logical) {
        QPainter* pa = painter();
        const QTransform dt = pa->deviceTransform();
        QRectF r = dt.mapRect(logical);
        if (pa->hasClipping())
            r &= dt.mapRect(pa->clipBoundingRect());
        const QRegion sys = systemClip();
        if (!sys.isEmpty())
            r &= QRectF(sys.boundingRect());
        return r;
    }
    // A fill that hides: a brush at least half opaque.
    bool Filled() {
        const QBrush& b = painter()->brush();
        return b.style() != Qt::NoBrush &&
               (b.style() == Qt::TexturePattern || b.color().alpha() >= 128);
    }
    // Something drawn over logical; a fill (not a picture) in one colour gives its colour.
    void Cover(const QRectF& logical, bool fill = true, bool hides = true) {
        const QRectF area = Shown(logical);
        if (area.isEmpty())
            return;
        const QBrush& b = painter()->brush();
        covers.push_back({dynamic_cast<QWidget*>(painter()->device()), area, texts.size(),
                          fill && b.style() == Qt::SolidPattern ? b.color() : QColor(), hides});
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QString text = ti.text();
        if (text.trimmed().isEmpty())
            return;
        QPainter* pa = painter();
        const QTransform t = pa->combinedTransform();
        const QFontMetricsF fm(ti.font());
        // The ink of the text, not its advance: a letter's side bearing is no letter lost.
        QRectF ink = fm.tightBoundingRect(text).translated(p);
        if (ink.isEmpty())
            return;
        TDrawnText d;
        d.widget = dynamic_cast<QWidget*>(pa->device());
        d.text = text;
        d.font = ti.font();
        d.ink = t.mapRect(ink);
        if (pa->hasClipping())
            d.clip = t.mapRect(pa->clipBoundingRect());
        // The widget's (0, 0) through the painter's own transform back and on to the device.
        d.at = pa->deviceTransform().map(t.inverted().map(QPointF(0, 0)));
        d.shown = Shown(ink);
        d.colour = pa->pen().color();
        texts.push_back(d);
    }
};

class TTextDevice : public QPaintDevice {
public:
    // A device of size pixels at dpi dots an inch (what the picture it stands for has).
    explicit TTextDevice(QSize size, int dpiX = 96, int dpiY = 96)
        : size_(size), dpiX_(dpiX), dpiY_(dpiY) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    std::vector<TDrawnText>& Texts() { return engine_.texts; }
    std::vector<TDrawnCover>& Covers() { return engine_.covers; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / (dpiX_ * 10);
        case PdmHeightMM:
            return size_.height() * 254 / (dpiY_ * 10);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return dpiX_;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return dpiY_;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize size_;
    int dpiX_;
    int dpiY_;
    mutable TTextRecorder engine_;
};

} // namespace detail

struct TDrawing {
    std::vector<TDrawnText> texts;
    std::vector<TDrawnCover> covers;
};

// Every text w and the widgets shown in it draw, as a picture of w draws them, and what is
// drawn over what.
inline TDrawing Drawing(QWidget& w) {
    detail::TTextDevice dev(w.size().expandedTo(QSize(1, 1)));
    w.render(&dev, QPoint(), QRegion(), QWidget::DrawChildren);
    return {std::move(dev.Texts()), std::move(dev.Covers())};
}

// The texts w drew itself in d (for a scrolled widget such as a list or a text label, what its
// viewport drew), in the order drawn, each ink moved into the picture's coordinates.
inline std::vector<TDrawnText> DrawnBy(const TDrawing& d, const QWidget& w) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(&w);
    const QWidget* port = area ? area->viewport() : nullptr;
    std::vector<TDrawnText> out;
    for (const TDrawnText& t : d.texts)
        if (t.widget && (t.widget == &w || t.widget == port)) {
            out.push_back(t);
            out.back().ink.translate(t.at);
        }
    return out;
}

} // namespace wcheck
