// The export window over a list window's rows: the preview, the column choice kept per user,
// and the outputs written to files and the clipboard.

#include "list_fixture.h"
#include "screenshot.h"
#include "sheet_reader.h"
#include "zip_reader.h"

#include "test_app.h"
#include "uHBXC_DSA.h"
#include "uHBXC_Export_Form.h"
#include "uHBXC_dataobject.h"
#include "uHBX_Lang.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace listtest;

class ExportForm : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        env.SetUp();
        model.Q_table = QStringLiteral("TOWAR");
        model.AddInteger(QStringLiteral("ID"), QStringLiteral("Id"), QStringLiteral("X"), 40);
        model.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("X"), 100,
                        0, 0);
        model.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość"), QStringLiteral("X"), 60,
                       QString());
        model.AddString(QStringLiteral("SYMBOL"), QStringLiteral("Symbol"), QString(), 60, 0, 0);
        dsa.DB = env.db.get();
        dsa.CreateDS(1, nullptr, QStringLiteral("TOWAR"));
        dsa.A[1].DS->SelectSQL = QStringList{kSelect + QStringLiteral(" order by ID")};
        ASSERT_TRUE(dsa.Load(1, model));
    }
    void TearDown() override {
        THBX_Exporter::InstallWindow(nullptr);
        env.TearDown();
    }
    QByteArray Bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString Read(const QString& path) { return QString::fromUtf8(Bytes(path)); }
    Env env;
    THBXC_DataObject model;
    THBXC_DSA dsa;
    QTemporaryDir out;
};

