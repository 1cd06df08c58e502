#include "uTASK_Forms.h"

#include "thbx_htmlabel.h"
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "UMultiFiltr.h"
#include "thbx_dic.h"
#include "thbx_titlebar.h"
#include "thbxc_dbinsertedit.h"
#include "uHBXC_dataView.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtWidgets/QPushButton>

QPushButton* TASK_Button(QWidget* parent, const char* name, const QString& caption, int minHeight) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(minHeight);
    return b;
}

TMultiEdit* TASK_Editor(QWidget* parent, const QString& name, TMultiEditTyp kind, int width,
                        bool button) {
    auto* e = new TMultiEdit(parent);
    e->setObjectName(name);
    e->SetMeMode(kind);
    e->SetMeButton(button);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

void TASK_ViewSetup(THBXC_DataView& view, QWidget* panel, THBXC_DataObject& model,
                    const QString& ini_section) {
    view.DSA.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    view.cfg.base_panel = panel;
    view.cfg.DataO = &model;
    view.cfg.ini_section = ini_section;
    view.cfg.useVGrid = true;
    view.cfg.show_button_barcode = false;
}

THBX_TitleBar* TASK_TitleBar(QWidget* form, QWidget* bar, const QString& title,
                             const QString& ini_key) {
    auto* t = new THBX_TitleBar(form, bar, title, ini_key);
    t->use_tray = false;
    t->use_menu = false;
    t->Make();
    return t;
}

void TASK_FirstShow(THBX_TitleBar* title, bool& first, const std::function<void()>& load) {
    if (!first)
        return;
    first = false;
    if (title)
        title->AfterActive();
    load();
}

void TASK_Close(THBX_TitleBar* title, THBXC_DataView& view) {
    if (title)
        title->BeforeClose();
    view.SaveIni();
}

void TASK_PickFilter(TMultiFiltr* chip, int dict, const std::function<void()>& reload) {
    if (HBX.DIC) {
        const THBX_DicPick p = HBX.DIC->Pick(dict);
        if (p.id != 0)
            chip->set_filtr(p.fraza, p.id);
    }
    reload();
}

int32_t TASK_StoreRecord(THBXC_DBInsertEdit& die, int mode) {
    if (die.ME_NotNullTest()) {
        HBX.D->OK_Warning(slang(125));
        return 0;
    }
    const int32_t id = die.OK();
    if (id == 0 && mode != 1 && HBX.D)
        HBX.D->OK_Stop(die.LastError.toHtmlEscaped());
    return id;
}

QHBoxLayout* TASK_Foot(QWidget* form, QPushButton*& ok, QPushButton** cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok = TASK_Button(form, "Button_ok", QStringLiteral("OK"));
    ok->setFixedWidth(120);
    row->addWidget(ok);
    if (cancel) {
        *cancel = TASK_Button(form, "Button_anuluj", QStringLiteral("Anuluj"));
        (*cancel)->setFixedWidth(120);
        row->addWidget(*cancel);
    }
    return row;
}

void TASK_ConnectOkCancel(QDialog* d, QPushButton* ok, QPushButton* cancel, int& tag,
                          std::function<bool()> store) {
    QObject::connect(ok, &QPushButton::clicked, d, [d, &tag, store] {
        if (!store())
            return;
        tag = 10;
        d->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, d, [d, &tag] {
        tag = 0;
        d->reject();
    });
}

void TASK_CardTop(QWidget* form, QVBoxLayout* root, THBX_HTMLabel*& header, QTabWidget*& pages) {
    header = new THBX_HTMLabel(form);
    header->setObjectName(QStringLiteral("Label_header"));
    header->setFixedHeight(60);
    root->addWidget(header);
    pages = new QTabWidget(form);
    pages->setObjectName(QStringLiteral("pgc"));
    root->addWidget(pages, 1);
}
