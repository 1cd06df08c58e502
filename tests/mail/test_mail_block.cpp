// The mail bridge without a sender: the block's bytes for a known mail, the read-back and its
// checks, what the bridge cuts and how, the account settings file, the command line and the
// report file.

#include "mail_test_env.h"
#include "platform/shared_memory.h"
#include "thbx_mailreport.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_MAIL_Class.h"
#include "uHBX_MAIL_Sender.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace hbx_mail;
using mailtest::UniqueName;

namespace {

// Decodes a narrow literal as UTF-8. Expected texts with Polish letters go through here, so that
// comparisons start from real Unicode characters and not from the bytes of the literal.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A mail with a different value in nearly each field, so a text that lands in the wrong place
// shows up in the comparisons. rtime is left alone here, and the tests still expect 900 for it.
// The attachments and the recipients are lists held as one text, with CR LF between the entries.
THBX_MailBlockData KnownMail() {
    THBX_MailBlockData m;
    m.work_path = QStringLiteral("/srv/vintu/");
    m.ServerName = QStringLiteral("smtp.test");
    m.ServerPort = 587;
    m.ServerUser = QStringLiteral("jan");
    m.ServerPassword = QStringLiteral("tajne");
    m.SMTPAuthenticationType = 3;
    m.FromAdress = QStringLiteral("stacja@zaklad.pl");
    m.subiect = U("Awaria łożyska");
    m.aAtth = QStringLiteral("/tmp/a.txt\r\n/tmp/b.txt");
    m.aAdress = QStringLiteral("a@x.pl\r\nb@y.pl");
    m.aBody = QStringLiteral("Linia 1\r\nLinia 2");
    return m;
}

QByteArray Short(const QByteArray& bytes, size_t offset) {
    return bytes.mid(qsizetype(offset) + 1, uint8_t(bytes.at(qsizetype(offset))));
}

// Reads a zero-terminated text: this QByteArray constructor stops at the first zero byte. A field
// without one would run on into the fields behind it, and at the latest stop at the zero that
// QByteArray keeps after its data.
QByteArray Zstr(const QByteArray& bytes, size_t offset) {
    return QByteArray(bytes.constData() + offset);
}

// Gives each test a newly created block to write to and read from. The tests use two views of it:
// the map's own Read and getters, and the raw bytes, which show the layout that a reader in
// another process depends on.
class MailBlock : public ::testing::Test {
protected:
    void SetUp() override {
        // The name has to be in place first, since CreateMap takes no argument to give it one. A
        // failed creation is caught by the assertion on IsActive, and a fatal failure in SetUp
        // keeps the test body from running.
        map.MailMapFileName = UniqueName(QStringLiteral("blk"));
        map.CreateMap();
        ASSERT_TRUE(map.IsActive());
    }
    THBX_Mail_map map;
};

} // namespace

// Pins the layout down to single bytes. Reading back through the same class would not notice an
// offset or a byte order that was changed in writing and reading alike, so the expected bytes are
// spelled out here.
TEST_F(MailBlock, BytesOfAKnownMail) {
    map.Write(KnownMail());
    const QByteArray b = map.Bytes();
    // Fatal on a wrong size, because the reads below index up to the last field and would leave a
    // shorter array.
    ASSERT_EQ(b.size(), qsizetype(kBlockSize));
    EXPECT_EQ(Short(b, kWorkPath), "/srv/vintu/");
    EXPECT_EQ(b.mid(201, 3), QByteArray(3, '\0'));
    // Numbers are stored lowest byte first: 900 is 0x0384, hence 84 03 00 00. The length 4 is
    // given because the one-argument constructor would stop at the first zero and compare two
    // bytes.
    EXPECT_EQ(b.mid(qsizetype(kRtime), 4), QByteArray("\x84\x03\x00\x00", 4)); // 900
    EXPECT_EQ(Short(b, kServerName), "smtp.test");
    // 587 is 0x024B, that is 2 * 256 + 75, so 4B comes before 02.
    EXPECT_EQ(b.mid(qsizetype(kServerPort), 4), QByteArray("\x4B\x02\x00\x00", 4)); // 587
    EXPECT_EQ(Short(b, kServerUser), "jan");
    EXPECT_EQ(Short(b, kServerPassword), "tajne");
    EXPECT_EQ(uint8_t(b.at(qsizetype(kAuthType))), 3);
    EXPECT_EQ(Short(b, kFromAdress), "stacja@zaklad.pl");
    // Windows-1250: ł = B3, ż = BF.
    EXPECT_EQ(Short(b, kSubiect), QByteArray("Awaria \xB3o\xBFyska"));
    EXPECT_EQ(Zstr(b, kAtth), "/tmp/a.txt\r\n/tmp/b.txt");
    EXPECT_EQ(Zstr(b, kAdress), "a@x.pl\r\nb@y.pl");
    EXPECT_EQ(Zstr(b, kBody), "Linia 1\r\nLinia 2");
    EXPECT_EQ(b.mid(qsizetype(kPadding), 2), QByteArray(2, '\0'));
}

