/*
 * Collects the data for a run of new supervisors and writes them into the configuration in one go.
 * Series gathers the form into a TKSeries, K_SeriesPlan turns that into slots or an error text,
 * K_SeriesWrite puts the run into the configuration in memory and SaveConfig stores it. Model and
 * icon come from the fields kept by SetModel and SetIcon, not from the widgets. A refusal or a
 * failed save leaves the window open with its input.
 */
#include "uNADZORCA_SERIA.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_SVRules.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_G.h"
#include "uk_wf.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// The range goes in before the value because a QSpinBox clamps a value to its current range, which
// starts as 0..99.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

} // namespace

TNADZORCA_SERIA::TNADZORCA_SERIA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TNADZORCA_SERIA"));
    setWindowTitle(QStringLiteral("Seryjne dodawanie nadzorców (maszyn)"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* modelRow = new QHBoxLayout;
    MultiEdit_model = new QLineEdit(this);
    MultiEdit_model->setReadOnly(true);
    auto* pick = new QPushButton(QStringLiteral("..."), this);
    connect(pick, &QPushButton::clicked, this, [this] {
        // A result of 0 from the picker keeps the model chosen earlier.
        const int32_t m = TK_WF.lista_modeli_get();
        if (m != 0)
            SetModel(m);
    });
    modelRow->addWidget(MultiEdit_model, 1);
    modelRow->addWidget(pick);
    form->addRow(QStringLiteral("Model"), modelRow);
    // The ranges bound each field alone, not the run as a whole: a start of kMaxSlots with a count
    // of 2 can be entered and reaches K_SeriesPlan as it stands.
    SpinEdit_start = Spin(this, "SpinEdit_start", 1, kMaxSlots, 1);
    SpinEdit_step = Spin(this, "SpinEdit_step", 1, kMaxSlots, 2);
    SpinEdit_in = Spin(this, "SpinEdit_in", 1, 64, 1);
    SpinEdit_kin = Spin(this, "SpinEdit_kin", 1, kMaxConcentrators, 1);
    SpinEdit_idx = Spin(this, "SpinEdit_idx", 0, 511, 1);
    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    form->addRow(QStringLiteral("Pierwszy nadzorca"), SpinEdit_start);
    form->addRow(QStringLiteral("ilu nadzorców"), SpinEdit_step);
    form->addRow(QStringLiteral("Od wejcia"), SpinEdit_in);
    form->addRow(QStringLiteral("Koncentrator nr"), SpinEdit_kin);
    form->addRow(QStringLiteral("Nazwa nadzorcy "), Edit1);
    form->addRow(QStringLiteral("Nazwa kr. (andon)"), Edit2);
    form->addRow(QStringLiteral("Jeśli w nazwie jest znak $ to zostanie zastąpiony liczbą od"),
                 SpinEdit_idx);
    auto* iconRow = new QHBoxLayout;
    icon = new QLabel(this);
    icon->setFixedSize(64, 64);
    auto* change = new QPushButton(QStringLiteral("zmień ikonę"), this);
    connect(change, &QPushButton::clicked, this, [this] {
        const int32_t nr = TK_WF.ikona_maszyny();
        if (nr != 0)
            SetIcon(nr);
    });
    iconRow->addWidget(icon);
    iconRow->addWidget(change);
    iconRow->addStretch(1);
    form->addRow(QStringLiteral("Ikona"), iconRow);
    root->addLayout(form);
    auto* example = new QLabel(
        QStringLiteral("Przykład: pierwszy nadzorca 6, ilu nadzorców 3, od wejścia 5, nazwa "
                       "\"Linia N$\" od 1 daje nadzorców 6, 7, 8 o nazwach \"Linia N1\", "
                       "\"Linia N2\", \"Linia N3\" na wejściach 5, 6, 7."),
        this);
    example->setWordWrap(true);
    root->addWidget(example);
    auto* warn = new QLabel(QStringLiteral("Uwaga zatwierdzone zmiany są nieodwracalne !"), this);
    warn->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    root->addWidget(warn);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* run = new QPushButton(QStringLiteral("Wykonaj"), this);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    run->setObjectName(QStringLiteral("Wykonaj"));
    cancel->setObjectName(QStringLiteral("Anuluj"));
    connect(run, &QPushButton::clicked, this, [this] { Wykonaj(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
    bottom->addWidget(run);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
    SetIcon(0);
}

// A number outside 1..kMaxModels becomes 0, meaning no model, and clears the text; this also keeps
// the index into cfg_model within 1..kMaxModels.
void TNADZORCA_SERIA::SetModel(int32_t m) {
    model = m >= 1 && m <= kMaxModels ? m : 0;
    MultiEdit_model->setText(model ? QString::number(model) + QStringLiteral("  ") +
                                         cfg_model[size_t(model)].nazwa
                                   : QString());
}

// The number is kept as given and only the preview falls back to icon 1. After the constructor's
// SetIcon(0) the form shows icon 1 while Series passes on 0.
void TNADZORCA_SERIA::SetIcon(int32_t nr) {
    ico_id = nr;
    icon->setPixmap(QPixmap::fromImage(MesGraph.GetMachineIconBitmap(nr >= 1 ? nr : 1)));
}

TKSeries TNADZORCA_SERIA::Series() const {
    TKSeries s;
    s.model = model;
    s.start = SpinEdit_start->value();
    s.count = SpinEdit_step->value();
    s.in = SpinEdit_in->value();
    s.kin = SpinEdit_kin->value();
    s.name = Edit1->text();
    s.namea = Edit2->text();
    s.idx = SpinEdit_idx->value();
    s.ico = ico_id;
    return s;
}

bool TNADZORCA_SERIA::Wykonaj() {
    // One snapshot of the form serves both the plan and the write, so the two work on the same
    // values.
    const TKSeries s = Series();
    QString error;
    const std::vector<TKSeriesSlot> plan = K_SeriesPlan(s, MES_CFG_Set.masterini, &error);
    // Nothing has been written at this point, so a refusal needs no restore. The text is escaped
    // because the message is shown as HTML.
    if (!error.isEmpty()) {
        HBX.D->OK_Stop(error.toHtmlEscaped());
        return false;
    }
    // Must be copied before K_SeriesWrite: a copy taken later would already contain the run, and
    // restoring it after a failed save would undo nothing.
    const QStringList before = MES_CFG_Set.mastermap;
    K_SeriesWrite(MES_CFG_Set.masterini, s, plan);
    if (!TK_WF.SaveConfig(MES_CFG_Set, &error)) {
        // The run is not half in force: the text stays as it was before "Wykonaj".
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before);
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       error.toHtmlEscaped());
        return false;
    }
    // Reached only after a successful save, so an accepted result tells the caller that the run is
    // stored.
    done(THBX_Dialog::kAccepted);
    return true;
}
