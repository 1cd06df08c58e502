/*
 * Runs three dialogs: an editor for one assistant section of the configuration, a calculator that
 * turns pulses per kWh into an energy factor, and a picker of assistants. The editor's owner sets
 * nr and calls Build, which creates the rows from the key table, binds them to sOB, loads them and
 * lights the matching group. The supervisor number stays outside that binding, in asv, so Build
 * reads it and OK writes it separately. The calculator hands back its factor through a field, the
 * picker its number through the dialog result.
 */
#include "uAsystent_edit.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uK_SVRules.h"
#include "uK_tools_ui.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uNADZORCA_Keys.h"
#include "uk_wf.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* const kGroupCaptions[6] = {"",
                                       "dla liczenia braków ",
                                       "dla liczenia energii",
                                       "dla liczenia produktu",
                                       "dla rejestracj zdarzeń on/off",
                                       "dla sterowanie ststusem"};

QString FrameStyle(bool lit) {
    // 10944511 is 00BBGGRR: a light yellow.
    return lit ? QStringLiteral("QGroupBox { background-color: #FFFFA6; }")
               : QStringLiteral("QGroupBox { background-color: #E0E0E0; }");
}

} // namespace

TAsystent_edit::TAsystent_edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAsystent_edit"));
    setWindowTitle(QStringLiteral("Asystent"));
}

TAsystent_edit::~TAsystent_edit() = default;

TSEditValue TAsystent_edit::Value(const char* key) const {
    return K_BoundValue(*sOB, QLatin1String(key));
}

void TAsystent_edit::SetValue(const char* key, const std::function<void(TSEditValue&)>& f) {
    K_SetBound(*sOB, QLatin1String(key), f);
}

// Call it once, after nr is set, because the section name is formed here: prefix AS and nr 7 give
// AS7. The widgets come first, then the binding, then the loading, since sOB fills controls that
// must already exist.
void TAsystent_edit::Build() {
    auto* root = new QVBoxLayout(this);
    auto* general = new QWidget(this);
    auto* gl = new QVBoxLayout(general);
    root->addWidget(general);
    auto* svRow = new QHBoxLayout;
    svRow->addWidget(new QLabel(QStringLiteral("Nadzorca"), this));
    MultiEdit_sv = new QLineEdit(this);
    MultiEdit_sv->setObjectName(QStringLiteral("MultiEdit_sv"));
    MultiEdit_sv->setReadOnly(true);
    svRow->addWidget(MultiEdit_sv, 1);
    auto* svPick = new QPushButton(QStringLiteral("..."), this);
    connect(svPick, &QPushButton::clicked, this, [this] { WybierzSV(); });
    svRow->addWidget(svPick);
    gl->addLayout(svRow);
    svLabel = new QLabel(this);
    gl->addWidget(svLabel);
    // The five option groups stand three and two a row, so the window fits a 1920 x 1080
    // screen with its buttons.
    auto* opts = new QGridLayout;
    root->addLayout(opts);
    // Slot 0 of groups stays null. Integer division and remainder give the place: group 3 lands in
    // row 0, column 2, and group 4 in row 1, column 0.
    for (int g = 1; g <= 5; ++g) {
        groups[size_t(g)] = new QGroupBox(QString::fromUtf8(kGroupCaptions[g]), this);
        new QVBoxLayout(groups[size_t(g)]);
        opts->addWidget(groups[size_t(g)], (g - 1) / 3, (g - 1) % 3);
    }

    sOB = std::make_unique<TSetsEditOB>();
    // A change reported before the status label exists does no harm: Highlight then returns at
    // once.
    sOB->change_event = [this] { Highlight(); };
    sOB->section = prefix + QString::number(nr);
    sOB->data_edit_typ = 3;
    K_BindKeys(*sOB, K_ASKeys(), 1, int(K_ASKeys().size()), [&](const TModelKey& k) {
        QWidget* page = k.page == 0 ? general : groups[size_t(k.page)];
        TKBoundRow* row = K_MakeRow(k, page);
        page->layout()->addWidget(row);
        if (k.page != 0) {
            // In a group the captions take their own widths, and a message text without a
            // caption has room for a message.
            row->caption->setMinimumWidth(0);
            if (k.kind == TSEditKind::Text)
                row->control->setMinimumWidth(200);
        }
        // A row's picker button stands beside its control, before the row's stretch.
        auto beside = [row](QPushButton* b) {
            auto* l = static_cast<QBoxLayout*>(row->layout());
            l->insertWidget(l->count() - 1, b);
        };
        if (k.key == QLatin1String("ing")) {
            auto* b = new QPushButton(QStringLiteral("..."), row);
            connect(b, &QPushButton::clicked, this, [this] { WybierzWe(); });
            beside(b);
        } else if (k.key == QLatin1String("bknr")) {
            auto* b = new QPushButton(QStringLiteral("ID"), row);
            connect(b, &QPushButton::clicked, this, [this] { KategoriaID(); });
            beside(b);
        } else if (k.key == QLatin1String("kwhp")) {
            auto* b = new QPushButton(QStringLiteral("CALC"), row);
            connect(b, &QPushButton::clicked, this, [this] { Calc(); });
            beside(b);
        }
        return row->adapter;
    });
    auto* note = new QLabel(
        QStringLiteral("uwaga – ustawione wejście nadzorcy musi być wejściem wirtualnym (65-111)"),
        groups[2]);
    note->setWordWrap(true);
    groups[2]->layout()->addWidget(note);
    statusLabel = new QLabel(groups[5]);
    groups[5]->layout()->addWidget(statusLabel);
    // Runs after the rows, the note and the status label are in place, so the stretch pushes them
    // up and the help button ends at the bottom. Help pages are 61 for group 1 to 65 for group 5.
    for (int g = 1; g <= 5; ++g) {
        auto* gl5 = static_cast<QVBoxLayout*>(groups[size_t(g)]->layout());
        gl5->addStretch(1);
        auto* help = new QPushButton(QStringLiteral("?"), groups[size_t(g)]);
        help->setFixedWidth(30);
        connect(help, &QPushButton::clicked, this, [g] { HBX.D->FHelpShow(60 + g); });
        gl5->addWidget(help, 0, Qt::AlignRight);
    }
    // "Anuluj" answers 10 as well: the assistants page reloads after every close.
    K_OKCancel(
        this, root, [this] { OK(); }, THBX_Dialog::kAccepted);

    // SetSV already calls Highlight, but at that point the bound keys are not yet loaded; the call
    // after SetObiectsFromMasterini lights the group for the stored mode. A section without asv
    // reads as 0, no supervisor.
    sOB->ConfigureObiects();
    SetSV(MES_CFG_Set.masterini.ReadInteger(sOB->section, QStringLiteral("asv"), 0));
    sOB->SetObiectsFromMasterini();
    Highlight();
}

