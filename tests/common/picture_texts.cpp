// The texts the programs draw into pictures (a QImage or QPixmap they show afterwards) are read
// as they are drawn: the test programs are linked with QPainter's text operations (and its
// replay of a recorded picture, whose texts Qt draws itself) wrapped
// (--wrap, see CMakeLists.txt), each wrapper draws as Qt does and then draws the same text once
// more on a recording device of the picture's size, dpi, transform and clip (first, so that what
// is under the text is still to be seen). A text whose ink stands over the picture's edge or its
// clip is cut; a value ending in an ellipsis is cut; two texts of one painting whose ink overlaps
// run together; a text in the colour of what is under it is not seen; a character no face the
// install names draws shows as an empty box. What is found waits for the next picture the same
// test case saves.

#include "window_check.h"

#include "drawn_texts.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPicture>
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
void RealPicture(QPainter* self, const QPointF& p,
                 const QPicture& pic) asm("__real__ZN8QPainter11drawPictureERK7QPointFRK8QPicture");

namespace wcheck {
// Keeps a text in the log that reads them (under the state's lock).
void LogPictureText(const TPictureText& t);
} // namespace wcheck

namespace {

// A text drawn into a picture: its shown ink and the picture's pixels there before and after it
// was drawn (what differs is its ink).
struct TSeen {
    QString text;
    QRectF shown;
    QImage before;
    QImage after = {};
};

struct TPainting {
    const QPaintDevice* device = nullptr;
    std::vector<TSeen> seen;
};

struct TFound {
    const ::testing::TestInfo* test = nullptr;
    wcheck::TFinding finding;
};

struct TPictureTexts {
    QMutex lock;
    std::map<const QPainter*, TPainting> paintings;
    std::vector<TFound> found;
    wcheck::TPictureTextLog* log = nullptr; // the one reading the texts, if any
};

TPictureTexts& State() {
    static TPictureTexts s;
    return s;
}

// What the picture now shows in r (its logical coordinates), null outside it.
QImage PixelsOf(const QPaintDevice& pic, const QRectF& r) {
    const QRect px = r.toAlignedRect() & QRect(0, 0, pic.width(), pic.height());
    if (px.isEmpty())
        return {};
    if (pic.devType() == QInternal::Image) {
        const auto& img = static_cast<const QImage&>(pic);
        const qreal dpr = img.devicePixelRatio();
        return img.copy(QRect(px.topLeft() * dpr, px.size() * dpr))
            .convertToFormat(QImage::Format_ARGB32);
    }
    const auto& pm = static_cast<const QPixmap&>(pic);
    const qreal dpr = pm.devicePixelRatio();
    return pm.copy(QRect(px.topLeft() * dpr, px.size() * dpr))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Whether a text drawn before is hidden now: most pixels of its ink have been drawn over (a box
// laid over it).
bool DrawnOver(const QPaintDevice& pic, const TSeen& s) {
    const QImage now = PixelsOf(pic, s.shown);
    if (now.isNull() || s.after.isNull() || now.size() != s.after.size() ||
        s.before.size() != s.after.size())
        return false;
    int ink = 0, gone = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            if (s.before.pixel(x, y) == s.after.pixel(x, y))
                continue;
            ++ink;
            if (now.pixel(x, y) != s.after.pixel(x, y))
                ++gone;
        }
    return ink > 0 && 2 * gone > ink;
}

// Whether what the picture shows under the shown rect r (in its pixels) is all of colour c: a
// text in that colour is not seen. Five points of the rect are looked at.
bool AllOf(const QPaintDevice& pic, const QRectF& r, const QColor& c) {
    const QImage part = PixelsOf(pic, r);
    if (part.isNull())
        return false;
    const int w = part.width(), h = part.height();
    const QPoint points[] = {{w / 2, h / 2},
                             {w / 4, h / 4},
                             {3 * w / 4, h / 4},
                             {w / 4, 3 * h / 4},
                             {3 * w / 4, 3 * h / 4}};
    for (const QPoint at : points)
        if (wcheck::detail::ColourDistance(part.pixelColor(at), c) >= wcheck::detail::kUnseen)
            return false;
    return true;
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
        rp.setPen(p->pen());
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
        if (s.log)
            wcheck::LogPictureText({t.text, shown, t.colour});
        const QString name = PictureName(*pic);
        if (const char32_t c = wcheck::detail::MissingGlyph(t.font, t.text))
            s.found.push_back({test, {wcheck::TFault::Glyph, name, t.text, int(c), 0, 0, 0}});
        const qsizetype cut = t.text.indexOf(QChar(0x2026));
        if (cut >= 0 && t.text.trimmed().endsWith(QChar(0x2026)) &&
            wcheck::detail::IsValueText(t.text.left(cut)))
            s.found.push_back({test, {wcheck::TFault::Elided, name, t.text, 0, 0, 0, 0}});
        if (t.colour.alpha() >= 128 && AllOf(*pic, shown, t.colour))
            s.found.push_back(
                {test, {wcheck::TFault::Unseen, name, t.text, 0, 0, 0, 0, t.colour.name()}});
        if (t.ink.left() < room.left() - kRim || t.ink.right() > room.right() + kRim ||
            t.ink.top() < room.top() - kRim || t.ink.bottom() > room.bottom() + kRim) {
            const QRect spans = (room | t.ink).toAlignedRect();
            s.found.push_back(
                {test,
                 {wcheck::TFault::Cut, name, t.text, spans.width(), room.toAlignedRect().width(),
                  spans.height(), room.toAlignedRect().height()}});
        }
        for (const TSeen& seen : painting.seen) {
            const QString& other = seen.text;
            const QRectF& at = seen.shown;
            const QRectF both = at & shown;
            if (both.width() <= wcheck::kSlack || both.height() <= wcheck::kSlack)
                continue;
            // The same text again in its place (a shadow, a bold stroke).
            if (other == t.text && (at.center() - shown.center()).manhattanLength() < 2)
                continue;
            // One laid over the other hides it: no text runs into another.
            if (DrawnOver(*pic, seen))
                continue;
            s.found.push_back({test,
                               {wcheck::TFault::Overlap, name, other, int(both.width()), 0,
                                int(both.height()), 0, t.text}});
        }
        painting.seen.push_back({t.text, shown, PixelsOf(*pic, shown)});
    }
}

// After the text is drawn: the pixels of its ink, for a text drawn over it later.
void Settle(QPainter* p) {
    const QPaintDevice* pic = p->device();
    if (!IsPicture(pic))
        return;
    TPictureTexts& s = State();
    QMutexLocker hold(&s.lock);
    const auto it = s.paintings.find(p);
    if (it == s.paintings.end() || it->second.device != pic)
        return;
    for (auto seen = it->second.seen.rbegin();
         seen != it->second.seen.rend() && seen->after.isNull(); ++seen)
        seen->after = PixelsOf(*pic, seen->shown);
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
    Read(self, [&](QPainter* rp) { RealTextAt(rp, p, s); });
    RealTextAt(self, p, s);
    Settle(self);
}

void WrapTextInF(QPainter* self, const QRectF& r, int flags, const QString& s,
                 QRectF* br) asm("__wrap__ZN8QPainter8drawTextERK6QRectFiRK7QStringPS0_");
void WrapTextInF(QPainter* self, const QRectF& r, int flags, const QString& s, QRectF* br) {
    Read(self, [&](QPainter* rp) { RealTextInF(rp, r, flags, s, nullptr); });
    RealTextInF(self, r, flags, s, br);
    Settle(self);
}

void WrapTextIn(QPainter* self, const QRect& r, int flags, const QString& s,
                QRect* br) asm("__wrap__ZN8QPainter8drawTextERK5QRectiRK7QStringPS0_");
void WrapTextIn(QPainter* self, const QRect& r, int flags, const QString& s, QRect* br) {
    Read(self, [&](QPainter* rp) { RealTextIn(rp, r, flags, s, nullptr); });
    RealTextIn(self, r, flags, s, br);
    Settle(self);
}

void WrapTextOpt(QPainter* self, const QRectF& r, const QString& s, const QTextOption& o) asm(
    "__wrap__ZN8QPainter8drawTextERK6QRectFRK7QStringRK11QTextOption");
void WrapTextOpt(QPainter* self, const QRectF& r, const QString& s, const QTextOption& o) {
    Read(self, [&](QPainter* rp) { RealTextOpt(rp, r, s, o); });
    RealTextOpt(self, r, s, o);
    Settle(self);
}

// A recorded picture (a report's chart) replayed into a picture: its texts are drawn by Qt's
// own replay, which no wrapper sees, so the replay is read as a whole.
void WrapPicture(QPainter* self, const QPointF& p,
                 const QPicture& pic) asm("__wrap__ZN8QPainter11drawPictureERK7QPointFRK8QPicture");
void WrapPicture(QPainter* self, const QPointF& p, const QPicture& pic) {
    Read(self, [&](QPainter* rp) { RealPicture(rp, p, pic); });
    RealPicture(self, p, pic);
    Settle(self);
}

namespace wcheck {

void LogPictureText(const TPictureText& t) {
    State().log->texts_.push_back(t);
}

TPictureTextLog::TPictureTextLog() {
    TPictureTexts& s = State();
    const QMutexLocker hold(&s.lock);
    EXPECT_EQ(s.log, nullptr) << "another log reads the pictures' texts";
    s.log = this;
}

TPictureTextLog::~TPictureTextLog() {
    TPictureTexts& s = State();
    const QMutexLocker hold(&s.lock);
    if (s.log == this)
        s.log = nullptr;
}

std::vector<TPictureText> TPictureTextLog::Texts() const {
    TPictureTexts& s = State();
    const QMutexLocker hold(&s.lock);
    return texts_;
}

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
