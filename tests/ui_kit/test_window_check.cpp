// The check every pictured window passes: it finds a cut caption, a character no face of the
// install draws, a text its parent or a viewport that cannot scroll cuts off, a value a list's
// cell cuts (a duration with words, a state its column shows in another row, a fixed row's
// title), texts a panel draws into each other, a value a panel or a picture ends with an
// ellipsis, a number's groups on two lines, a label laid over another's text, a text in the
// colour under it, a caption without its field, a menu entry without the picture the others
// show, a cut combo box text or tab title, a text cut by the picture it is drawn into, texts a
// picture runs together, a picture its label cuts, a rich label whose viewport (its scroll bars
// always off) cuts or hides its lines, a name wider than its field (editable or not), a field
// lower than its letters, the rows of a list or table and the lines of a plain-text box below a
// viewport that cannot scroll, a value the code shortened to an ellipsis in a label or a field,
// and a window wider than the screen, and passes a whole
// window (where a name may end with an ellipsis) only after it read its texts, and the texts a
// person can scroll to. The screenshot steps report what they find, of windows and pictures.

#include "screenshot.h"
#include "test_app.h"
#include "thbx_frozencells.h"
#include "thbx_htmlabel.h"
#include "user_input.h"
#include "window_check.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A panel that draws its own texts where it is told.
struct TDrawnPanel : QWidget {
    struct TText {
        QPoint at;
        QString text;
    };
    std::vector<TText> texts;
    QColor colour = Qt::black;
    explicit TDrawnPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("panel"));
        setFixedSize(200, 40);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(colour);
        for (const TText& t : texts)
            p.drawText(t.at, t.text);
    }
};

// A laid-out window: a button, a check box, a label, a group box, a table with two titles, a
// name and a number, and a drawn panel with a caption and its value.
struct TWhole {
    QDialog w;
    QPushButton* ok;
    QLabel* label;
    QTableWidget* table;
    TDrawnPanel* panel;
    TWhole() {
        w.setObjectName(QStringLiteral("Whole"));
        auto* l = new QVBoxLayout(&w);
        ok = new QPushButton(QStringLiteral("Deinstalacja narzędzia"), &w);
        ok->setObjectName(QStringLiteral("ok"));
        l->addWidget(ok);
        l->addWidget(new QCheckBox(QStringLiteral("Z nagłówkiem"), &w));
        label = new QLabel(QStringLiteral("Początek zmiany"), &w);
        label->setObjectName(QStringLiteral("label"));
        l->addWidget(label);
        auto* g = new QGroupBox(QStringLiteral("dla liczenia energii"), &w);
        new QVBoxLayout(g);
        l->addWidget(g);
        table = new QTableWidget(2, 2, &w);
        table->setObjectName(QStringLiteral("table"));
        table->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Ważny do")});
        table->verticalHeader()->hide();
        table->setWordWrap(false);
        table->setColumnWidth(0, 50);
        // A name longer than its column may end with an ellipsis.
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Kowalski Jan")));
        table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("2026-12-01")));
        l->addWidget(table);
        panel = new TDrawnPanel(&w);
        panel->texts = {{{2, 14}, QStringLiteral("czas przerwy")},
                        {{100, 14}, QStringLiteral("00:12:40")}};
        l->addWidget(panel);
        // Its right 100 px are free for what a case adds.
        l->setContentsMargins(10, 10, 110, 10);
        w.resize(500, 300);
        w.show();
    }
};

// A label in the window's free strip showing a picture of `width` x 20 with these texts,
// drawn as the programs draw their panels: into an image first.
QLabel* ShowPicture(TWhole& t, const std::vector<TDrawnPanel::TText>& texts, int width,
                    QColor pen = Qt::black) {
    QImage img(width, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setPen(pen);
        for (const TDrawnPanel::TText& x : texts)
            p.drawText(x.at, x.text);
    }
    auto* l = new QLabel(&t.w);
    l->setObjectName(QStringLiteral("picture"));
    l->setPixmap(QPixmap::fromImage(img));
    l->setGeometry(400, 10, width, 20);
    l->show();
    return l;
}

