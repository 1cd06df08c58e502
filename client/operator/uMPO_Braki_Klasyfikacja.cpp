/*
 * Collects defect quantities per defect code in one dialog, and turns a weight in grams into a
 * piece count in a second, smaller one. In the main dialog Setup makes one entry in rows per code,
 * and the row buttons do nothing but change that entry's spin box, whose signal runs Recalc to
 * keep suma and its label current. WeightClick opens the smaller dialog and copies its obraki into
 * the row. XiButton1Click turns rows into commands and leaves the outcome in Tag. The caller has
 * to set nrsv, mode and bdid before showing, because the first show runs Setup.
 */
#include "uMPO_Braki_Klasyfikacja.h"

#include "uHBXL_Vgrid.h"
#include "uMPO_Braki.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Slots count from 1. A number outside 1..kMaxSlots gives an empty name instead of reading outside
// cfg_sv.
QString MachineName(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

} // namespace

// ---- weight to pieces

TMPO_Braki_Klasyfikacja_bw::TMPO_Braki_Klasyfikacja_bw(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Braki_Klasyfikacja_bw"));
    setWindowTitle(slangf(QStringLiteral("Wagowo^L317")));
    resize(520, 260);
    auto* lay = new QVBoxLayout(this);
    Label_info = new QLabel(this);
    // Shows the phrase literally; by default QLabel would guess whether a text is rich text.
    Label_info->setTextFormat(Qt::PlainText);
    lay->addWidget(Label_info);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(slangf(QStringLiteral("Ilość braków w gramach^L485")), this));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMinimumHeight(44);
    row->addWidget(Edit2, 1);
    XiButton_gcalc = MPO_Button(this, "XiButton_gcalc", QStringLiteral("CALC"), 0, 44);
    XiButton_gx = MPO_Button(this, "XiButton_gx", QStringLiteral("X"), 0, 44);
    row->addWidget(XiButton_gcalc);
    row->addWidget(XiButton_gx);
    lay->addLayout(row);
    Label_wynik = new QLabel(this);
    Label_wynik->setObjectName(QStringLiteral("Label_wynik"));
    QFont f = Label_wynik->font();
    f.setPointSize(16);
    Label_wynik->setFont(f);
    lay->addWidget(Label_wynik);
    auto* btns = new QHBoxLayout;
    XiButton1 = MPO_Button(this, "XiButton1", slang(1), 0, 50);
    XiButton2 = MPO_Button(this, "XiButton2", slang(2), 0, 50);
    btns->addWidget(XiButton1);
    btns->addWidget(XiButton2);
    lay->addLayout(btns);
    // textChanged fires for typing and for setText alike, so the two buttons below recalculate
    // through GramsChanged without calling it.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { GramsChanged(); });
    connect(XiButton_gcalc, &QPushButton::clicked, this, [this] {
        // The calculator starts from the grams already entered, cut to a whole number: a parsed
        // 12.7 is handed over as 12. A result of 0 leaves the field as it was.
        const int32_t v = MPO_CalcInt(QString(), int32_t(MPO_ParseNumber(Edit2->text())));
        if (v != 0)
            Edit2->setText(QString::number(v));
    });
    // Writes a zero and does not clear the field, since GramsChanged returns at once on an empty
    // text and would leave obraki and its label untouched.
    connect(XiButton_gx, &QPushButton::clicked, this,
            [this] { Edit2->setText(QStringLiteral("0")); });
    connect(XiButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        // WeightClick looks at obraki and not at the dialog's result, so the count has to be
        // zeroed here for the row to keep its quantity.
        obraki = 0;
        reject();
    });
}

void TMPO_Braki_Klasyfikacja_bw::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Setup();
}

// Runs its body once, however often the dialog is shown. It fills gram, which GramsChanged needs
// for the conversion, so nrsv has to be set before.
void TMPO_Braki_Klasyfikacja_bw::Setup() {
    if (!first)
        return;
    first = false;
    obraki = 0;
    // An empty message means that the weight entry is offered. Otherwise the entry widgets are
    // hidden, the label gives the reason, and obraki stays 0, which WeightClick takes as no
    // change.
    const QString msg = MPO_WeightProblem(nrsv, false, gram);
    const bool weight = msg.isEmpty();
    Edit2->setVisible(weight);
    XiButton_gcalc->setVisible(weight);
    XiButton_gx->setVisible(weight);
    Label_info->setText(
        weight ? slang(425) + ": " + myStr.FormatFloat(QStringLiteral("0.00g"), gram) : msg);
    Label_wynik->setText(QStringLiteral("Wyliczona ilość braków: ") + QString::number(obraki));
}

