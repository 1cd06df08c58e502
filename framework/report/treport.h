#pragma once
// The band report engine: a report built in code from bands of memos and lines on a page, its
// variables, a two-pass preparation into pages (the second pass knows the page count), and
// the prepared pages that the renderer draws on screen, printer or PDF. Positions are report
// units of 1/96 inch (3.78 per millimetre).

#include <QtCore/QLineF>
#include <QtCore/QMap>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <functional>
#include <vector>

namespace vrep {

constexpr double kUnitsPerMm = 96.0 / 25.4;

struct TFont {
    QString family = QStringLiteral("Arial");
    double height = 11; // pixels at 96 dpi (the pack's negative font height)
    bool bold = false;
};

// A text box. Its text may hold [variable], [Page] and [TotalPages#]; a data memo shows the
// field of the current row instead.
struct TMemo {
    QString name;
    QRectF rect; // within its band
    QString text;
    QString dataField;
    TFont font;
    QColor color = Qt::black;
    QColor background; // invalid: none
    bool frame = false;
    QColor frameColor = QColor(0x80, 0x80, 0x80);
    double frameWidth = 0.5;
    double bottomWidth = 0; // a heavier bottom line, 0 for none
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool visible = true;
    bool stretch = false; // grows with its text; the band grows to its highest memo
    bool hideZeros = false;
    bool isPicture = false; // a picture object: draws picture scaled into its box
    QImage picture;
};

struct TLine {
    QLineF line;
    double width = 0.5;
};

enum class TBandKind { ReportTitle, Header, MasterData, PageFooter };

struct TBand {
    TBandKind kind = TBandKind::MasterData;
    double height = 16;
    std::vector<TMemo> memos;
    std::vector<TLine> lines;
};

struct TPageSetup {
    double widthMm = 210;
    double heightMm = 297;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    double Width() const { return widthMm * kUnitsPerMm; }
    double Height() const { return heightMm * kUnitsPerMm; }
    double Left() const { return leftMm * kUnitsPerMm; }
    double Top() const { return topMm * kUnitsPerMm; }
    double UsableWidth() const { return (widthMm - leftMm - rightMm) * kUnitsPerMm; }
    double UsableBottom() const { return (heightMm - bottomMm) * kUnitsPerMm; }
};

// One object placed on a prepared page, in page units.
struct TPlaced {
    bool isLine = false;
    QLineF line;
    double lineWidth = 0.5;
    QRectF rect;
    QString text;
    TFont font;
    QColor color;
    QColor background;
    bool frame = false;
    QColor frameColor;
    double frameWidth = 0.5;
    double bottomWidth = 0;
    Qt::Alignment align;
    QImage picture; // a picture object when not null
};

struct TPreparedPage {
    std::vector<TPlaced> items;
};

struct TPreparedReport {
    TPageSetup page;
    std::vector<TPreparedPage> pages;
};

// A text as the report's string literal: quotes around it, a quote inside doubled.
QString QuoteLiteral(const QString& s);
// A variable's value as the report reads it: a string literal gives its text, anything else is
// shown as written.
QString EvalVariable(const QString& raw);

class TReport {
public:
    TPageSetup page;
    std::vector<TBand> bands;
    // The rows of the master band.
    std::function<int()> rowCount;
    std::function<QVariant(int row, const QString& field)> value;
    // Text height of a memo's text at a width (the renderer's measure; set by default).
    std::function<double(const TMemo& m, const QString& text, double width)> measure;
    // The report's script: runs on a copy of the report before every preparation (it may
    // place, show and bind memos from the variables).
    std::function<void(TReport& r)> script;

    TReport();
    // Variables; names compared without case.
    void SetVariable(const QString& name, const QString& raw);
    QString Variable(const QString& name) const; // raw value, empty when absent
    bool HasVariable(const QString& name) const;
    void ClearVariables();
    TMemo* FindObject(const QString& name);
    TBand* Band(TBandKind kind);

    // Pass one lays the bands out into pages; pass two fills the page numbers.
    TPreparedReport Prepare() const;

private:
    QString Expand(const QString& text, int pageNo, int totalPages) const;
    QMap<QString, QString> vars_;
};

} // namespace vrep
