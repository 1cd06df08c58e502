#pragma once
// The machines' local settings (table sv_cfg, one row per machine): mail notices, the cycle
// inspector, the consumable-tool group and the line-side market of every ordinary machine in
// use, switched in a grid. After each change the client reads the settings again, tells the
// station to read them too (command 71 for the machine, 102 for machine 1 after a market) and
// fills the grid again. The client only updates rows; a machine without its row stays as it is.

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>
#include <vector>

class QPushButton;
class QTableWidget;

// One cell of the grid: its text on its background (00BBGGRR).
struct TMPO_SVSetCell {
    QString text;
    uint32_t colour = 0xFFFFFF;
    bool operator==(const TMPO_SVSetCell&) const = default;
};

// One machine row of the grid.
struct TMPO_SVSetRow {
    int32_t nrsv = 0;
    QString name;
    TMPO_SVSetCell mail, ic, tex, texName, market, marketName;
    bool mailButtons = false, icButtons = false, texButtons = false, marketButtons = false;
};

// Answers the "name" of row id of a table ("TOOLEX_G", "MARKETS"); empty when none.
using TMPO_NameOf = std::function<QString(const QString& table, int32_t id)>;

// The rows: every ordinary machine 1..500 in use, in machine order.
std::vector<TMPO_SVSetRow> MPO_SVSetRows(const TMPO_NameOf& nameOf);

class TMPO_SV_Set : public QDialog {
public:
    explicit TMPO_SV_Set(QWidget* parent = nullptr);

    // The grid's columns.
    static constexpr int kColumns = 20;

    int Tag = 0;
    QTableWidget* sg1 = nullptr;
    QPushButton* XiButton1 = nullptr; // OK
    // The consumable-tool group and market pickers: the id chosen, 0 for none. The defaults are
    // the catalogues' pickers.
    std::function<int32_t()> pickGroup;
    std::function<int32_t()> pickMarket;
    // The table names come from; the default reads the database.
    TMPO_NameOf nameOf;

    // Fills the grid from the current settings.
    void FillGrid();
    // A click on the button in column col of grid row row.
    void ButtonClick(int row, int col);
    // The machine of grid row row, 0 for the header or an empty row.
    int32_t MachineOfRow(int row) const;

    // Opens the window modally through the operator panel's facade (the main window's menu).
    static void Show();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool SetValue(int32_t nrsv, const char* field, int32_t value);
    void AfterChange(int32_t nrsv, bool market);
    bool first = true;
};
