/*
 * Edits one supervisor: its bound keys on six pages, its model, icon or picture, and the extra
 * chart references. The caller sets nr and prefix and then runs BuildForm, which creates the
 * controls, binds them through sOB and loads the stored values. The bound values live in sOB,
 * while model, ico_id and ast are members handled separately, because they come from pickers and
 * not from bound rows. Change copies the current state into gcfg and redraws diagram and picture.
 * OK writes both groups to the master ini or restores it; a picture goes to the database at once,
 * in Grafika.
 */
#include "uNADZORCA_EDIT.h"

#include "thbx_imagereader.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uK_tools_ui.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_G.h"
#include "uMES_Info_Graph.h"
#include "uNADZORCA_Keys.h"
#include "uk_wf.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The order matters: an even index is a supervisor number and an odd one an assistant number, and
// index / 2 + 1 is the chart. Index 2 is therefore the supervisor of chart 2.
const char* const kAstKeys[4] = {"ast1sv", "ast1as", "ast2sv", "ast2as"};

// Returns the number and name for display. Zero means no choice and gives an empty text; a number
// outside the table is shown without a name, so the array is not read past its end.
QString NameOf(int i, int32_t v) {
    if (v == 0)
        return QString();
    const bool sv = i % 2 == 0;
    if (sv)
        return QString::number(v) + QStringLiteral("  ") +
               (v >= 1 && v <= kMaxSlots ? cfg_sv[size_t(v)].nazwa : QString());
    return QString::number(v) + QStringLiteral("  ") +
           (v >= 1 && v <= kMaxAS ? cfg_as[size_t(v)].nazwa : QString());
}

// The row must already have a layout, as the button is added to it without a check.
QPushButton* AddButton(QWidget* row, const QString& caption) {
    auto* b = new QPushButton(caption, row);
    row->layout()->addWidget(b);
    return b;
}

} // namespace

TNADZORCA_EDIT::TNADZORCA_EDIT(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TNADZORCA_EDIT"));
    setWindowTitle(QStringLiteral("NADZORCA"));
    resize(1300, 760);
}

TNADZORCA_EDIT::~TNADZORCA_EDIT() = default;

// A query set on the dialog takes precedence; otherwise the shared one of TK_WF is used for
// reading and storing the picture.
TpFIBQuery* TNADZORCA_EDIT::Query() const {
    return query ? query : TK_WF.Query();
}

TSEditValue TNADZORCA_EDIT::Value(const QString& key) const {
    return K_BoundValue(*sOB, key);
}

void TNADZORCA_EDIT::SetValue(const QString& key, const std::function<void(TSEditValue&)>& f) {
    K_SetBound(*sOB, key, f);
}

