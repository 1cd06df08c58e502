// Splash and about window, mini-help pages, the help-link table and the fast help.

#include "button_sight.h"
#include "thbx_htmlabel.h"
#include "thtmlhelp.h"
#include "uHBXL.h"
#include "uHBX_D_HtmlHelpView.h"
#include "uHBX_D_SPLASH.h"
#include "uHBX_D_fHELP.h"

#include "ui_driver.h"
#include "user_input.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// ASSERT_TRUE needs a void function and leaves only this helper, so the calling test carries on
// after a failed open. The file is closed when f goes out of scope, which puts the bytes on disk
// before the caller reads them.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Records what would be opened instead of opening it.
class TRecordingShell : public ISystemShell {
public:
    // All three kinds of request share one list, with a prefix for the kind, so a test can check
    // their order as well as their content.
    QStringList opened;
    bool OpenDocument(const QString& f) override {
        opened << QStringLiteral("doc:") + f;
        return true;
    }
    bool OpenUrl(const QString& a) override {
        opened << QStringLiteral("url:") + a;
        return true;
    }
    bool StartProgram(const QString& p, const QStringList&, const QString&) override {
        opened << QStringLiteral("run:") + p;
        return true;
    }
};

TEST(Help, FastHelpSections) {
    // A section starts at its "###" line, whose text after the number is ignored, and runs to the
    // next such line. Lines starting with "#" are dropped and the rest are joined with nothing
    // between them: the space in "dwa <b>trzy</b>" is the one ending "dwa ". Text before the first
    // header belongs to no section, and an unknown number gives an empty string.
    const QStringList lines = {
        QStringLiteral("before"),        QStringLiteral("###0001"),     QStringLiteral("one"),
        QStringLiteral("###0002 tytuł"), QStringLiteral("# komentarz"), QStringLiteral("dwa "),
        QStringLiteral("<b>trzy</b>"),   QStringLiteral("###0003"),     QStringLiteral("cztery"),
    };
    EXPECT_EQ(HBX_FastHelpSection(lines, 2), QStringLiteral("dwa <b>trzy</b>"));
    EXPECT_EQ(HBX_FastHelpSection(lines, 1), QStringLiteral("one"));
    EXPECT_EQ(HBX_FastHelpSection(lines, 9), QString());
}

TEST(Help, LinksOpenOnlyLocalFilesAndWebAddresses) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("Strona.html"));
    Write(page, "<p>x</p>");
    TRecordingShell shell;
    // The shell is a local object, so it has to be taken out again with SetSystemShell(nullptr)
    // before the test ends.
    SetSystemShell(&shell);
    EXPECT_TRUE(HBX_OpenHelpAddress(QStringLiteral("https://help.example/a")));
    EXPECT_TRUE(HBX_OpenHelpAddress(page));
    EXPECT_FALSE(HBX_OpenHelpAddress(QStringLiteral("ftp://help.example/a")));
    EXPECT_FALSE(HBX_OpenHelpAddress(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(HBX_OpenHelpAddress(QStringLiteral("; rm -rf /")));
    // A local path is opened only if the file exists; the same folder with a missing name is
    // refused.
    EXPECT_FALSE(HBX_OpenHelpAddress(dir.filePath(QStringLiteral("brak.html"))));
    SetSystemShell(nullptr);
    // Exactly two entries show that the refused addresses never reached the shell.
    EXPECT_EQ(shell.opened, QStringList({QStringLiteral("url:https://help.example/a"),
                                         QStringLiteral("doc:") + page}));

    // The lower-cased name first, the given case when only that exists.
    EXPECT_EQ(HBX_HelpFileCase(page), page);
    Write(dir.filePath(QStringLiteral("strona.html")), "y");
    // Only the file name is lower-cased. The folder part stays as given, since a temporary
    // folder's name may contain capitals.
    EXPECT_EQ(HBX_HelpFileCase(page), dir.filePath(QStringLiteral("strona.html")));
}

TEST(Help, LinkTable) {
    THtmlHelp h;
    QStringList shown;
    // Each call adds two strings, the address and the source caption, so the three Go calls below
    // give six entries.
    h.Viewer = [&](const QString& a, const QString& s) { shown << a << s; };
    h.www_link = QStringLiteral("https://Help.Example/");
    h.default_link = QStringLiteral("Start.HTML");
    h.lt[5] = QStringLiteral("Maszyny.html");
    h.Go(5);
    // Entry 6 was never filled and 5000 is far from any entry set here; both lead to default_link.
    // The web address is lower-cased as a whole, host included.
    h.Go(6);
    h.Go(5000);
    EXPECT_EQ(shown, QStringList({QStringLiteral("https://help.example/maszyny.html"),
                                  QStringLiteral("Pomoc z serwera producenta"),
                                  QStringLiteral("https://help.example/start.html"),
                                  QStringLiteral("Pomoc z serwera producenta"),
                                  QStringLiteral("https://help.example/start.html"),
                                  QStringLiteral("Pomoc z serwera producenta")}));
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("Index.html")), "x");
    h.local = true;
    h.disk_link = dir.path() + u'/';
    shown.clear();
    // GoLink takes a page name directly, without the table. In local mode the name is joined to
    // disk_link, and its capital stays because no index.html exists on disk.
    h.GoLink(QStringLiteral("Index.html"));
    EXPECT_EQ(shown, QStringList({dir.filePath(QStringLiteral("Index.html")),
                                  QStringLiteral("Pomoc z dysku")}));
}

