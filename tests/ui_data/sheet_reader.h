#pragma once
// Reads the cells of written spreadsheets back as a spreadsheet program does: the first sheet of
// an xlsx file (shared strings, number formats and wrapping resolved through its styles), the
// first table of an OpenDocument sheet and the first worksheet of an XML spreadsheet.

#include "zip_reader.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>
#include <vector>

namespace sheettest {

struct Cell {
    QString type;   // xlsx: "s", "n", "inlineStr", "str"; ODS: office:value-type; XML: ss:Type
    QString text;   // the text shown (the shared string, the paragraphs joined by LF)
    QString value;  // a number's or a date's value as written (v, office:value, date-value)
    QString format; // xlsx: the number format code; ODS and XML: the cell's style name
    bool wrap = false;
};

// Rows of cells in their order; error is set when a part does not parse.
using Rows = std::vector<std::vector<Cell>>;

inline QString Attr(const QXmlStreamReader& x, const char* name) {
    return x.attributes().value(QLatin1String(name)).toString();
}

inline Rows ReadXlsx(const QString& path, QString* error) {
    const QMap<QString, QByteArray> zip = ziptest::ReadZip(path);
    Rows rows;
    QStringList shared;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si")
                shared << QString();
            else if (x.isStartElement() && x.name() == u"t" && !shared.isEmpty())
                shared.back() += x.readElementText();
        }
    }
    QMap<int, QString> formats = {{14, QStringLiteral("mm-dd-yy")}}; // built-in ones used
    struct Xf {
        int numFmt = 0;
        bool wrap = false;
    };
    std::vector<Xf> xfs;
    {
        QXmlStreamReader x(zip.value(QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                formats[Attr(x, "numFmtId").toInt()] = Attr(x, "formatCode");
            else if (x.isStartElement() && x.name() == u"cellXfs")
                inXfs = true;
            else if (x.isEndElement() && x.name() == u"cellXfs")
                inXfs = false;
            else if (inXfs && x.isStartElement() && x.name() == u"xf")
                xfs.push_back({Attr(x, "numFmtId").toInt(), false});
            else if (inXfs && x.isStartElement() && x.name() == u"alignment" && !xfs.empty())
                xfs.back().wrap = Attr(x, "wrapText") == u"1";
        }
        if (x.hasError() && error)
            *error = QStringLiteral("styles: ") + x.errorString();
    }
    QXmlStreamReader x(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row")
            rows.emplace_back();
        else if (x.isStartElement() && x.name() == u"c" && !rows.empty()) {
            Cell c;
            const QString ref = Attr(x, "r");
            c.type = Attr(x, "t");
            if (c.type.isEmpty())
                c.type = QStringLiteral("n");
            const int s = Attr(x, "s").toInt();
            if (s >= 0 && size_t(s) < xfs.size()) {
                c.format = formats.value(xfs[size_t(s)].numFmt);
                c.wrap = xfs[size_t(s)].wrap;
            }
            while (!x.atEnd() && !(x.isEndElement() && x.name() == u"c")) {
                x.readNext();
                if (x.isStartElement() && x.name() == u"v")
                    c.value = x.readElementText();
                else if (x.isStartElement() && x.name() == u"t")
                    c.text += x.readElementText();
            }
            if (c.type == u"s")
                c.text = shared.value(c.value.toInt());
            else if (c.type == u"n")
                c.text = c.value;
            // A cell left empty is not written: the column comes from the reference's letters.
            size_t col = 0;
            for (const QChar ch : ref)
                if (ch.isLetter())
                    col = col * 26 + size_t(ch.unicode() - u'A' + 1);
            while (col > 0 && rows.back().size() + 1 < col)
                rows.back().emplace_back();
            rows.back().push_back(c);
        }
    }
    if (x.hasError() && error)
        *error = QStringLiteral("sheet: ") + x.errorString();
    return rows;
}

// The cells of an XML spreadsheet or of an OpenDocument content.xml.
inline Rows ReadXmlCells(const QByteArray& xml, bool ods, QString* error) {
    Rows rows;
    QXmlStreamReader x(xml);
    const QString row = ods ? QStringLiteral("table:table-row") : QStringLiteral("Row");
    const QString cell = ods ? QStringLiteral("table:table-cell") : QStringLiteral("Cell");
    QMap<QString, bool> wrapped; // ODS cell styles that wrap
    QString style;
    while (!x.atEnd()) {
        x.readNext();
        if (ods && x.isStartElement() && x.qualifiedName() == u"style:style")
            style = Attr(x, "style:name");
        else if (ods && x.isStartElement() && x.qualifiedName() == u"style:table-cell-properties")
            wrapped[style] = Attr(x, "fo:wrap-option") == u"wrap";
        else if (!ods && x.isStartElement() && x.qualifiedName() == u"Style")
            style = Attr(x, "ss:ID");
        else if (!ods && x.isStartElement() && x.qualifiedName() == u"Alignment")
            wrapped[style] = Attr(x, "ss:WrapText") == u"1";
        else if (x.isStartElement() && x.qualifiedName() == row)
            rows.emplace_back();
        else if (x.isStartElement() && x.qualifiedName() == cell && !rows.empty()) {
            Cell c;
            c.format = Attr(x, ods ? "table:style-name" : "ss:StyleID");
            c.wrap = wrapped.value(c.format);
            if (ods) {
                c.type = Attr(x, "office:value-type");
                c.value =
                    c.type == u"date" ? Attr(x, "office:date-value") : Attr(x, "office:value");
            }
            int paragraphs = 0;
            while (!x.atEnd() && !(x.isEndElement() && x.qualifiedName() == cell)) {
                x.readNext();
                if (!x.isStartElement() && !x.isCharacters())
                    continue;
                if (x.isStartElement() && x.qualifiedName() == u"text:p" && paragraphs++ > 0)
                    c.text += u'\n';
                else if (x.isStartElement() && x.qualifiedName() == u"text:line-break")
                    c.text += u'\n';
                else if (x.isStartElement() && x.qualifiedName() == u"Data")
                    c.type = Attr(x, "ss:Type");
                else if (x.isCharacters())
                    c.text += x.text();
            }
            if (!ods && c.type != u"String")
                c.value = c.text;
            rows.back().push_back(c);
        }
    }
    if (x.hasError() && error)
        *error = x.errorString();
    return rows;
}

// The first cell whose text is text, null when none.
inline const Cell* Find(const Rows& rows, const QString& text) {
    for (const std::vector<Cell>& r : rows)
        for (const Cell& c : r)
            if (c.text == text)
                return &c;
    return nullptr;
}

} // namespace sheettest
