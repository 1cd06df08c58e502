#pragma once
// The failure (mode 0) or changeover (mode 1) list of a group's machines over a range chosen
// in the window: one row per complete interval, coloured per machine, with "Dodaj
// konserwacje" / "Dodaj ustawianie" adding maintenance or setting intervals; "Export" hands the
// rows to the framework's exporter. A modal window; main thread only.

#include "uHBXC_VDS.h"
#include "uMRP_S_SVList_pp.h"

#include <QtWidgets/QDialog>
#include <memory>

class THBX_TitleBar;
class QCheckBox;
class QPushButton;
class QTableWidget;
class TMesMultiTimeSelector;

class TMRP_S_SVList : public QDialog {
public:
    explicit TMRP_S_SVList(QWidget* parent = nullptr);
    ~TMRP_S_SVList() override;

    uint32_t lmode = 0; // set by the opener
    QWidget* Panel_title = nullptr;
    std::unique_ptr<THBX_TitleBar> title_bar;
    int32_t nr_grupy = 0;

    TSL_pp_class sl;
    THBX_VDSSimple vds;
    TMesMultiTimeSelector* multiDT = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* XiButton1 = nullptr; // "Export"
    QTableWidget* sg = nullptr;
    QString lastError; // the refused query of the last refresh, empty when none

    void FormActivate();
    void Refresh();
    void FillGrid();
    void XiButton1Click();
    // Opens the list of group nr in mode m (0 failures, 1 changeovers) modally.
    static void Show(uint32_t m, int32_t nr, QWidget* parent = nullptr);
    // Keeps the position and the box however the window closes (Esc included).
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool activated_ = false;
    bool closed_ = false;
};
