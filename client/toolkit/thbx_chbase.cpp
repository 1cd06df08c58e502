/*
 * Sends one drawing routine, Paint, either to a pixel image or to a recorded picture. The
 * constructor prepares the look; pAfterDraw, if set, must be in place before Draw or Record is
 * called, and finds its painter in Chart->canvas only while it runs.
 */
#include "thbx_chbase.h"

#include <QtGui/QPainter>

THBX_CHBase::THBX_CHBase(int awidth, int aheight)
    : Chart(std::make_unique<THBX_OffChart>()), TeeGDIPlus(std::make_unique<THBX_ChartGDI>()) {
    hbxGt.TeeChart_AddGDI(Chart->look);
    hbxGt.TeeChart_resetAll(Chart->look, awidth, aheight);
    Chart->look.autoRepaint = false;
}

THBX_CHBase::~THBX_CHBase() = default;

QImage THBX_CHBase::Draw() {
    const THBXChartLook& l = Chart->look;
    // A size of 0 would give a null image that cannot be painted on.
    QImage img(std::max(1, l.width), std::max(1, l.height), QImage::Format_RGB32);
    QPainter p(&img);
    Paint(p, img.width(), img.height());
    return img;
}

QPicture THBX_CHBase::Record() {
    const THBXChartLook& l = Chart->look;
    const int w = std::max(1, l.width);
    const int h = std::max(1, l.height);
    QPicture pic;
    {
        // The block destroys the painter, which finishes the recording before the bounds are set.
        QPainter p(&pic);
        Paint(p, w, h);
    }
    pic.setBoundingRect(QRect(0, 0, w, h));
    return pic;
}

void THBX_CHBase::Paint(QPainter& p, int w, int h) {
    const THBXChartLook& l = Chart->look;
    // Red is the lowest byte: 0x0000FF fills with pure red.
    p.fillRect(QRect(0, 0, w, h), QColor(int(l.background & 0xFF), int((l.background >> 8) & 0xFF),
                                         int((l.background >> 16) & 0xFF)));
    const bool smooth = TeeGDIPlus->active && TeeGDIPlus->antialias;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.setRenderHint(QPainter::TextAntialiasing, smooth);
    if (l.border) {
        p.setPen(Qt::black);
        // The pen adds a pixel to the right and bottom, so a width of 100 ends in column 99.
        p.drawRect(0, 0, w - 1, h - 1);
    }
    Chart->canvas = &p;
    if (pAfterDraw)
        pAfterDraw(*Chart);
    Chart->canvas = nullptr;
}
