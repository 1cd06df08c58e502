// The supervisor and assistant windows of the constructor and the rules they show: the
// supervisor picker's rows by group or in use, on an embedded database holding a small plant.

#include "k_fixture.h"

#include "uK_SVRules.h"
#include "uK_Windows.h"
#include "uNADZORCA_Get.h"

#include <QtWidgets/QTableWidget>

namespace {

using ktest::Screenshot;

// The fixture's plant with more machines, two groups and assistants.
QStringList SupervisorPlant() {
    QStringList l = ktest::PlantLines();
    l << TMesIni::SplitLines(QString::fromUtf8("[V2]\nname=Linia <2>\nmodel=8\nkat=1\nuse=1\n\n"
                                               "[V3]\nname=Stara\nmodel=3\n\n"
                                               "[V7]\nname=Zła\nmodel=300\nuse=1\n\n"
                                               "[V501]\nname=Poza\nmodel=3\nuse=1\n\n"
                                               "[M8]\nname=Tłok & co\nmode=0\n\n"
                                               "[G1]\nuse=1\nname=Tłocznia\nlistax=2,1,0,2\n\n"
                                               "[G2]\nuse=1\nname=Pusta\n\n"));
    return l;
}

class KSupervisors : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        StorePlant(SupervisorPlant());
    }
};

QStringList Column(const std::vector<TKSVPickRow>& rows) {
    QStringList out;
    for (const TKSVPickRow& r : rows)
        out << QString::number(r.nr);
    return out;
}

TEST_F(KSupervisors, ThePickerListsGroupMembersByPositionOrTheSupervisorsInUse) {
    struct Case {
        const char* name;
        int mode, grupa;
        const char* caption;
        QStringList nrs;
    };
    const Case cases[] = {
        {"group with a member twice",
         0,
         1,
         "Nadzorcy z grupy Tłocznia",
         {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}},
        {"group without members", 0, 2, "Nadzorcy z grupy Pusta", {}},
        {"group out of range", 0, 500, "Nadzorcy z grupy ", {}},
        {"in use up to max_sv",
         1,
         0,
         "Nadzorcy",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(K_SVPickCaption(c.mode, c.grupa), QString::fromUtf8(c.caption));
        EXPECT_EQ(Column(K_SVPickRows(c.mode, c.grupa)), c.nrs);
    }
    const std::vector<TKSVPickRow> rows = K_SVPickRows(1, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, QStringLiteral("# Linia <2>"));
    EXPECT_EQ(rows[1].model, QStringLiteral("<b>8</b></b><IND x=\"25\"> Tłok &amp; co"));
    EXPECT_EQ(rows[1].kategoria, QStringLiteral("M. pomocnicza"));
    EXPECT_EQ(rows[2].model, // a model out of range is read as none
              QStringLiteral("<b>0</b></b><IND x=\"25\"> "));
}

TEST_F(KSupervisors, ThePickerAnswersTheCurrentRowsNumberOrNone) {
    TNADZORCA_Get w;
    w.mode = 0;
    w.grupa = 1;
    w.Build();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Nadzorcy z grupy Tłocznia"));
    ASSERT_EQ(w.sg1->rowCount(), 4);
    w.sg1->setCurrentCell(2, 1);
    w.Wybierz();
    EXPECT_EQ(w.result(), 1);
    Screenshot(&w, QStringLiteral("TNADZORCA_Get"));

    TNADZORCA_Get empty;
    empty.mode = 0;
    empty.grupa = 2;
    empty.Build();
    EXPECT_EQ(empty.sg1->rowCount(), 1);
    empty.Wybierz();
    EXPECT_EQ(empty.result(), 0);
}

TEST_F(KSupervisors, TheCommandObjectOpensThePicker) {
    K_InstallWindows();
    ASSERT_TRUE(bool(TK_WF.openers.GetSVId));
    TK_WF.openers = {};
    EXPECT_EQ(TK_WF.GetSVId(1, 0), 0); // no opener: cancelled
}

} // namespace
