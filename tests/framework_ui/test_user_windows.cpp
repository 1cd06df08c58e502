// The user windows against an embedded database: adding, editing, cloning and deleting users
// through the list and its editor, the checks before a save, passwords and PINs kept only as
// digests, photos, the list filters and the picker.

#include "windows_fixture.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "combo_input.h"
#include "drawn_texts.h"
#include "shown_columns.h"
#include "thbx_htmlabel.h"
#include "thbx_usr.h"
#include "uHBX_Forms.h"
#include "uHBX_USR_Forms.h"
#include "user_input.h"
#include "window_endings.h"

#include "platform/inifile.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <map>

#include <gtest/gtest.h>

namespace {

using namespace ui_driver;

// Runs the user list, its editor, the picker and the smaller user windows with simulated clicks
// and typing, then checks both the widgets and the zq_users table. SetUp gives each test a
// THBX_USR on the fixture's connection and two known users: Kowalski, an active administrator, and
// Nowak, an inactive operator. Dialogs the windows would raise go through the fixture's dialog
// object, whose replies must be set before the click that needs them and whose warnings and
// questions are read afterwards. Later tests cover column widths kept in a settings file and the
// binding of a picked user to a field or filter chip.
class UserWindows : public fwwin::MainDbTest {
protected:
    void SetUp() override {
        fwwin::MainDbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the connection is used.
        if (HasFatalFailure())
            return;
        usr = std::make_unique<THBX_USR>();
        usr->SetQuery(&conn->q);
        // The lowest permitted count keeps the many password digests made in these tests cheap.
        usr->Cfg.digest_iterations = THBX_PassDigest::kMinIterations;
        // The order matters: the position is the profile number, so 0 is the administrator that
        // the deletion rules look at and 1 is the operator chosen in the editors.
        for (const char* p : {"Administrator", "Operator", "Lider"})
            usr->AddProfil(QString::fromUtf8(p));
        // Permissions are numbered from 1 in the order they are added: the first is column u1 and
        // row 0 of the permission list, the second is u2 and row 1.
        usr->AddUP(QStringLiteral("zmiana statusu"), QStringLiteral("status"), false);
        usr->AddUP(QStringLiteral("komentarze"), QStringLiteral("comment"), false);
        usr->AddUP(QStringLiteral("blokada"), QStringLiteral("lock"), true);
        ASSERT_TRUE(conn->Exec(QStringLiteral("delete from zq_users")));
        ASSERT_TRUE(conn->Exec(QStringLiteral(
            "insert into zq_users (id, nazwisko, imie, profil, profiln, status, funkcja) values "
            "(1, 'Kowalski', 'Jan', 0, 'Administrator', 0, 'kierownik')")));
        // Status 2 makes Nowak inactive, which leaves Kowalski as the only active administrator.
        // Her u1 is the one permission set at the start.
        ASSERT_TRUE(conn->Exec(QStringLiteral(
            "insert into zq_users (id, nazwisko, imie, profil, profiln, status, funkcja, u1) "
            "values (2, 'Nowak', 'Anna', 1, 'Operator', 2, 'operator', 1)")));
        // New rows take their ids from this generator, so it is moved well past the ids 1 and 2
        // written by hand.
        ASSERT_TRUE(conn->Exec(QStringLiteral("set generator gen_zq_users_id to 100")));
        ASSERT_TRUE(usr->SetUserPassword(1, QStringLiteral("pass"), QStringLiteral("admin1")));
        ASSERT_TRUE(usr->SetUserPassword(2, QStringLiteral("pass"), QStringLiteral("anna1")));
        // The PIN is set so that the shared PIN case has something to collide with.
        ASSERT_TRUE(usr->SetUserPin(2, 4321));
    }
    QString Column(int id, const char* col) {
        EXPECT_TRUE(conn->Exec(QStringLiteral("select ") + QString::fromLatin1(col) +
                                   QStringLiteral(" from zq_users where id = ?"),
                               {id}));
        return conn->q.RecordCount() ? conn->q.Fields(0).AsString() : QStringLiteral("<none>");
    }
    // Returns 0 when nobody has that surname, which the tests use to show that a row was deleted
    // or never written.
    int IdOf(const char* nazwisko) {
        EXPECT_TRUE(conn->Exec(QStringLiteral("select id from zq_users where nazwisko = ?"),
                               {QString::fromUtf8(nazwisko)}));
        return conn->q.RecordCount() ? conn->q.Fields(0).AsInteger() : 0;
    }
    // Fills what a new user needs apart from the password. Item 1 of the profile box is Operator
    // and item 0 of the status box is the active status.
    void Fill(THBX_USR_LIST_EDIT& ed, const char* nazwisko, const char* imie) {
        userinput::ClickAndType(ed.eNazwisko, QString::fromUtf8(nazwisko));
        userinput::ClickAndType(ed.eImie, QString::fromUtf8(imie));
        userinput::ClickAndType(ed.eFunkcja, QStringLiteral("spawacz"));
        ChooseComboItem(ed.cProfil, 1);
        ChooseComboItem(ed.cStatus, 0);
    }
    // The editor of that mode (and row) as its list opens it: built and shown.
    void Open(THBX_USR_LIST_EDIT& ed, int mode, int idd = 0) {
        // Mode 0 adds, 1 edits and 2 clones. The mode and the row id have to be set before Build,
        // which fills the controls from them.
        ed.mode = mode;
        ed.idd = idd;
        ed.Build();
        ed.show();
        QApplication::processEvents();
    }
    // A failed assertion here leaves only this helper, not the test that called it.
    void SelectId(THBX_USR_LIST& l, int id) {
        ASSERT_TRUE(l.LocateId(id));
        ASSERT_EQ(l.CurrentId(), id);
    }
    int Rows(THBX_USR_LIST& l) { return l.UDV.DSA.View(1)->rowCount(); }