class HelpWindows : public ::testing::Test {
protected:
    // The fixture holds only a reference, so changes made through d or HBX.CFG are not undone when
    // a test ends. Tests that alter them put them back themselves.
    HelpWindows() : d(Facade()) {}
    // An answer still queued here means that an expected modal window never appeared.
    void TearDown() override { EXPECT_TRUE(AllAnswered()); }
    THBX_DialogWindow& d;
};

TEST_F(HelpWindows, FastHelpMissingFile) {
    HBX.CFG->S.FastHelpFileZQ = QStringLiteral("/nie/ma/zq.txt");
    QString stop;
    // The answer is queued before FastHelpZQ, which waits in a modal window until Return closes
    // it. A missing file is reported in the same kind of window that shows the help text.
    Answer([&](QWidget* w) {
        stop = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    d.FastHelpZQ(1, QString());
    EXPECT_EQ(stop, QStringLiteral("Brak pliku /nie/ma/zq.txt"));

    QTemporaryDir dir;
    const QString zq = dir.filePath(QStringLiteral("zq.txt"));
    Write(zq, "###0002\n# c\nPomoc <b>2</b>\n");
    HBX.CFG->S.FastHelpFileZQ = zq;
    Answer([&](QWidget* w) {
        stop = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    d.FastHelpZQ(2, QString());
    EXPECT_EQ(stop, QStringLiteral("Pomoc <b>2</b>"));
    // The path points into dir, whose folder is removed at the end of the test, so it must not
    // stay in the settings.
    HBX.CFG->S.FastHelpFileZQ.clear();
}

TEST_F(HelpWindows, MiniHelpPages) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // Page n is read from h<n>.txt, with its caption and switches in section [h<n>] and an
    // optional picture in h<n>.bmp. Page 3 has no section at all and still opens; only a missing
    // text file makes ShowPage fail.
    Write(folder + QStringLiteral("_h.ini"),
          "[h1]\nc=Strona pierwsza\n[h2]\nc=Z obrazem\nit=1\npdf=1\n");
    Write(folder + QStringLiteral("h1.txt"), "Pomoc <b>pierwsza</b><br>druga linia");
    Write(folder + QStringLiteral("h2.txt"), "Tekst pod obrazem");
    QImage pic(120, 40, QImage::Format_RGB32);
    pic.fill(QColor(0, 120, 200));
    ASSERT_TRUE(pic.save(folder + QStringLiteral("h2.bmp"), "BMP"));
    Write(folder + QStringLiteral("h3.txt"), "zły obraz");
    Write(folder + QStringLiteral("h3.bmp"), "not a bitmap");

    THBX_D_fHELP* h = HBX_D_fHELP();
    QString error;
    ASSERT_TRUE(h->ShowPage(folder, 1, &error));
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Strona pierwsza"));
    EXPECT_EQ(h->HTMLabel1->y(), 20);
    EXPECT_FALSE(h->Image1->isVisible());
    EXPECT_FALSE(h->Panel_pdf->isVisible());
    Screenshot(h, QStringLiteral("minihelp"));

    // The same window shows one page after another, so each call must also undo what the last page
    // left. Page 3 checks this by hiding the picture that page 2 showed.
    ASSERT_TRUE(h->ShowPage(folder, 2, &error));
    EXPECT_TRUE(h->Image1->isVisible());
    EXPECT_EQ(h->Image1->y(), 23);
    // The picture is 40 pixels high and starts at 23, so the text must begin below 63, whereas
    // without a picture it starts at 20.
    EXPECT_GT(h->HTMLabel1->y(), h->Image1->y() + 40);
    EXPECT_TRUE(h->Panel_pdf->isVisible());
    EXPECT_EQ(h->Label2->text(), QStringLiteral("??"));
    Screenshot(h, QStringLiteral("minihelp_picture"));

    ASSERT_TRUE(h->ShowPage(folder, 3, &error)); // a bad picture shows none
    EXPECT_FALSE(h->Image1->isVisible());

    EXPECT_FALSE(h->ShowPage(folder, 4, &error));
    EXPECT_EQ(error, QStringLiteral("Brak pliku ") + folder + QStringLiteral("h4.txt"));
    h->close();
}

TEST_F(HelpWindows, SplashAndAbout) {
    // The splash window may survive from earlier work in this process. HBX_D_SPLASH_IfMade asks
    // for it without creating one, as the check of the locked state below also requires.
    if (THBX_D_SPLASH* old = HBX_D_SPLASH_IfMade())
        old->close();
    HBX.CFG->A.dbg_lock_splash = true;
    d.SplashShow(false);
    EXPECT_TRUE(!HBX_D_SPLASH_IfMade() || !HBX_D_SPLASH_IfMade()->isVisible()); // locked
    // The line goes into splash_memo even though no splash is showing. The about window finds it
    // there later, when its whole log is opened.
    d.SplashMemo(QStringLiteral("baza otwarta"));
    EXPECT_TRUE(d.splash_memo.last().endsWith(QStringLiteral(" baza otwarta")));
    HBX.CFG->A.dbg_lock_splash = false;

    d.SplashShow(false);
    THBX_D_SPLASH* s = HBX_D_SPLASH();
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->width(), 710);
    EXPECT_FALSE(s->XiButton1->isVisible());
    d.SplashMemo(QStringLiteral("konfiguracja"));
    EXPECT_TRUE(s->Memo1->toPlainText().contains(QStringLiteral("konfiguracja")));
    QImage pic(381, 129, QImage::Format_RGB32);
    pic.fill(QColor(30, 90, 160));
    d.SplashBmp(pic);
    Screenshot(s, QStringLiteral("splash"));
    s->tcount = 0; // as made
    d.SplashStartHide();
    // The timer handler is called directly, so the test does not wait for real ticks. Three calls
    // leave the window open, and the fourth closes it and stops the timer.
    for (int i = 0; i < 3; ++i)
        s->Timer1Timer();
    EXPECT_TRUE(s->isVisible());
    s->Timer1Timer(); // the fourth tick closes it
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(s->Timer1.isActive());
    d.SplashShow(false);
    d.SplashStartHide();
    s->Timer1Timer(); // shown again: the count is past the closing tick
    EXPECT_TRUE(s->isVisible());
    s->close();

    // With true the same window opens in its about form, 400 wide with a button, instead of the
    // 710 wide splash without one.
    d.SplashShow(true);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->width(), 400);
    EXPECT_TRUE(s->XiButton1->isVisible());
    Screenshot(s, QStringLiteral("about"));
    // ">>" stands inside the narrow window, its caption clear of its frame.
    EXPECT_TRUE(s->rect().contains(s->Label2->geometry()));
    EXPECT_TRUE(s->rect().contains(s->XiButton1->geometry()));
    EXPECT_FALSE(s->Label2->geometry().intersects(s->XiButton1->geometry()));
    EXPECT_TRUE(sight::CaptionFits(*s->Label2))
        << sight::NeedOf(*s->Label2) << " in " << sight::ContentsOf(*s->Label2).width();
    userinput::ClickButton(s->Label2); // ">>" shows the whole start log
    EXPECT_EQ(s->width(), 710);
    EXPECT_TRUE(s->Memo1->toPlainText().contains(QStringLiteral("baza otwarta")));
    d.SplashShow(true); // the about action toggles
    EXPECT_FALSE(s->isVisible());
}

} // namespace

