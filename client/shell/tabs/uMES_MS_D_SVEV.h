#pragma once
// Dashboard tab 7: the events of the current group's machines of the last 7 days, filtered by
// event group (ALL and groups 1..6), all events or only the default ones, and comments only;
// the selected event's comment and figure card beside the list. It reads on the group change
// and on the user's actions only; it has no timer.

#include "ihbx_form_interface.h"

#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMES_EV;
class TMXIMenu;
class TpFIBDatabase;

class TMES_MS_D_SVEV : public QWidget, public IHBX_Form_Interface {
public:
    // db: the main database (the program's when null).
    explicit TMES_MS_D_SVEV(QWidget* parent = nullptr, TpFIBDatabase* db = nullptr);
    ~TMES_MS_D_SVEV() override;

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* XiButton1 = nullptr;
    std::array<QPushButton*, 7> XiButton_ev{};
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox_cmt = nullptr;
    QPushButton* XiButton_onoff = nullptr;
    QPushButton* XiButton13 = nullptr;
    QWidget* Panel_ev = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Image_ev = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;
    std::unique_ptr<TMES_EV> EV;
    int32_t grupa = 0;
    TMXIMenu* XIEVMenu = nullptr;
    int32_t ev_group = 0;
    // Message processing between storing a comment and reading again (tests replace it).
    std::function<void()> settle;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    // Returns the rows read.
    int Reload();
    void EventGroupClick(int nr);
    void XiButton13Click();
    void XiButton_onoffClick();
    void ListDblClick();
};
