/*
 * Builds the settings dialog, fills its controls from the settings read at start and, on
 * confirmation, writes the edited keys to the settings file. The constructor makes the four pages
 * first and only then hands the controls to THBX_EditedControls, so filling them does not count as
 * editing. On confirmation Values gathers the controls into a settings copy, and PutData gets a
 * predicate that finds a key's control through ControlOf and asks the watcher whether to write it.
 * A new setting therefore needs its control in the constructor, the watch list, ControlOf and
 * Values alike.
 */
#include "uMES_ClientHD_Setup_Form.h"

#include "platform/inifile.h"
#include "thbx_edited_controls.h"
#include "thbx_usr.h"
#include "thbx_vcl_ui.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_D_Tools.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The range must come before the value: a new spin box ends at 99, so a value of 500 set first
// would be cut to 99. A value outside lo..hi shows as the nearest bound, for example 120000 as
// 99999 on the login time.
QSpinBox* Spin(QWidget* parent, int lo, int hi, int value) {
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

QCheckBox* Check(QWidget* parent, const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, parent);
    c->setChecked(on);
    return c;
}

} // namespace

// setup is kept by reference and read again in Values, so it must outlive the window. ini is not
// owned and may be null; the window then opens normally but has nowhere to store.
TMES_Client_Setup_Form::TMES_Client_Setup_Form(const TMES_Client_Setup& setup, TCustomIniFile* ini,
                                               const QStringList& groups, QWidget* parent)
    : QDialog(parent), setup_(setup), ini_(ini) {
    setObjectName(QStringLiteral("TMES_Client_Setup_Form"));
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    resize(760, 520);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    top->addWidget(new QLabel(slang(776), this), 1);
    auto* yes = new QPushButton(this);
    auto* no = new QPushButton(this);
    DialogTool().SetYesNoButton(yes, no, false);
    top->addWidget(yes);
    top->addWidget(no);
    root->addLayout(top);
    connect(yes, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(no, &QPushButton::clicked, this, [this] { XiButton2Click(); });

    auto* body = new QHBoxLayout();
    root->addLayout(body, 1);
    HTMListBox1 = new QListWidget(this);
    HTMListBox1->setFixedWidth(200);
    AdvPageControl1 = new QStackedWidget(this);
    body->addWidget(HTMListBox1);
    body->addWidget(AdvPageControl1, 1);

    // Page 1: staff.
    auto* p1 = new QWidget(this);
    auto* g1 = new QGridLayout(p1);
    g1->addWidget(new QLabel(slang(772), p1), 0, 0);
    SpinEdit_utimer = Spin(p1, 0, 99999, setup.user_time);
    g1->addWidget(SpinEdit_utimer, 0, 1);
    auto* users = new QPushButton(slang(558), p1);
    connect(users, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    g1->addWidget(users, 1, 0, 1, 2);
    g1->setRowStretch(2, 1);

    // Page 2: visible tabs and the start group.
    auto* p2 = new QWidget(this);
    auto* g2 = new QGridLayout(p2);
    g2->addWidget(new QLabel(slang(775), p2), 0, 0, 1, 2);
    CheckBox_vlista = Check(p2, slang(637), setup.v_lista);
    CheckBox_vpanele = Check(p2, slang(638), setup.v_panele);
    CheckBox_vboard = Check(p2, slang(639), setup.v_board);
    CheckBox_vtrend = Check(p2, slang(641), setup.v_trend);
    CheckBox_vsvev = Check(p2, slang(502), setup.v_svev);
    CheckBox_vgrupa = Check(p2, slang(642), setup.v_grupa);
    CheckBox_vplan = Check(p2, slang(640), setup.v_plan);
    CheckBox_vandon = Check(p2, slang(643), setup.v_andon);
    CheckBox_vmarket = Check(p2, slang(644), setup.v_market);
    CheckBox_vreports = Check(p2, slang(645), setup.v_reports);
    // The order here is the order on the page, and the same array later feeds the watcher. A check
    // box left out of it would be neither placed in the grid nor watched.
    QCheckBox* views[] = {CheckBox_vlista,  CheckBox_vpanele, CheckBox_vboard, CheckBox_vtrend,
                          CheckBox_vsvev,   CheckBox_vgrupa,  CheckBox_vplan,  CheckBox_vandon,
                          CheckBox_vmarket, CheckBox_vreports};
    int row = 1;
    for (QCheckBox* c : views)
        g2->addWidget(c, row++, 0);
    gCombobox = new QComboBox(p2);
    THBX_VCLWidgets::AdvComboBoxStyle(gCombobox);
    gCombobox->addItems(groups);
    // An empty group list still asks for one visible row instead of zero.
    gCombobox->setMaxVisibleItems(std::max(1, int(groups.size())));
    // An index beyond the list leaves the box without a selection (index -1), which Values has to
    // allow for.
    gCombobox->setCurrentIndex(setup.grupa_start_nr);
    g2->addWidget(gCombobox, 1, 1);
    CheckBox_gstart = Check(p2, slang(773), setup.grupa_start);
    CheckBox_gstarto = Check(p2, slang(774), setup.grupa_start_only);
    g2->addWidget(CheckBox_gstart, 2, 1);
    g2->addWidget(CheckBox_gstarto, 3, 1);
    CheckBox_pop = Check(p2, QStringLiteral("tryb  specjalny POP"), setup.pop_mode);
    g2->addWidget(CheckBox_pop, 5, 1);
    auto* popRow = new QHBoxLayout();
    popRow->addWidget(new QLabel(QStringLiteral("Numer nadzorcy  "), p2));
    // The machine of that mode is read again from the file, as stored last.
    const int psv = ini ? ini->ReadInteger(QLatin1String(TMES_Client_Setup::kSectionPop),
                                           QStringLiteral("psv"), 1)
                        : 1;
    SpinEdit_popsv = Spin(p2, 1, 510, psv);
    popRow->addWidget(SpinEdit_popsv);
    g2->addLayout(popRow, 6, 1);
    CheckBox_popb = Check(p2, QStringLiteral("Tryb uproszczony"), setup.pop_simple);
    g2->addWidget(CheckBox_popb, 7, 1);
    // The ten check boxes took rows 1 to 10, so row is 11 here: the empty row below them takes the
    // spare height and keeps the others together at the top.
    g2->setRowStretch(row, 1);

    // Page 3: the CSV order file.
    auto* p3 = new QWidget(this);
    auto* g3 = new QGridLayout(p3);
    CheckBox_csv = Check(p3, slang(770), setup.csv_use);
    g3->addWidget(CheckBox_csv, 0, 0, 1, 2);
    g3->addWidget(new QLabel(slang(771), p3), 1, 0);
    Edit_csv = new QLineEdit(setup.csv_path, p3);
    g3->addWidget(Edit_csv, 1, 1);
    g3->setRowStretch(2, 1);

    // Page 4: the station link.
    auto* p4 = new QWidget(this);
    auto* g4 = new QGridLayout(p4);
    g4->addWidget(new QLabel(slang(777), p4), 0, 0);
    SpinEdit_tcpt = Spin(p4, TMES_Client_Setup::kMinTcpSpeed, 99999, setup.tcp_speed);
    g4->addWidget(SpinEdit_tcpt, 0, 1);
    g4->addWidget(new QLabel(slang(778), p4), 1, 0);
    SpinEdit_tcpto = Spin(p4, 0, 99999, setup.tcp_timeout);
    g4->addWidget(SpinEdit_tcpto, 1, 1);
    g4->setRowStretch(2, 1);

    // The two arrays run in parallel: entry i of the list on the left names page i of the stack.
    // That lets the row number serve directly as the page index in the connection below, so a page
    // must be added or moved in both.
    const int phrases[] = {557, 768, 769, 767};
    QWidget* pages[] = {p1, p2, p3, p4};
    for (int i = 0; i < 4; ++i) {
        HTMListBox1->addItem(slang(phrases[i]));
        AdvPageControl1->addWidget(pages[i]);
    }
    connect(HTMListBox1, &QListWidget::currentRowChanged, AdvPageControl1,
            &QStackedWidget::setCurrentIndex);
    HTMListBox1->setCurrentRow(0);

    // From here on a change is the person's.
    edited_ = new THBX_EditedControls(this);
    // The controls watched from here on are the same 21 that ControlOf can return, so the confirm
    // handler never asks the watcher about one it was not given.
    for (QSpinBox* sp : {SpinEdit_utimer, SpinEdit_tcpt, SpinEdit_tcpto, SpinEdit_popsv})
        edited_->Watch(sp);
    for (QCheckBox* c : views)
        edited_->Watch(c);
    for (QCheckBox* c :
         {CheckBox_gstart, CheckBox_gstarto, CheckBox_pop, CheckBox_popb, CheckBox_csv})
        edited_->Watch(c);
    edited_->Watch(gCombobox);
    edited_->Watch(Edit_csv);
}

// Keys are matched by exact text, case included, and without their section, so a key name has to
// be unique across the sections of the settings. The table is built on each call from the member
// pointers.
const QWidget* TMES_Client_Setup_Form::ControlOf(const QString& key) const {
    const std::pair<const char*, const QWidget*> controls[] = {
        {"utimer", SpinEdit_utimer},     {"tcpspeed", SpinEdit_tcpt},
        {"tcptimeout", SpinEdit_tcpto},  {"vlista", CheckBox_vlista},
        {"vpanele", CheckBox_vpanele},   {"vboard", CheckBox_vboard},
        {"vplan", CheckBox_vplan},       {"vtrend", CheckBox_vtrend},
        {"vsvev", CheckBox_vsvev},       {"vgrupa", CheckBox_vgrupa},
        {"vandon", CheckBox_vandon},     {"vmarket", CheckBox_vmarket},
        {"vreports", CheckBox_vreports}, {"csv_use", CheckBox_csv},
        {"csv_path", Edit_csv},          {"grupanr", gCombobox},
        {"grupas", CheckBox_gstart},     {"grupao", CheckBox_gstarto},
        {"pop", CheckBox_pop},           {"pops", CheckBox_popb},
        {"psv", SpinEdit_popsv},
    };
    for (const auto& [name, control] : controls)
        if (key == QLatin1String(name))
            return control;
    // For the confirm handler null means that no control edits the key, and such a key is always
    // allowed to be written.
    return nullptr;
}

// Starts from a copy of the settings read at start, so fields without a control pass through
// unchanged. The original is not touched, and the running program does not see the new values
// through it.
TMES_Client_Setup TMES_Client_Setup_Form::Values() const {
    TMES_Client_Setup v = setup_;
    v.user_time = SpinEdit_utimer->value();
    v.tcp_speed = SpinEdit_tcpt->value();
    v.tcp_timeout = SpinEdit_tcpto->value();
    v.v_lista = CheckBox_vlista->isChecked();
    v.v_panele = CheckBox_vpanele->isChecked();
    v.v_board = CheckBox_vboard->isChecked();
    v.v_plan = CheckBox_vplan->isChecked();
    v.v_trend = CheckBox_vtrend->isChecked();
    v.v_svev = CheckBox_vsvev->isChecked();
    v.v_grupa = CheckBox_vgrupa->isChecked();
    v.v_andon = CheckBox_vandon->isChecked();
    v.v_market = CheckBox_vmarket->isChecked();
    v.v_reports = CheckBox_vreports->isChecked();
    v.csv_use = CheckBox_csv->isChecked();
    v.csv_path = Edit_csv->text();
    // Without a selection the index is -1, which becomes group 0. On confirmation this reaches the
    // file only if the watcher lets the key be written.
    v.grupa_start_nr = std::max(0, gCombobox->currentIndex());
    v.grupa_start = CheckBox_gstart->isChecked();
    v.grupa_start_only = CheckBox_gstarto->isChecked();
    v.pop_mode = CheckBox_pop->isChecked();
    v.pop_simple = CheckBox_popb->isChecked();
    v.pop_sv = SpinEdit_popsv->value();
    return v;
}

void TMES_Client_Setup_Form::XiButton1Click() {
    // A key whose control the person left alone keeps its text: a login time beyond the
    // spin's range, a polling time below 150 ms, a start group the list has no entry for or a
    // CSV switch the start turned off for a missing file would otherwise come back changed.
    if (ini_)
        Values().PutData(*ini_, [this](const QString& section, const QString& key) {
            const QWidget* c = ControlOf(key);
            return !c || edited_->Writes(c, *ini_, section, key);
        });
    tag_ = 10;
    accept();
}

void TMES_Client_Setup_Form::XiButton2Click() {
    // The tag is 0 from the start as well, so a window closed by its frame or by Escape reads the
    // same as one cancelled here.
    tag_ = 0;
    reject();
}

void TMES_Client_Setup_Form::XiButton3Click() {
    // Without the framework's user module the button does nothing.
    if (HBX.USR)
        HBX.USR->UsersList(QStringLiteral("Lista użytkownikow"), true);
}

void TMES_Client_Setup_Form::Open(QWidget* parent) {
    QStringList groups;
    SVGrupa.GrupyToSL(groups, false);
    // The file object stays owned by the configuration, and the window only borrows the pointer
    // while exec runs.
    TCustomIniFile* ini = HBX.CFG ? HBX.CFG->A.AppIniFile.get() : nullptr;
    TMES_Client_Setup_Form f(MES_Client_Setup, ini, groups, parent);
    // The result of exec is not needed, as confirming has already stored the values.
    f.exec();
}
