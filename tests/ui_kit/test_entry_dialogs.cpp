// The value and text entry dialogs driven through their windows: calculators, password,
// text entry, on-screen keyboard, bar code, memo, check list and the ini editor.

#include "faces_elsewhere.h"
#include "hbx_program_face.h"
#include "thbx_dialog_window.h"
#include "thbx_htmlabel.h"
#include "thbx_htmlitemdelegate.h"
#include "uHBX_CORE.h"
#include "uHBX_D_CALC.h"
#include "uHBX_D_CheckList.h"
#include "uHBX_D_INIEdit.h"
#include "uHBX_D_TKEY.h"

#include "ui_driver.h"
#include "user_input.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// The fixture holds a reference to the facade and does not own it. Nothing here resets its state,
// so a test that changes a setting or the check list record must allow for values left by others.
class Entry : public ::testing::Test {
protected:
    Entry() : d(Facade()) {}
    void TearDown() override { EXPECT_TRUE(AllAnswered()); }
    THBX_DialogWindow& d;
};

// Presses the calculator keys (captions separated by blanks), notes the display, then runs
// the closing step.
std::function<void(QWidget*)> CalcKeys(const QString& keys, QString* display,
                                       std::function<void(QWidget*)> close) {
    // Everything is captured by value, but display is a pointer, so the string behind it must
    // outlive the dialog. It may be null when the shown text does not matter.
    return [=](QWidget* w) {
        auto* c = qobject_cast<THBX_D_CALC*>(w);
        ASSERT_NE(c, nullptr);
        for (QString k : keys.split(u' ', Qt::SkipEmptyParts)) {
            // The button's caption contains blanks, which separate keys here, so the short form
            // "+-" is turned into it after splitting.
            if (k == QLatin1String("+-"))
                k = QStringLiteral("- / +");
            QPushButton* b = c->KeyButton(k);
            ASSERT_NE(b, nullptr) << k.toStdString();
            userinput::ClickButton(b);
        }
        // Read before the closing step, because close may end the dialog.
        if (display)
            *display = c->Entry->text();
        close(w);
    };
}

// The big flag selects the dialog and also the name of its screenshot. The display and the
// returned value are checked separately.
struct CalcCase {
    const char* name;
    bool big;
    const char* keys;
    const char* display;
    double result;
};

// Each case starts from 12. In the small calculator 12 is already the total, so "7 =" gives 12 + 7
// = 19 and +1 gives 13. In the large one it is only shown: +1 counts from 0, while an operator
// takes it over, so "+ 3 =" gives 15. AC clears it before the last case.
const CalcCase kCalc[] = {
    {"small: a typed number replaces the start", false, "7", "7", 7},
    {"small: the start is the running total", false, "7 =", "19", 19},
    {"small: +1 from the start", false, "+1", "13", 13},
    {"large: +1 starts from 0", true, "+1", "1", 1},
    {"large: an operator takes the shown start", true, "+ 3 =", "15", 15},
    {"large: sign and dot", true, "AC 2 . 5 +-", "-2.5", -2.5},
};

TEST_F(Entry, CalculatorKeys) {
    for (const CalcCase& c : kCalc) {
        SCOPED_TRACE(c.name);
        QString shown;
        Answer(CalcKeys(QString::fromLatin1(c.keys), &shown, Click("XiButton1")),
               c.big ? QStringLiteral("calc_big") : QStringLiteral("calc_small"));
        const double v = c.big ? d.bigCalcFloat(QStringLiteral("Ilość"), 12)
                               : d.MiniCalc(QStringLiteral("Ilość"), 12);
        EXPECT_EQ(shown, QString::fromLatin1(c.display));
        EXPECT_DOUBLE_EQ(v, c.result);
    }
}

