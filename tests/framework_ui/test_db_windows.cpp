// The database windows: the connection-error window with its settings editor (secrets masked)
// and report, the schema update, backup and restore of a small database with gbak (written as
// the database is), the copy of the database files (replacing a file of the same name) and
// the database information.

#include "button_sight.h"
#include "windows_fixture.h"

#include "platform/inifile.h"
#include "thbx_dic.h"
#include "thbx_fotoid.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uHBX_CORE_DB_Forms.h"
#include "uHBX_DIC_Forms.h"
#include "uHBX_Forms.h"
#include "uHBX_USR_Forms.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// One database name and the three pieces expected from it. The name field becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct SplitCase {
    const char* name;
    const char* db;
    const char* server;
    const char* folder;
    const char* file;
};
// In these rows the server ends at the first colon, and a later colon stays in the folder:
// "srv:C:\dane\baza.fdb" gives "srv" and "C:\dane\". A drive letter at the very start therefore
// counts as the server. The folder keeps its closing separator, so server, colon, folder and file
// put together give the name back. With no colon the server is empty, and with no separator the
// folder is.
const SplitCase kSplits[] = {
    {"ServerAndWindowsPath", "srv:C:\\dane\\baza.fdb", "srv", "C:\\dane\\", "baza.fdb"},
    {"WindowsPathAlone", "C:\\dane\\baza.fdb", "C", "\\dane\\", "baza.fdb"},
    {"ServerWithPort", "srv/3051:/var/db/baza.fdb", "srv/3051", "/var/db/", "baza.fdb"},
    {"LocalPath", "/var/db/baza.fdb", "", "/var/db/", "baza.fdb"},
    {"ServerAndAlias", "srv:baza", "srv", "", "baza"},
};

class DBNameSplit : public ::testing::TestWithParam<SplitCase> {};
TEST_P(DBNameSplit, GivesServerFolderAndFile) {
    const SplitCase& c = GetParam();
    const THBX_DBNameParts p = HBX_SplitDBName(QString::fromUtf8(c.db));
    EXPECT_EQ(p.server, QString::fromUtf8(c.server));
    EXPECT_EQ(p.folder, QString::fromUtf8(c.folder));
    EXPECT_EQ(p.file, QString::fromUtf8(c.file));
}
// The lambda names each test after its row instead of its index, so a failure reads as
// Cases/DBNameSplit.GivesServerFolderAndFile/ServerWithPort.
INSTANTIATE_TEST_SUITE_P(Cases, DBNameSplit, ::testing::ValuesIn(kSplits),
                         [](const auto& i) { return std::string(i.param.name); });

// Shared ground of the window tests. GoogleTest builds a new fixture object for each test, so
// every test has its own temporary folder, removed with its contents when the fixture goes. The
// scripted dialog stands in for message boxes and pickers: a test sets its answer or folder before
// a click and reads what was said from its lists afterwards.
class DBWindows : public ::testing::Test {
protected:
    void SetUp() override { dialog = fwwin::InstallDialog(); }
    // TearDown runs even when an ASSERT has left the test body early, so an answer queued but not
    // used is reported in that case too.
    void TearDown() override { EXPECT_TRUE(AllAnswered()); }
    fwwin::ScriptDialog* dialog = nullptr;
    QTemporaryDir dir;
};

TEST_F(DBWindows, TheErrorWindowShowsThePathAndTheReport) {
    THBX_CORE_DB_ErrorForm f;
    f.Setup(QStringLiteral("srv:C:\\dane\\baza.fdb"), QStringLiteral("connection refused"),
            dir.path() + QStringLiteral("/none.ini"));
    // The label colours the same three pieces that HBX_SplitDBName gives, with the colon drawn in
    // the server's colour.
    const QString html = f.pathLabel->HTML();
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"maroon\">srv:</font>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"blue\">C:\\dane\\</font>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<font color=\"red\">baza.fdb</font>")));
    EXPECT_TRUE(
        f.iniEditor->toPlainText().startsWith(QStringLiteral("Nie znaleziono pliku INI [ ")));
    // The window has not been shown yet, so isVisible() would be false for every child.
    // isVisibleTo(&f) tells whether the button would appear once the window does. With no settings
    // file there is nothing to unlock.
    EXPECT_FALSE(f.unlock->isVisibleTo(&f));
    // Fatal on purpose: the lines below index the report directly, and a shorter list would be
    // read past its end.
    ASSERT_GE(f.raport.size(), 9);
    EXPECT_EQ(f.raport[2],
              QStringLiteral("Aplikacja usiłowała podłączyć się do bazy srv:C:\\dane\\baza.fdb"));
    EXPECT_EQ(f.raport[3], QString(43, u'-'));
    EXPECT_TRUE(f.raport.contains(QStringLiteral("connection refused")));
    f.SetLang(true);
    EXPECT_EQ(f.heading->text(), QStringLiteral("No database connection"));
    EXPECT_TRUE(f.pathLabel->HTML().contains(QStringLiteral("w pliku ini [ ")));
    Screenshot(&f, QStringLiteral("fw_db_error"));
    const QString txt = dir.path() + QStringLiteral("/r.txt");
    // Called directly with a path, so no file picker opens and no answer has to be queued.
    ASSERT_TRUE(f.SaveReport(txt));
    EXPECT_TRUE(QFile(txt).size() > 100);
}

