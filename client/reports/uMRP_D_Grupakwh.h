#pragma once
// The energy tab of the full-HD group report host: for the calendar month holding the start
// of the host's range, the group row and each member with an energy measurement, the energy
// of the day and of each shift split by activity, and the member's hours of the month as a
// bar strip. The group command only loads the members; the refresh button runs the month.

#include "uMRP_D_Base.h"
#include "uMRP_D_Grupakwh_pp.h"

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QPainter;
class THBX_StringGrid;
class TMRP_Brefresh;

class TMRP_D_Grupakwh : public TMRP_D_Base {
public:
    static constexpr int kColumns = 11;

    explicit TMRP_D_Grupakwh(QWidget* parent = nullptr);
    ~TMRP_D_Grupakwh() override;

    std::unique_ptr<TGD_kwh_pp_class> dgpp;
    std::unique_ptr<TMRP_Brefresh> BTN_R;
    bool dataok = false; // the cells may be drawn from the engine
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton_export = nullptr;
    QLabel* Label1 = nullptr;
    THBX_StringGrid* sg1 = nullptr;

    // The month run under the view's run guard.
    void RefreshData();
    // Reads and shows the month; the error of a failed read, empty on success.
    QString LoadMonth();
    void FillGrid();
    // Draws the picture of (row, column) into rect; false for cells the grid draws as text.
    bool sg1CustomCellDraw(QPainter& p, const QRect& rect, int row, int column) const;
    // The MENU link of a member row: the machine's pop-up menu and its choice.
    void sg1AnchorClick(int row, const QString& anchor);
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
};