void TNADZORCA_EDIT::BuildForm() {
    gcfg = std::make_unique<TMES_Info_Graph>();
    gcfg->loadModelAndSV(nr);
    auto* root = new QVBoxLayout(this);
    auto* mid = new QHBoxLayout;
    root->addLayout(mid, 1);
    list = new QListWidget(this);
    list->setFixedWidth(200);
    mid->addWidget(list);
    pages = new QStackedWidget(this);
    mid->addWidget(pages, 1);
    // Indexed by page number, so entry 0 stays null and is not used.
    std::array<QVBoxLayout*, 7> lay{};
    for (int p = 1; p <= 6; ++p) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("page%1").arg(p));
        lay[size_t(p)] = new QVBoxLayout(page);
        pages->addWidget(page);
    }
    K_SetPageControl(list, pages, K_SVPages());
    auto* scroll = new QScrollArea(this);
    Image_map = K_DiagramPicture(scroll);
    scroll->setWidget(Image_map);
    scroll->setMinimumWidth(330);
    mid->addWidget(scroll);

    // Page 1: the model field and the picture come before the bound rows.
    auto* modelRow = new QWidget;
    modelRow->setLayout(new QHBoxLayout);
    modelRow->layout()->addWidget(new QLabel(QStringLiteral("Model")));
    MultiEdit_model = new QLineEdit(modelRow);
    MultiEdit_model->setObjectName(QStringLiteral("MultiEdit_model"));
    MultiEdit_model->setReadOnly(true);
    modelRow->layout()->addWidget(MultiEdit_model);
    connect(AddButton(modelRow, QStringLiteral("...")), &QPushButton::clicked, this,
            [this] { WybierzModel(); });
    connect(AddButton(modelRow, QStringLiteral("Edytor")), &QPushButton::clicked, this,
            [this] { EdytujModel(); });
    lay[1]->addWidget(modelRow);

    sOB = std::make_unique<TSetsEditOB>();
    sOB->change_event = [this] { Change(); };
    // Joins the prefix and the number into the ini section that OK also writes to.
    sOB->section = prefix + QString::number(nr);
    sOB->data_edit_typ = 2;
    // Pages count from 1 in the keys but from 0 in the stack: a key of page 3 is created on
    // pages->widget(2) and placed in lay[3].
    K_BindKeys(*sOB, K_SVKeys(), 1, int(K_SVKeys().size()), [&](const TModelKey& k) {
        TKBoundRow* row = K_MakeRow(k, pages->widget(k.page - 1));
        lay[size_t(k.page)]->addWidget(row);
        if (K_IsInputKey(k.key)) {
            // Copied because the click handler runs long after this callback has returned, when
            // the reference k can no longer be relied on.
            const QString key = k.key;
            connect(AddButton(row, QStringLiteral("...")), &QPushButton::clicked, this,
                    [this, key] { GetWe(key); });
        }
        return row->adapter;
    });

    auto* picRow = new QWidget;
    picRow->setLayout(new QHBoxLayout);
    Image_sv = new QLabel(picRow);
    Image_sv->setObjectName(QStringLiteral("Image_sv"));
    // Leaves four pixels more each way than the largest picture Grafika accepts.
    Image_sv->setFixedSize(kMaxPictureWidth + 4, kMaxPictureHeight + 4);
    Image_sv->setFrameShape(QFrame::Box);
    picRow->layout()->addWidget(Image_sv);
    btnIcon = AddButton(picRow, QStringLiteral("zmień ikonę"));
    btnGraph = AddButton(picRow, QStringLiteral("zmień grafikę"));
    connect(btnIcon, &QPushButton::clicked, this, [this] { ZmienIkone(); });
    connect(btnGraph, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Bitmaps (*.bmp)"));
        if (!path.isEmpty())
            Grafika(path);
    });
    lay[1]->addWidget(picRow);
    auto* card = new QPushButton(QStringLiteral("Karta Informacyjna"));
    connect(card, &QPushButton::clicked, this, [this] { TK_WF.sv_info_edit(nr); });
    lay[1]->addWidget(card, 0, Qt::AlignLeft);
    auto* gkin = new QPushButton(QStringLiteral("Koncentratory IN"));
    connect(gkin, &QPushButton::clicked, this, [] { TK_WF.GKIN_doc(); });
    lay[2]->addWidget(gkin, 0, Qt::AlignLeft);

    // Page 4: the supervisor and assistant of each extra chart.
    for (int i = 0; i < 4; ++i) {
        auto* row = new QWidget;
        row->setLayout(new QHBoxLayout);
        row->layout()->addWidget(new QLabel(QStringLiteral("Wykres %1: %2")
                                                .arg(i / 2 + 1)
                                                .arg(i % 2 == 0 ? "nadzorca" : "asystent")));
        astEdit[size_t(i)] = new QLineEdit(row);
        astEdit[size_t(i)]->setObjectName(QLatin1String(kAstKeys[i]));
        astEdit[size_t(i)]->setReadOnly(true);
        row->layout()->addWidget(astEdit[size_t(i)]);
        connect(AddButton(row, QStringLiteral("...")), &QPushButton::clicked, this,
                [this, i] { WybierzAst(i); });
        // Zero is the stored form of no choice, so this button clears the field and OK then
        // deletes its key.
        connect(AddButton(row, QStringLiteral("X")), &QPushButton::clicked, this,
                [this, i] { SetAst(i, 0); });
        lay[4]->addWidget(row);
    }
    auto* cmms = new QLabel(QStringLiteral("Wspólpraca z programem CMMS Torvel"));
    lay[6]->insertWidget(0, cmms);
    // The mini-help pages 22..29: the first two pages have one for each of their parts (the
    // texts and the picture; the main inputs and the status and andon inputs).
    auto help = [this](int page) {
        auto* b = new QPushButton(QStringLiteral("?"));
        b->setObjectName(QStringLiteral("help%1").arg(page));
        b->setFixedWidth(30);
        b->setToolTip(QStringLiteral("Pomoc"));
        connect(b, &QPushButton::clicked, this, [page] { HBX.D->FHelpShow(page); });
        return b;
    };
    picRow->layout()->addWidget(help(23));
    // Puts the button directly before the "ina" row. The row is looked up by object name among the
    // direct children of page 2, so this must come after the keys are bound.
    lay[2]->insertWidget(lay[2]->indexOf(pages->widget(1)->findChild<QWidget*>(
                             QStringLiteral("ina"), Qt::FindDirectChildrenOnly)),
                         help(25), 0, Qt::AlignRight);
    // Indexed by page number with an unused entry 0; page 2, for example, opens help 24.
    const int pageHelp[7] = {0, 22, 24, 26, 27, 28, 29};
    for (int p = 1; p <= 6; ++p) {
        lay[size_t(p)]->addStretch(1);
        lay[size_t(p)]->addWidget(help(pageHelp[p]), 0, Qt::AlignRight);
    }
    // The editor's help topic, beside the first page's mini-help.
    auto* topic = new QPushButton(QStringLiteral("?"));
    topic->setObjectName(QStringLiteral("help101"));
    topic->setFixedWidth(30);
    connect(topic, &QPushButton::clicked, this, [] { HBX.executeHelp(101); });
    lay[1]->addWidget(topic, 0, Qt::AlignRight);
    K_OKCancel(this, root, [this] { OK(); });
    // K_OKCancel has just created the button with its own handler. That connection is removed
    // first, so that a click runs Anuluj alone.
    disconnect(findChild<QPushButton*>(QStringLiteral("Anuluj")), nullptr, this, nullptr);
    connect(findChild<QPushButton*>(QStringLiteral("Anuluj")), &QPushButton::clicked, this,
            [this] { Anuluj(); });

    sOB->ConfigureObiects();
    const TMesIni& ini = MES_CFG_Set.masterini;
    // SetModel already redraws, but at this point the bound controls do not yet hold the stored
    // values. The Change at the end of BuildForm produces the valid first view, so it must stay
    // last.
    SetModel(ini.ReadInteger(sOB->section, QStringLiteral("model"), 0));
    ico_id = ini.ReadInteger(sOB->section, QStringLiteral("miconr"), 1);
    for (int i = 0; i < 4; ++i)
        SetAst(i, ini.ReadInteger(sOB->section, QLatin1String(kAstKeys[i]), 0));
    sOB->SetObiectsFromMasterini();
    Change();
}

