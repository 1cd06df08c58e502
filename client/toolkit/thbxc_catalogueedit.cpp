/*
 * Provides the layout, reading and storing that the catalogue record editors build on. A subclass
 * adds its rows, memo and foot, then in BuildForm calls OpenWriter before ReadRecord, because
 * reading goes through the writer DIE. Store sends the values through StoreRecord, puts the new id
 * into idd_out and closes the dialog. The caller sets idd and mode before BuildForm, since
 * OpenWriter copies them into the writer once.
 */
#include "thbxc_catalogueedit.h"

#include "thbxc_catalogue.h"
#include "thbxc_dbinsertedit.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

THBXC_CatalogueEdit::THBXC_CatalogueEdit(QWidget* parent, const char* name) : QDialog(parent) {
    setObjectName(QLatin1String(name));
    root_ = new QVBoxLayout(this);
    form_ = new QFormLayout;
    root_->addLayout(form_);
}

THBXC_CatalogueEdit::~THBXC_CatalogueEdit() = default;

// A width of 0 or less leaves the size to the layout.
TMultiEdit* THBXC_CatalogueEdit::Editor(QWidget* parent, const QString& name, TMultiEditTyp kind,
                                        int width, bool button) {
    auto* e = new TMultiEdit(parent);
    e->setObjectName(name);
    e->SetMeMode(kind);
    e->SetMeButton(button);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// The order matters: derive may rely on filled required fields, and what it sets must be there
// before OK writes. Mode 1 shows no message here, because a refused update has already been
// reported.
int32_t THBXC_CatalogueEdit::StoreRecord(THBXC_DBInsertEdit& die, int mode,
                                         const std::function<void()>& derive) {
    if (die.ME_NotNullTest()) {
        HBX.D->OK_Warning(slang(125));
        return 0;
    }
    if (derive)
        derive();
    const int32_t id = die.OK();
    if (id == 0 && mode != 1 && HBX.D)
        HBX.D->OK_Stop(die.LastError.toHtmlEscaped());
    return id;
}

void THBXC_CatalogueEdit::AddRow(const QString& caption, QWidget* editor, QWidget* extra) {
    if (!extra) {
        form_->addRow(slangf(caption), editor);
        return;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(editor);
    // The stretch goes to extra, so the editor keeps its own width at the left.
    row->addWidget(extra, 1);
    form_->addRow(slangf(caption), row);
}

TMultiEdit* THBXC_CatalogueEdit::AddEditor(const char* name, TMultiEditTyp kind, int width,
                                           const char* caption, const char* second) {
    // A yes/no or a date is set with the editor's button only.
    const bool picked = kind == meBool || kind == meDate || kind == meDateTime;
    TMultiEdit* e = Editor(this, QLatin1String(name), kind, width, picked);
    AddRow(QString::fromUtf8(caption), e,
           second ? new QLabel(slangf(QString::fromUtf8(second)), this) : nullptr);
    return e;
}

// The memo goes into root_ below the form rows, so call this before AddFoot or it ends up under
// the buttons.
QPlainTextEdit* THBXC_CatalogueEdit::AddMemo(const char* name) {
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QLatin1String(name));
    memo->setFixedHeight(90);
    root_->addWidget(memo);
    return memo;
}

// Only Button_anuluj is connected here; Button_ok and the buttons in more get their handlers from
// the subclass.
void THBXC_CatalogueEdit::AddFoot(const QString& ok, std::initializer_list<QPushButton*> more) {
    auto* bar = new QHBoxLayout;
    Button_ok = THBXC_Catalogue::Button(this, "Button_ok", ok, 36);
    Button_anuluj = THBXC_Catalogue::Button(this, "Button_anuluj", QStringLiteral("Anuluj"), 36);
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    for (QPushButton* b : more)
        bar->addWidget(b);
    bar->addWidget(Button_anuluj);
    // The fields and the memo stay together at the top; a taller window grows above the foot.
    root_->addStretch(1);
    root_->addLayout(bar);
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        // Clearing idd_out makes the catalogue treat the round as "nothing written" and skip its
        // reload.
        idd_out = 0;
        Tag = 0;
        reject();
    });
}

// A second call leaves the first writer and its values untouched; the false lets BuildForm stop
// early.
bool THBXC_CatalogueEdit::OpenWriter(const QString& table, const QString& barcode_field) {
    if (DIE)
        return false;
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = table;
    DIE->barcode_field = barcode_field;
    return true;
}

bool THBXC_CatalogueEdit::ReadRecord(const QString& sql, bool photos) {
    const TFIBError e =
        FIB_Execute(DIE->DS.get(), TFIBStatement::Named(sql, {{QStringLiteral("id"), idd}}));
    // A failed query skips GetData, so the message comes from whichever of the two steps failed.
    if (!e.IsEmpty() || !DIE->GetData(true)) {
        if (HBX.D)
            HBX.D->OK_Stop((e.IsEmpty() ? DIE->LastError : e.text).toHtmlEscaped());
        return false;
    }
    if (photos) {
        fotoid1 = DIE->DS->FieldByName(QStringLiteral("FOTO1")).AsInteger();
        fotoid2 = DIE->DS->FieldByName(QStringLiteral("FOTO2")).AsInteger();
    }
    return true;
}

// On false the dialog stays open with idd_out unchanged. Example for mode 2: 42 is copied as 57
// with fotoid1 9 and fotoid2 0, so foto1 of row 57 becomes 9 and foto2 is not written. Both rows
// then refer to the same photo id.
bool THBXC_CatalogueEdit::Store(int result, const QString& photo_table) {
    if (!DIE)
        return false;
    const int32_t id = StoreRecord(*DIE, mode);
    if (id == 0)
        return false;
    idd_out = id;
    // The copy takes the source's photos; the new row's id is the one the insert returned.
    if (mode == 2 && DIE->Q && !photo_table.isEmpty()) {
        if (fotoid1 != 0)
            myFib.UpdateInt(DIE->Q.get(), id, photo_table, QStringLiteral("foto1"), fotoid1);
        if (fotoid2 != 0)
            myFib.UpdateInt(DIE->Q.get(), id, photo_table, QStringLiteral("foto2"), fotoid2);
    }
    Tag = result;
    accept();
    return true;
}
