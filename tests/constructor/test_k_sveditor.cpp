// The supervisor editor on an embedded database: keys at their defaults leave nothing, its own
// keys are written or deleted, the input pickers fill their spins, pictures are refused by
// format and size or stored in cfg_graph and read once, and each of its six pages is pictured
// with the help buttons it shows.

#include "k_fixture.h"
#include "k_press.h"
#include "ui_driver.h"
#include "user_input.h"

#include "uHBXL_FIB.h"
#include "uMES_Info_Graph.h"
#include "uNADZORCA_EDIT.h"

#include <QtCore/QFile>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

#include <algorithm>

namespace {

using ktest::Screenshot;

// Opens editors on the fixture's plant and reads back what they stored.
class KSVEditor : public ktest::Fixture {
protected:
    // The number and the query go in before BuildForm, which loads the supervisor through them.
    std::unique_ptr<TNADZORCA_EDIT> Editor(int nr) {
        auto e = std::make_unique<TNADZORCA_EDIT>();
        e->nr = nr;
        e->query = &conn->q;
        e->BuildForm();
        return e;
    }
    // Answers a dash for a key that is not stored, so the tests can tell a deleted key from an
    // empty one.
    QString Key(int nr, const char* key) {
        return Stored().ReadString(QStringLiteral("V%1").arg(nr), QString::fromUtf8(key),
                                   QStringLiteral("-"));
    }
};

// Starts from a supervisor whose keys differ from the defaults, changes them through the controls
// and compares the stored section. A value back at its default must delete its key and not store
// the default.
TEST_F(KSVEditor, DefaultsLeaveNoKeyAndItsOwnKeysAreWrittenOrDeleted) {
    StorePlant(ktest::PlantLines() << QStringLiteral("[V2]") << QStringLiteral("use=1")
                                   << QStringLiteral("miconr=5") << QStringLiteral("ast1sv=1")
                                   << QStringLiteral("ingk=3") << QStringLiteral("mico=1"));
    auto e = Editor(2);
    EXPECT_EQ(e->ico_id, 5);
    EXPECT_EQ(e->ast[0], 1);
    // With mico=1 the supervisor shows its own picture, so the picture button is enabled and the
    // icon button is not; setting mico back to 0 frees the icon button.
    EXPECT_FALSE(e->btnIcon->isEnabled());
    EXPECT_TRUE(e->btnGraph->isEnabled());
    // Back to the defaults, a model and chart assistant chosen, the chart supervisor cleared.
    ktest::TypeNumber(*e, QStringLiteral("ingk"), 1);
    ktest::PickItem(*e, QStringLiteral("mico"), 0);
    EXPECT_TRUE(e->btnIcon->isEnabled());
    TK_WF.openers.ikona_maszyny = [] { return int32_t(1); };
    // A click reaches a button on the visible page only, so its page is brought up first.
    ASSERT_TRUE(ktest::ShowPageOf(*e, e->btnIcon));
    userinput::ClickButton(e->btnIcon);
    // Icon 1 is the default, which is why miconr is expected to be gone after saving although an
    // icon was picked.
    EXPECT_EQ(e->ico_id, 1);
    // Field 0 belongs to ast1sv and field 3 to ast2as: the first is emptied and its key deleted,
    // the other is filled with 7 and its key written.
    ktest::PressBeside(e->astEdit[0], QStringLiteral("X"));
    EXPECT_TRUE(e->astEdit[0]->text().isEmpty());
    TK_WF.openers.GetASId = [] { return int32_t(7); };
    ktest::PressBeside(e->astEdit[3], QStringLiteral("..."));
    TK_WF.openers.lista_modeli_get = [] { return int32_t(9); };
    ktest::PressBeside(e->MultiEdit_model, QStringLiteral("..."));
    EXPECT_TRUE(e->MultiEdit_model->text().startsWith(QStringLiteral("9  ")));
    ktest::TypeKeyText(*e, QStringLiteral("name"), QStringLiteral("Tłok"));
    ktest::PickItem(*e, QStringLiteral("maila2"), 6);
    ktest::TypeNumber(*e, QStringLiteral("fton"), 12);
    ASSERT_TRUE(ktest::PressOK(*e));
    EXPECT_EQ(e->result(), THBX_Dialog::kAccepted);
    struct Case {
        const char* key;
        const char* value;
    };
    // A dash means that the key must be absent. The use key was not touched and has to survive the
    // save, while mailg1 was neither stored nor changed and must not appear.
    for (const Case& c : {Case{"ingk", "-"},
                          {"mico", "-"},
                          {"miconr", "-"},
                          {"ast1sv", "-"},
                          {"ast2as", "7"},
                          {"model", "9"},
                          {"name", "Tłok"},
                          {"maila2", "6"},
                          {"fton", "12"},
                          {"use", "1"},
                          {"mailg1", "-"}})
        EXPECT_EQ(Key(2, c.key), QString::fromUtf8(c.value)) << c.key;
    // Saving also has to refresh the configuration in memory. Mail entries count from 0 there, so
    // maila2 is found at index 1.
    EXPECT_EQ(cfg_sv[2].modelov.top_on, 12);
    EXPECT_EQ(cfg_sv[2].mail[1].mode, 6);
}

TEST_F(KSVEditor, TheInputPickersFillTheirSpinsAndCancelLeavesThem) {
    int asked = 0;
    // Answers 33 for supervisor 1 on concentrator 4 and 0, a cancel, for anything else. The
    // counter shows that the picker was really opened even when no value changes.
    TK_WF.openers.GKIN_Input = [&asked](int32_t nrsv, int32_t gk) {
        ++asked;
        return nrsv == 1 && gk == 4 ? 33 : 0;
    };
    auto e = Editor(1);
    // The spin the picker fills, after a click on its "..." button.
    auto pick = [&e](const char* key) {
        // The assertion returns from this lambda alone, so the test goes on with the next key when
        // a spin is missing.
        QAbstractSpinBox* spin = ktest::KeyControl<QAbstractSpinBox>(*e, QLatin1String(key));
        ASSERT_NE(spin, nullptr);
        ktest::PressBeside(spin, QStringLiteral("..."));
    };
    // The concentrator is typed but not saved, so a 33 below proves that the pickers are given the
    // value on the form and not the stored one.
    ktest::TypeNumber(*e, QStringLiteral("ingk"), 4);
    for (const char* k : {"ing", "ina", "ipt2", "ain5", "ainR"}) {
        pick(k);
        EXPECT_EQ(e->Value(QLatin1String(k)).number, 33) << k;
        EXPECT_EQ(ktest::KeyControl<QAbstractSpinBox>(*e, QLatin1String(k))->text(),
                  QStringLiteral("33"))
            << k;
    }
    ktest::TypeNumber(*e, QStringLiteral("ingk"), 2);
    pick("ing");
    EXPECT_EQ(e->Value(QStringLiteral("ing")).number, 33);
    // Five pickers filled plus the cancelled one make six calls.
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(e->gcfg->CFGSV.we.weG, 33); // the diagram follows
    ktest::Press(*e, QStringLiteral("Anuluj"));
    // Cancelling drops the picked inputs: the key was absent before and still is.
    EXPECT_EQ(Key(1, "ing"), QStringLiteral("-"));
}

// The buttons that open the shared windows, each for this supervisor or its model.
TEST_F(KSVEditor, TheCardThePrintoutAndTheModelEditorOpenFromTheirButtons) {
    // The openers write down what they were called with, so one text comparison checks both which
    // window opened and for which number. The model editor must receive the supervisor's model, 3,
    // and not its own number.
    QStringList opened;
    TK_WF.openers.sv_info_edit = [&](int32_t nrsv) {
        opened << QStringLiteral("card %1").arg(nrsv);
    };
    TK_WF.openers.GKIN_doc = [&] { opened << QStringLiteral("printout"); };
    TK_WF.openers.model_editor = [&](int32_t nr, int32_t mode) {
        opened << QStringLiteral("model %1 mode %2").arg(nr).arg(mode);
        return false;
    };
    auto e = Editor(1);
    const struct {
        const char* button;
        const char* window;
    } cases[] = {{"Karta Informacyjna", "card 1"},
                 {"Koncentratory IN", "printout"},
                 {"Edytor", "model 3 mode 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton* b = nullptr;
        for (QPushButton* p : e->findChildren<QPushButton*>())
            if (p->text() == QString::fromUtf8(c.button))
                b = p;
        // The button is found by its caption, and a missing one ends the test before it is
        // clicked.
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(ktest::ShowPageOf(*e, b));
        // Emptied just before the click, so the comparison also fails when a click opens a second
        // window.
        opened.clear();
        userinput::ClickButton(b);
        EXPECT_EQ(opened, QStringList{QString::fromUtf8(c.window)});
    }
}

// A picture is checked for its format and its size, and an accepted one goes into the database at
// once, without waiting for OK.
TEST_F(KSVEditor, PicturesAreRefusedByFormatAndSizeOrStoredAtOnce) {
    const QString dir = home_->path();
    // Exactly the largest size allowed, 191 x 100, so the limit itself has to be accepted.
    QImage(TNADZORCA_EDIT::kMaxPictureWidth, TNADZORCA_EDIT::kMaxPictureHeight,
           QImage::Format_RGB32)
        .save(dir + QStringLiteral("/ok.bmp"));
    // One pixel too wide and far below the height limit, so the width alone is the reason for the
    // refusal.
    QImage big(TNADZORCA_EDIT::kMaxPictureWidth + 1, 10, QImage::Format_RGB32);
    big.fill(Qt::red);
    big.save(dir + QStringLiteral("/big.bmp"));
    // A picture Qt reads but that is no bitmap, under a bitmap's name and under its own.
    QImage(20, 20, QImage::Format_RGB32).save(dir + QStringLiteral("/photo.png"), "PNG");
    QFile::copy(dir + QStringLiteral("/photo.png"), dir + QStringLiteral("/photo.bmp"));
    QFile text(dir + QStringLiteral("/text.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    auto e = Editor(1);
    ktest::PickItem(*e, QStringLiteral("mico"), 1);
    EXPECT_TRUE(e->Image_sv->pixmap().isNull()); // no picture stored yet
    struct Case {
        const char* file;
        bool stored;
        const char* message;
    };
    const Case cases[] = {
        {"text.bmp", false, "Plik nie jest rysunkiem w formacie BMP !"},
        {"photo.png", false, "Plik nie jest rysunkiem w formacie BMP !"},
        {"photo.bmp", false, "Plik nie jest rysunkiem w formacie BMP !"},
        {"big.bmp", false, "Maksymalny rozmiar grafiki 191 x 100 pixeli !"},
        {"missing.bmp", false, "Plik nie jest rysunkiem w formacie BMP !"},
        {"ok.bmp", true, ""},
    };
    ASSERT_TRUE(ktest::ShowPageOf(*e, e->btnGraph));
    // The accepted picture comes last: until then the image must stay empty, which shows that no
    // refused file got through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialog->stops.clear();
        const QString path = dir + u'/' + QLatin1String(c.file);
        if (QFile::exists(path)) {
            // Picked in the file dialog that "zmień grafikę" opens.
            ui_driver::Answer(ui_driver::ChooseFile(path));
            // The answer is prepared before the click, because the click does not return until the
            // file dialog is closed.
            userinput::ClickButton(e->btnGraph);
            EXPECT_TRUE(ui_driver::AllAnswered());
        } else {
            // The file dialog picks no missing file; one gone after the pick is the program's
            // own call.
            EXPECT_FALSE(e->Grafika(path));
        }
        // With no message value(0) gives an empty string, which is what the accepted file expects.
        EXPECT_EQ(dialog->stops.value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(!e->Image_sv->pixmap().isNull(), c.stored);
    }
    // The picture is read once; keystrokes redraw the diagram without reading it again.
    const int reads = e->pictureReads;
    EXPECT_LE(reads, 1);
    QLineEdit* name = ktest::KeyControl<QLineEdit>(*e, QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    // Five keystrokes redraw the diagram, and the read counter must stay where it was before them.
    userinput::ClickAndType(name, QStringLiteral("xxxxx"));
    EXPECT_EQ(e->Value(QStringLiteral("name")).text, QStringLiteral("xxxxx"));
    EXPECT_EQ(e->pictureReads, reads);
    EXPECT_EQ(e->Image_sv->pixmap().size(), QSize(191, 100));
    ktest::Press(*e, QStringLiteral("Anuluj")); // the picture stays
    QByteArray bytes;
    // Read straight from the database after cancelling, so it proves that cancelling the form does
    // not take the picture back.
    ASSERT_TRUE(
        myFib.GetBlob(&conn->q, 1, QStringLiteral("cfg_graph"), QStringLiteral("g"), bytes));
    const QImage stored = QImage::fromData(bytes);
    EXPECT_EQ(stored.size(), QSize(191, 100));
}

// Goes through the pages as a user would, pictures them and collects the help numbers that their
// visible buttons open.
TEST_F(KSVEditor, EachPageIsPicturedWithItsHelpButtons) {
    auto e = Editor(1);
    e->resize(1300, 760);
    QList<int> shown;
    e->show();
    QApplication::processEvents();
    for (int p = 0; p < 6; ++p) {
        userinput::ClickCell(e->list, p, 0);
        Screenshot(e.get(), QStringLiteral("TNADZORCA_EDIT_%1").arg(p + 1));
        // The help buttons a person sees on this page open its mini-help pages.
        for (QPushButton* b : e->pages->widget(p)->findChildren<QPushButton*>()) {
            if (b->text() != QStringLiteral("?") || !b->isVisible() ||
                b->objectName() == QStringLiteral("help101"))
                continue;
            // Emptied before the click, so that exactly one help page per button is accepted.
            dialog->helps.clear();
            userinput::ClickButton(b);
            ASSERT_EQ(dialog->helps.size(), 1);
            shown << dialog->helps.at(0);
        }
    }
    // The loop above has the number of pages written in, so a page added to the list fails here
    // until it is visited too.
    EXPECT_EQ(e->list->count(), 6);
    // Sorting takes the order of the buttons on the pages out of the comparison. A help page
    // opened from two buttons would appear twice and fail it.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<int>{22, 23, 24, 25, 26, 27, 28, 29}));
}

} // namespace
