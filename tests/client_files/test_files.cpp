// Stored PDF documents on a real embedded database: what an opened document is written as and
// handed to the desktop, how the editor adds and edits a document within the size limit, what
// a refused insert leaves, and the catalogue with its group filter, delete and picker.

#include "screenshot.h"
#include "shown_lists.h"
#include "test_db_fixture.h"
#include "test_dialog.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "mes_phrases.h"
#include "test_app.h"
#include "thbx_dic.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uHBXC_dataView.h"
#include "uHBXL.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_DIC_Forms.h"
#include "uHBX_Lang.h"
#include "uMES_Files.h"
#include "uMES_Files_Edit.h"
#include "uMES_Files_Form.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

// The desktop of the tests: records what it was asked to open.
class TRecordingShell : public ISystemShell {
public:
    // Every accepted call adds one entry, and the tests compare the whole list, so a document
    // handed over twice fails as surely as one not handed over.
    QStringList documents, urls;
    bool OpenDocument(const QString& f) override {
        documents << f;
        return true;
    }
    bool OpenUrl(const QString& a) override {
        urls << a;
        return true;
    }
    // Starting a program is refused and not recorded: opening a stored document has to go through
    // OpenDocument to be seen by the tests.
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

// The static makes the database once per process, on the first call. All fixture tests share that
// one file, which is why SetUp empties the tables it uses.
const QString& DatabasePath() {
    static const QString path = dbtest::MakeDatabase(QStringLiteral("client_files.fdb"),
                                                     HBX_SchemaScript(THBX_Schema::Main));
    return path;
}

QString ScreensDir() {
    const QString d = QStringLiteral(VINTU_SCREENS_DIR);
    QDir().mkpath(d);
    return d;
}

// The platform is chosen before TestApp because Qt reads QT_QPA_PLATFORM when the application
// object is built. A value already in the environment wins, so the windows can be watched on a
// real screen.
void FilesApp() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApp();
    // The initialiser of a function static runs once, so later calls pass straight through. The
    // temporary home is static too and stays on disk until the process ends, not just until the
    // lambda returns.
    static const bool ready = [] {
        static QTemporaryDir home;
        nlang.Init(home.path());
        MES_LoadPhrases(nullptr);
        // The windows' desktop is installed once; the tests' recorder goes in after it.
        InstallGuiUtilities();
        return true;
    }();
    Q_UNUSED(ready);
}