// Numbers outside 1 to kMaxSlots become 0, which stands for no supervisor, and cfg_sv is then not
// read. K_ASSVLabel gives the label text and also fills in_nr, so leaving that call out would make
// OK judge the input of the previous supervisor.
void TAsystent_edit::SetSV(int32_t nrsv) {
    asv = nrsv >= 1 && nrsv <= kMaxSlots ? nrsv : 0;
    MultiEdit_sv->setText(
        asv ? QString::number(asv) + QStringLiteral("  ") + cfg_sv[size_t(asv)].nazwa : QString());
    svLabel->setText(K_ASSVLabel(asv, &in_nr));
    if (sOB)
        Highlight();
}

// Returns until Build has made the status label. The frame is chosen from the mode now in the
// editor, saved or not; a group number outside 1 to 5 leaves the five frames grey.
void TAsystent_edit::Highlight() {
    if (!statusLabel)
        return;
    const int lit = K_ASGroupOf(Value("mode").index);
    for (int g = 1; g <= 5; ++g) {
        groups[size_t(g)]->setStyleSheet(FrameStyle(g == lit));
        groups[size_t(g)]->setProperty("lit", g == lit);
    }
    statusLabel->setText(K_ASStatusLabel(asv, Value("ssnr").number));
}

void TAsystent_edit::WybierzSV() {
    const int32_t n = TK_WF.GetSVId(1, 0);
    if (n != 0)
        SetSV(n);
}

// The picker gets ingk as it stands in the editor, which may differ from the saved value. A result
// of 0 keeps the old ing.
void TAsystent_edit::WybierzWe() {
    const int32_t in = TK_WF.GKIN_Input(nr, Value("ingk").number);
    if (in != 0)
        SetValue("ing", [in](TSEditValue& v) { v.number = in; });
}

void TAsystent_edit::KategoriaID() {
    const int32_t id = sOB->GetKBId();
    if (id != 0)
        SetValue("bknr", [id](TSEditValue& v) { v.number = id; });
}

void TAsystent_edit::Calc() {
    TAsystent_edit_calc c(this);
    if (c.exec() == THBX_Dialog::kAccepted)
        SetValue("kwhp", [&c](TSEditValue& v) { v.real = c.factor; });
}

