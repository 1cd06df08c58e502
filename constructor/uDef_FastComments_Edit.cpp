/*
 * Adds or changes one fast comment. The caller sets mode (0 adds, 1 edits) and idd before
 * FormActivate, which does its work once and ties the editors to the table fields through DIE. The
 * model is the exception: its number lives in the editor's tag, its text is just for show, and OK
 * copies the number over by hand. OK leaves the written record's id in idd_out, and Cancel leaves
 * 0 there.
 */
#include "uDef_FastComments_Edit.h"

#include "UMultiEdit.h"
#include "thbxc_dbinsertedit.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uk_wf.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// cfg_model is used from 1 to kMaxModels; 0, which means no model, and numbers beyond the range
// give an empty text.
QString K_ModelName(int32_t nr) {
    return nr >= 1 && nr <= kMaxModels ? cfg_model[size_t(nr)].nazwa : QString();
}

TDef_FastComments_Edit::TDef_FastComments_Edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDef_FastComments_Edit"));
    setWindowTitle(QStringLiteral("Szybkie komentarze"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto editor = [this](const char* name, TMultiEditTyp kind, int width) {
        auto* e = new TMultiEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetMeMode(kind);
        e->setFixedWidth(width);
        return e;
    };
    MultiEdit_text = editor("MultiEdit_text", meString, 420);
    MultiEdit_text->Setdbi_notnull(true);
    MultiEdit_topic = editor("MultiEdit_topic", meStringList, 260);
    MultiEdit_topic->Setdbi_notnull(true);
    MultiEdit_model = editor("MultiEdit_model", meString, 260);
    // The name is not typed in: the model changes through the picker button or X, which keep the
    // number and the text in step.
    MultiEdit_model->SetROnly(true);
    MultiEdit_model->SetMeButton(true);
    Button_model_x = new QPushButton(QStringLiteral("X"), this);
    Button_model_x->setObjectName(QStringLiteral("Button_model_x"));
    Button_model_x->setFixedWidth(32);
    g->addWidget(new QLabel(QStringLiteral("pozycja"), this), 0, 0);
    g->addWidget(MultiEdit_text, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Ustaw Temat"), this), 1, 0);
    g->addWidget(MultiEdit_topic, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("tylko dla modelu"), this), 2, 0);
    g->addWidget(MultiEdit_model, 2, 1);
    g->addWidget(Button_model_x, 2, 2, Qt::AlignLeft);
    root->addLayout(g);
    auto* bar = new QHBoxLayout;
    Button_ok = new QPushButton(QStringLiteral("OK"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);

    MultiEdit_model->OnButtonClick = [this](TMultiEdit*) { ModelButtonClick(); };
    connect(Button_model_x, &QPushButton::clicked, this, [this] { SetModel(0); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] { Cancel(); });
}

TDef_FastComments_Edit::~TDef_FastComments_Edit() = default;

void TDef_FastComments_Edit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

// Both the list window and showEvent call this; a second run would rebuild DIE and overwrite what
// the user has typed, so activated_ lets one through.
void TDef_FastComments_Edit::FormActivate() {
    if (activated_)
        return;
    activated_ = true;
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = QStringLiteral("CFG_COMMENTS_FAST");
    DIE->AddVint(QStringLiteral("model"));
    DIE->AddME(MultiEdit_text, QStringLiteral("text"), QStringLiteral("pozycja"), QString());
    DIE->AddME_slid(MultiEdit_topic, QStringLiteral("topic"), QStringLiteral("Ustaw Temat"),
                    kTopicList);
    // A record that can't be read falls to the else branch and starts without a model.
    if (mode == 1 && DIE->GetData(false))
        SetModel(DIE->GetIntByName(QStringLiteral("model")));
    else
        SetModel(0);
    // idd 0 and an empty text leave a new comment's topic unset, which OK then reports as missing.
    if (mode == 0) {
        MultiEdit_topic->idd = 0;
        MultiEdit_topic->Fedit->clear();
        setWindowTitle(QStringLiteral("dodaj"));
    }
}

// Tag and text must change together: Model, and through it the save, reads the tag, while the user
// sees the text.
void TDef_FastComments_Edit::SetModel(int32_t nr) {
    HBXC_SetEditorTag(MultiEdit_model, nr);
    MultiEdit_model->SetvString(nr == 0 ? QString() : K_ModelName(nr));
}

int32_t TDef_FastComments_Edit::Model() const {
    return HBXC_EditorTag(MultiEdit_model);
}

void TDef_FastComments_Edit::ModelButtonClick() {
    const int32_t nr = TK_WF.lista_modeli_get();
    if (nr != 0)
        SetModel(nr);
}

bool TDef_FastComments_Edit::OK() {
    // DIE does not exist before FormActivate.
    if (!DIE)
        return false;
    bool missing = DIE->ME_NotNullTest();
    // The binder never counts a list editor as empty: a new comment's topic starts with none.
    if (MultiEdit_topic->Fedit->text().isEmpty()) {
        MultiEdit_topic->Fedit->setStyleSheet(
            QStringLiteral("QLineEdit { background: #ff8c8c; border: 0px; }"));
        missing = true;
    }
    if (missing) {
        if (HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Wypełnij wymagane pola"));
        return false;
    }
    // The model has no bound editor, so its value is passed to DIE just before the write.
    DIE->SetIntByName(QStringLiteral("model"), Model());
    // A failed write is shown by the binder; the dialog stays open with the edits.
    const int32_t id = DIE->OK();
    if (id == 0)
        return false;
    idd_out = id;
    Tag = 10;
    accept();
    return true;
}

// idd_out 0 tells the list window to skip its reload.
void TDef_FastComments_Edit::Cancel() {
    idd_out = 0;
    Tag = 0;
    reject();
}
