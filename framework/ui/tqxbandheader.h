#pragma once
// The grid's title row with a band over every open group: a column that groups the columns
// after it (its expand count) gives, while open, its caption as their common title, drawn
// above their own captions and as wide as they are together; the header is then two rows high.
// A shut group shows nothing here (the grid shows its own column instead). A title wider than
// its column goes on to a second line at its words; the header is then a line higher.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QHeaderView>
#include <vector>

class QFontMetrics;
class TQXDBGrid;

// How a column's title stands in its section: in the padded text rect when it fits there; on
// one line in the narrow rect (the section less a pixel each side) when it fits that; else on
// two lines broken at its words, each line cut with an ellipsis that is still too wide (a first
// word wider than the section). The lines stand together in the middle of the section.
struct TQXTitleLayout {
    QRect rect;
    QStringList lines;
};
TQXTitleLayout TQXLayoutTitle(const QFontMetrics& fm, const QString& caption, const QRect& padded,
                              const QRect& narrow);
// Draws the laid-out title with the painter's font and pen, each line aligned across as given.
void TQXDrawTitle(QPainter* p, const TQXTitleLayout& t, Qt::Alignment across);

// One band: the title of an open group over the shown sections of its columns.
struct TQXBand {
    QString caption;
    int group = -1;            // the logical section of the grouping column (its title's look)
    std::vector<int> sections; // logical sections under the band, left to right
};

class TQXBandHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TQXBandHeader(TQXDBGrid* grid);

    // The bands shown now, left to right.
    std::vector<TQXBand> Bands() const;
    // Where a band lies in the header's viewport: over its sections, in the upper row.
    QRect BandRect(const TQXBand& band) const;
    // The height of the band row: 0 while no group is open.
    int BandHeight() const;
    // The lines the columns' titles take: 2 when a shown title goes on to a second line.
    int TitleLines() const;
    // The padded rect of a section's title text (less the sort indicator's room).
    QRect TitleRect(const QRect& section, int logical) const;
    // The font a section's title is drawn in.
    QFont TitleFont(int logical) const;
    // How a section's title stands in the section's rect `section`.
    TQXTitleLayout TitleLayout(const QRect& section, int logical) const;
    // Whether the style draws the title as its one-line label (no title colour, the title fits
    // the padded rect): the header draws the others itself.
    bool StyleDrawsTitle(const TQXTitleLayout& t, const QRect& section, int logical) const;
    // What the header draws itself of a shown section's title now: its lines, and the rect
    // they stand in, in the section's coordinates (no lines where the style draws the label).
    // Asked by name by what checks the header's look.
    Q_INVOKABLE QStringList DrawnTitleLines(int logical) const;
    Q_INVOKABLE QRect DrawnTitleRect(int logical) const;

    QSize sizeHint() const override;
    // The header follows its model's titles: each change is drawn and may change its height.
    void setModel(QAbstractItemModel* m) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    // The band is one title: no press on it reaches a column under it (no sort, no resize from
    // a border the band covers).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int SectionOf(const QString& field) const;
    bool InBand(const QPoint& at) const;
    void PaintBand(QPainter& p, const TQXBand& band) const;
    // A band spans several sections and centres its caption on its shown part, so a resize or a
    // scroll repaints the header whole; a band shown or gone changes the header's height.
    void Changed();

    TQXDBGrid* grid_;
    QMetaObject::Connection titles_;
    bool banded_ = false;
    int lines_ = 1;
};