    std::unique_ptr<THBX_USR> usr;
};

TEST_F(UserWindows, AddEditAndDeleteThroughTheList) {
    THBX_USR_LIST list(*usr);
    list.show();
    list.Read();
    ASSERT_EQ(Rows(list), 2);
    Screenshot(&list, QStringLiteral("fw_users_list"));

    // Add: the editor asks for a new password, which is stored only as its digest.
    dialog->newPasswords = {QStringLiteral("Tajne99")};
    // The answer is queued before the click because the editor opens and closes while the click is
    // still being handled. By the time the click returns, the row has been saved.
    Answer(
        [this](QWidget* w) {
            auto* ed = qobject_cast<THBX_USR_LIST_EDIT*>(w);
            // Any other window makes the cast null, and the assertion then leaves the lambda
            // before the pointer is used.
            ASSERT_NE(ed, nullptr);
            Fill(*ed, "Wiśniewski", "Piotr");
            userinput::ClickButton(ed->bPass);
            // The mask has eight marks while the password has seven characters, so the field
            // doesn't give away the length.
            EXPECT_EQ(ed->ePass->text(), QStringLiteral("########"));
            // Row 1 is the second permission, "komentarze", which is why u2 is expected to be 1
            // after the save.
            userinput::ClickCell(ed->lPerm, 1, 0); // the row, then Space ticks it
            QTest::keyClick(ed->lPerm, Qt::Key_Space);
            userinput::ClickAndType(ed->ePin, QStringLiteral("77"));
            Screenshot(ed, QStringLiteral("fw_users_add"));
            userinput::ClickButton(ed->bOK);
        },
        QStringLiteral("fw_users_editor"));
    userinput::ClickButton(list.UDV.fbutton_action_add);
    const int id = IdOf("Wiśniewski");
    // One check covers two failures: 0 means no row was found, and 1 or 2 would be one of the
    // fixture's users.
    ASSERT_GT(id, 2);
    // After the save the list stands on the new row, and the edit step below relies on that.
    EXPECT_EQ(list.CurrentId(), id);
    const QString pass = Column(id, "pass");
    EXPECT_TRUE(THBX_PassDigest::IsDigest(pass)) << pass.toStdString();
    EXPECT_FALSE(pass.contains(QStringLiteral("Tajne99"), Qt::CaseInsensitive));
    EXPECT_TRUE(THBX_PassDigest::IsDigest(Column(id, "uc4")));
    EXPECT_EQ(Column(id, "u2"), QStringLiteral("1"));
    EXPECT_EQ(Column(id, "profiln"), QStringLiteral("Operator"));
    // The password was typed as "Tajne99" and is accepted as "tajne99", so case doesn't count at
    // login.
    EXPECT_TRUE(usr->logowanie_s(QStringLiteral("tajne99")));

    // Edit without touching the password keeps the stored one.
    Answer([](QWidget* w) {
        auto* ed = qobject_cast<THBX_USR_LIST_EDIT*>(w);
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->eNazwisko->text(), QStringLiteral("Wiśniewski"));
        EXPECT_TRUE(ed->ePass->text().isEmpty());
        // ClickAndType replaces the old content: "spawacz" was stored before, and the column must
        // read exactly "lider" afterwards.
        userinput::ClickAndType(ed->eFunkcja, QStringLiteral("lider"));
        userinput::ClickButton(ed->bOK);
    });
    userinput::ClickButton(list.UDV.fbutton_action_edit);
    EXPECT_EQ(Column(id, "funkcja"), QStringLiteral("lider"));
    // The whole digest is compared with the one read before the edit, so even storing the same
    // password anew with a different digest would show.
    EXPECT_EQ(Column(id, "pass"), pass);
    EXPECT_NE(Column(id, "uc4"), QString()); // the PIN stays

    // Delete after the question.
    SelectId(list, id);
    // Yes is the reply to the question about deleting, and the text of that question must name the
    // user.
    dialog->answer = true;
    userinput::ClickButton(list.UDV.fbutton_action_delete);
    EXPECT_EQ(IdOf("Wiśniewski"), 0);
    ASSERT_FALSE(dialog->shown.isEmpty());
    EXPECT_TRUE(dialog->shown.last().contains(QStringLiteral("Wiśniewski")));
}

TEST_F(UserWindows, TheLastActiveAdministratorIsNotDeleted) {
    THBX_USR_LIST list(*usr);
    list.show();
    list.Read();
    SelectId(list, 1);
    // The reply is yes, so if the row survives it is the administrator rule that kept it and not a
    // declined question.
    dialog->answer = true;
    userinput::ClickButton(list.UDV.fbutton_action_delete);
    EXPECT_EQ(IdOf("Kowalski"), 1);
    ASSERT_EQ(dialog->warnings.size(), 1);
    EXPECT_TRUE(dialog->warnings[0].contains(QStringLiteral("administratora")));

    // With a second active administrator the first may go.
    ASSERT_TRUE(
        conn->Exec(QStringLiteral("update zq_users set profil = 0, status = 0 where id = 2")));
    // The update went past the window, so the list is read again to show the new profile and
    // status. Nowak needed both changes, since the rule counts administrators who are also active.
    list.Read();
    SelectId(list, 1);
    userinput::ClickButton(list.UDV.fbutton_action_delete);
    EXPECT_EQ(IdOf("Kowalski"), 0);
}