TEST_F(DBWindows, TheSettingsFileChangesOnlyWhenConfirmed) {
    const QString ini = dir.path() + QStringLiteral("/serwer.ini");
    {
        // The inner scope closes the file, and so flushes it, before the window reads it. It is
        // opened without QIODevice::Text, so the \r\n pairs reach the disk exactly as written
        // here.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[sql]\r\nbaza=/old/\r\n");
    }
    // The refusal must come first: it has to leave /old/ in the file, which is also the starting
    // point of the second round. Each round builds a new window, so the editor starts locked
    // again.
    for (const bool yes : {false, true}) {
        THBX_CORE_DB_ErrorForm f;
        f.Setup(QStringLiteral("/old/vintu_mes.fdb"), QStringLiteral("x"), ini);
        ASSERT_TRUE(f.unlock->isVisibleTo(&f));
        EXPECT_TRUE(f.iniEditor->isReadOnly());
        f.show();
        userinput::ClickButton(f.unlock);
        // setPlainText() also works on a read-only editor, so this line alone says nothing about
        // the lock; the isReadOnly() check above covers that.
        f.iniEditor->setPlainText(QStringLiteral("[sql]\nbaza=/new/"));
        // Set before the click, because the question is asked and answered while the click on OK
        // is being handled.
        dialog->answer = yes;
        userinput::ClickButton(f.bOK);
        QFile in(ini);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The editor holds plain \n and no final line end, yet the saved file has \r\n after every
        // line: "[sql]\nbaza=/new/" is stored as "[sql]\r\nbaza=/new/\r\n". After a refusal the
        // bytes are the ones written at the start.
        EXPECT_EQ(in.readAll(), yes ? QByteArray("[sql]\r\nbaza=/new/\r\n")
                                    : QByteArray("[sql]\r\nbaza=/old/\r\n"));
    }
}

