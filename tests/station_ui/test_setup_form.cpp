// The station setup window over serwer.ini, under the offscreen platform.

#include "combo_input.h"
#include "platform/inifile.h"
#include "station_fixture.h"
#include "test_app.h"
#include "test_common.h"
#include "ts_setupform.h"
#include "uHBXL.h"
#include "ui_driver.h"
#include "user_input.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

// Returns the permission bits without the file type. A file that cannot be read by stat gives 0,
// which does not match the 0600 the tests expect.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// A click on the entry of the page list that shows page `page`.
void ShowPage(TS_SetupForm& w, int page) {
    userinput::ClickCell(w.pages_list, page, 0);
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its next lines
    // still run.
    ASSERT_EQ(w.pages->currentIndex(), page);
}

// The OK button clicked; the window closes saved.
void ClickOK(TS_SetupForm& w) {
    userinput::ClickButton(w.save_button);
    // Tag tells how the window ended: 10 after a successful save, 0 after a cancel or a failed
    // write.
    ASSERT_EQ(w.Tag, 10);
}

} // namespace

// Each test works on serwer.ini in the fixture's folder. SetUp writes no such file, so a test
// decides whether the window finds one and what it holds.
class SetupWindow : public StationFolder {
protected:
    void SetUp() override {
        TestApp();
        StationFolder::SetUp();
    }
    QString ini() const { return path(QStringLiteral("serwer.ini")); }
};

TEST_F(SetupWindow, SavingAFileWithoutLinkSectionsWritesTheDefaultsAndKeepsTheRest) {
    // The note, own_key and the section [sql] are not edited by the window. They are here to show
    // that a save carries them over byte for byte, with their CRLF line ends.
    const QByteArray before = "; the plant's own note\r\n[Config]\r\nsysno=3\r\nown_key=keep me\r\n"
                              "[sql]\r\nbaza=/data/db/\r\n";
    write(QStringLiteral("serwer.ini"), before);
    // The mode is narrowed before the window opens, so the last check can tell a kept mode from
    // the default a newly written file would get.
    ASSERT_EQ(::chmod(QFile::encodeName(ini()).constData(), 0600), 0);
    TS_SetupForm w(ini());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ustawienia programu"));
    ASSERT_EQ(w.pages->count(), 4);
    ASSERT_EQ(w.pages_list->count(), 4);
    EXPECT_EQ(w.pages_list->item(1)->text(), QStringLiteral("Porty COM"));
    w.show();
    ShowPage(w, 1);
    // What an absent key shows.
    EXPECT_EQ(w.sysno->value(), 3);
    EXPECT_EQ(w.start_delay->value(), 1);
    EXPECT_EQ(w.status_delay->value(), 4);
    EXPECT_EQ(w.http_port->value(), 80);
    EXPECT_EQ(w.rpin->value(), 0);
    EXPECT_EQ(w.thlevel->currentIndex(), 1);
    // The list index is one less than the stored number: an absent key shows entry 0, and the save
    // below stores it as 1.
    EXPECT_EQ(w.auth_type->currentIndex(), 0);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(w.links[size_t(k)].mode->currentIndex(), 0);
        EXPECT_EQ(w.links[size_t(k)].port->value(), 1);
        EXPECT_EQ(w.links[size_t(k)].timeout->value(), 10);
    }
    ui_driver::Screenshot(&w, QStringLiteral("station_setup"));
    ClickOK(w);

    const TIniFile saved(ini());
    // The file had no sections k1 to k8, so each value read here was written by the save. The
    // fallback -1 exposes a key that is still absent.
    for (int k = 1; k <= 8; ++k) {
        const QString s = QStringLiteral("k") + QString::number(k);
        EXPECT_EQ(saved.ReadInteger(s, QStringLiteral("port_nr"), -1), 1) << k;
        EXPECT_EQ(saved.ReadInteger(s, QStringLiteral("timeout"), -1), 10) << k;
        EXPECT_EQ(saved.ReadInteger(s, QStringLiteral("port_mode"), -1), 0) << k;
    }
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("kk"), QStringLiteral("ptime"), -1), 1);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("http"), QStringLiteral("thlevel"), -1), 1);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("http"), QStringLiteral("rpin"), -1), 0);
    EXPECT_EQ(
        saved.ReadInteger(QStringLiteral("mail1"), QStringLiteral("SMTPAuthenticationType"), -1),
        1);
    // The file spells the section [Config] and is asked for "config": section names are matched
    // without regard to case.
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("config"), QStringLiteral("sysno"), -1), 3);
    // The lines the window does not edit keep their bytes; the mode stays owner-only.
    const QByteArray after = ReadFile(ini());
    // Keys the save adds to [Config] must come after own_key, because the start of the file has to
    // stay as it was.
    EXPECT_TRUE(
        after.startsWith("; the plant's own note\r\n[Config]\r\nsysno=3\r\nown_key=keep me\r\n"));
    EXPECT_TRUE(after.contains("[sql]\r\nbaza=/data/db/\r\n"));
    EXPECT_EQ(ModeOf(ini()), mode_t(0600));
}

