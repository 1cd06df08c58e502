#pragma once
// The prepared pages in the preview's other export formats: plain text, CSV, HTML, RTF, the
// XML spreadsheet, OpenDocument sheet and text, and one picture per page. The texts come out by
// lines: objects whose tops lie within half the smaller one's height of each other share a line,
// left to right.

#include "treport.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <vector>

namespace vrep {

// One text of a line and what a spreadsheet cell of it holds (TPlaced::value).
struct TLineCell {
    QString text;
    QVariant value;
};

// Every line of every page, in page order.
std::vector<QStringList> ReportLines(const TPreparedReport& r);
// The same lines with each text's value.
std::vector<std::vector<TLineCell>> ReportCells(const TPreparedReport& r);
// A text with each line break (CR LF, LF or a lone CR, as event texts have them) as one LF.
QString BreaksAsLF(const QString& s);
// UTF-8, a tab between the texts of a line, a form feed between pages.
bool SaveText(const TPreparedReport& r, const QString& path);
// RFC 4180 with the UTF-8 byte-order mark; one record a line, a line break inside a text CR LF.
bool SaveCsv(const TPreparedReport& r, const QString& path);
// Each page a box of its size with every text and line where the page has it; texts escaped,
// a line break a <br>, a box at least as tall as its lines.
bool SaveHtml(const TPreparedReport& r, const QString& path, const QString& title = QString());
// One paragraph a line, a tab between its texts, a page break between pages; plain 7-bit RTF.
bool SaveRtf(const TPreparedReport& r, const QString& path);
// The XML spreadsheet (one worksheet named after the title): one row a line, one text a cell;
// numbers as numbers, date-times as dates, a text with line breaks in a wrapped cell.
bool SaveXmlSheet(const TPreparedReport& r, const QString& path, const QString& title = QString());
// OpenDocument spreadsheet: one table, one row a line, one text a cell, typed as in the XML
// spreadsheet.
bool SaveOds(const TPreparedReport& r, const QString& path, const QString& title = QString());
// OpenDocument text: one paragraph a line, a tab between its texts, a page break between pages.
bool SaveOdt(const TPreparedReport& r, const QString& path);
// Page n (from 1) goes to <base>_<n>.<suffix> beside path, in the format its suffix names
// (jpg, png, tif, bmp) at that resolution; the files written, none when it cannot write.
QStringList SavePageImages(const TPreparedReport& r, const QString& path, int dpi = 96);
// By the suffix of path: pdf, txt, csv, htm/html, rtf, xml, ods, odt or a picture format; false
// for any other.
bool ExportReport(const TPreparedReport& r, const QString& path, const QString& title = QString());

} // namespace vrep
