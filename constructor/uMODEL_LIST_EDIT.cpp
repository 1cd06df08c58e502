/*
 * Edits the name, description and mode of one model section. The caller sets section and nr before
 * showing the dialog, because the first show event runs Fill, which reads the master ini with
 * them. OK passes the fields together with the new and the former mode to K_ModelNameModeOK, which
 * works on the master ini; saving the configuration afterwards is the caller's task.
 */
#include "uMODEL_LIST_EDIT.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_defs.h"
#include "uMES_DB_CFG.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TMODEL_LIST_EDIT::TMODEL_LIST_EDIT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMODEL_LIST_EDIT"));
    resize(520, 360);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nazwa = new QLineEdit(this);
    opis = new QLineEdit(this);
    form->addRow(QStringLiteral("Nazwa modelu"), nazwa);
    form->addRow(QStringLiteral("Krótki opis"), opis);
    root->addLayout(form);
    auto* box = new QGroupBox(QStringLiteral("  Tryb  "), this);
    auto* lay = new QVBoxLayout(box);
    tryb = new QButtonGroup(this);
    // The items show their number in bold: a radio button takes plain text only, so the item
    // is the button and a rich label beside it that chooses it too.
    for (int m = 0; m <= 4; ++m) {
        auto* row = new QHBoxLayout;
        auto* b = new QRadioButton(box);
        b->setObjectName(QStringLiteral("tryb%1").arg(m));
        auto* l =
            new TKClickLabel(QStringLiteral("<b>[") + QString::number(m) +
                                 QStringLiteral("]</b>  ") + K_ModelModeName(m).toHtmlEscaped(),
                             box);
        l->setObjectName(QStringLiteral("trybLabel%1").arg(m));
        l->setTextFormat(Qt::RichText);
        // The click is passed on to the button, so the exclusive group unchecks the other items
        // just as for a direct click.
        connect(l, &TKClickLabel::clicked, b, &QRadioButton::click);
        // The button id is the mode number itself, which lets SetMode and OK work without a
        // translation table.
        tryb->addButton(b, m);
        row->addWidget(b);
        row->addWidget(l, 1);
        lay->addLayout(row);
    }
    root->addWidget(box);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Anuluj"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
}

// Filling waits for the first showing because section is not yet known in the constructor. A later
// show event leaves the user's input alone.
void TMODEL_LIST_EDIT::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first_)
        Fill();
}

void TMODEL_LIST_EDIT::Fill() {
    // Cleared before the message at the end, so that a show event arriving meanwhile cannot fill
    // the fields twice.
    first_ = false;
    const TMesIni& ini = MES_CFG_Set.masterini;
    const QString name = ini.ReadString(section, QStringLiteral("name"), QString());
    nazwa->setText(name);
    opis->setText(ini.ReadString(section, QStringLiteral("dsc"), QString()));
    // A section without a mode counts as mode 0. The value is kept because OK needs it to tell
    // whether the mode was changed.
    old_mode = ini.ReadInteger(section, QStringLiteral("mode"), 0);
    SetMode(old_mode);
    setWindowTitle(QStringLiteral("Model nr ") + QString::number(nr));
    // An unnamed slot gets no warning; the message is for a model that already has a name.
    if (!name.isEmpty())
        HBX.D->OK_Info(QStringLiteral(
            "<b>UWAGA</b><br> Jeśli zmienisz tryb pracy lub skasujesz nazwę<br> to wszystkie "
            "ustawienia modelu zostaną skasowane<br> do wartości domyślnych"));
}

void TMODEL_LIST_EDIT::SetMode(int mode) {
    if (QAbstractButton* b = tryb->button(mode))
        b->setChecked(true);
    else if (QAbstractButton* none = tryb->checkedButton()) {
        // A mode beyond the five shows none checked.
        tryb->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted around this call and restored at once.
        none->setChecked(false);
        tryb->setExclusive(true);
    }
}

bool TMODEL_LIST_EDIT::OK() {
    // checkedId is -1 when no button is checked. A stored mode 7, for example, has no button, so
    // leaving the choice untouched passes 7 on again instead of -1.
    const int mode = tryb->checkedId() >= 0 ? tryb->checkedId() : old_mode;
    K_ModelNameModeOK(MES_CFG_Set.masterini, section, nazwa->text(), opis->text(), mode, old_mode);
    done(THBX_Dialog::kAccepted);
    return true;
}