// The settings file is shown with its secrets masked, as the station's report shows it; a
// save after an edit elsewhere in the file writes every secret back as it was, also when the
// lines moved.
TEST_F(DBWindows, TheErrorWindowMasksTheSecretsAndASaveKeepsThem) {
    const QString ini = dir.path() + QStringLiteral("/serwer.ini");
    // Four secrets under differently spelled keys, one with spaces around its equals sign and one
    // whose value contains dollar signs. ServerName and baza are ordinary values and must stay
    // readable.
    const QByteArray file = "[sql]\r\nbaza=/old/\r\npassword=Tajne!1\r\n[http]\r\nrpin=4711\r\n"
                            "[mail1]\r\nServerName=smtp.plant.test\r\nServerPassword = Xq12ab\r\n"
                            "[deployment]\r\nemergency_password=$pbkdf2$digest$\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    THBX_CORE_DB_ErrorForm f;
    f.Setup(QStringLiteral("/old/vintu_mes.fdb"), QStringLiteral("x"), ini);
    const QString shown = f.iniEditor->toPlainText();
    for (const char* secret : {"Tajne!1", "4711", "Xq12ab", "$pbkdf2$digest$"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(shown.contains(QString::fromLatin1(secret)));
    }
    // Text up to the equals sign is kept as it stands and everything after it gives way to the
    // mask. "ServerPassword = Xq12ab" thus appears as "ServerPassword =********", with the space
    // before the sign kept and the one after it gone.
    for (const char* line :
         {"password=********", "rpin=********", "ServerPassword =********",
          "emergency_password=********", "ServerName=smtp.plant.test", "baza=/old/"}) {
        SCOPED_TRACE(line);
        // Whole lines are compared, not substrings. Otherwise "emergency_password=********" would
        // also satisfy the search for "password=********".
        EXPECT_TRUE(shown.split(u'\n').contains(QString::fromLatin1(line)));
    }
    Screenshot(&f, QStringLiteral("fw_db_error_masked"));
    // The person adds a line at the top and changes the folder; the secrets stay as they were.
    f.show();
    userinput::ClickButton(f.unlock);
    QString edited = shown;
    edited.replace(QStringLiteral("baza=/old/"), QStringLiteral("baza=/new/"));
    // The new first line moves every other line down by one, password from the third to the
    // fourth. Putting secrets back by line number would therefore give the wrong lines.
    f.iniEditor->setPlainText(QStringLiteral("; poprawione\n") + edited);
    dialog->answer = true;
    userinput::ClickButton(f.bOK);
    QFile in(ini);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The expected file is built from the original bytes, not from the masked text, so the
    // comparison also covers details the mask hides, such as the space before Xq12ab.
    QByteArray want = file;
    want.replace("baza=/old/", "baza=/new/");
    EXPECT_EQ(in.readAll(), "; poprawione\r\n" + want);
}

// "Opis do schowka" puts the report on the clipboard, the settings file's name in it and none
// of its values.
TEST_F(DBWindows, TheReportGoesToTheClipboard) {
    const QString ini = dir.path() + QStringLiteral("/serwer.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[sql]\r\npassword=Tajne!1\r\n");
    }
    THBX_CORE_DB_ErrorForm f;
    f.Setup(QStringLiteral("srv:/dane/vintu_mes.fdb"), QStringLiteral("connection refused"), ini);
    f.show();
    // Emptied first, so text left by an earlier test cannot make the checks below pass.
    QGuiApplication::clipboard()->clear();
    userinput::ClickButton(f.bClipboard);
    const QString text = QGuiApplication::clipboard()->text();
    // The clipboard text has no line end after the last line, unlike the text file, which closes
    // with one. That is why the settings file's path can be checked with endsWith().
    EXPECT_EQ(text, f.raport.join(u'\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("connection refused")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("plik ini: ") + ini));
    EXPECT_FALSE(text.contains(QStringLiteral("Tajne!1")));
}

// "Opis do pliku txt" writes the report into the file the person names, ".txt" added; a file
// that cannot be written is said so.
TEST_F(DBWindows, TheReportGoesToATextFile) {
    THBX_CORE_DB_ErrorForm f;
    f.Setup(QStringLiteral("srv:/dane/vintu_mes.fdb"), QStringLiteral("connection refused"),
            dir.path() + QStringLiteral("/none.ini"));
    f.show();
    // The answer must be queued before the click, since the file picker opens inside the click's
    // handling and the test regains control only once it has closed. The chosen name has no
    // extension, and the report is then looked for under raport.txt.
    Answer(ChooseFile(dir.path() + QStringLiteral("/raport")));
    userinput::ClickButton(f.bFile);
    EXPECT_TRUE(AllAnswered());
    QFile in(dir.path() + QStringLiteral("/raport.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(in.readAll()), f.raport.join(u'\n') + u'\n');
    // Checked before the refused save below, so that a warning from that part cannot be taken for
    // one from the successful save.
    EXPECT_TRUE(dialog->warnings.isEmpty());

    fwwin::SaveIsRefused(f.bFile, dir.path(), QStringLiteral("txt"), dialog);
}

TEST_F(DBWindows, TheSchemaUpdateRunsEachCommandOnItsOwn) {
    // A function-level static is initialised once per process, so a repeated run of this test
    // meets the same database with the tables of the run before.
    static const QString path = dbtest::MakeDatabase(QStringLiteral("fw_update.fdb"), QString());
    ASSERT_FALSE(path.isEmpty());
    dbtest::Conn c(path);
    // The result is ignored because on the first run there is no such table and the drop fails.
    c.Exec(QStringLiteral("drop table UPD1")); // left by an earlier run of the same process
    // A "##" line separates the commands, and what stands before the first one is not run, so
    // NEVER must not come into being. Command 1 is a comment followed by a create, command 2
    // repeats that create and must fail, and command 3 inserts a row although the one before it
    // failed.
    const QString script = QStringLiteral("create table NEVER (ID integer);\n"
                                          "##\n"
                                          "// a comment\n"
                                          "create table UPD1 (ID integer)\n"
                                          "##\n"
                                          "create table UPD1 (ID integer)\n"
                                          "##\n"
                                          "insert into UPD1 (ID) values (7)\n");
    // The updater is given a pointer to the connection's query, so the connection is declared
    // first and outlives it.
    THBX_CORE_DB_Updater u(&c.q, QStringLiteral("aktualizacja"), script);
    Screenshot(&u, QStringLiteral("fw_db_update"));
    u.Run();
    EXPECT_EQ(u.Tag, 10);
    EXPECT_FALSE(u.ucommands[1].err);
    EXPECT_TRUE(u.ucommands[2].err);
    EXPECT_FALSE(u.ucommands[3].err);
    // Only three commands were given, so the entry after them is marked as not in use.
    EXPECT_FALSE(u.ucommands[4].use);
    const QString log = u.logView->toPlainText();
    // Two commands succeed and one fails, so the log accounts for all three; the text before the
    // first separator leaves no trace in it.
    EXPECT_EQ(log.count(QStringLiteral(">Ok")), 2);
    EXPECT_EQ(log.count(QStringLiteral(">Nie wykonano")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("NEVER")));
    // The row proves that the insert ran after the failed command, and the select from NEVER must
    // fail because the table does not exist.
    ASSERT_TRUE(c.Exec(QStringLiteral("select ID from UPD1")));
    EXPECT_EQ(c.q.Fields(0).AsInteger(), 7);
    EXPECT_FALSE(c.Exec(QStringLiteral("select * from NEVER")));
}

TEST_F(DBWindows, BackupAndRestoreASmallDatabase) {
    // An empty program path means gbak was not found. The test is then skipped rather than failed,
    // as the result would say nothing about the window.
    if (THBX_Gbak::Program().isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    static const QString path = dbtest::MakeDatabase(
        QStringLiteral("fw_backup.fdb"),
        QStringLiteral("create table T (ID integer, N varchar(20));\n"
                       "insert into T values (1, 'jeden');\ninsert into T values (2, 'dwa');\n"));
    ASSERT_FALSE(path.isEmpty());
    THBX_DB_BackupForm f;
    f.gbak.user = QStringLiteral("SYSDBA");
    f.gbak.password.clear();
    f.databases << path;
    ASSERT_TRUE(f.Go()) << f.log->toPlainText().toStdString();
    // Fatal, because made[0] is read right after it.
    ASSERT_EQ(f.made.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(f.made[0]));
    // The backup is written beside its database and not into the test's temporary folder. It is
    // therefore not cleaned up with the fixture and has to be removed by hand at the end.
    EXPECT_TRUE(f.made[0].startsWith(dbtest::Folder() + QStringLiteral("fw_backup_")));
    EXPECT_TRUE(f.made[0].endsWith(QStringLiteral(".gbk")));
    EXPECT_FALSE(f.log->toPlainText().isEmpty()); // gbak's verbose output
    EXPECT_TRUE(
        f.summary->toPlainText().contains(QStringLiteral("generated in database directory")));
    Screenshot(&f, QStringLiteral("fw_db_backup"));

    const QString restored = dir.path() + QStringLiteral("/restored.fdb");
    QString error;
    ASSERT_TRUE(f.gbak.Restore(f.made[0], restored, &error)) << error.toStdString();
    {
        // The scope closes this connection before the file's size is taken and the second restore
        // is tried, so an open connection can neither change the size nor be the cause of the
        // refusal.
        dbtest::Conn c(restored);
        ASSERT_TRUE(c.Exec(QStringLiteral("select count(*) from T")));
        EXPECT_EQ(c.q.Fields(0).AsInteger(), 2);
    }
    // A restore never replaces a database.
    const qint64 size = QFileInfo(restored).size();
    EXPECT_FALSE(f.gbak.Restore(f.made[0], restored, &error));
    // The false result alone would not show that the file was left in place; the unchanged size
    // adds that evidence.
    EXPECT_EQ(QFileInfo(restored).size(), size);
    QFile::remove(f.made[0]);
}

TEST_F(DBWindows, ABackupOfAMissingDatabaseFails) {
    if (THBX_Gbak::Program().isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    THBX_DB_BackupForm f;
    f.databases << dir.path() + QStringLiteral("/missing.fdb");
    // A failed backup lists no file, does not claim one in the summary and warns exactly once. The
    // close button has to be enabled again, or the person could not leave the window with it.
    EXPECT_FALSE(f.Go());
    EXPECT_TRUE(f.made.isEmpty());
    EXPECT_FALSE(f.summary->toPlainText().contains(QStringLiteral("generated")));
    EXPECT_EQ(dialog->warnings.size(), 1);
    EXPECT_TRUE(f.bClose->isEnabled());
}

// A copy replaces a file of the same name in the target folder, a database copied before as
// well as a stray file, with the whole copy of the database as it is now.
TEST_F(DBWindows, ACopyReplacesAFileOfTheSameName) {
    if (THBX_Gbak::Program().isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    static const QString path = dbtest::MakeDatabase(
        QStringLiteral("fw_copy.fdb"),
        QStringLiteral("create table T (ID integer);\ninsert into T values (5);\n"));
    ASSERT_FALSE(path.isEmpty());
    THBX_DB_CopyForm f;
    f.gbak.user = QStringLiteral("SYSDBA");
    f.gbak.password.clear();
    f.sourceFolder = dbtest::Folder();
    // The second name is empty and must be passed over without spoiling the success message.
    f.files = {QStringLiteral("fw_copy.fdb"), QString()};
    f.show();
    // A target folder that does not exist stops the copy with a message.
    f.target->setText(dir.path() + QStringLiteral("/nowhere"));
    userinput::ClickButton(f.bCopy);
    ASSERT_EQ(dialog->stops.size(), 1);
    EXPECT_EQ(dialog->stops[0], QStringLiteral("Nie znalazłem wskazanego katalogu"));
    const QString copy = dir.path() + QStringLiteral("/fw_copy.fdb");
    {
        // These bytes are no database, so if the copy left the file alone, the row count below
        // could not be read from it.
        QFile stray(copy);
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("not a database");
    }
    f.target->setText(dir.path());
    // Opens its own connection for each count and closes it on return, so no connection to the
    // copy stays open while the next round replaces it. A failed query gives -1, which no real
    // count can equal.
    const auto rows = [](const QString& file) {
        dbtest::Conn c(file);
        return c.Exec(QStringLiteral("select count(*) from T")) ? c.q.Fields(0).AsInteger() : -1;
    };
    // Round 1 replaces the stray file and round 2 replaces the copy made by round 1.
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        userinput::ClickButton(f.bCopy);
        EXPECT_EQ(f.status->text(), QStringLiteral("Pliki skopiowane"))
            << f.log->toPlainText().toStdString();
        // Compared with the source rather than a fixed number, since the static database gains
        // rows each time the test runs. The check for more than 0 below rules out both sides being
        // -1.
        EXPECT_EQ(rows(copy), rows(path));
        EXPECT_GT(rows(copy), 0);
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
        // One more row for the source, so that a copy left over from this round would no longer
        // match in the next.
        dbtest::Conn source(path);
        ASSERT_TRUE(source.Exec(QStringLiteral("insert into T values (6)")));
    }
    EXPECT_TRUE(f.log->toPlainText().contains(QStringLiteral("Zastąpiono plik ") + copy));
    Screenshot(&f, QStringLiteral("fw_db_copy"));
}

// The browse button keeps the folder it picked in the person's settings at once; the next copy
// window shows it, and a cancelled pick keeps it.
TEST_F(DBWindows, TheCopyWindowShowsTheFolderPickedLast) {
    // The application's settings object is shared by the whole process, so it is set aside and
    // replaced by one on a temporary file. The guard puts it back on every way out, an ASSERT
    // included. It is declared after kept, so it runs while kept is still alive, and before the
    // windows, so they are gone by then.
    auto kept = std::move(HBX.CFG->A.AppIniFile);
    HBX.CFG->A.AppIniFile = std::make_unique<TIniFile>(dir.filePath(QStringLiteral("sets.ini")));
    const auto back = qScopeGuard([&kept] { HBX.CFG->A.AppIniFile = std::move(kept); });
    const QString folder = dir.filePath(QStringLiteral("kopie"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dialog->folder = folder;
    {
        THBX_DB_CopyForm f;
        f.show();
        EXPECT_TRUE(f.target->text().isEmpty());
        userinput::ClickButton(f.bBrowse);
        EXPECT_EQ(f.target->text(), folder);
    }
    // Read back through the settings object with no copy having been made, so picking the folder
    // is enough to store it.
    EXPECT_EQ(HBX.CFG->A.AppIniFile->ReadString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"),
                                                QString()),
              folder);
    THBX_DB_CopyForm next;
    next.show();
    EXPECT_EQ(next.target->text(), folder);
    // An empty folder from the scripted dialog plays the part of a cancelled pick.
    dialog->folder.clear();
    userinput::ClickButton(next.bBrowse);
    EXPECT_EQ(next.target->text(), folder);
}

// With no database listed the window says so and reports no copy, nor an archive.
TEST_F(DBWindows, ACopyOfNoListedFileReportsNoSuccess) {
    THBX_DB_CopyForm f;
    f.sourceFolder = dbtest::Folder();
    // The list is not empty but both names are, which has to count as having no database at all.
    f.files = {QString(), QString()};
    f.archiveName = QStringLiteral("plant");
    f.target->setText(dir.path());
    f.show();
    for (QPushButton* b : {f.bCopy, f.bPack}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // Cleared before each click, so the archive button cannot pass on the message left by the
        // copy button.
        f.status->clear();
        userinput::ClickButton(b);
        EXPECT_EQ(f.status->text(), QStringLiteral("Brak plików baz danych do skopiowania"));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A backup and a copy are as open as their database and never beyond owner and group: the
// password digests they hold are not readable by every user of the machine.
struct ModeCase {
    const char* name;
    QFileDevice::Permissions database;
};
// The expected mode of the backup and the copy is the database's own, bit for bit. No row grants
// anything to other users.
const ModeCase kModes[] = {
    {"OwnerAndGroup", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::WriteGroup},
    {"OwnerOnly", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
    {"GroupReads", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup},
};

// DBWindows already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base and make the class ambiguous.
class DBFileModes : public DBWindows, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DBFileModes, BackupsAndCopiesAreWrittenAsTheDatabaseIs) {
    if (THBX_Gbak::Program().isEmpty())
        GTEST_SKIP() << "gbak is not installed";
    // One database serves all the cases; each case sets the mode it needs on it.
    static const QString path = dbtest::MakeDatabase(
        QStringLiteral("fw_modes.fdb"), QStringLiteral("create table T (ID integer);\n"));
    ASSERT_FALSE(path.isEmpty());
    const QFileDevice::Permissions before = QFile::permissions(path);
    ASSERT_TRUE(QFile::setPermissions(path, GetParam().database));
    const auto others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // On Unix QFile::permissions() also reports the User bits, which describe the current user's
    // access. Masking leaves owner, group and others: a file readable and writable by its owner
    // alone would otherwise carry ReadUser and WriteUser too and never equal the row.
    const auto mode = [](const QString& file) {
        return QFile::permissions(file) &
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    THBX_DB_BackupForm b;
    b.gbak.user = QStringLiteral("SYSDBA");
    b.gbak.password.clear();
    b.databases << path;
    b.show();
    userinput::ClickButton(b.bStart);
    ASSERT_EQ(b.made.size(), 1) << b.log->toPlainText().toStdString();
    EXPECT_EQ(mode(b.made[0]), GetParam().database);
    EXPECT_FALSE(QFile::permissions(b.made[0]) & others);
    // The backup lies beside the database, outside the temporary folder, so it is removed here.
    QFile::remove(b.made[0]);

    THBX_DB_CopyForm c;
    c.gbak.user = QStringLiteral("SYSDBA");
    c.gbak.password.clear();
    c.sourceFolder = dbtest::Folder();
    c.files = {QStringLiteral("fw_modes.fdb")};
    c.target->setText(dir.path());
    c.show();
    userinput::ClickButton(c.bCopy);
    ASSERT_EQ(c.status->text(), QStringLiteral("Pliki skopiowane"))
        << c.log->toPlainText().toStdString();
    EXPECT_EQ(mode(dir.path() + QStringLiteral("/fw_modes.fdb")), GetParam().database);
    // Puts the shared file back to the mode it had before this case.
    QFile::setPermissions(path, before);
}
INSTANTIATE_TEST_SUITE_P(Cases, DBFileModes, ::testing::ValuesIn(kModes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DBWindows, AnArchiveHoldsConsistentCopiesUnderBaza) {
    if (THBX_Gbak::Program().isEmpty() || THBX_DB_CopyForm::CabProgram().isEmpty())
        GTEST_SKIP() << "gbak or gcab is not installed";
    static const QString path = dbtest::MakeDatabase(
        QStringLiteral("fw_pack.fdb"),
        QStringLiteral("create table T (ID integer);\ninsert into T values (7);\n"));
    ASSERT_FALSE(path.isEmpty());
    THBX_DB_CopyForm f;
    f.gbak.user = QStringLiteral("SYSDBA");
    f.gbak.password.clear();
    f.sourceFolder = dbtest::Folder();
    f.files = {QString(), QStringLiteral("fw_pack.fdb")};
    f.archiveName = QStringLiteral("plant");
    f.show();
    ASSERT_TRUE(f.cbStamp->isChecked());
    // The box starts out checked. With it off the archive's name is just archiveName and ".cab",
    // which lets the test look for plant.cab.
    userinput::ClickButton(f.cbStamp);
    // Pack() refuses a missing folder as the copy button does, but its message arrives in the
    // boxes list and not in stops. The trailing spaces belong to the expected text.
    f.target->setText(dir.path() + QStringLiteral("/nowhere"));
    EXPECT_FALSE(f.Pack());
    ASSERT_EQ(dialog->boxes.size(), 1);
    EXPECT_EQ(dialog->boxes[0], QStringLiteral("Nie znalazłem wskazanego katalogu   "));
    f.target->setText(dir.path());
    ASSERT_TRUE(f.Pack()) << f.log->toPlainText().toStdString();
    EXPECT_EQ(f.status->text(), QStringLiteral("Archiwum zapisane do pliku plant.cab"));
    const QString cab = dir.path() + QStringLiteral("/plant.cab");
    ASSERT_TRUE(QFileInfo::exists(cab));
    EXPECT_FALSE(QFileInfo::exists(cab + QStringLiteral(".part")));
    // Unpacked again, the member is a database holding the row.
    QTemporaryDir out;
    QProcess x;
    // The archive is unpacked into the working directory, so a second temporary folder keeps the
    // result apart from the archive.
    x.setWorkingDirectory(out.path());
    x.start(THBX_DB_CopyForm::CabProgram(), {QStringLiteral("-x"), cab});
    // Waits at most 30 seconds. The exit code means something only once the process has finished,
    // hence the fatal check.
    ASSERT_TRUE(x.waitForFinished(30000));
    ASSERT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
    // Members sit in a baza folder inside the archive, under the database's own file name.
    const QString member = out.path() + QStringLiteral("/baza/fw_pack.fdb");
    ASSERT_TRUE(QFileInfo::exists(member));
    dbtest::Conn c(member);
    ASSERT_TRUE(c.Exec(QStringLiteral("select ID from T")));
    EXPECT_EQ(c.q.Fields(0).AsInteger(), 7);
}

TEST_F(DBWindows, TheInformationWindowShowsTheSize) {
    const QString path = fwwin::MainPath();
    dbtest::Conn c(path);
    EXPECT_GT(THBX_DB_InfoForm::DatabaseSize(&c.q), 8192);
    dbtest::Conn pictures(path);
    // Both pairs name the same file, so the different captions expected below come from the
    // position in the list, not from the path. The connections are declared before the window and
    // outlive it.
    THBX_DB_InfoForm f({{path, &c.q}, {path, &pictures.q}});
    f.show();
    ASSERT_EQ(f.sizes.size(), 2);
    // Each row as it reads: the base's name, its file, the size's caption and the size in
    // bytes as a plain number.
    const struct { const char* caption; } rows[] = {{"Głowna baza programu"}, {"Baza grafik"}};
    auto* g = qobject_cast<QGridLayout*>(f.layout());
    ASSERT_NE(g, nullptr);
    // Gives an empty string for a cell that is empty or holds no label, so a changed layout shows
    // up as a failed comparison and not as a null pointer access.
    const auto text = [g](int row, int column) {
        auto* l = g->itemAtPosition(row, column)
                      ? qobject_cast<QLabel*>(g->itemAtPosition(row, column)->widget())
                      : nullptr;
        return l ? l->text() : QString();
    };
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(text(r, 0), QString::fromUtf8(rows[r].caption)) << r;
        EXPECT_EQ(text(r, 3), QStringLiteral("Rozmiar pliku")) << r;
        EXPECT_EQ(text(r, 4), f.sizes[r]->text()) << r;
        // One to three digits, then groups of three, each after a space, a no-break space, a comma
        // or a point. "1 234 567" matches; "1234567" and "1.2 MB" do not.
        static const QRegularExpression number(QStringLiteral("^\\d{1,3}([ \\x{a0},.]\\d{3})*$"));
        EXPECT_TRUE(number.match(f.sizes[r]->text()).hasMatch())
            << f.sizes[r]->text().toStdString();
    }
    Screenshot(&f, QStringLiteral("fw_db_info"));
}

// The copy button shows the clipboard picture, not a symbol no font draws; every caption of the
// window is in its font.
TEST_F(DBWindows, TheInformationWindowsCopyButtonShowsAPicture) {
    const QString path = fwwin::MainPath();
    dbtest::Conn c(path);
    THBX_DB_InfoForm f({{path, &c.q}});
    f.show();
    // Lets the pending show and paint events run before the buttons are examined.
    QApplication::processEvents();
    int pictures = 0;
    for (QPushButton* b : f.findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(sight::MissingFrom(b->text(), b->font()).isEmpty());
        // A button without text is taken to be the picture button, so it must have an icon and
        // actually draw something.
        if (b->text().isEmpty()) {
            ++pictures;
            EXPECT_FALSE(b->icon().isNull());
            EXPECT_GT(sight::InkPixels(*b), 40);
        }
    }
    // Also fails when no button without text was found, in which case the icon checks in the loop
    // would never have run.
    EXPECT_EQ(pictures, 1);
    f.close();
}

} // namespace

namespace {

struct RichCase {
    const char* name;
    const char* snippet;
    const char* rich;
};
// HTML reads a font size as a step from 1 to 7, so size="9" has to become a style of 9pt to mean
// points; the colour attribute stays as it was. An indent becomes a spacer image one pixel high
// whose width is the number given: 40 in, width="40" out.
const RichCase kRich[] = {
    {"FontSizeInPoints", "<font size=\"9\">a</font>", "<font style=\"font-size:9pt\">a</font>"},
    {"SizeAfterColour", "<font color=\"red\" size=\"14\">a</font>",
     "<font color=\"red\" style=\"font-size:14pt\">a</font>"},
    {"IndentWithoutX", "a<ind=\"40\">b", "a<img src=\"spacer:40\" width=\"40\" height=\"1\">b"},
};

class SnippetText : public ::testing::TestWithParam<RichCase> {};
TEST_P(SnippetText, BecomesQtRichText) {
    EXPECT_EQ(HBX_HtmlToRichText(QString::fromUtf8(GetParam().snippet)),
              QString::fromUtf8(GetParam().rich));
}
INSTANTIATE_TEST_SUITE_P(Cases, SnippetText, ::testing::ValuesIn(kRich),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The framework's entry points reach the installed windows.
TEST_F(DBWindows, TheInstalledWindowsOpenFromTheFrameworkCalls) {
    // Has to come before the calls below, which open the windows registered here.
    HBX_InstallFrameworkWindows();
    const QString path = fwwin::MainPath();
    dbtest::Conn c(path);
    HBX.USR->SetQuery(&c.q);
    HBX.DIC->SetQuery(&c.q);
    // Queued before the call, because the call returns only after its window has closed. Closing
    // without running the update makes it return false and warn that it was cancelled.
    Answer(Click("bClose"), QStringLiteral("fw_db_update_installed"));
    EXPECT_FALSE(HBX.DBTool->DatabaseStructureUpdate(
        QStringLiteral("upd"), QStringLiteral("##\nselect 1 from rdb$database")));
    ASSERT_EQ(dialog->warnings.size(), 1);
    EXPECT_TRUE(dialog->warnings[0].startsWith(QStringLiteral("Anulowałeś aktualizację")));
    Answer([](QWidget* w) {
        EXPECT_NE(qobject_cast<THBX_USR_LIST*>(w), nullptr);
        w->close();
    });
    HBX.USR->UsersList(QStringLiteral("Użytkownicy"), true);
    HBX.DIC->SetDict(3, QStringLiteral("Próba"), QStringLiteral("Fraza"), QString(), QString());
    Answer([](QWidget* w) {
        EXPECT_NE(qobject_cast<THBX_DIC_FORM1*>(w), nullptr);
        w->close();
    });
    // The dictionary window is closed without a choice, and that is reported as id 0.
    EXPECT_EQ(HBX.DIC->GetId(3), 0);
    // The full decode refuses bytes that only look like a JPEG.
    EXPECT_FALSE(HBX.FotoID->IsJpeg(QByteArray("\xFF\xD8\xFF\xDA\x00\x02\xFF\xD9", 8)));
    // The framework object outlives this test while the connection does not, so the query pointers
    // are cleared before c goes out of scope.
    HBX.USR->SetQuery(nullptr);
    HBX.DIC->SetQuery(nullptr);
    HBX.USR->InstallWindows(nullptr);
    HBX.DIC->InstallWindows(nullptr);
    HBX.DBTool->InstallWindows(nullptr);
    HBX.FotoID->InstallWindows(nullptr);
    // IsJpeg is a replaceable function pointer. It goes back to the check by appearance, and the
    // window hooks above are emptied, so that later tests in the same process do not depend on
    // whether this one ran.
    HBX.FotoID->IsJpeg = &THBX_FotoID::LooksLikeJpeg;
}

} // namespace
