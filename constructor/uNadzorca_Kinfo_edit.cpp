/*
 * Edits the information card of one supervisor, the SV_KINFO row whose ID is nrsv, together with
 * two photos. The constructor builds the form without touching the database; the first show picks
 * the connection, opens dataset slot 1, loads the row and displays the photos. So nrsv, and db if
 * another connection is wanted, must be set before the dialog is shown. OK writes the text fields
 * back in a single statement, and both photo views share the dialog's dsa.
 */
#include "uNadzorca_Kinfo_edit.h"

#include "thbx_htmlabel.h"
#include "thbxc_dataviewphoto.h"
#include "uHBXC_DSA.h"
#include "uHBXC_dataobject.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The view gets a plain pointer to the dialog's dsa and works on slot 1, the one FormActivate
// creates and Load fills. The field name is all that differs between the two photos. MakeView
// comes last, when the settings are in place.
std::unique_ptr<THBXC_DataViewPhoto> Photo(QWidget* panel, THBXC_DSA* dsa, const char* field) {
    auto p = std::make_unique<THBXC_DataViewPhoto>(panel);
    p->DSA = dsa;
    p->dsa_nr = 1;
    p->foto_table = QStringLiteral("sv_kinfo");
    p->foto_field = QLatin1String(field);
    p->MakeView();
    return p;
}

} // namespace

TNadzorca_Kinfo_edit::TNadzorca_Kinfo_edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TNadzorca_Kinfo_edit"));
    setWindowTitle(QStringLiteral("Karta informacyjna"));
    resize(760, 520);
    auto* root = new QVBoxLayout(this);
    header = new THBX_HTMLabel(this);
    header->setFixedHeight(34);
    root->addWidget(header);
    pages = new QTabWidget(this);
    auto* data = new QWidget;
    auto* dl = new QVBoxLayout(data);
    auto* form = new QFormLayout;
    Edit_lokalizacja = new QLineEdit(data);
    Edit_no = new QLineEdit(data);
    Edit_k1 = new QLineEdit(data);
    Edit_k2 = new QLineEdit(data);
    Edit_k3 = new QLineEdit(data);
    form->addRow(QStringLiteral("Lokalizacja"), Edit_lokalizacja);
    form->addRow(QStringLiteral("Numer ewidencyjny"), Edit_no);
    form->addRow(QStringLiteral("nazwa karty 1"), Edit_k1);
    form->addRow(QStringLiteral("nazwa karty 2"), Edit_k2);
    form->addRow(QStringLiteral("nazwa karty 3"), Edit_k3);
    dl->addLayout(form);
    dl->addWidget(
        new QLabel(QStringLiteral("pola uste to domyślne nazwy z ustawienia globalnego"), data));
    auto* photos = new QHBoxLayout;
    auto* Panel_f1 = new QWidget(data);
    auto* Panel_f2 = new QWidget(data);
    Panel_f1->setObjectName(QStringLiteral("Panel_f1"));
    Panel_f2->setObjectName(QStringLiteral("Panel_f2"));
    // The photo box's own size.
    Panel_f1->setFixedSize(193, 170);
    Panel_f2->setFixedSize(193, 170);
    photos->addWidget(Panel_f1);
    photos->addWidget(Panel_f2);
    photos->addStretch(1);
    dl->addLayout(photos);
    dl->addStretch(1);
    pages->addTab(data, QStringLiteral("Dane, Foto"));
    AdvMemo1 = new QPlainTextEdit;
    pages->addTab(AdvMemo1, QStringLiteral("Opis"));
    pages->setCurrentIndex(0);
    root->addWidget(pages, 1);
    K_OKCancel(this, root, [this] { OK(); });

    // Created before the photo views, which take its pointer.
    dsa = std::make_unique<THBXC_DSA>();
    model = std::make_unique<THBXC_DataObject>();
    // Only the integer columns are described here; Load fetches the texts with a query of its own.
    model->AddInteger(QStringLiteral("ID"), QStringLiteral("ID"), QString(), 40);
    model->AddInteger(QStringLiteral("FOTO1"), QStringLiteral("foto1"), QString(), 40);
    model->AddInteger(QStringLiteral("FOTO2"), QStringLiteral("foto2"), QString(), 40);
    Foto1 = Photo(Panel_f1, dsa.get(), "foto1");
    Foto2 = Photo(Panel_f2, dsa.get(), "foto2");
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TNadzorca_Kinfo_edit::~TNadzorca_Kinfo_edit() = default;

