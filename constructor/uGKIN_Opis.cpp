/*
 * Turns the ticked concentrators into a printable list and keeps it in step with the check boxes.
 * Build reads the ticks, fills k with rows, and Prepared turns k into pages for the preview; it
 * runs on the first showing and after each toggle. Both ways of closing, done and closeEvent, go
 * through Closing, which stores the window position and the ticks once per showing.
 */
#include "uGKIN_Opis.h"

#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "uHBX_CORE.h"
#include "uK_SVRules.h"
#include "uMRP_tool.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Funkcje przypisane do wejść koncentratorów");

// The file belongs to HBX.CFG. Null when there is no configuration: the constructor then falls
// back to its defaults and Closing stores no ticks.
TIniFile* LocalIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

// Every memo starts at the top of its band; one meant for a second line has to be moved down by
// the caller, as the column titles are.
vrep::TMemo Memo(const QString& text, double x, double w, double h, bool bold = false,
                 bool frame = false) {
    vrep::TMemo m;
    m.rect = QRectF(x, 0, w, h);
    m.text = text;
    m.font.bold = bold;
    m.frame = frame;
    return m;
}

// The report of the chosen concentrators: a group per concentrator on pages of its own, with the
// concentrator and the column titles, a stretched line per input; pages numbered through.
vrep::TReport InputsReport(const std::vector<TKGkinRow>& rows) {
    vrep::TReport r;
    MRP_tool.SetHeaderFooter(r, kTitle, QString());
    const double w = r.page.UsableWidth();
    r.bands.push_back(
        vrep::TBand(vrep::TBandKind::Header, 40,
                    {Memo(QStringLiteral("[v_header]"), 0, w * 0.7, 20, true),
                     Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), w * 0.7, w * 0.3, 20),
                     Memo(QStringLiteral("[v_header2]"), 0, w, 18)}));
    // Left edges of the six columns. A column reaches to the next edge and the last one to the
    // page width: column 1 starts at 50 and is 90 - 50 = 40 wide, column 5 starts at 250 and takes
    // w - 250.
    const double cols[6] = {0, 50, 90, 135, 190, 250};
    vrep::TBand gh(vrep::TBandKind::GroupHeader, 44);
    gh.groupField = QStringLiteral("nrk");
    gh.startNewPage = true;
    gh.memos.push_back(Memo(QStringLiteral("Koncentrator nr. [k.\"nrk\"]"), 0, w, 20, true));
    const char* heads[6] = {"Moduł", "Nr", "Nr M", "Nr log.", "Wejście", "Funkcja"};
    for (int c = 0; c < 6; ++c) {
        vrep::TMemo m = Memo(QString::fromUtf8(heads[c]), cols[c],
                             (c < 5 ? cols[c + 1] : w) - cols[c], 20, true, true);
        // Puts the titles under the 20 high concentrator line: 22 + 20 = 42 still fits the band's
        // 44.
        m.rect.moveTop(22);
        gh.memos.push_back(m);
    }
    r.bands.push_back(gh);
    vrep::TBand d(vrep::TBandKind::MasterData, 18);
    d.dataSource = QStringLiteral("k");
    const char* fields[6] = {"nrm", "we", "wem", "wel", "we", "opis"};
    for (int c = 0; c < 6; ++c) {
        vrep::TMemo m =
            Memo(QString(), cols[c], (c < 5 ? cols[c + 1] : w) - cols[c], 18, false, true);
        m.dataField = QString::fromLatin1(fields[c]);
        // Only the function text may need several lines, so only its memo stretches.
        m.stretch = c == 5;
        d.memos.push_back(m);
    }
    r.bands.push_back(d);
    r.bands.push_back(
        vrep::TBand(vrep::TBandKind::PageFooter, 20,
                    {Memo(QStringLiteral("[v_stopka]"), 0, w * 0.7, 18),
                     Memo(QStringLiteral("[Page] z [TotalPages#]"), w * 0.7, w * 0.3, 18)}));
    // The report outlives this call, while rows refers to a vector that the next Build replaces.
    // Both callbacks therefore share a copy of their own.
    auto data = std::make_shared<std::vector<TKGkinRow>>(rows);
    vrep::TDataSource& src = r.DataSource(QStringLiteral("k"));
    src.rowCount = [data] { return int(data->size()); };
    // The names must match the dataField strings and the group field above; an unknown name gives
    // an empty QVariant.
    src.value = [data](int row, const QString& f) -> QVariant {
        const TKGkinRow& x = (*data)[size_t(row)];
        if (f == QLatin1String("nrk"))
            return QString::number(x.nrk);
        if (f == QLatin1String("nrm"))
            return QString::number(x.nrm);
        if (f == QLatin1String("we"))
            return QString::number(x.we);
        if (f == QLatin1String("wem"))
            return QString::number(x.wem);
        // 0 means that the input has no logical number, and its cell stays blank.
        if (f == QLatin1String("wel"))
            return x.wel ? QString::number(x.wel) : QString();
        if (f == QLatin1String("opis"))
            return x.opis;
        return QVariant();
    };
    return r;
}

} // namespace

