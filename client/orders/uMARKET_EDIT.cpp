/*
 * Builds the form for one row of MARKETS, binds its editors to the table's columns and writes the
 * row back. The constructor only creates widgets. BuildForm then creates DIE, which ties each
 * editor to a column, and loads the row of idd unless the mode is 0. OK hands DIE to
 * TASK_StoreRecord and reports through idd_out and Tag. The caller therefore sets mode and idd
 * first, calls BuildForm, shows the dialog and reads the two results afterwards.
 */
#include "uMARKET_EDIT.h"

#include "uTASK_Forms.h"
#include "uTASK_Rules.h"

#include "UMultiEdit.h"
#include "thbxc_dbinsertedit.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace {

TMultiEdit* Editor(QWidget* parent, const QString& name, TMultiEditTyp kind, int width) {
    return TASK_Editor(parent, name, kind, width);
}

} // namespace

TMARKET_EDIT::TMARKET_EDIT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMARKET_EDIT"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    MultiEdit_nazwa = Editor(this, QStringLiteral("MultiEdit_nazwa"), meString, 360);
    MultiEdit_nazwa->Setdbi_notnull(true);
    MultiEdit_grupa = Editor(this, QStringLiteral("MultiEdit_grupa"), meString, 360);
    MultiEdit_grupa->SetMeButton(true);
    top->addWidget(new QLabel(QStringLiteral("Nazwa"), this), 0, 0);
    top->addWidget(MultiEdit_nazwa, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Grupa"), this), 1, 0);
    top->addWidget(MultiEdit_grupa, 1, 1);
    root->addLayout(top);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("ilość"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("alarm"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("na cykl"), this), 0, 4);
    // n is both the grid row and the array index. Row 0 holds the column headings, and element 0
    // of the four arrays stays null, so loops over them must start at 1.
    for (int n = 1; n <= kComponents; ++n) {
        g->addWidget(new QLabel(QStringLiteral("Komponent %1").arg(n), this), n, 0);
        kname[size_t(n)] = Editor(this, QStringLiteral("k%1name").arg(n), meString, 260);
        kstart[size_t(n)] = Editor(this, QStringLiteral("k%1start").arg(n), meInteger, 80);
        kalarm[size_t(n)] = Editor(this, QStringLiteral("k%1a").arg(n), meInteger, 80);
        kcycle[size_t(n)] = Editor(this, QStringLiteral("k%1p").arg(n), meInteger, 80);
        g->addWidget(kname[size_t(n)], n, 1);
        g->addWidget(kstart[size_t(n)], n, 2);
        g->addWidget(kalarm[size_t(n)], n, 3);
        g->addWidget(kcycle[size_t(n)], n, 4);
    }
    root->addLayout(g);
    auto* note = new QLabel(QStringLiteral("<b>Zero</b><br>to - krotność "), this);
    note->setTextFormat(Qt::RichText);
    root->addWidget(note);
    auto* bar = new QHBoxLayout;
    Button_ok = TASK_Button(this, "Button_ok", QStringLiteral("OK"));
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"));
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        idd_out = 0;
        Tag = 0;
        reject();
    });
}

TMARKET_EDIT::~TMARKET_EDIT() = default;

// mode and idd are copied into DIE here, so both must be set before the call; a later change of
// idd does not reach DIE.
void TMARKET_EDIT::BuildForm() {
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = QStringLiteral("MARKETS");
    DIE->AddME(MultiEdit_nazwa, QStringLiteral("name"), QStringLiteral("Nazwa"), QString());
    // The select below returns the dictionary text under the alias grupa, the name bound here,
    // while id_g is the column that holds the dictionary id. Renaming the alias means changing
    // both places.
    DIE->AddME_join_withDict(MultiEdit_grupa, QStringLiteral("grupa"), QStringLiteral("id_g"),
                             QStringLiteral("Grupa"), 10);
    for (int n = 1; n <= kComponents; ++n) {
        // The column names are built from the number: for n = 3 they are k3name, k3start, k3a and
        // k3p.
        const QString k = QStringLiteral("k%1").arg(n);
        DIE->AddME(kname[size_t(n)], k + QStringLiteral("name"),
                   QStringLiteral("Komponent ") + QString::number(n), QString());
        DIE->AddME(kstart[size_t(n)], k + QStringLiteral("start"), QStringLiteral("ilość"),
                   QString());
        DIE->AddME(kalarm[size_t(n)], k + QStringLiteral("a"), QStringLiteral("alarm"), QString());
        DIE->AddME(kcycle[size_t(n)], k + QStringLiteral("p"), QStringLiteral("na cykl"),
                   QString());
    }
    if (mode == 0) {
        setWindowTitle(QStringLiteral("dodaj market"));
        return;
    }
    setWindowTitle(QStringLiteral("edytuj market"));
    // The left join keeps a market without a group in the result; an inner join would return no
    // row for it and the editors would stay unfilled.
    const TFIBError e = FIB_Execute(
        DIE->DS.get(),
        TFIBStatement::Named(QStringLiteral("select M.*, s1.fraza as grupa from MARKETS M left "
                                            "join zq_dict S1 on s1.id = M.id_g  where M.id=:id"),
                             {{QStringLiteral("id"), idd}}));
    if (TASK_Check(e))
        DIE->GetData(true);
}

bool TMARKET_EDIT::OK() {
    // Without BuildForm there is no DIE to store through, so the dialog just stays open.
    if (!DIE)
        return false;
    // The alarms that follow from the starts are put into the editors only for the write that
    // stores them: an OK refused for a missing name derives nothing, and a write the database
    // refuses gives the typed alarms back, so a start changed before the next OK gives its own.
    std::array<QString, kComponents + 1> typed;
    // Tells whether the callback ran. If the store is refused before it, typed still holds empty
    // strings, and restoring from it would wipe the alarms on screen.
    bool derived = false;
    const int32_t id = TASK_StoreRecord(*DIE, mode, [this, &typed, &derived] {
        derived = true;
        for (int n = 1; n <= kComponents; ++n) {
            // The text is kept, not the number, so a restored editor shows exactly what was typed,
            // an empty field included.
            typed[size_t(n)] = kalarm[size_t(n)]->Fedit->text();
            kalarm[size_t(n)]->SetvInt(MARKET_AlarmDefault(
                kname[size_t(n)]->vString(), kstart[size_t(n)]->vInt(), kalarm[size_t(n)]->vInt()));
        }
    });
    if (id == 0) {
        if (derived)
            for (int n = 1; n <= kComponents; ++n)
                kalarm[size_t(n)]->Fedit->setText(typed[size_t(n)]);
        return false;
    }
    // Both results are set before accept(), so they are ready for whoever reacts to the dialog's
    // end.
    idd_out = id;
    Tag = 10;
    accept();
    return true;
}