class Files : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs. The steps
    // build on each other: the application, the recorded dialogs, the connection, then the globals
    // pointed at that connection.
    void SetUp() override {
        FilesApp();
        dialog_ = InstallTestDialog();
        ASSERT_FALSE(DatabasePath().isEmpty());
        conn_ = std::make_unique<dbtest::Conn>(DatabasePath());
        ASSERT_TRUE(conn_->db.Connected());
        // Rows of an earlier test would otherwise show up in the counts and in the catalogue, as
        // the database file is shared.
        ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from FILES")));
        // Type 9 is the dictionary of document groups: Group inserts under it and PickGroup checks
        // that the window opened for it.
        ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from ZQ_DICT where typ = 9")));
        // HBX and its dictionary pointer outlive the fixture, so the earlier values are kept here
        // and put back in TearDown.
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn_->db;
        // The program's dictionaries, with their pick windows, on the test's database.
        dic_.SetQuery(&conn_->q);
        dic_.InstallWindows(std::make_unique<THBX_DIC_WindowsUI>());
        dicBefore_ = HBX.DIC;
        HBX.DIC = &dic_;
        mes_files.init(&conn_->db);
        ASSERT_TRUE(temp_.isValid());
        // The trailing slash belongs to the value: the tests form a full path by appending the
        // bare file name to tfile.
        mes_files.tfile = temp_.path() + QStringLiteral("/open/");
        ASSERT_TRUE(QDir().mkpath(mes_files.tfile));
        SetSystemShell(&shell_);
    }
    // The global pointers to fixture members are taken back and the two queries of mes_files
    // released while the connection still exists; conn_ goes last. beforeModal is cleared as well,
    // because its lambdas capture locals of the finished test.
    void TearDown() override {
        SetSystemShell(nullptr);
        mes_files.beforeModal = nullptr;
        HBX.DB->BaseDataBase = before_;
        HBX.DIC = dicBefore_;
        mes_files.IBQ.reset();
        mes_files.ibq_TT.reset();
        conn_.reset();
    }

    // Inserts by plain SQL, past the editor, so a test can store names and contents of its own
    // choosing. The note is derived as "opis " plus the name, the size from the bytes. Returns the
    // new id, or 0 when the insert fails; group 0 stands for no group.
    int Document(const QString& name, const QString& org, const QByteArray& bytes, int group = 0) {
        if (!conn_->Exec(
                QStringLiteral("insert into FILES (name, note, id_g, fsize, org_f_name, "
                               "mode, fbin) values (?, ?, ?, ?, ?, 0, ?) returning id"),
                {name, QStringLiteral("opis ") + name, group, int(bytes.size()), org, bytes}))
            return 0;
        return conn_->q.Fields(0).AsInteger();
    }
    // A person presses the group editor's button and, in the dictionary's pick window, clicks
    // the group's row and then OK.
    void PickGroup(TMultiEdit* me, const QString& group) {
        ASSERT_TRUE(me->Fbutton1->isVisible()) << "the group editor shows no button";
        // Shared with the answer, which runs late (and fails) when no window opens.
        const auto picked = std::make_shared<bool>(false);
        // The click further down returns only after the modal window has closed, so the answer is
        // queued first and runs inside that window's own event loop.
        QTimer::singleShot(0, me, [picked, group] {
            auto* f = qobject_cast<THBX_DIC_FORM1*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr) << "no dictionary window";
            EXPECT_EQ(f->nrsl, 9);
            const QList<QTableWidgetItem*> rows = f->grid->findItems(group, Qt::MatchExactly);
            if (rows.isEmpty()) {
                ADD_FAILURE() << "no row " << group.toStdString();
                // Without closing the window its loop would go on and the test would hang in the
                // click instead of failing.
                f->reject();
                return;
            }
            // The text may be found in whichever column holds it; only its row number is used, and
            // the click goes to column 0 of that row.
            userinput::ClickCell(f->grid, rows.front()->row(), 0);
            userinput::ClickButton(f->bOK);
            *picked = true;
        });
        userinput::ClickButton(me->Fbutton1);
        EXPECT_TRUE(*picked);
        EXPECT_EQ(me->vString(), group);
    }
    void Group(int id, const QString& text) {
        ASSERT_TRUE(conn_->Exec(
            QStringLiteral("insert into ZQ_DICT (id, typ, fraza) values (?, 9, ?)"), {id, text}));
    }
    // Gives the row as one list, so a test can compare all six columns at once: texts, group and
    // size as integers, content as bytes. A failed query and a missing row both give an empty
    // list.
    QVariantList Row(int id) {
        if (!conn_->Exec(QStringLiteral("select name, note, id_g, fsize, org_f_name, fbin from "
                                        "FILES where id = ?"),
                         {id}) ||
            conn_->q.RecordCount() == 0)
            return {};
        const TpFIBQuery& q = conn_->q;
        return {q.Fields(0).AsString(),  q.Fields(1).AsString(), q.Fields(2).AsInteger(),
                q.Fields(3).AsInteger(), q.Fields(4).AsString(), q.Fields(5).AsBytes()};
    }
    // A failed count gives -1, which cannot be mistaken for the 0 of an empty table.
    int Rows() {
        return conn_->Exec(QStringLiteral("select count(*) from FILES"))
                   ? conn_->q.Fields(0).AsInteger()
                   : -1;
    }
    // The file is put beside the "open" folder, not in it, so source files do not disturb the
    // counts of opened documents. Different fill characters let a test tell which file's content
    // was stored.
    QString SourceFile(const QString& name, qint64 size, char fill = 'x') {
        const QString path = temp_.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(int(size), fill));
        return path;
    }

    // gtest builds a new fixture object for each test, so the recorder, the dictionary and the
    // temporary folder start fresh every time; only the database file carries over.
    TTestDialog* dialog_ = nullptr;
    std::unique_ptr<dbtest::Conn> conn_;
    TpFIBDatabase* before_ = nullptr;
    THBX_DIC dic_;
    THBX_DIC* dicBefore_ = nullptr;
    QTemporaryDir temp_;
    TRecordingShell shell_;
};

