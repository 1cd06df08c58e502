/*
 * Runs the window that adds a stored document or edits one. FirstActive fills the controls at the
 * first show according to mode, LoadFile takes a chosen file into memory, and XiButton1Click
 * validates the input and calls Store, which writes the row first and the file's bytes after it.
 * Nothing reaches the database before OK is pressed. The caller sets idd and mode before the
 * window is shown; idd_out receives the id only when the writes have succeeded.
 */
#include "uMES_Files_Edit.h"

#include "UMultiEdit.h"
#include "thbx_dic.h"
#include "thbx_htmlabel.h"
#include "uHBXC_SForm.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_DIC_Forms.h"
#include "uHBX_Lang.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

namespace {

constexpr int kGroupDictionary = 9;
// The left join keeps a document whose group is missing from the dictionary; its grupa is then
// null.
const QString kRowSelect = QStringLiteral("select F.*, s1.fraza as grupa \n"
                                          "from files F\n"
                                          "left join zq_dict S1 on s1.id = F.id_g \n"
                                          " where F.id=:idd ");

TMultiEdit* Editor(QWidget* parent, const char* name, int x, int y, int w) {
    auto* me = new TMultiEdit(parent);
    me->setObjectName(QString::fromLatin1(name));
    me->setGeometry(x, y, w, 20);
    me->SetMeButton(false);
    return me;
}

} // namespace

TFiles_form_Edit::TFiles_form_Edit(QWidget* parent, TpFIBDatabase* db) : QDialog(parent) {
    setObjectName(QStringLiteral("TFiles_form_Edit"));
    resize(560, 300);
    // EDB supplies the field labels, the validation and the query Q, which loading and storing
    // share.
    EDB = std::make_unique<THBX_SDBEditForm>(this, QString(), db);
    MultiEdit_name = Editor(this, "MultiEdit_name", 90, 20, 440);
    MultiEdit_note = Editor(this, "MultiEdit_note", 90, 52, 440);
    MultiEdit_grupa = Editor(this, "MultiEdit_grupa", 90, 84, 240);
    // Store takes the group id from "Tag", not from the text shown; 0 stands for no group chosen.
    MultiEdit_grupa->setProperty("Tag", 0);
    // The group is picked with the editor's button; a text typed there would name no group.
    MultiEdit_grupa->SetMeButton(true);
    MultiEdit_grupa->SetROnly(true);
    EDB->LabelForME(MultiEdit_name, QStringLiteral("Nazwa^L508"));
    EDB->LabelForME(MultiEdit_note, QStringLiteral("Opis^L514"));
    EDB->LabelForME(MultiEdit_grupa, QStringLiteral("Grupa^L642"));
    if (HBX.DIC)
        THBX_DIC_Bind::ToMultiEditBind(*HBX.DIC, kGroupDictionary, MultiEdit_grupa);

    XiButton3 = new QPushButton(QStringLiteral("PDF"), this);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    XiButton3->setGeometry(90, 120, 90, 28);
    XiButton4 = new QPushButton(slang(745), this);
    XiButton4->setObjectName(QStringLiteral("XiButton4"));
    XiButton4->setGeometry(190, 120, 220, 28);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(90, 158, 440, 70);
    HTMLabel1 = new THBX_HTMLabel(frame);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setGeometry(4, 4, 432, 62);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 250, 560, 50);
    XiButton1 = new QPushButton(slang(3), Panel1);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setGeometry(330, 10, 100, 30);
    XiButton2 = new QPushButton(slang(4), Panel1);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setGeometry(440, 10, 100, 30);

    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton4, &QPushButton::clicked, this, [this] { XiButton4Click(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    // The file choice is a replaceable function, so a caller can supply a path without the desktop
    // dialog; an unset function counts as cancelled.
    pickFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("pdf (*.pdf)"));
    };
    if (HBX.LANG)
        HBX.LANG->FormCaptions(this);
}

TFiles_form_Edit::~TFiles_form_Edit() = default;

void TFiles_form_Edit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can get further show events after being hidden; the flag keeps them from loading
    // the row again over what the user has typed.
    if (!first)
        FirstActive();
}

void TFiles_form_Edit::FirstActive() {
    first = true;
    if (mode == 1) {
        setWindowTitle(QStringLiteral("Edytuj "));
        HTMLabel1->SetHTML(QStringLiteral("brak pliku do wymiany"));
        // An empty result means the statement ran without an error, but a deleted document also
        // gives no error, so the record count is tested as well. In both cases the fields stay
        // blank and the log gets a line.
        if (FIB_Execute(EDB->Q, TFIBStatement(kRowSelect, {idd})).IsEmpty() &&
            EDB->Q->RecordCount() > 0) {
            MultiEdit_name->SetvString(EDB->Q->FieldByName(QStringLiteral("NAME")).AsString());
            MultiEdit_note->SetvString(EDB->Q->FieldByName(QStringLiteral("NOTE")).AsString());
            MultiEdit_grupa->setProperty("Tag",
                                         EDB->Q->FieldByName(QStringLiteral("ID_G")).AsInteger());
            MultiEdit_grupa->SetvString(EDB->Q->FieldByName(QStringLiteral("GRUPA")).AsString());
            // The stored file name and size are kept because Store writes both columns on each
            // save; an edit without a new file thus writes back the same values.
            fname = EDB->Q->FieldByName(QStringLiteral("ORG_F_NAME")).AsString();
            fsize = EDB->Q->FieldByName(QStringLiteral("FSIZE")).AsInteger();
        } else {
            qWarning("document %d not read: %s", idd, qPrintable(EDB->Q->LastError().text));
        }
    } else {
        setWindowTitle(QStringLiteral("Dodaj "));
        HTMLabel1->SetHTML(QStringLiteral("brak pliku do załadowania"));
    }
}