TEST_F(SetupWindow, ANewFileHoldsTheScrambledPasswordForItsOwnerOnly) {
    // The file must not exist yet, since the mode checked below is the one the save gives to a
    // file it creates.
    ASSERT_FALSE(QFile::exists(ini()));
    TS_SetupForm w(ini());
    w.show();
    ShowPage(w, 3);
    userinput::TypeText(w.server_name, QStringLiteral("smtp.example.com"));
    userinput::TypeText(w.server_password, QStringLiteral("Tajne-1"));
    ChooseComboItem(w.mail_mode, 2);
    ChooseComboItem(w.auth_type, 3);
    ShowPage(w, 1);
    ChooseComboItem(w.links[2].mode, 2);
    userinput::TypeText(w.links[2].port, QStringLiteral("7"));
    ClickOK(w);
    EXPECT_EQ(ModeOf(ini()), mode_t(0600));
    const QByteArray text = ReadFile(ini());
    // The typed text must not stand in the file as it is, and the next check decrypts the stored
    // value back to it, so the password is neither readable nor lost.
    EXPECT_FALSE(text.contains("Tajne-1"));
    const TIniFile saved(ini());
    EXPECT_EQ(QDecryptStr(saved.ReadString(QStringLiteral("mail1"),
                                           QStringLiteral("ServerPassword"), QString())),
              QStringLiteral("Tajne-1"));
    // Entry 3 of the list is stored as 4, one above its index, while mail_mode and port_mode below
    // are stored as the index itself.
    EXPECT_EQ(
        saved.ReadInteger(QStringLiteral("mail1"), QStringLiteral("SMTPAuthenticationType"), 0), 4);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("config"), QStringLiteral("mail_mode"), 0), 2);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("k2"), QStringLiteral("port_mode"), 0), 2);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("k2"), QStringLiteral("port_nr"), 0), 7);

    // Opened again, the password shows (as stars) and a save without typing keeps it.
    TS_SetupForm again(ini());
    EXPECT_EQ(again.server_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(again.server_password->text(), QStringLiteral("Tajne-1"));
    again.show();
    ClickOK(again);
    // The whole file is compared, so the stored password must also keep its exact text when nobody
    // typed in the field.
    EXPECT_EQ(ReadFile(ini()), text);
}

TEST_F(SetupWindow, AStoredPasswordItCannotReadIsNotWipedBySaving) {
    write(QStringLiteral("serwer.ini"), "[mail1]\r\nServerPassword=not-hex\r\n");
    TS_SetupForm w(ini());
    // The stored text cannot be decoded, so the field stays empty. Writing the field as shown
    // would replace the stored password with nothing, which is why an untouched field must not be
    // saved.
    EXPECT_TRUE(w.server_password->text().isEmpty());
    w.show();
    ShowPage(w, 3);
    ClickOK(w);
    EXPECT_TRUE(ReadFile(ini()).contains("ServerPassword=not-hex\r\n"));
}

TEST_F(SetupWindow, AuthenticationTypesShowTheirEntryAndKeepTheirNumberUntilPicked) {
    struct Case {
        const char* name;
        int stored;
        int index;
        int pick; // the entry the person picks; -1: none
        int saved;
    };
    // A stored n shows entry n - 1, so 4 shows entry 3. Two values fall outside this: 0 also shows
    // entry 0, and 7 has no entry and shows -1. Without a pick the stored number survives the
    // save. Picking counts even where the entry was already shown: 0 with entry 0 picked becomes
    // 1.
    for (const Case& c : {Case{"zero", 0, 0, -1, 0}, Case{"NoTLS", 1, 0, -1, 1},
                          Case{"ImplicitTLS", 2, 1, -1, 2}, Case{"ExplicitTLS", 4, 3, -1, 4},
                          Case{"unknown", 7, -1, -1, 7}, Case{"zero, NoTLS picked", 0, 0, 0, 1},
                          Case{"unknown, RequireTLS picked", 7, -1, 2, 3}}) {
        SCOPED_TRACE(c.name);
        // Each case writes the file anew and opens its own window, so no pick carries over to the
        // next case.
        write(QStringLiteral("serwer.ini"),
              "[mail1]\r\nSMTPAuthenticationType=" + QByteArray::number(c.stored) + "\r\n");
        TS_SetupForm w(ini());
        EXPECT_EQ(w.auth_type->currentIndex(), c.index);
        w.show();
        ShowPage(w, 3);
        if (c.pick >= 0)
            ChooseComboItem(w.auth_type, c.pick);
        ClickOK(w);
        EXPECT_EQ(TIniFile(ini()).ReadInteger(QStringLiteral("mail1"),
                                              QStringLiteral("SMTPAuthenticationType"), -1),
                  c.saved);
    }
}