TGKIN_Opis::TGKIN_Opis(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGKIN_Opis"));
    setWindowTitle(kTitle);
    resize(1000, 900);
    // The title bar spans the window's top edge; the rest keeps the usual margins.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_titlebar"));
    bar->setFixedHeight(THBX_TitleBar::kHeight);
    frame->addWidget(bar);
    auto* root = new QVBoxLayout;
    root->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin),
                             style()->pixelMetric(QStyle::PM_LayoutTopMargin),
                             style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                             style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    frame->addLayout(root, 1);
    title_bar = new THBX_TitleBar(this, bar, kTitle, QLatin1String(kIniKey));
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();
    auto* top = new QHBoxLayout;
    TIniFile* ini = LocalIni();
    // The boxes are numbered from 1 and K[0] stays null, so loops over K must start at 1. K has
    // nine places, which limits kMaxConcentrators to 8.
    for (int c = 1; c <= kMaxConcentrators; ++c) {
        K[size_t(c)] = new QCheckBox(QStringLiteral("K%1").arg(c), this);
        // Without a stored choice only K1 is ticked. The state is set before toggled is connected,
        // because Build needs the preview, which does not exist yet.
        K[size_t(c)]->setChecked(
            ini ? ini->ReadBool(QStringLiteral("kik"), QStringLiteral("k%1").arg(c), c == 1)
                : c == 1);
        connect(K[size_t(c)], &QCheckBox::toggled, this, [this] { Build(); });
        top->addWidget(K[size_t(c)]);
    }
    top->addStretch(1);
    root->addLayout(top);
    auto* panel = new QWidget(this);
    root->addWidget(panel);
    preview = new THBXC_Preview(this);
    root->addWidget(preview, 1);
    controller = MRP_tool.CreatePreviewController(panel, preview, false);
}

// Defined here, where TPreviewController is a complete type, as the unique_ptr needs to delete it.
TGKIN_Opis::~TGKIN_Opis() = default;

void TGKIN_Opis::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Arms Closing again for this showing.
    closed_ = false;
    title_bar->AfterActive();
    // A later showing keeps the report it had; it changes only when a box is toggled or Build is
    // called.
    if (first_) {
        first_ = false;
        Build();
    }
}

void TGKIN_Opis::closeEvent(QCloseEvent* e) {
    Closing();
    QDialog::closeEvent(e);
}

// Closing has to run before the base call, which hides the window: after that its isVisible test
// would skip the saving.
void TGKIN_Opis::done(int r) {
    Closing();
    QDialog::done(r);
}

void TGKIN_Opis::Closing() {
    // QDialog's closeEvent normally ends in done as well, so one close can arrive here twice;
    // closed_ lets only the first through. A window that is not visible stores nothing.
    if (closed_ || !isVisible())
        return;
    closed_ = true;
    title_bar->BeforeClose();
    if (TIniFile* ini = LocalIni()) {
        for (int c = 1; c <= kMaxConcentrators; ++c)
            ini->WriteBool(QStringLiteral("kik"), QStringLiteral("k%1").arg(c),
                           K[size_t(c)]->isChecked());
    }
}

void TGKIN_Opis::Build() {
    // One entry more than there are concentrators, so that the number is the index. With K1 and K3
    // ticked, entries 1 and 3 are true and entry 0 stays unused.
    std::vector<bool> chosen(kMaxConcentrators + 1, false);
    for (int c = 1; c <= kMaxConcentrators; ++c)
        chosen[size_t(c)] = K[size_t(c)]->isChecked();
    // Must be filled before Prepared, which reads k and not the check boxes.
    k = K_GkinRows(chosen);
    preview->SetReport(Prepared());
    TMRP_tool::PreviewControllerAfterReport(preview);
}

vrep::TPreparedReport TGKIN_Opis::Prepared() const {
    return InputsReport(k).Prepare();
}
