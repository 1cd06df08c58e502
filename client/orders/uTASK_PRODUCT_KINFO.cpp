/*
 * Reads a product's card row and shows it in tabs. TASK_KInfoRead fills a TTaskKInfo, the
 * TASK_KInfo functions turn that record into label text without further queries, and the dialog
 * puts the results into its widgets. The reader, the header and the description names also serve
 * the card's editor. The constructor builds empty pages only: pid and nrsv must be set before the
 * first show, which triggers Load. The button handlers take their file ids from k at the moment of
 * the click.
 */
#include "uTASK_PRODUCT_KINFO.h"

#include "uTASK_Forms.h"
#include "uTASK_Rules.h"

#include "thbx_htmlabel.h"
#include "thbxc_dataviewphoto.h"
#include "uHBX_CORE.h"
#include "uMES_Files.h"
#include "uMES_info.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The picture also carries the unit, as in "0 min.", so callers append nothing to the result.
QString F(const char* picture, double v) {
    return myStr.MyFormatFloat(QString::fromLatin1(picture), v);
}

// The escape must come first: done after the replacement, it would turn the inserted line breaks
// into visible text. Every product text that goes into an HTML label passes through here, so
// characters such as < show as typed.
QString Esc(const QString& s) {
    return s.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

// One line: the marker's name (replaced before the value joins it), the indent, the value.
QString Line(const char* marker, const QString& value) {
    // Only the marker goes through TaskParNames. A product text that happens to contain "$kr" is
    // therefore shown unchanged.
    return MES_info.TaskParNames(QString::fromLatin1(marker)) + QStringLiteral("<ind=\"130\">") +
           value + QStringLiteral("<br>");
}

// Makes a read-only photo box in a fixed panel of 193 by 170 and places it in the given grid cell.
// The product table is only the starting value; the tool page sets another foto_table before the
// first image is viewed.
THBXC_DataViewPhoto* Photo(QWidget* parent, QGridLayout* l, int row, int col) {
    auto* panel = new QWidget(parent);
    panel->setFixedSize(193, 170);
    l->addWidget(panel, row, col);
    auto* f = new THBXC_DataViewPhoto(panel);
    f->ReadOnly = true;
    f->OryginalSize = true;
    f->foto_table = QStringLiteral("task_product");
    f->MakeView();
    return f;
}

} // namespace