void TMPO_Braki_Klasyfikacja_bw::GramsChanged() {
    if (Edit2->text().isEmpty())
        return;
    // The conversion may yield no value, so the result is tested before it is taken over into
    // obraki.
    if (auto pieces = MPO_GramsToPieces(MPO_ParseNumber(Edit2->text()), gram))
        obraki = *pieces;
    Label_wynik->setText(QStringLiteral("Wyliczona ilość braków: ") + QString::number(obraki));
}

// ---- classification

TMPO_Braki_Klasyfikacja::TMPO_Braki_Klasyfikacja(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Braki_Klasyfikacja"));
    setWindowTitle(slang(491));
    resize(900, 720);
    auto* lay = new QVBoxLayout(this);
    Label_title = new QLabel(this);
    Label_title->setTextFormat(Qt::PlainText);
    QFont tf = Label_title->font();
    tf.setPointSize(16);
    Label_title->setFont(tf);
    lay->addWidget(Label_title);
    SG1 = new QTableWidget(this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->horizontalHeader()->hide();
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(50);
    SG1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lay->addWidget(SG1, 1);
    Label_suma = new QLabel(this);
    Label_suma->setObjectName(QStringLiteral("Label_suma"));
    Label_suma->setFont(tf);
    lay->addWidget(Label_suma);
    lay->addWidget(new QLabel(slang(332), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(90);
    lay->addWidget(Memo1);
    auto* btns = new QHBoxLayout;
    XiButton1 = MPO_Button(this, "XiButton1", slang(1), 0, 50);
    XiButton2 = MPO_Button(this, "XiButton2", slang(2), 0, 50);
    btns->addWidget(XiButton1);
    btns->addWidget(XiButton2);
    lay->addLayout(btns);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    // Tag is what the caller reads after the dialog closes, so it is reset along with the
    // rejection.
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

void TMPO_Braki_Klasyfikacja::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Setup();
}

// Builds the grid once from the model of machine nrsv; a later show keeps the quantities already
// entered.
void TMPO_Braki_Klasyfikacja::Setup() {
    if (!first)
        return;
    first = false;
    const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(nrsv))];
    float gram = 0;
    // The weight check is asked only if the model allows weighing. The local gram is not used
    // further, as the weight dialog looks up its own.
    use_waga = m.braki.use_waga && MPO_WeightProblem(nrsv, true, gram).isEmpty();
    rows.clear();
    // A code of 0 marks an empty slot and gets no row: codes 5, 0, 7 become rows[0] and rows[1],
    // shown in grid rows 1 and 2. The vector is complete before the buttons are connected, because
    // they capture indexes into it.
    for (size_t j = 0; j < m.braki.kb_id.size(); ++j)
        if (m.braki.kb_id[j] != 0)
            rows.push_back(TRow{m.braki.kb_id[j], m.braki.kb_name[j], nullptr});
    SG1->setColumnCount(8);
    SG1->setRowCount(int(rows.size()) + 1);
    SG1->setColumnWidth(0, 320);
    SG1->setColumnWidth(1, 170);
    for (int c = 2; c <= 6; ++c)
        SG1->setColumnWidth(c, 70);
    SG1->setColumnHidden(7, true); // the defect code
    SG1->setColumnHidden(6, !use_waga);
    QFont big = SG1->font();
    big.setPointSize(22);
    sg_tools.Rcells(SG1, 0, 0, slang(448));
    sg_tools.Rcells(SG1, 1, 0, slang(315));
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = int(k) + 1;
        sg_tools.Rcells(SG1, 0, r, rows[k].name);
        SG1->item(r, 0)->setFont(big);
        sg_tools.Rints(SG1, 7, r, rows[k].code);
        auto* spin = new QSpinBox(SG1);
        // The spin box clamps what setValue gives it, so quantities from the calculator or the
        // weight dialog also end up within 0..99999999.
        spin->setRange(0, 99999999);
        spin->setFont(big);
        spin->setObjectName(QStringLiteral("qty%1").arg(r));
        SG1->setCellWidget(r, 1, spin);
        rows[k].qty = spin;
        // The one place that ties quantities to the total: each way of changing a spin box ends in
        // Recalc.
        connect(spin, &QSpinBox::valueChanged, this, [this] { Recalc(); });
        connect(sg_tools.AddButton(SG1, 2, r, QStringLiteral("CALC")), &QPushButton::clicked, this,
                [this, k] { CalcClick(k); });
        connect(sg_tools.AddButton(SG1, 3, r, QStringLiteral("+")), &QPushButton::clicked, this,
                [this, k] { PlusClick(k); });
        connect(sg_tools.AddButton(SG1, 4, r, QStringLiteral("-")), &QPushButton::clicked, this,
                [this, k] { MinusClick(k); });
        if (use_waga)
            connect(sg_tools.AddButton(SG1, 6, r, QStringLiteral("W")), &QPushButton::clicked, this,
                    [this, k] { WeightClick(k); });
    }
    Label_title->setText(slang(489) + ": " + MachineName(nrsv));
    SG1->setFocus();
    // No spin box has changed yet, so the total's label gets its first text from this call.
    Recalc();
}

