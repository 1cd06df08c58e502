// Files and folders, special folders and the shell calls (recorded, never run).

#include "test_common.h"
#include "test_util_locale.h"
#include "uHBXL.h"
#include "uHBX_RES.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

// An ASSERT in a helper leaves only the helper, so a file that can't be opened is reported but the
// calling test runs on. Opening with WriteOnly empties an existing file. The size goes through int
// and the bytes are built in memory, so keep it small; the Sizes test makes its large file with
// resize instead.
void WriteFile(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(int(size), 'x'));
}

struct NameCase {
    const char* in;
    const char* out;
};

// A leading dot gets "_" put before it, and a character outside the accepted set becomes one "_".
// In "Łódź.txt" the letters Ł, ó and ź are replaced and d stays, giving "__d_.txt". An empty name
// becomes "-", so the result is never empty here.
const NameCase kNames[] = {
    {".raport 1.csv", "_.raport_1.csv"},
    {"", "-"},
    {"Łódź.txt", "__d_.txt"},
    {"a/b\\c:d*e?f", "a_b_c_d_e_f"},
    {"~x_y.Z9", "~x_y.Z9"},
    {".", "_."},
    {"a😀b.txt", "a_b.txt"}, // one character beyond 16 bits, one "_"
};

TEST(UtilFile, MakeValidFileName) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(myFile.MakeValidFileName(U(c.in)), U(c.out));
    }
    EXPECT_EQ(myFile.MakeValidFileName(QString(300, u'a')).size(), 255);
    // The text has 301 characters and the added "_" makes 302, yet the result must still be 255.
    // Cutting before the "_" is added would give 256.
    EXPECT_EQ(myFile.MakeValidFileName(U(".") + QString(300, u'a')).size(), 255);
}

TEST(UtilFile, PathTexts) {
    // Whatever follows the last separator, "/" or "\", is replaced. Without a separator the whole
    // text is the file name, and after a trailing separator the new name is simply added.
    EXPECT_EQ(myFile.WymienPlikWSciezce(U("/a/b/c.txt"), U("d.ini")), U("/a/b/d.ini"));
    EXPECT_EQ(myFile.WymienPlikWSciezce(U("c.txt"), U("d.ini")), U("d.ini"));
    EXPECT_EQ(myFile.WymienPlikWSciezce(U("C:\\x\\y.txt"), U("z")), U("C:\\x\\z"));
    EXPECT_EQ(myFile.WymienPlikWSciezce(U("/a/b/"), U("z")), U("/a/b/z"));
    // Empty text stays empty; adding a separator would turn "no folder" into the root folder "/".
    EXPECT_EQ(ForceBackslash(U("")), U(""));
    EXPECT_EQ(ForceBackslash(U("/a")), U("/a/"));
    EXPECT_EQ(ForceBackslash(U("/a/")), U("/a/"));
    EXPECT_EQ(ForceBackslash(U("a\\")), U("a\\"));
    EXPECT_EQ(myFile.ForceBackslash(U("x")), U("x/"));
    EXPECT_TRUE(myFile.f_FolderTemp().endsWith(u'/'));
    EXPECT_LE(myFile.f_FolderTemp().size(), 260);
}

TEST(UtilFile, ByteTexts) {
    // The block runs once per locale, because digit grouping is something a locale could change:
    // the expected texts are the same in both runs.
    utiltest::InEachLocale([] {
        EXPECT_EQ(myFile.BajtyToStr(0), U("0"));
        EXPECT_EQ(myFile.BajtyToStr(999), U("999"));
        EXPECT_EQ(myFile.BajtyToStr(1234567), U("1 234 567"));
        // 3221225472 is 3 * 2^30, more than a signed 32-bit integer holds, so a narrowed parameter
        // would show here.
        EXPECT_EQ(myFile.BajtyToStr(3221225472LL), U("3 221 225 472"));
    });
}

