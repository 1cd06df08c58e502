/*
 * Builds a form for an order typed in by hand, stores the order and asks the station to start it.
 * BuildForm needs nrsv set beforehand, because the machine's model decides which fields show, and
 * it must run before the other methods, which use the widgets it creates. ToolClick can prefill
 * some values from a chosen tool. On confirmation XiButton1Click checks the form, Record gathers
 * it, store returns the new id and that id becomes the command. Tag ends as 10 after a send and 0
 * after the cancel button.
 */
#include "uMPO_Task_Manual.h"

#include "thbxspin.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"
#include "uTOOL_Factory.h"

#include "platform/clock.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Id 0 means the insert failed. The error text stays empty when there is no query object to ask,
// and XiButton1Click then shows its own sentence.
int32_t StoreThroughMesDbc(const TMesTaskRec& rec, QString& error) {
    const int32_t id = MesDbc.InsertTaskIntoTW(rec, 1);
    if (id == 0)
        error = MesDbc.IBQ ? MesDbc.IBQ->LastError().text : QString();
    return id;
}

// Hands the new line edit back through the reference edit, so the caller's member is set as the
// panel is made. Qt parentage owns both.
QWidget* TextPanel(QWidget* parent, const char* name, const QString& caption, QLineEdit*& edit,
                   int maxLen, bool upper) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    auto* lay = new QHBoxLayout(p);
    lay->setContentsMargins(4, 2, 4, 2);
    auto* l = new QLabel(caption, p);
    l->setMinimumWidth(200);
    lay->addWidget(l);
    edit = new QLineEdit(p);
    edit->setMaxLength(maxLen);
    edit->setMinimumWidth(320);
    if (upper) {
        QLineEdit* e = edit;
        // textEdited fires for typing but not for setText, so the handler does not call itself.
        // setText moves the cursor to the end, hence the restore: typing b between A and C leaves
        // the cursor at 2, not 3.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    }
    lay->addWidget(edit, 1);
    return p;
}

} // namespace

// The form is not built here, as nrsv is not known yet. store can be replaced to keep the order
// elsewhere.
TMPO_Task_Manual::TMPO_Task_Manual(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Task_Manual"));
    store = StoreThroughMesDbc;
}

void TMPO_Task_Manual::BuildForm() {
    setWindowTitle(slangf(QStringLiteral("Parametry zlecenia^L437")));
    const TCFGModel& m = cfg_model[size_t(MPO_ModelOf(nrsv))];
    // The range is tested before cfg_sv is indexed; a machine number outside it just hides the
    // target field.
    const bool target = nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_task_target;
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(TextPanel(this, "Panel_nazwa", slangf(QStringLiteral("Zlecenie^L504")),
                             Edit_nazwa, 80, true));
    lay->addWidget(TextPanel(this, "Panel_product", slangf(QStringLiteral("produkt^L414")),
                             Edit_product, 80, true));
    auto* dp = new QWidget(this);
    dp->setObjectName(QStringLiteral("Panel_opis"));
    auto* dl = new QHBoxLayout(dp);
    dl->setContentsMargins(4, 2, 4, 2);
    auto* dlab = new QLabel(slangf(QStringLiteral("krótki opis^L515")), dp);
    dlab->setMinimumWidth(200);
    dl->addWidget(dlab);
    Memo1 = new QPlainTextEdit(dp);
    Memo1->setMaximumHeight(70);
    dl->addWidget(Memo1, 1);
    MPO_LimitMemo(Memo1, 198);
    lay->addWidget(dp);
    Panel_tool = TextPanel(this, "Panel_tool", slangf(QStringLiteral("narzędzie^L511")), Edit_tool,
                           200, false);
    // The tool comes only from the picker, so the name shown and tool_id cannot drift apart
    // through typing.
    Edit_tool->setReadOnly(true);
    XiButton_tool = MPO_Button(Panel_tool, "XiButton_tool", QStringLiteral("..."), 0, 30);
    Panel_tool->layout()->addWidget(XiButton_tool);
    connect(XiButton_tool, &QPushButton::clicked, this, [this] { ToolClick(); });
    lay->addWidget(Panel_tool);
    // Makes one number panel and sets both members through references. All panels are created
    // whatever the model, and the unused ones are hidden further down, so Record can read each
    // spin without a null check.
    auto spin = [&](QWidget*& panel, THBXSpin*& s, const char* name, const char* caption,
                    bool asFloat, int prec, double start, const QString& units) {
        const TMPO_SpinPanel sp = MPO_Spin(this, name, slangf(QString::fromUtf8(caption)), 1,
                                           asFloat, prec, start, units);
        panel = sp.panel;
        s = sp.spin;
        lay->addWidget(panel);
    };
    spin(Panel_target, sTarget, "Panel_target", "ilość zamówiona^L420", false, 0, 0, QString());
    spin(Panel_kr, sKr, "Panel_kr", "krotnosc^L422", true, m.cykl.krotnosc_precyzja, 1, QString());
    spin(Panel_op, sOp, "Panel_op", "operacje^L421", false, 0, 1, QString());
    spin(Panel_optkr, sOptKr, "Panel_optkr", "optymalna krotność^L428", false, 0, 1, QString());
    spin(Panel_occ, sOcc, "Panel_occ", "czas cyklu^L423", true, 2, 1, QString());
    spin(Panel_pakiet, sPakiet, "Panel_pakiet", "w opakowaniu^L424", false, 0, 0, QString());
    spin(Panel_gram, sGram, "Panel_gram", "gramatura^L425", true, 2, 0, QString());
    spin(Panel_opt_p, sOptP, "Panel_opt_p", "czas przezbrajania^L426", false, 0, 60,
         QStringLiteral("min."));
    spin(Panel_opt_u, sOptU, "Panel_opt_u", "czas ustawiania^L427", false, 0, 60,
         QStringLiteral("min."));
    Panel_detal = TextPanel(this, "Panel_detal", m.task.p_nr_detalu_name, Edit_detal, 50, false);
    Panel_code = TextPanel(this, "Panel_code", m.task.p_nr_code_name, Edit_code, 50, false);
    lay->addWidget(Panel_detal);
    lay->addWidget(Panel_code);
    // Hiding a panel does not take its value out of the order: a hidden setup time is still stored
    // with its starting 60, a hidden target with 0.
    Panel_tool->setVisible(m.task.tool);
    Panel_target->setVisible(target);
    Panel_kr->setVisible(m.task.p_krotnosc);
    Panel_op->setVisible(m.cykl.operacja_mode == 2);
    Panel_optkr->setVisible(m.task.p_optkrotnosc);
    Panel_occ->setVisible(m.task.p_occ);
    Panel_pakiet->setVisible(m.task.p_pakiet);
    Panel_gram->setVisible(m.task.p_gramatura);
    Panel_opt_p->setVisible(m.oee.modep == 3);
    Panel_opt_u->setVisible(m.oee.modeu == 3);
    Panel_detal->setVisible(m.task.p_nr_detalu);
    Panel_code->setVisible(m.task.p_nr_code);
    auto* row = new QHBoxLayout;
    XiButton1 = MPO_Button(this, "XiButton1", slang(1), 0, 50);
    XiButton2 = MPO_Button(this, "XiButton2", slang(2), 0, 50);
    row->addWidget(XiButton1);
    row->addWidget(XiButton2);
    lay->addLayout(row);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    // Comes after the hiding, so the window shrinks to the fields that remain.
    adjustSize();
}

