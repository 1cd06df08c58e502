/*
 * Turns a prepared report into a file whose format is chosen by the path's suffix. A prepared page
 * is a flat list of placed objects, so the text, sheet and document writers first regroup its
 * texts into lines, top to bottom and left to right, while the HTML writer and the page images
 * keep objects at their page positions. The sheet formats also take the typed value of each text,
 * so that numbers and dates arrive as such. Apart from the images, saved page by page, the writers
 * defined here build their whole output in memory and store it in one step, so a failure while
 * building leaves an existing file as it was.
 */
#include "treport_export.h"

#include "platform/csv.h"
#include "treport_render.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamWriter>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include <zip.h>

namespace vrep {

namespace {

// QSaveFile writes to a temporary file that replaces the target only in commit(), so a failure
// keeps the old file. The result of write() needs no check of its own: after a write error
// commit() returns false.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    return f.commit();
}

// Groups a page's texts into visual lines. The result points into the page's items, so the page
// must outlive it and its items must not be added to or moved meanwhile. Lines and objects without
// text are left out, so a page of pictures alone gives no lines.
std::vector<std::vector<const TPlaced*>> PageItems(const TPreparedPage& page) {
    std::vector<const TPlaced*> texts;
    for (const TPlaced& i : page.items)
        if (!i.isLine && !i.text.isEmpty())
            texts.push_back(&i);
    // The grouping below looks only at the last line opened, which works only when boxes come in
    // order of their top. The stable sort keeps boxes of equal top in the order they were placed.
    std::stable_sort(texts.begin(), texts.end(), [](const TPlaced* a, const TPlaced* b) {
        return a->rect.top() < b->rect.top();
    });
    std::vector<std::vector<const TPlaced*>> lines;
    for (const TPlaced* t : texts) {
        if (!lines.empty()) {
            const TPlaced* first = lines.back().front();
            // A box joins the line when its top lies less than half the lower box's height under
            // the top of the line's first box. With two boxes 16 high and the first at 100, a top
            // of 107 joins and 108 opens a new line. Measuring from the first box, not the
            // previous one, stops a staircase of boxes from merging into one line. A box of zero
            // height joins no earlier line.
            const double tolerance = std::min(first->rect.height(), t->rect.height()) / 2;
            if (t->rect.top() - first->rect.top() < tolerance) {
                lines.back().push_back(t);
                continue;
            }
        }
        lines.push_back({t});
    }
    // Within a line the boxes still stand in order of their tops, which may differ slightly, so
    // the reading order has to be made here.
    for (std::vector<const TPlaced*>& l : lines)
        std::stable_sort(l.begin(), l.end(), [](const TPlaced* a, const TPlaced* b) {
            return a->rect.left() < b->rect.left();
        });
    return lines;
}

// The same grouping as PageItems reduced to the shown texts, for the formats that have no typed
// cells.
std::vector<QStringList> PageLines(const TPreparedPage& page) {
    std::vector<QStringList> out;
    for (const std::vector<const TPlaced*>& l : PageItems(page)) {
        QStringList texts;
        for (const TPlaced* t : l)
            texts << t->text;
        out.push_back(texts);
    }
    return out;
}

// A CSS length with one decimal, so 37.795 gives "37.8px". QString::number writes a dot whatever
// the locale, which CSS requires.
QString Px(double v) {
    return QString::number(v, 'f', 1) + QStringLiteral("px");
}

// 7-bit RTF: the group and escape characters escaped, anything beyond ASCII as the signed 16-bit
// Unicode control word (each half of a surrogate pair on its own, as RTF readers expect) with
// '?' for readers that know no Unicode.
QByteArray RtfText(const QString& s) {
    QByteArray out;
    // Breaks are unified first: a lone carriage return would otherwise fall among the control
    // characters dropped below and its line break would be lost.
    for (const QChar c : BreaksAsLF(s)) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            // The space ends the control word and is not shown; without it the letters that follow
            // would be read as part of the word. The tab below needs it for the same reason.
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue; // other control characters have no place in a paragraph
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return out;
}

// XML 1.0 allows neither most control characters nor lone surrogates; a reader refuses the
// whole file for one of them, so they are left out.
QString XmlSafe(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A complete surrogate pair is copied as one and the index moves past its second half. A
        // half that reaches the test below is therefore a lone one and is dropped.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if (c.isSurrogate() || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') ||
            u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

// Spreadsheet programs refuse a sheet name that is empty, longer than 31 characters or holds
// one of : \ / ? * [ ].
QString SheetName(const QString& title) {
    // For example "A/B: 2024" becomes "AB 2024". Trimming comes after the cut, so a space left at
    // the cut goes too, and a title of nothing but spaces or removed characters ends in the
    // fallback name.
    QString n = XmlSafe(title);
    n.remove(QRegularExpression(QStringLiteral("[:\\\\/?*\\[\\]\\x00-\\x1f]")));
    n = n.left(31).trimmed();
    return n.isEmpty() ? QStringLiteral("Raport") : n;
}

const char* const kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

// An OpenDocument text run: a tab and a line break are elements, and since the format folds a
// run of spaces into one, the spaces after the first (all of them at the start) are counted.
void OdfText(QXmlStreamWriter& w, const QString& text) {
    const QString t = XmlSafe(BreaksAsLF(text));
    QString run;
    // Text collects in run and must be written before any element that follows it, or the element
    // would land ahead of the text it comes after.
    auto flush = [&] {
        if (!run.isEmpty())
            w.writeCharacters(run);
        run.clear();
    };
    // No increment in the loop header: a run of spaces advances by its whole length, other
    // characters by one.
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c == u'\t' || c == u'\n') {
            flush();
            w.writeEmptyElement(c == u'\t' ? "text:tab" : "text:line-break");
            ++i;
        } else if (c == u' ') {
            qsizetype n = 0;
            while (i + n < t.size() && t[i + n] == u' ')
                ++n;
            // An empty run means the start of the text or the place right after a tab or break,
            // where a plain space could be folded away. "a   b" keeps one space and writes text:s
            // with a count of 2; "  b" keeps none and also counts 2.
            const qsizetype kept = run.isEmpty() ? 0 : 1;
            run += QString(kept, u' ');
            if (n > kept) {
                flush();
                w.writeEmptyElement("text:s");
                // The count defaults to 1 in the format, so it is written only for more. The
                // attribute has to follow writeEmptyElement directly, as the writer closes the
                // element at the next content.
                if (n - kept > 1)
                    w.writeAttribute("text:c", QString::number(n - kept));
            }
            i += n;
        } else {
            run += c;
            ++i;
        }
    }
    flush();
}

