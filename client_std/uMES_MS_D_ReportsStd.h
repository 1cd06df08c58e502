#pragma once
// The reports page of the standard layout: one row per member of the current group with the
// machine's number and name, the buttons that open its reports and panels by its model mode,
// the running order with the links "AN" (order analysis) and "KI" (product card), the
// installed tool, the logged-in operator and the maintenance view; the group's report host
// and the export wizard above. Rebuilt every second while started and active. Data texts are
// escaped; the two links are the only ones of a row. Texts are drawn by the grids' HTML cell
// painter and the buttons over them, so a rebuild makes no widgets. The calls it makes go through
// actions the program installs; the defaults record them.

#include "ihbx_form_interface.h"
#include "tmestaskrec.h"

#include <QtWidgets/QWidget>
#include <array>
#include <functional>

class QPushButton;
class QTableWidget;
class QTimer;

// The columns of a row: texts (HTML for 2, 9, 10, 11) and which carry a button.
struct TMsReportRow {
    static constexpr int kCols = 20;
    int nrsv = 0;
    std::array<QString, kCols> text;
    std::array<bool, kCols> button{};
    int32_t task_id = 0;
    int32_t product_id = 0;
    int32_t tool_id = 0;
    int32_t user_id = 0;
};

struct TMsReportActions {
    std::function<void(int nrsv, bool simple)> raport_zbiorczy_maszyny; // TMRP_Factory
    std::function<void(int nrsv)> sv_panel_info;                        // TMPI_Factory
    std::function<void(int nrsv)> hostSV;                               // TMRP_Factory
    std::function<void(int nrsv)> Trend_MC;                             // TMPI_Factory
    std::function<void(int32_t id)> raport_zlecenie;                    // TMRP_Factory
    std::function<void(int32_t id)> raport_tool;                        // TMRP_Factory
    std::function<void(int32_t id)> raport_operator;                    // TMRP_Factory
    std::function<void(int nrsv)> cmms_view;                            // TMCMMS_Factory.view
    std::function<void(int32_t product, int nrsv)> karta_info;          // TTaskFactory
    std::function<void(const TMesTaskRec& t, int mode, int nrsv)> TaskAnaliza; // TTaskFactory
    std::function<void(int grupa)> hostGrua;                                   // TMRP_Factory
    std::function<void()> ScriptEksporter;                                     // TMRP_Factory
    TMsReportActions();
};

class TMES_MS_D_ReportsStd : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_ReportsStd(QWidget* parent = nullptr);

    // The actions every instance uses; the program installs its windows here.
    static TMsReportActions& Actions();

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return {}; }

    // The row of machine nrsv.
    static TMsReportRow BuildRow(int nrsv);
    // Clears the grid and fills one row per member of the current group.
    void FillGrid(bool header);
    // A click on a row's button of column col, or on one of its links ("AN", "KI").
    void ButtonClick(int row, int col);
    void LinkClick(int row, const QString& link);
    // Where the button of a cell is drawn (viewport coordinates); empty when it has none.
    QRect ButtonRect(int row, int col) const;
    void TimerTick();

    bool online = false;
    bool active = false;
    QTableWidget* sg1 = nullptr;
    QPushButton* Button_group = nullptr;
    QPushButton* Button_export = nullptr;
    QTimer* Timer1 = nullptr;
    std::vector<TMsReportRow> rows;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