// Brings the diagram, the picture and the two picture buttons in line with the current input. It
// works on the records inside gcfg and leaves the ini and the shared tables unchanged. The guard
// covers calls before both objects exist.
void TNADZORCA_EDIT::Change() {
    if (!gcfg || !sOB)
        return;
    const auto i = [this](const char* key) { return Value(QLatin1String(key)).number; };
    TCFGSV& v = gcfg->CFGSV;
    v.model = model;
    Tcfg_sv_in& w = v.we;
    w.koncentrator = i("ingk");
    w.koncentrator2 = i("ingk2");
    w.weG = i("ing");
    w.pt1 = i("ipt1");
    w.pt2 = i("ipt2");
    w.weA = i("ina");
    w.weB = i("inb");
    w.weC = i("inc");
    w.weD = i("ind");
    w.an1 = i("ain1");
    w.an2 = i("ain2");
    w.an3 = i("ain3");
    w.an4 = i("ain4");
    w.an5 = i("ain5");
    w.anR = i("ainR");
    v.modelov.top_on = i("fton");
    v.modelov.top_off = i("ftof");
    v.modelov.tblokada = i("ftb");
    v.kontener_as = i("kas");
    // Copied anew on each call, so that an edit of the shared model record shows up here. SetModel
    // keeps model between 0 and kMaxModels; 0 selects the entry for no model.
    gcfg->CFGM = cfg_model[size_t(model)];
    K_ShowDiagram(*gcfg, map, Image_map, Value(QStringLiteral("use")).checked);
    // Index 1 of "mico" means an own picture and other values an icon, so exactly one of the two
    // buttons is enabled.
    const bool grafika = Value(QStringLiteral("mico")).index == 1;
    btnIcon->setEnabled(!grafika);
    btnGraph->setEnabled(grafika);
    ShowPicture();
}

