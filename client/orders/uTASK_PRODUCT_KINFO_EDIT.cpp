/*
 * Edits a product's card over two separate routes. Texts, captions and file ids are loaded from
 * TASK_KInfoRead into plain widgets and go back in the single UPDATE of OK; the photos instead
 * work on a dataset row in slot 1 of DSA and are absent from that UPDATE. The constructor creates
 * the slot and ties the photo boxes to it, and Load, run at the first show, opens it for pid. The
 * caller must therefore set pid before showing the dialog.
 */
#include "uTASK_PRODUCT_KINFO_EDIT.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"
#include "uTASK_Rules.h"

#include "UMultiEdit.h"
#include "thbx_htmlabel.h"
#include "thbxc_dataviewphoto.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

TTASK_PRODUCT_KINFO_EDIT::TTASK_PRODUCT_KINFO_EDIT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTASK_PRODUCT_KINFO_EDIT"));
    setWindowTitle(QStringLiteral("Karta produktu"));
    resize(980, 720);
    auto* root = new QVBoxLayout(this);
    TASK_CardTop(this, root, Label_header, pgc);
    // Builds one description tab, a name field above the text, and hands both widgets back through
    // the member pointers. The tab title is fixed here and does not follow the name being edited.
    auto page = [this](QLineEdit*& name, QPlainTextEdit*& memo, const char* nameObj,
                       const char* memoObj, const QString& title) {
        auto* p = new QWidget(pgc);
        auto* l = new QVBoxLayout(p);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(slang(734), p));
        name = new QLineEdit(p);
        name->setObjectName(QLatin1String(nameObj));
        row->addWidget(name, 1);
        l->addLayout(row);
        memo = new QPlainTextEdit(p);
        memo->setObjectName(QLatin1String(memoObj));
        l->addWidget(memo, 1);
        pgc->addTab(p, title);
    };
    page(Edit_desc_n, Memo_desc, "Edit_desc_n", "Memo_desc", slang(514) + QStringLiteral(" 1"));
    page(Edit_desc2_n, Memo_desc2, "Edit_desc2_n", "Memo_desc2", slang(514) + QStringLiteral(" 2"));

    auto* photos = new QWidget(pgc);
    auto* pl = new QGridLayout(photos);
    // Without a core database the slot gets a null connection; Load tests the slot's dataset
    // before using it.
    DSA.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    DSA.CreateDS(1, nullptr, QStringLiteral("TASK_PRODUCT"));
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QWidget(photos);
        panel->setFixedSize(193, 170);
        pl->addWidget(panel, 0, i);
        auto* f = new THBXC_DataViewPhoto(panel);
        f->DSA = &DSA;
        f->dsa_nr = 1;
        f->OryginalSize = true;
        f->foto_table = QStringLiteral("task_product");
        // Box i edits column ki_f1 to ki_f4. The select in Load must keep listing all four, as the
        // boxes work on that row.
        f->foto_field = QStringLiteral("ki_f%1").arg(i + 1);
        f->MakeView();
        f->login_change_ex(true);
        foto[size_t(i)] = f;
        Edit_fn[size_t(i)] = new QLineEdit(photos);
        Edit_fn[size_t(i)]->setObjectName(QStringLiteral("Edit_fn%1").arg(i + 1));
        pl->addWidget(Edit_fn[size_t(i)], 1, i);
    }
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        TMultiEdit* me =
            TASK_Editor(photos, QStringLiteral("MultiEdit_file%1").arg(i + 1), meString, 500, true);
        // The name is display only and the file id sits in the Tag property; both change together,
        // in the pick below, in the X button and in Load.
        me->SetROnly(true);
        MultiEdit_file[size_t(i)] = me;
        QPushButton* x = TASK_Button(photos, "Button_x", QStringLiteral("X"));
        x->setObjectName(QStringLiteral("Button_x%1").arg(i + 1));
        x->setFixedWidth(40);
        Button_x[size_t(i)] = x;
        row->addWidget(me, 1);
        row->addWidget(x);
        pl->addLayout(row, 2 + i, 0, 1, 4);
        me->OnButtonClick = [](TMultiEdit* e) {
            // Passes the current file id to the file choice. A result of 0 keeps the present file;
            // only the X button removes one.
            const int32_t id = TaskFactory.pliki_get(e->property("Tag").toInt());
            if (id == 0)
                return;
            e->setProperty("Tag", id);
            // ret_file_name is a field of the global factory, so it is read straight after
            // pliki_get, before another call can replace it.
            e->SetvString(TaskFactory.ret_file_name);
        };
        // Changes only the widget; the link is cleared in the database when OK stores the 0. The
        // card treats file id 0 as no file and disables its button. me is captured by value
        // because it is local to the loop.
        connect(x, &QPushButton::clicked, this, [me] {
            me->setProperty("Tag", 0);
            me->SetvString(QString());
        });
    }
    pl->setRowStretch(5, 1);
    pgc->addTab(photos, slang(733));

    root->addLayout(TASK_Foot(this, Button_ok, &Button_anuluj));
    TASK_ConnectOkCancel(this, Button_ok, Button_anuluj, Tag, [this] { return OK(); });
}

