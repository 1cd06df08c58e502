// The client settings: what a settings file without the client's sections reads as, the
// bounds applied on reading, and what the settings window writes.

#include "client_shell_env.h"
#include "combo_input.h"
#include "platform/inifile.h"
#include "screenshot.h"
#include "test_common.h"
#include "thbx_usr.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_ClientHD_Setup_Form.h"
#include "user_input.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A click on one of the window's two top buttons: 0 stores, 1 closes without storing.
void ClickTopButton(TMES_Client_Setup_Form& f, int i) {
    // Only direct children of the window are searched, so buttons lying deeper inside its pages
    // are not counted. The index follows the order of the window's child list: putting another
    // direct button ahead of these two would shift what 0 and 1 click.
    const auto top = f.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    // A failed ASSERT leaves this helper only; the calling test runs on, and its check of Tag()
    // then shows that no click took place.
    ASSERT_GE(top.size(), 2);
    userinput::ClickButton(top[i]);
}

// A settings file in a temporary folder of its own, removed together with the object. The file
// itself does not exist until Write is called.
struct TSetupFile {
    QTemporaryDir dir;
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    QString path = dir.filePath(QStringLiteral("Vintu_OEE_MES_Client_fhdSets.ini"));
    // Opening with WriteOnly empties the file first, so each call replaces the whole text. The
    // QFile closes on return, which puts the text on disk before a TIniFile opens the path.
    void Write(const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST(ClientSetup, AFileWithoutTheClientSectionsReadsTheDefaults) {
    TSetupFile file;
    // The file exists and holds a foreign section, so the defaults below come from missing keys
    // and not from a missing file.
    file.Write("[other]\r\nx=1\r\n");
    TIniFile ini(file.path);
    TMES_Client_Setup s;
    THBX_USR_SET usr;
    // With a user set passed in, the login time arrives twice, in user_time and in log_time. The
    // other tests pass nullptr and read the client settings alone.
    s.GetData(ini, &usr);
    EXPECT_EQ(s.user_time, 30);
    EXPECT_EQ(usr.log_time, 30);
    EXPECT_TRUE(usr.close_em_pass);
    EXPECT_EQ(s.tcp_speed, 200);
    EXPECT_EQ(s.tcp_timeout, 5);
    EXPECT_TRUE(s.v_lista && s.v_panele && s.v_board && s.v_plan && s.v_trend && s.v_svev &&
                s.v_grupa && s.v_andon && s.v_market && s.v_system && s.v_reports);
    EXPECT_FALSE(s.csv_use) << "the empty path names no file";
    EXPECT_EQ(s.grupa_start_nr, 0);
    EXPECT_FALSE(s.grupa_start);
    EXPECT_EQ(s.pop_sv, 1);
}

TEST(ClientSetup, ValuesAreReadWithTheirBounds) {
    struct Case {
        const char* name;
        QByteArray text;
        std::function<void(const TMES_Client_Setup&)> check;
    };
    TSetupFile file;
    const QString csv = file.dir.filePath(QStringLiteral("order.csv"));
    // The temporary QFile creates an empty order.csv and closes it at the end of the statement.
    // Its existence is what counts: the case below names the path without csv_use and still
    // expects csv_use to be on.
    QFile(csv).open(QIODevice::WriteOnly);
    const Case cases[] = {
        {"polling below 150 ms", "[cls]\r\ntcpspeed=100\r\n",
         [](const TMES_Client_Setup& s) { EXPECT_EQ(s.tcp_speed, 150); }},
        {"time-out 0 stays 0", "[cls]\r\ntcptimeout=0\r\n",
         [](const TMES_Client_Setup& s) { EXPECT_EQ(s.tcp_timeout, 0); }},
        {"a trend tab switched off", "[v_p]\r\nvtrend=0\r\n",
         [](const TMES_Client_Setup& s) { EXPECT_FALSE(s.v_trend); }},
        {"a CSV file that exists", "[cls]\r\ncsv_path=" + csv.toUtf8() + "\r\n",
         [](const TMES_Client_Setup& s) { EXPECT_TRUE(s.csv_use); }},
        {"a CSV path naming no file", "[cls]\r\ncsv_use=1\r\ncsv_path=/nonexistent/o.csv\r\n",
         [](const TMES_Client_Setup& s) { EXPECT_FALSE(s.csv_use); }},
        {"start group", "[cls]\r\ngrupanr=1\r\ngrupas=1\r\ngrupao=1\r\n",
         [](const TMES_Client_Setup& s) {
             EXPECT_EQ(s.grupa_start_nr, 1);
             EXPECT_TRUE(s.grupa_start);
             EXPECT_TRUE(s.grupa_start_only);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the text of the case before, so no key carries over; the ini object and the
        // settings are made anew for the same reason.
        file.Write(c.text);
        TIniFile ini(file.path);
        TMES_Client_Setup s;
        s.GetData(ini, nullptr);
        c.check(s);
    }
}

TEST(ClientSetup, TheWindowStoresWhatThePersonChangedAndTheRunningSettingsStay) {
    ClientShellApp();
    TSetupFile file;
    // 100 lies below the lower bound of 150, so the value shown and the value stored differ from
    // the start.
    file.Write("[cls]\r\ntcpspeed=100\r\n");
    TIniFile ini(file.path);
    TMES_Client_Setup s;
    s.GetData(ini, nullptr);
    TMES_Client_Setup_Form f(s, &ini, {QStringLiteral("G1"), QStringLiteral("G2")});
    EXPECT_EQ(f.SpinEdit_tcpt->value(), 150);
    f.show();
    userinput::ClickCell(f.HTMListBox1, 1, 0); // the page of the visible tabs
    EXPECT_TRUE(shots::Save(f, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("views")));
    // The click below toggles the box, so it writes 0 only if the box starts checked.
    ASSERT_TRUE(f.CheckBox_vtrend->isChecked());
    userinput::ClickButton(f.CheckBox_vtrend);
    userinput::ClickCell(f.HTMListBox1, 3, 0); // the page of the station link
    userinput::TypeText(f.SpinEdit_tcpto, QStringLiteral("0"));
    ClickTopButton(f, 0);
    // The window reports its outcome in Tag(): 10 after storing, 0 when closed without storing.
    EXPECT_EQ(f.Tag(), 10);
    EXPECT_TRUE(s.v_trend) << "the running program keeps what it read";
    // Opened anew on the path, so the checks do not rely on what the window's own ini object
    // holds.
    TIniFile back(file.path);
    // The polling time is read as 150 and shown so; left alone, it keeps the stored text.
    EXPECT_EQ(back.ReadInteger(QStringLiteral("cls"), QStringLiteral("tcpspeed"), 0), 100);
    // The fallback of 9 tells a stored 0 from a key that is missing.
    EXPECT_EQ(back.ReadInteger(QStringLiteral("cls"), QStringLiteral("tcptimeout"), 9), 0);
    EXPECT_EQ(back.ReadString(QStringLiteral("v_p"), QStringLiteral("vtrend"), {}),
              QStringLiteral("0"));
    // The file had no vlista and nobody touched its box, yet the store adds the key with its
    // default. Leaving untouched controls alone applies to keys the file already has.
    EXPECT_EQ(back.ReadString(QStringLiteral("v_p"), QStringLiteral("vlista"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(
        back.ReadInteger(QLatin1String(TMES_Client_Setup::kSectionPop), QStringLiteral("psv"), 0),
        1);
}

TEST(ClientSetup, CancelWritesNothing) {
    ClientShellApp();
    TSetupFile file;
    file.Write("[cls]\r\nutimer=12\r\n");
    TIniFile ini(file.path);
    TMES_Client_Setup s;
    s.GetData(ini, nullptr);
    TMES_Client_Setup_Form f(s, &ini, {});
    f.show();
    userinput::TypeText(f.SpinEdit_utimer, QStringLiteral("99"));
    // Without this check, a typing that never reached the box would also leave 12 in the file and
    // the test would prove nothing.
    ASSERT_EQ(f.SpinEdit_utimer->value(), 99);
    ClickTopButton(f, 1);
    EXPECT_EQ(f.Tag(), 0);
    TIniFile back(file.path);
    EXPECT_EQ(back.ReadInteger(QStringLiteral("cls"), QStringLiteral("utimer"), 0), 12);
}

TEST(ClientSetup, AConfirmWritesOnlyTheKeysWhoseControlsThePersonChanged) {
    ClientShellApp();
    // Every key the window writes, many beyond what its controls show: a login time above
    // 99999 s, a polling time below 150 ms, a negative time-out, a start group beyond the
    // list, a supervisor number above 510, a CSV file switched on that does not exist here.
    const QByteArray text =
        "[cls]\r\nutimer=120000\r\ntcpspeed=100\r\ntcptimeout=-1\r\ncsv_use=1\r\n"
        "csv_path=/nonexistent/order.csv\r\ngrupanr=5\r\ngrupas=1\r\ngrupao=0\r\n"
        "[v_p]\r\nvlista=1\r\nvpanele=0\r\nvboard=1\r\nvplan=1\r\nvtrend=1\r\nvsvev=1\r\n"
        "vgrupa=1\r\nvandon=1\r\nvmarket=1\r\nvsystem=0\r\nvreports=1\r\n[" +
        QByteArray(TMES_Client_Setup::kSectionPop) + "]\r\npop=0\r\npops=0\r\npsv=600\r\n";
    struct Case {
        const char* name;
        std::function<void(TMES_Client_Setup_Form&)> act;
        // Left empty when the confirm must change nothing.
        std::map<QString, QString> changed; // "section/key" to its new text
    };
    const Case cases[] = {
        {"only the CSV page looked at",
         [](TMES_Client_Setup_Form& f) { userinput::ClickCell(f.HTMListBox1, 2, 0); },
         {}},
        {"the login time typed",
         [](TMES_Client_Setup_Form& f) {
             // The file says 120000 but the box stops at 99999. Writing back what the boxes show
             // would therefore alter keys nobody touched, which the other cases would catch.
             ASSERT_EQ(f.SpinEdit_utimer->value(), 99999);
             userinput::TypeText(f.SpinEdit_utimer, QStringLiteral("45"));
         },
         {{"cls/utimer", "45"}}},
        {"a start group picked",
         [](TMES_Client_Setup_Form& f) {
             userinput::ClickCell(f.HTMListBox1, 1, 0);
             // The stored group 5 lies outside the two names given to the window; picking entry 1
             // replaces it with 1, while grupas and grupao keep their text.
             ChooseComboItem(f.gCombobox, 1);
         },
         {{"cls/grupanr", "1"}}},
        {"the trend tab switched off",
         [](TMES_Client_Setup_Form& f) {
             userinput::ClickCell(f.HTMListBox1, 1, 0);
             userinput::ClickButton(f.CheckBox_vtrend);
         },
         {{"v_p/vtrend", "0"}}},
        {"the polling time typed",
         [](TMES_Client_Setup_Form& f) {
             userinput::ClickCell(f.HTMListBox1, 3, 0);
             userinput::TypeText(f.SpinEdit_tcpt, QStringLiteral("300"));
         },
         {{"cls/tcpspeed", "300"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSetupFile file;
        file.Write(text);
        const std::map<QString, QString> before = IniKeys(file.path);
        // 8 keys in cls, 11 in v_p and 3 in the last section. A key added to the text above needs
        // this number raised.
        ASSERT_EQ(before.size(), 22u);
        {
            // The inner block destroys the window and the ini object before the file is read
            // again, so nothing they write on the way out is missed.
            TIniFile ini(file.path);
            TMES_Client_Setup s;
            s.GetData(ini, nullptr);
            TMES_Client_Setup_Form f(s, &ini, {QStringLiteral("G1"), QStringLiteral("G2")});
            f.show();
            c.act(f);
            ClickTopButton(f, 0);
            ASSERT_EQ(f.Tag(), 10);
        }
        // Whole maps are compared, so a key that was added, lost or rewritten fails the case as
        // much as a wrong new value.
        std::map<QString, QString> expected = before;
        for (const auto& [key, value] : c.changed)
            expected[key] = value;
        EXPECT_EQ(IniKeys(file.path), expected);
        // The maps do not show line ends or the order of keys, so with no change expected the file
        // must also match byte for byte.
        if (c.changed.empty()) {
            QFile f(file.path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), text);
        }
    }
}