// A plain TEST without the fixture, as SafeFileName is called without an object, a database or a
// window.
TEST(FilesNames, OnlyASafeBaseNameEndingInPdfIsUsed) {
    struct Case {
        const char* name;
        const char* stored;
        const char* written; // empty: refused
    };
    // Both kinds of slash end a folder part and only what follows the last one counts:
    // "../../../home/user/.bashrc" leaves ".bashrc", which lacks the ending and becomes
    // ".bashrc.pdf". Control and reserved characters turn into one underscore each. What is left
    // as empty, blank, "." or ".." gives an empty result.
    const Case cases[] = {
        {"plain", "instrukcja.pdf", "instrukcja.pdf"},
        {"upper case ending kept", "RYSUNEK.PDF", "RYSUNEK.PDF"},
        {"windows folder", "C:\\dokumenty\\karta.pdf", "karta.pdf"},
        {"climbing path", "../../../home/user/.bashrc", ".bashrc.pdf"},
        {"other program", "uruchom.sh", "uruchom.sh.pdf"},
        {"desktop entry", "start.desktop", "start.desktop.pdf"},
        {"control characters", "a\nb\tc\x7f.pdf", "a_b_c_.pdf"},
        {"reserved characters", "a:b|c*d?.pdf", "a_b_c_d_.pdf"},
        {"empty", "", ""},
        {"blanks only", "   ", ""},
        {"current folder", ".", ""},
        {"parent folder", "..", ""},
        {"ends in a folder", "dokumenty/..", ""},
        {"ends in a separator", "dokumenty/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tmes_files::SafeFileName(QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.written))
            << c.name;
}

TEST_F(Files, OpeningWritesAPrivateFileAndHandsItToTheDesktop) {
    // The zero byte in the middle is deliberate: QByteArrayLiteral takes its length from the
    // array, so the comparison below fails if the content is cut at the zero or changed as text.
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n\x00\x01\xff binary\n%%EOF");
    struct Case {
        const char* name;
        const char* stored;
        const char* written; // empty: refused, nothing opened
    };
    // Four of the six names are accepted and they give four different files, hence the 4 expected
    // in the folder at the end.
    const Case cases[] = {
        {"plain", "karta.pdf", "karta.pdf"},  {"climbing path", "../../../tmp/x.pdf", "x.pdf"},
        {"script", "evil.sh", "evil.sh.pdf"}, {"new line", "a\nb.pdf", "a_b.pdf"},
        {"parent folder", "..", ""},          {"empty", "", ""},
    };
    for (const Case& c : cases) {
        // The recorders are emptied per case, so the list and the single stop message belong to
        // this name alone.
        shell_.documents.clear();
        dialog_->stops.clear();
        const int id = Document(QString::fromUtf8(c.name), QString::fromUtf8(c.stored), pdf);
        ASSERT_NE(id, 0) << c.name;
        const bool opened = mes_files.OpenFile(id);
        const QString written = QString::fromUtf8(c.written);
        if (written.isEmpty()) {
            EXPECT_FALSE(opened) << c.name;
            EXPECT_TRUE(shell_.documents.isEmpty()) << c.name;
            EXPECT_EQ(dialog_->stops.size(), 1) << c.name;
            continue;
        }
        const QString path = mes_files.tfile + written;
        EXPECT_TRUE(opened) << c.name;
        EXPECT_EQ(shell_.documents, QStringList{path}) << c.name;
        EXPECT_EQ(ReadFile(path), pdf) << c.name;
        // The mask 0777 drops the file type bits from st_mode; 0600 leaves reading and writing to
        // the owner and nothing to the group or others.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << c.name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;
    }
    // Nothing was written outside the folder of opened documents.
    EXPECT_EQ(QDir(mes_files.tfile).entryList(QDir::Files).size(), 4);
}

TEST_F(Files, AnotherFileOfTheNameIsReplacedPrivateAndALinkIsNotFollowed) {
    const QString path = mes_files.tfile + QStringLiteral("karta.pdf");
    // The old content has 22 bytes and the new one 3, so a file that was overwritten without being
    // shortened would keep a visible tail.
    WriteFile(path, QByteArrayLiteral("old and longer content"));
    // The wider mode is set first, so the 0600 found afterwards must come from opening the
    // document and not from the file that stood there.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const int id = Document(QStringLiteral("Karta"), QStringLiteral("karta.pdf"), "new");
    EXPECT_TRUE(mes_files.OpenFile(id));
    EXPECT_EQ(ReadFile(path), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link planted under the name is refused: the message, nothing opened, the target kept.
    const QString target = temp_.path() + QStringLiteral("/target");
    WriteFile(target, "keep");
    ASSERT_TRUE(QFile::link(target, mes_files.tfile + QStringLiteral("link.pdf")));
    shell_.documents.clear();
    const int linked = Document(QStringLiteral("Link"), QStringLiteral("link.pdf"), "bad");
    EXPECT_FALSE(mes_files.OpenFile(linked));
    EXPECT_TRUE(shell_.documents.isEmpty());
    EXPECT_EQ(ReadFile(target), QByteArray("keep"));
    // A failed write is reported as an information, whereas a refused name is a stop message.
    // Comparing the whole list also shows that the successful opening before it reported nothing.
    EXPECT_EQ(dialog_->infos, QStringList{Tmes_files::WriteErrorText()});
}

// Unlike a refused name, an id with no document behind it is passed over in silence: no message,
// no file. SetUp has emptied the table, so 4242 cannot exist.
TEST_F(Files, AMissingRowOrIdZeroOpensNothing) {
    EXPECT_FALSE(mes_files.OpenFile(0));
    EXPECT_FALSE(mes_files.OpenFile(4242));
    EXPECT_TRUE(shell_.documents.isEmpty());
    EXPECT_TRUE(dialog_->shown.isEmpty());
    EXPECT_TRUE(QDir(mes_files.tfile).entryList(QDir::Files).isEmpty());
}

TEST_F(Files, LinkButtonsAndEditors) {
    QWidget host;
    QPushButton b(&host);
    mes_files.button_preset(&b);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_TRUE(b.text().isEmpty());
    // Id 0 means no document, so the button stays disabled even though a caption is given.
    mes_files.button_set(&b, 0, QStringLiteral("nic"));
    EXPECT_FALSE(b.isEnabled());
    mes_files.button_set(&b, 12, QStringLiteral("Karta"));
    EXPECT_TRUE(b.isEnabled());
    EXPECT_EQ(b.text(), QStringLiteral("Karta"));
    // The button carries the document's id in its dynamic property "Tag"; the editor below uses
    // the same property.
    EXPECT_EQ(b.property("Tag").toInt(), 12);

    auto* me = new TMultiEdit(&host);
    me->setObjectName(QStringLiteral("doc"));
    me->setGeometry(120, 40, 200, 20);
    mes_files.Bind_Multiedit(me);
    // The label is found by the editor's object name plus "_pdf", so the editor must be named
    // before Bind_Multiedit is called.
    auto* label = host.findChild<QLabel*>(QStringLiteral("doc_pdf"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("PDF"));
    // The label ends 4 px before the editor: its right edge is at 116 for an editor at x 120. Its
    // top, 47, lies 7 px below the editor's 40.
    EXPECT_EQ(label->x() + label->width(), 120 - 4);
    EXPECT_EQ(label->y(), 47);
    me->ButtonPress(); // Tag 0: nothing
    EXPECT_TRUE(shell_.documents.isEmpty());
    const int id = Document(QStringLiteral("Karta"), QStringLiteral("k.pdf"), "x");
    me->setProperty("Tag", id);
    me->ButtonPress();
    EXPECT_EQ(shell_.documents, QStringList{mes_files.tfile + QStringLiteral("k.pdf")});
}

TEST_F(Files, TheEditorAddsAndEdits) {
    Group(91, QStringLiteral("Instrukcje"));
    const QString first = SourceFile(QStringLiteral("pierwszy.pdf"), 1234, 'a');
    int id = 0;
    {
        // Each editor lives in its own block, so the next step works with a new window and can
        // know the document only from the database.
        TFiles_form_Edit ed(nullptr, &conn_->db);
        ed.mode = 0;
        ed.show();
        EXPECT_EQ(ed.windowTitle(), QStringLiteral("Dodaj "));
        // Stands in for the file chooser: the button's handler gets this path and no chooser has
        // to be answered.
        ed.pickFile = [&] { return first; };
        userinput::ClickButton(ed.XiButton3);
        EXPECT_TRUE(ed.fstream);
        EXPECT_TRUE(ed.HTMLabel1->HTML().contains(QStringLiteral("rozmiar: 1 234")));
        userinput::ClickButton(ed.XiButton4); // the file name becomes the name
        EXPECT_EQ(ed.MultiEdit_name->vString(), QStringLiteral("pierwszy.pdf"));
        ed.MultiEdit_note->SetvString(QStringLiteral("montaż"));
        PickGroup(ed.MultiEdit_grupa, QStringLiteral("Instrukcje"));
        // A text typed into the group's field would name no group: the field takes none.
        userinput::ClickShown(ed.MultiEdit_grupa->Fedit);
        // Typing and deleting are both tried. In an editable field the keys would leave "Inn"
        // behind the group's name, and a Backspace on its own would shorten that name.
        QTest::keyClicks(ed.MultiEdit_grupa->Fedit, QStringLiteral("Inne"));
        QTest::keyClick(ed.MultiEdit_grupa->Fedit, Qt::Key_Backspace);
        EXPECT_EQ(ed.MultiEdit_grupa->Fedit->text(), QStringLiteral("Instrukcje"));
        EXPECT_EQ(ed.MultiEdit_grupa->vString(), QStringLiteral("Instrukcje"));
        shots::Save(ed, ScreensDir(), QStringLiteral("TFiles_form_Edit"));
        userinput::ClickButton(ed.XiButton1);
        // Tag 10 marks a completed save, and idd_out then holds the row's id; after a cancel both
        // are 0.
        EXPECT_EQ(ed.Tag, 10);
        id = ed.idd_out;
    }
    ASSERT_NE(id, 0);
    EXPECT_EQ(Row(id), (QVariantList{QStringLiteral("pierwszy.pdf"), QStringLiteral("montaż"), 91,
                                     1234, QStringLiteral("pierwszy.pdf"), QByteArray(1234, 'a')}));

    // An edit without a new file changes the texts and the group, not the content.
    Group(92, QStringLiteral("Rysunki"));
    {
        TFiles_form_Edit ed(nullptr, &conn_->db);
        // The id and the mode are set before show, after which the fields hold the stored row.
        ed.idd = id;
        ed.mode = 1;
        ed.show();
        EXPECT_EQ(ed.windowTitle(), QStringLiteral("Edytuj "));
        EXPECT_EQ(ed.MultiEdit_grupa->vString(), QStringLiteral("Instrukcje"));
        EXPECT_EQ(ed.HTMLabel1->HTML(), QStringLiteral("brak pliku do wymiany"));
        ed.MultiEdit_name->SetvString(QStringLiteral("Instrukcja prasy"));
        PickGroup(ed.MultiEdit_grupa, QStringLiteral("Rysunki"));
        userinput::ClickButton(ed.XiButton1);
        EXPECT_EQ(ed.idd_out, id);
    }
    EXPECT_EQ(Row(id),
              (QVariantList{QStringLiteral("Instrukcja prasy"), QStringLiteral("montaż"), 92, 1234,
                            QStringLiteral("pierwszy.pdf"), QByteArray(1234, 'a')}));

    // With a new file the content, its size and its name are replaced.
    const QString second = SourceFile(QStringLiteral("drugi.pdf"), 10, 'b');
    {
        TFiles_form_Edit ed(nullptr, &conn_->db);
        ed.idd = id;
        ed.mode = 1;
        ed.show();
        ASSERT_TRUE(ed.LoadFile(second));
        userinput::ClickButton(ed.XiButton1);
    }
    // The document's own name stays "Instrukcja prasy"; only the original file name, the size of
    // 10 and the bytes follow the new file.
    EXPECT_EQ(Row(id), (QVariantList{QStringLiteral("Instrukcja prasy"), QStringLiteral("montaż"),
                                     92, 10, QStringLiteral("drugi.pdf"), QByteArray(10, 'b')}));
    // Checked once at the end, this covers all three saves: none of them showed a message.
    EXPECT_TRUE(dialog_->shown.isEmpty());
}

TEST_F(Files, BothValidationTextsComeTogetherAndTheEditorStaysOpen) {
    TFiles_form_Edit ed(nullptr, &conn_->db);
    ed.mode = 0;
    ed.show();
    userinput::ClickButton(ed.XiButton1);
    // One warning holds both texts, each followed by a line break, so the user sees in one go
    // everything that is still needed.
    ASSERT_EQ(dialog_->warnings.size(), 1);
    EXPECT_EQ(dialog_->warnings[0],
              slang(741) + QStringLiteral("<br>") + slang(742) + QStringLiteral("<br>"));
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(ed.idd_out, 0);
    EXPECT_EQ(Rows(), 0);
    userinput::ClickButton(ed.XiButton2);
    EXPECT_EQ(ed.Tag, 0);
    EXPECT_EQ(ed.idd_out, 0);
}

TEST_F(Files, TheSizeLimitIsReadBeforeTheFileAndKeepsTheEarlierChoice) {
    TFiles_form_Edit ed(nullptr, &conn_->db);
    ed.mode = 0;
    ed.show();
    // The limit is inclusive: a file of 10,000,000 bytes is taken and one of 10,000,001 is
    // refused.
    const QString atLimit = SourceFile(QStringLiteral("limit.pdf"), TFiles_form_Edit::kMaxFileSize);
    ASSERT_TRUE(ed.LoadFile(atLimit));
    EXPECT_EQ(ed.fsize, 10'000'000);
    const QString over = SourceFile(QStringLiteral("over.pdf"), TFiles_form_Edit::kMaxFileSize + 1);
    EXPECT_FALSE(ed.LoadFile(over));
    EXPECT_EQ(dialog_->stops, QStringList{QStringLiteral("plik ma rozmiar większy niż 10Mb")});
    // Name, size and content are checked together, because a refusal that changed just one of them
    // would leave the editor with parts of two files.
    EXPECT_EQ(ed.fname, QStringLiteral("limit.pdf"));
    EXPECT_EQ(ed.fsize, 10'000'000);
    EXPECT_EQ(ed.ms.size(), 10'000'000);
    // A file the user may not read is not taken either, with its reason.
    const QString locked = SourceFile(QStringLiteral("locked.pdf"), 5);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Root can read a file whatever its mode, so under root the refusal would not happen and the
    // check is left out.
    if (::geteuid() != 0) {
        EXPECT_FALSE(ed.LoadFile(locked));
        EXPECT_EQ(ed.fname, QStringLiteral("limit.pdf"));
    }
}

TEST_F(Files, ARefusedInsertWritesNothingAndShowsTheReason) {
    TFiles_form_Edit ed(nullptr, &conn_->db);
    ed.mode = 0;
    ed.show();
    ASSERT_TRUE(ed.LoadFile(SourceFile(QStringLiteral("a.pdf"), 100)));
    // The name passes the editor's own validation, which only objects to missing data here, so the
    // refusal comes from the database.
    ed.MultiEdit_name->SetvString(QString(300, QLatin1Char('n'))); // longer than the column
    userinput::ClickButton(ed.XiButton1);
    EXPECT_EQ(ed.idd_out, 0);
    EXPECT_NE(ed.Tag, 10);
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(Rows(), 0);
    ASSERT_EQ(dialog_->stops.size(), 1);
    EXPECT_TRUE(dialog_->stops[0].startsWith(QStringLiteral("Dokument nie został zapisany<br>")));
    // The fixed opening of the message takes 32 characters with its line break; more than 40 means
    // that a reason really follows it.
    EXPECT_GT(dialog_->stops[0].size(), 40);
}

TEST_F(Files, TheCatalogueListsFiltersAddsAndDeletes) {
    Group(91, QStringLiteral("Instrukcje"));
    Group(92, QStringLiteral("Rysunki"));
    const int a = Document(QStringLiteral("Alfa"), QStringLiteral("a.pdf"), "a", 91);
    Document(QStringLiteral("Beta"), QStringLiteral("b.pdf"), "b", 92);
    Document(QStringLiteral("Gamma"), QStringLiteral("c.pdf"), "c", 0);
    // The login state and is_login are both set before the window is shown; the test then expects
    // the add button enabled.
    HBX.USR->CU.zalogowany = true;
    TFiles_Form f(nullptr, &conn_->db);
    f.is_login = true;
    // Names the row that is to be current once the list is shown, which the ID check below relies
    // on.
    f.get_find = a;
    f.show();
    // Gamma has group 0, for which the dictionary holds no entry, and must still be listed.
    EXPECT_EQ(f.Count(), 3);
    EXPECT_EQ(f.DV->DSA.ID(1), a);
    EXPECT_EQ(f.DV->DSA.FBN(1, QStringLiteral("GRUPA")), QStringLiteral("Instrukcje"));
    EXPECT_TRUE(f.DV->fbutton_action_add->isEnabled());
    EXPECT_TRUE(f.Panel_get->isHidden());
    shots::Save(f, ScreensDir(), QStringLiteral("TFiles_Form"));

    f.MultiFiltr_grupa->set_filtr(QStringLiteral("Rysunki"), 92);
    // The filter is set in code, so the list is read again explicitly; GroupClear below brings all
    // three rows back without such a call.
    f.ds1_getData(false, 0);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.DV->DSA.FBN(1, QStringLiteral("NAME")), QStringLiteral("Beta"));
    f.GroupClear();
    EXPECT_EQ(f.Count(), 3);

    // "otwórz plik" opens the current row.
    f.DV->DSA.LocateId(1, a);
    userinput::ClickButton(f.XiButton1);
    EXPECT_EQ(shell_.documents, QStringList{mes_files.tfile + QStringLiteral("a.pdf")});

    // Add through the editor the list opens; the new row becomes current.
    const QString src = SourceFile(QStringLiteral("nowy.pdf"), 50);
    // The hook gets the dialog before its modal loop starts. The zero timer delays the work until
    // that loop runs, when the window is shown and its buttons can be clicked.
    mes_files.beforeModal = [&](QDialog* d) {
        QTimer::singleShot(0, d, [d, src] {
            auto* ed = static_cast<TFiles_form_Edit*>(d);
            ed->LoadFile(src);
            ed->MultiEdit_name->SetvString(QStringLiteral("Delta"));
            userinput::ClickButton(ed->XiButton1);
        });
    };
    f.dv_action(1);
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(f.DV->DSA.FBN(1, QStringLiteral("NAME")), QStringLiteral("Delta"));
    // The new row is current at this point; its id is kept to prove later that the delete removed
    // exactly this document.
    const int added = f.DV->DSA.ID(1);

    // A cancelled editor changes nothing.
    mes_files.beforeModal = [](QDialog* d) {
        QTimer::singleShot(
            0, d, [d] { userinput::ClickButton(static_cast<TFiles_form_Edit*>(d)->XiButton2); });
    };
    f.dv_action(2);
    EXPECT_EQ(f.Count(), 4);

    // The delete asks first, and the test dialog answers yes. Action 5 then works on the current
    // row, which is still Delta because the cancelled edit moved nothing.
    dialog_->answer = true;
    f.dv_action(5);
    EXPECT_EQ(f.Count(), 3);
    EXPECT_TRUE(Row(added).isEmpty());

    // "Odśwież" reads the list again: a document stored meanwhile shows.
    Document(QStringLiteral("Epsilon"), QStringLiteral("e.pdf"), "e", 0);
    userinput::ClickButton(f.DV->fbutton_action_refresh);
    EXPECT_EQ(f.Count(), 4);
    // HBX.USR is shared by all tests and TearDown does not touch it, so the login is undone here.
    HBX.USR->CU.zalogowany = false;
}

TEST_F(Files, ThePickerReturnsTheRowOnOkOnly) {
    const int a = Document(QStringLiteral("Alfa"), QStringLiteral("a.pdf"), "a");
    struct Case {
        const char* name;
        int how; // 0 OK, 1 Anuluj, 2 the frame
        bool rows;
        int expected; // -1: the current row
    };
    // The empty list must come last: its case deletes the only document, which the three cases
    // before it need.
    const Case cases[] = {
        {"OK", 0, true, -1},
        {"Anuluj", 1, true, 0},
        {"frame", 2, true, 0},
        {"OK on an empty list", 0, false, 0},
    };
    for (const Case& c : cases) {
        if (!c.rows) {
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from FILES")));
        }
        mes_files.beforeModal = [&](QDialog* d) {
            // The value of how is copied into the inner lambda, while the window is checked and
            // closed from within its own modal loop.
            QTimer::singleShot(0, d, [d, how = c.how] {
                auto* f = static_cast<TFiles_Form*>(d);
                EXPECT_FALSE(f->Panel_get->isHidden());
                EXPECT_FALSE(f->DV->fbutton_action_add->isEnabled());
                if (how == 0)
                    userinput::ClickButton(f->XiButton2);
                else if (how == 1)
                    userinput::ClickButton(f->XiButton3);
                else
                    f->close();
            });
        };
        // The dash tells a name that was cleared from one that was left alone: without a choice
        // Pick must hand back an empty name.
        QString name = QStringLiteral("-");
        const int32_t got = TFiles_Form::Pick(&name);
        EXPECT_EQ(got, c.expected < 0 ? a : c.expected) << c.name;
        EXPECT_EQ(name, got != 0 ? QStringLiteral("Alfa") : QString()) << c.name;
    }
}

// The catalogue's list as the main menu and an editor's picker open it: each column's caption
// and width as shown.
TEST_F(Files, TheCatalogueAndThePickerShowTheirColumnsAtTheirWidths) {
    Group(91, QStringLiteral("Instrukcje"));
    Document(QStringLiteral("Alfa"), QStringLiteral("a.pdf"), "a", 91);
    // This is a reference to the shared user, not a copy, so the login set here is seen by the
    // windows opened below.
    THBX_USER& u = HBX.USR->CU;
    u.id = 7;
    u.zalogowany = true;
    HBX.USR->Cfg.log_time = 30;
    HBX.USR->logowanie_z_timerem_restart();
    const auto L = [](const char* caption) { return slangf(QString::fromUtf8(caption)); };
    // The order counts as well as the captions and widths, since the two vectors are compared
    // element by element. The captions pass through slangf, so they follow the language in use.
    const std::vector<shown::Column> columns = {{QStringLiteral("id"), 40},
                                                {L("Grupa^L642"), 140},
                                                {L("Nazwa^L508"), 300},
                                                {L("Opis^L514"), 300},
                                                {L("Org. nazwa pliku^L736"), 400},
                                                {L("Rozmiar^L746"), 100}};
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    // Both ways of opening the list are held to the same columns, so a change made for one of them
    // alone fails here.
    const Case cases[] = {
        {"catalogue", [] { TFiles_Form::Kartoteka(); }},
        {"picker",
         [] {
             QString name;
             TFiles_Form::Pick(&name);
         }},
    };
    const shown::TReadList read = shown::Grid<TFiles_Form>(
        [](TFiles_Form& f) { return static_cast<const QTableView*>(f.DV->dbgrid); });
    for (const Case& c : cases) {
        std::vector<shown::Column> seen;
        mes_files.beforeModal = [&](QDialog* d) {
            // The references to seen and c stay valid, because c.open() returns only after this
            // callback has closed the dialog.
            QTimer::singleShot(0, d, [&, d] {
                EXPECT_TRUE(read(d, seen));
                shots::Save(*d, ScreensDir(), QStringLiteral("columns_") + QLatin1String(c.name));
                d->close();
            });
        };
        c.open();
        EXPECT_EQ(seen, columns) << c.name;
    }
    // Ends the login made above, which would otherwise last into the tests that follow.
    HBX.USR->wyloguj();
}

} // namespace
