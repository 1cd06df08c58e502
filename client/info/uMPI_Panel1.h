#pragma once
// The information panel of a production machine in the standard layout: eight page tiles on
// the left, the machine list of the group beside them, the pages with their action buttons.

#include "uMPI_PanelBase.h"

class QListWidget;
class TPMetroButton;

class TMPI_Panel1 : public TMPI_PanelBase {
public:
    explicit TMPI_Panel1(QWidget* parent = nullptr);

    std::array<TPMetroButton*, 9> mbtn{};
    std::array<QLabel*, 8> tileImages{};
    QWidget* Panel_list = nullptr;
    QLabel* Label_list = nullptr; // "   " and the group's name
    QListWidget* ListBox1 = nullptr;
    QPushButton* XiButton7 = nullptr;  // machine list on / off
    QPushButton* XiButton8 = nullptr;  // ">"
    QPushButton* XiButton9 = nullptr;  // "<"
    QPushButton* XiButton11 = nullptr; // close
    QPushButton* XiButton_foto = nullptr;
    // The action buttons of the state, order and events pages, by name.
    QPushButton* XiButton14 = nullptr;
    QPushButton* XiButton15 = nullptr;
    QPushButton* XiButton16 = nullptr;
    QPushButton* XiButton17 = nullptr;
    QPushButton* XiButton_IC = nullptr;
    QPushButton* XiButton_cmms = nullptr;
    QPushButton* XiButton_ki = nullptr;
    QPushButton* XiButton_task_wait = nullptr;
    QPushButton* XiButton_taskr = nullptr;
    QPushButton* XiButton_taskrp = nullptr;
    QPushButton* XiButton_task_m = nullptr;
    QPushButton* XiButton_ta = nullptr;

    // A tile click: page = the tile's Tag.
    void TileClick(int tag);
    void ListClick(int row);

protected:
    void AfterLoad() override;
    void MarkPage(int p) override;
    // Every tick ends with the tiles redrawn, so they follow the machine between hovers.
    void AfterTick() override;
    void FirstActivation() override;

private:
    void RedrawTiles();
    void HighlightMachine();
    bool eventFilter(QObject* o, QEvent* e) override;
};
