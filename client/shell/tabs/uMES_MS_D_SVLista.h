#pragma once
// Dashboard tab 1: one row per machine of the current group with its name, status, order,
// operator, counters, defects and OEE, a "MENU" link to the machine's panels and reports, range
// buttons choosing the figures shown and sort/filter buttons choosing which machines are listed
// and in which order. Reads only SVA and the configuration; rebuilds every fifth tick of its
// 400 ms timer and repaints on the others, while started and active.
//
// The standard layout chooses the order by a sort selector instead of the sort/filter buttons,
// lists every member, and shows a strip of status pictures with the group's counts above the
// grid; its rows and counts come from the pure FillGrid(members, item, range).

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"
#include "uMES_Layout.h"

#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QImage;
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

    // The standard layout's row of a machine: its hidden sort keys (columns 2..6) and the
    // texts of its shown columns.
    struct TStdRow {
        int m = 0;
        int pos = 0;       // place in the group
        int statusKey = 0; // status number + 1
        QString orderKey;  // upper-case order name, kNoKey when none
        QString operatorKey;
        float oee = 0; // of the chosen range; 500 for none when sorting the worst first
        bool greyed = false;
        bool hasOrder = false;
        std::array<QString, kCols> text;
    };
    struct TStdFill {
        std::vector<TStdRow> rows;
        // 0..6 machines per status, 7 working with the green lamp on, 8 with an andon call.
        std::array<int32_t, 11> stsum{};
    };
    static inline const QString kNoKey = QStringLiteral("ZZZZZZZZZ");
    // The rows of the members in the order of sort item 0..6 for range nrc, and the counts.
    static TStdFill FillGrid(const std::vector<int>& members, int sortItem, int nrc);
    // The summary strip showing the counts.
    static QImage SummaryStrip(const std::array<int32_t, 11>& stsum, int width, int height);

    explicit TMES_MS_D_SVLista(QWidget* parent = nullptr, TMesLayout layout = TMesLayout::FullHD);
    ~TMES_MS_D_SVLista() override;

    const TMesLayout layout;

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
    // The standard layout's sort selector, summary strip and the counts of the last fill.
    QComboBox* AdvOfficeComboBox1 = nullptr;
    QLabel* Image1 = nullptr;
    std::array<int32_t, 11> stsum{};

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
    // The drawn columns show their figures: while the timer runs, and while it only waits for
    // a window opened from the list (its menu, the log-in), so the rows keep their last figures.
    bool Drawing() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Paused(const std::function<void()>& open);
    bool paused_ = false;
    void WriteHeader();
    void FillStandard(bool header);
};