TEST_F(UserWindows, TheLastActiveAdministratorKeepsProfileAndStatus) {
    THBX_USR_LIST_EDIT ed(*usr);
    Open(ed, 1, 1);
    // Only the status is changed here. Status 2 would make Kowalski inactive and leave no active
    // administrator, which is as forbidden as deleting him.
    ChooseComboItem(ed.cStatus, 2);
    userinput::ClickButton(ed.bOK);
    EXPECT_TRUE(ed.isVisible()) << "the refused save keeps the editor open";
    ASSERT_EQ(dialog->warnings.size(), 1);
    EXPECT_TRUE(dialog->warnings[0].contains(QStringLiteral("ostatni aktywny administrator")))
        << dialog->warnings[0].toStdString();
    EXPECT_EQ(ed.cStatus->currentIndex(), 2) << "what was picked stays";
    // The combo box keeps the refused choice while the table keeps the old value, so the two are
    // checked separately.
    EXPECT_EQ(Column(1, "status"), QStringLiteral("0"));
}

struct RefusalCase {
    const char* name;
    const char* nazwisko;
    const char* imie;
    const char* password; // typed in the password dialog
    int pin;
    const char* warning;
};

// Apart from the first row, which leaves both names empty, each row breaks one rule and is
// otherwise acceptable. "KOWALSKI jan" must match the stored "Kowalski Jan", so names are compared
// without regard to case. PIN 0 is typed in three rows and never counts as taken.
const RefusalCase kRefusals[] = {
    {"MissingNames", "", "", "nowe1", 0, "pole nazwisko jest wymagane"},
    {"MissingPassword", "Zieliński", "Adam", "", 0, "hasło jest wymagane"},
    {"SameNameInOtherCase", "KOWALSKI", "jan", "nowe1", 0, "jest już w bazie"},
    {"SharedPin", "Zieliński", "Adam", "nowe1", 4321, "Pin 4321 jest już w bazie"},
};

