#pragma once
// The change of one parameter of the running order ("Zmiana parametrów"): target, cycle time,
// multiplicity or gram weight (nr_par 0..3), a large spin starting at the current value, and a
// comment; "Tak" sends command 22 with the new value as a float.

#include <QtWidgets/QDialog>
#include <cstdint>

class QPlainTextEdit;
class QPushButton;
class THBX_HTMLabel;
class THBXSpin;

class TMPO_Task_Params : public QDialog {
public:
    explicit TMPO_Task_Params(QWidget* parent = nullptr);

    int32_t nrsv = 0;
    int32_t nr_par = 0;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    THBXSpin* spin = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QPushButton* XiButton2 = nullptr;

    void FormBuild();
    void XiButton1Click();
};