// Reads hidden fields as well as shown ones and needs the widgets from BuildForm. The planned end
// is counted from the clock at the moment of the call, not from the opening of the form.
TMesTaskRec TMPO_Task_Manual::Record() const {
    TMesTaskRec r;
    r.sv = nrsv;
    r.nazwa = Edit_nazwa->text();
    r.plan_end_time = plat::Clock().Now() + 5;
    r.product_name = Edit_product->text();
    // The product is given by its typed name alone, without a record id.
    r.product_id = 0;
    r.product_mode = 0;
    r.snote = Memo1->toPlainText().left(999);
    r.tool_id = tool_id;
    r.target = sTarget->valueInt();
    r.krotnosc = float(sKr->valueFloat());
    r.operacje = sOp->valueInt();
    r.occ = float(sOcc->valueFloat());
    r.pakiet = float(sPakiet->valueFloat());
    r.gramatura = float(sGram->valueFloat());
    r.opt_p = sOptP->valueInt();
    r.opt_u = sOptU->valueInt();
    r.opt_kr = sOptKr->valueInt();
    r.owyd = 0;
    r.detal_nr = Edit_detal->text();
    r.program_nr = Edit_code->text();
    r.technologia.clear();
    return r;
}

void TMPO_Task_Manual::ToolClick() {
    if (!ToolFactory.get_tool(0))
        return;
    // Refers to the factory's own result, so it is used at once and not kept.
    const TMesTaskRec& t = ToolFactory.retData;
    tool_id = t.tool_id;
    Edit_tool->setText(t.tool_name);
    // A 0 in the tool leaves the form's value alone. A tool with krotnosc 4 and occ 0 sets the
    // first and keeps the cycle time already entered. Hidden fields are filled too, and so reach
    // the order.
    if (t.krotnosc != 0)
        sKr->setValueFloat(t.krotnosc);
    if (t.occ != 0)
        sOcc->setValueFloat(t.occ);
    if (t.opt_kr != 0)
        sOptKr->setValueInt(t.opt_kr);
}

void TMPO_Task_Manual::XiButton1Click() {
    QString msg;
    // Only shown fields are checked; a hidden target is 0 and would otherwise block every order.
    // isVisibleTo asks about the panel relative to the dialog, so the answer does not depend on
    // the dialog being on screen. Both messages are collected before the warning, and the form
    // stays open with its values.
    if (Panel_target->isVisibleTo(this) && sTarget->valueInt() == 0)
        msg += slang(493);
    if (Panel_kr->isVisibleTo(this) && sKr->valueFloat() == 0)
        msg += slang(494);
    if (!msg.isEmpty()) {
        if (HBX.D)
            HBX.D->OK_Warning(msg);
        return;
    }
    QString error;
    // Storing comes first because the command carries the id it returns. An empty store counts as
    // a failure with id 0, for which MPO_TaskManualCommand gives no command.
    const int32_t id = store ? store(Record(), error) : 0;
    const auto c = MPO_TaskManualCommand(nrsv, id);
    if (!c) {
        // Nothing stored: no id to start, so nothing is sent and the operator sees why.
        if (HBX.D)
            HBX.D->OK_Warning(error.isEmpty() ? QStringLiteral("Zlecenie nie zostało zapisane")
                                              : error.toHtmlEscaped());
        return;
    }
    // Reached only with a stored order; Tag is set before accept so it is in place when the dialog
    // closes.
    MPO_Factory.Send(*c);
    Tag = 10;
    accept();
}
