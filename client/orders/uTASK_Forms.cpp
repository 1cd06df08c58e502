/*
 * Gives the order windows one set of helpers for buttons, editors, list views, title bars and
 * storing. Most of them pass their arguments unchanged to THBXC_Catalogue or THBXC_CatalogueEdit,
 * so their behaviour is changed there. The last three are built here: the button row, the wiring
 * of OK and Cancel, and the top of a card window.
 */
#include "uTASK_Forms.h"

#include "thbx_htmlabel.h"
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "thbxc_catalogue.h"
#include "thbxc_catalogueedit.h"

#include <QtWidgets/QPushButton>

// The catalogue frames own these parts; the other windows of this library take them from there.
QPushButton* TASK_Button(QWidget* parent, const char* name, const QString& caption, int minHeight) {
    return THBXC_Catalogue::Button(parent, name, caption, minHeight);
}

TMultiEdit* TASK_Editor(QWidget* parent, const QString& name, TMultiEditTyp kind, int width,
                        bool button) {
    return THBXC_CatalogueEdit::Editor(parent, name, kind, width, button);
}

void TASK_ViewSetup(THBXC_DataView& view, QWidget* panel, THBXC_DataObject& model,
                    const QString& ini_section) {
    THBXC_Catalogue::ViewSetup(view, panel, model, ini_section);
}

THBX_TitleBar* TASK_TitleBar(QWidget* form, QWidget* bar, const QString& title,
                             const QString& ini_key) {
    return THBXC_Catalogue::TitleBar(form, bar, title, ini_key);
}

void TASK_FirstShow(THBX_TitleBar* title, bool& first, const std::function<void()>& load) {
    THBXC_Catalogue::FirstShow(title, first, load);
}

void TASK_Close(THBX_TitleBar* title, THBXC_DataView& view) {
    THBXC_Catalogue::Close(title, view);
}

void TASK_PickFilter(TMultiFiltr* chip, int dict, const std::function<void()>& reload) {
    THBXC_Catalogue::PickFilter(chip, dict, reload);
}

int32_t TASK_StoreRecord(THBXC_DBInsertEdit& die, int mode, const std::function<void()>& derive) {
    return THBXC_CatalogueEdit::StoreRecord(die, mode, derive);
}

// Only builds the row: the caller puts it into a layout and connects the buttons. Without a cancel
// pointer the row has OK alone.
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

// tag is captured by reference and must live as long as the dialog can be clicked, as a member of
// the dialog does. store must not be empty, since calling an empty std::function throws.
void TASK_ConnectOkCancel(QDialog* d, QPushButton* ok, QPushButton* cancel, int& tag,
                          std::function<bool()> store) {
    QObject::connect(ok, &QPushButton::clicked, d, [d, &tag, store] {
        // A refused store leaves the dialog open and tag untouched, so the user can correct the
        // input and try again.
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

// Both widgets are appended to root, so call this before adding what belongs below them. The
// header keeps its height and the pages take the spare space.
void TASK_CardTop(QWidget* form, QVBoxLayout* root, THBX_HTMLabel*& header, QTabWidget*& pages) {
    header = new THBX_HTMLabel(form);
    header->setObjectName(QStringLiteral("Label_header"));
    header->setFixedHeight(60);
    root->addWidget(header);
    pages = new QTabWidget(form);
    pages->setObjectName(QStringLiteral("pgc"));
    root->addWidget(pages, 1);
}
