// The band engine's report features on prepared pages: values printed literally, the
// get-value hook, a picture sized by name, child bands of height 0 and hidden, the hook's row,
// group breaks and groups on pages of their own, sub-reports side by side, a bar code that
// decodes to its variable, bands that grow for their pictures and wrapping texts, and groups
// kept together or repeating their header over pages.

#include "barcode_read.h"
#include "test_app.h"
#include "test_print.h"
#include "treport.h"
#include "treport_render.h"

#include <QtGui/QPainter>
#include <gtest/gtest.h>

#include <map>

using namespace vrep;

namespace {

// Builds a text object at the top of its band (y 0) and 16 high. Tests that need another height or
// a lower position change rect afterwards, so y and height set there override these values.
TMemo Memo(const QString& name, const QString& text, double x = 0, double w = 200) {
    TMemo m;
    m.name = name;
    m.text = text;
    m.rect = QRectF(x, 0, w, 16);
    return m;
}

// Collects the placed texts that begin with prefix, page by page in the order they were placed;
// lines and bars are skipped. The pointers lead into r.pages, so r must outlive the result and its
// pages must not change meanwhile. The match is case-sensitive and on the beginning only, so a
// test's texts need distinct beginnings: "r" finds r1 and r2 but not "child".
std::vector<const TPlaced*> Texts(const TPreparedReport& r, const QString& prefix) {
    std::vector<const TPlaced*> out;
    for (const TPreparedPage& p : r.pages)
        for (const TPlaced& i : p.items)
            if (!i.isLine && !i.bar && i.text.startsWith(prefix))
                out.push_back(&i);
    return out;
}

// A report whose master band prints the rows of source "rows".
TReport Rows(const QStringList& values) {
    TReport r;
    TDataSource& d = r.DataSource(QStringLiteral("rows"));
    // Both lambdas capture the list by value because they run during Prepare, long after the
    // caller's temporary list is gone; a captured reference would dangle.
    d.rowCount = [values] { return int(values.size()); };
    d.value = [values](int row, const QString& f) -> QVariant {
        // Field "g" is the first letter of the row's value, so A1 and A2 form group A and B1
        // starts group B. Other field names, such as the "v" bound below, give the whole value.
        // Groups therefore follow the order of the list: values with the same letter must stand
        // next to each other.
        return f == QLatin1String("g") ? values[row].left(1) : QVariant(values[row]);
    };
    TBand b(TBandKind::MasterData, 20);
    b.name = QStringLiteral("md");
    b.dataSource = QStringLiteral("rows");
    TMemo m = Memo(QStringLiteral("val"), QString());
    m.dataField = QStringLiteral("v");
    b.memos.push_back(m);
    // The master band is bands[0] here, and some tests add objects to it by that index. Once a
    // test inserts a title or group header at the front, the index no longer points to it.
    r.bands.push_back(b);
    return r;
}

} // namespace

TEST(BandEngine, DataValuesPrintLiterallyAndLayoutTextExpandsOnce) {
    TestApp();
    TReport r = Rows({QStringLiteral("Prasa 'A' [Page]")});
    // The brackets are part of the variable's value. If the result of an expansion were expanded
    // again, v_other would bring in "never" and [Page] would become a number.
    r.SetVariable(QStringLiteral("v_name"), QuoteLiteral(QStringLiteral("[v_other] [Page]")));
    r.SetVariable(QStringLiteral("v_other"), QuoteLiteral(QStringLiteral("never")));
    TBand title(TBandKind::ReportTitle, 20);
    title.memos.push_back(Memo(QStringLiteral("t"), QStringLiteral("T: [v_name] / [Page]")));
    title.memos.push_back(Memo(QStringLiteral("l"), QStringLiteral("L: [Wynik^L315]"), 200));
    r.bands.insert(r.bands.begin(), title);
    // The hook answers only names that contain ^L and leaves v untouched for the others, so v_name
    // and Page still have to be resolved by the report itself.
    r.OnGetValue = [](const QString& name, QString& v) {
        if (name.contains(QLatin1String("^L")))
            v = QStringLiteral("Braki");
    };
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(Texts(p, QStringLiteral("Prasa")).size(), 1u);
    EXPECT_EQ(Texts(p, QStringLiteral("Prasa"))[0]->text, "Prasa 'A' [Page]");
    // Only the layout's own [Page] turns into 1; the one that came in with v_name's value stays as
    // text.
    EXPECT_EQ(Texts(p, QStringLiteral("T:"))[0]->text, "T: [v_other] [Page] / 1");
    EXPECT_EQ(Texts(p, QStringLiteral("L:"))[0]->text, "L: Braki");
}

