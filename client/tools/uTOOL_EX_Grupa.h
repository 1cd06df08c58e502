#pragma once
// The groups of consumable tools ("Grupa narzędzi eksploatacyjnych"): TTOOL_EX_Grupa lists
// the groups with a search and the member tools of the current one, editable with the right,
// and as a picker answers the chosen group's id (its name in ToolFactory.retData.nazwa).
// TTOOL_EX_Grupa_edit adds or edits one group; TTOOL_EX_Grupa_View shows one group's tools
// read-only. Deleting a group removes its member links with it.

#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class THBXC_DBInsertEdit;
class TMultiEdit;

class TTOOL_EX_Grupa : public QDialog {
public:
    explicit TTOOL_EX_Grupa(QWidget* parent = nullptr);
    ~TTOOL_EX_Grupa() override;

    THBXC_DataObject UDO;
    THBXC_DataViewSimple UDV;
    THBXC_DataObject TDO;
    THBXC_DataViewSimple TDV;
    bool is_login = false;
    int Tag = 0;

    QLineEdit* Edit_szukaj = nullptr;
    QPushButton* Button_dodaj = nullptr;
    QPushButton* Button_edytuj = nullptr;
    QPushButton* Button_usun = nullptr;
    QPushButton* Button_dodajT = nullptr;
    QPushButton* Button_usunT = nullptr;
    QWidget* Panel_get = nullptr;
    QPushButton* Button_get_ok = nullptr;
    QPushButton* Button_get_anuluj = nullptr;

    void BuildForm();
    void SetGetMode();
    bool GetData();
    bool GetDataT();
    int Groups() const;
    int Members() const;
    // The buttons' work.
    void EditGroup(int mode);
    bool DeleteGroup();
    void AddTool();
    void DeleteTool();
    void GetOK();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};

class TTOOL_EX_Grupa_edit : public QDialog {
public:
    explicit TTOOL_EX_Grupa_edit(QWidget* parent = nullptr);
    ~TTOOL_EX_Grupa_edit() override;

    std::unique_ptr<THBXC_DBInsertEdit> DIE;
    int mode = 0;
    int32_t idd = 0;
    int32_t idd_out = 0;
    int Tag = 0;
    TMultiEdit* MultiEdit1 = nullptr;
    TMultiEdit* MultiEdit2 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_anuluj = nullptr;

    void BuildForm();
    bool OK();

private:
    bool built_ = false;
};

class TTOOL_EX_Grupa_View : public QDialog {
public:
    explicit TTOOL_EX_Grupa_View(QWidget* parent = nullptr);

    THBXC_DataObject TDO;
    THBXC_DataViewSimple DVS;
    int32_t idg = 0;
    QLabel* Label_grupa = nullptr;
    QPushButton* Button_analiza = nullptr;

    bool GetData();
    int Rows() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool first_ = true;
};