TEST_F(SetupWindow, CancelLeavesTheFileUnchanged) {
    const QByteArray before = "[Config]\r\nsysno=2\r\n";
    write(QStringLiteral("serwer.ini"), before);
    TS_SetupForm w(ini());
    w.show();
    userinput::TypeText(w.sysno, QStringLiteral("9"));
    // The edits must have reached the controls, otherwise the cancel would have nothing to discard
    // and an unchanged file would say nothing.
    ASSERT_EQ(w.sysno->value(), 9);
    userinput::ClickButton(w.eureka);
    ASSERT_TRUE(w.eureka->isChecked());
    userinput::ClickButton(w.cancel_button);
    EXPECT_EQ(w.Tag, 0);
    EXPECT_EQ(ReadFile(ini()), before);
}

TEST_F(SetupWindow, AFileThatCannotBeWrittenKeepsTheWindowOpenWithAWarning) {
    // A folder in the file's place: nothing can replace it.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("serwer.ini")));
    TS_SetupForm w(ini());
    w.show();
    // The button is clicked directly because ClickOK requires Tag 10, and this save has to fail.
    userinput::ClickButton(w.save_button);
    EXPECT_EQ(w.Tag, 0);
    ASSERT_EQ(dialog->warnings.size(), 1);
}

// A file holding every key the window edits, many of them beyond what its controls can show:
// a system number above 80, simulated links (port 0, time-out 0, a mode with no entry, a
// time-out that is no number), an HTTP port 0, list numbers with no entry.
const QByteArray kOutOfRange =
    "[Config]\r\nsysno=91\r\nstart_delay=0\r\nstatus_delay=200\r\nmail_mode=5\r\neureka=1\r\n"
    "logcmms=0\r\n"
    "[kk]\r\nptime=0\r\n"
    "[http]\r\nport=0\r\nrpin=-5\r\nthlock=1\r\nthlevel=7\r\n"
    "[mail1]\r\nServerName=smtp.example.com\r\nServerUser=stacja\r\nServerPassword=not-hex\r\n"
    "FromAdress=stacja@example.com\r\nServerPort=587\r\nSMTPAuthenticationType=0\r\n"
    "[k1]\r\nport_mode=9\r\nport_nr=0\r\ntimeout=0\r\nsimulator=1\r\n"
    "[k2]\r\nport_mode=4\r\nport_nr=0\r\ntimeout=abc\r\n"
    "[k3]\r\nport_mode=4\r\nport_nr=0\r\ntimeout=0\r\n"
    "[k4]\r\nport_mode=4\r\nport_nr=0\r\ntimeout=90\r\n"
    "[k5]\r\nport_mode=1\r\nport_nr=3\r\ntimeout=10\r\n"
    "[k6]\r\nport_mode=0\r\nport_nr=100\r\ntimeout=10\r\n"
    "[k7]\r\nport_mode=0\r\nport_nr=0\r\ntimeout=10\r\n"
    "[k8]\r\nport_mode=0\r\nport_nr=0\r\ntimeout=10\r\n";