TEST_F(ExportForm, WritesEveryFormatFromTheListRows) {
    int shown = 0;
    THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
        ++shown;
        e.w_name = QStringLiteral("Towary");
        e.w_iiKey = QStringLiteral("exp_towary");
        THBXC_Export_Form form(e);
        QString next;
        form.AskFile = [&](const QString& suffix, const QString&) {
            return out.path() + QStringLiteral("/lista.") + suffix;
        };
        form.show();
        ASSERT_EQ(form.lp1->count(), 3); // the X columns only
        EXPECT_EQ(form.sg1->rowCount(), 6);
        EXPECT_EQ(form.sg1->item(0, 2)->text(), QStringLiteral("2.50"));
        userinput::ClickButton(form.CheckBox2); // comma: the preview is rebuilt at once
        EXPECT_EQ(form.sg1->item(0, 2)->text(), QStringLiteral("2,50"));
        userinput::ClickButton(form.CheckBox2);
        shots::Save(form, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("export_form"));
        userinput::ClickCell(form.lp1, 0, 0); // no id column: the row, then Space unticks it
        QTest::keyClick(form.lp1, Qt::Key_Space);
        EXPECT_TRUE(form.sg1->isColumnHidden(0));
        for (int b = 1; b <= 6; ++b)
            userinput::ClickButton(form.XiButton[size_t(b)]);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    model.CreateExport(HBXC_ExportSource(dsa, 1));
    EXPECT_EQ(shown, 1);

    const QByteArray csv = Bytes(out.path() + QStringLiteral("/lista.csv"));
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("Nazwa,Ilość"));
    EXPECT_EQ(lines[1], QStringLiteral("Łódź,2.50"));
    EXPECT_EQ(lines.size(), 8); // header, six rows, the empty rest after the last line end
    const QString html = Read(out.path() + QStringLiteral("/lista.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>O'Brien</td>")) ||
                html.contains(QStringLiteral("<td>O&#39;Brien</td>")));
    const QString xml = Read(out.path() + QStringLiteral("/lista.xml"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Towary>")));
    EXPECT_EQ(xml.count(QStringLiteral("<X11>")), 6);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Nazwa>Zegar 100%</Nazwa>")));
    const auto zip = ziptest::ReadZip(out.path() + QStringLiteral("/lista.xlsx"));
    EXPECT_TRUE(QString::fromUtf8(zip.value(QStringLiteral("xl/sharedStrings.xml")))
                    .contains(QStringLiteral("Zegar 100%")));
    const QString clip = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(clip.startsWith(QStringLiteral("Nazwa\tIlość\n"))) << clip.toStdString();

    // The choice is kept under the window's key and comes back.
    EXPECT_FALSE(HBX.CFG->A.AppLIniFile->ReadBool(QStringLiteral("exp_towary"),
                                                  QStringLiteral("expf0"), true));
    THBX_Exporter again;
    again.DS = HBXC_ExportSource(dsa, 1);
    again.w_iiKey = QStringLiteral("exp_towary");
    again.AddInt(QStringLiteral("ID"), QStringLiteral("Id"));
    again.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    THBXC_Export_Form form(again);
    form.show();
    EXPECT_EQ(form.lp1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(form.sg1->isColumnHidden(0));
    QTest::keyClick(&form, Qt::Key_Escape);
}

TEST_F(ExportForm, OutputsComeFromTheWindowsOwnCopyOfTheRows) {
    QStringList names{QStringLiteral("prasa"), QStringLiteral("tokarka")};
    int reads = 0;
    THBX_Exporter e;
    e.DS.rowCount = [&] { return int(names.size()); };
    e.DS.value = [&](int row, const QString& field) {
        ++reads;
        return field == QLatin1String("ID") ? QVariant(row + 1) : QVariant(names.at(row));
    };
    e.w_name = QStringLiteral("Maszyny");
    e.AddInt(QStringLiteral("ID"), QStringLiteral("Id"));
    e.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    THBXC_Export_Form form(e);
    form.show();
    const int built = reads;
    EXPECT_EQ(built, 4);

    // The list moves on while the window is open: the outputs keep to the preview.
    names = QStringList{QStringLiteral("inna"), QStringLiteral("lista"), QStringLiteral("dłuższa")};
    userinput::ClickCell(form.lp1, 0, 0);
    QTest::keyClick(form.lp1, Qt::Key_Space);
    userinput::ClickButton(form.XiButton[4]); // clipboard as text
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Nazwa\nprasa\ntokarka\n"));
    const TExportTable t = form.Table();
    EXPECT_EQ(t.header, QStringList({QStringLiteral("Nazwa")}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1].at(0).text, QStringLiteral("tokarka"));
    QTest::keyClick(form.lp1, Qt::Key_Space); // the same row ticked again
    EXPECT_EQ(form.Table().rows[0].at(0).kind, TExportCell::Integer);
    EXPECT_EQ(reads, built); // no second read of the rows
    QTest::keyClick(&form, Qt::Key_Escape);
}

TEST_F(ExportForm, TheSheetHoldsTheDatabasesNumbersAndDates) {
    // A date column of the list as its column model exports it, read from the database.
    THBXC_DataObject dated;
    dated.AddString(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), QStringLiteral("X"), 100, 0,
                    0);
    dated.AddDate(QStringLiteral("DATA_P"), QStringLiteral("Data"), QStringLiteral("X"), 80);
    dated.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość"), QStringLiteral("X"), 60,
                   QString());
    const QString path = out.path() + QStringLiteral("/daty.xlsx");
    THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
        THBXC_Export_Form form(e);
        form.AskFile = [&](const QString&, const QString&) { return path; };
        form.show();
        userinput::ClickButton(form.XiButton[1]);
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    dated.CreateExport(HBXC_ExportSource(dsa, 1));
    QString error;
    const sheettest::Rows rows = sheettest::ReadXlsx(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rows.size(), 7u); // the header and six rows, ordered by id
    ASSERT_EQ(rows[1].size(), 3u);
    EXPECT_EQ(rows[1][0].type, QStringLiteral("s"));
    EXPECT_EQ(rows[1][0].text, QStringLiteral("Łódź"));
    EXPECT_EQ(rows[1][1].type, QStringLiteral("n"));
    EXPECT_EQ(rows[1][1].format, QStringLiteral("yyyy-mm-dd"));
    EXPECT_DOUBLE_EQ(rows[1][1].value.toDouble(),
                     double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 1))));
    EXPECT_EQ(rows[1][2].type, QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(rows[1][2].value.toDouble(), 2.5);
    // Row 3 holds the day that means no date: nothing a sheet would count as a date.
    ASSERT_EQ(rows[3].size(), 3u);
    EXPECT_NE(rows[3][1].format, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(rows[3][2].type, QStringLiteral("n"));
}

// The preview fits every column to its content, the title included, with a few pixels to
// spare: the widest text of a column (its title or one of its cells) is what sets its width.
// The cells draw their texts 3 px in from either edge, so "4 px of padding" means that each
// text is shown whole, with at least 4 px to spare.
TEST_F(ExportForm, ThePreviewFitsEveryColumnToItsContent) {
    THBX_Exporter e;
    e.DS = HBXC_ExportSource(dsa, 1);
    e.w_name = QStringLiteral("Towary");
    e.AddInt(QStringLiteral("ID"), QStringLiteral("Id"));
    e.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    e.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość sprzedana w sztukach"));
    e.AddStr(QStringLiteral("SYMBOL"), QStringLiteral("S"));
    THBXC_Export_Form form(e);
    form.show();
    QApplication::processEvents();
    const QTableWidget* g = form.sg1;
    ASSERT_EQ(g->columnCount(), 4);
    ASSERT_GT(g->rowCount(), 0);
    for (int c = 0; c < g->columnCount(); ++c) {
        const QString title = g->horizontalHeaderItem(c)->text();
        SCOPED_TRACE(title.toStdString());
        int widest = g->horizontalHeader()->fontMetrics().horizontalAdvance(title);
        for (int r = 0; r < g->rowCount(); ++r)
            widest = std::max(widest, g->fontMetrics().horizontalAdvance(g->item(r, c)->text()));
        EXPECT_GE(g->columnWidth(c), widest + 4);
        EXPECT_LE(g->columnWidth(c), widest + 40); // fitted, not a width of its own
    }
    shots::Save(form, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("fitted"));
    QTest::keyClick(&form, Qt::Key_Escape);
}

// The window opens at its own 1031 x 637 with every output, option and the time selector shown
// whole within it.
TEST_F(ExportForm, OpensAtItsOwnSizeWithEveryControlShown) {
    THBX_Exporter e;
    e.DS = HBXC_ExportSource(dsa, 1);
    e.w_name = QStringLiteral("Towary");
    e.show_time_selector = true;
    e.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    e.AddField(4, QStringLiteral("ID"), QStringLiteral("Czas"));
    THBXC_Export_Form form(e);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(1031, 637));
    QList<QWidget*> shown{form.ComboBox1, form.CheckBox1, form.CheckBox2};
    for (int i = 1; i <= 6; ++i)
        shown << form.XiButton[size_t(i)];
    for (const QWidget* w : shown) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(form.rect().contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())));
    }
    // Texts whole and the window on the screen: the check of every picture.
    shots::Save(form, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("time_selector"));
    QTest::keyClick(&form, Qt::Key_Escape);
}