TEST(BandEngine, APictureSizedByName) {
    TestApp();
    TReport r;
    TBand b(TBandKind::ReportTitle, 120);
    TMemo pic = Memo(QStringLiteral("chart"), QString(), 10, 300);
    // Memo makes every box 16 high, so the picture's real height has to be set here: the box is
    // 300 by 100.
    pic.rect.setHeight(100);
    pic.isPicture = true;
    b.memos.push_back(pic);
    r.bands.push_back(b);
    QPicture drawing;
    {
        // The painter lives in its own block so that it finishes recording before the drawing is
        // handed to the report.
        QPainter p(&drawing);
        // The drawing is 60 by 20 and its box 300 by 100, so filling the box means enlarging it
        // five times in both directions.
        p.fillRect(QRectF(0, 0, 60, 20), Qt::red);
    }
    // The object is called "chart", so finding it as "CHART" shows that names are matched without
    // regard to case.
    r.SetPicture(QStringLiteral("CHART"), drawing);
    r.SetPicture(QStringLiteral("missing"), drawing); // nothing happens
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages[0].items.size(), 1u);
    const TPlaced& item = p.pages[0].items[0];
    EXPECT_FALSE(item.vpicture.isNull());
    EXPECT_DOUBLE_EQ(item.rect.width(), 300);
    EXPECT_DOUBLE_EQ(item.rect.height(), 100);
    // The image has the page's own size, so a position on the page is the same pixel position in
    // the image and needs no scaling.
    QImage img(int(p.page.Width()), int(p.page.Height()), QImage::Format_RGB32);
    QPainter painter(&img);
    RenderPage(p, 0, painter, QRectF(0, 0, img.width(), img.height()));
    painter.end();
    // The drawing fills the box it was given.
    const QPoint inside = (item.rect.topLeft() + QPointF(290, 90)).toPoint();
    // The point lies 290 right and 90 down in the 300 by 100 box. A drawing left at 60 by 20 would
    // end far short of it, so red here proves the enlargement.
    EXPECT_EQ(img.pixelColor(inside), QColor(Qt::red));
}

