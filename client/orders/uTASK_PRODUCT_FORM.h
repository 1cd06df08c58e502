#pragma once
// The product catalogue: the list of products with marks, a status filter and group and
// keyword chips, a side grid of the order parameters, and three detail pages (keywords, linked
// machines, notes). With the editing right it adds, edits, clones and deletes products, and
// every such action tells the station to re-read the catalogue. AsSelect turns it into the
// products picker, whose OK hands the chosen product to TaskFactory.retData.

#include "uHBXC_Index.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class THBX_TitleBar;
class TMultiFiltr;

class TTASK_PRODUCT_FORM : public QDialog {
public:
    explicit TTASK_PRODUCT_FORM(QWidget* parent = nullptr);
    ~TTASK_PRODUCT_FORM() override;

    bool is_login = false;
    int Tag = 0;
    QString ini_key = QStringLiteral("product_lib");
    THBXC_DataObject TDO;
    THBXC_DataView DV;
    THBX_index_controller IndexC;
    THBX_Panel_Index IndexSV;
    TMultiFiltr* MultiFiltr_index = nullptr;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QComboBox* ComboBox_status = nullptr;
    QTabWidget* pgc2 = nullptr;
    QPlainTextEdit* Memo_snote = nullptr;
    QPushButton* Button_import = nullptr;
    QPushButton* Button_karta = nullptr;
    QPushButton* Button_kartaedit = nullptr;
    QPushButton* Button_raport = nullptr;
    QPushButton* Button_analiza = nullptr;
    QWidget* Panel_get = nullptr;
    QPushButton* Button_get_ok = nullptr;
    QPushButton* Button_get_anuluj = nullptr;

    void BuildForm();
    void AsSelect();
    bool ds1_getData(bool scroll_after, int32_t find_id);
    void dv_action(int action);
    int Rows() const;
    // The current row into TaskFactory.retData; false without a visible row.
    bool PickCurrent();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void AfterScroll();
    void DetailPage();
    THBX_TitleBar* title_ = nullptr; // owned by its panel
    bool first_ = true;
};