// A rich label of the framework in the window's free strip, 90 px wide and `height` high, with
// these lines (its scroll bars are always off).
THBX_HTMLabel* ShowRichLabel(TWhole& t, const QString& html, int height) {
    auto* l = new THBX_HTMLabel(&t.w);
    l->setObjectName(QStringLiteral("html"));
    l->SetHTML(html);
    l->setGeometry(400, 10, 90, height);
    l->show();
    return l;
}

// Where the first line of a label's document ends, the document's margin above it: the next
// line starts there.
int FirstLineBottom(const THBX_HTMLabel& l) {
    l.document()->size(); // laid out at the label's width
    const QTextBlock b = l.document()->begin();
    const QTextLine line = b.layout()->lineAt(0);
    return int(b.layout()->position().y() + line.y() + line.height());
}

// A text field of the window's free strip, 80 px wide, showing text.
QLineEdit* ShowEdit(TWhole& t, const QString& text, bool readOnly) {
    auto* e = new QLineEdit(text, &t.w);
    e->setObjectName(QStringLiteral("edit"));
    e->setReadOnly(readOnly);
    e->setGeometry(400, 10, 80, 22);
    e->setCursorPosition(0);
    e->show();
    return e;
}

// A box of the window's free strip, without a frame, its scroll bars off and taking no focus
// (nothing scrolls it), its viewport ending where its row or line `rows` does.
void EndsOnARow(QAbstractScrollArea* box, int rows) {
    box->setObjectName(QStringLiteral("rows"));
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(400, 10, 90, 200);
    box->show();
    QApplication::processEvents();
    int bottom = 0;
    if (auto* v = qobject_cast<QAbstractItemView*>(box)) {
        bottom = v->visualRect(v->model()->index(rows - 1, 0)).bottom() + 1;
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        const QTextBlock b = p->document()->findBlockByNumber(rows - 1);
        bottom = int(p->document()->documentLayout()->blockBoundingRect(b).height()) * rows;
    } else if (auto* e = qobject_cast<QTextEdit*>(box)) {
        const QTextBlock b = e->document()->findBlockByNumber(rows - 1);
        const QRectF r = e->document()->documentLayout()->blockBoundingRect(b);
        bottom = int(r.bottom());
    }
    box->setFixedHeight(bottom);
    QApplication::processEvents();
}

TEST(WindowCheck, AWholeWindowPassesAfterReadingItsTexts) {
    TestApp();
    TWhole t;
    const wcheck::TReport r = wcheck::Inspect(t.w);
    EXPECT_TRUE(r.findings.empty())
        << wcheck::Describe(QStringLiteral("Whole"), r.findings[0]).toStdString();
    // A picture whose texts stand apart within it passes too.
    ShowPicture(t,
                {{{2, 14}, QStringLiteral("czas przerwy")}, {{80, 14}, QStringLiteral("00:12:40")}},
                150);
    const wcheck::TReport withPicture = wcheck::Inspect(t.w);
    EXPECT_TRUE(withPicture.findings.empty())
        << wcheck::Describe(QStringLiteral("Whole"), withPicture.findings[0]).toStdString();
    // A box laid over a text hides it: the text drawn over the box runs into nothing.
    QImage img(150, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.drawText(QPointF(2, 14), QStringLiteral("czas przerwy"));
        p.fillRect(QRect(0, 0, 150, 20), QColor(0xFF, 0xFF, 0x80));
        p.drawText(QPointF(40, 14), QStringLiteral("00:12:40"));
    }
    EXPECT_TRUE(wcheck::TakePictureFindings().empty());
    // Button, check box, label, group title, the two column titles, the two cells and the
    // panel's two texts.
    EXPECT_EQ(r.texts, 10);
}