// Clears out first, so nothing of an earlier product survives a failed read. Three outcomes must
// be told apart: an error, no error with found false (no such product), and no error with found
// true. The left joins keep the product row even when its tool or files have no matching record.
TFIBError TASK_KInfoRead(int32_t pid, bool withTool, TTaskKInfo& out) {
    out = TTaskKInfo{};
    TTaskQuery t;
    const TFIBError e = t.Run(
        {withTool
             ? QStringLiteral(
                   "select P.*, t.name as tooln, t.symbol as tool, t.foto1 as tf1, t.foto2 as tf2, "
                   "t.note as tnote, t.fileid1 as fid1, f1.name as plik1,f2.name as "
                   "plik2,f3.name as plik3, f4.name as plik4 from TASK_PRODUCT P left join tools "
                   "T on T.id = P.tool_id left join files F1 on f1.id = P.ki_file1 left join files "
                   "F2 on f2.id = P.ki_file2 left join files F3 on f3.id = P.ki_file3 left join "
                   "files F4 on f4.id = t.fileid1 where p.id = :id")
             : QStringLiteral("select P.*, f1.name as plik1,f2.name as plik2,f3.name as plik3 "
                              "from TASK_PRODUCT P left join files F1 on f1.id = P.ki_file1 left "
                              "join files F2 on f2.id = P.ki_file2 left join files F3 on f3.id = "
                              "P.ki_file3 where p.id = :id "),
         {pid}});
    // Leaves out at its defaults, with found still false, both on an error and on an empty result.
    if (!e.IsEmpty() || t.q.RecordCount() == 0)
        return e;
    t.q.First();
    auto S = [&](const char* f) { return t.q.FieldByName(QLatin1String(f)).AsString(); };
    auto I = [&](const char* f) { return t.q.FieldByName(QLatin1String(f)).AsInteger(); };
    auto Fl = [&](const char* f) {
        return MES_ToSingle(t.q.FieldByName(QLatin1String(f)).AsFloat());
    };
    out.found = true;
    out.name = S("NAME");
    out.namel = S("NAMEL");
    out.kr = Fl("KR");
    out.op = Fl("OP");
    out.occ = Fl("OCC");
    out.opt_p = I("OPT_P");
    out.opt_u = I("OPT_U");
    out.pakiet = Fl("PAKIET");
    out.opt_kr = I("OPT_KR");
    out.gram = Fl("GRAM");
    out.detail_nr = S("DETAIL_NR");
    out.code_nr = S("CODE_NR");
    out.snote = S("SNOTE");
    out.desc = S("KI_DESC");
    out.desc2 = S("KI_DESC2");
    out.desc_n = S("KI_DESC_N");
    out.desc2_n = S("KI_DESC2_N");
    // The record counts from 0 and the columns from 1: index 0 reads KI_F1 and KI_FN1, index 3
    // reads KI_F4 and KI_FN4. The temporary byte array behind constData lives until the end of the
    // full expression, so the name must be used inside the same call and not stored.
    for (int i = 0; i < 4; ++i) {
        out.foto[size_t(i)] = I(QStringLiteral("KI_F%1").arg(i + 1).toLatin1().constData());
        out.foto_n[size_t(i)] = S(QStringLiteral("KI_FN%1").arg(i + 1).toLatin1().constData());
    }
    for (int i = 0; i < 3; ++i) {
        out.file[size_t(i)] = I(QStringLiteral("KI_FILE%1").arg(i + 1).toLatin1().constData());
        // PLIK1 to PLIK3 are aliases of the joined file names and appear in both queries; the
        // fourth belongs to the tool and only the longer query has it.
        out.file_name[size_t(i)] = S(QStringLiteral("PLIK%1").arg(i + 1).toLatin1().constData());
    }
    // Comes with P.* and so is filled in both modes; a caller without tool data still learns
    // whether a tool is linked.
    out.tool_id = I("TOOL_ID");
    // These names exist only in the query that joins the tools table, so they may be asked for
    // only under the same flag that chose it.
    if (withTool) {
        out.tool = S("TOOL");
        out.tooln = S("TOOLN");
        out.tool_foto1 = I("TF1");
        out.tool_foto2 = I("TF2");
        out.tool_note = S("TNOTE");
        out.tool_file = I("FID1");
        out.tool_file_name = S("PLIK4");
    }
    return e;
}

// The id goes inside the bold part, after the name: name "Bolt" with pid 7 reads "Bolt     [id7]".
// The card asks for the id, the editor does not.
QString TASK_KInfoHeader(const TTaskKInfo& k, int32_t pid, bool withId) {
    QString s = QStringLiteral("<b>") + Esc(k.name);
    if (withId)
        s += QStringLiteral("     [id") + QString::number(pid) + QLatin1Char(']');
    return s + QStringLiteral("</b><br>") + Esc(k.namel);
}

