#pragma once
// What a person sees of a push button: whether its caption, in the font it is drawn with, fits
// the rect its style draws the contents in (the button's frame and padding taken off), whether
// every character of it is in that font, and how many pixels of its contents are not the
// button's face.

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace sight {

// The gap the styles leave between a button's picture and its caption.
constexpr int kIconGap = 4;

inline QStyleOptionButton OptionOf(const QPushButton& b) {
    QStyleOptionButton o;
    o.initFrom(&b);
    o.text = b.text();
    o.icon = b.icon();
    o.iconSize = b.iconSize();
    o.features = b.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    return o;
}

// The rect the button's style draws its picture and caption in.
inline QRect ContentsOf(QPushButton& b) {
    b.ensurePolished();
    const QStyleOptionButton o = OptionOf(b);
    return b.style()->subElementRect(QStyle::SE_PushButtonContents, &o, &b);
}

// The width the caption and its picture take in the button's own (polished) font.
inline int NeedOf(QPushButton& b) {
    b.ensurePolished();
    const int text = QFontMetrics(b.font()).horizontalAdvance(b.text());
    if (b.icon().isNull())
        return text;
    return b.iconSize().width() + (b.text().isEmpty() ? 0 : kIconGap + text);
}

inline bool CaptionFits(QPushButton& b) {
    return NeedOf(b) <= ContentsOf(b).width();
}

// The characters of text the font has no glyph for.
inline QString MissingFrom(const QString& text, const QFont& f) {
    const QFontMetrics fm(f);
    QString missing;
    for (const char32_t c : text.toUcs4())
        if (!QChar::isSpace(c) && !fm.inFontUcs4(c))
            missing += QString::fromUcs4(&c, 1);
    return missing;
}

// The pixels inside r of the button's picture that differ from the face colour of their row
// (the most common colour of that row of r): what its caption and picture draw.
template <typename Fn> void ForEachInk(QPushButton& b, const QRect& r, Fn&& fn) {
    const QImage img = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y) {
        std::map<QRgb, int> count;
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            ++count[img.pixel(x, y)];
        if (count.empty())
            continue;
        const QRgb face =
            std::max_element(count.begin(), count.end(), [](const auto& l, const auto& r2) {
                return l.second < r2.second;
            })->first;
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
            const QRgb c = img.pixel(x, y);
            const int d = std::abs(qRed(c) - qRed(face)) + std::abs(qGreen(c) - qGreen(face)) +
                          std::abs(qBlue(c) - qBlue(face));
            if (d > 60)
                fn(x, y);
        }
    }
}

// How many pixels of the button's contents rect its caption and picture draw.
inline int InkPixels(QPushButton& b) {
    int ink = 0;
    ForEachInk(b, ContentsOf(b), [&](int, int) { ++ink; });
    return ink;
}

// Where the caption and picture draw inside the button, its frame (inset px a side) left out.
inline QRect InkBox(QPushButton& b, int inset = 3) {
    QRect box;
    ForEachInk(b, b.rect().adjusted(inset, inset, -inset, -inset),
               [&](int x, int y) { box |= QRect(x, y, 1, 1); });
    return box;
}

// The button shows its caption whole and every character of it is in its font.
inline void ExpectWhole(QPushButton* b, const char* what) {
    ASSERT_NE(b, nullptr) << what;
    SCOPED_TRACE(what);
    EXPECT_FALSE(b->text().isEmpty());
    EXPECT_TRUE(CaptionFits(*b)) << b->text().toStdString() << ": needs " << NeedOf(*b)
                                 << " px, has " << ContentsOf(*b).width();
    EXPECT_TRUE(MissingFrom(b->text(), b->font()).isEmpty()) << b->text().toStdString();
}

// The caption, whole, keeps at least room px clear of both sides of its button.
inline void ExpectRoomOnBothSides(QPushButton* b, const char* what, int room) {
    SCOPED_TRACE(what);
    ExpectWhole(b, what);
    const QRect ink = InkBox(*b);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), room) << b->text().toStdString();
    EXPECT_GE(b->width() - 1 - ink.right(), room) << b->text().toStdString();
}

} // namespace sight