// The parameter comes in through WithParamInterface because UserWindows already brings the test
// base class, and a second one through TestWithParam would clash with it.
class UserRefusals : public UserWindows, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UserRefusals, KeepTheEditorOpenAndWriteNothing) {
    const RefusalCase& c = GetParam();
    THBX_USR_LIST_EDIT ed(*usr);
    Open(ed, 0);
    userinput::ClickAndType(ed.eNazwisko, QString::fromUtf8(c.nazwisko));
    userinput::ClickAndType(ed.eImie, QString::fromUtf8(c.imie));
    userinput::ClickAndType(ed.ePin, QString::number(c.pin));
    // With an empty password the dialog isn't opened at all, so the editor reaches the save
    // holding none.
    if (*c.password) {
        dialog->newPasswords = {QString::fromUtf8(c.password)};
        userinput::ClickButton(ed.bPass);
    }
    userinput::ClickButton(ed.bOK);
    EXPECT_TRUE(ed.isVisible());
    EXPECT_EQ(ed.eNazwisko->text(), QString::fromUtf8(c.nazwisko)) << "the typed name stays";
    // This must be fatal, because last() may not be called on an empty list.
    ASSERT_FALSE(dialog->warnings.isEmpty());
    EXPECT_TRUE(dialog->warnings.last().contains(QString::fromUtf8(c.warning)))
        << dialog->warnings.last().toStdString();
    EXPECT_TRUE(conn->Exec(QStringLiteral("select count(*) from zq_users")));
    // The two rows are the ones SetUp inserted, so a count of 2 means the refused save added
    // nothing.
    EXPECT_EQ(conn->q.Fields(0).AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

// The editor is open on Nowak herself, whose password is "anna1". Typing it in capitals is refused
// as already in use, so the check neither skips the edited user nor depends on case.
TEST_F(UserWindows, APasswordAnyUserHasIsRefusedTheEditedOneIncluded) {
    THBX_USR_LIST_EDIT ed(*usr);
    Open(ed, 1, 2);
    dialog->newPasswords = {QStringLiteral("ANNA1")};
    userinput::ClickButton(ed.bPass);
    // The refused text must not stay pending in the editor, or a later save would store it.
    EXPECT_FALSE(ed.HoldsPassword());
    ASSERT_EQ(dialog->warnings.size(), 1);
    EXPECT_EQ(dialog->warnings[0], QStringLiteral("Podane hasło jest już w bazie !  "));
    EXPECT_TRUE(ed.ePass->text().isEmpty());
    // Nothing a user typed reaches the log.
    for (const QString& l : dialog->logged)
        EXPECT_FALSE(l.contains(QStringLiteral("ANNA1"), Qt::CaseInsensitive));
}

TEST_F(UserWindows, ACloneNeedsANewPasswordAndCopiesThePermissions) {
    THBX_USR_LIST_EDIT ed(*usr);
    Open(ed, 2, 2);
    // Row 0 is u1, the permission Nowak holds, so the tick shows that the clone starts from her
    // rights.
    EXPECT_EQ(ed.lPerm->item(0)->checkState(), Qt::Checked);
    userinput::ClickAndType(ed.eNazwisko, QStringLiteral("Nowakowska"));
    userinput::ClickButton(ed.bOK);
    // Fatal, because the rest of the test goes on using the same open editor.
    ASSERT_TRUE(ed.isVisible()) << "a clone without a new password is not saved";
    EXPECT_EQ(IdOf("Nowakowska"), 0);
    dialog->newPasswords = {QStringLiteral("klon1")};
    userinput::ClickButton(ed.bPass);
    userinput::ClickButton(ed.bOK);
    ASSERT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_FALSE(ed.isVisible());
    const int id = IdOf("Nowakowska");
    ASSERT_GT(id, 2);
    // The editor reports the id of the row it wrote, which is the new one and not the 2 it was
    // opened with.
    EXPECT_EQ(ed.idd_out, id);
    EXPECT_EQ(Column(id, "u1"), QStringLiteral("1"));
    // Nowak's PIN 4321 would be refused for a second user, as the shared PIN case shows.
    EXPECT_EQ(Column(id, "uc4"), QString()); // the PIN is not cloned
}

TEST_F(UserWindows, PermissionsGoThroughTheClipboard) {
    THBX_USR_LIST_EDIT a(*usr);
    a.mode = 1;
    a.idd = 2;
    a.Build();
    // The reply is the position in the button's pop-up menu: 0 copies the permissions and 1, used
    // below for the second editor, pastes them.
    dialog->popups = {0};
    a.show();
    userinput::ClickButton(a.bClip);
    THBX_USR_LIST_EDIT b(*usr);
    b.mode = 0;
    b.Build();
    // The new editor starts without the tick, so the tick found after the paste can only have come
    // from the first editor.
    EXPECT_EQ(b.lPerm->item(0)->checkState(), Qt::Unchecked);
    dialog->popups = {1};
    b.show();
    userinput::ClickButton(b.bClip);
    EXPECT_EQ(b.lPerm->item(0)->checkState(), Qt::Checked);
}

TEST_F(UserWindows, APhotoIsStoredAndRemoved) {
    QTemporaryDir dir;
    // At 300x200 the picture exceeds the recommended 150x185 in both directions. It brings up a
    // note but is still accepted.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString file = dir.path() + QStringLiteral("/p.jpg");
    ASSERT_TRUE(img.save(file, "jpeg"));

    THBX_USR_LIST_EDIT ed(*usr);
    Open(ed, 1, 2);
    // The page holding the button is brought to the front first, since a click can reach only a
    // visible control. The page is found as the button's parent.
    userinput::ClickTab(ed.tabs, ed.bPhotoAdd->parentWidget());
    Answer(ChooseFile(file));
    userinput::ClickButton(ed.bPhotoAdd);
    // Confirms that the file dialog really opened and took the queued answer before its effects
    // are checked.
    ASSERT_TRUE(AllAnswered());
    ASSERT_EQ(dialog->notes.size(), 1); // larger than the recommended 150x185
    EXPECT_TRUE(dialog->notes[0].contains(QStringLiteral("150x185")));
    EXPECT_FALSE(ed.photo->pixmap().isNull());
    Screenshot(&ed, QStringLiteral("fw_users_photo"));
    userinput::ClickButton(ed.bOK);
    ASSERT_EQ(ed.result(), QDialog::Accepted);
    QByteArray bl;
    ASSERT_TRUE(myFib.GetBlob(&conn->q, 2, QStringLiteral("zq_users"), QStringLiteral("bl"), bl));
    // The stored picture decodes to its full 300x200, so the recommended size is advice and
    // nothing is scaled down on saving.
    EXPECT_EQ(HBXF_DecodeImage(bl).size(), QSize(300, 200));

    THBX_USR_LIST list(*usr);
    list.Read();
    SelectId(list, 2);
    EXPECT_FALSE(list.photo->pixmap().isNull());

    // Removal uses a fresh editor, so it starts from the photo in the database and not from one
    // still held in memory.
    THBX_USR_LIST_EDIT again(*usr);
    Open(again, 1, 2);
    userinput::ClickTab(again.tabs, again.bPhotoDel->parentWidget());
    userinput::ClickButton(again.bPhotoDel);
    EXPECT_TRUE(again.photo->pixmap().isNull());
    userinput::ClickButton(again.bOK);
    ASSERT_EQ(again.result(), QDialog::Accepted);
    // A value is put in beforehand so that an empty result shows the read cleared it, not that it
    // was empty all along.
    bl = "x";
    myFib.GetBlob(&conn->q, 2, QStringLiteral("zq_users"), QStringLiteral("bl"), bl);
    EXPECT_TRUE(bl.isEmpty());
}

TEST_F(UserWindows, TheListShowsStatusesAndFiltersActiveUsers) {
    THBX_USR_LIST list(*usr);
    list.Read();
    ASSERT_EQ(Rows(list), 2);
    SelectId(list, 2);
    // The text belongs to status 2, the one SetUp gave Nowak.
    EXPECT_EQ(list.UDV.DSA.FBN(1, QStringLiteral("STATUSN")), QStringLiteral("Nie pracuje"));
    list.show();
    userinput::ClickButton(list.cbActive);
    // Only Kowalski has status 0, and with Nowak's row gone the list must stand on him.
    ASSERT_EQ(Rows(list), 1);
    EXPECT_EQ(list.CurrentId(), 1);
    // The administrator's permission tab names the profile.
    EXPECT_TRUE(list.lPerm->HTML().contains(QStringLiteral("ADMINISTRATOR")));
    // The list's own refresh and buttons raise the same actions.
    list.show();
    // The filter is still on and Kowalski is the current row, so the button in the filtered list
    // meets the same administrator rule.
    userinput::ClickButton(list.UDV.fbutton_action_delete);
    ASSERT_EQ(dialog->warnings.size(), 1); // the last active administrator stays
    EXPECT_TRUE(dialog->warnings[0].contains(QStringLiteral("administratora")));
}

TEST_F(UserWindows, ThePickerListsActiveUsersWithThePermissionOrProfileZero) {
    ASSERT_TRUE(conn->Exec(QStringLiteral("update zq_users set status = 0 where id = 2")));
    // The third user is active but has neither u1 nor profile 0, so he is the one the picker must
    // leave out.
    ASSERT_TRUE(conn->Exec(
        QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, status, u1) values "
                       "(3, 'Bez', 'Prawa', 1, 0, 0)")));
    THBX_USR_GET g(*usr);
    // Asks for the permission in column u1. Nowak has it, while Kowalski is listed on his profile
    // without having it.
    g.k_up = 1;
    g.Read();
    EXPECT_EQ(g.Count(), 2); // Nowak (u1) and the administrator
    g.show();
    // The lower-case beginning of "Nowak" is enough, so the search ignores case and takes part of
    // a name.
    userinput::ClickAndType(g.eSearch, QStringLiteral("nowa"));
    ASSERT_EQ(g.Count(), 1);
    Screenshot(&g, QStringLiteral("fw_users_picker"));
    userinput::ClickButton(g.bOK);
    EXPECT_EQ(g.Tag, 10);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(g.ret_id, 2);
    EXPECT_EQ(g.ret_full_name, QStringLiteral("Nowak Anna"));
    g.show(); // opened again
    userinput::ClickAndType(g.eSearch, QStringLiteral("zzz"));
    EXPECT_EQ(g.Count(), 0);
    userinput::ClickButton(g.bOK); // nothing to pick
    EXPECT_TRUE(g.isVisible());
    // An OK with no row to pick neither closes the window nor clears the earlier result.
    EXPECT_EQ(g.ret_id, 2);
    EXPECT_EQ(g.eSearch->property("filterColor").toUInt(), 0xA4A4FFu);
}

} // namespace

