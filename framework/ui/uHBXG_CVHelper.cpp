/*
 * Draws frames, rectangles and text on a borrowed QPainter under fixed raster rules. Pen, brush
 * and font set by one call stay on the painter for the next, so the order of calls matters; the
 * font colour waits in the helper until N_TextOut uses it.
 */
#include "uHBXG_CVHelper.h"

#include "hbx_program_face.h"
#include "uHBXL_ui.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPaintDevice>
#include <QtGui/QPainter>

TPalvexCanvasH::TPalvexCanvasH(QPainter& painter) : p_(painter) {
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
}

void TPalvexCanvasH::N_Frame(int x, int y, int width, int height) const {
    const QPoint pts[5] = {
        {x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}};
    // A polyline is not filled, so the current brush has no effect here.
    p_.drawPolyline(pts, 5);
}

void TPalvexCanvasH::N_Frame(int x, int y, int width, int height, TColor framecolor) const {
    // Starting from the current pen keeps its width and style, unlike N_Styl, which builds a new
    // one.
    QPen pen = p_.pen();
    pen.setColor(TColorToQColor(framecolor));
    p_.setPen(pen);
    N_Frame(x, y, width, height);
}

void TPalvexCanvasH::N_Font(int asize, TColor aColor, bool aBold) const {
    QFont f = p_.font();
    HBX_SetFace(f, THBX_Face::Sans); // what "Arial" stands for
    // Qt accepts only point sizes above zero.
    f.setPointSize(asize > 0 ? asize : 1);
    f.setBold(aBold);
    p_.setFont(f);
    fontColor_ = aColor;
}

void TPalvexCanvasH::N_rectangle(int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0)
        return;
    // A stroked QRect covers one column and row more than its size; the raster rule of the
    // helper's rectangles leaves the end points out.
    p_.drawRect(QRect(x, y, width - 1, height - 1));
}

void TPalvexCanvasH::N_reset(bool frame, TColor bgcolor) const {
    p_.setBrush(TColorToQColor(bgcolor));
    // A fresh pen drops any width or style left by earlier calls.
    QPen pen(TColorToQColor(frame ? 0x000000u : 0xFFFFFFu));
    pen.setWidth(1);
    p_.setPen(pen);
    // With neither a clip nor a device this stays empty and N_rectangle draws nothing.
    QRect r;
    if (p_.hasClipping())
        r = p_.clipBoundingRect().toAlignedRect();
    else if (p_.device())
        r = QRect(0, 0, p_.device()->width(), p_.device()->height());
    N_rectangle(r.x(), r.y(), r.width(), r.height());
    pen.setColor(Qt::black);
    p_.setPen(pen);
}

void TPalvexCanvasH::N_Styl(TColor bgColor, TColor pColor, int pensize) const {
    p_.setBrush(TColorToQColor(bgColor));
    QPen pen(TColorToQColor(pColor));
    pen.setWidth(pensize);
    p_.setPen(pen);
}

void TPalvexCanvasH::N_TextOut(int x, int y, const QString& text) const {
    // QPainter draws text in the pen colour, so the pen is swapped for the call and put back.
    const QPen old = p_.pen();
    p_.setPen(TColorToQColor(fontColor_));
    p_.drawText(QRect(x, y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p_.setPen(old);
}
