#pragma once
// The export wizard "Kreator eksportów": the stored export scripts with their text, a run of
// the selected one into the result grid (machines of a group or a product's orders over the
// range selector, days or shifts of the month selector), and the grid saved as a file. The
// script engine is bound to the wizard's controls while it is open. While a run goes, the
// script list, the editing and the save buttons are disabled and a second "Generuj" is ignored;
// every ending of the window (Esc, the title bar's close) stops the run at the next row and
// keeps the window's place.

#include "thbx_closingdialog.h"
#include "uHBXC_dataobject.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TMesMultiTimeSelector;
class TMesRMDZ;
class THBX_TitleBar;
class THBXC_DataViewSimple;
class TMRP_ResultGrid;
class TMRP_SaveBar;
class TMRP_script__list_edit;
class TMRP_script_edit;

class TMRP_script : public THBX_ClosingDialog {
public:
    explicit TMRP_script(QWidget* parent = nullptr);
    ~TMRP_script() override;

    // The wizard created, shown modally (or handed to modal) and freed.
    static void Show(const std::function<void(QDialog*)>& modal = {});
    // The product picker the program installs: true with the chosen id and name.
    static std::function<bool(int32_t& id, QString& name)> PickProduct;

    QString ini_key = QStringLiteral("r_script");
    THBX_TitleBar* title_bar = nullptr;
    THBXC_DataObject TDO;
    std::unique_ptr<THBXC_DataViewSimple> DVS;
    TMesMultiTimeSelector* multiDT = nullptr;
    TMesRMDZ* rmds = nullptr;
    QWidget* Panel_multiDT = nullptr;
    QWidget* Panel_rmds = nullptr;
    QPushButton* XiButton1 = nullptr;  // "Dodaj", tag 0
    QPushButton* XiButton2 = nullptr;  // "Edytuj", tag 1
    QPushButton* XiButton4 = nullptr;  // "Usuń"
    QPushButton* XiButton3 = nullptr;  // "Edtyuj skrypt"
    QPushButton* XiButton10 = nullptr; // "Generuj"
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* HTMLabel_info = nullptr;
    QLineEdit* MultiEdit_produkt = nullptr;
    QPushButton* MultiEdit_produktButton = nullptr;
    QLabel* label_state = nullptr;
    QListWidget* lp1 = nullptr;
    TMRP_ResultGrid* sg1 = nullptr;
    TMRP_SaveBar* save_bar = nullptr;
    int32_t id_product = 0;
    bool running = false;

    // How the dialogs are shown; exec() unless set (tests answer them).
    std::function<void(TMRP_script__list_edit&)> ExecHeader;
    std::function<void(TMRP_script_edit&)> ExecEditor;

    void GetData();
    // The selected script loaded and shown; the grid emptied with its captions.
    void ScriptSelected();
    void XiButton1Click(int tag);
    void XiButton4Click();
    void XiButton3Click();
    void XiButton10Click();
    void lp1Click();
    void MultiEdit_produktButtonClick();
    int32_t CurrentId() const;
    // Every ending, once per showing: the run stops at its next row, the title bar keeps the
    // window's place.
    void FormClose();

protected:
    void showEvent(QShowEvent* e) override;
    void ClosingWork() override;

private:
    void SetBusy(bool busy);
    bool loaded_ = false;
    // The current row's text could not be read: its editor would write over what it holds.
    bool unreadable_ = false;
};