// rows decides line by line what is shown; a parameter switched off is left out even if the
// product has a value for it. Text values are escaped, while numbers come from a picture and need
// no escaping.
QString TASK_KInfoParams(const TTaskKInfo& k, int nrsv) {
    TTaskEditRows rows{};
    if (nrsv == 0)
        rows.fill(true);
    else
        rows = TASK_EditRows(nrsv);
    QString s = slang(438) + QStringLiteral("<br><br>");
    if (rows[terKrotnosc])
        s += Line("$kr", F("0.##", k.kr));
    if (rows[terOperacje])
        s += Line("$operation", F("0.##", k.op));
    if (rows[terOcc])
        s += Line("$occ", F("0.## sec.", k.occ));
    if (rows[terTool])
        s += Line("$tool", Esc(k.tool));
    if (rows[terOptP])
        s += Line("$opt_p", F("0 min.", k.opt_p));
    if (rows[terOptU])
        s += Line("$opt_u", F("0 min.", k.opt_u));
    if (rows[terPakiet])
        s += Line("$pakiet", F("### ##0.##", k.pakiet));
    if (rows[terKrotnoscO])
        s += Line("$opt_kxr", F("0", k.opt_kr));
    if (rows[terGram])
        s += Line("$gram", F("0.00g", k.gram));
    if (rows[terNrd])
        s += Line("$detail", Esc(k.detail_nr));
    if (rows[terNrCode])
        s += Line("$code", Esc(k.code_nr));
    // Stands outside the row switches, so the notes appear for every machine model.
    s += QStringLiteral("<br><b>") + slang(628) + QStringLiteral("</b><br>") + Esc(k.snote);
    return s;
}

// Both the card's tab titles and the editor's name fields come from here, so an unnamed
// description is called the same in both: n = 2 with an empty name gives "Opis 2".
QString TASK_KInfoDescName(int n, const QString& name) {
    return name.isEmpty() ? QStringLiteral("Opis %1").arg(n) : name;
}

// Needs a record read with withTool true; otherwise the code, name and note are all empty.
QString TASK_KInfoTool(const TTaskKInfo& k) {
    return Line("$tool", Esc(k.tool)) + Line("$tooln", Esc(k.tooln)) + QStringLiteral("<br>") +
           Esc(k.tool_note);
}

// ---- card

TTASK_PRODUCT_KINFO::TTASK_PRODUCT_KINFO(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTASK_PRODUCT_KINFO"));
    setWindowTitle(QStringLiteral("Karta produktu"));
    resize(980, 720);
    auto* root = new QVBoxLayout(this);
    // Sets Label_header and pgc through its reference parameters; everything below uses pgc as
    // parent, so this call has to stay first.
    TASK_CardTop(this, root, Label_header, pgc);

    Label_params = new THBX_HTMLabel(pgc);
    Label_params->setObjectName(QStringLiteral("Label_params"));
    pgc->addTab(Label_params, slang(438));
    // Takes the member pointers by reference so that it can fill them. The tab gets no title yet
    // because the title belongs to the product; the page pointer is kept so that Load can find the
    // tab again.
    auto memo = [this](QWidget*& page, QPlainTextEdit*& m, const char* name) {
        page = new QWidget(pgc);
        auto* l = new QVBoxLayout(page);
        m = new QPlainTextEdit(page);
        m->setObjectName(QLatin1String(name));
        m->setReadOnly(true);
        l->addWidget(m);
        pgc->addTab(page, QString());
    };
    memo(page_desc, Memo_desc, "Memo_desc");
    memo(page_desc2, Memo_desc2, "Memo_desc2");

    page_photos = new QWidget(pgc);
    auto* pl = new QGridLayout(page_photos);
    for (int i = 0; i < 4; ++i) {
        foto[size_t(i)] = Photo(page_photos, pl, 0, i);
        foto_n[size_t(i)] = new QLabel(page_photos);
        foto_n[size_t(i)]->setObjectName(QStringLiteral("Label_fn%1").arg(i + 1));
        pl->addWidget(foto_n[size_t(i)], 1, i);
    }
    auto* files = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = TASK_Button(page_photos, "Button_file", QString(), 40);
        // Replaces the common name given to TASK_Button, so that the three buttons carry distinct
        // object names, Button_file1 to Button_file3.
        b->setObjectName(QStringLiteral("Button_file%1").arg(i + 1));
        // Stays disabled until Load has found a file id for it.
        b->setEnabled(false);
        files->addWidget(b);
        Button_file[size_t(i)] = b;
        // Captures the index and not the id, since k is still empty while the dialog is being
        // built.
        connect(b, &QPushButton::clicked, this,
                [this, i] { mes_files.OpenFile(k.file[size_t(i)]); });
    }
    pl->addLayout(files, 2, 0, 1, 4);
    pl->setRowStretch(3, 1);
    pgc->addTab(page_photos, slang(733));

    page_tool = new QWidget(pgc);
    auto* tl = new QGridLayout(page_tool);
    Label_tool = new THBX_HTMLabel(page_tool);
    Label_tool->setObjectName(QStringLiteral("Label_tool"));
    tl->addWidget(Label_tool, 0, 0, 1, 2);
    tool_foto[0] = Photo(page_tool, tl, 1, 0);
    tool_foto[1] = Photo(page_tool, tl, 1, 1);
    // Photo has set the product table; the tool's photo ids belong to tools, so this must be
    // changed before Load calls ViewImage.
    for (THBXC_DataViewPhoto* f : tool_foto)
        f->foto_table = QStringLiteral("tools");
    Button_toolfile = TASK_Button(page_tool, "Button_toolfile", QString(), 40);
    Button_toolfile->setEnabled(false);
    tl->addWidget(Button_toolfile, 2, 0, 1, 2);
    connect(Button_toolfile, &QPushButton::clicked, this,
            [this] { mes_files.OpenFile(k.tool_file); });
    pgc->addTab(page_tool, slang(511));

    root->addLayout(TASK_Foot(this, Button_ok));
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
}