TEST_F(Entry, LargeCalculatorKeyboard) {
    QString shown;
    Answer([&](QWidget* w) {
        auto* c = static_cast<THBX_D_CALC*>(w);
        QTest::keyClicks(w, QStringLiteral("4*2"));
        shown = c->Entry->text();
        // Backspace clears the whole entry to 0 instead of removing the last digit; otherwise a 4
        // would be left.
        QTest::keyClick(w, Qt::Key_Backspace);
        EXPECT_EQ(c->Entry->text(), QStringLiteral("0"));
        // Return accepts the entry as shown. The pending addition is not carried out, so the
        // result is 1 and not 10.
        QTest::keyClicks(w, QStringLiteral("9+1"));
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_DOUBLE_EQ(d.bigCalcFloat(QStringLiteral("x"), 3), 1);
    EXPECT_EQ(shown, QStringLiteral("42")); // the asterisk does nothing
}

TEST_F(Entry, IntegerCalculatorRoundsHalfToEven) {
    Answer(Click("XiButton2"));
    EXPECT_EQ(d.bigCalcInt(QStringLiteral("x"), 5), 5); // cancelled
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Cancelling returns the
    // start value.
    Answer(CalcKeys(QStringLiteral("AC 2 . 5"), nullptr, Click("XiButton1")));
    EXPECT_EQ(d.bigCalcInt(QStringLiteral("x"), 5), 2);
    Answer(CalcKeys(QStringLiteral("AC 3 . 5"), nullptr, Click("XiButton1")));
    EXPECT_EQ(d.bigCalcInt(QStringLiteral("x"), 5), 4);
    // Eleven nines do not fit a 32-bit integer, so the start value 5 comes back, the same answer
    // as for a cancel.
    Answer(CalcKeys(QStringLiteral("AC 9 9 9 9 9 9 9 9 9 9 9"), nullptr, Click("XiButton1")));
    EXPECT_EQ(d.bigCalcInt(QStringLiteral("x"), 5), 5); // beyond the integer range
    // AC has already replaced the start value 8 by a total of 0, and that is what the unreadable
    // dot falls back on.
    Answer(CalcKeys(QStringLiteral("AC ."), nullptr, Click("XiButton1")));
    EXPECT_DOUBLE_EQ(d.MiniCalc(QStringLiteral("x"), 8), 0); // "." alone keeps the total
}

TEST_F(Entry, PasswordIsUpperCasedAndMasked) {
    bool masked = false;
    Answer(
        [&](QWidget* w) {
            auto* e = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            QTest::keyClicks(e, QStringLiteral("tajne1"));
            // The echo mode hides the text and the style sheet sets the character shown in its
            // place, so both are needed for the mask to look right.
            masked = e->echoMode() == QLineEdit::Password &&
                     e->styleSheet().contains(QStringLiteral("lineedit-password-character: 35"));
            Key(Qt::Key_Return)(w);
        },
        QStringLiteral("password"));
    EXPECT_EQ(d.GetPassword(), QStringLiteral("TAJNE1"));
    EXPECT_TRUE(masked);
    Answer(Key(Qt::Key_Escape));
    // A cancelled password is an empty string, so the caller can't tell it from an empty entry by
    // the result alone.
    EXPECT_EQ(d.GetPassword(), QString());
    Answer([](QWidget* w) {
        auto* l = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"));
        ASSERT_NE(l, nullptr);
        // A translated caption may carry a link; a click on it cancels.
        l->SetHTML(QStringLiteral("<a href=\"x\">Podaj</a> hasło"));
        userinput::ClickAnchor(l, QStringLiteral("x"));
    });
    EXPECT_EQ(d.GetPassword(), QString());
}

TEST_F(Entry, NewPasswordMustMatch) {
    QString warning;
    // Three answers are queued for a single call and used in order: the first try with two
    // different texts, the warning it raises, and the second try in the same password window.
    Answer(
        [](QWidget* w) {
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")),
                             QStringLiteral("abcd"));
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit2")),
                             QStringLiteral("abce"));
            Click("XiButton1")(w);
        },
        QStringLiteral("password_new"));
    Answer([&](QWidget* w) { // the warning, over the still open dialog
        warning = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    Answer([](QWidget* pass) {
        auto* e2 = pass->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        ASSERT_NE(e2, nullptr);
        // Only the second field is cleared and typed again; the first still holds "abcd" from the
        // first try, so the two now match.
        e2->clear();
        QTest::keyClicks(e2, QStringLiteral("abcd"));
        Click("XiButton1")(pass);
    });
    EXPECT_EQ(d.GetNewPassword(), QStringLiteral("ABCD"));
    EXPECT_FALSE(warning.isEmpty());
}

TEST_F(Entry, TextEntry) {
    Answer(
        [](QWidget* w) {
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")),
                             QStringLiteral("a-b.c"));
            Key(Qt::Key_Return)(w);
        },
        QStringLiteral("gettext"));
    // The last argument asks for the text without punctuation: "a-b.c" becomes "abc" with true,
    // while "a-b" stays whole with false below.
    EXPECT_EQ(d.GetText(QString(), QStringLiteral("Nazwa <b>grupy</b>"), 20, true),
              QStringLiteral("abc"));
    Answer([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("a-b"));
        Click("XiButton1")(w);
    });
    EXPECT_EQ(d.GetText(QString(), QStringLiteral("x"), 20, false), QStringLiteral("a-b"));
    Answer([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("zzz"));
        Key(Qt::Key_Escape)(w);
    });
    // Escape gives back the text passed in, not an empty string, so what was typed before is
    // dropped without losing the old value.
    EXPECT_EQ(d.GetText(QStringLiteral("start"), QStringLiteral("x"), 20, false),
              QStringLiteral("start"));
    Answer([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")),
                         QStringLiteral("123456"));
        Key(Qt::Key_Return)(w);
    });
    // The limit of 4 applies while typing: the first four characters stay and the rest are
    // refused.
    EXPECT_EQ(d.GetText(QString(), QStringLiteral("x"), 4, false), QStringLiteral("1234"));
}