TEST_F(MailBlock, ReadsBackWhatWasWritten) {
    const THBX_MailBlockData m = KnownMail();
    map.Write(m);
    THBX_MailBlockData r;
    ASSERT_TRUE(map.Read(r)) << map.ErrorText().toStdString();
    EXPECT_EQ(r.work_path, m.work_path);
    EXPECT_EQ(r.rtime, 900);
    EXPECT_EQ(r.ServerName, m.ServerName);
    EXPECT_EQ(r.ServerPort, 587);
    EXPECT_EQ(r.ServerUser, m.ServerUser);
    EXPECT_EQ(r.ServerPassword, m.ServerPassword);
    EXPECT_EQ(r.SMTPAuthenticationType, 3);
    EXPECT_EQ(r.FromAdress, m.FromAdress);
    EXPECT_EQ(r.subiect, m.subiect);
    EXPECT_EQ(r.aAtth, m.aAtth);
    EXPECT_EQ(r.aAdress, m.aAdress);
    EXPECT_EQ(r.aBody, m.aBody);
    // The getters for the three zero-terminated texts must agree with what Read delivers for them.
    EXPECT_EQ(map.GetATTH(), m.aAtth);
    EXPECT_EQ(map.GetAdress(), m.aAdress);
    EXPECT_EQ(map.GetBody(), m.aBody);
}

// The block is reused for a second, shorter mail. Whatever the new texts do not cover has to be
// cleared, or file names and parts of a password from the mail before would stay in shared memory.
TEST_F(MailBlock, AMailWithoutAttachmentsLeavesNoneOfTheLastOne) {
    map.Write(KnownMail());
    THBX_MailBlockData second = KnownMail();
    second.aAtth.clear();
    second.ServerPassword = QStringLiteral("x");
    map.Write(second);
    const QByteArray b = map.Bytes();
    // The whole field is compared, including the place of the last terminator. One zero at its
    // start would satisfy GetATTH but leave the old names behind it.
    EXPECT_EQ(b.mid(qsizetype(kAtth), qsizetype(kAtthChars) + 1), QByteArray(kAtthChars + 1, '\0'));
    // The password tajne took six bytes, the count 5 and five letters. After the password x they
    // must be the count 1, the x and four zeros, with nothing left of the old letters.
    EXPECT_EQ(b.mid(qsizetype(kServerPassword), 6), QByteArray("\x01x\0\0\0\0", 6));
    EXPECT_EQ(map.GetATTH(), QString());
}

// Texts over their maximum are shortened in silence: Write reports nothing and the result is still
// a block that Read accepts. A subject of 300 characters comes back with 250, 1200 characters of
// recipients with 1000, and a body of 31000 with 30000.
TEST_F(MailBlock, FieldsAreCutToTheirMaxima) {
    THBX_MailBlockData m = KnownMail();
    m.subiect = QString(300, QLatin1Char('s'));
    m.aAdress = QString(1200, QLatin1Char('a'));
    m.aBody = QString(31000, QLatin1Char('b'));
    map.Write(m);
    THBX_MailBlockData r;
    ASSERT_TRUE(map.Read(r));
    EXPECT_EQ(r.subiect.size(), 250);
    EXPECT_EQ(r.aAdress.size(), 1000);
    EXPECT_EQ(r.aBody.size(), 30000);
}

