#pragma once
// The action dialog ("akcja"): asks the question of one panel action, takes an optional comment
// (required for failure and unplanned stops on models that ask for it) and sends the action's
// station command on confirmation. Tag 10 when confirmed, 0 when cancelled.

#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <cstdint>

class QPlainTextEdit;
class QPushButton;
class THBX_HTMLabel;

class TMPO_ActionComment : public QDialog {
public:
    explicit TMPO_ActionComment(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int mode = 0;
    int32_t nr = 0;
    QString ntask;
    int32_t crr_status = 0;
    bool status_req = false;
    int Tag = 0;

    THBX_HTMLabel* HTMLabel1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* XiButton1 = nullptr; // confirm
    QPushButton* XiButton2 = nullptr; // cancel
    QPushButton* XiButton3 = nullptr; // fast comment
    QPushButton* XiButton4 = nullptr; // on-screen keyboard

    void Build();
    void XiButton1Click();
    void XiButton2Click();
    void XiButton3Click();
    void XiButton4Click();

protected:
    void showEvent(QShowEvent* e) override;
};
