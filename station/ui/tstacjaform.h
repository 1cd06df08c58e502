#pragma once
// The station's main window: an operator console over the station core (start-up progress,
// log, warnings, concentrator links, station information).

#include "tstacjacore.h"

#include <QtWidgets/QMainWindow>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TGKSimulator;
class TGKSimulator_m2;
class TS_ScriptForm;

class TStacjaForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TStacjaForm(TStacjaCore& core, QWidget* parent = nullptr);
    ~TStacjaForm() override;

    QLabel* info_label = nullptr;
    QLabel* identity_label = nullptr;
    QPushButton* settings_button = nullptr;
    QPushButton* reload_button = nullptr;
    QPushButton* link_buttons[8] = {};
    QPushButton* sim_button = nullptr;
    QFrame* sim_shape = nullptr;
    QLabel* trend_label = nullptr;
    QWidget* warnings_panel = nullptr;
    QLabel* warnings_label = nullptr;
    QPushButton* warnings_reset = nullptr;
    QLabel* ip_label = nullptr;
    QPushButton* test_error_button = nullptr;
    QPlainTextEdit* start_memo = nullptr;
    QTableWidget* info_grid = nullptr;
    QTableWidget* rs_grid = nullptr;
    QPushButton* report_button = nullptr;
    QCheckBox* sv_cfg_check = nullptr;
    QPushButton* eureka_button = nullptr;
    QPlainTextEdit* log_memo = nullptr;
    QWidget* debugger_panel = nullptr;
    // The control script's window ("SCR"); shown by the start-up when the script fails.
    TS_ScriptForm* script_form = nullptr;
    // The concentrator simulators, 1..8, made when first opened.
    std::array<TGKSimulator*, 9> sim_forms{};
    // The machine simulator ("SIM"); its work lights sim_shape.
    TGKSimulator_m2* machine_sim_form = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fillGrid(const TGridRows& rows);
    TStacjaCore& core_;
};