// The user and the security type are read back as well, so a wipe that clears too much fails here.
// The block must also stay valid, since Read still has to accept it.
TEST_F(MailBlock, WipePasswordClearsOnlyThePassword) {
    map.Write(KnownMail());
    map.WipePassword();
    THBX_MailBlockData r;
    ASSERT_TRUE(map.Read(r));
    EXPECT_EQ(r.ServerPassword, QString());
    EXPECT_EQ(r.ServerUser, QStringLiteral("jan"));
    EXPECT_EQ(r.SMTPAuthenticationType, 3);
}

// One way to damage a valid block: the bytes are laid over it at offset, and error is a part of
// the text the reader must then give. The bytes are held in a QByteArray, so a table entry may
// build them from a temporary.
struct BadBlockCase {
    const char* name;
    size_t offset;
    QByteArray bytes;
    const char* error;
};

class MailBadBlock : public MailBlock, public ::testing::WithParamInterface<BadBlockCase> {};

TEST_P(MailBadBlock, IsRefusedWithTheReason) {
    const BadBlockCase& c = GetParam();
    map.Write(KnownMail());
    // The damage goes in through a second, raw view of the same block. The map cuts texts to their
    // maxima when writing, so it could not produce a length that is too large.
    plat::TSharedMemoryBlock other;
    ASSERT_TRUE(other.Open(map.MailMapFileName));
    other.WriteBytes(c.offset, c.bytes.constData(), size_t(c.bytes.size()));
    // A map of its own opens the block by name, the way a reader that did not create it has to.
    THBX_Mail_map reader;
    ASSERT_TRUE(reader.OpenMap(map.MailMapFileName));
    THBX_MailBlockData r;
    EXPECT_FALSE(reader.Read(r));
    EXPECT_TRUE(reader.ErrorText().contains(QLatin1String(c.error)))
        << reader.ErrorText().toStdString();
    EXPECT_EQ(r.ServerPassword, QString()); // nothing of a bad block is handed on
}

// The length cases store a count above the maximum: 251 is one more than the 250 characters a
// subject may have. As a signed char 251 is negative, so a reader that skipped the unsigned
// conversion would miss it. The other two fill the field together with the place of its last zero,
// so no terminator is left inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailBadBlock,
    ::testing::Values(
        BadBlockCase{"ServerNameLength", kServerName, QByteArray(1, char(101)), "ServerName"},
        BadBlockCase{"SubjectLength", kSubiect, QByteArray(1, char(251)), "subiect"},
        BadBlockCase{"AttachmentsUnterminated", kAtth, QByteArray(int(kAtthChars) + 1, 'x'),
                     "aAtth has no terminating zero"},
        BadBlockCase{"BodyUnterminated", kBody, QByteArray(int(kBodyChars) + 1, 'x'),
                     "aBody has no terminating zero"}),
    mailtest::CaseName());

// Opening works for a block of whatever size; it is Read that compares the size and names the one
// it found.
TEST(MailBlockOpen, ABlockOfAnotherSizeIsNotAMailBlock) {
    plat::TSharedMemoryBlock small;
    const QString name = UniqueName(QStringLiteral("small"));
    ASSERT_TRUE(small.Create(name, 100));
    THBX_Mail_map reader;
    ASSERT_TRUE(reader.OpenMap(name));
    THBX_MailBlockData r;
    EXPECT_FALSE(reader.Read(r));
    EXPECT_TRUE(reader.ErrorText().contains(QLatin1String("100 bytes")));
}

// After a failed OpenMap the object can still be used: Read has nothing to read from and answers
// false.
TEST(MailBlockOpen, AMissingBlockIsAnError) {
    THBX_Mail_map reader;
    EXPECT_FALSE(reader.OpenMap(UniqueName(QStringLiteral("none"))));
    EXPECT_FALSE(reader.ErrorText().isEmpty());
    THBX_MailBlockData r;
    EXPECT_FALSE(reader.Read(r));
}

