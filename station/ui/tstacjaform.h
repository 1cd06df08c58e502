#pragma once
// The station's main window: an operator console over the station core (start-up progress,
// log, warnings, concentrator links, station information).

#include "ts_ppgrids.h"
#include "tstacjacore.h"

#include <QtWidgets/QMainWindow>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class QMenu;
class TGKMonitor;
class TGKSimulator;
class TGKSymulator_m;
class TGKSimulator_m2;
class TPT_EngineForm;
class TS_Debuger_form;
class TS_ScriptForm;

// True while an administrator (profile 0) is logged in; otherwise asks for a password first. A
// login of anybody else is ended at once: the station keeps no operator session.
bool TS_AdministratorLogin();
// The station's icon, the windowed dialog facade and the framework's windows, as the station
// program runs them: the SQL script runner opens only after an administrator's login.
void TS_InstallWindows();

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
    // The four-slot simulator "Symulator pracy maszyn".
    TGKSymulator_m* work_sim_form = nullptr;
    // The concentrator monitors, 1..8, made when first opened.
    std::array<TGKMonitor*, 9> monitor_forms{};
    // The live monitor of one machine, docked into its tab.
    TS_Debuger_form* debugger = nullptr;
    // The CSV console ("PI").
    TPT_EngineForm* csv_form = nullptr;
    QMenu* station_menu = nullptr;
    QMenu* windows_menu = nullptr;
    QMenu* database_menu = nullptr;
    // Picks the SQL script file to run; empty: cancelled. Tests replace the file dialog.
    std::function<QString()> pick_script;
    // The configuration grid as last filled.
    std::vector<TPPGridRow> grid_rows;

    // "Ustawienia": the setup window, modal.
    void OpenSetup();
    // "RUN / CFG Report": the configuration report in a text window, modal.
    void RunCfgReport();
    // "Eureka LOG".
    void EurekaLog();
    // An anchor of the information grid: "M", "SCR", "LCK", "TML", "PI".
    void GridLink(const QString& anchor);
    // The link overview of the eight concentrators, modal.
    void ShowOverview();
    // The 200 ms refresh of the two grids.
    void RefreshGrids();
    // "Użytkownicy": the user list, for an administrator only; a login asked for here ends
    // when the list closes.
    void UsersWindow();
    // "Skrypt SQL": a script file in the SQL script runner (which asks for the administrator);
    // a login asked for here ends when the runner closes.
    void SqlScript();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void fillGrid();
    void setGridValue(int row);
    void setSimLamp(bool work);
    void buildMenu();
    TStacjaCore& core_;
};