TEST_F(Entry, TouchKeyboard) {
    // Starts as true so that the later check for false also proves that the answer ran.
    bool masked = true;
    Answer(
        [&](QWidget* w) {
            auto* k = static_cast<THBX_D_TKEY*>(w);
            // Buttons are found by caption. "Spacja" is the key for the blank, seen between Ł and
            // Ć in the result.
            for (const char* c : {"Z", "A", "Ż", "Ó", "Ł", "Spacja", "Ć"})
                userinput::ClickButton(k->KeyButton(QString::fromUtf8(c)));
            masked = k->Edit1->echoMode() == QLineEdit::Password;
            Click("XiButton1")(w);
        },
        QStringLiteral("touchkey"));
    EXPECT_EQ(d.GetTouchKey(QStringLiteral("Podaj nazwę"), false), QString::fromUtf8("ZAŻÓŁ Ć"));
    EXPECT_FALSE(masked);

    // The mask is asked for by this flag, not by the prompt. The call clears it, so it has to be
    // set again before each password.
    d.touch_key_pass = true;
    Answer([&](QWidget* w) {
        auto* k = static_cast<THBX_D_TKEY*>(w);
        userinput::ClickButton(k->KeyButton(QStringLiteral("1")));
        masked = k->Edit1->echoMode() == QLineEdit::Password;
        Key(Qt::Key_Return)(w);
    });
    EXPECT_EQ(d.GetTouchKey(QStringLiteral("Podaj Hasło"), true), QStringLiteral("1"));
    EXPECT_TRUE(masked);
    EXPECT_FALSE(d.touch_key_pass); // one shot

    Answer([](QWidget* w) {
        userinput::ClickButton(static_cast<THBX_D_TKEY*>(w)->KeyButton(QStringLiteral("Q")));
        Click("XiButton2")(w);
    });
    EXPECT_EQ(d.GetTouchKey(QStringLiteral("x"), false), QString());
}

