// The machine information card on an embedded database: a card loaded and stored, a machine
// whose row is missing gets one, a refused save keeps the window with its error, and the
// header escapes the machine's name.

#include "k_fixture.h"
#include "k_press.h"

#include "thbx_htmlabel.h"
#include "uHBXL_FIB.h"
#include "uNadzorca_Kinfo_edit.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

namespace {

using ktest::Screenshot;

// Checks the card window from both sides: what its fields show after loading, and what the table
// holds after OK. SetUp puts the shared table into a known state before each test, Card opens the
// window on the fixture's connection, and Field reads a column straight from the database, so a
// save is judged without trusting the window.
class KKinfo : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        // The name carries markup on purpose: the header test expects it back as text, not as a
        // tag.
        StorePlant(ktest::PlantLines() << QStringLiteral("[V3]") << QStringLiteral("use=1")
                                       << QStringLiteral("name=Prasa <b>"));
        // The database is shared by the suite: row 3 starts empty, row 4 is missing.
        ASSERT_TRUE(
            FIB_Execute(&conn->q,
                        {QStringLiteral("delete from SV_KINFO where id in (3, 4)"), {}, true})
                .IsEmpty());
        ASSERT_TRUE(FIB_Execute(&conn->q,
                                {QStringLiteral("insert into SV_KINFO (id) values (3)"), {}, true})
                        .IsEmpty());
    }
    // The machine number and the database must be set before FormActivate, which is called by hand
    // because the window isn't shown here and which fills the fields from them. The caller owns
    // the window, which borrows the fixture's connection and so must go before it.
    std::unique_ptr<TNadzorca_Kinfo_edit> Card(int nr) {
        auto w = std::make_unique<TNadzorca_Kinfo_edit>();
        w->nrsv = nr;
        w->db = &conn->db;
        w->FormActivate();
        return w;
    }
    // Returns "-" when the machine has no row, so a missing row can't pass for an empty column.
    QString Field(int nr, const char* f) {
        EXPECT_TRUE(
            FIB_Execute(&conn->q, {QStringLiteral("select * from SV_KINFO where id = :id"), {nr}})
                .IsEmpty());
        return conn->q.RecordCount() ? conn->q.FieldByName(QLatin1String(f)).AsString()
                                     : QStringLiteral("-");
    }
};

TEST_F(KKinfo, ACardIsStoredAndReadBackAndAMissingRowIsMade) {
    ASSERT_TRUE(
        FIB_Execute(&conn->q, {QStringLiteral("delete from SV_KINFO where id = 4"), {}, true})
            .IsEmpty());
    for (int nr : {3, 4}) {
        SCOPED_TRACE(nr);
        auto w = Card(nr);
        EXPECT_TRUE(w->Edit_lokalizacja->text().isEmpty());
        w->Edit_lokalizacja->setText(QStringLiteral("Hala %1").arg(nr));
        w->Edit_no->setText(QStringLiteral("EW-7"));
        w->Edit_k2->setText(QStringLiteral("Instrukcja"));
        w->AdvMemo1->setPlainText(QStringLiteral("linia 1\nlinia 2"));
        ASSERT_TRUE(ktest::PressOK(*w));
        EXPECT_EQ(w->result(), THBX_Dialog::kAccepted);
        EXPECT_EQ(Field(nr, "LOCALIZATION"), QStringLiteral("Hala %1").arg(nr));
        EXPECT_EQ(Field(nr, "K1N"), QString()); // empty names stored empty
        EXPECT_EQ(Field(nr, "K2N"), QStringLiteral("Instrukcja"));
        // A second window starts with fresh fields, so its text can only come from the database.
        auto again = Card(nr);
        EXPECT_EQ(again->Edit_no->text(), QStringLiteral("EW-7"));
        EXPECT_EQ(again->AdvMemo1->toPlainText(), QStringLiteral("linia 1\nlinia 2"));
    }
}

TEST_F(KKinfo, ARefusedSaveShowsItsErrorAndKeepsTheWindow) {
    auto w = Card(3);
    w->Edit_no->setText(QString(300, u'x')); // longer than the column
    EXPECT_FALSE(ktest::PressOK(*w));
    ASSERT_EQ(dialog->stops.size(), 1);
    EXPECT_TRUE(dialog->stops[0].startsWith(QStringLiteral("Zapis karty informacyjnej")));
    EXPECT_EQ(w->result(), 0);
    // An empty string rather than "-" shows that the row from SetUp is still there, with its
    // number unchanged.
    EXPECT_EQ(Field(3, "REGNO"), QString());
}

TEST_F(KKinfo, TheHeaderEscapesTheNameAndBothPagesArePictured) {
    auto w = Card(3);
    EXPECT_EQ(w->header->HTML(),
              QStringLiteral("Edytor karty informacyjnej dla nadzorcy nr3  Prasa &lt;b&gt;"));
    Screenshot(w.get(), QStringLiteral("TNadzorca_Kinfo_edit_1"));
    ktest::Shown(*w);
    userinput::ClickTab(w->pages, w->pages->widget(1));
    Screenshot(w.get(), QStringLiteral("TNadzorca_Kinfo_edit_2"));
}

} // namespace
