/*
 * Shows the rows of CFG_COMMENTS_FAST and lets the user add, change and delete them. The
 * constructor describes the columns in TDO and hangs the view DVS on it, but the data come with
 * the first show, through GetData. CalcRow turns the topic and model numbers of a row into
 * readable text. Adding and editing share one path, told apart by a tag, and the editor's idd_out
 * decides whether the list reloads.
 */
#include "uDef_FastComments.h"

#include "uDef_FastComments_Edit.h"

#include "thbx_ldict.h"
#include "uHBXC_DSA.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TDef_FastComments::TDef_FastComments(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDef_FastComments"));
    setWindowTitle(QStringLiteral("Szybkie komentarze"));
    resize(720, 520);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(100);
        bar->addWidget(b);
        return b;
    };
    XiButton_add = button("XiButton_add", QStringLiteral("Dodaj"));
    XiButton_edit = button("XiButton_edit", QStringLiteral("Edytuj"));
    XiButton_del = button("XiButton_del", QStringLiteral("Usuń"));
    bar->addStretch(1);
    root->addLayout(bar);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_list"));
    root->addWidget(panel, 1);

    TDO.Q_table = QStringLiteral("cfg_comments_fast");
    TDO.Q_alias = QStringLiteral("T");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 30);
    TDO.AddString(QStringLiteral("text"), QStringLiteral("Pozycja"), QString(), 260, 0, 0);
    TDO.AddCalcString(QStringLiteral("sTemat"), QStringLiteral("Temat"), QStringLiteral("S"), 120,
                      0, 0);
    TDO.AddCalcString(QStringLiteral("sModel"), QStringLiteral("Tylko dla modelu"),
                      QStringLiteral("S"), 220, 0, 0);
    DVS = std::make_unique<THBXC_DataViewSimple>();
    DVS->base_panel = panel;
    // DVS is given a pointer to TDO; as the later member it is destroyed first, so the pointer
    // stays valid for its whole life.
    DVS->DataO = &TDO;
    DVS->MakeView();
    DVS->DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) { CalcRow(rows, r); });

    connect(XiButton_add, &QPushButton::clicked, this, [this] { ButtonEditClick(0); });
    connect(XiButton_edit, &QPushButton::clicked, this, [this] { ButtonEditClick(1); });
    connect(XiButton_del, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
}

TDef_FastComments::~TDef_FastComments() = default;

int TDef_FastComments::Execute(QWidget* parent) {
    TDef_FastComments w(parent);
    return w.exec();
}

// A window can be shown again after hiding; loaded_ keeps this query to the first show.
void TDef_FastComments::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!loaded_) {
        loaded_ = true;
        GetData();
    }
}

// A field missing from the rows has a negative index, and its column is left alone. Model 0 gives
// an empty name, so a comment not tied to a model shows a blank.
void TDef_FastComments::CalcRow(THBXC_RowModel& rows, int r) {
    const int topic = rows.FieldIndex(QStringLiteral("TOPIC"));
    const int model = rows.FieldIndex(QStringLiteral("MODEL"));
    const int sTemat = rows.FieldIndex(QStringLiteral("STEMAT"));
    const int sModel = rows.FieldIndex(QStringLiteral("SMODEL"));
    if (model >= 0 && sModel >= 0)
        rows.SetValue(r, sModel, K_ModelName(rows.Value(r, model).toInt()));
    if (topic >= 0 && sTemat >= 0)
        rows.SetValue(
            r, sTemat,
            HBX.LD ? HBX.LD->FN(TDef_FastComments_Edit::kTopicList, rows.Value(r, topic).toInt())
                   : QString());
}

bool TDef_FastComments::GetData() {
    ++reloads;
    return DVS->Reload(QStringLiteral("select F.*  from  CFG_COMMENTS_FAST F "));
}

// Tag 0 adds and needs no current row; tag 1 edits and does. FormActivate is called before
// ExecEditor, so a substitute for exec() gets a filled dialog, and the later call from showEvent
// does nothing.
void TDef_FastComments::ButtonEditClick(int tag) {
    if (tag == 1 && DVS->DSA.NoRecord(1))
        return;
    TDef_FastComments_Edit dlg(this);
    dlg.mode = tag;
    dlg.idd = DVS->DSA.NoRecord(1) ? 0 : DVS->DSA.ID(1);
    dlg.FormActivate();
    if (ExecEditor)
        ExecEditor(dlg);
    else
        dlg.exec();
    if (dlg.idd_out == 0)
        return;
    // Reload first: a record just added can be located once it is in the list.
    GetData();
    DVS->DSA.LocateId(1, dlg.idd_out);
}

void TDef_FastComments::ButtonDeleteClick() {
    if (DVS->DSA.NoRecord(1))
        return;
    if (DVS->DSA.RecordDelete(1, QStringLiteral("TEXT")))
        GetData();
}
