#pragma once
// Dashboard tab 2: the machines of the current group as tiles of four sizes, with a zoom bar,
// range buttons (largest size only), a view filter and a switch for order details. Repaints
// on every tick of its timer while started and active; the layout is rebuilt on a group
// change, a zoom change and a resize. The zoom is kept in the settings file. In the standard
// layout every resize lays the tiles out again at once, also before start and while the tab is
// not in front.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"
#include "uMES_Layout.h"

#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;
class TMXIMenu;

// Where the tiles of the current group go: the cell of each member and the grid's size.
struct TTilesLayout {
    struct Cell {
        int row = 0;
        int col = 0;
        int m = 0;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;
    int cols = 1; // column count (largest column used + 1)
    int rows = 1; // row count (last row + 1)
};

class TMES_MS_D_Panele : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Panele(QWidget* parent = nullptr, TMesLayout layout = TMesLayout::FullHD);
    ~TMES_MS_D_Panele() override;

    const TMesLayout layout;

    int32_t zoom = 0;
    TBlinkFlag blink;
    bool online = false;
    bool tabactive = false;
    TMXIMenu* XIMenu = nullptr;

    QWidget* Panel_top = nullptr;
    QSlider* AdvTrackBar1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    std::array<QPushButton*, 7> XiButton_r{};
    QCheckBox* CheckBox1 = nullptr;
    QTableWidget* sg1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    // Cell size (width, height) of a zoom level.
    static QSize CellSize(int zoom);
    // The current group's members laid out a columns wide (at least one), a member with its
    // break flag set ending its row.
    static TTilesLayout Layout(int a);

    void AdvTrackBar1Change();
    void LayoutTiles();
    void Timer1Timer();
    void sg1DblClickCell(int row, int col);
    // The machine in a cell, 0 when empty.
    int MachineAt(int row, int col) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool layout_pending_ = false; // resized while hidden: laid out again when it shows
};
