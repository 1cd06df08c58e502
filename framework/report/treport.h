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
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPicture>
#include <functional>
#include <memory>
#include <vector>

namespace vrep {

constexpr double kUnitsPerMm = 96.0 / 25.4;

struct TFont {
    QString family = QStringLiteral("Arial");
    double height = 11; // pixels at 96 dpi (the pack's negative font height)
    bool bold = false;
};

// The font a memo of this font is measured and drawn in. The layouts name the faces of the
// report pack ("Arial", "Courier New"); they are drawn in the program's faces of the same
// metrics, never in whatever face a machine's aliases give those names.
QFont QFontOf(const TFont& font);

class TReport;

// A text box. Its text may hold [variable], [source."field"] (the field of that data source's
// current row), [Page] and [TotalPages#], expanded once; a data memo shows the field of its
// band's current row as it is, never expanded.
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
    bool isPicture = false; // a picture object: draws picture scaled into its box, which its
                            // band grows to hold once it has a picture
    QImage picture;
    QPicture vpicture;                  // a named picture's drawing, scaled into its box
    QString barcodeVariable;            // a bar code of that variable's value
    std::shared_ptr<TReport> subReport; // placed at the box, its first page only
};

struct TLine {
    QLineF line;
    double width = 0.5;
};

enum class TBandKind {
    ReportTitle,
    Header,
    MasterData,
    PageFooter,
    GroupHeader,
    GroupFooter,
    Child
};

// A band. Master data bands print one copy per row of their data source (the report's own
// rows when none is named); a group header and footer stand before and after the next master
// band and print where its group field changes (a header that starts a new page puts every group
// but the first at the top of a page of its own); a child band follows the band it names.
struct TBand {
    TBand() = default;
    TBand(TBandKind k, double h, std::vector<TMemo> m = {}, std::vector<TLine> l = {})
        : kind(k), height(h), memos(std::move(m)), lines(std::move(l)) {}

    TBandKind kind = TBandKind::MasterData;
    double height = 16; // 0 allowed
    std::vector<TMemo> memos;
    std::vector<TLine> lines;
    QString name;
    QString dataSource; // master data: the source of its rows
    QString groupField; // group header and footer: the field whose change breaks the group
    QString childOf;    // child band: the band it follows
    bool visible = true;
    bool startNewPage = false; // group header: each group after the first opens a new page
    // Group header: a group (this header, its rows and its footer) that does not fit on the rest
    // of the page moves whole to the next one; only a group taller than a page breaks.
    bool keepTogether = false;
    // Group header: printed again at the top of every page its group continues on, so a table
    // broken over pages keeps its column captions.
    bool reprintOnNewPage = false;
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
    // What a spreadsheet cell of text holds: a number (double or integer) or a date-time
    // (QDateTime, QDate) when the box shows one such value whole; invalid for a text.
    QVariant value;
    TFont font;
    QColor color;
    QColor background;
    bool frame = false;
    QColor frameColor;
    double frameWidth = 0.5;
    double bottomWidth = 0;
    Qt::Alignment align;
    QImage picture; // a picture object when not null
    QPicture vpicture;
    bool bar = false;                            // a filled bar of a bar code
    std::vector<std::pair<int, int>> pageTokens; // filled by the second pass
};

// Rows a report reads by name: the engine's query slots, in-memory tables, user data.
struct TDataSource {
    QString name;
    std::function<int()> rowCount;
    std::function<QVariant(int row, const QString& field)> value;
    // Its values are texts however they were made (user data): a text that reads as nothing
    // but a number or a date is taken for one in a spreadsheet cell.
    bool textsOnly = false;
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

// The modules (1 bar, 0 space) of a bar code of text: EAN-13 for 13 digits with a valid check
// digit, else Code 128 (set B; characters outside it are left out). *ean tells which.
QString BarcodeModules(const QString& text, bool* ean = nullptr);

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

    // Answers a variable's value by name (names holding "^L" as the phrase table gives them);
    // it sees the value found (empty when none) and may replace it.
    std::function<void(const QString& name, QString& value)> OnGetValue;
    // Runs for every printed object of a band with a copy of it and the band's current row (-1
    // for bands without rows); what it changes prints.
    std::function<void(TMemo& m, int row)> OnBeforePrint;
    std::vector<TDataSource> dataSources;
    QString pdfFileName; // the file name the PDF export offers

    TReport();
    // A data source by name (compared without case): added when new.
    TDataSource& DataSource(const QString& name);
    const TDataSource* FindDataSource(const QString& name) const;
    // User data: rows and the value of a field (asked in lower case) of a row.
    void AddUserData(const QString& name, std::function<int()> rowCount,
                     std::function<QString(const QString& field, int row)> value);
    // The named picture object takes the drawing; a missing name changes nothing.
    void SetPicture(const QString& name, const QPicture& picture);
    TBand* FindBand(const QString& name);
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
    struct TRowContext;
    // A layout text with its variables and fields resolved; page tokens left as their offsets
    // into the result (kind 0 page, 1 total pages).
    QString Expand(const QString& text, const TRowContext& ctx,
                   std::vector<std::pair<int, int>>& pageTokens) const;
    QString VariableValue(const QString& name) const;
    // The field of a data source's current row; source null when it has none.
    QVariant SourceField(const QString& source, const QString& field, const TRowContext& ctx,
                         const TDataSource** found) const;
    QMap<QString, QString> vars_;
};

} // namespace vrep
