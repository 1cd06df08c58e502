// What the rich label and its snippet documents show: pictures of their own list by index,
// nothing from anywhere else, and indent columns that stay within the layout.

#include "thbx_htmlabel.h"

#include "test_app.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

QPixmap Filled(QColor c) {
    QPixmap p(12, 12);
    p.fill(c);
    return p;
}

// Picture 0 red, picture 1 green.
QList<QPixmap> Pictures() {
    return {Filled(Qt::red), Filled(Qt::green)};
}

// The document drawn on white; counts of red, green and other non-white pixels.
struct Seen {
    int red = 0, green = 0, other = 0;
};
Seen Draw(QTextDocument& doc) {
    QImage img(300, 80, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        doc.drawContents(&p, QRectF(0, 0, img.width(), img.height()));
    }
    Seen s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (c == qRgb(255, 255, 255))
                continue;
            if (c == qRgb(255, 0, 0))
                ++s.red;
            else if (c == qRgb(0, 255, 0))
                ++s.green;
            else
                ++s.other;
        }
    return s;
}

// Pictures (image formats) the document holds other than indents.
int PictureCount(const QTextDocument& doc) {
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat() &&
                !it.fragment().charFormat().toImageFormat().name().startsWith(u"spacer:"))
                ++n;
    return n;
}

// Sources a label never opens. The FIFO blocks whoever opens it until a writer comes, so a
// test that finishes opened none.
class RichLabelSources : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(dir_.isValid());
        fifo_ = dir_.filePath(QStringLiteral("block"));
        ASSERT_EQ(::mkfifo(fifo_.toLocal8Bit().constData(), 0600), 0);
    }
    QStringList Sources() const {
        return {fifo_,
                QStringLiteral("file://") + fifo_,
                QStringLiteral("file:") + fifo_,
                QStringLiteral("/etc/passwd"),
                QStringLiteral("/dev/zero"),
                QStringLiteral("qrc:/qt-project.org/styles/commonstyle/images/file-16.png"),
                QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"),
                QStringLiteral("http://127.0.0.1:9/a.png"),
                QStringLiteral("idx:4294967296"),
                QStringLiteral("idx:-1"),
                QStringLiteral("idx:7"),
                QStringLiteral("idx:+1"),
                QStringLiteral("idx: 1"),
                QStringLiteral("spacer:40")};
    }
    // Every way a snippet can name a source: pictures quoted and not, backgrounds, style sheets.
    static QStringList Snippets(const QString& src) {
        return {QStringLiteral("a<img src=\"%1\">b").arg(src),
                QStringLiteral("a<img src=%1>b").arg(src),
                QStringLiteral("a<IMG SRC='%1' width=\"40\" height=\"40\">b").arg(src),
                QStringLiteral("a<img src=\"%1\"").arg(src), // the text ends in the tag
                QStringLiteral("<table background=\"%1\"><tr><td>a</td></tr></table>").arg(src),
                QStringLiteral("<p style=\"background-image: url(%1)\">a</p>").arg(src),
                QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">a").arg(src),
                QStringLiteral("<body background=\"%1\">a</body>").arg(src)};
    }
    QTemporaryDir dir_;
    QString fifo_;
};

TEST_F(RichLabelSources, ASnippetDocumentOpensNothingAndShowsNoPicture) {
    for (const QString& src : Sources())
        for (const QString& html : Snippets(src)) {
            THBX_SnippetDocument doc;
            HBX_SnippetDocument(doc, html, Pictures());
            // An index of no picture of the list stays a picture that shows nothing.
            if (!src.startsWith(u"idx:")) {
                EXPECT_EQ(PictureCount(doc), 0) << html.toStdString();
            }
            const Seen s = Draw(doc);
            EXPECT_EQ(s.red + s.green, 0) << html.toStdString();
        }
}

TEST_F(RichLabelSources, ALabelOpensNothingAndShowsNoPicture) {
    for (const QString& src : Sources())
        for (const QString& html : Snippets(src)) {
            THBX_HTMLabel l;
            l.SetImages(Pictures());
            l.SetHTML(html);
            l.AutoSize();
            if (!src.startsWith(u"idx:")) {
                EXPECT_EQ(PictureCount(*l.document()), 0) << html.toStdString();
            }
            const Seen s = Draw(*l.document());
            EXPECT_EQ(s.red + s.green, 0) << html.toStdString();
        }
}