TTASK_PRODUCT_KINFO::~TTASK_PRODUCT_KINFO() = default;

// Fills every page from one read. A failed read is only logged: k is then back at its defaults, so
// the card opens with empty texts, disabled file buttons and no tool tab.
void TTASK_PRODUCT_KINFO::Load() {
    const TFIBError e = TASK_KInfoRead(pid, true, k);
    if (!e.IsEmpty())
        qWarning().noquote() << "product card" << pid << "not read:" << e.text;
    Label_header->SetHTML(TASK_KInfoHeader(k, pid, true));
    Label_params->SetHTML(TASK_KInfoParams(k, nrsv));
    // Tabs are addressed through their page and not by a fixed number, so adding or reordering
    // tabs does not break this.
    pgc->setTabText(pgc->indexOf(page_desc), TASK_KInfoDescName(1, k.desc_n));
    pgc->setTabText(pgc->indexOf(page_desc2), TASK_KInfoDescName(2, k.desc2_n));
    Memo_desc->setPlainText(k.desc);
    Memo_desc2->setPlainText(k.desc2);
    for (int i = 0; i < 4; ++i) {
        foto[size_t(i)]->ViewImage(true, k.foto[size_t(i)]);
        foto_n[size_t(i)]->setText(k.foto_n[size_t(i)]);
    }
    for (int i = 0; i < 3; ++i) {
        Button_file[size_t(i)]->setText(k.file_name[size_t(i)]);
        Button_file[size_t(i)]->setEnabled(k.file[size_t(i)] != 0);
    }
    const bool tool = k.tool_id != 0;
    // The page is hidden and not removed, so indexOf still finds it on a later Load and it can be
    // shown again. With tool_id 0 its widgets are not refilled, which does not matter while the
    // tab is hidden.
    pgc->setTabVisible(pgc->indexOf(page_tool), tool);
    if (tool) {
        Label_tool->SetHTML(TASK_KInfoTool(k));
        tool_foto[0]->ViewImage(true, k.tool_foto1);
        tool_foto[1]->ViewImage(true, k.tool_foto2);
        Button_toolfile->setText(k.tool_file_name);
        Button_toolfile->setEnabled(k.tool_file != 0);
    }
}

// Reading waits for the first show because the caller sets pid and nrsv after construction.
// Showing the same dialog again keeps what was loaded; a changed pid needs a direct call of Load.
void TTASK_PRODUCT_KINFO::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_)
        return;
    first_ = false;
    Load();
}
