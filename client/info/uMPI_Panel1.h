#pragma once
// The information panel of a production machine in the standard layout: eight page tiles on
// the left, the machine list of the group beside them, the pages with their action buttons.

#include "uMPI_PanelBase.h"

#include <QtCore/QSize>

class QListWidget;
class TPMetroButton;

class TMPI_Panel1 : public TMPI_PanelBase {
public:
    explicit TMPI_Panel1(QWidget* parent = nullptr);

    // A page tile: as high as the OEE tile's chart needs (its figures from y 30, four bars of
    // 16 px two apart), eight of them and the close button within the window's 860 px.
    static constexpr QSize kTileSize{190, 100};
    static constexpr int kTileGap = 2;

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