// What a sheet cell holds of a text.
enum class TCellKind { Text, Number, DateTime, Date };

// The type stored in the value decides, not how the text looks. Only a 64-bit integer or a double
// makes a number cell; an invalid value or one of another type gives a text cell.
TCellKind KindOf(const TLineCell& c) {
    switch (c.value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return TCellKind::Number;
    case QMetaType::QDateTime:
        return TCellKind::DateTime;
    case QMetaType::QDate:
        return TCellKind::Date;
    default:
        return TCellKind::Text;
    }
}

// Integers take their own path because a double holds whole numbers exactly only up to 2^53:
// 9007199254740993 would come out ending in 2. Doubles get the shortest digits that read back to
// the same value, so 0.1 stays "0.1". Both use a dot whatever the locale.
QString NumberText(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong
               ? QString::number(v.toLongLong())
               : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// A date-time as the ISO text both sheet formats read, to the second.
QString IsoDateTime(const TLineCell& c) {
    // A plain date is taken at midnight so that both kinds share one format: 5 March 2024 gives
    // 2024-03-05T00:00:00.
    const QDateTime dt = c.value.typeId() == QMetaType::QDate
                             ? QDateTime(c.value.toDate(), QTime(0, 0))
                             : c.value.toDateTime();
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Opens the content document and leaves the root element open; the caller closes it with
// writeEndDocument. Element names are written elsewhere with their prefixes as plain text, so a
// prefix used there has to be declared here.
void StartOdfContent(QXmlStreamWriter& w) {
    w.writeStartDocument();
    w.writeStartElement("office:document-content");
    w.writeAttribute("xmlns:office", kOfficeNs);
    w.writeAttribute("xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    w.writeAttribute("xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    w.writeAttribute("xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    w.writeAttribute("xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    w.writeAttribute("xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
    w.writeAttribute("office:version", "1.2");
}

// An OpenDocument package in memory: the mimetype first and stored, so that a reader can tell
// the kind from the file's first bytes, then the manifest and the content, deflated.
QByteArray OdfPackage(const QByteArray& mediaType, const QByteArray& content) {
    // The media type in the root entry comes from the same bytes as the mimetype member, so the
    // two cannot disagree.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"" +
        mediaType +
        "\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";
    struct Member {
        const char* name;
        const QByteArray& bytes;
        zip_int32_t method;
    };
    const Member members[] = {{"mimetype", mediaType, ZIP_CM_STORE},
                              {"META-INF/manifest.xml", manifest, ZIP_CM_DEFLATE},
                              {"content.xml", content, ZIP_CM_DEFLATE}};

    zip_error_t error;
    zip_error_init(&error);
    // An empty memory source that libzip fills with the finished archive. ZIP_TRUNCATE makes it
    // start a new archive instead of looking for one in the empty buffer.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* za = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open the archive owns it.
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer); // the archive frees its source on close; the bytes are read after
    bool ok = true;
    for (const Member& m : members) {
        // The members' bytes outlive the archive, so the sources need not copy them.
        zip_source_t* src =
            zip_source_buffer(za, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
        // On success the archive takes over src, so it is freed below only when adding failed.
        const zip_int64_t index = src ? zip_file_add(za, m.name, src, 0) : -1;
        if (index < 0) {
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
        if (zip_set_file_compression(za, zip_uint64_t(index), m.method, 0) != 0) {
            ok = false;
            break;
        }
    }
    // zip_close does the actual compressing and writing, and on failure leaves the archive open,
    // hence the discard. When a member could not be added, the close is skipped and nothing is
    // written. The reference taken by zip_source_keep remains ours in both cases and is released
    // separately.
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(buffer);
        return {};
    }
    QByteArray bytes;
    // The archive handle is gone after the close; from here only the kept buffer is used. Its size
    // is found by seeking to the end, and it has to go back to the start before reading.
    if (zip_source_open(buffer) == 0) {
        zip_int64_t size = -1;
        if (zip_source_seek(buffer, 0, SEEK_END) == 0 && (size = zip_source_tell(buffer)) > 0 &&
            zip_source_seek(buffer, 0, SEEK_SET) == 0) {
            bytes.resize(qsizetype(size));
            // A short read would make a broken package, so the bytes are cleared; empty means
            // failure to WriteOdf.
            if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

// The path is not touched unless a complete package could be built.
bool WriteOdf(const QString& path, const QByteArray& mediaType, const QByteArray& content) {
    const QByteArray package = OdfPackage(mediaType, content);
    return !package.isEmpty() && WriteAll(path, package);
}

} // namespace

QString BreaksAsLF(const QString& s) {
    if (!s.contains(u'\r'))
        return s;
    QString out = s;
    // The pair has to go first: "a\r\nb" becomes "a\nb", whereas replacing single carriage returns
    // first would turn it into two breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return out;
}

// The lines of all pages run on without a mark between pages. A cell's column is its place among
// the texts of its line, not its position on the page, so lines may differ in length and an empty
// box takes no column.
std::vector<std::vector<TLineCell>> ReportCells(const TPreparedReport& r) {
    std::vector<std::vector<TLineCell>> all;
    for (const TPreparedPage& p : r.pages)
        for (const std::vector<const TPlaced*>& l : PageItems(p)) {
            std::vector<TLineCell>& line = all.emplace_back();
            for (const TPlaced* t : l)
                line.push_back({t->text, t->value});
        }
    return all;
}

std::vector<QStringList> ReportLines(const TPreparedReport& r) {
    std::vector<QStringList> all;
    for (const TPreparedPage& p : r.pages) {
        std::vector<QStringList> l = PageLines(p);
        all.insert(all.end(), l.begin(), l.end());
    }
    return all;
}

// Tabs separate the texts of a line and a form feed stands before each page but the first, so the
// file does not end with one.
bool SaveText(const TPreparedReport& r, const QString& path) {
    QString out;
    for (size_t n = 0; n < r.pages.size(); ++n) {
        if (n > 0)
            out += u'\f';
        for (const QStringList& l : PageLines(r.pages[n]))
            out += l.join(u'\t') + u'\n';
    }
    return WriteAll(path, out.toUtf8());
}

// The byte order mark lets spreadsheet programs recognise UTF-8. The records are joined just as
// CsvRecord returns them, with nothing added between them.
bool SaveCsv(const TPreparedReport& r, const QString& path) {
    QString out;
    for (const QStringList& l : ReportLines(r))
        out += plat::CsvRecord(l);
    return WriteAll(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8());
}

// A report unit is 1/96 inch, the same as a CSS pixel, so positions are used unconverted. Each
// page is a relatively positioned box, from whose corner its absolutely placed children are
// measured. Objects that are neither lines nor texts are not written.
bool SaveHtml(const TPreparedReport& r, const QString& path, const QString& title) {
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                title.toHtmlEscaped() +
                QStringLiteral("</title></head>\n<body style=\"background:#808080\">\n");
    for (const TPreparedPage& page : r.pages) {
        h += QStringLiteral("<div style=\"position:relative;background:#fff;margin:8px auto;"
                            "width:%1;height:%2;overflow:hidden\">\n")
                 .arg(Px(r.page.Width()), Px(r.page.Height()));
        for (const TPlaced& i : page.items) {
            if (i.isLine) {
                // A line becomes a filled box. Normalizing avoids a negative size when the end
                // lies before the start, and the line's width stands in for a missing side: from
                // (38,100) to (700,100) at width 0.5 the box is 662.0px by 0.5px.
                const QRectF b = QRectF(i.line.p1(), i.line.p2()).normalized();
                h += QStringLiteral("<div style=\"position:absolute;left:%1;top:%2;width:%3;"
                                    "height:%4;background:%5\"></div>\n")
                         .arg(Px(b.left()), Px(b.top()), Px(std::max(b.width(), i.lineWidth)),
                              Px(std::max(b.height(), i.lineWidth)), i.color.name());
                continue;
            }
            if (i.text.isEmpty())
                continue;
            // A box shows all its lines, as the page draws them below a box too small.
            const QString text = BreaksAsLF(i.text);
            const qsizetype lines = text.count(u'\n') + 1;
            // For the default font height of 11 a line is 13.75 rounded up to 14, so three lines
            // need 3 * 14 + 2 = 44 and a box 16 high grows to 44. A single line keeps the height
            // of its box, since overflow is hidden.
            const double lineHeight = std::ceil(i.font.height * 1.25);
            const double height = lines > 1
                                      ? std::max(i.rect.height(), double(lines) * lineHeight + 2)
                                      : i.rect.height();
            // The family stands in single quotes inside a double-quoted attribute: apostrophes are
            // removed so that none ends the name early, and escaping takes care of double quotes.
            QString style =
                QStringLiteral("position:absolute;left:%1;top:%2;width:%3;"
                               "height:%4;font-family:'%5';font-size:%6;"
                               "white-space:pre;overflow:hidden")
                    .arg(Px(i.rect.left()), Px(i.rect.top()), Px(i.rect.width()), Px(height),
                         QString(i.font.family).remove(u'\'').toHtmlEscaped(), Px(i.font.height));
            if (lines > 1)
                style += QStringLiteral(";line-height:") + Px(lineHeight);
            if (i.font.bold)
                style += QStringLiteral(";font-weight:bold");
            if (i.color.isValid())
                style += QStringLiteral(";color:") + i.color.name();
            // QColor::name() leaves out the alpha, so a fully transparent background would
            // otherwise be painted as a solid colour.
            if (i.background.isValid() && i.background.alpha() > 0)
                style += QStringLiteral(";background:") + i.background.name();
            if (i.align & Qt::AlignRight)
                style += QStringLiteral(";text-align:right");
            else if (i.align & Qt::AlignHCenter)
                style += QStringLiteral(";text-align:center");
            // Escaping comes before the breaks are turned into tags, or the tags would be escaped
            // as well. Passing both strings in one arg() call keeps a "%1" inside the report's
            // text from being taken for a placeholder.
            h += QStringLiteral("<div style=\"%1\">%2</div>\n")
                     .arg(style, text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return WriteAll(path, h.toUtf8());
}

bool SaveRtf(const TPreparedReport& r, const QString& path) {
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\f0\\fs20\n";
    for (size_t n = 0; n < r.pages.size(); ++n) {
        if (n > 0)
            out += "\\page\n";
        for (const QStringList& l : PageLines(r.pages[n])) {
            QByteArrayList texts;
            for (const QString& t : l)
                texts << RtfText(t);
            out += texts.join("\\tab ") + "\\par\n";
        }
    }
    out += "}\n";
    return WriteAll(path, out);
}

// Writes the single-file XML workbook that Excel reads. Number and date cells carry the typed
// value rather than the text shown in the report, and the styles only decide how it is displayed.
bool SaveXmlSheet(const TPreparedReport& r, const QString& path, const QString& title) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // This instruction marks the file as an Excel workbook, so that Windows can open it there
    // despite the general xml suffix.
    w.writeProcessingInstruction("mso-application", "progid=\"Excel.Sheet\"");
    w.writeStartElement("Workbook");
    // The namespace is bound twice: elements use it as the default, but an attribute without a
    // prefix belongs to no namespace, so attributes need the ss prefix.
    w.writeAttribute("xmlns", "urn:schemas-microsoft-com:office:spreadsheet");
    w.writeAttribute("xmlns:ss", "urn:schemas-microsoft-com:office:spreadsheet");
    // The styles a cell refers to by its kind: the two date formats and the wrapped text
    // that shows a text's lines as lines.
    struct Style {
        const char* id;
        const char* format; // null: a text style
    };
    static constexpr Style kStyles[] = {
        {"dt", "yyyy\\-mm\\-dd\\ hh:mm:ss"}, {"d", "yyyy\\-mm\\-dd"}, {"w", nullptr}};
    w.writeStartElement("Styles");
    for (const Style& st : kStyles) {
        w.writeStartElement("Style");
        w.writeAttribute("ss:ID", st.id);
        if (st.format) {
            w.writeEmptyElement("NumberFormat");
            w.writeAttribute("ss:Format", st.format);
        } else {
            w.writeEmptyElement("Alignment");
            w.writeAttribute("ss:Vertical", "Top");
            w.writeAttribute("ss:WrapText", "1");
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement("Worksheet");
    w.writeAttribute("ss:Name", SheetName(title));
    w.writeStartElement("Table");
    for (const std::vector<TLineCell>& l : ReportCells(r)) {
        w.writeStartElement("Row");
        for (const TLineCell& c : l) {
            const TCellKind kind = KindOf(c);
            const QString text = XmlSafe(BreaksAsLF(c.text));
            w.writeStartElement("Cell");
            // The identifiers must match those in kStyles. Numbers and single-line texts name no
            // style and take the program's default.
            if (kind == TCellKind::DateTime || kind == TCellKind::Date)
                w.writeAttribute("ss:StyleID", kind == TCellKind::Date ? "d" : "dt");
            else if (kind == TCellKind::Text && text.contains(u'\n'))
                w.writeAttribute("ss:StyleID", "w");
            w.writeStartElement("Data");
            switch (kind) {
            case TCellKind::Number:
                w.writeAttribute("ss:Type", "Number");
                w.writeCharacters(NumberText(c.value));
                break;
            case TCellKind::DateTime:
            case TCellKind::Date:
                w.writeAttribute("ss:Type", "DateTime");
                w.writeCharacters(IsoDateTime(c) + QStringLiteral(".000"));
                break;
            case TCellKind::Text:
                w.writeAttribute("ss:Type", "String");
                w.writeCharacters(text);
                break;
            }
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Closes the elements still open as well: Table, Worksheet and Workbook.
    w.writeEndDocument();
    return WriteAll(path, xml);
}

// The cell styles of a sheet: "dt" and "d" show a date value as date and time or as the date,
// "w" wraps a text at its line breaks.
void OdsStyles(QXmlStreamWriter& w) {
    w.writeStartElement("office:automatic-styles");
    for (const bool withTime : {true, false}) {
        w.writeStartElement("number:date-style");
        w.writeAttribute("style:name", withTime ? "Ndt" : "Nd");
        // Entries at even places are date elements and those at odd places are literal separators,
        // which the loop relies on. The date alone stops after the first five: year, dash, month,
        // dash, day. A change to this order must keep both rules.
        const char* const parts[] = {"number:year",    "-", "number:month",  "-",
                                     "number:day",     " ", "number:hours",  ":",
                                     "number:minutes", ":", "number:seconds"};
        for (size_t i = 0; i < std::size(parts) && (withTime || i < 5); ++i) {
            if (i % 2) {
                w.writeTextElement("number:text", QString::fromLatin1(parts[i]));
            } else {
                w.writeEmptyElement(parts[i]);
                // The long form pads with zeros, so March shows as 03.
                w.writeAttribute("number:style", "long");
            }
        }
        w.writeEndElement();
    }
    struct CellStyle {
        const char* name;
        const char* dataStyle; // null: the wrapping text style
    };
    // A cell style does not hold a date format itself but names one of the date styles written
    // above, so "dt" relies on "Ndt" and "d" on "Nd". SaveOds refers to the cell styles by these
    // names.
    static constexpr CellStyle kCellStyles[] = {{"dt", "Ndt"}, {"d", "Nd"}, {"w", nullptr}};
    for (const CellStyle& cs : kCellStyles) {
        w.writeStartElement("style:style");
        w.writeAttribute("style:name", cs.name);
        w.writeAttribute("style:family", "table-cell");
        if (cs.dataStyle) {
            w.writeAttribute("style:data-style-name", cs.dataStyle);
        } else {
            w.writeEmptyElement("style:table-cell-properties");
            w.writeAttribute("fo:wrap-option", "wrap");
        }
        w.writeEndElement();
    }
    w.writeEndElement();
}

bool SaveOds(const TPreparedReport& r, const QString& path, const QString& title) {
    const std::vector<std::vector<TLineCell>> lines = ReportCells(r);
    // The widest line sets the number of columns: lines of 3 and 5 cells give 5. Starting at 1
    // keeps the count valid for a report without lines.
    size_t columns = 1;
    for (const std::vector<TLineCell>& l : lines)
        columns = std::max(columns, l.size());
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    StartOdfContent(w);
    OdsStyles(w);
    w.writeStartElement("office:body");
    w.writeStartElement("office:spreadsheet");
    w.writeStartElement("table:table");
    w.writeAttribute("table:name", SheetName(title));
    w.writeEmptyElement("table:table-column");
    w.writeAttribute("table:number-columns-repeated", QString::number(columns));
    for (const std::vector<TLineCell>& l : lines) {
        w.writeStartElement("table:table-row");
        for (const TLineCell& c : l) {
            w.writeStartElement("table:table-cell");
            switch (KindOf(c)) {
            case TCellKind::Number:
                w.writeAttribute("office:value-type", "float");
                w.writeAttribute("office:value", NumberText(c.value));
                break;
            case TCellKind::DateTime:
            case TCellKind::Date:
                w.writeAttribute("table:style-name", KindOf(c) == TCellKind::Date ? "d" : "dt");
                w.writeAttribute("office:value-type", "date");
                w.writeAttribute("office:date-value", IsoDateTime(c));
                break;
            case TCellKind::Text:
                // Breaks are unified for the test too, so that a text with only carriage returns
                // gets the wrapping style that its line-break elements need.
                if (BreaksAsLF(c.text).contains(u'\n'))
                    w.writeAttribute("table:style-name", "w");
                w.writeAttribute("office:value-type", "string");
                break;
            }
            w.writeStartElement("text:p");
            // The report's own text goes into every cell, also beside a typed value, which readers
            // take from the attributes.
            OdfText(w, c.text);
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (lines.empty()) { // a table holds at least one row
        w.writeStartElement("table:table-row");
        w.writeEmptyElement("table:table-cell");
        w.writeEndElement();
    }
    w.writeEndDocument();
    return WriteOdf(path, "application/vnd.oasis.opendocument.spreadsheet", xml);
}

bool SaveOdt(const TPreparedReport& r, const QString& path) {
    // Names the paragraph style that breaks the page; its definition and both references below
    // have to use the same name.
    static constexpr char kBreak[] = "Strona";
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    StartOdfContent(w);
    w.writeStartElement("office:automatic-styles");
    w.writeStartElement("style:style");
    w.writeAttribute("style:name", kBreak);
    w.writeAttribute("style:family", "paragraph");
    w.writeEmptyElement("style:paragraph-properties");
    w.writeAttribute("fo:break-before", "page");
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement("office:body");
    w.writeStartElement("office:text");
    for (size_t n = 0; n < r.pages.size(); ++n) {
        const std::vector<QStringList> lines = PageLines(r.pages[n]);
        // The first paragraph of every page after the first starts the new page, an empty one
        // for a page without texts.
        if (n > 0 && lines.empty()) {
            w.writeEmptyElement("text:p");
            w.writeAttribute("text:style-name", kBreak);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            w.writeStartElement("text:p");
            if (n > 0 && i == 0)
                w.writeAttribute("text:style-name", kBreak);
            for (qsizetype t = 0; t < lines[i].size(); ++t) {
                // A tab separates the texts of a line, as in the plain text export.
                if (t > 0)
                    w.writeEmptyElement("text:tab");
                OdfText(w, lines[i][t]);
            }
            w.writeEndElement();
        }
    }
    w.writeEndDocument();
    return WriteOdf(path, "application/vnd.oasis.opendocument.text", xml);
}

// Saves each page to a file of its own and returns the files written. An unsupported format gives
// an empty list, and a failed save ends the work with the files before it left on disk, so the
// caller has to compare the count with the number of pages.
QStringList SavePageImages(const TPreparedReport& r, const QString& path, int dpi) {
    const QFileInfo fi(path);
    const QByteArray format = fi.suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format == "jpg" ? "jpeg" : format))
        return {};
    // Page units are 1/96 inch, so 96 dpi is a scale of 1. An A4 page, 793.7 by 1122.5 units,
    // becomes 794 by 1123 pixels at 96 dpi and 2480 by 3508 at 300.
    const double scale = std::clamp(dpi, 24, 600) / 96.0;
    const QSize size(int(std::lround(r.page.Width() * scale)),
                     int(std::lround(r.page.Height() * scale)));
    QStringList written;
    for (size_t n = 0; n < r.pages.size(); ++n) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The painter lives in a scope of its own so that it has finished with the image
            // before it is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            RenderPage(r, int(n), p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        // Numbers count from 1 and stand before the last suffix only: "report.v2.png" gives
        // "report.v2_1.png" for the first page.
        const QString file = fi.path() + u'/' + fi.completeBaseName() + u'_' +
                             QString::number(n + 1) + u'.' + fi.suffix();
        if (!img.save(file))
            return written;
        written << file;
    }
    return written;
}

bool ExportReport(const TPreparedReport& r, const QString& path, const QString& title) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return SavePdf(r, path, title);
    if (suffix == QLatin1String("txt"))
        return SaveText(r, path);
    if (suffix == QLatin1String("csv"))
        return SaveCsv(r, path);
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return SaveHtml(r, path, title);
    if (suffix == QLatin1String("rtf"))
        return SaveRtf(r, path);
    if (suffix == QLatin1String("xml"))
        return SaveXmlSheet(r, path, title);
    if (suffix == QLatin1String("ods"))
        return SaveOds(r, path, title);
    if (suffix == QLatin1String("odt"))
        return SaveOdt(r, path);
    // Any other suffix is tried as an image format. Success means that every page was written; the
    // test for an empty report is needed because zero files for zero pages would otherwise pass as
    // success.
    return !r.pages.empty() && SavePageImages(r, path).size() == qsizetype(r.pages.size());
}

} // namespace vrep
