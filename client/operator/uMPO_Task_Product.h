#pragma once
// The product choice of the operator panel. TMPO_Task_Product lists the products a machine may
// make (those linked to it and, unless "Tylko powiązane" is ticked, those for all machines),
// narrowed by the index and group chips and a name filter. Started from the panel, a double
// click asks for the order number in TMPO_Task_Product_Data, which starts the order from the
// product (command 20); as a picker it fills retData with the product's order parameters and
// closes with Tag 10.

#include "tmestaskrec.h"
#include "uHBXC_dataobject.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMultiFiltr;
class THBXC_DataViewSimple;
class THBXSpin;

// The product list of machine nrsv: only the linked products or also those for all machines;
// index entry idx and group grp narrow it when not 0, the text by name without regard to case.
TMPO_ListQuery MPO_ProductQuery(int32_t nrsv, bool onlyLinked, int32_t idx, int32_t grp,
                                const QString& filter);
// The picker's record from a product row (value answers a column of the row by name; empty
// numbers give 0). Fields the row does not carry keep their values.
void MPO_ProductToTaskRec(const std::function<QVariant(const QString&)>& value, TMesTaskRec& r);
// Why the order cannot start yet: no number, or no target where the model asks for one.
std::optional<QString> MPO_ProductDataRefusal(const QString& number, bool needsTarget,
                                              int32_t target);
// The start of an order from product pid: command 20 from a product; the target only where the
// model asks for one.
TMPO_Command MPO_ProductTaskCommand(int32_t nrsv, const QString& number, int32_t pid,
                                    bool needsTarget, int32_t target);

class TMPO_Task_Product : public QDialog {
public:
    explicit TMPO_Task_Product(QWidget* parent = nullptr);
    ~TMPO_Task_Product() override;

    int32_t nrsv = 0;
    bool mode_sel = false; // picker
    int Tag = 0;
    // The picked product's order parameters (picker mode).
    TMesTaskRec retData;
    THBXC_DataObject DataO;
    std::unique_ptr<THBXC_DataViewSimple> DV;
    QCheckBox* CheckBox1 = nullptr; // "Tylko powiązane"
    TMultiFiltr* MF_index = nullptr;
    TMultiFiltr* MF_grupa = nullptr;
    QLineEdit* Edit1 = nullptr; // filter
    QPushButton* XiButton_x = nullptr;
    QWidget* Panel_grid = nullptr;
    QPushButton* XiButton_ki = nullptr; // product card
    QPushButton* XiButton_anuluj = nullptr;

    // Reads the list again; false when the read failed.
    bool ds1_getData();
    int RowCount() const;
    // The double click on the current row.
    void RowAction();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void SaveChoice();
    bool first = true;
};

class TMPO_Task_Product_Data : public QDialog {
public:
    explicit TMPO_Task_Product_Data(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    QString p_name;
    int32_t p_id = 0;
    int Tag = 0;
    QLabel* Label_nr = nullptr;
    QLabel* HTMLabel1 = nullptr;
    QLineEdit* Edit1 = nullptr; // order number
    QWidget* Panel_target = nullptr;
    THBXSpin* s_target = nullptr;
    QPushButton* XiButton1 = nullptr; // "Tak"
    QPushButton* XiButton2 = nullptr; // "NIE"

    void build();
    void XiButton1Click();

private:
    bool needsTarget() const;
};