namespace {

TEST_F(UserWindows, TheInformationWindowShowsTheUser) {
    THBX_USR_Uinfo f(*usr, false);
    ASSERT_TRUE(f.Build(2));
    EXPECT_TRUE(f.info->HTML().contains(QStringLiteral("Nowak Anna")));
    EXPECT_TRUE(f.info->HTML().contains(QStringLiteral("funkcja: <ind=\"80\">operator<br>")));
    EXPECT_TRUE(f.perm->HTML().contains(QStringLiteral("zmiana statusu")));
    Screenshot(&f, QStringLiteral("fw_users_info"));
    THBX_USR_Uinfo mini(*usr, true);
    ASSERT_TRUE(mini.Build(2));
    // The small form also builds successfully, so the empty permission text is its normal state
    // and not a sign of failure.
    EXPECT_TRUE(mini.perm->HTML().isEmpty());
    // No user has id 99, and Build reports that by returning false.
    EXPECT_FALSE(THBX_USR_Uinfo(*usr, false).Build(99));
}

TEST_F(UserWindows, AutoLoginTakesOnlyAPasswordOfAnActiveUser) {
    QTemporaryDir dir;
    // The settings object is shared by the whole program, so the test points it at a file in the
    // temporary directory and lets it go at the end, before that directory is removed.
    HBX.CFG->A.AppIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/p.ini"));
    usr->autologin_key_file = dir.path() + QStringLiteral("/autologin.key");
    {
        THBX_USR_AutoLoginSet f(*usr);
        f.show();
        userinput::ClickButton(f.cbAuto);
        userinput::ClickAndType(f.ePass, QStringLiteral("anna1")); // Nowak is not active
        userinput::ClickButton(f.bOK);
        EXPECT_TRUE(f.isVisible());
        ASSERT_EQ(dialog->warnings.size(), 1);
        // An inactive user's password gets the same message as an unknown one.
        EXPECT_EQ(dialog->warnings[0], QStringLiteral("nie ma takiego hasła w bazie danych"));
        userinput::ClickAndType(f.ePass, QStringLiteral("admin1"));
        // The explanation in its own lines, each whole on one line of the window.
        QStringList drawn;
        // The texts are collected as they are painted, one entry for each piece drawn. A line that
        // was wrapped or cut would not be found as a whole entry below.
        for (const wcheck::TDrawnText& t : wcheck::Drawing(f).texts)
            drawn << t.text;
        for (const char* line : {"Załącz funkcję autologowania i wpisz swoje hasło",
                                 "a program po uruchomieniu nie będzie Cię o nie pytał.",
                                 "Autologowanie stosuj tylko jeżeli jesteś jedynym",
                                 "Ustawienie dotyczy tylko tej kopii programu !"})
            EXPECT_TRUE(drawn.contains(QString::fromUtf8(line))) << line;
        Screenshot(&f, QStringLiteral("fw_users_autologin"));
        userinput::ClickButton(f.bOK);
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_TRUE(f.autologin_state);
    }
    EXPECT_TRUE(usr->AutoLoginTest());
    // The password comes back as it was typed, so what is stored must be reversible, unlike the
    // digests in the users table.
    EXPECT_EQ(usr->GetAutologin(), QStringLiteral("admin1"));
    // The settings file holds the password protected, not as typed.
    EXPECT_FALSE(HBX.CFG->A.AppIniFile
                     ->ReadString(QStringLiteral("spec_sys_set"), QStringLiteral("dxsk"), QString())
                     .contains(QStringLiteral("admin1")));
    // The second window is neither built nor shown, so its constructor alone must take over the
    // saved state.
    THBX_USR_AutoLoginSet again(*usr);
    EXPECT_TRUE(again.cbAuto->isChecked());
    EXPECT_EQ(again.ePass->echoMode(), QLineEdit::Password);
    HBX.CFG->A.AppIniFile.reset();
}

TEST_F(UserWindows, ThePermissionTestChangesTheRunningProgramOnly) {
    usr->CU.profil = 0;
    // All permissions start off, so the one found set afterwards comes from the tick.
    usr->CU.uprawnienia.fill(false);
    THBX_USR_Tester t(*usr);
    t.show();
    ChooseComboItem(t.cProfil, 1);
    userinput::ClickCell(t.lPerm, 1, 0); // the row, then Space ticks it
    QTest::keyClick(t.lPerm, Qt::Key_Space);
    userinput::ClickButton(t.bOK);
    EXPECT_EQ(usr->CU.profil, 1);
    // The array is counted from 1 like the u columns: list row 1 is index 2, and index 1 belongs
    // to the unticked row 0.
    EXPECT_TRUE(usr->CU.uprawnienia[2]);
    EXPECT_FALSE(usr->CU.uprawnienia[1]);
    // The stored profile of user 1 is read back to show that the change stayed in memory.
    EXPECT_EQ(Column(1, "profil"), QStringLiteral("0"));
}

} // namespace