// Adds in 64 bits and caps the result, as a long list can exceed 32 bits: 22 rows of 99999999 make
// 2199999978, and suma becomes 2147483647. Rows with a quantity are tinted on the way.
void TMPO_Braki_Klasyfikacja::Recalc() {
    int64_t total = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        // qty is null until Setup has given the row its editor; such a row counts as 0.
        const int v = rows[k].qty ? rows[k].qty->value() : 0;
        total += v;
        if (rows[k].qty)
            rows[k].qty->setStyleSheet(v != 0 ? QStringLiteral("background:#FFCECE") : QString());
    }
    suma = int32_t(std::min<int64_t>(total, INT32_MAX));
    Label_suma->setText(slang(490) + ": " + QString::number(suma));
}

void TMPO_Braki_Klasyfikacja::CalcClick(size_t k) {
    if (k >= rows.size())
        return;
    // Starts from the row's present quantity. A result of 0 changes nothing, so a row is brought
    // back to 0 by typing or with "-".
    const int32_t v = MPO_CalcInt(slang(489) + " " + rows[k].name, rows[k].qty->value());
    if (v != 0)
        rows[k].qty->setValue(v);
}

void TMPO_Braki_Klasyfikacja::PlusClick(size_t k) {
    if (k < rows.size())
        rows[k].qty->setValue(rows[k].qty->value() + 1);
}

void TMPO_Braki_Klasyfikacja::MinusClick(size_t k) {
    if (k < rows.size() && rows[k].qty->value() != 0)
        rows[k].qty->setValue(rows[k].qty->value() - 1);
}

void TMPO_Braki_Klasyfikacja::WeightClick(size_t k) {
    if (k >= rows.size())
        return;
    // The dialog is also a child of this one, but the unique_ptr deletes it at the end of this
    // call, so closed weight dialogs do not pile up. nrsv must be set before Modal, whose show
    // runs Setup.
    auto d = std::make_unique<TMPO_Braki_Klasyfikacja_bw>(this);
    d->nrsv = nrsv;
    MPO_Factory.Modal(d.get());
    if (d->obraki != 0)
        rows[k].qty->setValue(d->obraki);
}

// A total of 0 sends nothing, not even the text in Memo1, and closes as rejected with Tag 0.
void TMPO_Braki_Klasyfikacja::XiButton1Click() {
    Recalc();
    if (suma == 0) {
        Tag = 0;
        reject();
        return;
    }
    // Pairs of code and quantity in grid order, with the rows of quantity 0 included.
    std::vector<std::pair<int32_t, int32_t>> q;
    for (const TRow& r : rows)
        q.emplace_back(r.code, r.qty->value());
    for (const TMPO_Command& c : MPO_ClassifyCommands(nrsv, mode, bdid, q, Memo1->toPlainText()))
        MPO_Factory.Send(c);
    // BrakiDialog reports success by this value, so it is set after the commands have gone to
    // Send.
    Tag = 10;
    accept();
}