// The text breaks at CR LF, at LF, at a lone CR and again at CR LF. That leaves an empty piece
// after c and one of two blanks, and both are dropped, so four lines remain.
TEST(MailLines, SplitAtEveryKindOfLineBreakWithoutEmptyLines) {
    EXPECT_EQ(HBX_MailLines(QStringLiteral("a\r\nb\nc\r\r\n  \nd")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d")}));
    EXPECT_TRUE(HBX_MailLines(QString()).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// What the bridge puts into the block

class MailPrepare : public ::testing::Test {
protected:
    // Points the program's folder at a temporary one, where the settings and report files of these
    // tests are looked for. The place is set by a free function and outlasts the test object, so
    // it is set again before each test; one test below changes it.
    void SetUp() override {
        mailtest::App(); // the running program's folder is the application's
        ASSERT_TRUE(dir.isValid());
        HBX_SetProgramPlace(dir.path() + QLatin1Char('/'), QStringLiteral("test_mail"));
        sender.MapFileName = UniqueName(QStringLiteral("prep"));
    }
    // Writes the settings file byte for byte, so the CR LF in the test texts stays as it is.
    // Opening with WriteOnly empties an existing file first, which lets a test call this twice and
    // replace the settings.
    void WriteSettings(const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("zqmail.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QTemporaryDir dir;
    THBX_MailSender sender;
};

// 58 addresses take 58 * 15 + 57 * 2 = 984 characters. A 59th would make 1001, one too many, so it
// has to go as a whole; a plain cut at 1000 would leave an address without its last letter.
TEST_F(MailPrepare, RecipientsAreCutAtAWholeAddress) {
    for (int i = 0; i < 100; ++i)
        sender.mail_list << QStringLiteral("user%1@test.pl").arg(i, 3, 10, QLatin1Char('0'));
    const THBX_MailBlockData m = sender.PrepareBlock();
    // 15 characters each, CR LF between: 58 fit into 1000.
    const QStringList lines = HBX_MailLines(m.aAdress);
    ASSERT_EQ(lines.size(), 58);
    EXPECT_EQ(lines.last(), QStringLiteral("user057@test.pl"));
    EXPECT_LE(m.aAdress.size(), 1000);
}

// An entry may hold several lines, and blanks around an address are trimmed. The result is one
// list with uniform CR LF, whatever mix the caller put in.
TEST_F(MailPrepare, AListGivenAsOneTextIsSplitIntoItsLines) {
    sender.mail_list << QStringLiteral("a@x.pl\r\nb@y.pl") << QStringLiteral(" c@z.pl ");
    EXPECT_EQ(sender.PrepareBlock().aAdress, QStringLiteral("a@x.pl\r\nb@y.pl\r\nc@z.pl"));
}

// Each line has 15 characters and a break of two, so the full body would be 4000 * 17 - 2 = 67998
// characters. The closing line has to fit within the 30000 too, so more text must go than the bare
// excess.
TEST_F(MailPrepare, ALongBodyIsCutWithALastLineThatSaysSo) {
    for (int i = 0; i < 4000; ++i)
        sender.Body << QStringLiteral("linia %1 ").arg(i, 4, 10, QLatin1Char('0')) + U("żółw");
    const THBX_MailBlockData m = sender.PrepareBlock();
    EXPECT_LE(m.aBody.size(), 30000);
    // The lower bound keeps the cut close to the limit: giving up a large piece of the text to
    // make room for the note would fail here.
    EXPECT_GT(m.aBody.size(), 29900);
    EXPECT_TRUE(m.aBody.startsWith(QStringLiteral("linia 0000 ") + U("żółw\r\n")));
    const QStringList lines = m.aBody.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().startsWith(U("[...] treść obcięta: 30000 z ")));
    // No line break is split in two.
    EXPECT_FALSE(lines[lines.size() - 2].endsWith(QLatin1Char('\r')));
}

// Unlike in the address list, an empty line in the body means something and stays.
TEST_F(MailPrepare, ABodyThatFitsIsKeptWhole) {
    sender.Body << QStringLiteral("a") << QString() << QStringLiteral("b");
    EXPECT_EQ(sender.PrepareBlock().aBody, QStringLiteral("a\r\n\r\nb"));
}

// active_account counts from 0, so 1 selects the second entry. With local_folder set, the
// program's folder becomes the work folder of the mail.
TEST_F(MailPrepare, AccountFromTheActiveSectionAndTheWorkFolder) {
    sender.accounts[1].ServerName = QStringLiteral("smtp2");
    sender.accounts[1].ServerPassword = QStringLiteral("p2");
    sender.active_account = 1;
    sender.local_folder = true;
    sender.Subiect = QStringLiteral("temat");
    const THBX_MailBlockData m = sender.PrepareBlock();
    EXPECT_EQ(m.ServerName, QStringLiteral("smtp2"));
    EXPECT_EQ(m.ServerPassword, QStringLiteral("p2"));
    EXPECT_EQ(m.work_path, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(m.rtime, 900);
    EXPECT_EQ(m.subiect, QStringLiteral("temat"));
    EXPECT_EQ(m.aAtth, QString());
}

// The folder has 212 characters. A shortened path would name some other folder, and the report
// would go there; with an empty one the sender writes no report.
TEST_F(MailPrepare, AWorkFolderTooLongForTheBlockIsLeftOutRatherThanCut) {
    const QString folder = QStringLiteral("/") + QString(210, QLatin1Char('d')) + QLatin1Char('/');
    HBX_SetProgramPlace(folder, QStringLiteral("test_mail"));
    sender.local_folder = true;
    EXPECT_EQ(sender.PrepareBlock().work_path, QString());
}

TEST_F(MailPrepare, SettingsFileWithScrambledPasswords) {
    const QString scrambled = QQEncryptStr(U("hasło"));
    // The file is UTF-8, so the two letters of the account name are given as their bytes. The
    // sections mail1 to mail3 fill accounts[0] to accounts[2]. The second writes its key in lower
    // case and must still be understood.
    WriteSettings("[mail1]\r\naccount=G\xC5\x82\xC3\xB3wne\r\nServerName=smtp.zaklad.pl\r\n"
                  "ServerPort=587\r\nServerUser=stacja\r\nServerPassword=" +
                  scrambled.toLatin1() +
                  "\r\nSMTPAuthenticationType=3\r\nFromAdress=stacja@zaklad.pl\r\n"
                  "[mail2]\r\nservername=smtp2\r\n"
                  "[mail3]\r\nServerPassword=not hex!\r\n");
    // Has to be set before SetConfig, which decides while reading whether the stored passwords are
    // unscrambled.
    sender.password_code = true;
    sender.SetConfig(true);
    EXPECT_TRUE(sender.active);
    EXPECT_TRUE(sender.is_ini_file);
    const TMailAccount& a = sender.accounts[0];
    EXPECT_EQ(a.AccountName, U("Główne"));
    EXPECT_EQ(a.ServerName, QStringLiteral("smtp.zaklad.pl"));
    EXPECT_EQ(a.ServerPort, 587);
    EXPECT_EQ(a.ServerUser, QStringLiteral("stacja"));
    EXPECT_EQ(a.ServerPassword, U("hasło"));
    EXPECT_EQ(a.SMTPAuthenticationType, 3);
    EXPECT_EQ(a.FromAdress, QStringLiteral("stacja@zaklad.pl"));
    // Defaults of a section that names only its server.
    EXPECT_EQ(sender.accounts[1].ServerName, QStringLiteral("smtp2"));
    EXPECT_EQ(sender.accounts[1].ServerPort, 25);
    EXPECT_EQ(sender.accounts[1].SMTPAuthenticationType, 1);
    // A stored text that is not scrambled gives no password rather than a wrong one.
    EXPECT_EQ(sender.accounts[2].ServerPassword, QString());
    EXPECT_EQ(sender.mail_report_file, dir.filePath(QStringLiteral("zqmail_report.txt")));
    // The sender comes with the programs: beside the running one, not in the plant folder.
    EXPECT_EQ(
        sender.mail_exe,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vintu_mailsend")));
    EXPECT_NE(QFileInfo(sender.mail_exe).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

// With scrambling off the stored text counts as the password itself, and it must reach the account
// and the block unchanged.
TEST_F(MailPrepare, APasswordStoredScrambledWithScramblingOffIsSentAsStored) {
    const QString scrambled = QQEncryptStr(QStringLiteral("tajne"));
    WriteSettings("[mail1]\r\nServerPassword=" + scrambled.toLatin1() + "\r\n");
    sender.password_code = false;
    sender.SetConfig(true);
    EXPECT_EQ(sender.accounts[0].ServerPassword, scrambled);
    EXPECT_EQ(sender.PrepareBlock().ServerPassword, scrambled);
}

// Without a file the port stays 0. The default of 25 belongs to a settings file whose section
// leaves the port out.
TEST_F(MailPrepare, WithoutSettingsFileTheAccountsStayEmpty) {
    sender.SetConfig(true);
    EXPECT_TRUE(sender.active);
    EXPECT_FALSE(sender.is_ini_file);
    EXPECT_EQ(sender.accounts[0].ServerName, QString());
    EXPECT_EQ(sender.accounts[0].ServerPort, 0);
}

// A relative path is taken from the program's folder, an absolute one is used as it stands.
// SetConfig runs a second time on the same object and must take over the new value.
TEST_F(MailPrepare, TheSettingsFileMayNameAnotherSender) {
    WriteSettings("[mail]\r\nsender=bin/other_sender\r\n[mail1]\r\nServerName=s\r\n");
    sender.SetConfig(true);
    EXPECT_EQ(sender.mail_exe, dir.filePath(QStringLiteral("bin/other_sender")));
    WriteSettings("[mail]\r\nsender=/opt/site/send\r\n");
    sender.SetConfig(true);
    EXPECT_EQ(sender.mail_exe, QStringLiteral("/opt/site/send"));
}

// Asking for the name does not use it up: the number is still 1 at the second call. An empty
// MapFileName falls back to a fixed name.
TEST_F(MailPrepare, BlockNamesCarryASequenceNumber) {
    sender.MapFileName = QStringLiteral("VintuMesSenderMx3");
    EXPECT_EQ(sender.NextBlockName(), QStringLiteral("VintuMesSenderMx3_1"));
    sender.MapFileName.clear();
    EXPECT_EQ(sender.NextBlockName(), QStringLiteral("Zq_Mail_senderFN_1"));
}

TEST_F(MailPrepare, NoIniConfigurationKeepsTheCallersAccounts) {
    sender.accounts[0].ServerName = QStringLiteral("mine");
    sender.SetNoIniConfig(UniqueName(QStringLiteral("noini")));
    EXPECT_TRUE(sender.active);
    EXPECT_TRUE(sender.local_folder);
    EXPECT_EQ(sender.accounts[0].ServerName, QStringLiteral("mine"));
    EXPECT_EQ(sender.mail_report_file, dir.filePath(QStringLiteral("zqmail_report.txt")));
    EXPECT_EQ(
        sender.mail_exe,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vintu_mailsend")));
}

TEST_F(MailPrepare, NothingIsSentWhileInactive) {
    EXPECT_FALSE(sender.active);
    EXPECT_FALSE(sender.FireMail());
    EXPECT_EQ(sender.RunningSenders(), 0);
}

// ---------------------------------------------------------------------------------------------
// Command line

struct CommandCase {
    // args are the words after the program name, which the parser does not get to see.
    const char* name;
    QStringList args;
    const char* block; // empty: refused
};

class MailCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MailCommandLine, Parse) {
    const CommandCase& c = GetParam();
    QString why;
    const QString block = THBX_MailSender::ParseCommandLine(c.args, &why);
    EXPECT_EQ(block, QString::fromLatin1(c.block));
    // Exactly one of the two results is filled: a block name, or the reason for refusing.
    EXPECT_EQ(why.isEmpty(), !block.isEmpty());
}

// A last argument of one blank is ignored, while a real extra word is refused. A name with a path
// in it is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailCommandLine,
    ::testing::Values(
        CommandCase{"Plain",
                    {QStringLiteral("ZQM"), QStringLiteral("VintuMesSenderMx1_4")},
                    "VintuMesSenderMx1_4"},
        CommandCase{"TrailingBlank",
                    {QStringLiteral("ZQM"), QStringLiteral("b_1"), QStringLiteral(" ")},
                    "b_1"},
        CommandCase{"Empty", {}, ""}, CommandCase{"NoBlock", {QStringLiteral("ZQM")}, ""},
        CommandCase{"OtherCommand", {QStringLiteral("XYZ"), QStringLiteral("b")}, ""},
        CommandCase{"PathAsName", {QStringLiteral("ZQM"), QStringLiteral("../b")}, ""},
        CommandCase{
            "ExtraWord", {QStringLiteral("ZQM"), QStringLiteral("b"), QStringLiteral("c")}, ""}),
    mailtest::CaseName());

TEST(MailCommandLineBuild, IsTheCommandAndTheBlockName) {
    EXPECT_EQ(THBX_MailSender::CommandLine(QStringLiteral("blk_2")),
              (QStringList{QStringLiteral("ZQM"), QStringLiteral("blk_2")}));
}

// ---------------------------------------------------------------------------------------------
// Report file

TEST(MailReport, RoundTripThroughTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    THBX_MailReport r;
    r.sent = false;
    r.time = QStringLiteral("2026-12-16 01:02:03");
    r.block = QStringLiteral("VintuMesSenderMx1_7");
    r.server = QStringLiteral("smtp.test:587");
    r.security = QStringLiteral("STARTTLS");
    r.from = QStringLiteral("s@z.pl");
    r.to = QStringLiteral("a@x.pl, b@y.pl");
    r.subject = U("Awaria łożyska");
    r.attachments = 2;
    r.error = QStringLiteral("Login denied");
    // The file keeps one line per key, so a reply of two lines has to be joined; it comes back
    // with a bar in place of the break.
    r.reply = QStringLiteral("535-first\n535 second");
    const QString file = dir.filePath(QStringLiteral("zqmail_report.txt"));
    QString why;
    ASSERT_TRUE(r.Save(file, &why)) << why.toStdString();
    // The mask keeps just the read bits of group and others, and neither may be set on the saved
    // file.
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    THBX_MailReport back;
    ASSERT_TRUE(THBX_MailReport::Load(file, back, &why)) << why.toStdString();
    EXPECT_FALSE(back.sent);
    EXPECT_EQ(back.time, r.time);
    EXPECT_EQ(back.block, r.block);
    EXPECT_EQ(back.server, r.server);
    EXPECT_EQ(back.security, r.security);
    EXPECT_EQ(back.from, r.from);
    EXPECT_EQ(back.to, r.to);
    EXPECT_EQ(back.subject, r.subject);
    EXPECT_EQ(back.attachments, 2);
    EXPECT_EQ(back.error, r.error);
    EXPECT_EQ(back.reply, QStringLiteral("535-first | 535 second"));
}

struct ReportCase {
    const char* name;
    QStringList lines;
    bool ok;
    bool sent;
};

class MailReportParse : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MailReportParse, Lines) {
    const ReportCase& c = GetParam();
    THBX_MailReport r;
    QString why;
    EXPECT_EQ(THBX_MailReport::Parse(c.lines, r, &why), c.ok) << why.toStdString();
    // Checked for refused texts too: several of them say that the mail was sent, and a failed
    // Parse must not hand that on.
    EXPECT_EQ(r.sent, c.sent);
    EXPECT_EQ(why.isEmpty(), c.ok);
}

// The count must be a whole number and nothing else. The text with the zero has 15 characters, 14
// visible ones and the zero, and needs its length given to keep it. 4294967297 is 2^32 + 1 and
// would pass as 1 if it were cut to 32 bits. Blanks around the number are allowed, and unknown
// keys are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailReportParse,
    ::testing::Values(
        ReportCase{"Sent", {"vintu mail report", "result: sent", "reply: 250 ok"}, true, true},
        ReportCase{"Failed", {"vintu mail report", "result: failed", "error:"}, true, false},
        ReportCase{
            "UnknownKeysAreLeft", {"vintu mail report", "x-later: 1", "result: sent"}, true, true},
        ReportCase{"NotAReport", {"hello", "result: sent"}, false, false},
        ReportCase{"Empty", {}, false, false},
        ReportCase{"NoResult", {"vintu mail report", "reply: 250"}, false, false},
        ReportCase{"BadResult", {"vintu mail report", "result: maybe"}, false, false},
        ReportCase{
            "BadCount", {"vintu mail report", "result: sent", "attachments: x"}, false, false},
        ReportCase{
            "CountWithANulAfterIt",
            {"vintu mail report", "result: sent", QString::fromLatin1("attachments: 1\0", 15)},
            false,
            false},
        ReportCase{"CountPast32Bits",
                   {"vintu mail report", "result: sent", "attachments: 4294967297"},
                   false,
                   false},
        ReportCase{"Count", {"vintu mail report", "result: sent", "attachments:  3 "}, true, true}),
    mailtest::CaseName());

TEST(MailReport, AMissingFileIsAnError) {
    THBX_MailReport r;
    QString why;
    EXPECT_FALSE(THBX_MailReport::Load(QStringLiteral("/nonexistent/zqmail_report.txt"), r, &why));
    EXPECT_TRUE(why.contains(QLatin1String("cannot open")));
}