namespace {

// The editor's department row shows only with a department dictionary: its caption goes with
// its field.
TEST_F(UserWindows, TheEditorsDepartmentCaptionShowsOnlyWithItsField) {
    for (const int dic : {0, 7}) {
        SCOPED_TRACE(dic);
        // The dictionary number is set before the editor is created, since it decides whether the
        // row appears. 0 means no dictionary, and 7 serves as a number other than 0.
        usr->Cfg.wydzial_dic = dic;
        THBX_USR_LIST_EDIT ed(*usr);
        ed.mode = 0;
        ed.Build();
        ed.show();
        QApplication::processEvents();
        const QString caption = ed.lWydzial->text();
        // The label has its text even when hidden. An empty caption would make the count below
        // meaningless, so it is ruled out first.
        ASSERT_FALSE(caption.isEmpty());
        int drawn = 0;
        // Counting what is painted finds a caption left without its field, and also one drawn
        // twice.
        for (const wcheck::TDrawnText& t : wcheck::Drawing(ed).texts)
            drawn += t.text == caption ? 1 : 0;
        EXPECT_EQ(drawn, dic != 0 ? 1 : 0);
        EXPECT_EQ(ed.eWydzial->isVisible(), dic != 0);
        if (dic == 0)
            Screenshot(&ed, QStringLiteral("fw_users_no_department"));
    }
    usr->Cfg.wydzial_dic = 0;
}

TEST_F(UserWindows, TheDepartmentChipFiltersTheList) {
    ASSERT_TRUE(
        conn->Exec(QStringLiteral("update zq_users set wydzial = 'Spawalnia' where id = 2")));
    usr->Cfg.wydzial_dic = 7;
    THBX_USR_LIST list(*usr);
    list.Read();
    ASSERT_EQ(Rows(list), 2);
    // The column holds "Spawalnia" and the filter is given in capitals, so the match ignores case.
    list.fWydzial->set_filtr(QStringLiteral("SPAWALNIA"), 1);
    list.Read();
    ASSERT_EQ(Rows(list), 1);
    EXPECT_EQ(list.CurrentId(), 2);
    Screenshot(&list, QStringLiteral("fw_users_department"));
    list.show();
    // This click reads the list again by itself, while after set_filtr the test had to call Read.
    // The row count goes from 2 to 1 and back to 2.
    userinput::ClickButton(list.fWydzial->Fbutton2);
    EXPECT_EQ(Rows(list), 2);
}

// The user lists' columns as their description gives them: caption (with its phrase), width,
// and where each shows (the list, the picker; the department only with a department dictionary).
struct TUserColumn {
    const char* caption;
    int width;
    bool inList, inPicker, departmentOnly;
};
// The order of the rows is the order expected on the screen. The two equal contact entries stand
// for two separate columns and must both stay.
const TUserColumn kUserColumns[] = {
    {"id", 30, true, true, false},
    {"Nazwisko^L84", 110, true, true, false},
    {"Imie^L85", 110, true, true, false},
    {"Funkcja^L86", 160, true, true, false},
    {"Status", 150, true, false, false},
    {"Profil^L89", 150, true, true, false},
    {"Wydział^L87", 150, true, true, true},
    {"Kontakt^L88", 180, true, false, false},
    {"Kontakt^L88", 180, true, false, false},
};

struct TUserList {
    const char* name;
    bool picker;
    int wydzial_dic;
};
constexpr TUserList kUserLists[] = {
    {"user list", false, 0},
    {"user list with departments", false, 7},
    {"picker", true, 0},
    {"picker with departments", true, 7},
};

// The user list read and shown at the size its window opens with.
void ShowList(THBX_USR_LIST& l) {
    l.Read();
    l.resize(1200, 600);
    l.show();
    QApplication::processEvents();
}

TEST_F(UserWindows, EveryUserListShowsItsColumnsAtTheirWidths) {
    for (const TUserList& c : kUserLists) {
        SCOPED_TRACE(c.name);
        usr->Cfg.wydzial_dic = c.wydzial_dic;
        // Works out to 8 columns for the list and 5 for the picker, with one more in each when
        // there is a department dictionary. The comparison covers order, captions and widths
        // together.
        std::vector<shown::Column> expected;
        for (const TUserColumn& col : kUserColumns)
            if ((c.picker ? col.inPicker : col.inList) &&
                (!col.departmentOnly || c.wydzial_dic != 0))
                expected.push_back({HBXF_Text(QString::fromUtf8(col.caption)), col.width});
        const QString shot = QString::fromLatin1(c.name).replace(u' ', u'_');
        if (c.picker) {
            THBX_USR_GET w(*usr);
            w.Read();
            w.show();
            QApplication::processEvents();
            EXPECT_EQ(shown::Columns(w.view.dbgrid), expected);
            Screenshot(&w, shot);
        } else {
            THBX_USR_LIST w(*usr);
            ShowList(w);
            EXPECT_EQ(shown::Columns(w.UDV.dbgrid), expected);
            Screenshot(&w, shot);
        }
    }
}

// A width the person drags stays after "Odśwież" and at the next opening of the list, and in
// the picker after its search read the rows again.
TEST_F(UserWindows, TheUserListKeepsADraggedWidth) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    endings::TUserIni ini(dir.filePath(QStringLiteral("u.ini")));
    const QString funkcja = HBXF_Text(QStringLiteral("Funkcja^L86"));
    const QString nazwisko = HBXF_Text(QStringLiteral("Nazwisko^L84"));
    // Returns -1 for a caption that isn't shown, which no expected width can equal.
    auto widthOf = [](THBX_USR_LIST& l, const QString& caption) {
        for (const shown::Column& c : shown::Columns(l.UDV.dbgrid))
            if (c.caption == caption)
                return c.width;
        return -1;
    };
    {
        THBX_USR_LIST list(*usr);
        ShowList(list);
        TQXDBGrid* g = list.UDV.dbgrid;
        // The column starts at 160, so dragging its border by 90 gives the 250 expected from here
        // on.
        userinput::DragColumnBorder(g, list.UDV.DSA.Rows(1)->FieldIndex(QStringLiteral("FUNKCJA")),
                                    90);
        EXPECT_EQ(widthOf(list, funkcja), 250);
        // The extra user makes the refresh visible: a count of 3 proves the rows were read again,
        // and only then does an unchanged width mean anything.
        ASSERT_TRUE(conn->Exec(QStringLiteral(
            "insert into zq_users (id, nazwisko, imie, status) values (3, 'Nowy', 'Adam', 0)")));
        userinput::ClickButton(list.UDV.fbutton_action_refresh);
        ASSERT_EQ(Rows(list), 3); // the list was read again
        EXPECT_EQ(widthOf(list, funkcja), 250);
        EXPECT_EQ(widthOf(list, nazwisko), 110);
        Screenshot(&list, QStringLiteral("dragged"));
        // The list is closed as a person would close it, because the width is written on closing
        // and the next list has to find it.
        ASSERT_TRUE(endings::Ends(list, endings::Esc));
    }
    THBX_USR_LIST again(*usr);
    ShowList(again);
    EXPECT_EQ(widthOf(again, funkcja), 250);
    EXPECT_EQ(widthOf(again, nazwisko), 110);

