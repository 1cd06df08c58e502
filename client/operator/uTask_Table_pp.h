#pragma once
// The order-card engine: for machines that take their orders from the waiting list, the
// machine's current order, its last closed one and up to twenty suspended and waiting orders
// as small coloured cards side by side, each with its description (the hover note) and its
// pop-up of the order analysis, the product card and the order manager. The order-card
// window lays the cards out for a whole group, one machine a row. Main thread only.

#include "tmestaskrec.h"
#include "uHBXL.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <memory>

class QPainter;
class QRect;
class QTableWidget;

// One card.
struct TsvtdRec {
    int32_t nrsv = 0;
    uint8_t mode = 0; // 0 empty, 1 waiting, 2 suspended, 3 last closed, 4 current order
    QString task_name;
    QString product_name;
    QString tool_name;
    TMesTaskRec t;
};

class TTask_Table_pp {
public:
    static constexpr int kRows = 201;
    static constexpr int kSlots = 32;
    // Slots 0..19 suspended orders first, then waiting ones; 20 stays empty.
    static constexpr int kListCards = 20;
    static constexpr int kLast = 30;
    static constexpr int kCurrent = 31;
    // The grid column holding a card slot in the table window.
    static constexpr int kColCurrent = 3;
    static constexpr int kColLast = 4;
    static constexpr int kColFirstCard = 6;
    static constexpr int kCardColumns = 22; // columns 6..27
    static constexpr int kRowHeight = 50;
    static constexpr int kCardWidth = 150;

    TTask_Table_pp();
    ~TTask_Table_pp();

    std::array<std::array<TsvtdRec, kSlots>, kRows> cards{};

    // The table window's grid: cleared, 100 rows, row height 50, the fixed column 5 px wide,
    // the header row 25 px high, card columns 6..27 150 px wide.
    void settable(QTableWidget* grid) const;
    // The information panel's one-row grid: the same sizes, card columns 3..25.
    void settablemin(QTableWidget* grid) const;
    // Fills the cards of machine nrsv into row r; the caller has emptied slots 0..20 of it.
    void GetDataToRow(int nrsv, int r);
    // The card's description (HTML; every data text escaped); empty for an empty card.
    QString Description(int r, int nr) const;
    // The description into the hover note of grid cell (c, r); nothing for an empty card.
    void karta(QTableWidget* grid, int r, int nr, int c) const;
    // Paints card nr of row arow into the cell rectangle; nothing for nr -1 or an empty card.
    void DrawCard(int arow, int nr, const QRect& rect, QPainter& painter) const;
    // Which of the pop-up's items ("Analiza", "Produkt Info ", "TaskMenager ") a card enables.
    std::array<bool, 3> PopupEnabled(int arow, int nr) const;
    // The card's pop-up menu and its action; nothing for nr -1.
    void popup(int arow, int nr) const;
    // Empties slots 0..20 of every row.
    void ClearLists();

    // The card slot of a cell of the table window, -1 for none.
    static int SlotOfCell(int col, int row);
    // The colour (00BBGGRR) of a card kind.
    static TColor KindColor(int kind);
    // The grid role holding a cell's hover note.
    static constexpr int kNoteRole = 0x0100 + 77;

private:
    const TsvtdRec* Card(int r, int nr) const;
    // The reads share one query: a transaction of the database layer is an attachment of its
    // own, too dear to open three times a machine.
    struct TAux;
    TAux& Aux();
    std::unique_ptr<TAux> aux_;
};
