// The texts the programs draw into pictures (a QImage or QPixmap they show afterwards) are read
// as they are drawn: the test programs are linked with QPainter's text operations wrapped
// (--wrap, see CMakeLists.txt), each wrapper draws as Qt does and then draws the same text once
// more on a recording device of the picture's size, dpi, transform and clip. A text whose ink
// stands over the picture's edge or its clip is cut; two texts of one painting whose ink
// overlaps run together; a character its font has no glyph for shows as an empty box. What is found
// waits for the next picture the same test case saves.

#include "window_check.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QTextOption>

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Qt's own operations, under the names the linker gives them beside the wrappers.
void RealPainterOn(QPainter* self,
                   QPaintDevice* device) asm("__real__ZN8QPainterC1EP12QPaintDevice");
bool RealBegin(QPainter* self,
               QPaintDevice* device) asm("__real__ZN8QPainter5beginEP12QPaintDevice");
void RealTextAt(QPainter* self, const QPointF& p,
                const QString& s) asm("__real__ZN8QPainter8drawTextERK7QPointFRK7QString");
void RealTextInF(QPainter* self, const QRectF& r, int flags, const QString& s,
                 QRectF* br) asm("__real__ZN8QPainter8drawTextERK6QRectFiRK7QStringPS0_");
void RealTextIn(QPainter* self, const QRect& r, int flags, const QString& s,
                QRect* br) asm("__real__ZN8QPainter8drawTextERK5QRectiRK7QStringPS0_");
void RealTextOpt(QPainter* self, const QRectF& r, const QString& s, const QTextOption& o) asm(
    "__real__ZN8QPainter8drawTextERK6QRectFRK7QStringRK11QTextOption");

namespace {

struct TPainting {
    const QPaintDevice* device = nullptr;
    std::vector<std::pair<QString, QRectF>> seen; // text, its shown ink in the picture
};

struct TFound {
    const ::testing::TestInfo* test = nullptr;
    wcheck::TFinding finding;
};

struct TPictureTexts {
    QMutex lock;
    std::map<const QPainter*, TPainting> paintings;
    std::vector<TFound> found;
};

TPictureTexts& State() {
    static TPictureTexts s;
    return s;
}

bool IsPicture(const QPaintDevice* d) {
    return d && (d->devType() == QInternal::Image || d->devType() == QInternal::Pixmap);
}

void Started(QPainter* p) {
    TPictureTexts& s = State();
    QMutexLocker hold(&s.lock);
    if (IsPicture(p->device()))
        s.paintings[p] = {p->device(), {}};
    else
        s.paintings.erase(p);
}

QString PictureName(const QPaintDevice& d) {
    return QStringLiteral("picture %1 x %2").arg(d.width()).arg(d.height());
}

// Draws again what `draw` drew on p, on a recording device like p's picture, and reads it.
template <class Draw> void Read(QPainter* p, Draw draw) {
    const QPaintDevice* pic = p->device();
    if (!IsPicture(pic) || !p->isActive())
        return;
    const QSize size(pic->width(), pic->height());
    wcheck::detail::TTextDevice dev(size.expandedTo(QSize(1, 1)), pic->logicalDpiX(),
                                    pic->logicalDpiY());
    {
        QPainter rp;
        RealBegin(&rp, &dev);
        rp.setFont(p->font());
        rp.setLayoutDirection(p->layoutDirection());
        rp.setWorldTransform(p->combinedTransform());
        if (p->hasClipping())
            rp.setClipPath(p->clipPath());
        draw(&rp);
        rp.end();
    }
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    TPictureTexts& s = State();
    QMutexLocker hold(&s.lock);
    TPainting& painting = s.paintings[p];
    if (painting.device != pic)
        painting = {pic, {}};
    constexpr double kRim = wcheck::kSlack / 2.0 + 0.5;
    for (const wcheck::TDrawnText& t : dev.Texts()) {
        QRectF room = whole;
        if (!t.clip.isNull())
            room &= t.clip;
        const QRectF shown = t.ink & room;
        if (shown.isEmpty())
            continue; // drawn where the picture has no pixel of it
        const QString name = PictureName(*pic);
        if (const char32_t c = wcheck::detail::MissingGlyph(t.font, t.text))
            s.found.push_back({test, {wcheck::TFault::Glyph, name, t.text, int(c), 0, 0, 0}});
        if (t.ink.left() < room.left() - kRim || t.ink.right() > room.right() + kRim ||
            t.ink.top() < room.top() - kRim || t.ink.bottom() > room.bottom() + kRim) {
            const QRect spans = (room | t.ink).toAlignedRect();
            s.found.push_back(
                {test,
                 {wcheck::TFault::Cut, name, t.text, spans.width(), room.toAlignedRect().width(),
                  spans.height(), room.toAlignedRect().height()}});
        }
        for (const auto& [other, at] : painting.seen) {
            const QRectF both = at & shown;
            if (both.width() <= wcheck::kSlack || both.height() <= wcheck::kSlack)
                continue;
            // The same text again in its place (a shadow, a bold stroke).
            if (other == t.text && (at.center() - shown.center()).manhattanLength() < 2)
                continue;
            s.found.push_back({test,
                               {wcheck::TFault::Overlap, name, other, int(both.width()), 0,
                                int(both.height()), 0, t.text}});
        }
        painting.seen.emplace_back(t.text, shown);
    }
}

} // namespace

