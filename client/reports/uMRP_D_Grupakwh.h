#pragma once
// The energy tab of the full-HD group report host: for the calendar month holding the start
// of the host's range, the group row and each member with an energy measurement, the energy
// of the day and of each shift split by activity, and the member's hours of the month as a
// bar strip. The group command only loads the members; the refresh button runs the month.

#include "ihbx_form_interface.h"
#include "uMRP_D_Grupakwh_pp.h"

#include <QtWidgets/QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TMRP_Brefresh;

class TMRP_D_Grupakwh : public QWidget, public IHBX_Form_Interface {
public:
    static constexpr int kColumns = 11;

    explicit TMRP_D_Grupakwh(QWidget* parent = nullptr);
    ~TMRP_D_Grupakwh() override;

    int32_t grupa_nr = 0; // of the last group command; the engine follows the current group
    std::unique_ptr<TGD_kwh_pp_class> dgpp;
    std::unique_ptr<TMRP_Brefresh> BTN_R;
    bool dataok = false; // the cells may be drawn from the engine
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton_export = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* sg1 = nullptr;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QStringLiteral("DAY"); }

    void RefreshData();
    void LoadMonth();
    void FillGrid();
    // The cell picture of (row, column) into img; false for cells drawn as text.
    bool sg1CustomCellDraw(QImage& img, int row, int column) const;
    // The MENU link of a member row: the machine's pop-up menu and its choice.
    void sg1AnchorClick(int row, const QString& anchor);
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
};