TTASK_PRODUCT_KINFO_EDIT::~TTASK_PRODUCT_KINFO_EDIT() = default;

void TTASK_PRODUCT_KINFO_EDIT::Load() {
    // Reads without the tool, as no page here shows one. After a failed read the fields below are
    // filled from an empty record.
    const TFIBError e = TASK_KInfoRead(pid, false, k);
    if (!e.IsEmpty())
        qWarning().noquote() << "product card" << pid << "not read:" << e.text;
    Label_header->SetHTML(TASK_KInfoHeader(k, pid, false));
    Memo_desc->setPlainText(k.desc);
    Memo_desc2->setPlainText(k.desc2);
    // An unnamed description shows its default title, and OK writes the field as it stands. A
    // product opened with an empty name and accepted thus has "Opis 1" stored as its own name.
    Edit_desc_n->setText(TASK_KInfoDescName(1, k.desc_n));
    Edit_desc2_n->setText(TASK_KInfoDescName(2, k.desc2_n));
    for (int i = 0; i < 4; ++i)
        Edit_fn[size_t(i)]->setText(k.foto_n[size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        MultiEdit_file[size_t(i)]->setProperty("Tag", k.file[size_t(i)]);
        MultiEdit_file[size_t(i)]->SetvString(k.file_name[size_t(i)]);
    }
    // The photo boxes read and write the product's row through slot 1.
    if (TpFIBDataSet* ds = DSA.A[1].DS.get()) {
        // Closed before the statement changes, so a repeated Load starts on a fresh query. The id
        // parameter belongs to the statement and can only be set once SQL has been assigned.
        ds->Close();
        ds->SelectSQL = {QStringLiteral("select P.id, P.ki_f1, P.ki_f2, P.ki_f3, P.ki_f4 from "
                                        "TASK_PRODUCT P where P.id = :id")};
        ds->SQL = ds->SelectSQL;
        ds->ParamByName(QStringLiteral("id")).SetInteger(pid);
        // The tests run left to right: the view is asked for only after a successful load, and row
        // 0 becomes current only if it exists. The query selects by id, so that row is the product
        // being edited.
        if (DSA.Load(1, TDO) && DSA.View(1) && DSA.View(1)->rowCount() > 0)
            DSA.SetCurrent(1, 0);
    }
    // The card passes true and a photo id here; the editor passes false and 0, since its boxes
    // take the photo from the slot's current row. This must follow SetCurrent.
    for (THBXC_DataViewPhoto* f : foto)
        f->ViewImage(false, 0);
}

// Values are matched to the placeholders by position, so a new field needs its value at the same
// place in the list; pid stays last for the WHERE. The result is that of TASK_Check, which gets
// the statement's error.
bool TTASK_PRODUCT_KINFO_EDIT::OK() {
    TTaskQuery t;
    const TFIBError e = t.Run(
        {QStringLiteral("UPDATE task_product P set ki_desc = :ki_desc,  ki_desc2 = :ki_desc2, "
                        "ki_fn1=:ki_fn1, ki_fn2=:ki_fn2, ki_fn3=:ki_fn3, ki_fn4=:ki_fn4 "
                        ",ki_desc_n = :ki_desc_n,ki_desc2_n = :ki_desc2_n, "
                        "ki_file1=:ki_file1,ki_file2=:ki_file2,ki_file3=:ki_file3 WHERE id = :id"),
         {Memo_desc->toPlainText(), Memo_desc2->toPlainText(), Edit_fn[0]->text(),
          Edit_fn[1]->text(), Edit_fn[2]->text(), Edit_fn[3]->text(), Edit_desc_n->text(),
          Edit_desc2_n->text(), MultiEdit_file[0]->property("Tag").toInt(),
          MultiEdit_file[1]->property("Tag").toInt(), MultiEdit_file[2]->property("Tag").toInt(),
          pid},
         true});
    return TASK_Check(e);
}

void TTASK_PRODUCT_KINFO_EDIT::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_)
        return;
    // Cleared before Load runs, so another show event, for instance after the window was hidden,
    // does not read again and overwrite what the user has typed.
    first_ = false;
    Load();
}
