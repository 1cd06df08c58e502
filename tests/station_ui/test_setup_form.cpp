// The station setup window over serwer.ini, under the offscreen platform.

#include "platform/inifile.h"
#include "station_fixture.h"
#include "test_app.h"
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
#include <sys/stat.h>

namespace {

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

} // namespace

class SetupWindow : public StationFolder {
protected:
    void SetUp() override {
        TestApp();
        StationFolder::SetUp();
    }
    QString ini() const { return path(QStringLiteral("serwer.ini")); }
};

TEST_F(SetupWindow, SavingAFileWithoutLinkSectionsWritesTheDefaultsAndKeepsTheRest) {
    const QByteArray before = "; the plant's own note\r\n[Config]\r\nsysno=3\r\nown_key=keep me\r\n"
                              "[sql]\r\nbaza=/data/db/\r\n";
    write(QStringLiteral("serwer.ini"), before);
    ASSERT_EQ(::chmod(QFile::encodeName(ini()).constData(), 0600), 0);
    TS_SetupForm w(ini());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ustawienia programu"));
    ASSERT_EQ(w.pages->count(), 4);
    ASSERT_EQ(w.pages_list->count(), 4);
    EXPECT_EQ(w.pages_list->item(1)->text(), QStringLiteral("Porty COM"));
    w.pages_list->setCurrentRow(1);
    EXPECT_EQ(w.pages->currentIndex(), 1);
    // What an absent key shows.
    EXPECT_EQ(w.sysno->value(), 3);
    EXPECT_EQ(w.start_delay->value(), 1);
    EXPECT_EQ(w.status_delay->value(), 4);
    EXPECT_EQ(w.http_port->value(), 80);
    EXPECT_EQ(w.rpin->value(), 0);
    EXPECT_EQ(w.thlevel->currentIndex(), 1);
    EXPECT_EQ(w.auth_type->currentIndex(), 0);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(w.links[size_t(k)].mode->currentIndex(), 0);
        EXPECT_EQ(w.links[size_t(k)].port->value(), 1);
        EXPECT_EQ(w.links[size_t(k)].timeout->value(), 10);
    }
    w.show();
    ui_driver::Screenshot(&w, QStringLiteral("station_setup"));
    userinput::ClickButton(w.save_button);
    EXPECT_EQ(w.Tag, 10);

    const TIniFile saved(ini());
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
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("config"), QStringLiteral("sysno"), -1), 3);
    // The lines the window does not edit keep their bytes; the mode stays owner-only.
    const QByteArray after = ReadFile(ini());
    EXPECT_TRUE(
        after.startsWith("; the plant's own note\r\n[Config]\r\nsysno=3\r\nown_key=keep me\r\n"));
    EXPECT_TRUE(after.contains("[sql]\r\nbaza=/data/db/\r\n"));
    EXPECT_EQ(ModeOf(ini()), mode_t(0600));
}

TEST_F(SetupWindow, ANewFileHoldsTheScrambledPasswordForItsOwnerOnly) {
    ASSERT_FALSE(QFile::exists(ini()));
    TS_SetupForm w(ini());
    w.server_name->setText(QStringLiteral("smtp.example.com"));
    QTest::keyClicks(w.server_password, QStringLiteral("Tajne-1"));
    w.mail_mode->setCurrentIndex(2);
    w.auth_type->setCurrentIndex(3);
    w.links[2].mode->setCurrentIndex(2);
    w.links[2].port->setValue(7);
    ASSERT_TRUE(w.Save());
    EXPECT_EQ(ModeOf(ini()), mode_t(0600));
    const QByteArray text = ReadFile(ini());
    EXPECT_FALSE(text.contains("Tajne-1"));
    const TIniFile saved(ini());
    EXPECT_EQ(QDecryptStr(saved.ReadString(QStringLiteral("mail1"),
                                           QStringLiteral("ServerPassword"), QString())),
              QStringLiteral("Tajne-1"));
    EXPECT_EQ(
        saved.ReadInteger(QStringLiteral("mail1"), QStringLiteral("SMTPAuthenticationType"), 0), 4);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("config"), QStringLiteral("mail_mode"), 0), 2);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("k2"), QStringLiteral("port_mode"), 0), 2);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("k2"), QStringLiteral("port_nr"), 0), 7);

    // Opened again, the password shows (as stars) and a save without typing keeps it.
    TS_SetupForm again(ini());
    EXPECT_EQ(again.server_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(again.server_password->text(), QStringLiteral("Tajne-1"));
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadFile(ini()), text);
}

TEST_F(SetupWindow, AStoredPasswordItCannotReadIsNotWipedBySaving) {
    write(QStringLiteral("serwer.ini"), "[mail1]\r\nServerPassword=not-hex\r\n");
    TS_SetupForm w(ini());
    EXPECT_TRUE(w.server_password->text().isEmpty());
    ASSERT_TRUE(w.Save());
    EXPECT_TRUE(ReadFile(ini()).contains("ServerPassword=not-hex\r\n"));
}

TEST_F(SetupWindow, AuthenticationTypesShowTheirEntry) {
    struct Case {
        const char* name;
        int stored;
        int index;
        int saved;
    };
    for (const Case& c :
         {Case{"zero", 0, 0, 1}, Case{"NoTLS", 1, 0, 1}, Case{"ImplicitTLS", 2, 1, 2},
          Case{"ExplicitTLS", 4, 3, 4}, Case{"unknown", 7, -1, 0}}) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("serwer.ini"),
              "[mail1]\r\nSMTPAuthenticationType=" + QByteArray::number(c.stored) + "\r\n");
        TS_SetupForm w(ini());
        EXPECT_EQ(w.auth_type->currentIndex(), c.index);
        ASSERT_TRUE(w.Save());
        EXPECT_EQ(TIniFile(ini()).ReadInteger(QStringLiteral("mail1"),
                                              QStringLiteral("SMTPAuthenticationType"), -1),
                  c.saved);
    }
}

TEST_F(SetupWindow, CancelLeavesTheFileUnchanged) {
    const QByteArray before = "[Config]\r\nsysno=2\r\n";
    write(QStringLiteral("serwer.ini"), before);
    TS_SetupForm w(ini());
    w.sysno->setValue(9);
    w.eureka->setChecked(true);
    w.show();
    userinput::ClickButton(w.cancel_button);
    EXPECT_EQ(w.Tag, 0);
    EXPECT_EQ(ReadFile(ini()), before);
}

TEST_F(SetupWindow, AFileThatCannotBeWrittenKeepsTheWindowOpenWithAWarning) {
    // A folder in the file's place: nothing can replace it.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("serwer.ini")));
    TS_SetupForm w(ini());
    w.show();
    userinput::ClickButton(w.save_button);
    EXPECT_EQ(w.Tag, 0);
    ASSERT_EQ(dialog->warnings.size(), 1);
}