    // The picker reads its rows again at every letter of its search: the dragged width stays.
    THBX_USR_GET picker(*usr);
    picker.Read();
    picker.show();
    QApplication::processEvents();
    TQXDBGrid* pg = picker.view.dbgrid;
    const int pf = picker.view.DSA.Rows(1)->FieldIndex(QStringLiteral("FUNKCJA"));
    // The picker's column goes from 160 to 100, so it began at its own default and did not take
    // the 250 saved by the list.
    userinput::DragColumnBorder(pg, pf, -60);
    ASSERT_EQ(pg->columnWidth(pf), 100);
    userinput::ClickAndType(picker.eSearch, QStringLiteral("zzz"));
    ASSERT_EQ(picker.Count(), 0);
    EXPECT_EQ(pg->columnWidth(pf), 100);
    // The button is looked up by its object name. It clears the search, which brings back Kowalski
    // and the new user, while Nowak stays out as inactive.
    userinput::ClickButton(picker.findChild<QPushButton*>(QStringLiteral("bX")));
    ASSERT_EQ(picker.Count(), 2); // the active users again
    EXPECT_EQ(pg->columnWidth(pf), 100);
    Screenshot(&picker, QStringLiteral("dragged"));
}

// Every key of a settings file as a reader of the file finds it: "section/key" to its value.
std::map<QString, QString> FileKeys(const QString& path) {
    // A new object reads the file from disk, so the result shows what was really written and not
    // what another reader still holds in memory.
    const TIniFile f(path);
    std::map<QString, QString> out;
    for (const QString& sec : f.ReadSections())
        for (const QString& key : f.ReadSection(sec))
            out[sec + u'/' + key] = f.ReadString(sec, key, QString());
    return out;
}

