// What the editors keep of the plant's data: the energy factor the calculator gives and the
// station multiplies by, float keys the user did not touch, scrap-category ids past 200, and
// two constructors saving from the same loaded text.

#include "k_fixture.h"
#include "k_press.h"
#include "test_row_holder.h"

#include "uAsystent_edit.h"
#include "uDef_Edit.h"
#include "uK_defs.h"
#include "uMES_CFG_Rec.h"
#include "uMODEL_0_EDYTOR.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <bit>
#include <charconv>
#include <cstring>

namespace {

class KPlantData : public ktest::Fixture {
protected:
    // The plant with assistant 1 counting kWh for machine 1, with the lines of extra in AS1.
    void StoreAssistant(const QString& extra) {
        QStringList lines = ktest::PlantLines();
        lines << TMesIni::SplitLines(QStringLiteral("[AS1]\nuse=1\nname=Licznik\nasv=1\nmode=2\n") +
                                     extra);
        StorePlant(lines);
    }
    QString Key(const QString& section, const char* key) {
        return Stored().ReadString(section, QString::fromUtf8(key), QStringLiteral("-"));
    }
    std::unique_ptr<TMODEL_0_EDYTOR> ModelEditor(int nr) {
        auto e = std::make_unique<TMODEL_0_EDYTOR>();
        e->nr = nr;
        e->BuildForm();
        return e;
    }
    static void SetKey(TSetsEditOB& ob, const char* key,
                       const std::function<void(TSEditValue&)>& f) {
        const int s = ob.SlotOf(QString::fromUtf8(key));
        ASSERT_GE(s, 0) << key;
        TSEditValue v = ob.Value(s);
        f(v);
        ob.SetValue(s, v);
    }
};

TEST_F(KPlantData, TheCalculatorsFactorReachesTheStationWhole) {
    struct Case {
        const char* name;
        int pulses;
        bool div4;
        const char* stored;
        float perPulse;
    };
    const Case cases[] = {
        {"800 pulses", 800, false, "0.00125", 0.00125f},
        {"2000 pulses", 2000, false, "0.0005", 0.0005f},
        {"3200 pulses", 3200, false, "0.0003125", 0.0003125f},
        {"12800 pulses on a logical input", 12800, true, "0.0003125", 0.0003125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreAssistant(QString());
        TAsystent_edit e;
        e.nr = 1;
        e.Build();
        ktest::Shown(e);
        QTimer::singleShot(0, [&c] {
            auto* calc = qobject_cast<TAsystent_edit_calc*>(QApplication::activeModalWidget());
            ASSERT_NE(calc, nullptr);
            if (calc->div4->isChecked() != c.div4)
                userinput::ClickButton(calc->div4);
            userinput::TypeText(calc->spin, QString::number(c.pulses));
            // As a dialog: the calculator's own `result` is its label.
            EXPECT_TRUE(ktest::PressOK(static_cast<QDialog&>(*calc)));
            if (calc->isVisible())
                calc->close(); // not to hang the run on the failure
        });
        QPushButton* calcButton = nullptr;
        for (QPushButton* b : e.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("CALC"))
                calcButton = b;
        ASSERT_NE(calcButton, nullptr);
        userinput::ClickButton(calcButton);
        ASSERT_TRUE(ktest::PressOK(e));
        EXPECT_EQ(Key(QStringLiteral("AS1"), "kwhp"), QString::fromUtf8(c.stored));
        // The station loads the text and counts every pulse with the factor.
        MES_CFG_Set.LoadConfig();
        EXPECT_FLOAT_EQ(cfg_as[1].pkwh, c.perPulse);
        EXPECT_NEAR(double(cfg_as[1].pkwh) * c.pulses / (c.div4 ? 4 : 1), 1.0, 1e-6);
    }
}

TEST_F(KPlantData, FloatKeysTheUserLeftAloneKeepTheirText) {
    StoreAssistant(QStringLiteral("kwhp=0.000625\np_gx=0.0004567\n"));
    {
        TAsystent_edit e;
        e.nr = 1;
        e.Build();
        EXPECT_DOUBLE_EQ(e.Value("kwhp").real, 0.000625);
        e.SetValue("name", [](TSEditValue& v) { v.text = QStringLiteral("Licznik hali"); });
        ASSERT_TRUE(ktest::PressOK(e));
    }
    EXPECT_EQ(Key(QStringLiteral("AS1"), "name"), U("Licznik hali"));
    EXPECT_EQ(Key(QStringLiteral("AS1"), "kwhp"), QStringLiteral("0.000625"));
    EXPECT_EQ(Key(QStringLiteral("AS1"), "p_gx"), QStringLiteral("0.0004567"));
    EXPECT_FLOAT_EQ(cfg_as[1].pkwh, 0.000625f);

    // The model's float keys the same way, and a changed one is written with all its digits.
    QStringList lines = ktest::PlantLines();
    TMesIni ini;
    ini.SetLines(lines);
    ini.WriteString(QStringLiteral("M3"), QStringLiteral("timett"), QStringLiteral("0.1234567"));
    ini.WriteString(QStringLiteral("M3"), QStringLiteral("evp_bzp"), QStringLiteral("2.75"));
    StorePlant(ini.Lines());
    {
        auto e = ModelEditor(3);
        SetKey(*e->sOB, "mptime", [](TSEditValue& v) { v.number = 8; });
        SetKey(*e->sOB, "krkx", [](TSEditValue& v) { v.real = 2.0005; });
        ASSERT_TRUE(ktest::PressOK(*e));
    }
    EXPECT_EQ(Key(QStringLiteral("M3"), "timett"), QStringLiteral("0.1234567"));
    EXPECT_EQ(Key(QStringLiteral("M3"), "evp_bzp"), QStringLiteral("2.75"));
    EXPECT_EQ(Key(QStringLiteral("M3"), "krkx"), QStringLiteral("2.0005"));
    EXPECT_EQ(Key(QStringLiteral("M3"), "mptime"), QStringLiteral("8"));
}

// The double a text reads back as, parsed as the configuration reader does (point, no locale).
double ReadBack(const QString& text, bool* ok) {
    const QByteArray b = text.toLatin1();
    double v = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v);
    *ok = r.ec == std::errc() && r.ptr == b.constData() + b.size();
    return v;
}

TEST_F(KPlantData, AFloatEditShowsTheShortestTextThatReadsBackAsItsValue) {
    struct Case {
        const char* name;
        const char* key; // of model 3
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"Tt of ten or more with a fraction", "timett", "12.3", "12.3"},
        {"Kx with two decimals", "krkx", "99.99", "99.99"},
        {"a percentage with a fraction", "evp_bzp", "2.75", "2.75"},
        {"a factor of 800 pulses", "timett", "0.00125", "0.00125"},
        {"a factor of 3200 pulses", "krkx", "0.0003125", "0.0003125"},
        {"small, still without an exponent", "krkx", "0.00001", "0.00001"},
        {"four digits each side", "krkx", "1234.5678", "1234.5678"},
        {"a whole number", "timett", "9999", "9999"},
        {"a negative Kx", "krkx", "-0.5", "-0.5"},
        {"a third past fifteen decimals", "timett", "0.333333333333333333", "0.333333333333333"},
    };
    // The user's locale writes a comma; the edit keeps the point of the configuration text.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMesIni ini;
        ini.SetLines(ktest::PlantLines());
        ini.WriteString(QStringLiteral("M3"), QString::fromUtf8(c.key),
                        QString::fromUtf8(c.stored));
        StorePlant(ini.Lines());
        auto e = ModelEditor(3);
        auto* spin = e->findChild<QDoubleSpinBox*>(QString::fromUtf8(c.key));
        ASSERT_NE(spin, nullptr);
        auto* line = spin->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));
        bool ok = false;
        const double shown = ReadBack(line->text(), &ok);
        ASSERT_TRUE(ok) << line->text().toStdString();
        // What the text reads back as is the very double the edit holds and saves.
        const double held = e->sOB->Value(e->sOB->SlotOf(QString::fromUtf8(c.key))).real;
        EXPECT_EQ(std::bit_cast<uint64_t>(shown), std::bit_cast<uint64_t>(held));
        EXPECT_EQ(std::bit_cast<uint64_t>(spin->value()), std::bit_cast<uint64_t>(held));
        if (std::strcmp(c.stored, c.shown) == 0) {
            const double stored = ReadBack(QString::fromUtf8(c.stored), &ok);
            EXPECT_EQ(std::bit_cast<uint64_t>(held), std::bit_cast<uint64_t>(stored));
        }
    }
    QLocale::setDefault(before);
}

