#include "uk_D_sv_list.h"

#include "thbx_htmlabel.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uK_DialogParts.h"
#include "uK_SVRules.h"
#include "uK_defs.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_Info_Graph.h"
#include "uMES_info.h"
#include "uNADZORCA_SERIA.h"
#include "uk_wf.h"

#include <QtCore/QEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QColor ToQColor(TKColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void Cell(QTableWidget* sg, int c, int r, const QString& text) {
    QTableWidgetItem* it = sg->item(r, c);
    if (!it)
        sg->setItem(r, c, new QTableWidgetItem(text));
    else
        it->setText(text);
}

void Colour(QTableWidget* sg, int c, int r, const QColor& colour) {
    if (QTableWidgetItem* it = sg->item(r, c))
        it->setBackground(colour);
}

// The column of the model's mode, the last mode there is, and the room a cell's text leaves
// at its sides.
constexpr int kModeColumn = 8;
constexpr int kLastModelMode = 4;
constexpr int kCellPadding = 12;
// The list's column widths, and the columns of names the plant gives (supervisor, its short
// name, model), which grow to their longest name so that two names alike read apart.
const std::initializer_list<int> kColumnWidths = {36, 36, 200, 80,  36, 6,  170, 30,
                                                  90, 6,  90,  150, 6,  44, 6};
constexpr int kNameColumns[] = {2, 3, 6};

// Column c as wide as its widest text, never narrower than w.
void FitColumnToTexts(QTableWidget* sg, int c, int w) {
    const QFontMetrics fm = sg->fontMetrics();
    for (int r = 1; r < sg->rowCount(); ++r)
        if (const QTableWidgetItem* it = sg->item(r, c))
            w = std::max(w, fm.horizontalAdvance(it->text()) + kCellPadding);
    sg->setColumnWidth(c, w);
}

} // namespace

TKSVList::TKSVList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TKSVList"));
    gmap = std::make_unique<TMES_Info_Graph>();
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Nazwa"), this));
    Edit1 = new QLineEdit(this);
    top->addWidget(Edit1);
    top->addWidget(new QLabel(QStringLiteral("Nazwa A"), this));
    Edit2 = new QLineEdit(this);
    top->addWidget(Edit2);
    auto* clear = new QPushButton(QStringLiteral("X"), this);
    top->addWidget(clear);
    auto* models = new QPushButton(QStringLiteral("Lista modeli"), this);
    auto* model = new QPushButton(QStringLiteral("Model wybranego nadzorcy"), this);
    auto* menu = new QPushButton(QStringLiteral("Menu"), this);
    menu->setObjectName(QStringLiteral("Menu"));
    auto* help = new QPushButton(QStringLiteral("?"), this);
    for (QPushButton* b : {models, model, menu, help})
        top->addWidget(b);
    top->addStretch(1);
    root->addLayout(top);
    K_WireFilters(this, Edit1, Edit2, clear, [this] { ApplyFilter(); });
    connect(models, &QPushButton::clicked, this, [this] {
        TK_WF.lista_modeli();
        Reload(1);
    });
    connect(model, &QPushButton::clicked, this, [this] {
        const int sv = CurrentSV();
        if (sv >= 1 && sv <= kMaxSlots && cfg_sv[size_t(sv)].model >= 1 &&
            TK_WF.EdytorModelu(cfg_sv[size_t(sv)].model))
            Details(sv);
    });
    connect(menu, &QPushButton::clicked, this, [this] { Menu(); });
    connect(help, &QPushButton::clicked, this, [] { HBX.D->FHelpShow(15); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    sg1 = K_RowGrid(split, kMaxSlots + 1, kColumnWidths);
    // "Tryb" as wide as the longest mode name, so the two container modes read apart.
    int mode = sg1->columnWidth(kModeColumn);
    for (int m = 0; m <= kLastModelMode; ++m)
        mode =
            std::max(mode, sg1->fontMetrics().horizontalAdvance(K_ModelModeName(m)) + kCellPadding);
    sg1->setColumnWidth(kModeColumn, mode);
    connect(sg1, &QTableWidget::cellClicked, this, [this](int r, int) { Details(r); });
    connect(sg1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Edit(); });
    split->addWidget(sg1);
    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    // The map scrolls in its place: its picture is as large as the place and never smaller
    // than the map, so all of the map can be reached however small the window is.
    Scroll_map = new QScrollArea(right);
    Scroll_map->setObjectName(QStringLiteral("Scroll_map"));
    Scroll_map->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Scroll_map->setFrameShape(QFrame::NoFrame);
    Image_map = new QLabel;
    Image_map->setObjectName(QStringLiteral("Image_map"));
    Image_map->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Scroll_map->setWidget(Image_map);
    Scroll_map->viewport()->installEventFilter(this);
    rl->addWidget(Scroll_map, 3);
    ri1 = new QTextBrowser(right);
    ri1->setObjectName(QStringLiteral("ri1"));
    rl->addWidget(ri1, 1);
    sg2 = K_RowGrid(right, 1, {60, 300});
    sg2->setObjectName(QStringLiteral("sg2"));
    connect(sg2, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Edit(); });
    rl->addWidget(sg2, 1);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setFixedHeight(30);
    root->addWidget(HTMLabel1);
}

TKSVList::~TKSVList() = default;

int TKSVList::CurrentSV() const {
    const int r = sg1->currentRow();
    return r >= 1 && r <= kMaxSlots ? r : 0;
}

