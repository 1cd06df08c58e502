// Supervisors, a series and an assistant edited the way an administrator does it, read back
// by another process: on a plant made by vintu_mkdb, a free slot is edited through the
// supervisors page (name, model, inputs picked on the input picker, a filter override, a mail
// action, a picture in "grafika" mode), a series fills the next free slots and an assistant is
// given to the supervisor; then a second process loads the configuration from the same
// database as the station does and reports its machine and assistant tables, sv_name and the
// stored picture.

#include "k_fixture.h"
#include "k_press.h"
#include "user_input.h"

#include "thbx_imagereader.h"
#include "uAsystent_edit.h"
#include "uGKIN_Input.h"
#include "uHBXL_FIB.h"
#include "uMES_CFG_Rec.h"
#include "uNADZORCA_EDIT.h"
#include "uNADZORCA_SERIA.h"
#include "uk_D_sv_list.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <cstdio>

namespace {

// Names of the environment variables that carry the database path and the slot numbers from the
// parent test to the second process. Parent and child both use these constants, so the names
// cannot drift apart.
const char* kChildDb = "VINTU_KTEST_SV_ROUNDTRIP_DB";
const char* kChildSlots = "VINTU_KTEST_SV_ROUNDTRIP_SLOTS";

// The part of the round trip that runs in the second process.
TEST(KSVRoundTripChild, ReportsTheMachinesAndAssistantAsTheLoaderReadsThem) {
    // Loads the configuration in a fresh process and prints one line per object, with fields
    // separated by "|". The parent searches for these lines literally, so the order and number of
    // fields must match its list of wanted texts.
    const QString path = qEnvironmentVariable(kChildDb);
    // In an ordinary run of the whole test program the variable is not set and the test is
    // skipped. It does its work when the parent starts it.
    if (path.isEmpty())
        GTEST_SKIP() << "run by the round trip";
    const QStringList nums = qEnvironmentVariable(kChildSlots).split(u',');
    ASSERT_EQ(nums.size(), 4);
    // The order is supervisor, the two series slots, assistant, exactly as the parent joins them.
    const int sv = nums[0].toInt(), s1 = nums[1].toInt(), s2 = nums[2].toInt(),
              as = nums[3].toInt();
    dbtest::TheEnv();
    dbtest::Conn c(path);
    ASSERT_TRUE(c.db.Connected());
    // The global tables are cleared first, so that what is reported comes from this database. The
    // query is attached for the load alone, because the connection is local while MES_CFG_Set is
    // global.
    MES_ResetGlobals();
    MES_CFG_Set.SetQuery(&c.q);
    MES_CFG_Set.LoadConfig();
    MES_CFG_Set.SetQuery(nullptr);
    const TCFGSV& v = cfg_sv[size_t(sv)];
    std::printf("%s\n", QStringLiteral("sv|%1|%2|%3|%4|%5|%6|%7|%8")
                            .arg(v.nazwa)
                            .arg(v.model)
                            .arg(v.we.weG)
                            .arg(v.we.weA)
                            .arg(v.modelov.top_on)
                            .arg(v.mail[0].mode)
                            .arg(v.icon_use ? 1 : 0)
                            .arg(v.use ? 1 : 0)
                            .toUtf8()
                            .constData());
    // The concentrator is printed next to the input because the series sets its own, 2, while the
    // edited supervisor uses 3.
    for (int s : {s1, s2})
        std::printf("%s\n", QStringLiteral("series|%1|%2|%3")
                                .arg(cfg_sv[size_t(s)].nazwa)
                                .arg(cfg_sv[size_t(s)].we.weG)
                                .arg(cfg_sv[size_t(s)].we.koncentrator)
                                .toUtf8()
                                .constData());
    const TcfgAS& a = cfg_as[size_t(as)];
    std::printf("%s\n", QStringLiteral("as|%1|%2|%3|%4|%5")
                            .arg(a.nazwa)
                            .arg(a.mode)
                            .arg(a.sv)
                            .arg(a.weG)
                            .arg(a.use ? 1 : 0)
                            .toUtf8()
                            .constData());
    // sv_name is a column of its own beside the configuration, so it is read from the table and
    // not from the loaded structures.
    ASSERT_TRUE(
        FIB_Execute(&c.q, {QStringLiteral("select sv_name from sv_crr where id = :id"), {sv}})
            .IsEmpty());
    std::printf("%s\n",
                (QStringLiteral("sv_name|") + c.q.FieldByName(QStringLiteral("sv_name")).AsString())
                    .toUtf8()
                    .constData());
    // The picture as the full-HD client reads it for a machine in "grafika" mode.
    QByteArray blob;
    ASSERT_TRUE(myFib.GetBlob(&c.q, sv, QStringLiteral("cfg_graph"), QStringLiteral("g"), blob));
    const QImage img = THBX_ImageReader::FromData(blob, QStringLiteral("cfg_graph.g"));
    // The size and one pixel are enough to recognise the picture, as the parent fills it with a
    // single colour.
    std::printf("picture|%dx%d|%s\n", img.width(), img.height(),
                img.pixelColor(3, 3).name().toUtf8().constData());
}

// Has the application object created before the test, since the parent builds real widgets. The
// child test uses none and does without the fixture.
class KSVRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { ktest::App(); }
};

