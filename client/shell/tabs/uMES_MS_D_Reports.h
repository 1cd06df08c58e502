#pragma once
// Dashboard tab 3: a launch board for reports. One row of cells per machine of the current
// group with buttons that open the machine's card, summary board, information panel, report
// host, monthly trend, order reports, tool report, operator report, maintenance view and
// cycle inspector; four buttons above open the group reports, the export wizard, a menu of
// further group and operator reports, and the pivot export. Rebuilt every second while the
// tab is shown.

#include "ihbx_form_interface.h"
#include "tstatusclasstool.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>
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

    explicit TMES_MS_D_Reports(QWidget* parent = nullptr);
    ~TMES_MS_D_Reports() override;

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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void SetButton(int col, int row, const QString& picture);
};