TEST(WindowCheck, FindsEachFaultAPersonSees) {
    TestApp();
    struct Case {
        const char* name;
        std::function<void(TWhole&)> spoil;
        wcheck::TFault fault;
        const char* widget;
        const char* text;
        int found = 1;     // findings
        int code = 0x24D8; // Glyph: the character
    };
    const Case cases[] = {
        {"cut caption", [](TWhole& t) { t.ok->setFixedWidth(60); }, wcheck::TFault::Cut, "ok",
         "Deinstalacja narzędzia"},
        {"picture-only glyph", [](TWhole& t) { t.ok->setText(QStringLiteral("ⓘ")); },
         wcheck::TFault::Glyph, "ok", "ⓘ"},
        {"cut label", [](TWhole& t) { t.label->setFixedWidth(40); }, wcheck::TFault::Cut, "label",
         "Początek zmiany"},
        {"rich label",
         [](TWhole& t) {
             t.label->setText(QStringLiteral("<b>Początek zmiany</b>"));
             t.label->setFixedWidth(60);
         },
         wcheck::TFault::Cut, "label", "Początek zmiany"},
        {"wrapped label without its height",
         [](TWhole& t) {
             t.label->setWordWrap(true);
             t.label->setFixedSize(60, 16);
         },
         wcheck::TFault::Cut, "label", "Początek zmiany"},
        {"label cut by its parent",
         [](TWhole& t) {
             t.label->setParent(t.table);
             t.label->setGeometry(t.table->width() - 30, 0, 160, 24);
             t.label->show();
         },
         wcheck::TFault::Cut, "label", "Początek zmiany"},
        {"button beyond its window's edge",
         [](TWhole& t) {
             t.ok->setText(QStringLiteral(">>"));
             t.ok->setParent(&t.w);
             t.ok->setGeometry(t.w.width() - 12, 0, 24, 23);
             t.ok->show();
         },
         wcheck::TFault::Outside, "ok", ">>"},
        {"cut column title", [](TWhole& t) { t.table->setColumnWidth(0, 30); }, wcheck::TFault::Cut,
         "QHeaderView[0]", "Nazwa"},
        {"window beyond the screen", [](TWhole& t) { t.w.setMinimumWidth(2330); },
         wcheck::TFault::Screen, "Whole", ""},
        {"date its cell cuts",
         [](TWhole& t) { t.table->item(0, 1)->setText(QStringLiteral("2026-12-01 06:00:00")); },
         wcheck::TFault::Cut, "table[0,1]", "2026-12-01 06:00:00"},
        {"panel texts run together", [](TWhole& t) { t.panel->texts[1].at = QPoint(50, 14); },
         wcheck::TFault::Overlap, "panel", "czas przerwy"},
        {"panel text beyond the panel's edge",
         [](TWhole& t) { t.panel->texts[1].at = QPoint(170, 14); }, wcheck::TFault::Cut, "panel",
         "00:12:40"},
        {"label laid over another's text",
         [](TWhole& t) {
             auto* v = new QLabel(QStringLiteral("00:12:40"), &t.w);
             v->setObjectName(QStringLiteral("value"));
             v->setGeometry(t.label->x() + 40, t.label->y(), 80, t.label->height());
             v->show();
         },
         wcheck::TFault::Overlap, "label", "Początek zmiany"},
        {"label half under a list",
         [](TWhole& t) {
             auto* n = new QLabel(QStringLiteral("Powiadomienia"), &t.w);
             n->setObjectName(QStringLiteral("notes"));
             n->setGeometry(t.table->x() + 10, t.table->geometry().bottom() - 14, 150, 20);
             n->stackUnder(t.table);
             n->show();
         },
         wcheck::TFault::Covered, "notes", "Powiadomienia"},
        {"combo box text",
         [](TWhole& t) {
             auto* c = new QComboBox(&t.w);
             c->setObjectName(QStringLiteral("combo"));
             c->addItem(QStringLiteral("Zaplanowane"));
             c->setGeometry(405, 10, 70, 24);
             c->show();
         },
         wcheck::TFault::Cut, "combo", "Zaplanowane"},
        {"tab title",
         [](TWhole& t) {
             auto* tabs = new QTabWidget(&t.w);
             tabs->tabBar()->setObjectName(QStringLiteral("tabs"));
             tabs->setElideMode(Qt::ElideRight);
             tabs->setUsesScrollButtons(false);
             tabs->addTab(new QWidget, QStringLiteral("Zawieszone zlecenia"));
             tabs->setGeometry(405, 10, 70, 60);
             tabs->show();
         },
         wcheck::TFault::Cut, "tabs[0]", "Zawieszone zlecenia"},
        {"text beyond a picture's edge",
         [](TWhole& t) {
             ShowPicture(t, {{{2, 14}, QStringLiteral("Czas pakietu")}}, 60);
         },
         wcheck::TFault::Cut, "picture 60 x 20", "Czas pakietu"},
        {"picture texts run together",
         [](TWhole& t) {
             ShowPicture(t,
                         {{{2, 14}, QStringLiteral("czas przerwy")},
                          {{40, 14}, QStringLiteral("00:12:40")}},
                         150);
         },
         wcheck::TFault::Overlap, "picture 150 x 20", "czas przerwy"},
        {"picture text of a character no font has",
         [](TWhole& t) {
             ShowPicture(t, {{{2, 14}, QStringLiteral("ⓘ")}}, 60);
         },
         wcheck::TFault::Glyph, "picture 60 x 20", "ⓘ"},
        {"character only a face the install does not name draws",
         [](TWhole& t) { t.label->setText(QStringLiteral("𝒜")); }, wcheck::TFault::Glyph, "label",
         "𝒜", 1, 0x1D49C},
        {"picture text in a face the install does not name",
         [](TWhole& t) {
             ShowPicture(t, {{{2, 14}, QStringLiteral("𝒜")}}, 60);
         },
         wcheck::TFault::Glyph, "picture 60 x 20", "𝒜", 1, 0x1D49C},
        {"duration with words its cell cuts",
         [](TWhole& t) {
             t.table->item(0, 1)->setText(QStringLiteral("3 dni 12 h 30 min"));
             t.table->setColumnWidth(1, 60);
         },
         wcheck::TFault::Cut, "table[0,1]", "3 dni 12 h 30 min"},
        {"state its column shows in another row, cut in both",
         [](TWhole& t) {
             t.table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Kowalski Jan")));
         },
         wcheck::TFault::Cut, "table[0,0]", "Kowalski Jan", 2},
        {"states of a column that show alike",
         [](TWhole& t) {
             t.table->item(0, 0)->setText(QStringLiteral("Kontener dla narzędzi"));
             t.table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Kontener dla grup")));
         },
         wcheck::TFault::Cut, "table[0,0]", "Kontener dla narzędzi", 2},
        {"title of a list's fixed row",
         [](TWhole& t) {
             t.table->horizontalHeader()->hide();
             THBX_FrozenCells::Freeze(t.table, 1, 0)->Sync();
         },
         wcheck::TFault::Cut, "table[0,0]", "Kowalski Jan"},
        {"panel value ending in an ellipsis",
         [](TWhole& t) { t.panel->texts[1].text = QStringLiteral("00:1…"); },
         wcheck::TFault::Elided, "panel", "00:1…"},
        {"picture value ending in an ellipsis",
         [](TWhole& t) {
             ShowPicture(t, {{{2, 14}, QStringLiteral("00:0…")}}, 60);
         },
         wcheck::TFault::Elided, "picture 60 x 20", "00:0…"},
        {"number's groups on two lines of a cell",
         [](TWhole& t) {
             t.table->setWordWrap(true);
             t.table->setRowHeight(0, 40);
             t.table->item(0, 1)->setText(QStringLiteral("magazyn 12 502"));
             t.table->setColumnWidth(
                 1, t.table->fontMetrics().horizontalAdvance(QStringLiteral("magazyn 12")) + 12);
         },
         wcheck::TFault::Broken, "table[0,1]", "magazyn 12\n502"},
        {"text in the page's colour",
         [](TWhole& t) { t.panel->colour = t.w.palette().color(QPalette::Window); },
         wcheck::TFault::Unseen, "panel", "czas przerwy", 2},
        {"picture text in the picture's colour",
         [](TWhole& t) {
             ShowPicture(t, {{{2, 14}, QStringLiteral("TEEP")}}, 60, Qt::white);
         },
         wcheck::TFault::Unseen, "picture 60 x 20", "TEEP"},
        {"caption of a hidden field",
         [](TWhole& t) {
             auto* e = new QLineEdit(&t.w);
             t.label->setBuddy(e);
             e->hide();
         },
         wcheck::TFault::Alone, "label", "Początek zmiany"},
        {"heading of a hidden table",
         [](TWhole& t) {
             auto* l = static_cast<QVBoxLayout*>(t.w.layout());
             QFont heading = t.label->font();
             heading.setBold(true);
             t.label->setFont(heading);
             auto* grid = new QTableWidget(1, 1, &t.w);
             l->insertWidget(l->indexOf(t.label) + 1, grid);
             grid->hide();
         },
         wcheck::TFault::Alone, "label", "Początek zmiany"},
        {"caption of a form row whose fields are hidden",
         [](TWhole& t) {
             auto* form = new QFormLayout;
             auto* row = new QHBoxLayout;
             auto* e = new QLineEdit(&t.w);
             auto* b = new QPushButton(QStringLiteral("..."), &t.w);
             row->addWidget(e);
             row->addWidget(b);
             auto* caption = new QLabel(QStringLiteral("Wydział"), &t.w);
             caption->setObjectName(QStringLiteral("caption"));
             form->addRow(caption, row);
             static_cast<QVBoxLayout*>(t.w.layout())->addLayout(form);
             caption->show();
             e->hide();
             b->hide();
         },
         wcheck::TFault::Alone, "caption", "Wydział"},
        {"menu entry without its picture",
         [](TWhole& t) {
             auto* l = static_cast<QVBoxLayout*>(t.w.layout());
             QPixmap pic(16, 16);
             pic.fill(Qt::darkGreen);
             auto* b = new QPushButton(QIcon(pic), QStringLiteral("Raporty"), &t.w);
             l->insertWidget(l->indexOf(t.ok) + 1, b);
             b->show();
         },
         wcheck::TFault::NoPicture, "ok", "Deinstalacja narzędzia"},
        {"text a list's viewport cuts where it cannot scroll",
         [](TWhole& t) {
             auto* n = new QLabel(QStringLiteral("Powiadomienia"), t.table->viewport());
             n->setObjectName(QStringLiteral("notes"));
             n->move(t.table->viewport()->width() - 30, 0);
             n->show();
         },
         wcheck::TFault::Cut, "notes", "Powiadomienia"},
        {"rich label whose viewport hides its next lines",
         [](TWhole& t) {
             THBX_HTMLabel* l = ShowRichLabel(
                 t, QStringLiteral("Zlecenie<br><b>Zamówienie</b><br>Wykonanie"), 200);
             l->setFixedHeight(FirstLineBottom(*l));
         },
         wcheck::TFault::Cut, "html", "Zamówienie\nWykonanie"},
        {"rich label its viewport's edge cuts through",
         [](TWhole& t) { ShowRichLabel(t, QStringLiteral("<b>Zamówienie</b>"), 7); },
         wcheck::TFault::Cut, "html", "Zamówienie"},
        {"name wider than its field",
         [](TWhole& t) { ShowEdit(t, QStringLiteral("Kowalski Jan Maria"), false); },
         wcheck::TFault::Cut, "edit", "Kowalski Jan Maria"},
        {"name wider than its read-only field",
         [](TWhole& t) { ShowEdit(t, QStringLiteral("Kowalski Jan Maria"), true); },
         wcheck::TFault::Cut, "edit", "Kowalski Jan Maria"},
        {"field too low for its font",
         [](TWhole& t) { ShowEdit(t, QString(), false)->setFixedHeight(8); }, wcheck::TFault::Cut,
         "edit", ""},
        {"rows below a table that cannot scroll",
         [](TWhole& t) {
             auto* v = new QTableWidget(4, 1, &t.w);
             v->horizontalHeader()->hide();
             v->verticalHeader()->hide();
             for (int r = 0; r < 4; ++r)
                 v->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Zlecenie %1").arg(r + 1)));
             EndsOnARow(v, 2);
         },
         wcheck::TFault::Cut, "rows", "Zlecenie 3\nZlecenie 4"},
        {"rows below a list that cannot scroll",
         [](TWhole& t) {
             auto* v = new QListWidget(&t.w);
             v->addItems(
                 {QStringLiteral("Prasa"), QStringLiteral("Tokarka"), QStringLiteral("Frezarka")});
             EndsOnARow(v, 2);
         },
         wcheck::TFault::Cut, "rows", "Frezarka"},
        {"lines below a plain-text box that cannot scroll",
         [](TWhole& t) {
             auto* e = new QPlainTextEdit(&t.w);
             e->setPlainText(QStringLiteral("Zlecenie\nZamówienie\nWykonanie\nUwagi"));
             e->document()->setDocumentMargin(0);
             EndsOnARow(e, 2);
         },
         wcheck::TFault::Cut, "rows", "Wykonanie\nUwagi"},
        {"lines below a text box that cannot scroll",
         [](TWhole& t) {
             auto* e = new QTextEdit(&t.w);
             e->setPlainText(QStringLiteral("Zlecenie\nZamówienie\nWykonanie\nUwagi"));
             e->document()->setDocumentMargin(0);
             EndsOnARow(e, 2);
         },
         wcheck::TFault::Cut, "rows", "Wykonanie\nUwagi"},
        {"value the code shortened",
         [](TWhole& t) { t.label->setText(QStringLiteral("1 234 5…")); }, wcheck::TFault::Elided,
         "label", "1 234 5…"},
        {"value the code shortened in a field",
         [](TWhole& t) { ShowEdit(t, QStringLiteral("12:40:0…"), true); }, wcheck::TFault::Elided,
         "edit", "12:40:0…"},
        {"picture wider than its label",
         [](TWhole& t) {
             ShowPicture(t, {{{2, 14}, QStringLiteral("Praca")}}, 150)->setFixedWidth(60);
         },
         wcheck::TFault::Cut, "picture", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWhole t;
        c.spoil(t);
        const wcheck::TReport r = wcheck::Inspect(t.w);
        // One finding; a button beyond the edge has its caption cut as well.
        ASSERT_FALSE(r.findings.empty());
        ASSERT_EQ(r.findings.size(), c.fault == wcheck::TFault::Outside ? 2u : size_t(c.found))
            << wcheck::Describe(QStringLiteral("Whole"), r.findings.back()).toStdString();
        const wcheck::TFinding& f = r.findings[0];
        EXPECT_EQ(f.fault, c.fault);
        EXPECT_EQ(f.text, QString::fromUtf8(c.text));
        if (c.fault == wcheck::TFault::Cut || c.fault == wcheck::TFault::Outside) {
            EXPECT_TRUE(f.need > f.have || f.needH > f.haveH) << f.need << " " << f.have;
        }
        if (c.fault == wcheck::TFault::Glyph) {
            EXPECT_EQ(f.need, c.code);
        }
        if (c.fault == wcheck::TFault::Covered) {
            EXPECT_EQ(f.other, QStringLiteral("table"));
        }
        if (c.fault == wcheck::TFault::Overlap) {
            EXPECT_EQ(f.other, QStringLiteral("00:12:40"));
            EXPECT_GT(f.need, 0);
        }
        EXPECT_EQ(f.widget, QLatin1String(c.widget));
    }
}

TEST(WindowCheck, AWrappedLabelWithItsHeightPasses) {
    TestApp();
    TWhole t;
    t.label->setWordWrap(true);
    t.label->setFixedSize(60, 60);
    // The window grows by what the label did, or the group box below would be laid over it.
    t.w.resize(500, 340);
    const wcheck::TReport r = wcheck::Inspect(t.w);
    EXPECT_TRUE(r.findings.empty())
        << wcheck::Describe(QStringLiteral("Whole"), r.findings[0]).toStdString();
}

// A rich label as high as its lines, and a text browser that scrolls to its lines (its scroll
// bar is shown) or takes the keys that do: nothing is lost.
TEST(WindowCheck, TextsAPersonCanScrollToPass) {
    TestApp();
    TWhole t;
    THBX_HTMLabel* l =
        ShowRichLabel(t, QStringLiteral("Zlecenie<br><b>Zamówienie</b><br>Wykonanie"), 200);
    l->setFixedHeight(int(std::ceil(l->document()->size().height())));
    auto* memo = new QTextBrowser(&t.w);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setPlainText(QStringLiteral("Zlecenie\nZamówienie\nWykonanie\nUwagi\nKoniec"));
    memo->setGeometry(400, 250, 90, 40);
    memo->show();
    auto* keys = new QTextBrowser(&t.w);
    keys->setObjectName(QStringLiteral("keys"));
    keys->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keys->setPlainText(memo->toPlainText());
    keys->setGeometry(400, 200, 90, 40);
    keys->show();
    const wcheck::TReport r = wcheck::Inspect(t.w);
    EXPECT_TRUE(r.findings.empty())
        << wcheck::Describe(QStringLiteral("Whole"), r.findings[0]).toStdString();
    // The label's three lines, and what the two browsers show of theirs, were read.
    EXPECT_GE(r.texts, 10 + 3 + 2 * 2);
}

// A box that shows every row it has, one a person scrolls by its keys, a field its name fits, a
// name a person typed into a field and a name ending in an ellipsis of its own: nothing is lost.
TEST(WindowCheck, BoxesThatShowOrScrollToEveryRowAndFieldsTheirTextsFitPass) {
    TestApp();
    TWhole t;
    auto* whole = new QListWidget(&t.w);
    whole->addItems({QStringLiteral("Prasa"), QStringLiteral("Tokarka")});
    EndsOnARow(whole, 2);
    auto* keys = new QListWidget(&t.w);
    keys->addItems(
        {QStringLiteral("Prasa"), QStringLiteral("Tokarka"), QStringLiteral("Frezarka")});
    EndsOnARow(keys, 2);
    keys->setObjectName(QStringLiteral("keys"));
    keys->setFocusPolicy(Qt::StrongFocus);
    keys->move(400, 100);
    ShowEdit(t, QStringLiteral("Jan"), false)->move(400, 200);
    // A name a person types is theirs to scroll through.
    QLineEdit* typed = ShowEdit(t, QString(), false);
    typed->move(400, 240);
    userinput::ClickAndType(typed, QStringLiteral("Kowalski Jan Maria"));
    t.label->setText(QStringLiteral("Otwórz…"));
    // A button in colours of its own: white on orange.
    t.ok->setStyleSheet(QStringLiteral("background-color: #FF8000; color: white;"));
    const wcheck::TReport r = wcheck::Inspect(t.w);
    EXPECT_TRUE(r.findings.empty())
        << wcheck::Describe(QStringLiteral("Whole"), r.findings[0]).toStdString();
}

TEST(WindowCheck, TheScreenshotStepReportsTheWindowTheWidgetTheTextAndTheWidths) {
    TestApp();
    TWhole t;
    t.ok->setFixedWidth(60);
    QTemporaryDir dir;
    EXPECT_NONFATAL_FAILURE(shots::Save(t.w, dir.path()),
                            "QDialog: ok \"Deinstalacja narzędzia\" needs");
    t.ok->setFixedWidth(200);
    t.ok->setText(QStringLiteral("⎙"));
    EXPECT_NONFATAL_FAILURE(shots::Save(t.w, dir.path()), "QDialog: ok \"⎙\": U+2399 is in none");
    t.ok->setText(QStringLiteral("Drukuj"));
    shots::Save(t.w, dir.path());
    // A picture a class draws, and one of windows seen at once, pass the check too.
    QImage img(60, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.drawText(QPointF(2, 14), QStringLiteral("Czas pakietu"));
    }
    EXPECT_NONFATAL_FAILURE(shots::SaveImage(img, dir.path(), QStringLiteral("TMPI_IC")),
                            "TMPI_IC: picture 60 x 20 \"Czas pakietu\" needs");
    t.label->setFixedWidth(40);
    EXPECT_NONFATAL_FAILURE(
        shots::SaveSeen(t.w.grab().toImage(), {&t.w}, dir.filePath(QStringLiteral("menu.png"))),
        "QDialog: label \"Początek zmiany\" needs");
}

} // namespace
