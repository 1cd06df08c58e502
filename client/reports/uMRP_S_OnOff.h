#pragma once
// The on/off events of the last 7 days (by the database's own clock) that the station
// recorded from the on/off assistants of one machine or of a machine group, each named by the
// assistant's configured on or off text, listed and printed.

#include "treport.h"
#include "uHBXC_dataobject.h"
#include "uMRP_Windows.h"

#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class THBXC_DataViewSimple;
struct TQXCellColors;

class TMRP_S_OnOff : public QDialog, public IMRP_Window {
public:
    static constexpr uint32_t kOnColor = 0xEAFFEA;  // 00BBGGRR: light green
    static constexpr uint32_t kOffColor = 0xF2F2FF; // pale red

    TMRP_S_OnOff();
    ~TMRP_S_OnOff() override;

    bool guse = false; // group mode
    int32_t nrsv = 0;
    int32_t grupa_nr = 0;
    bool first = false; // first activation done
    THBXC_DataObject TDO;
    std::unique_ptr<THBXC_DataViewSimple> DV;
    QLabel* Label_head = nullptr;
    QLabel* Label_info = nullptr;
    QWidget* Panel_grid = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton_print = nullptr;

    void SetField(const QString& name, const QVariant& value) override;
    void BuildForm() override;
    QDialog* Dialog() override { return this; }

    // Loads the events; false when the read failed.
    bool ds1_getData();
    // The event text of assistant sva's command cmd: its on (1) or off (0) name; "?" + cmd for
    // a command or an assistant the configuration has no text for.
    static QString EventName(int sva, int cmd);
    // The colours of a cell of a row with that command.
    static void RowColors(int cmd, TQXCellColors& c);
    // The listed rows as the report's data set "of", in the order shown: report 1 (group mode,
    // with the machine column) or report 2.
    void MakeReport(vrep::TReport& r) const;
    void XiButton_printClick();

protected:
    void showEvent(QShowEvent* e) override;
};