// Many values in the file differ from what their controls can show, so a save that wrote the
// controls back would alter keys nobody touched. Each case makes one change at most and compares
// all keys of the file before and after.
TEST_F(SetupWindow, AnOKWritesOnlyTheKeysWhoseControlsThePersonChanged) {
    struct Case {
        const char* name;
        std::function<void(TS_SetupForm&)> act;
        // The keys are in lower case, as IniKeys returns them. Another spelling would add an entry
        // to the expected map instead of replacing one.
        std::map<QString, QString> changed; // "section/key" to its new text
    };
    const Case cases[] = {
        {"only the e-mail page looked at", [](TS_SetupForm& w) { ShowPage(w, 3); }, {}},
        {"the system number typed",
         [](TS_SetupForm& w) { userinput::TypeText(w.sysno, QStringLiteral("12")); },
         {{"config/sysno", "12"}}},
        {"a clamped system number typed as shown",
         [](TS_SetupForm& w) {
             // The file holds 91 and the control shows its limit, 80. Typing the same 80 leaves
             // the control's value as it was but still counts as the person's change, so 80
             // replaces 91.
             ASSERT_EQ(w.sysno->value(), 80);
             userinput::TypeText(w.sysno, QStringLiteral("80"));
         },
         {{"config/sysno", "80"}}},
        {"a real link's port set to 0, a simulated one",
         [](TS_SetupForm& w) {
             ShowPage(w, 1);
             // Only the port goes from 3 to 0; the link keeps its port_mode 1 and its time-out 10.
             userinput::TypeText(w.links[5].port, QStringLiteral("0"));
         },
         {{"k5/port_nr", "0"}}},
        {"a simulated link's module count picked",
         [](TS_SetupForm& w) {
             ShowPage(w, 1);
             // Link 3 keeps port 0 and time-out 0 beside the new mode, although the time-out is
             // beyond what its control can show.
             ChooseComboItem(w.links[3].mode, 2);
         },
         {{"k3/port_mode", "2"}}},
        {"the HTTP lock switched off",
         [](TS_SetupForm& w) {
             ShowPage(w, 2);
             // The file has thlock=1, so one click switches it off. The level 7 beside it has no
             // entry in its list and must stay.
             userinput::ClickButton(w.thlock);
         },
         {{"http/thlock", "0"}}},
        {"the mail server renamed",
         [](TS_SetupForm& w) {
             ShowPage(w, 3);
             userinput::TypeText(w.server_name, QStringLiteral("mail.example.com"));
         },
         {{"mail1/servername", "mail.example.com"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("serwer.ini"), kOutOfRange);
        const std::map<QString, QString> before = IniKeys(ini());
        // Guards the test's own data: 6 keys in Config, 1 in kk, 4 in http, 6 in mail1, 4 in k1
        // and 3 in each of k2 to k8 make 42. A key added to the text has to be counted here.
        ASSERT_EQ(before.size(), 42u);
        {
            // The block destroys the window before the file is read again, so the comparison sees
            // its final state.
            TS_SetupForm w(ini());
            // Port 0, a simulated link, is shown as such.
            EXPECT_EQ(w.links[2].port->value(), 0);
            w.show();
            c.act(w);
            ClickOK(w);
        }
        // Starts from the keys as they were and replaces only what the case names, so an unwanted
        // change to any other key fails below.
        std::map<QString, QString> expected = before;
        for (const auto& [key, text] : c.changed)
            expected[key] = text;
        const std::map<QString, QString> after = IniKeys(ini());
        for (const auto& [key, text] : expected) {
            const auto it = after.find(key);
            ASSERT_NE(it, after.end()) << key.toStdString();
            EXPECT_EQ(it->second, text) << key.toStdString();
        }
        // The loop has found each expected key, so an equal count means that there are no others.
        EXPECT_EQ(after.size(), expected.size()) << "a key the file did not hold was added";
        // Without a change the test asks for more than equal keys: the bytes of the file must be
        // the same.
        if (c.changed.empty()) {
            EXPECT_EQ(ReadFile(ini()), kOutOfRange);
        }
    }
}

TEST_F(SetupWindow, ALinkWithModulesButNoPortNumberStaysSimulated) {
    // The station reads an absent port number as 0: a simulated link. The window shows 1 for it
    // and stores that only where the person sets it or the link has no modules.
    write(QStringLiteral("serwer.ini"), "[k1]\r\nport_mode=2\r\n[k2]\r\nport_mode=3\r\n");
    TS_SetupForm w(ini());
    w.show();
    ShowPage(w, 1);
    EXPECT_EQ(w.links[1].port->value(), 1);
    // Link 2 starts out like link 1, with modules and no port number, but here a person sets the
    // port, so it is the one of the two that gets a port_nr.
    userinput::TypeText(w.links[2].port, QStringLiteral("4"));
    ClickOK(w);
    const TIniFile saved(ini());
    // The key must still be absent, not merely hold 0: writing the shown 1 would turn the
    // simulated link into one on a real port.
    EXPECT_FALSE(saved.ValueExists(QStringLiteral("k1"), QStringLiteral("port_nr")));
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("k1"), QStringLiteral("port_mode"), -1), 2);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("k2"), QStringLiteral("port_nr"), -1), 4);
    // Links 3 to 8 have no section and so no modules. For them the shown 1 is stored.
    for (int k = 3; k <= 8; ++k)
        EXPECT_EQ(saved.ReadInteger(QStringLiteral("k") + QString::number(k),
                                    QStringLiteral("port_nr"), -1),
                  1)
            << k;
}
