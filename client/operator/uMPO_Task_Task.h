#pragma once
// The order lists of the operator panel. TMPO_TaskList is their common part: a column model
// and a plain grid over a bound query, a filter edit matching the order name without regard to
// case (reopening the list on every change), coloured by the number of rows, and a memo.
// TMPO_Task_Task: the machine's own waiting orders, to start one (or only to look at them);
// "z innej maszyny" switches to TMPO_Task_Task2 (Tag 33). TMPO_Task_Task2: the waiting orders
// of every machine of the same model, started on this dialog's machine.

#include "uHBXC_dataobject.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class THBXC_DataViewSimple;

class TMPO_TaskList : public QDialog {
public:
    explicit TMPO_TaskList(QWidget* parent = nullptr);
    ~TMPO_TaskList() override;

    int32_t nrsv = 0;
    int Tag = 0;
    THBXC_DataObject DataO;
    std::unique_ptr<THBXC_DataViewSimple> DV;
    QLabel* Label1 = nullptr;
    QWidget* Panel_grid = nullptr;
    QLineEdit* Edit1 = nullptr; // filter
    QPushButton* XiButton_x = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* XiButton_anuluj = nullptr;

    // Reads the list again with the current filter; false when the read failed.
    bool OpenList();
    // Rows in the list.
    int RowCount() const;
    // Acts on the current row as a double click does.
    virtual void RowAction() = 0;

protected:
    // The list's select without its filter and order lines, and its order line.
    virtual QString BaseSql() const = 0;
    virtual QString OrderSql() const { return QString(); }
    virtual void RowChanged() {}
    // Builds the grid over the column model (after the columns are in place).
    void MakeView(const QString& table);
    void showEvent(QShowEvent* e) override;
    bool first = true;
};

class TMPO_Task_Task : public TMPO_TaskList {
public:
    explicit TMPO_Task_Task(QWidget* parent = nullptr);

    bool test_view = false;
    QPushButton* XiButton_ki = nullptr; // product card
    QPushButton* XiButton3 = nullptr;   // "z innej maszyny"

    virtual void BuildForm();
    void RowAction() override;

protected:
    QString BaseSql() const override;
    QString OrderSql() const override;
    void RowChanged() override;
    void AddColumns(bool withMachine);
};

class TMPO_Task_Task2 : public TMPO_Task_Task {
public:
    explicit TMPO_Task_Task2(QWidget* parent = nullptr);

    void BuildForm() override;

protected:
    QString BaseSql() const override;
};