namespace {

// A click through the window system, where a modal window blocks the windows it does not own.
bool ClickGetsThrough(QWidget* window, QPushButton* b) {
    // The click goes to the QWindow because Qt checks for a blocking modal window on that route;
    // sent to the widget, it would be delivered directly. The window must already be shown, or
    // windowHandle() may be null, and the position is converted from button to window coordinates.
    bool clicked = false;
    const auto c = QObject::connect(b, &QPushButton::clicked, [&] { clicked = true; });
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      b->mapTo(window, b->rect().center()));
    // The lambda refers to a local variable, so the connection must not outlive this call.
    QObject::disconnect(c);
    return clicked;
}

TEST_F(HelpWindows, HelpAnswersWhileAModalWindowIsOpenAndOutlivesIt) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    Write(folder + QStringLiteral("_h.ini"), "[h1]\nc=Pomoc\n");
    Write(folder + QStringLiteral("h1.txt"), "Pomoc w oknie");
    THBX_D_fHELP* h = HBX_D_fHELP();
    QWidget other;
    auto* otherButton = new QPushButton(QStringLiteral("inne"), &other);
    // Each flag starts with the value that would fail its check, so the test cannot pass if the
    // answer never runs.
    bool lent = false, helpClicked = false, otherClicked = true;
    Answer([&](QWidget* modal) {
        QString error;
        ASSERT_TRUE(h->ShowPage(folder, 1, &error));
        // While a modal window is open, the help becomes its child, because Qt lets input through
        // to windows that the modal one owns.
        lent = h->parentWidget() == modal;
        other.show();
        otherClicked = ClickGetsThrough(&other, otherButton); // the modal window blocks it
        helpClicked = ClickGetsThrough(h, h->XiButton1);      // but not the help
        // A second page is requested while the help already belongs to the modal window, which
        // must work as well.
        ASSERT_TRUE(h->ShowPage(folder, 1, &error));
        Key(Qt::Key_Return)(modal);
    });
    d.OK_Info(QStringLiteral("Okno modalne"));
    EXPECT_TRUE(lent);
    EXPECT_FALSE(otherClicked);
    EXPECT_TRUE(helpClicked);
    // The help stays open on the desktop after the modal window is gone.
    ASSERT_EQ(HBX_D_fHELP(), h);
    EXPECT_EQ(h->parentWidget(), nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_TRUE(h->isWindow());
    h->close();

    // The help viewer, opened while a modal window shows, is lent the same way.
    const QString page = dir.filePath(QStringLiteral("p.html"));
    Write(page, "<p>strona</p>");
    bool viewerLent = false;
    Answer([&](QWidget* modal) {
        HBX_D_HtmlHelpView()->Navigate(page, QStringLiteral("Pomoc z dysku"));
        viewerLent = HBX_D_HtmlHelpView()->parentWidget() == modal;
        Key(Qt::Key_Return)(modal);
    });
    d.OK_Info(QStringLiteral("Okno modalne"));
    EXPECT_TRUE(viewerLent);
    EXPECT_EQ(HBX_D_HtmlHelpView()->parentWidget(), nullptr);
    EXPECT_TRUE(HBX_D_HtmlHelpView()->isVisible());
    HBX_D_HtmlHelpView()->close();
}

