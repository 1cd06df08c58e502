#pragma once
// Dashboard tab 3: a launch board for reports. One row of cells per machine of the current
// group with buttons that open the machine's card, summary board, information panel, report
// host, monthly trend, order reports, tool report, operator report, maintenance view and
// cycle inspector; four buttons above open the group reports, the export wizard, a menu of
// further group and operator reports, and the pivot export. Rebuilt every second while the
// tab is shown.
//
// The standard layout shows the same page in one row per member of the current group: the
// machine's number and name, the buttons that open its reports and panels by its model mode,
// the running order with the links "AN" (order analysis) and "KI" (product card), the
// installed tool, the logged-in operator and the maintenance view; the group's report host and
// the export wizard above. Its texts are drawn by the grids' HTML cell painter with the buttons
// drawn over them, so a rebuild makes no widgets; data texts are escaped and the two links are
// the only ones of a row.

#include "ihbx_form_interface.h"
#include "tstatusclasstool.h"
#include "uMES_Layout.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QPushButton;
class QTableWidget;
class QTimer;

class TMES_MS_D_Reports : public QWidget, public IHBX_Form_Interface {
public:
    static constexpr int kCols = 20;
    static constexpr TColor kNoColour = 0xFFFFFFFFu;

    // What one cell of a machine's row holds.
    struct TCell {
        int col = 0;
        QString text;              // rich text (names escaped)
        TColor colour = kNoColour; // background
        QString picture;           // the button's picture; empty: no button
        bool operator==(const TCell&) const = default;
    };
    // The cells of machine m's row, by column.
    static std::vector<TCell> Cells(int m, const TStatusClassTool& status);
    static QString HeaderText(int col);

    // The row of a machine in the standard layout: texts (HTML in 2, 9, 10, 11) and which
    // columns carry a button.
    struct TStdRow {
        int nrsv = 0;
        std::array<QString, kCols> text;
        std::array<bool, kCols> button{};
        int32_t task_id = 0;
        int32_t product_id = 0;
        int32_t tool_id = 0;
        int32_t user_id = 0;
    };
    static TStdRow StdRow(int nrsv);

    explicit TMES_MS_D_Reports(QWidget* parent = nullptr, TMesLayout layout = TMesLayout::FullHD);
    ~TMES_MS_D_Reports() override;

    const TMesLayout layout;

    bool online = false;
    bool tabactive = false;
    TStatusClassTool status;

    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;
    QPushButton* XiButton3 = nullptr;
    QPushButton* XiButton4 = nullptr;
    QTableWidget* sg1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void FillGrid(bool header);
    void Timer1Timer();
    void sg1ButtonClick(int col, int row);
    void OrderMenu(int m);
    void XiButton1Click();
    void XiButton2Click();
    void XiButton3Click();
    void XiButton4Click();
    void FormClose();
    // A picture of the grid's buttons by name.
    QPixmap Picture(const QString& name) const;

    // The standard layout: its rows as shown, a click on a row's button or link, and where a
    // cell's button is drawn (viewport coordinates; empty when it has none).
    std::vector<TStdRow> rows;
    void StdButtonClick(int row, int col);
    void StdLinkClick(int row, const QString& link);
    QRect StdButtonRect(int row, int col) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SetButton(int col, int row, const QString& picture);
    // The windows of machine m both layouts open from columns 3, 5, 7 and 14.
    void MachineWindow(int col, int m);
    void BuildFullHD();
    void BuildStandard();
    void FillFullHD(bool header);
    void FillStandard(bool header);
};