// The list's close writes the width the person dragged and leaves every other key as the file
// had it: widths beyond their limits or below 0, keys of no column, other sections. Only the
// view's own state (order, find box, auto size) is added to its section.
TEST_F(UserWindows, TheListsCloseWritesOnlyTheWidthThePersonDragged) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("u.ini"));
    {
        TIniFile f(path);
        // None of these entries is a usual width: 0, 9000 and -5 for columns, and a text under a
        // key that names no column. A close that tidied up or rewrote all widths would change at
        // least one.
        f.WriteInteger(QStringLiteral("hbx_usr_list_cl"), QStringLiteral("NAZWISKO"), 0);
        f.WriteInteger(QStringLiteral("hbx_usr_list_cl"), QStringLiteral("K2"), 9000);
        f.WriteInteger(QStringLiteral("hbx_usr_list_cl"), QStringLiteral("IMIE"), -5);
        f.WriteString(QStringLiteral("hbx_usr_list_cl"), QStringLiteral("OBCE"),
                      QStringLiteral("x"));
        f.WriteString(QStringLiteral("inna"), QStringLiteral("klucz"),
                      QString::fromUtf8("wartość"));
        // The values are written out here because FileKeys opens the file anew.
        ASSERT_TRUE(f.UpdateFile());
    }
    const std::map<QString, QString> before = FileKeys(path);
    {
        // The settings object is declared before the list, so it outlives it, and the block ends
        // both before the file is read again.
        endings::TUserIni ini(path);
        THBX_USR_LIST list(*usr);
        ShowList(list);
        TQXDBGrid* g = list.UDV.dbgrid;
        const int funkcja = list.UDV.DSA.Rows(1)->FieldIndex(QStringLiteral("FUNKCJA"));
        userinput::DragColumnBorder(g, funkcja, 90);
        ASSERT_EQ(g->columnWidth(funkcja), 250);
        ASSERT_TRUE(endings::Ends(list, endings::Esc));
    }
    std::map<QString, QString> after = FileKeys(path);
    EXPECT_EQ(after[QStringLiteral("hbx_usr_list_cl/FUNKCJA")], QStringLiteral("250"));
    // The one permitted change is taken out, so everything left can be compared key by key with
    // the earlier state.
    after.erase(QStringLiteral("hbx_usr_list_cl/FUNKCJA"));
    for (const auto& [key, value] : before) {
        SCOPED_TRACE(key.toStdString());
        // Checked before the lookup below, because the index operator would add a missing key with
        // an empty value.
        ASSERT_TRUE(after.count(key));
        EXPECT_EQ(after[key], value);
    }
    for (const auto& [key, value] : after) {
        if (!before.count(key)) {
            // The slash matters: it accepts new keys in the view's own section but not in
            // "hbx_usr_list_cl", where the widths are kept.
            EXPECT_TRUE(key.startsWith(QStringLiteral("hbx_usr_list/"))) << key.toStdString();
        }
    }
}

// A picker that chooses the user it was given, or nobody.
class ChoosingWindows : public THBX_USR_Windows {
public:
    explicit ChoosingWindows(int32_t id) : id_(id) {}
    int32_t UserGet(const QString& caption, const QString&, int32_t, bool, QString& user,
                    QString& user2) override {
        captions << caption;
        // For nobody it returns before touching the two name arguments, so the caller sees them as
        // they were passed in.
        if (id_ == 0)
            return 0;
        user = QStringLiteral("Nowak");
        user2 = QStringLiteral("Nowak Anna");
        return id_;
    }
    QStringList captions;

private:
    int32_t id_;
};

TEST(UserBindings, APickFillsTheFieldOrTheChipAndNobodyLeavesThemAsTheyWere) {
    TestApp();
    struct Case {
        const char* name;
        int32_t chosen;
        const char* text; // of the field and the chip afterwards
        int tag;
        int changes; // field change notices
    } cases[] = {
        {"a user", 12, "Nowak Anna", 12, 1},
        {"nobody", 0, "przed", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        THBX_USR usr;
        auto w = std::make_unique<ChoosingWindows>(c.chosen);
        // Ownership goes to usr on the next line. The plain pointer is kept to read the captions
        // afterwards and is valid as long as usr lives.
        ChoosingWindows* windows = w.get();
        usr.InstallWindows(std::move(w));
        TMultiEdit field;
        // The text "przed" and the tag 3 are old values. They must be gone after a pick and still
        // there when nobody was chosen.
        field.SetvString(QStringLiteral("przed"));
        field.setProperty("Tag", 3);
        int changes = 0;
        field.OnChangeV = [&changes](TMultiEdit*) { ++changes; };
        THBX_USR_Bind::ToMultiEditBind(usr, &field);
        field.show();
        userinput::ClickButton(field.Fbutton1);
        // One empty entry also shows that the click asked for a user exactly once.
        EXPECT_EQ(windows->captions, QStringList{QString()}) << "no caption";
        EXPECT_EQ(field.vString(), QString::fromUtf8(c.text));
        EXPECT_EQ(field.property("Tag").toInt(), c.tag);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(usr.RU.id, c.chosen);
        if (c.chosen) {
            // Called directly this time, with a caption. The field already holds user 12, yet the
            // notice count goes from 1 to 2.
            EXPECT_EQ(THBX_USR_Bind::ToMultiEdit(usr, &field, QStringLiteral("Kto?")), c.chosen);
            EXPECT_EQ(changes, 2) << "the same user again still marks the field changed";
        }

        TMultiFiltr chip;
        // The chip starts with the same old text and number as the field, so one set of expected
        // values serves both.
        chip.set_filtr(QStringLiteral("przed"), 3);
        EXPECT_EQ(THBX_USR_Bind::ToMultiFiltr(usr, &chip), c.chosen);
        EXPECT_EQ(chip.idd, c.tag);
        EXPECT_EQ(chip.filtr_txt(), QString::fromUtf8(c.text));
    }
}

} // namespace