TEST_F(ExportForm, AnEmptyListHasTheHeaderOnly) {
    dsa.ExtFiltr(1, QStringLiteral("no such row"), {QStringLiteral("NAZWA")});
    THBX_Exporter e;
    e.DS = HBXC_ExportSource(dsa, 1);
    e.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    e.AddInt(QStringLiteral("ID"), QStringLiteral("Id"));
    e.AddFloat(QStringLiteral("ILOSC"), QStringLiteral("Ilość"));
    THBXC_Export_Form form(e);
    form.AskFile = [&](const QString& suffix, const QString&) {
        return out.path() + QStringLiteral("/empty.") + suffix;
    };
    form.show();
    EXPECT_EQ(form.sg1->rowCount(), 0);
    EXPECT_EQ(form.sg1->columnCount(), 3);
    userinput::ClickButton(form.XiButton[2]);
    EXPECT_EQ(Bytes(out.path() + QStringLiteral("/empty.csv")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Nazwa,Id,Ilość\r\n").toUtf8());
    QTest::keyClick(&form, Qt::Key_Escape);
}

TEST_F(ExportForm, AsksBeforeOverwritingAndReportsAFailedWrite) {
    THBX_Exporter e;
    e.DS = HBXC_ExportSource(dsa, 1);
    e.show_time_selector = true;
    e.AddStr(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    e.AddField(4, QStringLiteral("ID"), QStringLiteral("Czas"));
    THBXC_Export_Form form(e);
    QString target = out.path() + QStringLiteral("/a.xlsx");
    form.AskFile = [&](const QString&, const QString&) { return target; };
    form.show();
    EXPECT_TRUE(form.ComboBox1->isVisible());
    EXPECT_EQ(form.sg1->item(0, 1)->text(), QStringLiteral("00:00:01"));
    form.ComboBox1->setCurrentIndex(1); // seconds: rebuilt at once
    EXPECT_EQ(form.sg1->item(0, 1)->text(), QStringLiteral("1"));
    userinput::ClickButton(form.XiButton[1]);
    ASSERT_TRUE(QFile::exists(target));
    const qint64 size = QFileInfo(target).size();
    env.dialog->answers = {false}; // keep the file
    userinput::ClickButton(form.XiButton[1]);
    EXPECT_EQ(env.dialog->asked, 1);
    EXPECT_TRUE(env.dialog->shown.last().startsWith(QStringLiteral("Plik  ")));
    EXPECT_EQ(QFileInfo(target).size(), size);
    target = out.path() + QStringLiteral("/no/such/folder/a.csv");
    userinput::ClickButton(form.XiButton[2]);
    EXPECT_EQ(env.dialog->shown.last(), HBX.LANG->fraza(135));
    target.clear(); // a cancelled file dialog writes nothing
    env.dialog->shown.clear();
    userinput::ClickButton(form.XiButton[6]);
    EXPECT_TRUE(env.dialog->shown.isEmpty());
    QTest::keyClick(&form, Qt::Key_Escape);
}

} // namespace