TEST(RichLabel, ShowsThePictureOfItsListByIndexQuotedOrNot) {
    TestApp();
    const char* const forms[] = {"<img src=\"idx:1\">", "<img src=idx:1>", "<IMG SRC='idx:1'>",
                                 "<img \"idx:1\">", "<img src=idx:1 align=\"top\">"};
    for (const char* f : forms) {
        THBX_SnippetDocument doc;
        HBX_SnippetDocument(doc, QStringLiteral("a") + QLatin1String(f) + u'b', Pictures());
        EXPECT_EQ(PictureCount(doc), 1) << f;
        const Seen s = Draw(doc);
        EXPECT_EQ(s.green, 12 * 12) << f;
        EXPECT_EQ(s.red, 0) << f;

        THBX_HTMLabel l;
        l.SetImages(Pictures());
        l.SetHTML(QStringLiteral("a") + QLatin1String(f) + u'b');
        l.AutoSize();
        EXPECT_EQ(Draw(*l.document()).green, 12 * 12) << f;
    }
    // Picture 0 is picture 0; an index past the 32-bit range is none at all.
    THBX_SnippetDocument doc;
    HBX_SnippetDocument(doc, QStringLiteral("<img src=idx:0><img src=idx:4294967296>"), Pictures());
    const Seen s = Draw(doc);
    EXPECT_EQ(s.red, 12 * 12);
    EXPECT_EQ(s.green, 0);
}

// A picture tag the text ends in before its '>' ends as the closed one does: an index of the
// list shows its picture, anything else (a sign, a blank, a file) is taken away.
struct TUnclosedCase {
    const char* name;
    const char* src;
    int green; // pixels of picture 1 seen
};
const TUnclosedCase kUnclosed[] = {
    {"Index", "idx:1", 12 * 12},
    {"IndexWithASign", "idx:+1", 0},
    {"IndexAfterABlank", "idx: 1", 0},
    {"File", "picture.png", 0},
};

class RichLabelUnclosedTag : public ::testing::TestWithParam<TUnclosedCase> {};

TEST_P(RichLabelUnclosedTag, EndsAsTheClosedTagDoes) {
    TestApp();
    const TUnclosedCase& c = GetParam();
    const QString closed = QStringLiteral("a<img src=\"%1\">").arg(QLatin1String(c.src));
    const QString unclosed = closed.chopped(1);
    for (const QString& html : {closed, unclosed}) {
        SCOPED_TRACE(html.toStdString());
        THBX_SnippetDocument doc;
        HBX_SnippetDocument(doc, html, Pictures());
        EXPECT_EQ(PictureCount(doc), c.green != 0 ? 1 : 0);
        const Seen s = Draw(doc);
        EXPECT_EQ(s.green, c.green);
        EXPECT_EQ(s.red, 0);
        EXPECT_GT(s.other, 0) << "the text before the tag is drawn";

        THBX_HTMLabel l;
        l.SetImages(Pictures());
        l.SetHTML(html);
        l.AutoSize();
        EXPECT_EQ(PictureCount(*l.document()), c.green != 0 ? 1 : 0);
        EXPECT_EQ(Draw(*l.document()).green, c.green);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RichLabelUnclosedTag, ::testing::ValuesIn(kUnclosed),
                         [](const auto& i) { return std::string(i.param.name); });

// Where the character at pos starts on its line, in pixels from the line's start (-1 when
// it is on no line). Measured on a copy: a label lays its own document out only when shown.
qreal XOf(const QTextDocument& doc, int pos) {
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->setTextWidth(doc.textWidth() > 0 ? doc.textWidth() : -1);
    copy->documentLayout()->documentSize();
    const QTextBlock b = copy->findBlock(pos);
    const QTextLayout* tl = b.layout();
    const QTextLine line = tl ? tl->lineForTextPosition(pos - b.position()) : QTextLine();
    if (!line.isValid())
        return -1;
    return line.cursorToX(pos - b.position()) - line.x();
}

TEST(RichLabel, AHugeIndentLeavesTheEarlierColumnsOfTheLine) {
    TestApp();
    // "a", spacer, "b", spacer, "c": b stands at 40 whatever follows it.
    const QString html = QStringLiteral("a<ind=\"40\">b<ind=\"40000000\">c");
    THBX_SnippetDocument doc;
    HBX_SnippetDocument(doc, html, {});
    EXPECT_NEAR(XOf(doc, 2), 40, 1);
    EXPECT_LE(XOf(doc, 4), kHBX_IndentMax + 1);
    EXPECT_LE(doc.idealWidth(), kHBX_IndentMax + 40);

    // A document with a width keeps its columns within it.
    THBX_SnippetDocument narrow;
    narrow.setTextWidth(200);
    HBX_SnippetDocument(narrow, QStringLiteral("a<ind=\"40\">b<ind=\"99999999999\">c"), {});
    EXPECT_NEAR(XOf(narrow, 2), 40, 1);
    EXPECT_LE(narrow.idealWidth(), 220);

    THBX_HTMLabel l;
    l.SetHTML(QStringLiteral("a<ind=\"130\">b<ind=\"40000000\">c"));
    EXPECT_NEAR(XOf(*l.document(), 2), 130, 1);
    // Shown, the label's columns stay within its width.
    l.resize(300, 40);
    l.show();
    l.SetHTML(QStringLiteral("a<ind=\"130\">b<ind=\"40000000\">c"));
    EXPECT_NEAR(XOf(*l.document(), 2), 130, 1);
    EXPECT_LE(l.document()->idealWidth(), 300 + 20);
}

} // namespace
