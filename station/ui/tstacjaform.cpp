#include "tstacjaform.h"

#include "tgksimulator.h"
#include "tgksimulator_m2.h"
#include "tmachinerysim.h"
#include "tsscriptform.h"
#include "uS_Script.h"

#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"
#include "uS_TOOL.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TStacjaForm::TStacjaForm(TStacjaCore& core, QWidget* parent) : QMainWindow(parent), core_(core) {
    setWindowTitle(QStringLiteral("Vintu OEE MES station"));
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    // Top panel.
    auto* top = new QHBoxLayout;
    info_label = new QLabel(central);
    info_label->setTextFormat(Qt::RichText);
    identity_label = new QLabel(central);
    settings_button = new QPushButton(QStringLiteral("Ustawienia"), central);
    top->addWidget(info_label, 1);
    top->addWidget(identity_label);
    top->addWidget(settings_button);
    root->addLayout(top);

    // Second panel.
    auto* second = new QHBoxLayout;
    reload_button = new QPushButton(QStringLiteral("Ponowny odczyt konfiguracji"), central);
    reload_button->setEnabled(false);
    second->addWidget(reload_button);
    auto* links = new QGroupBox(QStringLiteral("Koncentratory"), central);
    auto* linksLayout = new QHBoxLayout(links);
    for (int i = 0; i < 8; ++i) {
        link_buttons[i] = new QPushButton(QString::number(i + 1), links);
        link_buttons[i]->setFixedWidth(32);
        linksLayout->addWidget(link_buttons[i]);
    }
    second->addWidget(links);
    sim_button = new QPushButton(QStringLiteral("SIM"), central);
    second->addWidget(sim_button);
    sim_shape = new QFrame(central);
    sim_shape->setFixedSize(16, 16);
    sim_shape->setFrameShape(QFrame::Box);
    sim_shape->setStyleSheet(QStringLiteral("background: white"));
    second->addWidget(sim_shape);
    trend_label = new QLabel(QStringLiteral("0"), central);
    second->addWidget(trend_label);
    second->addStretch(1);
    root->addLayout(second);

    // Warnings panel, hidden while there is no warning.
    warnings_panel = new QWidget(central);
    warnings_panel->setStyleSheet(QStringLiteral("background: #ff6060"));
    auto* warn = new QHBoxLayout(warnings_panel);
    warnings_label = new QLabel(warnings_panel);
    warnings_label->setTextFormat(Qt::RichText);
    warnings_reset = new QPushButton(QStringLiteral("reset"), warnings_panel);
    warn->addWidget(warnings_label, 1);
    warn->addWidget(warnings_reset);
    warnings_panel->hide();
    root->addWidget(warnings_panel);

    auto* tabs = new QTabWidget(central);
    // Tab "system, konfiguracja".
    auto* sys = new QWidget(tabs);
    auto* sysLayout = new QVBoxLayout(sys);
    auto* sysTop = new QHBoxLayout;
    ip_label = new QLabel(QStringLiteral("Local IP: "), sys);
    test_error_button = new QPushButton(QStringLiteral("Błąd testowy"), sys);
    report_button = new QPushButton(QStringLiteral("RUN / CFG Report"), sys);
    sv_cfg_check = new QCheckBox(QStringLiteral("+SV cfg"), sys);
    eureka_button = new QPushButton(QStringLiteral("Eureka LOG"), sys);
    sysTop->addWidget(ip_label, 1);
    sysTop->addWidget(test_error_button);
    sysTop->addWidget(report_button);
    sysTop->addWidget(sv_cfg_check);
    sysTop->addWidget(eureka_button);
    sysLayout->addLayout(sysTop);
    auto* sysBody = new QHBoxLayout;
    start_memo = new QPlainTextEdit(sys);
    start_memo->setReadOnly(true);
    start_memo->setPlainText(QStringLiteral("Oczekiwanie na rozruch"));
    info_grid = new QTableWidget(0, 2, sys);
    info_grid->horizontalHeader()->setStretchLastSection(true);
    info_grid->verticalHeader()->hide();
    rs_grid = new QTableWidget(8, 3, sys);
    rs_grid->verticalHeader()->hide();
    sysBody->addWidget(start_memo, 1);
    sysBody->addWidget(info_grid, 1);
    sysBody->addWidget(rs_grid, 1);
    sysLayout->addLayout(sysBody, 1);
    tabs->addTab(sys, QStringLiteral("system, konfiguracja"));
    // Tab "LOG".
    log_memo = new QPlainTextEdit(tabs);
    log_memo->setReadOnly(true);
    tabs->addTab(log_memo, QStringLiteral("LOG"));
    // Tab "Dane wybranego nadzorcy": the per-machine debugger docks here.
    debugger_panel = new QWidget(tabs);
    tabs->addTab(debugger_panel, QStringLiteral("Dane wybranego nadzorcy"));
    root->addWidget(tabs, 1);
    setCentralWidget(central);
    resize(1100, 700);

    connect(&core_, &TStacjaCore::infoLabel, info_label, &QLabel::setText);
    connect(&core_, &TStacjaCore::identityText, identity_label, &QLabel::setText);
    connect(&core_, &TStacjaCore::localIp, ip_label, &QLabel::setText);
    connect(&core_, &TStacjaCore::reloadEnabled, reload_button, &QPushButton::setEnabled);
    connect(&core_, &TStacjaCore::startLogLine, start_memo, &QPlainTextEdit::appendPlainText);
    connect(&core_, &TStacjaCore::cfgGrid, this, &TStacjaForm::fillGrid);
    connect(reload_button, &QPushButton::clicked, &core_, &TStacjaCore::XiButton1Click);
    script_form = new TS_ScriptForm(S_Script, this);
    connect(&core_, &TStacjaCore::showScriptWindow, script_form, &QWidget::show);
    // A concentrator button opens its simulator or its monitor, as the link manager decides.
    for (int i = 0; i < 8; ++i)
        connect(link_buttons[i], &QPushButton::clicked, this,
                [i] { PortsMenager.btn_click_handler(i + 1); });
    machine_sim_form = new TGKSimulator_m2(MachineSim, MachineSimPlant,
                                           HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr, this);
    machine_sim_form->setWindowFlag(Qt::Window);
    connect(sim_button, &QPushButton::clicked, machine_sim_form, [this] {
        machine_sim_form->show();
        machine_sim_form->raise();
    });
    connect(machine_sim_form, &TGKSimulator_m2::workChanged, sim_shape, [this](bool work) {
        sim_shape->setStyleSheet(work ? QStringLiteral("background: #30c030;") : QString());
    });
    PortsMenager.OnShowSimulator = [this](int nr) {
        if (nr < 1 || nr > 8)
            return;
        TGKSimulator*& w = sim_forms[size_t(nr)];
        if (!w) {
            w = new TGKSimulator(nr, s_inputs, this);
            w->setWindowFlag(Qt::Window);
        }
        w->show();
        w->raise();
    };
    connect(test_error_button, &QPushButton::clicked, this, [this] {
        core_.AppException(QStringLiteral("Błąd testowy"), QStringLiteral("Exception"));
    });
    connect(warnings_reset, &QPushButton::clicked, this, [this] {
        core_.rs_tout_flag = false;
        stacja.MERROR.ErrorReset();
    });
    // The log and the warnings change on whichever thread logs; the widgets are set on the
    // main thread.
    stacja.MERROR.OnChange = [this](bool visible, const QString& html) {
        QMetaObject::invokeMethod(this, [this, visible, html] {
            warnings_label->setText(html);
            warnings_panel->setVisible(visible);
        });
    };
    slog.OnChange = [this](const QStringList& lines) {
        QMetaObject::invokeMethod(
            this, [this, lines] { log_memo->setPlainText(lines.join(QLatin1Char('\n'))); });
    };
}

TStacjaForm::~TStacjaForm() {
    // The station objects outlive the window: they must not call into it afterwards.
    stacja.MERROR.OnChange = nullptr;
    slog.OnChange = nullptr;
    PortsMenager.OnShowSimulator = nullptr;
}

void TStacjaForm::fillGrid(const TGridRows& rows) {
    info_grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        info_grid->setItem(i, 0, new QTableWidgetItem(rows[i].first));
        info_grid->setItem(i, 1, new QTableWidgetItem(rows[i].second));
    }
}

void TStacjaForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    core_.FormActivate();
}

void TStacjaForm::closeEvent(QCloseEvent* e) {
    if (!core_.auto_close && core_.State() != TStacjaCore::TState::Terminated &&
        !HBX.D->YesNo(QStringLiteral("Zamknąć stację "))) {
        e->ignore();
        return;
    }
    if (core_.State() != TStacjaCore::TState::Terminated)
        core_.CloseActions(false);
    e->accept();
}
