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
    QImage img(std::max(1, l.width), std::max(1, l.height), QImage::Format_RGB32);
    img.fill(QColor(int(l.background & 0xFF), int((l.background >> 8) & 0xFF),
                    int((l.background >> 16) & 0xFF)));
    QPainter p(&img);
    const bool smooth = TeeGDIPlus->active && TeeGDIPlus->antialias;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.setRenderHint(QPainter::TextAntialiasing, smooth);
    if (l.border) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    }
    Chart->canvas = &p;
    if (pAfterDraw)
        pAfterDraw(*Chart);
    Chart->canvas = nullptr;
    return img;
}
