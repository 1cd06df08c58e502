/*
 * Turns the rows of a list into a table of typed cells and writes that table as CSV, HTML, XML,
 * tab-separated text or a workbook. An exporter first collects its columns, and Fire then hands it
 * to the window function installed beforehand. HBXC_BuildExportTable reads the rows through the
 * source's callbacks and converts the values once, so the writers agree on what a cell holds. The
 * text formats use a cell's text, while the workbook stores the numeric value of number and date
 * cells.
 */
#include "uHBXC_export.h"

#include "platform/csv.h"
#include "platform/numtext.h"
#include "uHBXC_DSA.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"

#include <QtCore/QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// Holds the one installed window function. As a local static it is built on first use, so
// InstallWindow works even during the start-up of other static objects, and the returned reference
// lets it assign the function.
TExportWindow& Window() {
    static TExportWindow w;
    return w;
}

// Works character by character in a single pass, so the ampersand of an entity just written is
// never escaped again. The numeric form of the apostrophe is valid in both HTML and XML, which
// share this method.
QString Escape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString Float2(double v, bool comma) {
    QString s = myStr.MyFormatFloat(QStringLiteral("0.00"), v).trimmed();
    if (comma)
        s.replace(u'.', u',');
    return s;
}

// A "0.00" cell: the sheet holds the number the window shows, not the unrounded digits of a
// single-precision field (89.8850555419922 where the window reads 89.89).
void Fixed2(TExportCell& c, double v, bool comma) {
    c.kind = TExportCell::Number;
    c.text = Float2(v, comma);
    // The value is read back from the rounded text, so the sheet and the text formats show the
    // same number. The replacement runs on a copy because c.text must keep its comma, and a text
    // that cannot be read falls back on the unrounded value.
    c.value = plat::ReadDouble(QString(c.text).replace(u',', u'.')).value_or(v);
}

// A date-time cell where the value holds a date, its text as given.
void AsDate(TExportCell& c, TDateTime value, bool withTime) {
    // Zero stands for "no date": the cell keeps the kind it had.
    if (value == 0)
        return;
    c.kind = withTime ? TExportCell::DateTime : TExportCell::Date;
    // Dropping the fraction removes the time of day: 45000.75 becomes 45000.
    c.value = withTime ? value : std::floor(value);
}

// A text field keeps its text; its cell takes the kind of the value the column holds.
void TypedText(TExportCell& c, const QVariant& v, const TFIBValue& value) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        c.kind = TExportCell::Integer;
        c.value = double(value.AsInt64());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // Infinity and NaN have no number form in a workbook, so such a cell keeps only its text.
        if (std::isfinite(v.toDouble())) {
            c.kind = TExportCell::Number;
            c.value = v.toDouble();
        }
        break;
    case QMetaType::QDateTime:
        AsDate(c, value.AsDateTime(), true);
        break;
    case QMetaType::QDate:
        AsDate(c, value.AsDateTime(), false);
        break;
    default:
        break;
    }
}

// Makes the text and the typed value of one cell. Modes 1 to 6 settle the kind from how the field
// was declared; with other modes the type of the value decides, through TypedText.
TExportCell Cell(const TExport_set_field& f, const QVariant& v, bool comma, int timeFormat) {
    TExportCell c;
    const TFIBValue value(v);
    switch (f.mode) {
    case 1:
        c.kind = TExportCell::Integer;
        c.value = double(value.AsInt64());
        c.text = QString::number(value.AsInt64());
        break;
    case 2:
        Fixed2(c, value.AsFloat(), comma);
        break;
    case 3:
        // An empty date gives an empty cell. A date that arrives as a string keeps its own
        // spelling, while a real date value is formatted.
        if (!v.isNull() && value.AsDateTime() != 0) {
            c.text = v.typeId() == QMetaType::QString
                         ? value.AsString()
                         : HBXC_FormatDateTime(QStringLiteral("yyyy-mm-dd  hh:mm:ss"),
                                               value.AsDateTime());
            AsDate(c, value.AsDateTime(), true);
        }
        break;
    // The value is a number of seconds, and timeFormat is an index into HBXC_ExportTimeFormats.
    // 5400 gives 5400 for 1, 90 for 2 and 1.50 for 3; other numbers give the text of SecTcDGM.
    case 4: {
        const int64_t s = value.AsInt64();
        switch (timeFormat) {
        case 1:
            c.kind = TExportCell::Integer;
            c.value = double(s);
            c.text = QString::number(s);
            break;
        case 2:
            c.kind = TExportCell::Integer;
            // Under the default rounding mode halves go to the even minute: 90 seconds give 2, and
            // 150 seconds also give 2.
            c.value = std::nearbyint(double(s) / 60.0);
            c.text = QString::number(int64_t(c.value));
            break;
        case 3:
            Fixed2(c, double(s) / 3600.0, comma);
            break;
        default:
            c.text = myTime.SecTcDGM(s);
        }
        break;
    }
    case 5:
        c.text = myTime.AsStr(value.AsDateTime(), 0);
        AsDate(c, value.AsDateTime(), true);
        break;
    case 6:
        c.text = myTime.AsStr(value.AsDateTime(), 0, true);
        AsDate(c, value.AsDateTime(), false);
        break;
    default:
        c.text = value.AsString();
        TypedText(c, v, value);
    }
    return c;
}