void TKSVList::Reload(int row) {
    for (int r = 1; r <= kMaxSlots; ++r)
        sg1->setRowHidden(r, false);
    K_GridHeads(sg1, {"Nr", "Act", "Nadzorca", "Nazwa A", "Kat.", "", "Model", "Nr", "Tryb", "",
                      "Koncentrator", "Wejścia", "", "Asys.", ""});
    const std::vector<TKSVListRow> rows = K_SVList(MES_CFG_Set.masterini);
    for (const TKSVListRow& v : rows) {
        const int r = v.nr;
        Cell(sg1, 0, r, QString::number(r));
        K_SetAct(sg1, 1, r, v.use);
        Cell(sg1, 2, r, v.name);
        Cell(sg1, 3, r, v.namea);
        Cell(sg1, 4, r, v.kat);
        Cell(sg1, 6, r, v.model);
        Cell(sg1, 7, r, v.modelNr);
        Cell(sg1, 8, r, v.tryb);
        Cell(sg1, 10, r, v.konc);
        Cell(sg1, 11, r, v.inputs);
        Cell(sg1, 13, r, v.asys);
        Colour(sg1, 6, r, v.use ? ToQColor(v.modelColor) : QColor(Qt::white));
        Colour(sg1, 10, r, v.konc2 ? QColor(Qt::yellow) : QColor(Qt::white));
    }
    for (const int c : kNameColumns)
        FitColumnToTexts(sg1, c, kColumnWidths.begin()[c]);
    ApplyFilter();
    if (row >= 1 && row <= kMaxSlots)
        sg1->setCurrentCell(row, 0);
    HTMLabel1->SetHTML(K_SVTotals(rows).toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")));
}

void TKSVList::ApplyFilter() {
    K_FilterRows(sg1, kMaxSlots, Edit1, 2, Edit2, 3);
}

void TKSVList::Details(int row) {
    if (row < 1 || row > kMaxSlots)
        return;
    mapSV = row;
    DrawMap();
    QString html;
    for (const TKWarning& w : K_SVWarnings(row))
        html += QStringLiteral("<font color=\"%1\">").arg(ToQColor(K_WarnColor(w.kind)).name()) +
                K_WarnPrefix(w.kind).replace(u' ', QStringLiteral("&nbsp;")) +
                w.text.toHtmlEscaped() + QStringLiteral("</font><br>");
    ri1->setHtml(html);
    const std::vector<TKSVGroupRow> groups = K_SVGroups(row);
    sg2->clearContents();
    sg2->setRowCount(int(groups.size()) + 1);
    K_GridHeads(sg2, {"", "Grupy pomiarowe"});
    for (int i = 0; i < int(groups.size()); ++i) {
        sg2->setItem(i + 1, 0, new QTableWidgetItem(QString::number(groups[size_t(i)].grupa)));
        sg2->setItem(i + 1, 1, new QTableWidgetItem(groups[size_t(i)].name));
    }
}

void TKSVList::DrawMap() {
    map = K_MapImage(Scroll_map->viewport()->size().expandedTo(gmap->SVMapSize(mapSV)));
    gmap->SVMap(mapSV, map);
    Image_map->setPixmap(QPixmap::fromImage(map));
    Image_map->resize(map.size());
}

void TKSVList::FormResize() {
    if (mapSV != 0)
        DrawMap();
}

bool TKSVList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Scroll_map->viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QWidget::eventFilter(watched, event);
}

void TKSVList::Edit() {
    const int r = CurrentSV();
    if (r == 0)
        return;
    if (TK_WF.sv_edit(r, QStringLiteral("V"))) {
        const TMesIni& ini = MES_CFG_Set.masterini;
        const QString sec = QStringLiteral("V") + QString::number(r);
        if (ini.ReadBool(sec, QStringLiteral("use"), false)) {
            TpFIBQuery* q = query ? query : TK_WF.Query();
            if (!myFib.UpdateString(q, r, ini.ReadString(sec, QStringLiteral("name"), QString()),
                                    QStringLiteral("sv_crr"), QStringLiteral("sv_name")))
                HBX.D->OK_Stop(QStringLiteral("Nie zapisano nazwy nadzorcy w bazie danych"));
        }
    }
    Reload(r);
    Details(r);
}

void TKSVList::Menu() {
    TTagPUPTable t;
    t.idx = 1;
    HBX.D->TagPUAdd(t, QStringLiteral("Informacja o konfiguracji"), 21, CurrentSV() != 0);
    HBX.D->TagPUAdd(t, QStringLiteral("Funkcje przypisane do wejść koncentratorów"), 42, true);
    HBX.D->TagPUAdd(t, QStringLiteral("Seryjne dodawanie nadzorców"), 42, true);
    MenuItem(HBX.D->TagPopUpEx(t));
}

void TKSVList::MenuItem(int item) {
    switch (item) {
    case 1:
        if (CurrentSV() != 0)
            MES_info.ViewConfig(CurrentSV());
        break;
    case 2:
        TK_WF.GKIN_doc();
        break;
    case 3: {
        TNADZORCA_SERIA w(this);
        w.exec();
        Reload(1);
        break;
    }
    default:
        break;
    }
}

void TKSVList::TabActive() {
    const int r = std::max(1, sg1->currentRow());
    Reload(r);
    if (r >= 1 && r <= kMaxSlots &&
        MES_CFG_Set.masterini.ReadBool(QStringLiteral("V") + QString::number(r),
                                       QStringLiteral("use"), false))
        Details(r);
}