TEST(UtilFile, Sizes) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    WriteFile(root + "/a.bin", 10);
    WriteFile(root + "/.dot.bin", 5);
    QDir().mkpath(root + "/sub");
    WriteFile(root + "/sub/b.bin", 20);
    QDir().mkpath(root + "/.hid");
    WriteFile(root + "/.hid/c.bin", 40);
    ASSERT_TRUE(QFile::link(root, root + "/sub/loop")); // would never end if followed

    EXPECT_EQ(myFile.RozmiarPliku(root + "/a.bin"), 10);
    EXPECT_EQ(myFile.RozmiarPliku(root + "/missing"), 0);
    // A folder given as a file counts as 0, the same as a missing file.
    EXPECT_EQ(myFile.RozmiarPliku(root), 0);
    // Only the top level: 10 + 5 = 15, so the dot file is counted.
    EXPECT_EQ(myFile.RozmiarKatalogu(root, false), 15);
    // With subfolders it is 10 + 5 + 20 = 35. The 40 bytes under the hidden folder are left out,
    // and the trailing "/" makes no difference.
    EXPECT_EQ(myFile.RozmiarKatalogu(root + "/", true), 35);
    EXPECT_EQ(myFile.RozmiarKatalogu(root + "/missing", true), 0);
    EXPECT_EQ(myFile.RozmiarKatalogu(U(""), true), 0);

    // Above 2 GiB the sum still comes out right (a sparse file takes no disk).
    QFile big(root + "/sub/big.bin");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(3LL << 30));
    big.close();
    // The expected sum is 35 + 3221225472 = 3221225507. The LL suffix matters, as 3 << 30 would
    // overflow a 32-bit int.
    EXPECT_EQ(myFile.RozmiarKatalogu(root, true), 35 + (3LL << 30));
}

// The clearing goes one level deep: ordinary files, empty folders and links are removed, while dot
// files and folders with something in them stay. A link is removed as a link, so what it points to
// outside the folder must survive.
TEST(UtilFile, DeleteFolderContents) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path() + "/work";
    const QString outside = tmp.path() + "/outside";
    QDir().mkpath(root);
    QDir().mkpath(outside);
    WriteFile(root + "/f1.txt", 3);
    WriteFile(root + "/.keep", 1);
    QDir().mkpath(root + "/empty");
    QDir().mkpath(root + "/full");
    WriteFile(root + "/full/x.txt", 1);
    WriteFile(outside + "/precious.txt", 1);
    ASSERT_TRUE(QFile::link(outside, root + "/dirlink"));
    ASSERT_TRUE(QFile::link(outside + "/precious.txt", root + "/filelink"));

    myFile.KasujzKatalogu(root);

    EXPECT_FALSE(QFileInfo::exists(root + "/f1.txt"));
    EXPECT_TRUE(QFileInfo::exists(root + "/.keep"));
    EXPECT_FALSE(QFileInfo::exists(root + "/empty"));
    EXPECT_TRUE(QFileInfo::exists(root + "/full/x.txt"));
    // isSymLink looks at the link itself. QFileInfo::exists follows it, and would also be false
    // for a link left behind whose target had been deleted.
    EXPECT_FALSE(QFileInfo(root + "/dirlink").isSymLink());
    EXPECT_FALSE(QFileInfo(root + "/filelink").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.txt"));

    myFile.KasujzKatalogu(root + "/missing"); // never fails
    myFile.KasujzKatalogu(U(""));
}

TEST(UtilFile, DatesDirsAndSettings) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString f = tmp.path() + "/d.txt";
    WriteFile(f, 4);
    const TDateTime when = plat::EncodeDateTime(2024, 3, 1, 10, 0, 0);
    ASSERT_TRUE(myFile.SetFileDate(f, when));
    EXPECT_EQ(QFileInfo(f).lastModified(), plat::ToQDateTime(when));
    EXPECT_EQ(myFile.RozmiarPliku(f), 4); // opened for writing, not emptied
    EXPECT_FALSE(myFile.SetFileDate(tmp.path() + "/missing.txt", when));
    // Opening a missing file for writing would create it, so the refused call must also leave
    // nothing on the disk.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/missing.txt"));
    EXPECT_FALSE(myFile.SetFileDate(f, 0));

    EXPECT_TRUE(myFile.MakeDir(tmp.path() + "/a/b/c"));
    EXPECT_TRUE(QFileInfo(tmp.path() + "/a/b/c").isDir());
    // A folder that already exists counts as success, so callers can ask for it again.
    EXPECT_TRUE(myFile.MakeDir(tmp.path() + "/a/b/c"));
    EXPECT_FALSE(myFile.MakeDir(U("")));

    const QString ini = tmp.path() + "/s.ini";
    // The ini file doesn't exist yet, so these three reads show the fallbacks: false, the given
    // default 7 and an empty text.
    EXPECT_FALSE(myFile.IniReadBool(ini, "set", "flag"));
    EXPECT_EQ(myFile.IniReadInteger(ini, "set", "n", 7), 7);
    EXPECT_EQ(myFile.IniReadString(ini, "set", "t"), U(""));
    myFile.IniWriteBool(ini, "set", "flag", true);
    myFile.IniWriteInteger(ini, "set", "n", 42);
    myFile.IniWriteString(ini, "set", "t", U("zażółć"));
    // Written as "set" and "flag" but read as "SET" and "Flag": section and key are matched
    // regardless of case.
    EXPECT_TRUE(myFile.IniReadBool(ini, "SET", "Flag"));
    EXPECT_EQ(myFile.IniReadInteger(ini, "set", "n", 7), 42);
    EXPECT_EQ(myFile.IniReadString(ini, "set", "t"), U("zażółć"));
}