TEST_F(KSVRoundTrip, TheStationsLoadSeesTheEditedSupervisorsAndAssistant) {
    // Holds the demo database and the picture, and is deleted with everything in it when the test
    // ends.
    QTemporaryDir plant;
    ASSERT_TRUE(plant.isValid());
    QString error;
    const QString path = ktest::MakeDemoPlant(plant.path(), &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const QString bmp = plant.path() + QStringLiteral("/m.bmp");
    {
        // A plain colour in a lossless format, so the value 0x123456 can be expected back exactly
        // as #123456.
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(QColor(0x12, 0x34, 0x56));
        ASSERT_TRUE(img.save(bmp));
    }

    HBX_SetProgramPlace(plant.path() + QLatin1Char('/'), QStringLiteral("test"));
    QDir().mkpath(plant.path() + QStringLiteral("/cfg_map"));
    InstallTestDialog();
    // Declared outside the block below, because the numbers are handed to the second process after
    // the block has closed the connection.
    int sv = 0, s1 = 0, s2 = 0, as = 0, model = 0;
    {
        // Declared first in the block and therefore destroyed last, after the page and the editors
        // that use its query. The block ends before the child starts, so the child opens the
        // database with this connection closed.
        dbtest::Conn c(path);
        ASSERT_TRUE(c.db.Connected());
        MES_ResetGlobals();
        MES_CFG_Set.SetQuery(&c.q);
        TK_WF.query = &c.q;
        MES_CFG_Set.LoadConfig();
        TK_WF.ConfigLoaded(MES_CFG_Set);
        std::vector<int> free;
        // A slot counts as free when it is not in use and has no V section either, so no keys of
        // an earlier supervisor can mix with those written here.
        for (int n = 1; n <= kMaxSV && free.size() < 4; ++n)
            if (!cfg_sv[size_t(n)].use &&
                !MES_CFG_Set.masterini.SectionExists(QStringLiteral("V%1").arg(n)))
                free.push_back(n);
        ASSERT_EQ(free.size(), 4u);
        sv = free[0];
        // Takes the first active model whose tryb is 0. For the assistant the search runs from the
        // highest number down to the first one not in use.
        for (int m = 1; m <= kMaxModels && model == 0; ++m)
            if (cfg_model[size_t(m)].use && cfg_model[size_t(m)].tryb == 0)
                model = m;
        for (int a = kMaxAS; a >= 1 && as == 0; --a)
            if (!cfg_as[size_t(a)].use)
                as = a;
        ASSERT_NE(model, 0);
        ASSERT_NE(as, 0);

        // The input picker as the user clicks it.
        TK_WF.openers.GKIN_Input = [](int32_t nrsv, int32_t gknr) {
            TGKIN_Input w;
            w.nrsv = nrsv;
            w.gknr = gknr;
            w.Colour();
            w.show();
            QApplication::processEvents();
            userinput::ClickButton(w.buttons.at(60));
            return w.nrwe;
        };
        // Runs the real editor and reports whether OK closed it. The function captures local
        // variables by reference, so the openers must be emptied before the block ends.
        TK_WF.openers.sv_edit = [&](int32_t nr, const QString& prefix) {
            TNADZORCA_EDIT e;
            e.nr = nr;
            e.prefix = prefix;
            e.query = &c.q;
            e.BuildForm();
            e.SetValue(QStringLiteral("use"), [](TSEditValue& v) { v.checked = true; });
            e.SetValue(QStringLiteral("name"), [](TSEditValue& v) { v.text = U("Prasa próbna"); });
            // The concentrator is filled in before the inputs are picked, because the picker is
            // opened with a concentrator number.
            e.SetValue(QStringLiteral("ingk"), [](TSEditValue& v) { v.number = 3; });
            e.GetWe(QStringLiteral("ing"));
            e.GetWe(QStringLiteral("ina"));
            e.SetValue(QStringLiteral("fton"), [](TSEditValue& v) { v.number = 9; });
            e.SetValue(QStringLiteral("maila1"), [](TSEditValue& v) { v.index = 3; });
            e.SetValue(QStringLiteral("mico"), [](TSEditValue& v) { v.index = 1; });
            e.SetModel(model);
            EXPECT_TRUE(e.Grafika(bmp));
            return ktest::PressOK(e);
        };
        TKSVList page;
        page.query = &c.q;
        page.Reload(sv);
        // Edits the supervisor selected by Reload(sv) above. The page reaches the editor through
        // the opener set earlier, which needs no click on the grid.
        page.Edit();

        TNADZORCA_SERIA series;
        series.SetModel(model);
        series.SpinEdit_start->setValue(free[1]);
        // The field holds how many slots the series spans from its start, so the count includes
        // both ends: free slots 43 and 44 give 2.
        series.SpinEdit_step->setValue(free[2] - free[1] + 1);
        series.SpinEdit_in->setValue(20);
        series.SpinEdit_kin->setValue(2);
        // The $ becomes a running number and the input rises with it, so the two slots get "Seria
        // 1" on input 20 and "Seria 2" on input 21.
        series.Edit1->setText(QStringLiteral("Seria $"));
        ktest::Press(series, QStringLiteral("Wykonaj"));
        ASSERT_EQ(series.result(), THBX_Dialog::kAccepted);
        s1 = free[1];
        s2 = free[2];

        TAsystent_edit e;
        e.nr = as;
        e.Build();
        e.SetValue("use", [](TSEditValue& v) { v.checked = true; });
        e.SetValue("name", [](TSEditValue& v) { v.text = QStringLiteral("Licznik próbny"); });
        e.SetValue("mode", [](TSEditValue& v) { v.index = 4; });
        e.SetValue("ingk", [](TSEditValue& v) { v.number = 3; });
        e.WybierzWe();
        e.SetSV(sv);
        ASSERT_TRUE(ktest::PressOK(e));
        // Clears the globals that refer to the connection and to local variables of this block
        // before these are destroyed.
        TK_WF.openers = {};
        TK_WF.query = nullptr;
        MES_CFG_Set.SetQuery(nullptr);
    }

    // Starts at -1 so that a child whose exit code was never delivered does not count as a
    // success.
    int code = -1;
    const QString out =
        ktest::RunChild(QStringLiteral("KSVRoundTripChild.*"),
                        {{QString::fromLatin1(kChildDb), path},
                         {QString::fromLatin1(kChildSlots),
                          QStringLiteral("%1,%2,%3,%4").arg(sv).arg(s1).arg(s2).arg(as)}},
                        &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    // The two 60s are the main input and input A, 9 is the fton override and 3 the mail action.
    // The 0 after it is icon_use, which is off once the picture mode is chosen, and the last 1 is
    // use.
    const QStringList want{
        U("sv|Prasa próbna|%1|60|60|9|3|0|1").arg(model),
        // free[1] and free[2] are consecutive free slots, so both are new.
        QStringLiteral("series|Seria 1|20|2"),
        QStringLiteral("series|Seria 2|21|2"),
        U("as|Licznik próbny|4|%1|60|1").arg(sv),
        U("sv_name|Prasa próbna"),
        QStringLiteral("picture|120x80|#123456"),
    };
    // The exit code alone would not do, because a skipped child also ends with 0. Finding each
    // line proves that the child really loaded and reported the plant.
    for (const QString& w : want)
        EXPECT_TRUE(out.contains(w)) << out.toStdString() << "\nwanted " << w.toStdString();
}

} // namespace
