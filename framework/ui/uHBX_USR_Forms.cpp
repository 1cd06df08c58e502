/*
 * Builds and runs the windows around the zq_users table: the user list with its editor, a picker,
 * an information card, the autologin setting and a permission try-out. The list opens the editor
 * on one record, and the editor hands back the saved id so that the list can reload and find it
 * again. The editor and the picker report success through a Tag of 10, which callers test after
 * exec. Statements outside the grids share the user layer's one query, so a result must be read
 * before the next statement runs.
 */
#include "uHBX_USR_Forms.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "thbx_dic.h"
#include "thbx_htmlabel.h"
#include "thbx_imagereader.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

// Permission ticks copied between editor windows. The array outlives the dialogs, so ticks copied
// from one user can be pasted into the next. Slots 1 to 30 match the permission numbers and slot 0
// stays unused. Before the first copy all slots are false, so a paste then clears the whole list.
std::array<bool, 31> hbx_user_perm_clip{};

namespace {

constexpr int kPhotoW = 150;
constexpr int kPhotoH = 185;

// maxLen limits typing and setText alike, so a longer stored value is cut when the editor loads
// it. The default of 100 agrees with the left(100) calls in Save.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLen = 100) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLen);
    return e;
}

// The status codes double as positions in the editor's cStatus box, which is filled by counting
// from 0 to 2, so Save can store the index itself. A new status needs a case here and a higher
// bound in that loop.
QString StatusText(int status) {
    switch (status) {
    case 0:
        return HBXF_Phrase(90, QStringLiteral("Pracuje"));
    case 1:
        return HBXF_Phrase(91, QStringLiteral("Czasowo zablokowany"));
    case 2:
        return HBXF_Phrase(92, QStringLiteral("Nie pracuje"));
    default:
        return {};
    }
}

// Table, order and the first columns of both user lists: id and names.
void UserColumns(THBXC_DataObject& m) {
    m.Q_table = QStringLiteral("ZQ_USERS");
    m.DefaultSortField = QStringLiteral("nazwisko desc ");
    m.AddInteger(QStringLiteral("ID"), QStringLiteral("id"), QString(), 30);
    m.AddString(QStringLiteral("NAZWISKO"), HBXF_Text(QStringLiteral("Nazwisko^L84")),
                QStringLiteral("SLF"), 110, 0, 0);
    m.AddString(QStringLiteral("IMIE"), HBXF_Text(QStringLiteral("Imie^L85")),
                QStringLiteral("SLF"), 110, 0, 0);
    m.AddString(QStringLiteral("FUNKCJA"), HBXF_Text(QStringLiteral("Funkcja^L86")),
                QStringLiteral("SLF"), 160, 0, 0);
}

// The database the user layer's query works on.
TpFIBDatabase* UsersDatabase(THBX_USR& usr) {
    // Null when the user layer has no query or its query no transaction; the views are then given
    // a null database.
    TpFIBQuery* q = usr.Query();
    return q && q->Transaction() ? q->Transaction()->DefaultDatabase() : nullptr;
}

