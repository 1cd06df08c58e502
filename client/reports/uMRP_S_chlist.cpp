/*
 * Prints a list of the machines in the current group with the product and order of their present
 * tasks, and four empty columns whose titles the user types. The constructor makes the controls,
 * the table and the bands once; each build only refills the table and shows it again. Titles and
 * check boxes come from the user's ini file at the first build and go back to it when the window
 * closes.
 */
#include "uMRP_S_chlist.h"

#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"

#include "platform/inifile.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Restore and done must use this section and the same key names, or saved choices are not found
// again.
const QString kSection = QStringLiteral("r_chlist");

// Null when there is no configuration or no ini file, so callers have to test it. The
// configuration keeps ownership; the pointer must not be deleted.
TIniFile* UserIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

// The box is placed at the top of its band; texts for a lower line are moved by the caller. With
// neither text nor field it prints as an empty framed box.
vrep::TMemo Memo(const QString& text, double x, double w, double h, const QString& field = {}) {
    vrep::TMemo m;
    m.text = text;
    m.dataField = field;
    m.rect = QRectF(x, 0, w, h);
    m.font.height = 11;
    m.frame = true;
    m.align = Qt::AlignLeft | Qt::AlignVCenter;
    return m;
}

} // namespace

TMRP_S_chlist::TMRP_S_chlist()
    : TMRP_S_Frame(QStringLiteral("r_chlist"), QStringLiteral("Nazwa okna"),
                   TFrameOptions{false, false, false, false, false}) {
    setObjectName(QStringLiteral("TMRP_S_chlist"));
    ToolLayout()->addWidget(new QLabel(QStringLiteral("Nazwy dodatkowych kolumn"), Panel_tool));
    for (size_t i = 0; i < ed.size(); ++i) {
        ed[i] = new QLineEdit(Panel_tool);
        ed[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        ed[i]->setFixedWidth(100);
        ToolLayout()->addWidget(ed[i]);
    }
    CheckBox2 = new QCheckBox(QStringLiteral("Wypełnij kolumne produkt"), Panel_tool);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3 = new QCheckBox(QStringLiteral("Wypełnij kolumne zlecenie"), Panel_tool);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    XiButton1 = new QPushButton(QStringLiteral("Odśwież"), Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    // Qt makes push buttons in a dialog auto-default, so without this Enter in a title box could
    // press the button.
    XiButton1->setAutoDefault(false);
    for (QWidget* w : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox3),
                       static_cast<QWidget*>(XiButton1)})
        ToolLayout()->addWidget(w);
    // Only this button is connected to a build. Typing a title or ticking a box shows in the
    // report after the next refresh.
    connect(XiButton1, &QPushButton::clicked, this, [this] { Rebuild(); });
    // The fields must be declared before CreateDS, and their names are the ones Layout binds and
    // CreateReport fills.
    for (const char* f : {"maszyna", "produkt", "zlecenie"})
        vds.AddStr(QLatin1String(f), 100);
    vds.CreateDS();
    Layout();
}

TMRP_S_chlist::~TMRP_S_chlist() = default;

