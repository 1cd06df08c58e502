/*
 * Builds a two-field form in code and binds it to one row of MRP_KE_SCRIPT through DIE. The mode
 * and idd are set first, then FormActivate creates the binder, and only after that can OK store
 * anything. The outcome is left in idd_out and Tag for the caller to read once the dialog has
 * closed.
 */
#include "uMRP_script__list_edit.h"

#include "UMultiEdit.h"
#include "thbxc_dbinsertedit.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMRP_ResultGrid.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TMRP_script__list_edit::TMRP_script__list_edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMRP_script__list_edit"));
    setWindowFlag(Qt::Tool);
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto editor = [this](const char* name) {
        auto* e = new TMultiEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetMeMode(meString);
        e->setFixedWidth(360);
        return e;
    };
    MultiEdit_name = editor("MultiEdit_name");
    MultiEdit_name->Setdbi_notnull(true);
    MultiEdit_descr = editor("MultiEdit_descr");
    g->addWidget(new QLabel(QStringLiteral("Nazwa"), this), 0, 0);
    g->addWidget(MultiEdit_name, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Uwagi"), this), 1, 0);
    g->addWidget(MultiEdit_descr, 1, 1);
    root->addLayout(g);
    root->addLayout(MRP_OkCancel(this, Button_ok, Button_anuluj));
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        // Tag is 10 here as well as after a successful save, so idd_out is what separates the two:
        // 0 means nothing was stored.
        idd_out = 0;
        Tag = 10;
        reject();
    });
}

TMRP_script__list_edit::~TMRP_script__list_edit() = default;

// Copies mode and idd into a new binder, so a change to either after this call does not reach DIE.
void TMRP_script__list_edit::FormActivate() {
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = QStringLiteral("MRP_KE_SCRIPT");
    DIE->AddME(MultiEdit_name, QStringLiteral("name"), QStringLiteral("Nazwa"), QString());
    DIE->AddME(MultiEdit_descr, QStringLiteral("descr"), QStringLiteral("Uwagi"), QString());
    setWindowTitle(mode == 0 ? QStringLiteral("dodaj nagłówek skryptu")
                             : QStringLiteral("edytuj nagłówek skryptu"));
    if (mode == 1)
        DIE->GetData(false);
}

bool TMRP_script__list_edit::OK() {
    if (!DIE)
        return false;
    // True means a required field is empty. Only the name was marked with Setdbi_notnull, hence
    // the fixed message.
    if (DIE->ME_NotNullTest()) {
        if (HBX.D)
            HBX.D->OK_Warning(QStringLiteral("Wypełnij pole: Nazwa"));
        return false;
    }
    // An id of 0 counts as not stored: the dialog stays open, with the typed texts, Tag and
    // idd_out untouched.
    const int32_t id = DIE->OK();
    if (id == 0)
        return false;
    idd_out = id;
    Tag = 10;
    accept();
    return true;
}
