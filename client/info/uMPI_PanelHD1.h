#pragma once
// The information panel of a production machine in the full-HD layout: a title bar, the page
// menu and the action menu on the left, the header strip of the machine, the pages, and on the
// order page the machine's row of order cards.

#include "uMES_G_Art.h"
#include "uMPI_PanelBase.h"
#include "uTask_Table_pp.h"

#include <memory>
#include <vector>

class QTableWidget;
class TTaskCardNote;
class TMesMenu;
class THBX_TitleBar;

class TMPI_PanelHD1 : public TMPI_PanelBase {
public:
    explicit TMPI_PanelHD1(QWidget* parent = nullptr);

    THBX_TitleBar* title_bar = nullptr;
    TMesMenu* WFMenu = nullptr;
    TMesMenu* WFMenu2 = nullptr;
    QWidget* panel_wfmenu = nullptr;
    QWidget* Panel_wfmenu2 = nullptr;
    QWidget* Shape1 = nullptr;
    QPushButton* XiButton1 = nullptr;  // previous machine
    QPushButton* XiButton2 = nullptr;  // next machine
    QPushButton* XiButton3 = nullptr;  // machine pop-up
    QTableWidget* sgt = nullptr;       // the order-card row
    TTaskCardNote* cardNote = nullptr; // the hover note of its cards
    // The cards of the row (the engine's table is large: kept off the window object).
    const std::unique_ptr<TTask_Table_pp> tt = std::make_unique<TTask_Table_pp>();

    // The action menu's codes by button (0..6): card, monthly trend, reports, summary, cycle
    // inspector, maintenance, order menu.
    static constexpr int kActions[7] = {0, 1, 3, 44, 2, 20, 99};
    // The menus' images: indexes into the program's menu list, by page and by action.
    static constexpr const char* kMenuImages = kMesMenuImages;
    static constexpr int kPageImage[8] = {13, 9, 20, 15, 21, 22, 23, 25};
    static constexpr int kActionImage[7] = {26, 19, 27, 28, 29, 30, 4};
    void Action(int code);
    // The order menu (code 99).
    void OrderMenu();
    void PopupMachine();
    // The card of a grid column: column 1 card 30, columns 0 and 2 none (-1), column c >= 3
    // card c - 3.
    static int CardOfColumn(int col);
    // The grid's column count for the kinds of cards 0..20: 3 plus the cards of kind 1 or 2.
    static int CardColumns(const std::vector<int>& kinds);
    // Refills the row with the cards of the current machine.
    void BuildCardRow();

protected:
    // The title bar puts the window where its user left it before the first showing, and
    // keeps the place and size as it closes.
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void AfterLoad() override;
    void MarkPage(int p) override;
    void AfterTick() override;
};