TEST_F(KPlantData, ACategoryIdPast200IsPickedAndStoredAsItIs) {
    // A full list of 200 categories, ids 1..200.
    TMesIni ini;
    ini.SetLines(ktest::PlantLines());
    std::vector<TDefRow> rows(static_cast<size_t>(kDefCategoriesMax));
    for (int i = 0; i < kDefCategoriesMax; ++i)
        rows[size_t(i)] = {i + 1, QStringLiteral("Kategoria %1").arg(i + 1), 0};
    K_WriteDefs(ini, TDefKind::Category, rows);
    ini.DeleteKey(QStringLiteral("M9"), QStringLiteral("brakonr"));
    StorePlant(ini.Lines());
    {
        TDef_KB_Edit k;
        dialog->answer = true;
        k.SetCurrent(100);
        ktest::Press(k, QStringLiteral("Usuń"));
        ktest::Press(k, QStringLiteral("Dodaj"));
        ASSERT_EQ(k.Rows().back().id, 201);
        ASSERT_TRUE(ktest::PressOK(k));
    }
    // The picker offers the new category in the last row; the model's "ID" button takes it.
    TK_WF.openers.KB_Get = [] {
        TDef_KB_Get p;
        p.SetCurrent(p.grid->rowCount() - 1);
        p.Wybierz();
        return p.outid;
    };
    {
        auto e = ModelEditor(3);
        e->KategoriaID();
        EXPECT_EQ(e->sOB->Value(e->sOB->SlotOf(QStringLiteral("brakonr"))).number, 201);
        ASSERT_TRUE(ktest::PressOK(*e));
    }
    EXPECT_EQ(Key(QStringLiteral("M3"), "brakonr"), QStringLiteral("201"));
    MES_CFG_Set.LoadConfig();
    EXPECT_EQ(cfg_model[3].braki.odpad_k_nr, 201);
}