void TNADZORCA_EDIT::ShowPicture() {
    if (Value(QStringLiteral("mico")).index == 1) {
        // Read once: the diagram is redrawn on every keystroke, the picture changes only by an
        // upload, which keeps what it stored.
        if (!pictureRead_) {
            // Set before the read, so a missing or failing picture is not requested again on each
            // change; picture_ then stays as it was.
            pictureRead_ = true;
            ++pictureReads;
            QByteArray bytes;
            if (myFib.GetBlob(Query(), nr, QStringLiteral("cfg_graph"), QStringLiteral("g"),
                              bytes) &&
                !bytes.isEmpty())
                picture_ =
                    THBX_ImageReader::FromData(bytes, QStringLiteral("cfg_graph.g %1").arg(nr));
        }
        Image_sv->setPixmap(QPixmap::fromImage(picture_));
        return;
    }
    // An ico_id of 0 falls back to icon 1, the same default that BuildForm uses for a missing key.
    Image_sv->setPixmap(QPixmap::fromImage(MesGraph.GetMachineIconBitmap(ico_id ? ico_id : 1)));
}

// Lets the user pick an input of the concentrator currently entered in "ingk", even if that number
// is not saved yet. A result of 0 leaves the field as it is.
void TNADZORCA_EDIT::GetWe(const QString& key) {
    const int32_t in = TK_WF.GKIN_Input(nr, Value(QStringLiteral("ingk")).number);
    if (in != 0)
        SetValue(key, [in](TSEditValue& v) { v.number = in; });
}

void TNADZORCA_EDIT::SetModel(int32_t m) {
    // A number outside 1 to kMaxModels becomes 0, meaning no model. Both uses of model as an array
    // index rely on this.
    model = m >= 1 && m <= kMaxModels ? m : 0;
    MultiEdit_model->setText(model ? QString::number(model) + QStringLiteral("  ") +
                                         cfg_model[size_t(model)].nazwa
                                   : QString());
    Change();
}

void TNADZORCA_EDIT::WybierzModel() {
    const int32_t m = TK_WF.lista_modeli_get();
    if (m != 0)
        SetModel(m);
}

void TNADZORCA_EDIT::EdytujModel() {
    // Without a model there is nothing to open. After a successful edit the diagram is redrawn,
    // because Change copies the model record again.
    if (model != 0 && TK_WF.EdytorModelu(model))
        Change();
}

// Both the stored values and the pickers pass through here. The upper limit depends on the index:
// kMaxSlots for a supervisor, kMaxAS for an assistant, and a value outside it is kept as 0. The
// diagram does not use these fields, so no redraw follows.
void TNADZORCA_EDIT::SetAst(int i, int32_t value) {
    if (i < 0 || i > 3)
        return;
    const int32_t max = i % 2 == 0 ? kMaxSlots : kMaxAS;
    ast[size_t(i)] = value >= 0 && value <= max ? value : 0;
    astEdit[size_t(i)]->setText(NameOf(i, ast[size_t(i)]));
}

void TNADZORCA_EDIT::WybierzAst(int i) {
    // Even indexes open the supervisor picker and odd ones the assistant picker; 0 from either
    // keeps the present choice.
    const int32_t v = i % 2 == 0 ? TK_WF.GetSVId(1, 0) : TK_WF.GetASId();
    if (v != 0)
        SetAst(i, v);
}

// The icon number stays in ico_id until OK writes it; only the preview changes now.
void TNADZORCA_EDIT::ZmienIkone() {
    const int32_t n = TK_WF.ikona_maszyny();
    if (n != 0) {
        ico_id = n;
        ShowPicture();
    }
}