TEST_F(Entry, BarCode) {
    Answer(
        [](QWidget* w) {
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")),
                             QStringLiteral("5901234123457"));
            Key(Qt::Key_Return)(w);
        },
        QStringLiteral("barcode"));
    EXPECT_EQ(d.GetBarCode(QStringLiteral("Zeskanuj kod")), QStringLiteral("5901234123457"));
    // Escape drops what was typed and gives an empty string.
    Answer([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("1"));
        Key(Qt::Key_Escape)(w);
    });
    EXPECT_EQ(d.GetBarCode(QStringLiteral("x")), QString());
}

// The entry fields ask for their sizes of the face that stands for "Arial": Liberation Sans,
// the symbols in DejaVu Sans behind it, whatever face a machine gives "Arial".
TEST_F(Entry, TheFieldsDrawInTheirSizesOfTheProgramFace) {
    // The entry call is kept as a function so that the answer can be queued before it opens the
    // window.
    struct Case {
        const char* dialog;
        int pixels;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"text entry", 13, [&] { d.GetText(QString(), QStringLiteral("x"), 20, false); }},
        {"password", 19, [&] { d.GetPassword(); }},
        {"touch keyboard", 26, [&] { d.GetTouchKey(QStringLiteral("x"), false); }},
        {"bar code", 16, [&] { d.GetBarCode(QStringLiteral("x")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QStringList families;
        int pixels = 0;
        Answer([&](QWidget* w) {
            auto* e = w->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            ASSERT_NE(e, nullptr);
            // The families are what the field asks for, whereas QFontInfo gives the size really
            // used after the font has been matched. Both are taken while the field exists.
            families = e->font().families();
            pixels = QFontInfo(e->font()).pixelSize();
            Key(Qt::Key_Escape)(w);
        });
        c.open();
        EXPECT_EQ(families, HBX_Families(THBX_Face::Sans));
        EXPECT_EQ(pixels, c.pixels);
    }
}

TEST_F(Entry, CheckList) {
    Tcheck_list_set& s = d.check_list_set;
    // The record belongs to the facade, so it is put back to its defaults first; ticks and names
    // from an earlier use would otherwise show up here.
    s = Tcheck_list_set();
    // count holds the index of the last row, not the number of rows: with 2 the list shows rows 0,
    // 1 and 2.
    s.count = 2;
    s.windowname = QStringLiteral("Maszyny");
    s.htmltxt = QStringLiteral("<b>Wybierz maszyny</b>");
    s.names[0] = QStringLiteral("<b>M1</b> prasa");
    s.names[1] = QStringLiteral("M2 tokarka");
    s.names[2] = QStringLiteral("M3 frezarka");
    s.ch[0] = true;
    s.ch[2] = true;
    s.tags[1] = 77;
    QList<bool> shown;
    Answer(
        [&](QWidget* w) {
            auto* l = w->findChild<QListWidget*>(QStringLiteral("HTMLCheckList1"));
            for (int i = 0; i < l->count(); ++i)
                shown.append(l->item(i)->checkState() == Qt::Checked);
            userinput::ClickCell(l, 0, 0); // the row, then Space ticks or unticks it
            QTest::keyClick(l, Qt::Key_Space);
            Click("XiButton2")(w);
        },
        QStringLiteral("checklist"));
    // Row 0 was unticked in the window and then cancelled, so the record must still have it
    // ticked. Changes reach it only through the OK button.
    EXPECT_FALSE(d.CheckList(400, 300));
    EXPECT_EQ(shown, QList<bool>({true, false, true}));
    EXPECT_TRUE(s.ch[0]);
    EXPECT_FALSE(s.accept);
    Answer([](QWidget* w) {
        auto* l = w->findChild<QListWidget*>(QStringLiteral("HTMLCheckList1"));
        EXPECT_EQ(l->item(0)->text(), QStringLiteral("<b>M1</b> prasa")); // drawn marked up
        EXPECT_TRUE(qobject_cast<THBX_HTMLItemDelegate*>(l->itemDelegate()));
        // Space flips each row: row 0 goes from ticked to clear and row 1 from clear to ticked.
        // The caller's tag on row 1 has to come through unchanged.
        for (int row : {0, 1}) {
            userinput::ClickCell(l, row, 0);
            QTest::keyClick(l, Qt::Key_Space);
        }
        Click("XiButton1")(w);
    });
    EXPECT_TRUE(d.CheckList(400, 300));
    EXPECT_TRUE(s.accept);
    EXPECT_FALSE(s.ch[0]);
    EXPECT_TRUE(s.ch[1]);
    EXPECT_EQ(s.tags[1], 77);
}

TEST_F(Entry, MemoWindows) {
    Answer(
        [](QWidget* w) {
            auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
            EXPECT_FALSE(m->isReadOnly());
            m->appendPlainText(QStringLiteral("end"));
            Click("XiButton1")(w);
        },
        QStringLiteral("memo_edit"));
    // Lines come back joined by a single line feed with none added at the end.
    EXPECT_EQ(d.StringListEdit(QStringLiteral("Skrypt"), QStringLiteral("begin"), true, 500, 300),
              QStringLiteral("begin\nend"));
    // Cancel gives an empty string and not the text passed in, so a caller must not store the
    // result without checking it.
    Answer(Click("XiButton2"));
    EXPECT_EQ(d.StringListEdit(QStringLiteral("x"), QStringLiteral("a"), false, 500, 300),
              QString());

    QTemporaryDir dir;
    // The folder exists but the file does not, so the viewer shows a stop box with the path and
    // opens no memo.
    const QString missing = dir.filePath(QStringLiteral("brak.txt"));
    QString stop;
    Answer([&](QWidget* w) {
        stop = w->findChild<THBX_HTMLabel*>(QStringLiteral("HTMLabel1"))->HTML();
        Key(Qt::Key_Return)(w);
    });
    d.TextFileView(QStringLiteral("Log"), missing);
    EXPECT_EQ(stop, QStringLiteral("Brak pliku ") + missing);

    const QString path = dir.filePath(QStringLiteral("log.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("linia 1\nlinia 2\n");
    // Closing writes the buffered text to disk; without it the viewer could find an empty file.
    f.close();
    Answer(
        [](QWidget* w) {
            auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
            EXPECT_TRUE(m->isReadOnly());
            EXPECT_TRUE(m->toPlainText().startsWith(QStringLiteral("linia 1")));
            // In viewing mode there is nothing to cancel, so the second button is hidden and the
            // memo is read-only.
            EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("XiButton2"))->isVisible());
            Click("XiButton1")(w);
        },
        QStringLiteral("memo_view"));
    d.TextFileView(QStringLiteral("Log"), path);
}

// Gives the raw bytes, so encoding and line ends can be compared exactly. A file that can't be
// opened looks the same as an empty one.
QByteArray ReadAll(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(Entry, IniEditorMissingFile) {
    bool enabled = true;
    QString name;
    Answer([&](QWidget* w) {
        // With no file the OK button is disabled and the name field shows the message, so the
        // window can only be left without saving and the call returns false.
        enabled = w->findChild<QPushButton*>(QStringLiteral("XiButton1"))->isEnabled();
        name = w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
        Click("XiButton2")(w);
    });
    EXPECT_FALSE(d.IniEditor(QStringLiteral("serwer.ini"), QStringLiteral("/nie/ma/pliku.ini")));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(name, QStringLiteral("Brak pliku"));
}

TEST_F(Entry, IniEditorKeepsModeEncodingLineEndsAndUntouchedLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("serwer.ini"));
    // Windows-1250 ("ł" is 0xB3), LF line ends, a line with trailing blanks.
    const QByteArray original =
        "[sql]\nbaza=C:\\dane  \n; komentarz \xB3\n[mail1]\nServerPort=25\n";
    {
        // The block closes the file, and so writes it out, before its mode is changed and the
        // editor reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    // A mode other than the usual default, so the check at the end notices if saving replaces the
    // file without carrying its permissions over.
    ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0600), 0);
    Answer(
        [](QWidget* w) {
            auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
            QString t = m->toPlainText();
            EXPECT_TRUE(t.contains(QString::fromUtf8("komentarz ł")));
            // The new letter ż has to be saved as the single byte 0xBF of Windows-1250. Saving as
            // UTF-8 would write two bytes and also change the comment line, which was not edited.
            t.replace(QStringLiteral("ServerPort=25"), QString::fromUtf8("ServerPort=587 ż"));
            m->setPlainText(t);
            Click("XiButton1")(w);
        },
        QStringLiteral("inieditor"));
    Answer(Key(Qt::Key_Return)); // "Zapisać zmiany w pliku ini ?"
    EXPECT_TRUE(d.IniEditor(QStringLiteral("<b>serwer.ini</b>"), path));
    // Comparing the whole file shows that the blanks after "dane" and the old 0xB3 byte survive,
    // and that only the edited line differs.
    EXPECT_EQ(
        ReadAll(path),
        QByteArray("[sql]\nbaza=C:\\dane  \n; komentarz \xB3\n[mail1]\nServerPort=587 \xBF\n"));
    struct stat st {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Declining to save still closes with OK and leaves the file alone.
    Answer([](QWidget* w) {
        w->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"))->appendPlainText("x=1");
        Click("XiButton1")(w);
    });
    // Answers the question about saving with no. The true result therefore means that the editor
    // was closed with OK, not that anything was written.
    Answer(Key(Qt::Key_Escape));
    const QByteArray before = ReadAll(path);
    EXPECT_TRUE(d.IniEditor(QStringLiteral("x"), path));
    EXPECT_EQ(ReadAll(path), before);
}

// The INI editor draws the file in Liberation Mono, the face of Courier New's metrics, also on a
// machine whose fontconfig gives "Courier New" another face.
TEST_F(Entry, TheIniEditorDrawsInTheMonoFaceWhereverCourierNewGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("serwer.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[sql]\nbaza=C:\\dane\n");
    }
    QStringList faces;
    {
        // The changed font setup lasts as long as this object, so the dialog has to be opened and
        // its faces collected inside the block.
        const TFacesElsewhere elsewhere;
        // Skipped rather than failed, since without fontconfig the faces can't be determined.
        if (!elsewhere.Ready())
            GTEST_SKIP() << "no fontconfig here to give a face's file";
        Answer([&](QWidget* w) {
            auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("AdvMemo1"));
            faces = FacesDrawing(m->font(), m->toPlainText());
            Click("XiButton2")(w);
        });
        d.IniEditor(QStringLiteral("serwer.ini"), path);
    }
    EXPECT_EQ(faces, QStringList{QStringLiteral("Liberation Mono")});
}

TEST(IniEditText, Utf8BomAndCrlfRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // A UTF-8 byte order mark, CRLF line ends, ł as two bytes, and a last line without a line end:
    // each is a detail that saving could lose.
    const QByteArray original = "\xEF\xBB\xBF[a]\r\nk=\xC5\x82\r\nend=1";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
    f.close();
    TIniEditText t;
    ASSERT_TRUE(t.Load(path));
    EXPECT_EQ(t.encoding, TIniEditText::TEncoding::Utf8Bom);
    EXPECT_EQ(t.lineEnd, QByteArray("\r\n"));
    EXPECT_FALSE(t.finalNewline);
    // Text that was not edited has to encode to the very same bytes, including the mark at the
    // front and the missing final line end.
    EXPECT_EQ(t.Encode(t.Text()), original);
    // The line feed of the edited text is turned into the file's own CRLF, and no line end is
    // added after the new last line.
    EXPECT_EQ(t.Encode(t.Text() + QStringLiteral("\nnew=2")), original + QByteArray("\r\nnew=2"));
    EXPECT_FALSE(t.Load(dir.filePath(QStringLiteral("none.ini"))));
}

} // namespace
