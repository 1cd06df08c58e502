/*
 * Lists the consumable tools of one machine's tool group and sends a wear record for the chosen
 * one. Three free functions hold the rules (which group applies, the select with its bound values,
 * the command) and the dialog ties them to its widgets. nrsv must be set before the first show,
 * because that show works out gidd from it and reads the list. A change of the filter text reads
 * the list again, and a read or a move to another row redraws both photos. OK sends the command
 * and leaves Tag at 10; cancel leaves it at 0.
 */
#include "uMPO_Tool_Ex.h"

#include "thbxc_dataviewphoto.h"
#include "uHBXC_dataView.h"
#include "uMPO_Factory.h"

#include "thbx_vcl_ui.h"
#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

int32_t MPO_ToolExGroup(int32_t nrsv) {
    // The number indexes the arrays below directly, so it must lie in 1..kMaxSlots; outside that
    // the answer is 0, the same as for a model with no tool mode.
    if (nrsv < 1 || nrsv > kMaxSlots)
        return 0;
    switch (cfg_model[size_t(MPO_ModelOf(nrsv))].toolex.mode) {
    case 1:
        return LocalSVCFG[size_t(nrsv)].tex_id;
    case 2:
        return SVDataCrr[size_t(nrsv)].Task.toolex_lista;
    default:
        return 0;
    }
}

TMPO_ListQuery MPO_ToolExQuery(int32_t gidd, const QString& filter) {
    TMPO_ListQuery q;
    // TID is the id of the tool, while L.* brings the columns of the group line; OkClick sends
    // TID. The left join keeps a line whose tool row is missing, with empty name and symbol.
    q.sql = QStringLiteral("select L.* , D.name as tname, D.symbol as tsymbol, D.foto1 as f1, "
                           "D.foto2 as f2, D.id as TID from toolex_ix L\n"
                           "left join  toolex D on  d.id=l.idt\n"
                           "where l.idg=:idg");
    q.params.emplace_back(QStringLiteral("idg"), gidd);
    if (!filter.isEmpty()) {
        // The outer brackets keep the "or" inside the group condition: without them a match on the
        // symbol would bring in tools of other groups. :pname stands twice in the text but is
        // bound once, by name.
        q.sql += QStringLiteral("\nand (upper(D.name)  containing upper(:pname)  or "
                                "upper(D.symbol)  containing upper(:pname)) ");
        q.params.emplace_back(QStringLiteral("pname"), filter);
    }
    return q;
}

TMPO_Command MPO_ToolExCommand(int32_t nrsv, int32_t toolId, int reason, const QString& memo) {
    return TMPO_Command{nrsv, 50, toolId, memo, reason, 0, 0, true};
}