TEST(BandEngine, ChildBandsOfHeightZeroAndHidden) {
    TestApp();
    // Rows are 20 high, so the second row should start at 20 plus the child's height: 20 + 0, 20 +
    // 10, or 20 alone when the child is hidden. A height of 0 and hidden differ in childItems: the
    // first still prints its text after both rows, the second prints none.
    struct Case {
        const char* name;
        double height;
        bool visible;
        int childItems;
        double secondRowY; // from the first row's y
    } cases[] = {
        {"a child of height 0 takes no room", 0, true, 2, 20},
        {"a child of 10 follows each row", 10, true, 2, 30},
        {"a hidden child prints nothing", 10, false, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReport r = Rows({QStringLiteral("r1"), QStringLiteral("r2")});
        TBand child(TBandKind::Child, 30);
        child.name = QStringLiteral("note");
        // The master band is named "md" and the child "note"; the link here and the lookup below
        // use the other case on purpose.
        child.childOf = QStringLiteral("MD");
        child.memos.push_back(Memo(QStringLiteral("n"), QStringLiteral("child")));
        r.bands.push_back(child);
        TBand* found = r.FindBand(QStringLiteral("NOTE"));
        ASSERT_NE(found, nullptr);
        // The height of 30 given at construction is replaced through the found pointer. The
        // expected distances hold only if FindBand returns the report's own band and not a copy.
        found->height = c.height;
        found->visible = c.visible;
        const TPreparedReport p = r.Prepare();
        EXPECT_EQ(int(Texts(p, QStringLiteral("child")).size()), c.childItems);
        const auto rows = Texts(p, QStringLiteral("r"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_DOUBLE_EQ(rows[1]->rect.top() - rows[0]->rect.top(), c.secondRowY);
    }
    TReport r;
    EXPECT_EQ(r.FindBand(QStringLiteral("none")), nullptr);
}

TEST(BandEngine, TheBeforePrintHookSeesItsSourcesRow) {
    TestApp();
    TReport r = Rows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The second object starts at x 200, where the value's box ends, so the two print side by side
    // in the same row.
    r.bands[0].memos.push_back(Memo(QStringLiteral("mark"), QStringLiteral("x"), 200));
    std::map<QString, std::vector<int>> seen;
    // The hook takes the object by reference: the text it sets is what must print, in place of the
    // laid-out "x". It also logs the row under the object's name, which shows a missing, repeated
    // or misordered call.
    r.OnBeforePrint = [&](TMemo& m, int row) {
        seen[m.name].push_back(row);
        if (m.name == QLatin1String("mark"))
            m.text = QStringLiteral("row %1").arg(row);
    };
    const TPreparedReport p = r.Prepare();
    EXPECT_EQ(seen[QStringLiteral("mark")], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(seen[QStringLiteral("val")], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Texts(p, QStringLiteral("row ")).size(), 3u);
    // Equal tops tie the hook's row number to the data: "row 2" has to stand beside "c", the value
    // of row 2 counted from 0.
    EXPECT_EQ(Texts(p, QStringLiteral("row 2"))[0]->rect.top(),
              Texts(p, QStringLiteral("c"))[0]->rect.top());
}

TEST(BandEngine, GroupHeadersAndFootersBreakOnTheirField) {
    TestApp();
    struct Case {
        const char* name;
        double footerHeight;
        int headers, footers;
    } cases[] = {
        {"header and footer per group", 12, 2, 2},
        {"a footer of height 0 still prints", 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReport r = Rows({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1")});
        TBand gh(TBandKind::GroupHeader, 14);
        gh.groupField = QStringLiteral("g");
        gh.memos.push_back(Memo(QStringLiteral("gh"), QStringLiteral("head [rows.\"g\"]")));
        TBand gf(TBandKind::GroupFooter, c.footerHeight);
        gf.groupField = QStringLiteral("g");
        // The footer prints the group field after the group's last row. It must still show the
        // group that ended: "foot A" comes between A2 and "head B" though the next row already
        // belongs to B.
        gf.memos.push_back(Memo(QStringLiteral("gf"), QStringLiteral("foot [rows.\"g\"]")));
        r.bands.insert(r.bands.begin(), gh);
        r.bands.push_back(gf);
        const TPreparedReport p = r.Prepare();
        QStringList order;
        for (const TPlaced& i : p.pages[0].items)
            order << i.text;
        // The comparison covers every item on the page in placing order, so an extra header, a
        // footer printed too late or a stray object fails it even when the counts below are right.
        EXPECT_EQ(order, (QStringList{"head A", "A1", "A2", "foot A", "head B", "B1", "foot B"}));
        EXPECT_EQ(int(Texts(p, QStringLiteral("head")).size()), c.headers);
        EXPECT_EQ(int(Texts(p, QStringLiteral("foot")).size()), c.footers);
    }
}

TEST(BandEngine, AGroupHeaderThatStartsANewPageNumbersThePagesThrough) {
    TestApp();
    TReport r = Rows(
        {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("C1")});
    TBand gh(TBandKind::GroupHeader, 14);
    gh.groupField = QStringLiteral("g");
    // The break must apply between groups but not before the first one: groups A, B and C give
    // three pages, and an empty page in front of A would make four.
    gh.startNewPage = true;
    gh.memos.push_back(Memo(QStringLiteral("gh"), QStringLiteral("head [rows.\"g\"]")));
    r.bands.insert(r.bands.begin(), gh);
    r.bands.push_back(
        TBand(TBandKind::PageFooter, 16,
              {Memo(QStringLiteral("pf"), QStringLiteral("[Page] z [TotalPages#]"))}));
    // The first page's footer already reads "1 z 3", a total that is known only once the last
    // group has been laid out.
    const TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 3u);
    const QStringList heads[3] = {
        {"head A", "A1", "A2", "1 z 3"}, {"head B", "B1", "2 z 3"}, {"head C", "C1", "3 z 3"}};
    for (size_t i = 0; i < 3; ++i) {
        QStringList order;
        for (const TPlaced& item : p.pages[i].items)
            order << item.text;
        EXPECT_EQ(order, heads[i]) << i;
    }
}

TEST(BandEngine, TwoSubReportsSideBySide) {
    TestApp();
    auto sub = [](const QString& text) {
        auto s = std::make_shared<TReport>();
        TBand b(TBandKind::ReportTitle, 20);
        b.memos.push_back(Memo(QStringLiteral("s"), text, 0, 100));
        s->bands.push_back(b);
        return s;
    };
    TReport r;
    TBand b(TBandKind::ReportTitle, 60);
    TMemo left = Memo(QStringLiteral("left"), QString(), 0, 300);
    // Each object gets a report of its own, held by a shared pointer. Both boxes begin at y 0 of
    // the same band, so their contents must start at the same height, the second 320 further
    // right.
    left.subReport = sub(QStringLiteral("sub left"));
    TMemo right = Memo(QStringLiteral("right"), QString(), 320, 300);
    right.subReport = sub(QStringLiteral("sub right"));
    b.memos = {left, right};
    r.bands.push_back(b);
    const TPreparedReport p = r.Prepare();
    const auto l = Texts(p, QStringLiteral("sub left"));
    const auto rr = Texts(p, QStringLiteral("sub right"));
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(rr.size(), 1u);
    EXPECT_DOUBLE_EQ(l[0]->rect.top(), rr[0]->rect.top());
    EXPECT_DOUBLE_EQ(rr[0]->rect.left() - l[0]->rect.left(), 320);
}

TEST(BandEngine, ABarCodeFromAVariable) {
    TestApp();
    // In 5901234123457 the digits in odd places sum to 17 and those in even places to 22; 17 + 3 *
    // 22 = 83, so the check digit is 7. With 8 at the end the number fails the check and is
    // expected as Code 128.
    struct Case {
        const char* name;
        const char* value;
        bool ean;
    } cases[] = {
        {"13 valid digits: EAN-13", "5901234123457", true},
        {"a wrong check digit: Code 128", "5901234123458", false},
        {"text: Code 128", "ZL-101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReport r;
        r.SetVariable(QStringLiteral("v_code"), QuoteLiteral(QLatin1String(c.value)));
        TBand b(TBandKind::ReportTitle, 60);
        TMemo code = Memo(QStringLiteral("bc"), QString(), 10, 190);
        code.rect.setHeight(50);
        code.barcodeVariable = QStringLiteral("v_code");
        b.memos.push_back(code);
        r.bands.push_back(b);
        bool ean = false;
        const QString modules = BarcodeModules(QLatin1String(c.value), &ean);
        EXPECT_EQ(ean, c.ean);
        const TPreparedReport p = r.Prepare();
        // The bars read back into the modules they were drawn from.
        const double w = 190.0 / double(modules.size());
        QString read(modules.size(), u'0');
        for (const TPlaced& i : p.pages[0].items) {
            ASSERT_TRUE(i.bar);
            // Turns a bar's position back into module numbers after taking off the page margin and
            // the object's x of 10; rounding absorbs the fractions of w. With 95 modules, for
            // example, w is 2, and a bar at offset 6 that is 4 wide marks modules 3 and 4.
            const int from = int(std::lround((i.rect.left() - p.page.Left() - 10) / w));
            const int n = int(std::lround(i.rect.width() / w));
            for (int k = from; k < from + n && k < read.size(); ++k)
                read[k] = u'1';
        }
        EXPECT_EQ(read, modules);
        if (c.ean) {
            // Comparing with modules only shows that the bars match the encoder's output; decoding
            // the bars also checks that this output stands for the right number.
            EXPECT_EQ(bcread::DecodeEan(read), QLatin1String(c.value));
        }
    }
}

// A drawn picture taller than its band's height grows the band, so the next row prints under
// the picture; an empty picture object keeps the band's own height.
TEST(BandEngine, ABandGrowsToHoldThePictureItDraws) {
    TestApp();
    struct Case {
        // With a picture, the next row starts at the picture's top of 10 plus its height of 100,
        // that is 110. Without one, the object's box alone must not stretch the band, and the next
        // row starts at 20.
        const char* name;
        bool drawn;
        double nextRowY; // from the page's top margin
    } cases[] = {
        {"a drawn picture of 100 holds the band of 20 open", true, 110},
        {"an empty picture object leaves the band at 20", false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReport r = Rows({QStringLiteral("r1"), QStringLiteral("r2")});
        TMemo pic = Memo(QStringLiteral("chart"), QString(), 210, 300);
        // The box begins at x 210, to the right of the 200 wide value, so the picture and not the
        // text decides the growth.
        pic.rect = QRectF(210, 10, 300, 100);
        pic.isPicture = true;
        r.bands[0].memos.push_back(pic);
        if (c.drawn) {
            QPicture drawing;
            {
                QPainter p(&drawing);
                p.fillRect(QRectF(0, 0, 300, 100), Qt::red);
            }
            r.SetPicture(QStringLiteral("chart"), drawing);
        }
        const TPreparedReport p = r.Prepare();
        const auto rows = Texts(p, QStringLiteral("r"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_DOUBLE_EQ(rows[1]->rect.top() - p.page.Top(), c.nextRowY);
    }
}

// A text that wraps grows downwards and pushes what lies below it down by its growth; what
// lies beside it stays where it was laid out.
TEST(BandEngine, ObjectsBelowATextThatWrapsMoveDown) {
    TestApp();
    TReport r;
    TBand b(TBandKind::ReportTitle, 40);
    // Nine words in a box 40 wide are sure to need several lines; stretch lets the box grow for
    // them.
    TMemo wrap = Memo(QStringLiteral("wrap"), QStringLiteral("w1 w2 w3 w4 w5 w6 w7 w8 w9"), 0, 40);
    wrap.stretch = true;
    // This box spans x 10 to 110 and so lies partly under the wrapping text, which spans 0 to 40.
    // The next one starts at 60, clear of it, and must keep its place though it has the same top.
    TMemo below = Memo(QStringLiteral("below"), QStringLiteral("below"), 10, 100);
    below.rect.moveTop(20);
    TMemo beside = Memo(QStringLiteral("beside"), QStringLiteral("beside"), 60, 100);
    beside.rect.moveTop(20);
    b.memos = {wrap, below, beside};
    r.bands.push_back(b);
    const TPreparedReport p = r.Prepare();
    const auto w = Texts(p, QStringLiteral("w1"));
    const auto bl = Texts(p, QStringLiteral("below"));
    const auto bs = Texts(p, QStringLiteral("beside"));
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(bl.size(), 1u);
    ASSERT_EQ(bs.size(), 1u);
    // The growth is measured from the result, as it depends on the font. If the text came out 64
    // high, it would have grown by 48 and "below" would start at 20 + 48 = 68, keeping its gap of
    // 4 to the text.
    const double grown = w[0]->rect.height() - 16;
    ASSERT_GT(grown, 16) << "the text wraps onto several lines";
    EXPECT_DOUBLE_EQ(bl[0]->rect.top(), w[0]->rect.top() + 20 + grown);
    EXPECT_GE(bl[0]->rect.top(), w[0]->rect.bottom());
    EXPECT_DOUBLE_EQ(bs[0]->rect.top(), w[0]->rect.top() + 20);
}

// Groups over pages: a group that does not fit on the rest of a page moves whole to the next
// one, and a group taller than a page repeats its header on every page it continues on.
TEST(BandEngine, GroupsKeepTogetherAndRepeatTheirHeader) {
    TestApp();
    // With 60 rows in A, page one takes the header and A1 to A50. Page two then holds A51 to A60,
    // A's footer and all of B, so it has two heads when A's is repeated and one when not. In the
    // case without keeping together, A's 41 bands leave room for B's header and nine rows, so only
    // B10 and the footer go over.
    struct Case {
        const char* name;
        int rowsA, rowsB;
        bool keep, reprint;
        // Per page, the first text below the page's top and how many heads it holds.
        std::vector<std::pair<QString, int>> pages;
    } cases[] = {
        // A page holds 51 bands of 20 above its footer; A takes 41 with its header and footer,
        // B's 12 do not fit after it.
        {"a group that does not fit moves whole",
         39,
         10,
         true,
         false,
         {{"head A", 1}, {"head B", 1}}},
        {"without keeping together it breaks", 39, 10, false, false, {{"head A", 2}, {"B", 0}}},
        {"a group taller than a page repeats its header",
         60,
         1,
         true,
         true,
         {{"head A", 1}, {"head A", 2}}},
        {"without repeating the continued rows stand alone",
         60,
         1,
         true,
         false,
         {{"head A", 1}, {"A", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList values;
        for (int i = 0; i < c.rowsA; ++i)
            values << QStringLiteral("A%1").arg(i + 1);
        for (int i = 0; i < c.rowsB; ++i)
            values << QStringLiteral("B%1").arg(i + 1);
        TReport r = Rows(values);
        TBand gh(TBandKind::GroupHeader, 20);
        gh.groupField = QStringLiteral("g");
        // Keeping together cannot hold for a group of 62 bands; it must then start on the first
        // page and break, not leave an empty page before it.
        gh.keepTogether = c.keep;
        gh.reprintOnNewPage = c.reprint;
        gh.memos.push_back(Memo(QStringLiteral("gh"), QStringLiteral("head [rows.\"g\"]")));
        TBand gf(TBandKind::GroupFooter, 20);
        gf.groupField = QStringLiteral("g");
        gf.memos.push_back(Memo(QStringLiteral("gf"), QStringLiteral("foot [rows.\"g\"]")));
        r.bands.insert(r.bands.begin(), gh);
        r.bands.push_back(gf);
        r.bands.push_back(TBand(TBandKind::PageFooter, 16,
                                {Memo(QStringLiteral("pf"), QStringLiteral("page [Page]"))}));
        const TPreparedReport p = r.Prepare();
        // This has to stop the test on a mismatch, because the loop below uses the same index for
        // the expected pages.
        ASSERT_EQ(p.pages.size(), c.pages.size());
        int rowsPrinted = 0;
        for (size_t i = 0; i < p.pages.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const std::vector<TPlaced>& items = p.pages[i].items;
            ASSERT_FALSE(items.empty());
            // Only the beginning is compared, so "B" matches whichever row of B opens the page,
            // here B10.
            EXPECT_EQ(items.front().text.left(c.pages[i].first.size()), c.pages[i].first);
            EXPECT_DOUBLE_EQ(items.front().rect.top(), p.page.Top());
            int heads = 0;
            for (const TPlaced& item : items) {
                heads += item.text.startsWith(QLatin1String("head")) ? 1 : 0;
                // Data rows are told from the rest by having no space: "head A", "foot A" and
                // "page 1" all contain one. The sum runs over all pages, so a row lost or printed
                // twice at a page break changes it.
                rowsPrinted += item.text.size() > 1 && !item.text.contains(u' ') ? 1 : 0;
            }
            EXPECT_EQ(heads, c.pages[i].second);
        }
        EXPECT_EQ(rowsPrinted, c.rowsA + c.rowsB) << "every row once";
    }
}