// A dialog gets a show event each time it is shown again, and a second load would overwrite text
// typed but not yet saved; the flag limits loading to the first one.
void TNadzorca_Kinfo_edit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        FormActivate();
}

void TNadzorca_Kinfo_edit::FormActivate() {
    first = false;
    // The caller's connection wins over the application's. With neither, no dataset is created,
    // Load returns false, the fields stay empty and OK reports the missing connection.
    dsa->DB = db ? db : (HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    if (dsa->DB)
        dsa->CreateDS(1, nullptr, QStringLiteral("SV_KINFO"));
    // The result is ignored on purpose of the flow: a supervisor without a card simply opens with
    // empty fields, and OK then creates the row.
    Load();
    Foto1->ViewImage(false, 0);
    Foto2->ViewImage(false, 0);
    // The range check guards the index into cfg_sv; for a number outside 1..kMaxSlots the header
    // shows the number without a name.
    const QString name = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
    header->SetHTML(QStringLiteral("Edytor karty informacyjnej dla nadzorcy nr") +
                    QString::number(nrsv) + QStringLiteral("  ") + name.toHtmlEscaped());
}

// Reads the row twice: first through the dataset, which supplies the columns described in model,
// then through the slot's query for the texts. Without a connection, on an error or when no row
// exists it returns false before any edit field is changed.
bool TNadzorca_Kinfo_edit::Load() {
    if (!dsa->DB)
        return false;
    TpFIBDataSet* ds = dsa->A[1].DS.get();
    ds->SelectSQL = {QStringLiteral("select K.* "), QStringLiteral("from SV_KINFO K"),
                     QStringLiteral("where K.id = :id ")};
    ds->ParamByName(QStringLiteral("id")).SetInteger(nrsv);
    if (!dsa->Load(1, *model))
        return false;
    dsa->SetCurrent(1, 0);
    TpFIBQuery* q = dsa->A[1].Q.get();
    const TFIBError e =
        FIB_Execute(q, {QStringLiteral("select K.* from SV_KINFO K where K.id = :id"), {nrsv}});
    if (!e.IsEmpty() || q->RecordCount() == 0)
        return false;
    const auto s = [q](const char* f) { return q->FieldByName(QLatin1String(f)).AsString(); };
    AdvMemo1->setPlainText(s("DESCRIPTION"));
    Edit_lokalizacja->setText(s("LOCALIZATION"));
    Edit_no->setText(s("REGNO"));
    Edit_k1->setText(s("K1N"));
    Edit_k2->setText(s("K2N"));
    Edit_k3->setText(s("K3N"));
    return true;
}

// UPDATE OR INSERT with MATCHING (ID) changes the row if the number already has one and adds it
// otherwise, so new and existing cards take the same path. The photo columns are not listed, so an
// update leaves them as they are. Card names left empty are written as empty, which the form
// explains as using the global names.
bool TNadzorca_Kinfo_edit::OK() {
    // Slot 1 exists only if FormActivate found a connection, so DB is tested before the slot is
    // touched.
    TpFIBQuery* q = dsa->DB ? dsa->A[1].Q.get() : nullptr;
    const TFIBError e =
        q ? FIB_Execute(q, TFIBStatement::Named(
                               QStringLiteral("UPDATE OR INSERT INTO SV_KINFO (ID, LOCALIZATION, "
                                              "REGNO, DESCRIPTION, K1N, K2N, K3N) VALUES (:ID, "
                                              ":LOCALIZATION, :REGNO, :DESCRIPTION, :K1N, :K2N, "
                                              ":K3N) MATCHING (ID)"),
                               {{QStringLiteral("ID"), nrsv},
                                {QStringLiteral("LOCALIZATION"), Edit_lokalizacja->text()},
                                {QStringLiteral("REGNO"), Edit_no->text()},
                                {QStringLiteral("DESCRIPTION"), AdvMemo1->toPlainText()},
                                {QStringLiteral("K1N"), Edit_k1->text()},
                                {QStringLiteral("K2N"), Edit_k2->text()},
                                {QStringLiteral("K3N"), Edit_k3->text()}},
                               true))
          : TFIBError{QStringLiteral("brak połączenia z bazą danych"), {}, 0, false};
    // A missing connection was turned into a TFIBError above, so it ends here like a failed
    // statement: a message, and the window stays open with the typed text.
    if (!e.IsEmpty()) {
        HBX.D->OK_Stop(QStringLiteral("Zapis karty informacyjnej nie powiódł się<br>") +
                       e.text.toHtmlEscaped());
        return false;
    }
    done(THBX_Dialog::kAccepted);
    return true;
}