void TFiles_form_Edit::XiButton3Click() {
    const QString path = pickFile ? pickFile() : QString();
    if (!path.isEmpty())
        LoadFile(path);
}

bool TFiles_form_Edit::LoadFile(const QString& path) {
    auto tooLarge = [] {
        HBX.D->OK_Stop(QStringLiteral("plik ma rozmiar większy niż 10Mb"));
        return false;
    };
    const QFileInfo info(path);
    if (info.size() > kMaxFileSize)
        return tooLarge();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        HBX.D->OK_Stop(QStringLiteral("Nie można odczytać pliku ") + path.toHtmlEscaped() +
                       QStringLiteral("<br>") + f.errorString().toHtmlEscaped());
        return false;
    }
    // The file may have grown since its size was read: never more than the limit is kept.
    QByteArray bytes = f.read(kMaxFileSize + 1);
    // Reading one byte past the limit tells the two cases apart: a file of exactly 10,000,000
    // bytes passes, while a larger one yields 10,000,001 bytes and is refused.
    if (bytes.size() > kMaxFileSize)
        return tooLarge();
    // The members change only from this point, so a refused file leaves an earlier choice in
    // place. The limit also keeps the size well inside int32_t.
    ms = std::move(bytes);
    fsize = int32_t(ms.size());
    fname = info.fileName();
    // This flag, not the length of ms, marks a file as chosen; Store writes the content only when
    // it is set.
    fstream = true;
    HTMLabel1->SetHTML(slang(744) + QStringLiteral("<br>") + QStringLiteral("plik: ") +
                       fname.toHtmlEscaped() + QStringLiteral("<br>") +
                       QStringLiteral("rozmiar: ") +
                       myStr.MyFormatFloat(QStringLiteral("# ### ##0"), double(fsize)));
    return true;
}

void TFiles_form_Edit::XiButton4Click() {
    // In an edit fname already holds the stored original name, so the button works without a new
    // file too.
    if (!fname.isEmpty())
        MultiEdit_name->SetvString(fname);
}

void TFiles_form_Edit::XiButton1Click() {
    // Clears the messages of an earlier press, so that only the present state of the fields
    // decides.
    EDB->ValidationReset();
    if (MultiEdit_name->vString().trimmed().isEmpty())
        EDB->ValidationAdd(QStringLiteral("nazwa pliku wymagana^L741"));
    // Only a new document must bring a file; an edit without one keeps the stored content.
    if (mode == 0 && !fstream)
        EDB->ValidationAdd(QStringLiteral("brak pliku do zapisu^L742"));
    if (EDB->ValidationTest())
        return;
    if (!Store())
        return;
    // The catalogue judges the outcome by idd_out and ignores this result code.
    Tag = 10;
    done(10);
}

bool TFiles_form_Edit::Store() {
    THBX_SQL_Parser p;
    // The values below must stay in the order of these names. The last one fills the column mode,
    // which has nothing to do with this window's mode member.
    p.field_list = QStringLiteral("name,note,id_g,fsize,org_f_name,mode");
    if (!p.make())
        return false;
    const QVariantList values{MultiEdit_name->vString(),
                              MultiEdit_note->vString(),
                              MultiEdit_grupa->property("Tag").toInt(),
                              fsize,
                              fname,
                              0};
    // The reason is taken from the shared query, so refuse must be called before another statement
    // runs on it.
    auto refuse = [this](const QString& what) {
        const QString reason = EDB->Q->LastError().text;
        qWarning("document not stored (%s): %s", qPrintable(what), qPrintable(reason));
        HBX.D->OK_Stop(QStringLiteral("Dokument nie został zapisany<br>") + reason.toHtmlEscaped());
        return false;
    };
    int32_t id = 0;
    if (mode == 1) {
        // The row's id goes after the six column values because :idd is the last parameter of the
        // statement.
        if (!FIB_Execute(EDB->Q, TFIBStatement(QStringLiteral("UPDATE FILES ") + p.update_list +
                                                   QStringLiteral(" WHERE id = :idd"),
                                               QVariantList(values) << idd, true))
                 .IsEmpty())
            return refuse(QStringLiteral("update"));
        id = idd;
    } else {
        // The new row's id is needed at once to address its content; 0 means the insert failed.
        id = myFib.InsertReturningId(EDB->Q,
                                     QStringLiteral("Insert into FILES ") + p.insert_full +
                                         QStringLiteral(" RETURNING ID"),
                                     values);
        if (id == 0)
            return refuse(QStringLiteral("insert"));
    }
    // The bytes need an existing row, so they go second; without a new file the stored content is
    // not touched.
    if (fstream &&
        !myFib.UpdateBlob(EDB->Q, id, QStringLiteral("files"), QStringLiteral("fbin"), ms)) {
        // The error is reported before the new row is deleted, because the deletion uses the same
        // query and could replace the error text.
        const bool refused = refuse(QStringLiteral("content"));
        // A new row without its content would be a document that opens empty.
        if (mode == 0)
            myFib.DeleteRecords(EDB->Q, id, QStringLiteral("files"));
        return refused;
    }
    // Set last, so a caller that finds 0 knows the save did not complete.
    idd_out = id;
    return true;
}

void TFiles_form_Edit::XiButton2Click() {
    Tag = 0;
    done(0);
}
