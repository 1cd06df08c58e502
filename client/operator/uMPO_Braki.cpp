/*
 * Takes a quantity of braki, typed directly or worked out from a weight in grams, and sends it
 * with a comment. Edit1 holds the quantity that is sent; the grams in Edit2 only feed it through
 * GramsChanged. The first showing runs Setup, which fetches the weight per piece and hides the
 * gram fields if there is none, so nrsv must be set before that.
 */
#include "uMPO_Braki.h"

#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>
#include <climits>

// Later checks overwrite earlier messages, so the last failing one is reported: with the option
// off and no task, the text is 487 rather than 488, and a model without p_gramatura gives 486 in
// any case. An empty answer means gram is above 0; otherwise gram is 0.
QString MPO_WeightProblem(int nrsv, bool needOption, float& gram) {
    const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(nrsv))];
    const bool sv = nrsv >= 1 && nrsv <= kMaxSlots;
    const TMesTaskRec none;
    const TMesTaskRec& t = sv ? SVDataCrr[size_t(nrsv)].Task : none;
    gram = 0;
    QString msg;
    if (needOption && !m.braki.use_waga)
        msg = slang(488);
    if (t.id == 0)
        msg = slang(487);
    // A gram weight of 0 is no gram weight: nothing to divide by.
    if (!m.task.p_gramatura || (t.id != 0 && !(t.gramatura > 0)))
        msg = slang(486);
    if (msg.isEmpty())
        gram = t.gramatura;
    return msg;
}

TMPO_Braki::TMPO_Braki(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Braki"));
    setWindowTitle(QStringLiteral("Dodaj braki"));
    resize(620, 460);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(slangf(QStringLiteral("BRAKI^L315")), this), 0, 0);
    Edit1 = new QSpinBox(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setRange(INT_MIN, INT_MAX); // corrections may be negative: no range of its own
    Edit1->setMinimumHeight(44);
    QFont f = Edit1->font();
    f.setPointSize(18);
    Edit1->setFont(f);
    grid->addWidget(Edit1, 0, 1);
    XiButton_p1 = MPO_Button(this, "XiButton_p1", QStringLiteral("+1"), 0, 44);
    XiButton_calc = MPO_Button(this, "XiButton_calc", QStringLiteral("CALC"), 0, 44);
    grid->addWidget(XiButton_p1, 0, 2);
    grid->addWidget(XiButton_calc, 0, 3);
    grid->addWidget(new QLabel(slangf(QStringLiteral("Wagowo^L317")), this), 1, 0);
    Label_info = new QLabel(this);
    Label_info->setObjectName(QStringLiteral("Label_info"));
    Label_info->setTextFormat(Qt::PlainText);
    grid->addWidget(Label_info, 1, 1, 1, 3);
    Label_gram = new QLabel(slangf(QStringLiteral("Ilość braków w gramach^L485")), this);
    grid->addWidget(Label_gram, 2, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMinimumHeight(44);
    Edit2->setFont(f);
    grid->addWidget(Edit2, 2, 1);
    XiButton_gcalc = MPO_Button(this, "XiButton_gcalc", QStringLiteral("CALC"), 0, 44);
    XiButton_gx = MPO_Button(this, "XiButton_gx", QStringLiteral("X"), 0, 44);
    grid->addWidget(XiButton_gcalc, 2, 2);
    grid->addWidget(XiButton_gx, 2, 3);
    lay->addLayout(grid);
    lay->addWidget(new QLabel(slangf(QStringLiteral("komentarz^L332")), this));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    lay->addWidget(Memo1, 1);
    auto* row = new QHBoxLayout;
    XiButton1 = MPO_Button(this, "XiButton1", slang(1), 0, 50);
    XiButton2 = MPO_Button(this, "XiButton2", slang(2), 0, 50);
    row->addWidget(XiButton1);
    row->addWidget(XiButton2);
    lay->addLayout(row);
    // The spin box steps within its range: at the largest quantity "+1" stays there.
    connect(XiButton_p1, &QPushButton::clicked, this, [this] { Edit1->stepBy(1); });
    connect(XiButton_calc, &QPushButton::clicked, this, [this] {
        // A result of 0 leaves the field as it is, so the calculator cannot be used to enter 0.
        const int32_t v = MPO_CalcInt(QString(), Edit1->value());
        if (v != 0)
            Edit1->setValue(v);
    });
    connect(XiButton_gcalc, &QPushButton::clicked, this, [this] {
        // The cast drops the fraction, so 12.7 grams open the calculator with 12.
        const int32_t v = MPO_CalcInt(QString(), int32_t(MPO_ParseNumber(Edit2->text())));
        if (v != 0)
            Edit2->setText(QString::number(v));
    });
    // Writes 0 instead of clearing the field, because GramsChanged ignores an empty text.
    connect(XiButton_gx, &QPushButton::clicked, this,
            [this] { Edit2->setText(QStringLiteral("0")); });
    // textChanged also fires on setText, unlike textEdited, so CALC and X reach the conversion as
    // typing does.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { GramsChanged(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

void TMPO_Braki::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Setup();
}

// Runs once per dialog, so showing it again keeps the figures entered and the weight read the
// first time.
void TMPO_Braki::Setup() {
    if (!first)
        return;
    first = false;
    Edit1->setValue(0);
    const QString msg = MPO_WeightProblem(nrsv, true, gram);
    // Without a usable weight the gram fields disappear and Label_info gives the reason in place
    // of the weight.
    const bool weight = msg.isEmpty();
    Label_gram->setVisible(weight);
    Edit2->setVisible(weight);
    XiButton_gcalc->setVisible(weight);
    XiButton_gx->setVisible(weight);
    Label_info->setText(
        weight ? slang(425) + ": " + myStr.FormatFloat(QStringLiteral("0.00g"), gram) : msg);
}

// A successful conversion overwrites a quantity typed by hand. An empty field or a failed
// conversion leaves the quantity alone.
void TMPO_Braki::GramsChanged() {
    if (Edit2->text().isEmpty())
        return;
    if (auto pieces = MPO_GramsToPieces(MPO_ParseNumber(Edit2->text()), gram))
        Edit1->setValue(*pieces);
}

// Only the quantity and comment are sent, not the grams. The dialog closes with Tag 10 even if
// MPO_DefectCommand yields no command, so the caller cannot take Tag as proof of sending.
void TMPO_Braki::XiButton1Click() {
    if (auto c = MPO_DefectCommand(nrsv, mode, bdid, ccode, Edit1->value(), Memo1->toPlainText()))
        MPO_Factory.Send(*c);
    Tag = 10;
    accept();
}
