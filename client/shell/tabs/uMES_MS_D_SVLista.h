#pragma once
// Dashboard tab 1: one row per machine of the current group with its name, status, order,
// operator, counters, defects and OEE, a "MENU" link to the machine's panels and reports, range
// buttons choosing the figures shown and sort/filter buttons choosing which machines are listed
// and in which order. Reads only SVA and the configuration; rebuilds every fifth tick of its
// 400 ms timer and repaints on the others, while started and active.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"

#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class TMXIMenu;

// One listed machine and its sort key.
struct TSVListaEntry {
    int32_t m = 0;
    float key = 0;
    bool operator==(const TSVListaEntry&) const = default;
};

class TMES_MS_D_SVLista : public QWidget, public IHBX_Form_Interface {
public:
    static constexpr int kCols = 20;
    static constexpr int kColMenu = 9;

    explicit TMES_MS_D_SVLista(QWidget* parent = nullptr);
    ~TMES_MS_D_SVLista() override;

    std::array<TSVListaEntry, 513> sgl{};
    int32_t lp = 0;
    TBlinkFlag blink;
    int32_t nrc = 0;
    int32_t atag = 0;
    TMXIMenu* XIMenu = nullptr;
    TMXIMenu* LSMenu = nullptr;
    bool online = false;
    bool tabactive = false;
    int32_t master_sort = 0;
    int32_t listed = 0; // entries 1..listed of sgl are shown

    QWidget* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label_lg = nullptr;
    std::array<QPushButton*, 7> XiButton_r{};
    std::array<QPushButton*, 10> XiButton_s{};
    QTableWidget* sg1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    // The machines of the current group listed by sort mode (0..9) for range button nrc, in
    // the order shown.
    static std::vector<TSVListaEntry> BuildList(int mode, int nrc);
    // The drawn segment of a column (1..7), 0 for a text column.
    static int SegmentOfColumn(int col);
    // The rich text of the name, order and menu columns (data texts escaped).
    static QString NameCell(int m);
    static QString OrderCell(int m);
    static QString MenuCell();

    void FillGrid(bool header);
    void RangeSelect(int n);
    void SortSelect(int n);
    void Timer1Timer();
    void sg1DblClickCell(int row, int col);
    void sg1AnchorClick(int row, const QString& anchor);
    // The machine of a data row (1..), 0 for none.
    int MachineOfRow(int row) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Paused(const std::function<void()>& open);
};