TEST_F(KPlantData, OfTwoSavesFromTheSameTextTheSecondIsRefusedAndTheFirstStays) {
    // A second constructor on its own connection has loaded the same text.
    dbtest::Conn other(conn->db.DBName);
    ASSERT_TRUE(other.db.Connected());
    TQMES_CFG_Set otherCfg;
    otherCfg.SetQuery(&other.q);
    otherCfg.LoadConfig();
    ASSERT_TRUE(otherCfg.cfgLoaded);
    TK_WF_Class otherWF;
    otherWF.ConfigLoaded(otherCfg);

    {
        auto e = ModelEditor(3);
        SetKey(*e->sOB, "mptime", [](TSEditValue& v) { v.number = 99; });
        ASSERT_TRUE(ktest::PressOK(*e));
    }
    const QByteArray first = StoredBytes();
    ASSERT_TRUE(Stored().ReadString(QStringLiteral("M3"), QStringLiteral("mptime"), {}) ==
                QStringLiteral("99"));

    otherCfg.masterini.WriteInteger(QStringLiteral("M3"), QStringLiteral("mptime"), 55);
    QString error;
    EXPECT_FALSE(otherWF.SaveConfig(otherCfg, &error));
    EXPECT_TRUE(error.contains(U("zmieniona przez inny program"))) << error.toStdString();
    EXPECT_EQ(StoredBytes(), first);

    // Through an editor the refusal is shown and the window stays open.
    dialog->stops.clear();
    TK_WF.ConfigLoaded(otherCfg); // this program too still holds the text it loaded first
    MES_CFG_Set.LoadConfigFromText(otherCfg.Text());
    {
        auto e = ModelEditor(3);
        SetKey(*e->sOB, "mptime", [](TSEditValue& v) { v.number = 44; });
        EXPECT_FALSE(ktest::PressOK(*e));
        EXPECT_TRUE(dialog->stops.join(u'\n').contains(U("inny program")));
    }
    EXPECT_EQ(StoredBytes(), first);
}

TEST_F(KPlantData, ASaveRefusedByAnotherTransactionsLockStoresNothingAndGoesThroughAfterIt) {
    const QByteArray before = StoredBytes();
    auto e = ModelEditor(3);
    SetKey(*e->sOB, "mptime", [](TSEditValue& v) { v.number = 99; });
    {
        // Another program has changed row 1 and not committed yet.
        dbtest::RowHolder other(conn->db.DBName,
                                QStringLiteral("update CFG_CFG set ini = 'zajete' where id = 1"));
        ASSERT_TRUE(other.Holding()) << other.Error().toStdString();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(ktest::PressOK(*e));
        EXPECT_LT(t.elapsed(), 15000) << "the save waits for the row only a moment";
        EXPECT_NE(e->result(), THBX_Dialog::kAccepted);
        ASSERT_EQ(dialog->stops.size(), 1);
        EXPECT_TRUE(dialog->stops[0].contains(U("zapisywana przez inny program")))
            << dialog->stops[0].toStdString();
        EXPECT_EQ(StoredBytes(), before);
        EXPECT_EQ(e->KeyValue(QStringLiteral("mptime")), 99); // the edit is still there
    }
    // The lock has ended (rolled back): the same edit is saved.
    dialog->stops.clear();
    ASSERT_TRUE(ktest::PressOK(*e)) << dialog->stops.join(u'\n').toStdString();
    EXPECT_EQ(Key(QStringLiteral("M3"), "mptime"), QStringLiteral("99"));
    EXPECT_EQ(Key(QStringLiteral("M3"), "name"), QStringLiteral("Prasa"));
}

} // namespace