bool TNADZORCA_EDIT::Grafika(const QString& path) {
    // Only a bitmap is taken, whatever its name says and whatever else Qt could read; the
    // size comes from the header, before anything is decoded.
    QByteArray head;
    // If the file cannot be opened, head stays empty and the signature test below rejects it.
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        head = f.read(2);
    QImageReader reader(path, "bmp");
    // With detection off the reader uses the BMP handler alone and does not try other formats on
    // the content.
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (head != "BM" || !reader.canRead() || !size.isValid()) {
        HBX.D->OK_Stop(QStringLiteral("Plik nie jest rysunkiem w formacie BMP !"));
        return false;
    }
    // A picture of exactly the maximum size is accepted; a single pixel more in either direction
    // is refused.
    if (size.width() > kMaxPictureWidth || size.height() > kMaxPictureHeight) {
        HBX.D->OK_Stop(QStringLiteral("Maksymalny rozmiar grafiki %1 x %2 pixeli !")
                           .arg(kMaxPictureWidth)
                           .arg(kMaxPictureHeight));
        return false;
    }
    // A valid header does not guarantee readable pixel data, so the decoded image is tested
    // separately.
    const QImage img = reader.read();
    if (img.isNull()) {
        HBX.D->OK_Stop(QStringLiteral("Plik nie jest rysunkiem w formacie BMP !"));
        return false;
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The decoded image is encoded again, so the database receives what Qt read and not the bytes
    // of the file.
    img.save(&buf, "BMP");
    // MATCHING (id) keeps one row per supervisor: an existing picture is replaced, otherwise a row
    // is added. The statement runs immediately and does not wait for OK.
    const TFIBError e = FIB_Execute(
        Query(), {QStringLiteral("UPDATE OR INSERT INTO cfg_graph (id, g) VALUES (:id, :g) "
                                 "MATCHING (id)"),
                  {nr, bytes},
                  true});
    if (!e.IsEmpty()) {
        HBX.D->OK_Stop(QStringLiteral("Zapis grafiki nie powiódł się<br>") +
                       e.text.toHtmlEscaped());
        return false;
    }
    // The stored image becomes the cached one, and the flag spares ShowPicture a read from the
    // database.
    picture_ = img;
    pictureRead_ = true;
    ShowPicture();
    return true;
}

bool TNADZORCA_EDIT::OK() {
    // Taken before the first write, so that a failed save can undo the keys written directly below
    // as well as those of the engine.
    const QStringList before = MES_CFG_Set.mastermap;
    TMesIni& ini = MES_CFG_Set.masterini;
    const QString& sec = sOB->section;
    // No model is stored by the absence of the key, which BuildForm reads back as 0.
    if (model != 0)
        ini.WriteInteger(sec, QStringLiteral("model"), model);
    else
        ini.DeleteKey(sec, QStringLiteral("model"));
    // Icon 1 is the default on reading, so 0 and 1 are stored by deleting the key, while icon 5 is
    // written as 5.
    if (ico_id < 2)
        ini.DeleteKey(sec, QStringLiteral("miconr"));
    else
        ini.WriteInteger(sec, QStringLiteral("miconr"), ico_id);
    for (int i = 0; i < 4; ++i) {
        if (ast[size_t(i)] != 0)
            ini.WriteInteger(sec, QLatin1String(kAstKeys[i]), ast[size_t(i)]);
        else
            ini.DeleteKey(sec, QLatin1String(kAstKeys[i]));
    }
    // The engine writes the bound keys last. On failure the whole snapshot comes back, and the
    // dialog stays open with the input still in its controls.
    if (!sOB->SaveObiectsToMasterini()) {
        TK_WF_Class::RestoreConfig(MES_CFG_Set, before);
        HBX.D->OK_Stop(QStringLiteral("Zapis konfiguracji nie powiódł się<br>") +
                       sOB->LastError().toHtmlEscaped());
        return false;
    }
    done(THBX_Dialog::kAccepted);
    return true;
}

// Needs no restore, unlike the short model editors: the dialog's own values reach the ini only in
// OK, which undoes a failed attempt itself. A picture already stored by Grafika remains.
void TNADZORCA_EDIT::Anuluj() {
    done(0);
}