void WrapPainterOn(QPainter* self,
                   QPaintDevice* device) asm("__wrap__ZN8QPainterC1EP12QPaintDevice");
void WrapPainterOn(QPainter* self, QPaintDevice* device) {
    RealPainterOn(self, device);
    Started(self);
}

bool WrapBegin(QPainter* self,
               QPaintDevice* device) asm("__wrap__ZN8QPainter5beginEP12QPaintDevice");
bool WrapBegin(QPainter* self, QPaintDevice* device) {
    const bool ok = RealBegin(self, device);
    Started(self);
    return ok;
}

void WrapTextAt(QPainter* self, const QPointF& p,
                const QString& s) asm("__wrap__ZN8QPainter8drawTextERK7QPointFRK7QString");
void WrapTextAt(QPainter* self, const QPointF& p, const QString& s) {
    RealTextAt(self, p, s);
    Read(self, [&](QPainter* rp) { RealTextAt(rp, p, s); });
}

void WrapTextInF(QPainter* self, const QRectF& r, int flags, const QString& s,
                 QRectF* br) asm("__wrap__ZN8QPainter8drawTextERK6QRectFiRK7QStringPS0_");
void WrapTextInF(QPainter* self, const QRectF& r, int flags, const QString& s, QRectF* br) {
    RealTextInF(self, r, flags, s, br);
    Read(self, [&](QPainter* rp) { RealTextInF(rp, r, flags, s, nullptr); });
}

void WrapTextIn(QPainter* self, const QRect& r, int flags, const QString& s,
                QRect* br) asm("__wrap__ZN8QPainter8drawTextERK5QRectiRK7QStringPS0_");
void WrapTextIn(QPainter* self, const QRect& r, int flags, const QString& s, QRect* br) {
    RealTextIn(self, r, flags, s, br);
    Read(self, [&](QPainter* rp) { RealTextIn(rp, r, flags, s, nullptr); });
}

void WrapTextOpt(QPainter* self, const QRectF& r, const QString& s, const QTextOption& o) asm(
    "__wrap__ZN8QPainter8drawTextERK6QRectFRK7QStringRK11QTextOption");
void WrapTextOpt(QPainter* self, const QRectF& r, const QString& s, const QTextOption& o) {
    RealTextOpt(self, r, s, o);
    Read(self, [&](QPainter* rp) { RealTextOpt(rp, r, s, o); });
}

namespace wcheck {

std::vector<TFinding> TakePictureFindings() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    TPictureTexts& s = State();
    QMutexLocker hold(&s.lock);
    std::vector<TFinding> out;
    for (const TFound& f : s.found) {
        if (f.test != test)
            continue;
        const bool again = std::any_of(out.begin(), out.end(), [&](const TFinding& o) {
            return o.fault == f.finding.fault && o.widget == f.finding.widget &&
                   o.text == f.finding.text && o.other == f.finding.other;
        });
        if (!again)
            out.push_back(f.finding);
    }
    s.found.clear();
    return out;
}

} // namespace wcheck
