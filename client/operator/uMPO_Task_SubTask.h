#pragma once
// The counter reset of a pseudo-order ("kasowanie liczników"): a new multiplicity and cycle
// time (each shown when the model lets the operator set it) and a comment; "Tak" sends
// command 28, also with a hidden spin, which keeps the running order's value.

#include <QtWidgets/QDialog>
#include <cstdint>

class QPlainTextEdit;
class QPushButton;
class THBXSpin;

class TMPO_Task_SubTask : public QDialog {
public:
    explicit TMPO_Task_SubTask(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int Tag = 0;
    QWidget* Panel_kr = nullptr;
    QWidget* Panel_occ = nullptr;
    THBXSpin* sKr = nullptr;
    THBXSpin* sOcc = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void BuildForm();
    void XiButton1Click();
};