// Called once from the constructor. It can be, because the parts that change are fetched while the
// report is made: rows through the linked table, titles through OnGetValue.
void TMRP_S_chlist::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 46);
    title.memos = {Memo(QStringLiteral("[v_header]"), 0, 718, 22),
                   Memo(QStringLiteral("[v_header2]"), 0, 718, 18)};
    title.memos[0].font.height = 15;
    title.memos[0].font.bold = true;
    title.memos[1].rect.moveTop(24);
    for (vrep::TMemo& m : title.memos)
        m.frame = false;
    r.bands.push_back(title);
    // The widths add up to 150 + 130 + 110 + 4 x 82 = 718, the width of the title. The captions in
    // brackets are variables, answered with the typed titles in OnGetValue.
    const struct {
        const char* caption;
        const char* field; // empty: an empty box
        double w;
    } cols[] = {{"Maszyna", "maszyna", 150},
                {"Produkt", "produkt", 130},
                {"Zlecenie", "zlecenie", 110},
                {"[ed1]", "", 82},
                {"[ed2]", "", 82},
                {"[ed3]", "", 82},
                {"[ed4]", "", 82}};
    vrep::TBand head(vrep::TBandKind::Header, 22);
    vrep::TBand row(vrep::TBandKind::MasterData, 26);
    double x = 0;
    for (const auto& c : cols) {
        head.memos.push_back(Memo(QLatin1String(c.caption), x, c.w, 22));
        head.memos.back().font.bold = true;
        // Uses the same x and width as the caption above, so one entry in cols moves both. An
        // empty field name leaves the box blank.
        row.memos.push_back(Memo(QString(), x, c.w, 26, QLatin1String(c.field)));
        x += c.w;
    }
    r.bands.push_back(head);
    r.bands.push_back(row);
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    foot.memos = {Memo(QStringLiteral("[Page#]"), 600, 118, 16),
                  Memo(QStringLiteral("[v_stopka]"), 0, 560, 16)};
    for (vrep::TMemo& m : foot.memos) {
        m.frame = false;
        m.font.height = 10;
        m.rect.moveTop(2);
    }
    r.bands.push_back(foot);
    vds.LinkReport(r);
    // The four titles are the boxes' texts as typed: plain text, never a variable or markup.
    r.OnGetValue = [this](const QString& name, QString& value) {
        // The language object answers first and the titles after it, so for ed1 to ed4 the typed
        // text wins. Case does not matter: "ED2" gives the second box. An empty box gives an empty
        // title.
        if (HBX.LANG)
            HBX.LANG->var_name(name, value);
        for (size_t i = 0; i < ed.size(); ++i)
            if (name.compare(QStringLiteral("ed%1").arg(i + 1), Qt::CaseInsensitive) == 0)
                value = ed[i]->text();
    };
}

// Without an ini file or a saved value both check boxes are ticked and the titles are empty. Keys
// count from 1, so ed[0] is read from "cl_ed1".
void TMRP_S_chlist::Restore() {
    restored_ = true;
    TIniFile* ini = UserIni();
    CheckBox2->setChecked(!ini || ini->ReadBool(kSection, QStringLiteral("cl_ch2"), true));
    CheckBox3->setChecked(!ini || ini->ReadBool(kSection, QStringLiteral("cl_ch3"), true));
    for (size_t i = 0; i < ed.size(); ++i)
        ed[i]->setText(
            ini ? ini->ReadString(kSection, QStringLiteral("cl_ed%1").arg(i + 1), QString())
                : QString());
}

void TMRP_S_chlist::CreateReport() {
    // Only the first build may restore. Doing it again would put the saved values over what the
    // user has typed or ticked since.
    if (!restored_) {
        Restore();
        ReportName = QStringLiteral("Lista pomocnicza dla grupy ") + SVGrupa.nazwa;
    }
    vds.ResetDS();
    // The group's members are used directly as indexes into both SVDataCrr and cfg_sv, so one
    // number must mean the same machine in each. The tasks are read anew here, and a refresh shows
    // the orders of that moment.
    for (int sv : SVGrupa.GetMembersByNr(SVGrupa.nr)) {
        const TMesTaskRec& t = SVDataCrr[size_t(sv)].Task;
        vds.VDS->Append();
        vds.SStr(QStringLiteral("maszyna"), cfg_sv[size_t(sv)].nazwa);
        // An unticked box empties the cells but keeps the column, so the printed form has the same
        // shape and leaves room there.
        vds.SStr(QStringLiteral("produkt"), CheckBox2->isChecked() ? t.product_name : QString());
        vds.SStr(QStringLiteral("zlecenie"), CheckBox3->isChecked() ? t.nazwa : QString());
        vds.VDS->Post();
    }
    MRP_tool.SetHeaderFooter(frxReport1, ReportName, QString());
    ShowReport();
}

// Stores the choices whatever the result r is, so cancelling keeps them too. The base class's
// closing comes last, after the controls have been read.
void TMRP_S_chlist::done(int r) {
    if (TIniFile* ini = UserIni()) {
        ini->WriteBool(kSection, QStringLiteral("cl_ch2"), CheckBox2->isChecked());
        ini->WriteBool(kSection, QStringLiteral("cl_ch3"), CheckBox3->isChecked());
        for (size_t i = 0; i < ed.size(); ++i)
            ini->WriteString(kSection, QStringLiteral("cl_ed%1").arg(i + 1), ed[i]->text());
    }
    TMRP_S_Frame::done(r);
}

// The registry gets a factory, not a window: each call makes a new one, which then belongs to the
// caller through the unique_ptr.
void MRP_InstallChecklist() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_chlist"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_chlist()); });
}

void MRP_UninstallChecklist() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_chlist"));
}
