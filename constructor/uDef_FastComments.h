#pragma once
// The list of fast comments ("Szybkie komentarze"): the prepared comment texts operators pick
// in the operator panel, each with its topic and, when it is offered only there, its model.
// "Dodaj" and "Edytuj" open the edit dialog; "Usuń" deletes the current row after the question.

#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QPushButton;
class TDef_FastComments_Edit;
class THBXC_DataViewSimple;
class THBXC_RowModel;

class TDef_FastComments : public QDialog {
public:
    explicit TDef_FastComments(QWidget* parent = nullptr);
    ~TDef_FastComments() override;

    // The list created, shown modally and freed; the dialog's result.
    static int Execute(QWidget* parent);

    THBXC_DataObject TDO;
    std::unique_ptr<THBXC_DataViewSimple> DVS;
    QPushButton* XiButton_add = nullptr;  // "Dodaj", tag 0
    QPushButton* XiButton_edit = nullptr; // "Edytuj", tag 1
    QPushButton* XiButton_del = nullptr;  // "Usuń"
    int reloads = 0;                      // loads of the list so far

    // How the edit dialog is shown; exec() unless set (tests answer it).
    std::function<void(TDef_FastComments_Edit&)> ExecEditor;

    bool GetData();
    void ButtonEditClick(int tag);
    void ButtonDeleteClick();
    // The calculated columns of one row: the topic's phrase and the model's name.
    static void CalcRow(THBXC_RowModel& rows, int row);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool loaded_ = false;
};