// The aspect ratio is kept, so a 300x300 picture becomes 150x150 in the 150x185 box. A null image
// clears the box, or the picture of the user shown before would remain.
void ShowPhoto(QLabel* box, const QImage& img) {
    if (img.isNull())
        box->clear();
    else
        box->setPixmap(QPixmap::fromImage(
            img.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// True means only that the error text came back empty. A select that finds nothing is also true,
// so callers that need a row test RecordCount as well.
bool RunNamed(TpFIBQuery* q, const QString& sql, TFIBStatement::TNamedValues values, bool writer) {
    return FIB_Execute(q, TFIBStatement::Named(sql, std::move(values), writer)).IsEmpty();
}

// The 30 permission entries as a check list, restrictions in red.
void FillPermissionList(QListWidget* l, const THBX_USR& usr) {
    // Row n-1 stands for permission n, because entry 0 of Cfg.uprawnienia is skipped: permission 1
    // is row 0 and permission 30 is row 29. The loops that read or set the ticks rely on this
    // order, so the list must not be sorted.
    l->clear();
    for (size_t n = 1; n <= 30; ++n) {
        const THBX_USR_UPR& e = usr.Cfg.uprawnienia[n];
        auto* item = new QListWidgetItem(HBXF_Text(e.name), l);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        if (e.reduce)
            item->setForeground(Qt::red);
    }
}

// Never the password columns: the list has no use for them.
const QString kListColumns = QStringLiteral(
    "select U.id, U.nazwisko, U.imie, U.funkcja, U.status, U.profil, U.profiln, U.wydzial, "
    "U.w_id, U.k1, U.k2, U.opis from zq_users U ");

} // namespace

// ---------------------------------------------------------------------------------------------
// Editor

THBX_USR_LIST_EDIT::THBX_USR_LIST_EDIT(THBX_USR& usr, QWidget* parent)
    : QDialog(parent), usr_(usr) {
    setObjectName(QStringLiteral("THBX_USR_LIST_EDIT"));
    auto* root = new QVBoxLayout(this);
    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setStyleSheet(QStringLiteral("background: white; font-weight: bold; padding: 8px;"));
    root->addWidget(heading);
    auto* body = new QHBoxLayout;
    auto* form = new QFormLayout;
    eNazwisko = Edit(this, "eNazwisko");
    eImie = Edit(this, "eImie");
    eFunkcja = Edit(this, "eFunkcja");
    cStatus = new QComboBox(this);
    cStatus->setObjectName(QStringLiteral("cStatus"));
    for (int s = 0; s <= 2; ++s)
        cStatus->addItem(StatusText(s));
    auto* wrow = new QHBoxLayout;
    eWydzial = Edit(this, "eWydzial");
    eWydzial->setReadOnly(true);
    wrow->addWidget(eWydzial, 1);
    bWydzial = HBXF_Button(this, wrow, "bWydzial", QStringLiteral("..."));
    auto* prow = new QHBoxLayout;
    ePass = Edit(this, "ePass", 250);
    ePass->setReadOnly(true);
    prow->addWidget(ePass, 1);
    bPass = HBXF_Button(this, prow, "bPass", QStringLiteral("..."));
    ePassA = Edit(this, "ePassA", 50);
    ePassA->setEchoMode(QLineEdit::Password);
    eK1 = Edit(this, "eK1");
    eK2 = Edit(this, "eK2");
    ePin = new QSpinBox(this);
    ePin->setObjectName(QStringLiteral("ePin"));
    ePin->setRange(0, 9999);
    cProfil = new QComboBox(this);
    cProfil->setObjectName(QStringLiteral("cProfil"));
    form->addRow(HBXF_Text(QStringLiteral("Nazwisko^L84")), eNazwisko);
    form->addRow(HBXF_Text(QStringLiteral("Imię^L85")), eImie);
    form->addRow(HBXF_Text(QStringLiteral("funkcja^L86")), eFunkcja);
    form->addRow(QStringLiteral("Status"), cStatus);
    lWydzial = new QLabel(HBXF_Text(QStringLiteral("Dział / Wydział^L87")), this);
    lWydzial->setObjectName(QStringLiteral("lWydzial"));
    form->addRow(lWydzial, wrow);
    form->addRow(HBXF_Text(QStringLiteral("Hasło^L80")), prow);
    form->addRow(HBXF_Text(QStringLiteral("Hasło alternatywne / kod kreskowy^L76")), ePassA);
    form->addRow(HBXF_Text(QStringLiteral("Kontakt^L88")), eK1);
    form->addRow(HBXF_Text(QStringLiteral("Kontakt^L88")), eK2);
    form->addRow(QStringLiteral("PIN"), ePin);
    form->addRow(QStringLiteral("Profil"), cProfil);
    body->addLayout(form, 1);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    auto* permPage = new QWidget;
    auto* pl = new QVBoxLayout(permPage);
    lPerm = new QListWidget(permPage);
    lPerm->setObjectName(QStringLiteral("lPerm"));
    pl->addWidget(lPerm, 1);
    bClip = HBXF_Button(permPage, pl, "bClip", QStringLiteral("schowek"));
    tabs->addTab(permPage, HBXF_Text(QStringLiteral("Lista uprawnień^L98")));
    mOpis = new QPlainTextEdit;
    mOpis->setObjectName(QStringLiteral("mOpis"));
    tabs->addTab(mOpis, HBXF_Text(QStringLiteral("Opis^L113")));
    auto* photoPage = new QWidget;
    auto* phl = new QVBoxLayout(photoPage);
    photo = new QLabel(photoPage);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFixedSize(kPhotoW, kPhotoH);
    photo->setFrameShape(QFrame::Box);
    phl->addWidget(photo);
    auto* phb = new QHBoxLayout;
    bPhotoAdd = HBXF_Button(photoPage, phb, "bPhotoAdd", QStringLiteral("Dodaj / zmień^L157"));
    bPhotoDel = HBXF_Button(photoPage, phb, "bPhotoDel", QStringLiteral("Usuń^L153"));
    phl->addLayout(phb);
    phl->addStretch(1);
    tabs->addTab(photoPage, HBXF_Text(QStringLiteral("Zdjęcie^L111")));
    body->addWidget(tabs, 1);
    root->addLayout(body, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bOK = HBXF_Button(this, bar, "bOK", QStringLiteral("OK^L3"));
    bCancel = HBXF_Button(this, bar, "bCancel", QStringLiteral("Anuluj^L4"));
    root->addLayout(bar);
    resize(860, 520);

    connect(bPass, &QPushButton::clicked, this, [this] { AskPassword(); });
    connect(bWydzial, &QPushButton::clicked, this, [this] {
        if (!HBX.DIC)
            return;
        QString text = eWydzial->text();
        // The pick works on the department's name and on its number in w_id_, and Save writes
        // both. The field is read-only so that typing cannot part the name from the number.
        HBX.DIC->ToMultiEdit(usr_.Cfg.wydzial_dic, text, w_id_);
        eWydzial->setText(text);
    });
    connect(bPhotoAdd, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, {}, {}, QStringLiteral("Bmp, JPG (*.jpg *.jpeg *.bmp)"));
        if (!f.isEmpty())
            LoadPhoto(f);
    });
    connect(bPhotoDel, &QPushButton::clicked, this, [this] { RemovePhoto(); });
    connect(bClip, &QPushButton::clicked, this, [this] {
        TTagPUPTable t;
        HBX.D->TagPUAdd(t, QStringLiteral("Zapisz aktualne uprawnienia do schwka"), 36, true);
        HBX.D->TagPUAdd(t, QStringLiteral("Wpisz uprawnienia ze schowka "), 67, true);
        switch (HBX.D->TagPopUpEx(t)) {
        case 0:
            PermToClip();
            break;
        case 1:
            PermFromClip();
            break;
        default:
            break;
        }
    });
    HBXF_OkCancel(this, bOK, bCancel, Tag, [this] { return Save(); });
}

// Prepares the form for mode 0 (add), 1 (edit) or 2 (clone); mode and idd must be set before the
// call. Add stops once the empty form is ready. Edit and clone both load record idd, but only an
// edit notes which secrets are already stored.
void THBX_USR_LIST_EDIT::Build() {
    tabs->setCurrentIndex(0);
    FillPermissionList(lPerm, usr_);
    cProfil->clear();
    for (const QString& p : usr_.Cfg.profil)
        cProfil->addItem(HBXF_Text(p));
    cProfil->setCurrentIndex(-1);
    const bool dic = usr_.Cfg.wydzial_dic != 0;
    // The row goes with its space between the rows.
    for (QFormLayout* form : findChildren<QFormLayout*>())
        if (form->indexOf(lWydzial) >= 0)
            form->setRowVisible(lWydzial, dic);
    lWydzial->setVisible(dic);
    eWydzial->setVisible(dic);
    bWydzial->setVisible(dic);
    heading->setText(mode == 0   ? QStringLiteral("Dodaj nowego ")
                     : mode == 1 ? QStringLiteral("Edytuj użytkownika")
                                 : QStringLiteral("Sklonuj użytkownika "));
    if (mode == 0)
        return;
    TpFIBQuery* q = usr_.Query();
    // Unlike kListColumns this takes the whole row: the form also needs the columns U1 to U30, the
    // photo in BL and the secret columns, of which only the emptiness is looked at.
    if (!RunNamed(q, QStringLiteral("select * from zq_users U where U.id=:idd "), {{"idd", idd}},
                  false) ||
        q->RecordCount() == 0)
        return;
    q->First();
    // Both helpers read the current row of the shared query, so no other statement may run on it
    // until the last field below has been taken.
    auto s = [q](const char* f) { return q->FieldByName(QString::fromLatin1(f)).AsString(); };
    auto i = [q](const char* f) { return q->FieldByName(QString::fromLatin1(f)).AsInteger(); };
    eNazwisko->setText(s("NAZWISKO"));
    eImie->setText(s("IMIE"));
    eFunkcja->setText(s("FUNKCJA"));
    cStatus->setCurrentIndex(i("STATUS"));
    eWydzial->setText(s("WYDZIAL"));
    w_id_ = i("W_ID");
    eK1->setText(s("K1"));
    eK2->setText(s("K2"));
    cProfil->setCurrentIndex(i("PROFIL") < cProfil->count() ? i("PROFIL") : -1);
    mOpis->setPlainText(s("OPIS"));
    for (int n = 1; n <= 30; ++n)
        lPerm->item(n - 1)->setCheckState(
            q->FieldByName(QStringLiteral("U%1").arg(n)).AsInteger() != 0 ? Qt::Checked
                                                                          : Qt::Unchecked);
    photo_ = HBXF_DecodeImage(q->FieldByName(QStringLiteral("BL")).AsBytes());
    ShowPhoto(photo, photo_);
    // Save compares these stored values with the form to notice an active administrator who is
    // about to lose the profile or the status.
    old_profil_ = i("PROFIL");
    old_status_ = i("STATUS");
    if (mode == 1) {
        // The stored secrets are digests: they stay as they are unless a new one is typed.
        has_stored_pass_ = !s("PASS").isEmpty();
        has_stored_passa_ = !s("PASSA").isEmpty();
        pin_stored_ = !s("UC4").trimmed().isEmpty();
        if (has_stored_passa_)
            ePassA->setPlaceholderText(QStringLiteral("########"));
        if (pin_stored_) {
            // The range grows by one below zero to gain a value that no PIN can have. A spin box
            // shows its special text at the minimum, so -1 appears as **** and tells Save to leave
            // uc4 alone. Entering 1234 replaces the PIN, and 0 empties it.
            ePin->setRange(-1, 9999);
            ePin->setSpecialValueText(QStringLiteral("****"));
            ePin->setValue(-1);
        }
    }
}

// Holds the accepted password in new_pass_ until Save makes a digest of it; nothing is written
// here. A blank answer, or a password already in use, leaves an earlier choice as it was.
void THBX_USR_LIST_EDIT::AskPassword() {
    const QString pw = HBX.D->GetNewPassword();
    if (pw.trimmed().isEmpty())
        return;
    // Any user counts, this one included: a password must find exactly one user.
    if (usr_.PasswordInUse(pw, -1)) {
        HBX.D->OK_Warning(QStringLiteral("Podane hasło jest już w bazie !  "));
        return;
    }
    new_pass_ = pw;
    // Eight marks whatever the length, so the field shows that a password was set but not how long
    // it is. Save tests new_pass_, not this text.
    ePass->setText(QString(8, u'#'));
}

// Takes a picture into the form; the database gets it only on Save. A file that cannot be read
// returns false before a member changes, so the former photo stays. Loading after a removal
// withdraws the removal.
bool THBX_USR_LIST_EDIT::LoadPhoto(const QString& path) {
    const QImage img = THBX_ImageReader::FromFile(path);
    if (img.isNull())
        return false;
    if (photo->width() < img.width() + 5 || photo->height() < img.height() + 5)
        HBX.D->MSG_Info(QStringLiteral("Rozmiar zdjęcia jest większy od zalecanego<br>Zalecany "
                                       "rozmiar w pikselach: <b>150x185</b>"),
                        10);
    photo_ = img;
    photo_changed_ = true;
    photo_removed_ = false;
    ShowPhoto(photo, photo_);
    return true;
}

// Marks the photo for removal on Save. photo_ must be emptied too: photo_changed_ may still be set
// from an earlier load, and Save would then encode the picture that was just removed.
void THBX_USR_LIST_EDIT::RemovePhoto() {
    photo_ = QImage();
    photo_removed_ = true;
    photo->clear();
}

void THBX_USR_LIST_EDIT::PermToClip() {
    for (int n = 1; n <= 30; ++n)
        hbx_user_perm_clip[size_t(n)] = lPerm->item(n - 1)->checkState() == Qt::Checked;
}

// Overwrites all 30 ticks instead of adding to them: a permission that is off in the clipboard is
// switched off here too.
void THBX_USR_LIST_EDIT::PermFromClip() {
    for (int n = 1; n <= 30; ++n)
        lPerm->item(n - 1)->setCheckState(hbx_user_perm_clip[size_t(n)] ? Qt::Checked
                                                                        : Qt::Unchecked);
}

// Checks first and writes last: required fields, a free name, a free PIN, the last administrator
// and the photo size can each stop the save while the record is still untouched. Then one list of
// named values feeds either the UPDATE or the INSERT, and the photo follows once the id is known.
bool THBX_USR_LIST_EDIT::Save() {
    QStringList missing;
    if (eNazwisko->text().trimmed().isEmpty())
        missing << QStringLiteral("pole nazwisko jest wymagane");
    if (eImie->text().trimmed().isEmpty())
        missing << QStringLiteral("pole imie jest wymagane");
    // Only an edit may go without a new password, and only if one is stored. A clone needs its
    // own, since a password must not lead to two users.
    if (new_pass_.isEmpty() && !(mode == 1 && has_stored_pass_))
        missing << QStringLiteral("<b>hasło jest wymagane</b>");
    if (!missing.isEmpty()) {
        HBX.D->OK_Warning(QStringLiteral("Oznaczone pola nie mogą być puste<br>") +
                          missing.join(QStringLiteral("<br>")));
        return false;
    }
    TpFIBQuery* q = usr_.Query();
    const bool edit = mode == 1;
    {
        // Both sides are in upper case, so Anna and ANNA are the same name. An edit leaves out its
        // own row, which it would otherwise find. A clone is compared with its source as well and
        // so needs another name.
        TFIBStatement::TNamedValues v{{"nazwisko", eNazwisko->text().toUpper()},
                                      {"imie", eImie->text().toUpper()}};
        QString sql = QStringLiteral("select id from zq_users where upper(nazwisko) = :nazwisko "
                                     "and upper(imie) = :imie ");
        if (edit) {
            sql += QStringLiteral("and id <> :idd");
            v.push_back({"idd", idd});
        }
        // A query that fails counts like a name already taken, so no record is saved without this
        // check.
        if (!RunNamed(q, sql, v, false) || q->RecordCount() > 0) {
            HBX.D->OK_Warning(QStringLiteral("nazwisko i imię  ") + eNazwisko->text() + u' ' +
                              eImie->text() +
                              QStringLiteral(" jest już w bazie<br>użyj inne  nazwisko / imie"));
            return false;
        }
    }
    const int pin = ePin->value();
    // 0 (no PIN) and -1 (keep the stored one) are not looked up. An edit passes its own id so that
    // its present PIN is no clash; a new or cloned user passes -1 instead.
    if (pin > 0 && usr_.PinInUse(pin, edit ? idd : -1)) {
        HBX.D->OK_Warning(QStringLiteral("Pin ") + QString::number(pin) +
                          QStringLiteral(" jest już w bazie<br>użyj inny PIN"));
        return false;
    }
    // The last active administrator keeps the program administrable.
    if (edit && old_profil_ == 0 && old_status_ == 0 &&
        (cProfil->currentIndex() != 0 || cStatus->currentIndex() != 0) &&
        usr_.ActiveAdministrators(idd) == 0) {
        HBX.D->OK_Warning(QStringLiteral("To jest ostatni aktywny administrator<br>zmiana profilu "
                                         "lub statusu niemożliwa"));
        return false;
    }
    QByteArray jpeg;
    // The photo is encoded only if it has to be written: a newly loaded one, or the photo of a
    // clone, whose new row starts without one. An edit with an untouched photo leaves jpeg empty
    // and so skips the blob write at the end, which also spares it another lossy compression.
    if (!photo_.isNull() && (photo_changed_ || mode == 2)) {
        jpeg = HBXF_EncodeJpeg(photo_);
        // The limit counts the encoded bytes, not the size of the chosen file: 499999 passes and
        // 500000 is refused.
        if (jpeg.size() >= 500000) {
            HBX.D->OK_Warning(QStringLiteral("Rozmiar zdjęcia przekracza 500kB ! "));
            return false;
        }
    }
    // Each name here serves both as column and as parameter, because the SQL is put together from
    // this list; a column added here reaches the UPDATE and the INSERT alike. The cut to 1000
    // matters for opis, whose edit field has no length limit.
    TFIBStatement::TNamedValues v{
        {"profil", std::max(cProfil->currentIndex(), 0)},
        {"profiln", cProfil->currentText().left(100)},
        {"nazwisko", eNazwisko->text().left(100)},
        {"imie", eImie->text().left(100)},
        {"wydzial", eWydzial->text().left(100)},
        {"w_id", w_id_},
        {"funkcja", eFunkcja->text().left(100)},
        {"status", std::max(cStatus->currentIndex(), 0)},
        {"k1", eK1->text().left(100)},
        {"k2", eK2->text().left(100)},
        {"opis", mOpis->toPlainText().left(1000)},
        {"uc1", 0},
        {"uc2", 0},
        {"uc3", 0},
    };
    for (int n = 1; n <= 30; ++n)
        v.push_back({QStringLiteral("u%1").arg(n),
                     lPerm->item(n - 1)->checkState() == Qt::Checked ? 1 : 0});
    // Secrets are written only as digests; a digest that cannot be made writes nothing.
    auto secret = [this, &v](const char* column, const QString& text) {
        // An empty digest for a text that is not blank means that none could be made; the column
        // is then not added and the save is given up. A blank text may have an empty digest, which
        // is how a PIN is emptied.
        const QString d = usr_.StoredDigest(text);
        if (d.isEmpty() && !text.trimmed().isEmpty())
            return false;
        v.push_back({QString::fromLatin1(column), d});
        return true;
    };
    // A typed secret goes in as a digest. One left alone during an edit stays out of the list, so
    // the UPDATE does not mention its column and the stored digest survives. A new row gets an
    // empty value instead.
    bool ok = true;
    if (!new_pass_.isEmpty())
        ok = ok && secret("pass", new_pass_);
    else if (!edit)
        v.push_back({QStringLiteral("pass"), QString()});
    if (!ePassA->text().isEmpty())
        ok = ok && secret("passa", ePassA->text().left(50));
    else if (!edit)
        v.push_back({QStringLiteral("passa"), QString()});
    // -1 skips uc4 and keeps the stored PIN, 0 passes an empty text, and 42 passes the digest of
    // the text 42.
    if (pin >= 0)
        ok = ok && secret("uc4", pin > 0 ? QString::number(pin) : QString());
    if (!ok) {
        HBX.D->OK_Warning(QStringLiteral("Nie można zapisać hasła: baza danych niedostępna"));
        return false;
    }
    // The names are collected before idd joins the values; added earlier, it would land in the SET
    // list as a column. With only u1 and u2 the UPDATE would get u1=:u1,u2=:u2 and the INSERT
    // (u1,u2) values (:u1,:u2).
    QStringList cols;
    for (const auto& [name, value] : v)
        cols << name;
    int32_t id = 0;
    if (edit) {
        QStringList set;
        for (const QString& c : cols)
            set << c + QStringLiteral("=:") + c;
        v.push_back({"idd", idd});
        if (RunNamed(q,
                     QStringLiteral("UPDATE zq_users set ") + set.join(u',') +
                         QStringLiteral(" WHERE id = :idd"),
                     v, true))
            id = idd;
    } else {
        if (RunNamed(q,
                     QStringLiteral("Insert into zq_users (") + cols.join(u',') +
                         QStringLiteral(") values (:") + cols.join(QStringLiteral(",:")) +
                         QStringLiteral(") returning id"),
                     v, true) &&
            q->RecordCount() > 0) {
            q->First();
            id = q->Fields(0).AsInteger();
        }
    }
    // The list moves to this id after its reload; it stays 0 when no row was written.
    idd_out = id;
    // The photo needs a write of its own because a new row has no id before this point. A removal
    // arrives here with jpeg empty.
    if (id > 0 && (photo_removed_ || !jpeg.isEmpty()))
        myFib.UpdateBlob(q, id, QStringLiteral("zq_users"), QStringLiteral("bl"), jpeg);
    return true;
}

// ---------------------------------------------------------------------------------------------
// List

THBX_USR_LIST::THBX_USR_LIST(THBX_USR& usr, QWidget* parent) : QDialog(parent), usr_(usr) {
    setObjectName(QStringLiteral("THBX_USR_LIST"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    cbActive = new QCheckBox(HBXF_Text(QStringLiteral("Tylko pracujący^L99")), this);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    top->addWidget(cbActive);
    fWydzial = new TMultiFiltr(this);
    fWydzial->setObjectName(QStringLiteral("fWydzial"));
    fWydzial->SetFCaption(QStringLiteral("Wydział"));
    fWydzial->setMinimumWidth(260);
    top->addWidget(fWydzial);
    top->addStretch(1);
    root->addLayout(top);
    const bool dic = usr.Cfg.wydzial_dic != 0;
    fWydzial->setVisible(dic);

    UserColumns(UDO);
    UDO.Q_alias = QStringLiteral("U");
    UDO.AddCalcString(QStringLiteral("STATUSN"), QStringLiteral("Status"), QString(), 150, 0, 0);
    UDO.AddString(QStringLiteral("PROFILN"), HBXF_Text(QStringLiteral("Profil^L89")),
                  QStringLiteral("S"), 150, 0, 0);
    if (dic)
        UDO.AddString(QStringLiteral("WYDZIAL"), HBXF_Text(QStringLiteral("Wydział^L87")),
                      QStringLiteral("S"), 150, 0, 0);
    UDO.AddString(QStringLiteral("K1"), HBXF_Text(QStringLiteral("Kontakt^L88")), QString(), 180, 0,
                  0);
    UDO.AddString(QStringLiteral("K2"), HBXF_Text(QStringLiteral("Kontakt^L88")), QString(), 180, 0,
                  0);
    listPanel = new QWidget(this);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    root->addWidget(listPanel, 1);
    UDV.DSA.DB = UsersDatabase(usr);
    UDV.cfg.base_panel = listPanel;
    UDV.cfg.DataO = &UDO;
    UDV.cfg.ini_section = QStringLiteral("hbx_usr_list");
    UDV.cfg.show_button_clone = true;
    UDV.cfg.use_scroll_timer_action = true;
    UDV.cfg.useVGrid = false;
    UDV.OnActionEvent = [this](int a) { Action(a); };
    // The detail panel hangs on the scroll timer because Scrolled costs further database reads for
    // each row it shows.
    UDV.OnDSAAfterScrollTimer = [this] { Scrolled(); };
    UDV.makeView();
    // STATUSN has no database column: its text is worked out for each row from STATUS, which
    // kListColumns selects. Both are looked up by name, and a row is left alone if either is not
    // found.
    UDV.DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int st = rows.FieldIndex(QStringLiteral("STATUS"));
        const int calc = rows.FieldIndex(QStringLiteral("STATUSN"));
        if (st >= 0 && calc >= 0)
            rows.SetValue(r, calc, StatusText(rows.Value(r, st).toInt()));
    });

    auto* bottom = new QHBoxLayout;
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFixedSize(kPhotoW, kPhotoH);
    photo->setFrameShape(QFrame::Box);
    bottom->addWidget(photo);
    tabs = new QTabWidget(this);
    mOpis = new QPlainTextEdit;
    mOpis->setReadOnly(true);
    tabs->addTab(mOpis, HBXF_Text(QStringLiteral("Opis^L113")));
    lPerm = new THBX_HTMLabel;
    lPerm->setObjectName(QStringLiteral("lPerm"));
    tabs->addTab(lPerm, HBXF_Text(QStringLiteral("Uprawnienia^L98")));
    bottom->addWidget(tabs, 1);
    root->addLayout(bottom);
    resize(1200, 700);

    connect(cbActive, &QCheckBox::toggled, this, [this] { Read(CurrentId()); });
    fWydzial->OnB1Click = [this](TMultiFiltr* f) {
        if (!HBX.DIC)
            return;
        // A pick with id 0 leaves the filter as it was; the list is read again either way.
        const THBX_DicPick p = HBX.DIC->Pick(usr_.Cfg.wydzial_dic);
        if (p.id != 0)
            f->set_filtr(p.fraza, p.id);
        Read();
    };
    fWydzial->OnB2Click = [this](TMultiFiltr*) { Read(); };
}

// The callers take 0 as the sign that there is no row to show, edit or delete.
int32_t THBX_USR_LIST::CurrentId() const {
    return UDV.DSA.NoVisibleRecord(1) ? 0 : UDV.DSA.ID(1);
}

bool THBX_USR_LIST::LocateId(int32_t id) {
    const bool found = UDV.LocateId(id);
    Scrolled();
    return found;
}

// Accept, reject and the window's close button all end in QDialog's done, so the view's settings
// are saved on each of these ways out.
void THBX_USR_LIST::done(int r) {
    UDV.SaveIni();
    QDialog::done(r);
}

// Adds the active filters to the fixed columns, reloads, then tries to return to moveTo. The
// filter text goes in as a parameter, not as part of the SQL. tellMissing picks the locate that
// reports a hidden user: one just saved with status 1 is not listed while cbActive is ticked.
void THBX_USR_LIST::Read(int32_t moveTo, bool tellMissing) {
    QString sql = kListColumns + QStringLiteral("where U.id<30000 ");
    TFIBStatement::TNamedValues v;
    if (cbActive->isChecked())
        sql += QStringLiteral("and U.status=0 ");
    if (fWydzial->filtr_on()) {
        sql += QStringLiteral("and  upper(wydzial)=upper(:gr) ");
        v.push_back({QStringLiteral("gr"), fWydzial->filtr_txt()});
    }
    sql += QStringLiteral("order by nazwisko desc ");
    UDV.Reload(sql, v);
    if (moveTo > 0) {
        if (tellMissing)
            UDV.LocateId(moveTo); // says why a saved user is not listed
        else
            UDV.DSA.LocateId(1, moveTo);
    }
    Scrolled();
}

// OPIS is already in the grid's data, while permissions and photo are fetched by id. Each part is
// either replaced or cleared, so nothing of the user shown before remains, even when the list is
// empty.
void THBX_USR_LIST::Scrolled() {
    const int32_t id = CurrentId();
    if (id == 0) {
        photo->clear();
        mOpis->clear();
        lPerm->SetHTML(QString());
        return;
    }
    mOpis->setPlainText(UDV.DSA.FBN(1, QStringLiteral("OPIS")));
    THBX_USER rec;
    lPerm->SetHTML(usr_.GetUserData(id, rec) ? rec.uprawnienia_html : QString());
    QByteArray bl;
    myFib.GetBlob(usr_.Query(), id, QStringLiteral("zq_users"), QStringLiteral("bl"), bl);
    ShowPhoto(photo, HBXF_DecodeImage(bl));
}

// Action 1 adds, 2 edits, 3 clones, 5 deletes, 0 and 10 reload; other numbers are ignored. Taking
// 1 away gives the editor's mode, so action 2 opens it in mode 1. Only adding works without a
// current row.
void THBX_USR_LIST::Action(int action) {
    switch (action) {
    case 0:
    case 10: // "Odśwież"
        Read(CurrentId());
        return;
    case 5:
        Delete();
        return;
    case 1:
    case 2:
    case 3:
        break;
    default:
        return;
    }
    if (action != 1 && CurrentId() == 0)
        return;
    THBX_USR_LIST_EDIT ed(usr_, this);
    ed.mode = action - 1;
    // When adding, this is 0 or the id of whichever row is current; Build and Save do not use it
    // in mode 0.
    ed.idd = CurrentId();
    ed.Build();
    ed.exec();
    if (ed.Tag != 10)
        return;
    // An edit keeps the grid where it was scrolled.
    const int scrolled = UDV.dbgrid ? UDV.dbgrid->verticalScrollBar()->value() : 0;
    Read(ed.idd_out, true);
    if (action == 2 && UDV.dbgrid)
        UDV.dbgrid->verticalScrollBar()->setValue(scrolled);
}

// Turns down the last active administrator, then asks, then runs the stored procedure with the id.
// The id is taken at the start, so the check, the question and the deletion concern the same row.
void THBX_USR_LIST::Delete() {
    const int32_t id = CurrentId();
    if (id == 0)
        return;
    // Without an active administrator nobody could manage users any more.
    if (UDV.DSA.FBNI(1, QStringLiteral("PROFIL")) == 0 &&
        UDV.DSA.FBNI(1, QStringLiteral("STATUS")) == 0 && usr_.ActiveAdministrators(id) == 0) {
        HBX.D->OK_Warning(QStringLiteral("Nie można usunąć ostatniego aktywnego administratora"));
        return;
    }
    // The surname is escaped because the question is markup; a name holding < could otherwise be
    // read as a tag.
    if (!HBX.D->YesNo(QStringLiteral("Usunąć rekord<br><b>") +
                      UDV.DSA.FBN(1, QStringLiteral("NAZWISKO")).toHtmlEscaped() +
                      QStringLiteral("</b>")))
        return;
    FIB_Execute(usr_.Query(),
                {QStringLiteral("Execute Procedure zq_users_delete(:p)"), {id}, true});
    Read();
}

// ---------------------------------------------------------------------------------------------
// Picker

THBX_USR_GET::THBX_USR_GET(THBX_USR& usr, QWidget* parent) : QDialog(parent), usr_(usr) {
    setObjectName(QStringLiteral("THBX_USR_GET"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    eSearch = Edit(this, "eSearch");
    top->addWidget(eSearch, 1);
    auto* bX = HBXF_Button(this, top, "bX", QStringLiteral("X"));
    root->addLayout(top);
    UserColumns(DataO);
    DataO.AddString(QStringLiteral("PROFILN"), HBXF_Text(QStringLiteral("Profil^L89")),
                    QStringLiteral("S"), 150, 0, 0);
    if (usr.Cfg.wydzial_dic != 0)
        DataO.AddString(QStringLiteral("WYDZIAL"), HBXF_Text(QStringLiteral("Wydział^L87")),
                        QStringLiteral("S"), 150, 0, 0);
    listPanel = new QWidget(this);
    root->addWidget(listPanel, 1);
    view.DSA.DB = UsersDatabase(usr);
    view.base_panel = listPanel;
    view.DataO = &DataO;
    // The action number is ignored: whatever the view reports counts as the choice, just like the
    // OK button.
    view.OnActionEvent = [this](int) { Pick(); };
    view.MakeView();
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bOK = HBXF_Button(this, bar, "bOK", HBXF_Phrase(1, QStringLiteral("Tak")));
    bCancel = HBXF_Button(this, bar, "bCancel", HBXF_Phrase(2, QStringLiteral("Nie")));
    root->addLayout(bar);
    resize(700, 500);
    // Each change of the text reads the list again, so the X button only has to clear the field.
    // Clearing an empty field raises no change and causes no reading.
    connect(eSearch, &QLineEdit::textChanged, this, [this] { Read(); });
    connect(bX, &QPushButton::clicked, this, [this] { eSearch->clear(); });
    connect(bOK, &QPushButton::clicked, this, [this] { Pick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

// Offers users with status 0 only; the search text may stand anywhere in either name, in upper or
// lower case. A k_up from 1 to 30 keeps users who hold that permission or have profile 0: with 7
// the SQL gains a test of U.u7 =1 or U.profil=0. Other values add nothing. The number can go into
// the SQL text because it is an integer within that range, while the search text is a parameter.
void THBX_USR_GET::Read() {
    QString sql = kListColumns + QStringLiteral("where U.id<30000 and U.status=0 ");
    TFIBStatement::TNamedValues v;
    if (!eSearch->text().isEmpty()) {
        sql += QStringLiteral("and ( upper(imie) containing upper(:ss) or upper(nazwisko) "
                              "containing upper(:ss) ) ");
        v.push_back({"ss", eSearch->text()});
    }
    if (k_up >= 1 && k_up <= 30)
        sql += QStringLiteral("and ( U.u") + QString::number(k_up) +
               QStringLiteral(" =1  or U.profil=0) ");
    sql += QStringLiteral("order by nazwisko desc ");
    view.Reload(sql, v);
    HBXF_FilterColor(eSearch, Count());
}

// Copies the chosen row into the ret_ members before closing, because the caller reads them after
// exec. Without a visible row it does nothing and the window stays open.
void THBX_USR_GET::Pick() {
    if (view.DSA.NoVisibleRecord(1))
        return;
    ret_id = view.DSA.ID(1);
    ret_name = view.DSA.FBN(1, QStringLiteral("NAZWISKO"));
    ret_full_name = ret_name + u' ' + view.DSA.FBN(1, QStringLiteral("IMIE"));
    Tag = 10;
    accept();
}

// ---------------------------------------------------------------------------------------------
// User information, auto-login, permission test

THBX_USR_Uinfo::THBX_USR_Uinfo(THBX_USR& usr, bool aMini, QWidget* parent)
    : QDialog(parent), mini(aMini), usr_(usr) {
    setObjectName(QStringLiteral("THBX_USR_Uinfo"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    info = new THBX_HTMLabel(this);
    info->setObjectName(QStringLiteral("info"));
    top->addWidget(info, 1);
    photo = new QLabel(this);
    photo->setFixedSize(kPhotoW, kPhotoH);
    top->addWidget(photo);
    root->addLayout(top);
    auto* cap = new QLabel(QStringLiteral("uprawnienia"), this);
    root->addWidget(cap);
    perm = new THBX_HTMLabel(this);
    perm->setObjectName(QStringLiteral("perm"));
    root->addWidget(perm, 1);
    cap->setVisible(!mini);
    perm->setVisible(!mini);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    auto* ok = HBXF_Button(this, bar, "bOK", QStringLiteral("OK"));
    root->addLayout(bar);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    resize(560, mini ? 270 : 560);
}

// Fills the card and must run before exec. False means that the user's data could not be read, and
// the caller then does not show the window.
bool THBX_USR_Uinfo::Build(int32_t id) {
    THBX_USER rec;
    if (!usr_.GetUserData(id, rec))
        return false;
    // Values from the record are escaped, as a < in a contact could otherwise start a tag in the
    // label's markup.
    auto line = [](const QString& label, const QString& value) {
        return label + QStringLiteral("<ind=\"80\">") + value.toHtmlEscaped() +
               QStringLiteral("<br>");
    };
    info->SetHTML(QStringLiteral("<font size=\"14\">") + rec.user2.toHtmlEscaped() +
                  QStringLiteral("</font><br><br>") +
                  line(QStringLiteral("funkcja: "), rec.funkcja) +
                  line(QStringLiteral("profil: "), rec.profil_str) +
                  line(QStringLiteral("wydział: "), rec.wydzial) +
                  line(QStringLiteral("kontakt1 : "), rec.kontakt1) +
                  line(QStringLiteral("kontakt2 : "), rec.kontakt2));
    QByteArray bl;
    myFib.GetBlob(usr_.Query(), id, QStringLiteral("zq_users"), QStringLiteral("bl"), bl);
    ShowPhoto(photo, HBXF_DecodeImage(bl));
    if (!mini)
        perm->SetHTML(rec.uprawnienia_html);
    return true;
}

THBX_USR_AutoLoginSet::THBX_USR_AutoLoginSet(THBX_USR& usr, QWidget* parent)
    : QDialog(parent), usr_(usr) {
    setObjectName(QStringLiteral("THBX_USR_AutoLoginSet"));
    auto* root = new QVBoxLayout(this);
    cbAuto = new QCheckBox(QStringLiteral("AutoLogin"), this);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    root->addWidget(cbAuto);
    ePass = Edit(this, "ePass", 250);
    ePass->setEchoMode(QLineEdit::Password);
    root->addWidget(ePass);
    auto* text = new THBX_HTMLabel(this);
    text->SetHTML(QStringLiteral(
        "Załącz funkcję autologowania i wpisz swoje hasło<br>a program po uruchomieniu nie "
        "będzie Cię o nie pytał.<br>Autologowanie stosuj tylko jeżeli jesteś jedynym<br> "
        "użytkownikiem <b>tego</b> komputera.<br><br><b>Ustawienie dotyczy tylko tej kopii "
        "programu !"));
    // Each of its lines whole: the window is as wide as the longest one.
    text->AutoSize();
    root->addWidget(text);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bOK = HBXF_Button(this, bar, "bOK", QStringLiteral("OK"));
    bCancel = HBXF_Button(this, bar, "bCancel", QStringLiteral("Anuluj"));
    root->addLayout(bar);
    ePass->setText(usr_.GetAutologin());
    cbAuto->setChecked(usr_.AutoLoginTest());
    HBXF_OkCancel(this, bOK, bCancel, Tag, [this] { return Save(); });
}

// The password is looked up among active users only when autologin is to be on; switching it off
// works with whatever text is in the field. autologin_state changes only after the setting was
// stored, so it does not show a state that failed to save.
bool THBX_USR_AutoLoginSet::Save() {
    if (cbAuto->isChecked() && usr_.ActiveUserId(ePass->text()) <= 0) {
        HBX.D->OK_Warning(QStringLiteral("nie ma takiego hasła w bazie danych"));
        return false;
    }
    if (!usr_.SetAutologin(cbAuto->isChecked(), ePass->text())) {
        HBX.D->OK_Warning(QStringLiteral("Nie można zapisać ustawienia autologowania"));
        return false;
    }
    autologin_state = cbAuto->isChecked();
    return true;
}

THBX_USR_Tester::THBX_USR_Tester(THBX_USR& usr, QWidget* parent) : QDialog(parent), usr_(usr) {
    setObjectName(QStringLiteral("THBX_USR_Tester"));
    auto* root = new QVBoxLayout(this);
    cProfil = new QComboBox(this);
    for (const QString& p : usr.Cfg.profil)
        cProfil->addItem(HBXF_Text(p));
    cProfil->setCurrentIndex(usr.CU.profil < cProfil->count() ? usr.CU.profil : -1);
    root->addWidget(cProfil);
    lPerm = new QListWidget(this);
    FillPermissionList(lPerm, usr);
    for (int n = 1; n <= 30; ++n)
        lPerm->item(n - 1)->setCheckState(usr.CU.uprawnienia[size_t(n)] ? Qt::Checked
                                                                        : Qt::Unchecked);
    root->addWidget(lPerm, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bOK = HBXF_Button(this, bar, "bOK", QStringLiteral("OK"));
    bCancel = HBXF_Button(this, bar, "bCancel", QStringLiteral("Anuluj"));
    root->addLayout(bar);
    connect(bOK, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(420, 560);
}

// Changes CU in memory only; no statement runs, so the stored user keeps the former rights.
// THBX_USR_WindowsUI::tester checks the same CU: after a change to profile 2 it does not open
// again until the profile is back at 0.
void THBX_USR_Tester::Apply() {
    usr_.CU.profil = std::max(cProfil->currentIndex(), 0);
    for (int n = 1; n <= 30; ++n)
        usr_.CU.uprawnienia[size_t(n)] = lPerm->item(n - 1)->checkState() == Qt::Checked;
}

// ---------------------------------------------------------------------------------------------

void THBX_USR_WindowsUI::UserInfo(int32_t id) {
    // Like the entry points below, this needs HBX.USR to be set. The dialog lives on the stack,
    // and exec returns only once it is closed, so its results can still be read before it is
    // destroyed.
    THBX_USR_Uinfo f(*HBX.USR, false, QApplication::activeWindow());
    if (f.Build(id))
        f.exec();
}

void THBX_USR_WindowsUI::AutoLoginSet() {
    THBX_USR_AutoLoginSet f(*HBX.USR, QApplication::activeWindow());
    f.exec();
}

// Opens only for a logged-in user with profile 0; for others the call returns without a message.
void THBX_USR_WindowsUI::tester() {
    if (!HBX.USR->CU.zalogowany || HBX.USR->CU.profil != 0)
        return;
    THBX_USR_Tester f(*HBX.USR, QApplication::activeWindow());
    f.exec();
}

void THBX_USR_WindowsUI::UsersList(const QString& caption, bool) {
    THBX_USR_LIST f(*HBX.USR, QApplication::activeWindow());
    f.setWindowTitle(caption);
    // The constructor leaves the grid empty, so the rows are read here before the window is shown.
    f.Read();
    f.exec();
}

// Gives the surname in user and surname with first name in user2. Without a choice it returns 0
// and leaves both strings as they were.
int32_t THBX_USR_WindowsUI::UserGet(const QString& caption, const QString& kuname, int32_t ku, bool,
                                    QString& user, QString& user2) {
    THBX_USR_GET f(*HBX.USR, QApplication::activeWindow());
    f.setWindowTitle(caption);
    // Read builds its SQL from k_up, so this must be set first.
    f.k_up = ku;
    f.k_up_name = kuname;
    f.Read();
    f.exec();
    if (f.Tag != 10)
        return 0;
    user = f.ret_name;
    user2 = f.ret_full_name;
    return f.ret_id;
}

// ---------------------------------------------------------------------------------------------
// User picks in the fields of a window

int32_t THBX_USR_Bind::ToMultiEdit(THBX_USR& usr, TMultiEdit* field, const QString& caption) {
    if (!field)
        return 0;
    // 0 means that nobody was picked, and the field stays untouched. Otherwise the full name is
    // taken from usr.RU and the id goes into the field's Tag property, so that text and id
    // describe the same user.
    const int32_t id = usr.UserGet(caption, 0);
    if (id == 0)
        return 0;
    // A changed text marks the field changed; the same user picked again marks it too.
    const bool same = field->Fedit->text() == usr.RU.user2;
    if (field->MeMode() == meString)
        field->SetvString(usr.RU.user2);
    else
        field->Fedit->setText(usr.RU.user2);
    field->setProperty("Tag", id);
    // Qt raises no change signal when a line edit is given the text it already has, so the handler
    // is called by hand, with Tag already holding the id.
    if (same && field->OnChangeV)
        field->OnChangeV(field);
    return id;
}

// The handler keeps a reference to usr, so usr must live as long as the field can be clicked. The
// returned id is dropped here; it remains readable in the field's Tag property.
void THBX_USR_Bind::ToMultiEditBind(THBX_USR& usr, TMultiEdit* field) {
    if (field)
        field->OnButtonClick = [&usr](TMultiEdit* e) { ToMultiEdit(usr, e, QString()); };
}

// The full name becomes the filter's text and the id its number. Without a pick the chip keeps its
// present filter and 0 is returned.
int32_t THBX_USR_Bind::ToMultiFiltr(THBX_USR& usr, TMultiFiltr* chip) {
    if (!chip)
        return 0;
    const int32_t id = usr.UserGet(QString(), 0);
    if (id != 0)
        chip->set_filtr(usr.RU.user2, id);
    return id;
}
