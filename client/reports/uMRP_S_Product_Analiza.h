#pragma once
// The product analysis window: for one catalogue product and a chosen period, the product's
// description, the grid comparing every finished order of the product lying wholly inside the
// period (with its SUM / AVG / MAX / MIN rows), the description of the order picked in the
// grid with links to its order report ("TR") and order course ("PTR"), and the grid's export
// with or without the statistics rows. Shares the report frame's title bar, settings key and
// first-activation build, and shows the grid in place of a preview.
//
// A run lets the window's events through between orders: closing the window then stops the
// listing at the next order (the factory frees the window only once the run has returned), and
// a period change during a run is run once after it.

#include "uHBXC_VDS.h"
#include "uMRP_S_Frame.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class THBX_Exporter;
class THBX_HTMLabel;
class THBX_StringGrid;
class TMesMultiTimeSelector;
class TRPA_pp_class;

class TMRP_S_Product_Analiza : public TMRP_S_Frame {
public:
    TMRP_S_Product_Analiza();
    ~TMRP_S_Product_Analiza() override;

    uint32_t id_product = 0;
    std::unique_ptr<TMesMultiTimeSelector> multiDT;
    std::unique_ptr<TRPA_pp_class> papp; // made on the first activation
    uint32_t rid = 0;                    // the order of the selected row, 0 for none
    THBX_VDSSimple vds;                  // the export table
    // Completed analysis runs (tests read it).
    int runs = 0;

    QWidget* Panel_baza_time = nullptr;
    QComboBox* ComboBox1 = nullptr; // time format of the duration cells
    QComboBox* ComboBox_sort = nullptr;
    QPushButton* XiButton_export = nullptr;
    QCheckBox* CheckBox_bezsum = nullptr; // "Bez sum": export without the statistics rows
    QPushButton* XiButton1 = nullptr;     // "info"
    THBX_StringGrid* sgp = nullptr;
    THBX_HTMLabel* HTMLabel_prp = nullptr;  // the product
    THBX_HTMLabel* HTMLabel_task = nullptr; // the selected order
    THBX_HTMLabel* HTMLabel_scan = nullptr; // the listing's progress

    void SetField(const QString& name, const QVariant& value) override;
    // The first activation: the analysis object and the first run.
    void CreateReport() override;
    // Reads the product, lists and computes its orders in the period and fills the grid.
    void Analyse();
    // Either combo box: the grid again from the stored orders, no query.
    void ComboBox_sortChange();
    // The selected row's order: its description and the order the links open.
    void sgpClick();
    void HTMLabel_taskAnchorClick(const QString& anchor);
    // The export table from the grid: from row 1, or without the statistics rows from row 5.
    void FillExportTable();
    // The exporter over the export table with its fields and labels.
    void MakeExporter(THBX_Exporter& e) const;
    void XiButton_exportClick();
    void XiButton1Click();
    void done(int r) override;

    // The info box's text.
    static QString InfoText();

private:
    void Layout();
    void RunOnce();
    void SelectRow();
    bool running_ = false;
    bool pending_ = false; // a period change arrived during a run
    bool closing_ = false;
    bool filling_ = false; // the grid is being refilled: its selection signals are not the user's
};