TEST_F(HelpWindows, HelpViewerShowsLocalPagesOnly) {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("pomoc.html"));
    Write(page,
          "<h2>Pomoc</h2><p>Lista maszyn i <a href=\"https://help.example/x\">więcej</a></p>");
    // This is a reference to the facade's own help object, so the settings below take effect for
    // the real viewer and are replaced at the end.
    THtmlHelp& h = d.HHelp;
    h.local = true;
    h.disk_link = dir.path() + u'/';
    h.lt[3] = QStringLiteral("Pomoc.html");
    TRecordingShell shell;
    SetSystemShell(&shell);
    h.Go(3);
    THBX_D_HtmlHelpView* v = HBX_D_HtmlHelpView();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), page); // the lower-cased name exists
    EXPECT_EQ(v->Panel1->text(), QStringLiteral("Pomoc z dysku"));
    EXPECT_TRUE(v->WebBrowser1->toPlainText().contains(QStringLiteral("Lista maszyn")));
    Screenshot(v, QStringLiteral("helpviewer"));
    // A web link in a local page goes to the system shell and is not loaded in the viewer.
    userinput::ClickAnchor(v->WebBrowser1, QStringLiteral("https://help.example/x"));
    h.lt[4] = QStringLiteral("brak.html");
    // A missing local page still goes to the viewer, which shows the message in place of the
    // content.
    h.Go(4);
    EXPECT_TRUE(v->WebBrowser1->toPlainText().startsWith(QStringLiteral("Brak pliku ")));
    h.local = false;
    h.www_link = QStringLiteral("https://Help.Example/");
    // With local off, the same entry 3 becomes a web address and ends up at the shell, as the
    // second recorded entry.
    h.Go(3);
    SetSystemShell(nullptr);
    EXPECT_EQ(shell.opened, QStringList({QStringLiteral("url:https://help.example/x"),
                                         QStringLiteral("url:https://help.example/pomoc.html")}));
    v->close();
    // Assigning a fresh object clears the links and the mode, but also the Viewer callback, which
    // therefore has to be set again for later help calls.
    h = THtmlHelp();
    h.Viewer = [](const QString& a, const QString& s) { HBX_D_HtmlHelpView()->Navigate(a, s); };
}

} // namespace