// Each file holds a single "x", so the answer can't depend on real picture data. The file must
// exist and have an accepted extension in any letter case; "d.png" and the name without an
// extension are refused.
TEST(UtilFile, PictureFiles) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const char* name : {"a.jpg", "b.JPEG", "c.Bmp", "d.png", "e"})
        WriteFile(tmp.path() + "/" + name, 1);
    const TmyGraphColors g;
    EXPECT_TRUE(g.FileExistAndGraph(tmp.path() + "/a.jpg"));
    EXPECT_TRUE(g.FileExistAndGraph(tmp.path() + "/b.JPEG"));
    EXPECT_TRUE(g.FileExistAndGraph(tmp.path() + "/c.Bmp"));
    EXPECT_FALSE(g.FileExistAndGraph(tmp.path() + "/d.png"));
    EXPECT_FALSE(g.FileExistAndGraph(tmp.path() + "/e"));
    EXPECT_FALSE(g.FileExistAndGraph(tmp.path() + "/missing.jpg"));
    EXPECT_FALSE(g.FileExistAndGraph(U("")));
}

// Restores the environment and the program folder a test changed.
class UtilFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        oldRoot_ = qgetenv("VINTU_DATA_ROOT");
        oldXdg_ = qgetenv("XDG_DATA_HOME");
        oldDocs_ = qgetenv("XDG_DOCUMENTS_DIR");
    }
    void TearDown() override {
        Restore("VINTU_DATA_ROOT", oldRoot_);
        Restore("XDG_DATA_HOME", oldXdg_);
        Restore("XDG_DOCUMENTS_DIR", oldDocs_);
        // The program folder is shared by the whole process. An empty text brings back the
        // default; otherwise later tests would be left with a path inside tmp_, which is deleted
        // with the fixture.
        SetProgramFolder(QString());
    }
    static void Restore(const char* name, const QByteArray& v) {
        // qgetenv gives a null array for a variable that wasn't set, so it is removed again. A
        // variable set to empty text isn't null and is put back as empty.
        if (v.isNull())
            qunsetenv(name);
        else
            qputenv(name, v);
    }
    QTemporaryDir tmp_;
    QByteArray oldRoot_, oldXdg_, oldDocs_;
};

TEST_F(UtilFolders, ProgramFolder) {
    // Unset, it is the folder of the executable, or the current folder before the application
    // object is made (a database test of the same program may have made it).
    SetProgramFolder(QString());
    EXPECT_EQ(ProgramFolder(),
              ForceBackslash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                          : QDir::currentPath()));
    SetProgramFolder(tmp_.path());
    EXPECT_EQ(ProgramFolder(), tmp_.path() + "/");
    EXPECT_EQ(MojKatalog(), tmp_.path() + "/");
    EXPECT_EQ(PodKatalog(U("lang")), tmp_.path() + "/lang/");
    SetProgramFolder(tmp_.path() + "/");
    EXPECT_EQ(MojKatalog(), tmp_.path() + "/");
}

TEST_F(UtilFolders, SpecialFolders) {
    SetProgramFolder(tmp_.path() + "/prog");
    qunsetenv("VINTU_DATA_ROOT");
    // Without VINTU_DATA_ROOT the application data folder falls back to the program folder.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), tmp_.path() + "/prog/");
    EXPECT_EQ(folderDaneAplikacji(), tmp_.path() + "/prog/");
    EXPECT_EQ(myFile.f_DaneAplikacji(), tmp_.path() + "/prog/");

    qputenv("VINTU_DATA_ROOT", (tmp_.path() + "/data").toUtf8());
    EXPECT_EQ(GetSpecialFolderPath(35), tmp_.path() + "/data/");
    // The test never makes this folder, so asking for the path is what creates it.
    EXPECT_TRUE(QFileInfo(tmp_.path() + "/data").isDir());

    qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
    EXPECT_EQ(GetSpecialFolderPath(26), tmp_.path() + "/share/");
    EXPECT_EQ(folderDaneAplikacjiUser(), tmp_.path() + "/share/");
    EXPECT_TRUE(QFileInfo(tmp_.path() + "/share").isDir());

    // Documents: given only when the folder is there.
    const QString docs = GetSpecialFolderPath(CSIDL_PERSONAL);
    // The answer depends on the machine, so only its form is checked: empty, or an existing folder
    // ending with "/".
    EXPECT_TRUE(docs.isEmpty() || (docs.endsWith(u'/') && QFileInfo(docs).isDir()));
    EXPECT_EQ(myFile.f_MojeDokumenty(), docs);

    // An unsupported number gives empty text and not some fallback folder.
    for (int unknown : {0, 1, 28, 0x2A, 999, -1}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(GetSpecialFolderPath(unknown), U(""));
        EXPECT_EQ(myFile.GetSpecialFolderPath(unknown), U(""));
    }
}