// Line breaks as LF: a lone CR, as event texts carry them, is a break like CR LF.
QString LF(const QString& s) {
    QString out = s;
    // The pair has to be replaced first; otherwise the CR of a CR LF would become a second line
    // break.
    return out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

// The callbacks refer to dsa without owning it, so the source must not be used after dsa is gone.
// The view is looked up anew at each call, and a missing view counts as having no rows.
TExportSource HBXC_ExportSource(const THBXC_DSA& dsa, int nr) {
    TExportSource s;
    s.rowCount = [&dsa, nr] { return dsa.View(nr) ? dsa.View(nr)->rowCount() : 0; };
    s.value = [&dsa, nr](int row, const QString& field) { return dsa.ValueAt(nr, row, field); };
    return s;
}

void THBX_Exporter::AddField(int mode, const QString& aField, const QString& aLabel) {
    // Fields beyond the capacity are dropped without a report, which keeps the write inside the
    // array.
    if (idx >= kFields)
        return;
    f[size_t(idx)].field = aField;
    f[size_t(idx)].flabel = aLabel;
    f[size_t(idx)].mode = uint8_t(mode);
    ++idx;
}

void THBX_Exporter::AddStr(const QString& aField, const QString& aLabel) {
    AddField(0, aField, slangf(aLabel));
}

void THBX_Exporter::AddInt(const QString& aField, const QString& aLabel) {
    AddField(1, aField, slangf(aLabel));
}

void THBX_Exporter::AddFloat(const QString& aField, const QString& aLabel) {
    AddField(2, aField, slangf(aLabel));
}

void THBX_Exporter::AddDateTime(const QString& aField, const QString& aLabel) {
    AddField(5, aField, slangf(aLabel));
}

void THBX_Exporter::AddDate(const QString& aField, const QString& aLabel) {
    AddField(6, aField, aLabel);
}

void THBX_Exporter::Fire() {
    // The count is fixed before the window sees the exporter. With no window installed, nothing
    // more happens.
    c_fields = idx;
    if (Window())
        Window()(*this);
}

void THBX_Exporter::InstallWindow(TExportWindow window) {
    Window() = std::move(window);
}

// The position of an entry is the timeFormat number that Cell switches on, so the order here and
// the cases there must change together.
QStringList HBXC_ExportTimeFormats() {
    return {QStringLiteral("xxD xx:xx:xx"), QStringLiteral("Sekundy"), QStringLiteral("Minuty"),
            QStringLiteral("Godziny")};
}

TExportTable HBXC_BuildExportTable(const THBX_Exporter& e, bool comma, int timeFormat,
                                   const std::vector<bool>& shown) {
    TExportTable t;
    std::vector<int> cols;
    // An empty shown list selects all fields, while a shorter one hides those past its end: with
    // three fields, {true, false} keeps just the first. Header and rows both follow cols, so they
    // stay aligned.
    for (int i = 0; i < e.idx; ++i)
        if (shown.empty() || (size_t(i) < shown.size() && shown[size_t(i)])) {
            cols.push_back(i);
            t.header << e.f[size_t(i)].flabel;
        }
    // Without a rowCount callback the table has a header but no rows, and value is not called.
    const int n = e.DS.rowCount ? e.DS.rowCount() : 0;
    for (int r = 0; r < n; ++r) {
        std::vector<TExportCell> row;
        for (int i : cols) {
            const TExport_set_field& f = e.f[size_t(i)];
            row.push_back(Cell(f, e.DS.value(r, f.field), comma, timeFormat));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

QByteArray HBXC_ExportCsv(const TExportTable& t, bool withHeader) {
    QString out;
    if (withHeader)
        out += plat::CsvRecord(t.header);
    for (const auto& row : t.rows) {
        QStringList cells;
        for (const TExportCell& c : row)
            cells << c.text;
        // Records are joined with nothing between them, so CsvRecord has to supply the line end.
        out += plat::CsvRecord(cells);
    }
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString HBXC_ExportHtml(const TExportTable& t, const QString& title) {
    QString s = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                Escape(title) + QStringLiteral("</title></head><body>\n<table border=\"1\">\n<tr>");
    for (const QString& h : t.header)
        s += QStringLiteral("<th>") + Escape(h) + QStringLiteral("</th>");
    s += QStringLiteral("</tr>\n");
    for (const auto& row : t.rows) {
        s += QStringLiteral("<tr>");
        // Line breaks become break tags only after escaping, which would otherwise turn the tags
        // into visible text.
        for (const TExportCell& c : row)
            s += (c.kind == TExportCell::Integer || c.kind == TExportCell::Number
                      ? QStringLiteral("<td align=\"right\">")
                      : QStringLiteral("<td>")) +
                 Escape(LF(c.text)).replace(u'\n', QStringLiteral("<br>")) +
                 QStringLiteral("</td>");
        s += QStringLiteral("</tr>\n");
    }
    return s + QStringLiteral("</table>\n</body></html>\n");
}

// Makes a label usable as an element name. "Data od" becomes "Data_od", "1. kod" becomes "_1._kod"
// because a name cannot start with a digit, and an empty label becomes "_". XML reserves names
// beginning with "xml" in any case, so these get a leading underscore too. Different labels can
// end up with the same name.
QString HBXC_XmlName(const QString& label) {
    QString n;
    for (const QChar c : label.trimmed())
        n += c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' ? c : QChar(u'_');
    if (n.isEmpty() || !(n[0].isLetter() || n[0] == u'_'))
        n.prepend(u'_');
    if (n.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        n.prepend(u'_');
    return n;
}

QByteArray HBXC_ExportXml(const TExportTable& t, const QString& listDescription,
                          const QString& recordDescription) {
    QStringList names;
    for (const QString& h : t.header)
        names << HBXC_XmlName(h);
    const QString list = HBXC_XmlName(listDescription);
    const QString record = HBXC_XmlName(recordDescription);
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + list +
                QStringLiteral(">\n");
    for (const auto& row : t.rows) {
        s += QStringLiteral(" <") + record + QStringLiteral(">\n");
        // Stops at the shorter of row and header, so no cell is written without a name.
        for (size_t i = 0; i < row.size() && int(i) < names.size(); ++i)
            s += QStringLiteral("  <") + names[int(i)] + u'>' + Escape(row[i].text) +
                 QStringLiteral("</") + names[int(i)] + QStringLiteral(">\n");
        s += QStringLiteral(" </") + record + QStringLiteral(">\n");
    }
    return (s + QStringLiteral("</") + list + QStringLiteral(">\n")).toUtf8();
}

QString HBXC_ExportText(const TExportTable& t) {
    // Tabs and line breaks inside a cell turn into spaces, since here a tab separates columns and
    // a line feed ends the row.
    auto clean = [](QString s) {
        s.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        return s;
    };
    QStringList lines;
    QStringList h;
    for (const QString& x : t.header)
        h << clean(x);
    lines << h.join(u'\t');
    for (const auto& row : t.rows) {
        QStringList cells;
        for (const TExportCell& c : row)
            cells << clean(c.text);
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

bool HBXC_ExportXlsx(const TExportTable& t, const QString& path, bool withHeader, QString* error) {
    const QByteArray file = QFile::encodeName(path);
    // The library gathers the sheet in memory and writes the file on closing, so a full disk or a
    // locked file shows up at workbook_close and not here.
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("cannot create ") + path;
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // The workbook owns its formats and frees them on close.
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* wrapped = workbook_add_format(wb);
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    lxw_row_t r = 0;
    if (withHeader) {
        for (int c = 0; c < t.header.size(); ++c)
            worksheet_write_string(ws, r, lxw_col_t(c), t.header[c].toUtf8().constData(), nullptr);
        ++r;
    }
    for (const auto& row : t.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            const TExportCell& cell = row[c];
            switch (cell.kind) {
            case TExportCell::Text:
                // Cells without text are not written at all and stay blank in the sheet.
                if (!cell.text.isEmpty()) {
                    // Only a cell with a line break gets the wrapping, top-aligned format; the
                    // others keep the default look.
                    const QString text = LF(cell.text);
                    worksheet_write_string(ws, r, lxw_col_t(c), text.toUtf8().constData(),
                                           text.contains(u'\n') ? wrapped : nullptr);
                }
                break;
            case TExportCell::Integer:
            case TExportCell::Number:
                worksheet_write_number(ws, r, lxw_col_t(c), cell.value, nullptr);
                break;
            // The cell holds a plain number, and only the format makes it a date: 45000.5 reads as
            // 2023-03-15 12:00:00.
            case TExportCell::DateTime:
            case TExportCell::Date:
                // The day-based date-time is the sheet's own date serial.
                worksheet_write_number(ws, r, lxw_col_t(c), cell.value,
                                       cell.kind == TExportCell::Date ? date : dateTime);
                break;
            }
        }
        ++r;
    }
    // Closing frees the workbook whether or not it succeeds, so wb must not be touched afterwards,
    // not even on the error path.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    return true;
}
