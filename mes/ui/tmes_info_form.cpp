/*
 * Shows configuration reports in a dialog with a text box above a tree. ViewConfig builds the
 * dialog on its stack, puts one machine's report in the box and blocks until the user closes it.
 * From there the buttons replace the text with a combined report, fill the tree, or copy the text.
 * Both the map in the report and the tree read MES_CFG_Set.masterini at the click, so neither
 * follows later changes by itself. Install hands ViewConfig to TMES_Config_Info as a function
 * pointer.
 */
#include "tmes_info_form.h"

#include "hbx_program_face.h"
#include "sv_info_to_sl.h"
#include "thbx_vcl_ui.h"
#include "uHBXL_FIB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_info.h"

#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

// Does not own the dialog: ViewConfig points it at a local object, and the destructor resets it so
// that it cannot dangle.
TMES_info_FORM* MES_info_FORM = nullptr;

namespace {

QStringList LinesOf(const QString& text) {
    return TMesIni::SplitLines(text);
}

} // namespace

TMES_info_FORM::TMES_info_FORM(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Config info"));
    auto* root = new QVBoxLayout(this);
    auto* panel1 = new QFrame(this);
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Sunken);
    panel1->setFixedHeight(41);
    auto* bar = new QHBoxLayout(panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    all_button = new QPushButton(QStringLiteral("Konfiguracja dla wszystkich nadzorców"), panel1);
    map_check = new QCheckBox(QStringLiteral("Dołącz mapę konfiguracji"), panel1);
    script_check = new QCheckBox(QStringLiteral("Dołącz skrypt"), panel1);
    simple_button = new QPushButton(QStringLiteral("uproszczona"), panel1);
    simple_button->hide();
    map_button = new QPushButton(QStringLiteral("MAPA"), panel1);
    clip_button = new QPushButton(QStringLiteral("kopiuj do schowka"), panel1);
    bar->addWidget(all_button);
    bar->addWidget(map_check);
    bar->addWidget(script_check);
    bar->addWidget(simple_button);
    bar->addStretch(1);
    bar->addWidget(map_button);
    bar->addWidget(clip_button);
    root->addWidget(panel1);
    SE1 = new QPlainTextEdit(this);
    THBX_VCLWidgets::ADVMemoSetOnlyStyle(SE1);
    const QFont mono = HBX_Font(THBX_Face::Mono, 13);
    SE1->setFont(mono);
    SE1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The tab distance is in pixels, so four columns are measured with the font the box uses; a
    // change of font needs a new measurement.
    SE1->setTabStopDistance(4 * QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')));
    root->addWidget(SE1, 1);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setFixedHeight(162);
    root->addWidget(TreeView1);
    connect(all_button, &QPushButton::clicked, this, &TMES_info_FORM::AllMachines);
    connect(map_button, &QPushButton::clicked, this, &TMES_info_FORM::FillMap);
    connect(clip_button, &QPushButton::clicked, this, &TMES_info_FORM::CopyToClipboard);
    resize(894, 750);
    // Runs after resize because rect() supplies the size to centre. With an available area of 1920
    // x 1040 at 0,0 the centres are 959,519 and 446,374, which puts the window at 513,145.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

TMES_info_FORM::~TMES_info_FORM() {
    // Another instance may be the registered one, so only the dialog that the pointer names clears
    // it.
    if (MES_info_FORM == this)
        MES_info_FORM = nullptr;
}

// Adds below the text already in the box and does not clear it first.
void TMES_info_FORM::AddSv(int nrsv) {
    QStringList sl;
    SV_info_To_SL(nrsv, sl);
    for (const QString& l : sl)
        SE1->appendPlainText(l);
}

void TMES_info_FORM::AddSimple(int) {}

void TMES_info_FORM::AllMachines() {
    SE1->setUpdatesEnabled(false);
    SE1->clear();
    // Override cursors form a stack, so this call needs exactly one restoreOverrideCursor; an
    // early return in between would leave the wait cursor on and the box without repaints.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFIBReportRead::ProcessEvents();
    QStringList out;
    // Machine numbers start at 1 and serve directly as indexes into cfg_sv; slot 0 is not read
    // here.
    for (int n = 1; n <= kMaxSV; ++n) {
        if (!cfg_sv[size_t(n)].use)
            continue;
        SV_info_To_SL(n, out);
        out << QString(67, QLatin1Char('='));
    }
    if (script_check->isChecked() && masterCFG.script_use) {
        out << QString(5, QLatin1Char('=')) + QStringLiteral(" SCRIPT  ") +
                   QString(14, QLatin1Char('='));
        out << LinesOf(masterCFG.script);
    }
    if (map_check->isChecked()) {
        out << QStringLiteral("===== Mapa ==============");
        const TMesIni& ini = MES_CFG_Set.masterini;
        for (const QString& section : ini.ReadSections()) {
            out << QLatin1Char('[') + section + QLatin1Char(']');
            out << ini.ReadSectionValues(section);
            out << QString();
        }
    }
    // The text goes in with one call rather than line by line as in AddSv. With nothing collected
    // the box stays empty from the clear above.
    if (!out.isEmpty())
        SE1->setPlainText(out.join(QLatin1Char('\n')));
    SE1->setUpdatesEnabled(true);
    SE1->update();
    QApplication::restoreOverrideCursor();
    SE1->setFocus();
}

void TMES_info_FORM::FillMap() {
    TreeView1->clear();
    const TMesIni& ini = MES_CFG_Set.masterini;
    for (const QString& section : ini.ReadSections()) {
        // The parent passed to the constructor owns the item, so the clear at the next fill
        // deletes sections and their lines together.
        auto* node = new QTreeWidgetItem(TreeView1, {section});
        for (const QString& line : ini.ReadSectionValues(section))
            new QTreeWidgetItem(node, {line});
    }
}

void TMES_info_FORM::CopyToClipboard() {
    SE1->selectAll();
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(SE1->toPlainText());
}

void TMES_info_FORM::ViewConfig(int nrsv) {
    TMES_info_FORM w;
    MES_info_FORM = &w;
    w.AddSv(nrsv);
    // Appending can leave the view scrolled down; this shows the report from its first line.
    w.SE1->moveCursor(QTextCursor::Start);
    w.exec();
}

void TMES_info_FORM::Install() {
    TMES_Config_Info::ViewConfigWindow = &TMES_info_FORM::ViewConfig;
}