// Records what would have been opened.
class TRecordingShell final : public ISystemShell {
public:
    // Each call adds one tagged line to the log, so a test can check both order and content by
    // joining it. Returning true sends the callers down their success path.
    bool OpenDocument(const QString& f) override {
        log << U("doc:") + f;
        return true;
    }
    bool OpenUrl(const QString& a) override {
        log << U("url:") + a;
        return true;
    }
    bool StartProgram(const QString& p, const QStringList& args, const QString& dir) override {
        // The arguments are joined with "|" to make visible where the command text was split; the
        // working folder comes last.
        log << U("run:") + p + U("|") + args.join(u'|') + U("|") + dir;
        return true;
    }
    void SetBusyCursor(bool on) override { log << (on ? U("busy") : U("normal")); }
    QStringList log;
};

class UtilShell : public ::testing::Test {
protected:
    // The shell is used through a pointer to this member, so TearDown must take it back before the
    // fixture is destroyed.
    void SetUp() override { SetSystemShell(&shell_); }
    void TearDown() override { SetSystemShell(nullptr); }
    TRecordingShell shell_;
};

struct WwwCase {
    const char* in;
    const char* opened; // empty: nothing opened
};

const WwwCase kWww[] = {
    {"", ""},
    {"www.vintu.pl", "www.vintu.pl"},
    {"WWW.vintu.pl", "WWW.vintu.pl"},
    {"http://a.pl/x", "http://a.pl/x"},
    {"HTTPS://A.PL", "HTTPS://A.PL"},
    {"vintu.pl/doc", "http://vintu.pl/doc"},
    {"ftp://a.pl", "http://ftp://a.pl"},
};

TEST_F(UtilShell, WebAddresses) {
    for (const WwwCase& c : kWww) {
        SCOPED_TRACE(c.in);
        shell_.log.clear();
        // The return value is the address really opened, so it must agree with the log checked
        // below.
        EXPECT_EQ(mySystem.execute_www(U(c.in)), U(c.opened));
        if (*c.opened)
            EXPECT_EQ(shell_.log.join(u'\n').toStdString(), "url:" + std::string(c.opened));
        else
            EXPECT_TRUE(shell_.log.isEmpty());
    }
}

TEST_F(UtilShell, DocumentsAndPrograms) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString doc = tmp.path() + "/r.pdf";
    WriteFile(doc, 1);
    const QString prog = tmp.path() + "/run.sh";
    WriteFile(prog, 1);
    QFile::setPermissions(prog, QFile::permissions(prog) | QFileDevice::ExeOwner);

    EXPECT_TRUE(mySystem.execute(doc));
    EXPECT_FALSE(mySystem.execute(U("")));
    // Spaces split the text, but quotes keep "b c" together and are dropped themselves. The ";"
    // and "rm" arrive as plain arguments, because no command shell reads the text.
    EXPECT_TRUE(mySystem.executeEx(prog, U("a \"b c\" ; rm -rf x"), tmp.path()));
    EXPECT_TRUE(mySystem.executeEx(doc, U("ignored"), tmp.path()));
    // Four calls leave three lines: the empty path isn't passed on. The document given to
    // executeEx is opened as a document and its arguments are dropped.
    EXPECT_EQ(shell_.log.join(u'\n').toStdString(),
              (QStringList{U("doc:") + doc, U("run:") + prog + U("|a|b c|;|rm|-rf|x|") + tmp.path(),
                           U("doc:") + doc})
                  .join(u'\n')
                  .toStdString());
    shell_.log.clear();
    mySystem.WaitWithProcess(0, true);
    mySystem.WaitWithProcess(-5, true);
    // Cursor changes are logged too, so an empty log means that zero and negative values didn't
    // even switch the busy cursor.
    EXPECT_TRUE(shell_.log.isEmpty());
}

// The writer switches between texts of 1000 and 10 characters, so a value mixed from both would
// match neither. Empty is allowed only because the reader may come before the first write.
TEST(UtilShared, TextsAreWholeAcrossThreads) {
    const QString a = QString(1000, u'a'), b = QString(10, u'b');
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            ECMT = (i % 2) ? a : b;
    });
    for (int i = 0; i < 20000; ++i) {
        // One copy is taken per round, since the writer may change ECMT between the three
        // comparisons.
        const QString v = ECMT;
        ASSERT_TRUE(v.isEmpty() || v == a || v == b);
    }
    // Joining comes before clearing, or the writer could fill the shared text again and leave it
    // for later tests.
    writer.join();
    ECMT.clear();
}

} // namespace
