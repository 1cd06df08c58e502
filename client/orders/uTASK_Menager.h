#pragma once
// The order managers. TTASK_MenagerSV keeps the waiting orders of one machine; TTASK_Menager
// shows the machines of a group coloured by their order mode and, for the selected machine,
// the page its mode needs: the information text (orders typed by the operator), the products
// the operator may choose from, or the machine's waiting list, which it edits. Both are
// modal, made and freed by TTaskFactory.TaskMenadzer.

#include "thbx_closingdialog.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class THBX_TitleBar;
class TMultiFiltr;

// The waiting list both windows share.
class TTASK_MenagerBase : public THBX_ClosingDialog {
public:
    explicit TTASK_MenagerBase(QWidget* parent, const QString& iniSection, bool allMachines);
    ~TTASK_MenagerBase() override;

    bool is_login = false;
    bool lockg = false;
    int Tag = 0;
    THBXC_DataObject TDO;
    THBXC_DataView DV;
    QCheckBox* CheckBox_czeka = nullptr; // hide orders the operator does not see
    QCheckBox* CheckBox_end = nullptr;   // hide orders already used
    QTimer Timer1;
    QPushButton* Button_plus = nullptr;
    QPushButton* Button_minus = nullptr;
    QPushButton* Button_podglad = nullptr;
    QPushButton* Button_analiza = nullptr;
    QPushButton* Button_karta = nullptr;
    QPushButton* Button_kartoteka = nullptr;
    QPushButton* Button_narzedzia = nullptr;

    virtual void BuildForm();
    // The machine whose waiting list is shown.
    virtual int Machine() const = 0;
    // Reloads the page; locates find_id when not 0.
    virtual void GetData(bool scroll_after, int32_t find_id) = 0;
    // Reloads the waiting list of Machine(); false when the read failed.
    bool LoadWaiting(bool scroll_after, int32_t find_id);
    void dv_action(int action);
    int WaitingRows() const;

protected:
    QWidget* listPanel = nullptr;
    QWidget* waitingPage = nullptr;
    const bool all_ = false;
    void AfterScroll();
    void showEvent(QShowEvent* e) override;
    // The window's position and the waiting list's settings.
    void ClosingWork() override;
    THBX_TitleBar* title_ = nullptr; // owned by its panel
    bool first_ = true;
};

class TTASK_Menager : public TTASK_MenagerBase {
public:
    explicit TTASK_Menager(QWidget* parent = nullptr);
    ~TTASK_Menager() override;

    QComboBox* gCombobox = nullptr;
    QTableWidget* sglm = nullptr;
    QStackedWidget* pgc = nullptr;
    QCheckBox* CheckBox_gt3 = nullptr;
    QLabel* Label_reverse = nullptr;
    QLabel* Label_page1 = nullptr;
    QLabel* Label_page2 = nullptr;
    THBXC_DataObject PDO;
    std::unique_ptr<THBXC_DataViewSimple> PDVS;
    TMultiFiltr* MultiFiltr_index = nullptr;
    TMultiFiltr* MultiFiltr_grupa = nullptr;
    QPushButton* Button_pkarta = nullptr;
    QPushButton* Button_grupa = nullptr;

    // The group of combo entry idx (entries list the groups in use, with gaps in numbers).
    int GroupOfEntry(int idx) const;
    void FillMachines();
    int Machine() const override;
    void GetData(bool scroll_after, int32_t find_id) override;

private:
    std::vector<int> groups_;
};

class TTASK_MenagerSV : public TTASK_MenagerBase {
public:
    explicit TTASK_MenagerSV(QWidget* parent = nullptr);

    int nrsv = 0;
    void BuildForm() override;
    int Machine() const override { return nrsv; }
    void GetData(bool scroll_after, int32_t find_id) override;
};
