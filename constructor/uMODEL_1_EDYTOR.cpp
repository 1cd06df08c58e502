/*
 * Builds the form of a short model from a list of keys and moves its values between the controls
 * and the master ini. The creator sets nr and mode, and prefix if it differs, before BuildForm,
 * which forms the section name, loads the diagram and writes the header from them. After that OK
 * or Anuluj closes the dialog with the accepted code or with 0, while Refresh redraws the
 * aggregate's diagram from what is on screen, saved or not.
 */
#include "uMODEL_1_EDYTOR.h"

#include "thbx_htmlabel.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_tools_ui.h"
#include "uMES_DB_CFG.h"
#include "uMES_Info_Graph.h"
#include "uk_wf.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TKShortModelEditor::TKShortModelEditor(const QString& caption, const std::vector<TModelKey>& keys,
                                       bool diagram, QWidget* parent, QStringList groups)
    : QDialog(parent), keys_(keys), diagram_(diagram), groups_(std::move(groups)) {
    setWindowTitle(caption);
}

// Defined here, where TMES_Info_Graph is a complete type: the header only declares it, and a
// unique_ptr cannot delete an incomplete type.
TKShortModelEditor::~TKShortModelEditor() = default;

void TKShortModelEditor::BuildForm() {
    // Taken before the form can write anything, so that Anuluj has the earlier configuration to go
    // back to after a failed save.
    before_ = MES_CFG_Set.mastermap;
    auto* root = new QVBoxLayout(this);
    header_ = new THBX_HTMLabel(this);
    header_->setFixedHeight(44);
    root->addWidget(header_);
    auto* mid = new QHBoxLayout;
    auto* page = new QGroupBox(QStringLiteral("Ustawienia"), this);
    auto* lay = new QVBoxLayout(page);
    mid->addWidget(page, 1);
    if (diagram_) {
        gcfg = std::make_unique<TMES_Info_Graph>();
        gcfg->onlyModel = true;
        gcfg->loadModel(nr);
        Image_cfg = K_DiagramPicture(this);
        mid->addWidget(Image_cfg, 0, Qt::AlignTop);
    }
    root->addLayout(mid, 1);

    sOB = std::make_unique<TSetsEditOB>();
    if (diagram_)
        sOB->change_event = [this] { Refresh(); };
    sOB->section = prefix + QString::number(nr);
    sOB->data_edit_typ = 1;
    std::vector<QGroupBox*> boxes;
    for (const QString& g : groups_) {
        auto* box = new QGroupBox(g, page);
        box->setObjectName(g);
        new QVBoxLayout(box);
        lay->addWidget(box);
        boxes.push_back(box);
    }
    K_BindKeys(*sOB, keys_, 1, int(keys_.size()), [&](const TModelKey& k) {
        // With five groups a key of page 3 goes into boxes[2]; a page outside the groups falls
        // back to the plain page, so the index stays inside the vector.
        const bool grouped = k.page >= 1 && k.page <= int(boxes.size());
        QWidget* parent = grouped ? static_cast<QWidget*>(boxes[size_t(k.page - 1)]) : page;
        TKBoundRow* row = K_MakeRow(k, parent);
        (grouped ? parent->layout() : lay)->addWidget(row);
        return row->adapter;
    });
    lay->addStretch(1);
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
    connect(cancel, &QPushButton::clicked, this, [this] { Anuluj(); });

    sOB->ConfigureObiects();
    header_->SetHTML(K_Model_header(nr, mode));
    sOB->SetObiectsFromMasterini();
    // Called explicitly so that the first drawing does not depend on a change event during
    // loading.
    Refresh();
}

bool TKShortModelEditor::OK() {
    if (!sOB->SaveObiectsToMasterini()) {
        // Some keys may already be written when a save fails. The dialog stays open for another
        // try, and this flag tells Anuluj to restore the snapshot.
        saveFailed_ = true;
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       sOB->LastError().toHtmlEscaped());
        return false;
    }
    done(THBX_Dialog::kAccepted);
    return true;
}

void TKShortModelEditor::Anuluj() {
    if (saveFailed_)
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before_);
    done(0);
}

TMODEL_1_EDYTOR::TMODEL_1_EDYTOR(QWidget* parent)
    : TKShortModelEditor(QStringLiteral("Edytor modelu - tryb agregat"), K_Model1Keys(), true,
                         parent, K_Model1Groups()) {
    setObjectName(QStringLiteral("TMODEL_1_EDYTOR"));
}

// Copies the control values into the diagram's own model record; the master ini is not touched, so
// a cancelled edit leaves no trace there.
void TMODEL_1_EDYTOR::Refresh() {
    auto i = [this](const char* key) { return int(K_KeyValue(*sOB, QLatin1String(key))); };
    TCFGModel& m = gcfg->CFGM;
    m.tryb = 1;
    m.filtry.top_on = i("fton");
    m.filtry.top_off = i("ftof");
    m.filtry.tblokada = i("ftb");
    m.Time_mp.time_mode = uint8_t(i("timemode"));
    m.Time_mp.time_tt = float(K_KeyValue(*sOB, QStringLiteral("timett")));
    m.status.trybT1 = uint8_t(i("stmodet1"));
    // Fields without a control in this editor are held at 0, so that a value brought in by
    // loadModel cannot influence the drawing.
    m.Time_mp.mp_mode = 0;
    m.Time_mp.mp_time = i("mptime");
    m.Time_mp.mp_krotnosc = 0;
    m.Time_mp.podstawa_wydajnosci = 0;
    K_ShowDiagram(*gcfg, map, Image_cfg);
}
