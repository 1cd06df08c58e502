#pragma once
// The columns of an HTML label as a person sees them: every text that stands behind an indent
// mark, with the caption before it on its line and where it starts, read off the document the
// label lays out. A plain Qt label is read the same way, from the document Qt makes of its
// text; one that drops the marks shows no column.

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

#include <memory>
#include <ostream>
#include <vector>

namespace shown {

struct IndentedText {
    QString caption; // the text between the line's start (or the previous column) and the mark
    QString value;   // the text from the mark to the next one or the line's end
    int column = 0;  // where the value starts, in pixels from the line's start
    int end = 0;     // where the value ends, in pixels from the document's left edge
};

inline void PrintTo(const IndentedText& t, std::ostream* os) {
    *os << '"' << t.caption.toStdString() << "\" | \"" << t.value.toStdString() << "\" at "
        << t.column;
}

inline std::vector<IndentedText> IndentedTexts(QTextDocument& doc) {
    std::vector<IndentedText> out;
    doc.documentLayout()->documentSize(); // lays the text out
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextLayout* tl = b.layout();
        if (!tl)
            continue;
        const QString text = b.text();
        std::vector<int> marks; // positions in the block of the indent pictures
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat() &&
                f.charFormat().toImageFormat().name().startsWith(QLatin1String("spacer:")))
                for (int k = 0; k < f.length(); ++k)
                    marks.push_back(f.position() - b.position() + k);
        }
        for (size_t m = 0; m < marks.size(); ++m) {
            const int at = marks[m];
            const QTextLine line = tl->lineForTextPosition(at);
            if (!line.isValid())
                continue;
            const int lineStart = line.textStart();
            const int lineEnd = line.textStart() + line.textLength();
            int from = lineStart;
            if (m > 0 && marks[m - 1] >= lineStart)
                from = marks[m - 1] + 1;
            int to = lineEnd;
            if (m + 1 < marks.size() && marks[m + 1] < lineEnd)
                to = marks[m + 1];
            IndentedText t;
            t.caption = text.mid(from, at - from).trimmed();
            // A line break inside the block ends the value too.
            QString v = text.mid(at + 1, to - at - 1);
            v = v.section(QChar(0x2028), 0, 0);
            t.value = v.trimmed();
            t.column = int(line.cursorToX(at + 1) - line.x() + 0.5);
            t.end = int(line.cursorToX(at + 1 + int(v.size())) + 0.5);
            out.push_back(t);
        }
    }
    return out;
}

// The label's own document, or the one Qt makes of a plain label's rich text in its font.
inline std::vector<IndentedText> IndentedTexts(const QWidget* label) {
    if (auto* e = qobject_cast<const QTextEdit*>(label))
        return IndentedTexts(*e->document());
    if (auto* l = qobject_cast<const QLabel*>(label)) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setHtml(l->text());
        return IndentedTexts(doc);
    }
    return {};
}

} // namespace shown