TMPO_Tool_Ex::TMPO_Tool_Ex(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Tool_Ex"));
    setWindowTitle(slangf(QStringLiteral("Zużycie / uszkodzenie narzędzia^L821")));
    resize(1100, 760);
    auto* lay = new QVBoxLayout(this);
    const TMPO_FilterLine filter = MPO_FilterLine(this);
    Edit1 = filter.edit;
    XiButton_x = filter.clear;
    lay->addLayout(filter.row);
    auto* middle = new QHBoxLayout;
    Panel_grid = new QWidget(this);
    Panel_grid->setObjectName(QStringLiteral("Panel_grid"));
    middle->addWidget(Panel_grid, 1);
    auto* photos = new QVBoxLayout;
    Panel_f1 = new QWidget(this);
    Panel_f2 = new QWidget(this);
    for (QWidget* p : {Panel_f1, Panel_f2}) {
        p->setFixedSize(193, 170);
        photos->addWidget(p);
    }
    photos->addStretch(1);
    middle->addLayout(photos);
    lay->addLayout(middle, 1);
    auto* reason = new QHBoxLayout;
    reason->addWidget(new QLabel(slangf(QStringLiteral("Przyczyna^L824")), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    THBX_VCLWidgets::AdvComboBoxStyle(ComboBox1);
    // The position in this list is the reason code, as OkClick sends currentIndex(): 0 for the
    // first entry, 1 for the second. Reordering the entries would change what is recorded.
    ComboBox1->addItems({slang(822), slang(823)});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setMinimumHeight(40);
    reason->addWidget(ComboBox1, 1);
    lay->addLayout(reason);
    lay->addWidget(new QLabel(slangf(QStringLiteral("Uwagi^L559")), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(80);
    lay->addWidget(Memo1);
    lay->addLayout(MPO_ButtonPair(this, XiButton1, "XiButton1", slangf(QStringLiteral("OK^L3")),
                                  XiButton2, "XiButton2", slangf(QStringLiteral("Anuluj^L4"))));

    DataO.Q_table = QStringLiteral("toolex_ix");
    DataO.Q_alias = QStringLiteral("T");
    DataO.DefaultSortField = QStringLiteral("tsymbol desc");
    // The column names must match the aliases in MPO_ToolExQuery.
    DataO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    DataO.AddString(QStringLiteral("tsymbol"), slangf(QStringLiteral("Symbol^L531")),
                    QStringLiteral("SLF"), 280, 40, 400);
    DataO.AddString(QStringLiteral("tname"), slangf(QStringLiteral("Nazwa^L508")),
                    QStringLiteral("SL"), 520, 40, 800);
    DV = MPO_ListView(Panel_grid, DataO);
    DV->OnDSAfterScroll = [this](TpFIBDataSet&) { RowChanged(); };
    DV->MakeView();
    // Both photos read data set 1 of the grid's own DSA, so they follow its current row; f1 and f2
    // are the select's aliases for foto1 and foto2.
    auto photo = [this](QWidget* panel, const char* field) {
        auto* f = new THBXC_DataViewPhoto(panel);
        f->DSA = &DV->DSA;
        f->dsa_nr = 1;
        f->ReadOnly = true;
        f->foto_table = QStringLiteral("toolex");
        f->foto_field = QString::fromLatin1(field);
        f->MakeView();
        return f;
    };
    Foto1 = photo(Panel_f1, "f1");
    Foto2 = photo(Panel_f2, "f2");

    // Connected last, since OpenList uses the grid and both photos.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { OpenList(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

// Defined here because the unique_ptr needs the full THBXC_DataViewSimple type, which the header
// only declares.
TMPO_Tool_Ex::~TMPO_Tool_Ex() = default;

void TMPO_Tool_Ex::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    // Done on the first show only: a later change of nrsv does not change the group of this
    // dialog.
    gidd = MPO_ToolExGroup(nrsv);
    OpenList();
}

bool TMPO_Tool_Ex::OpenList() {
    const TMPO_ListQuery q = MPO_ToolExQuery(gidd, Edit1->text());
    const bool ok = DV->Reload(q.sql, q.params);
    // Colour and photos are brought up to date after a failed read too, so they match what the
    // grid then holds.
    MPO_FilterColour(Edit1, RowCount());
    RowChanged();
    return ok;
}

int TMPO_Tool_Ex::RowCount() const {
    return DV->DSA.Rows(1) ? DV->DSA.Rows(1)->rowCount() : 0;
}

void TMPO_Tool_Ex::RowChanged() {
    Foto1->ViewImage(false, 0);
    Foto2->ViewImage(false, 0);
}

void TMPO_Tool_Ex::OkClick() {
    // Without a current row OK does nothing and the dialog stays open.
    if (RowCount() == 0 || DV->DSA.NoRecord(1))
        return;
    MPO_Factory.Send(MPO_ToolExCommand(nrsv, DV->DSA.FBNI(1, QStringLiteral("TID")),
                                       ComboBox1->currentIndex(), Memo1->toPlainText()));
    Tag = 10;
    accept();
}