// Tests the kWh rule before writing, so a refusal leaves the configuration text as it was. Returns
// true just when the section is saved and the dialog closed; on false the dialog stays open with
// the user's entries.
bool TAsystent_edit::OK() {
    if (K_ASKwhRuleBroken(Value("mode").index, Value("kwinuse").checked, in_nr)) {
        HBX.D->OK_Stop(QStringLiteral("załączono sterowanie wejściem nadzorcy podczas poboru "
                                      "prądu<br>ale wejście nadzorcy nie jest wejściem "
                                      "wirtualnym  "));
        return false;
    }
    // Must be taken before asv is written. If SaveObiectsToMasterini fails, the text already holds
    // the new asv, and restoring this copy takes it back out.
    const QStringList before = MES_CFG_Set.mastermap;
    TMesIni& ini = MES_CFG_Set.masterini;
    // No supervisor means no key: Build reads a missing asv as 0, so the two states match on the
    // next opening.
    if (asv != 0)
        ini.WriteInteger(sOB->section, QStringLiteral("asv"), asv);
    else
        ini.DeleteKey(sOB->section, QStringLiteral("asv"));
    if (!sOB->SaveObiectsToMasterini()) {
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before);
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       sOB->LastError().toHtmlEscaped());
        return false;
    }
    done(THBX_Dialog::kAccepted);
    return true;
}

// ---------------------------------------------------------------------------------------------

TAsystent_edit_calc::TAsystent_edit_calc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAsystent_edit_calc"));
    setWindowTitle(QStringLiteral("Kalkulator podzielnika"));
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    spin = new QSpinBox(this);
    spin->setRange(0, 1000000);
    spin->setValue(800);
    row->addWidget(spin);
    row->addWidget(new QLabel(QStringLiteral("impulsow / kwh"), this));
    root->addLayout(row);
    div4 = new QCheckBox(QStringLiteral("Wejscie logiczne (podzial przez 4)"), this);
    root->addWidget(div4);
    result = new QLabel(this);
    root->addWidget(result);
    connect(spin, &QSpinBox::valueChanged, this, [this] { Recalc(); });
    connect(div4, &QCheckBox::toggled, this, [this] { Recalc(); });
    K_OKCancel(this, root, [this] { done(THBX_Dialog::kAccepted); });
    // The signals are connected after 800 was set, so this call gives factor its first value;
    // without it OK on an untouched window would return 0.
    Recalc();
}

// An empty field has no number to work from, so factor and the shown result keep their last
// values.
void TAsystent_edit_calc::Recalc() {
    if (spin->text().isEmpty())
        return;
    factor = K_KwhFactor(spin->value(), div4->isChecked());
    result->setText(K_KwhFactorText(factor));
}

// ---------------------------------------------------------------------------------------------

TAsystent_Get::TAsystent_Get(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAsystent_Get"));
    setWindowTitle(QStringLiteral("Asystenci"));
    resize(620, 560);
    auto* root = new QVBoxLayout(this);
    sg1 = K_RowGrid(this, 1, {40, 200, 200, 160});
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        sg1->setCurrentCell(r, 0);
        Wybierz();
    });
    root->addWidget(sg1, 1);
    K_OKCancel(this, root, [this] { Wybierz(); });
}

// The constructor puts no assistants in the grid, so this must run before the window is of use.
// Grid row 0 holds the heads, and rows[i] goes to grid row i + 1.
void TAsystent_Get::BuildForm() {
    const std::vector<TKASPickRow> rows = K_ASPickRows();
    sg1->clearContents();
    sg1->setRowCount(int(rows.size()) + 1);
    K_GridHeads(sg1, {"Nr", "Asystent", "Nadzorca", "Funkcja"});
    for (int i = 0; i < int(rows.size()); ++i) {
        const TKASPickRow& r = rows[size_t(i)];
        sg1->setItem(i + 1, 0, new QTableWidgetItem(QString::number(r.nr)));
        sg1->setItem(i + 1, 1, new QTableWidgetItem(r.name));
        sg1->setItem(i + 1, 2, new QTableWidgetItem(r.svName));
        sg1->setItem(i + 1, 3, new QTableWidgetItem(r.typ));
    }
    sg1->setCurrentCell(rows.empty() ? 0 : 1, 0);
}

int32_t TAsystent_Get::Current() const {
    return K_CurrentNumber(sg1);
}

// The number itself is the dialog result: choosing assistant 1 makes exec() return 1, the same as
// QDialog::Accepted, so callers must read the result as a number and not as a yes or no.
void TAsystent_Get::Wybierz() {
    done(Current());
}
